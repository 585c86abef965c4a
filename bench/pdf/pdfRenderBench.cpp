// Usage: bench_pdf_render [pages] [file.pdf]. Without a file, a generated
// artwork PDF of `pages` pages (4) is used; with one, its first `pages` pages.
//
// Times the rendering of each page of a generated artwork-like PDF into a
// CMYK TIFF, as the inspection does it (open, render, write, close), against
// `mutool draw -c cmyk` rendering the same page at the same resolution into
// its own CMYK output, and prints the ratio of the two. The engine's own
// rasterisation stage (status line, profile check, open, render, TIFF under a
// temporary name, rename) is timed beside it on the same page.

#include "engine/brenkObject.h"
#include "platform/pdf/pdfDocument.h"
#include "shared/coreObject.h"
#include "tests/platform/pdf/pdfFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

// A zlib stream of the data: qCompress's output without its 4-byte length.
std::string deflated(const std::string& data)
{
    const QByteArray packed = qCompress(QByteArray::fromRawData(data.data(), qsizetype(data.size())), 6);
    return std::string(packed.constData() + 4, size_t(packed.size() - 4));
}

// The test fixtures' PDF writer with every stream deflated, as real artwork is.
int addDeflatedStream(pdfText& pdf, const std::string& dict, const std::string& data)
{
    return pdf.addStream(dict + " /Filter /FlateDecode", deflated(data));
}

const auto ref = pdfText::ref;

// Pages like packaging artwork: a CMYK vignette, a photo, many filled and
// stroked curves, some overprinting and some transparent, and type.
std::string artworkPdf(int pageCount)
{
    pdfText pdf;
    std::mt19937 random(7);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    char text[256];

    std::string photo;
    const int pw = 1200, ph = 900;
    photo.reserve(size_t(pw) * ph * 3);
    for (int y = 0; y < ph; ++y)
        for (int x = 0; x < pw; ++x) {
            photo += char((x * 255 / pw) ^ (y & 31));
            photo += char((y * 255 / ph) ^ ((x * y) & 15));
            photo += char(((x + y) * 3) & 255);
        }
    const int image = addDeflatedStream(pdf, "/Type /XObject /Subtype /Image /Width " + std::to_string(pw) + " /Height "
                                        + std::to_string(ph) + " /ColorSpace /DeviceRGB /BitsPerComponent 8",
                                    photo);
    const int font = pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    const int catalog = pdf.reserve();
    const int tree = pdf.reserve();
    const std::string resources = "<< /XObject << /Im0 " + ref(image) + " >> /Font << /F1 " + ref(font)
        + " >> /ExtGState << /OP << /OP true /op true /OPM 1 >> /Half << /ca 0.5 /CA 0.5 >> /Normal << /OP false /op false /ca 1 /CA 1 >> >>"
          " /Shading << /Sh0 << /ShadingType 2 /ColorSpace /DeviceCMYK /Coords [0 0 595 842] /Extend [true true]"
          " /Function << /FunctionType 2 /Domain [0 1] /C0 [0.1 0 0.05 0] /C1 [0.6 0.2 0 0.1] /N 1 >> >> >> >>";
    std::string kids;
    for (int p = 0; p < pageCount; ++p) {
        std::string c = "q /Sh0 sh Q\n";
        c += "q 400 0 0 300 100 400 cm /Im0 Do Q\n";
        for (int i = 0; i < 1500; ++i) {
            const double x = uniform(0, 595), y = uniform(0, 842), s = uniform(5, 60);
            std::snprintf(text, sizeof text, "%s %.3f %.3f %.3f %.3f k %.2f %.2f m %.2f %.2f %.2f %.2f %.2f %.2f c %.2f %.2f l h f\n",
                          i % 7 == 0 ? "/OP gs" : (i % 11 == 0 ? "/Half gs" : "/Normal gs"), uniform(0, 1),
                          uniform(0, 1), uniform(0, 1), uniform(0, 0.3), x, y, x + s, y + uniform(-s, s),
                          x + uniform(-s, s), y + s, x + uniform(-s, s), y + uniform(-s, s), x - s / 2, y + s / 3);
            c += text;
        }
        c += "/Normal gs 0 0 0 1 K 0.7 w\n";
        for (int i = 0; i < 300; ++i) {
            std::snprintf(text, sizeof text, "%.2f %.2f m %.2f %.2f %.2f %.2f %.2f %.2f c S\n", uniform(0, 595),
                          uniform(0, 842), uniform(0, 595), uniform(0, 842), uniform(0, 595), uniform(0, 842),
                          uniform(0, 595), uniform(0, 842));
            c += text;
        }
        c += "BT /F1 9 Tf 0 0 0 1 k\n";
        for (int line = 0; line < 60; ++line) {
            std::snprintf(text, sizeof text, "1 0 0 1 40 %d Tm (Ingredients: water, sugar, flavouring %d; keep cool, page %d.) Tj\n",
                          60 + line * 12, line, p + 1);
            c += text;
        }
        c += "ET\n";
        const int content = addDeflatedStream(pdf, "", c);
        kids += ref(pdf.add("<< /Type /Page /Parent " + ref(tree) + " /MediaBox [0 0 595 842] /Resources " + resources
                            + " /Contents " + ref(content) + " >>"))
            + " ";
    }
    pdf.set(catalog, "<< /Type /Catalog /Pages " + ref(tree) + " >>");
    pdf.set(tree, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pageCount) + " >>");
    return pdf.build(catalog);
}

