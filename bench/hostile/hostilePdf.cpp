// Usage: brenk_hostile_pdf DIR [MB]. Writes into DIR an old page of 300 x 400
// points with one black square, and three new versions of it whose contents
// hold MB (3000) megabytes of blanks deflated to about a thousandth of that:
//   new-larger.pdf  320 x 420 points, one content stream (the page is re-laid)
//   new-parts.pdf   320 x 420 points, the contents split over two streams
//   new-equal.pdf   300 x 400 points (rendered from the input itself)
// Each pair is measured with brenk_inspect_bench DIR/old.pdf DIR/new-….pdf.

#include "tests/platform/pdf/pdfFixture.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace {

// `text`, then `blanks` spaces, as one zlib stream, deflated a megabyte at a time.
std::string deflatedWithBlanks(const std::string &text, long long blanks)
{
    z_stream z{};
    if (deflateInit(&z, 6) != Z_OK)
        std::exit(1);
    const std::string chunk(1 << 20, ' ');
    std::string out;
    char buffer[1 << 16];
    auto feed = [&](const char *data, size_t size, int flush) {
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
        z.avail_in = uInt(size);
        do {
            z.next_out = reinterpret_cast<Bytef *>(buffer);
            z.avail_out = sizeof buffer;
            deflate(&z, flush);
            out.append(buffer, sizeof buffer - z.avail_out);
        } while (z.avail_out == 0);
    };
    feed(text.data(), text.size(), Z_NO_FLUSH);
    for (long long left = blanks; left > 0; left -= (long long)chunk.size())
        feed(chunk.data(), size_t(left < (long long)chunk.size() ? left : (long long)chunk.size()), Z_NO_FLUSH);
    feed(nullptr, 0, Z_FINISH);
    deflateEnd(&z);
    return out;
}

std::string onePage(const std::string &box, const std::string &contents, pdfText &pdf)
{
    const int catalog = pdf.reserve();
    const int tree = pdf.reserve();
    const int page = pdf.add("<< /Type /Page /Parent " + pdfText::ref(tree) + " /MediaBox " + box +
                             " /Resources << >> /Contents " + contents + " >>");
    pdf.set(tree, "<< /Type /Pages /Kids [" + pdfText::ref(page) + "] /Count 1 >>");
    pdf.set(catalog, "<< /Type /Catalog /Pages " + pdfText::ref(tree) + " >>");
    return pdf.build(catalog);
}

bool save(const std::string &folder, const char *name, const std::string &bytes)
{
    const std::string path = folder + "/" + name;
    FILE *file = std::fopen(path.c_str(), "wb");
    const bool written = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (file)
        std::fclose(file);
    std::printf("%s: %zu bytes\n", path.c_str(), bytes.size());
    return written;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: brenk_hostile_pdf DIR [MB]\n");
        return 64;
    }
    const std::string folder = argv[1];
    const long long megabytes = argc > 2 ? std::atoll(argv[2]) : 3000;
    const long long blanks = megabytes << 20;
    const std::string square = "0 0 0 1 k 10 10 20 20 re f\n";
    const std::string flate = "/Filter /FlateDecode";

    bool written = true;
    {
        pdfText pdf;
        written &= save(folder, "old.pdf", onePage("[0 0 300 400]", pdfText::ref(pdf.addStream("", square)), pdf));
    }
    const std::string whole = deflatedWithBlanks(square, blanks);
    const std::pair<const char *, const char *> sizes[] = {{"new-larger.pdf", "[0 0 320 420]"},
                                                           {"new-equal.pdf", "[0 0 300 400]"}};
    for (const auto &[name, box] : sizes) {
        pdfText pdf;
        const int stream = pdf.addStream(flate, whole);
        written &= save(folder, name, onePage(box, pdfText::ref(stream), pdf));
    }
    {
        // The square's operators are split between the two streams, as a
        // content stream array may split them.
        pdfText pdf;
        const int first = pdf.addStream(flate, deflatedWithBlanks("0 0 0 1 k 10 10 20 ", blanks / 2));
        const int second = pdf.addStream(flate, deflatedWithBlanks("20 re f\n", blanks - blanks / 2));
        written &= save(folder, "new-parts.pdf",
                        onePage("[0 0 320 420]", "[" + pdfText::ref(first) + " " + pdfText::ref(second) + "]", pdf));
    }
    return written ? 0 : 1;
}