double ourRendering(const QString& pdf, int page, double dpi, const QString& tiff)
{
    QElapsedTimer timer;
    timer.start();
    pdfDocument doc;
    if (!doc.open(pdf) || !doc.renderPageToTiff(page, dpi, tiff)) {
        std::fprintf(stderr, "rendering failed: %d %s\n", int(doc.error), qPrintable(doc.errorText));
        return -1;
    }
    doc.close();
    return double(timer.nsecsElapsed()) / 1e6;
}

// The engine with its rasterisation stage open to the benchmark.
class benchEngine : public brenkObject {
public:
    using brenkObject::brenkObject;
    using brenkObject::pdf_boundingbox;
    using brenkObject::pdf_pageRasterization;
};

double engineRendering(benchEngine& engine, const QString& pdf, int page, double dpi)
{
    // The job's resolution is set past the panel's range, so 600 dpi can be timed.
    engine.job->pdfResolution = int64_t(dpi);
    engine.progress->pageIndex = page;
    const std::optional<pdfPageBox> box = engine.pdf_boundingbox(pdf);
    if (!box)
        return -1;
    const pdfPageBox boxes[2] = {*box, *box};
    QElapsedTimer timer;
    timer.start();
    if (engine.pdf_pageRasterization(pdf, boxes, 0, page + 1).isEmpty()) {
        std::fprintf(stderr, "engine rasterisation failed: %lld\n", static_cast<long long>(engine.error));
        return -1;
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

double mutoolRendering(const QString& mutool, const QString& pdf, int page, double dpi, const QString& out)
{
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.start(mutool, {"draw", "-q", "-c", "cmyk", "-r", QString::number(dpi), "-o", out, pdf, QString::number(page + 1)});
    if (!process.waitForFinished(-1) || process.exitCode() != 0) {
        std::fprintf(stderr, "mutool failed\n");
        return -1;
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

double best(const std::vector<double>& runs)
{
    return *std::min_element(runs.begin(), runs.end());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int repeats = 3;
    const QString mutool = QStandardPaths::findExecutable("mutool");
    if (mutool.isEmpty()) {
        std::fprintf(stderr, "mutool (package mupdf-tools) is not installed\n");
        return 1;
    }
    QTemporaryDir dir;
    QString pdf = dir.filePath("artwork.pdf");
    int pages = argc > 1 ? std::max(1, std::atoi(argv[1])) : 4;
    if (argc > 2) {
        pdf = QString::fromLocal8Bit(argv[2]);
        pdfDocument doc;
        if (!doc.open(pdf)) {
            std::fprintf(stderr, "cannot open %s: %d\n", argv[2], int(doc.error));
            return 1;
        }
        pages = std::min(pages, doc.pageCount());
        std::printf("%s: %d of %d pages\n", argv[2], pages, doc.pageCount());
    } else {
        QFile file(pdf);
        const std::string bytes = artworkPdf(pages);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
            return 1;
        std::printf("artwork PDF: %d pages, %.1f MB\n", pages, double(bytes.size()) / 1e6);
    }
    // The engine's temporary folder lives in a data folder of its own.
    coreObject::setApplicationDataLocation(dir.filePath("data"));
    core() = std::make_shared<coreObject>();
    benchEngine engine(std::make_shared<jobObject>(), {pdf, pdf}, {pdf, pdf});
    if (!engine.standby(false)) {
        std::fprintf(stderr, "the engine does not take the file: %lld\n", static_cast<long long>(engine.error));
        return 1;
    }
    std::printf("%-5s %-5s %12s %12s %12s %7s %7s\n", "page", "dpi", "layer ms", "engine ms", "mutool ms", "layer", "engine");
    for (double dpi : {150.0, 600.0}) {
        double ourTotal = 0, engineTotal = 0, mutoolTotal = 0;
        for (int page = 0; page < pages; ++page) {
            std::vector<double> ours, engines, theirs;
            for (int r = 0; r < repeats; ++r) {
                ours.push_back(ourRendering(pdf, page, dpi, dir.filePath("ours.tif")));
                engines.push_back(engineRendering(engine, pdf, page, dpi));
                theirs.push_back(mutoolRendering(mutool, pdf, page, dpi, dir.filePath("mutool.pam")));
            }
            const double a = best(ours), e = best(engines), b = best(theirs);
            if (a < 0 || e < 0 || b < 0)
                return 1;
            ourTotal += a;
            engineTotal += e;
            mutoolTotal += b;
            std::printf("%-5d %-5.0f %12.1f %12.1f %12.1f %7.2f %7.2f\n", page + 1, dpi, a, e, b, a / b, e / b);
        }
        std::printf("all   %-5.0f %12.1f %12.1f %12.1f %7.2f %7.2f  (target <= 1.30)\n", dpi, ourTotal, engineTotal,
                    mutoolTotal, ourTotal / mutoolTotal, engineTotal / mutoolTotal);
    }
    return 0;
}
