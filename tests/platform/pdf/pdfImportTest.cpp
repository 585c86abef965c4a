// The image objects of an input and their colour tables, and pages of an
// input copied into a document built in memory.
#include "platform/pdf/pdfBuiltDocument.h"
#include "platform/pdf/pdfDocument.h"
#include "platform/pdf/pdfFixture.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The dictionary of a 2 x 1 image of `bits` bits a sample in the given colour space.
std::string imageDict(const std::string& space, int bits = 8)
{
    // `space` is a whole entry with its key, such as "/ColorSpace /DeviceRGB", and is pasted in
    // unchanged.
    return "/Type /XObject /Subtype /Image /Width 2 /Height 1 /BitsPerComponent " + std::to_string(bits) + " "
        + space;
}

// Each test gets a fixture object, and so a temporary folder, of its own; the folder goes when the
// test ends.
class pdfImportTest : public ::testing::Test {
protected:
    QString fileOf(const std::string& bytes, const QString& name)
    {
        const QString path = dir.filePath(name);
        // An ASSERT would return without a value, which this function cannot do, so a failed write
        // is only recorded and the test runs on.
        EXPECT_TRUE(writeFile(path, bytes));
        return path;
    }
    QTemporaryDir dir;
};

// All cases go into one file, and image i of the document is compared with case i. That holds only
// while the cases that are no images come after those that are.
TEST_F(pdfImportTest, everyImageObjectIsFoundWithTheColoursOfItsTable)
{
    struct imageCase {
        const char* name;
        std::string dict;
        std::string data;
        int colours; // -1: not an image
    };
    pdfText pdf;
    // The highest index is 1, so the table has two entries of four bytes each: 00000000 and
    // FF000000.
    const int table = pdf.add("[/Indexed /DeviceCMYK 1 <00000000FF000000>]");
    // The number after the base space is the highest index, not the count: 3 gives four colours,
    // and 300 would give 301, which is held to 256. The form stays last so that the indices of the
    // images match those of the cases.
    const std::vector<imageCase> cases = {
        {"RGB samples have no table", imageDict("/ColorSpace /DeviceRGB"), std::string(6, '\x80'), 0},
        {"an indexed space of four colours", imageDict("/ColorSpace [/Indexed /DeviceRGB 3 <000000FF000000FF000000FF>]"),
         "\x01\x02", 4},
        {"an indexed space kept as an object of its own", imageDict("/ColorSpace " + pdfText::ref(table)), "\x00\x01",
         2},
        {"a table of more than 256 entries is held to 256",
         imageDict("/ColorSpace [/Indexed /DeviceGray 300 <00FF>]"), "\x00\x01", 256},
        {"a stencil mask has no colours", "/Type /XObject /Subtype /Image /Width 2 /Height 1 /ImageMask true", "\x80",
         0},
        {"a form is no image", "/Type /XObject /Subtype /Form /BBox [0 0 1 1]", "0 0 1 1 re f", -1},
    };
    // Object numbers start at 1, so 0 can stand for "none yet". The table took number 1, which
    // makes the first image number 2.
    int drawn = 0;
    for (const imageCase& c : cases) {
        const int object = pdf.addStream(c.dict, c.data);
        if (!drawn)
            drawn = object;
    }
    // Only the first image is drawn by a page: the others are found all the same.
    const int content = pdf.addStream("", "q 20 0 0 10 0 0 cm /Im0 Do Q");
    // The page names its parent and the tree names its kid, so the tree's number is needed before
    // its body can be written.
    const int tree = pdf.reserve();
    const int page = pdf.add("<< /Type /Page /Parent " + pdfText::ref(tree)
                             + " /MediaBox [0 0 100 100] /Resources << /XObject << /Im0 " + pdfText::ref(drawn)
                             + " >> >> /Contents " + pdfText::ref(content) + " >>");
    pdf.set(tree, "<< /Type /Pages /Kids [" + pdfText::ref(page) + "] /Count 1 >>");
    const int root = pdf.add("<< /Type /Catalog /Pages " + pdfText::ref(tree) + " >>");

    pdfDocument doc;
    ASSERT_TRUE(doc.open(fileOf(pdf.build(root), "images.pdf"))) << doc.errorText.toStdString();
    // Five of the six cases count; the form, marked -1, does not.
    const int images = int(std::count_if(cases.begin(), cases.end(), [](const imageCase& c) { return c.colours >= 0; }));
    ASSERT_EQ(doc.imageCount(), images);
    for (int i = 0; i < images; ++i) {
        SCOPED_TRACE(cases[size_t(i)].name);
        // Starting at -1 shows up a call that returns true without setting the count, which a
        // start at 0 would hide in the cases that expect 0.
        int colours = -1;
        ASSERT_TRUE(doc.imageColourCount(i, colours));
        EXPECT_EQ(colours, cases[size_t(i)].colours);
    }
    int colours = 0;
    // The index just past the last image is refused, with the same code that is used for a page
    // out of range.
    EXPECT_FALSE(doc.imageColourCount(images, colours));
    EXPECT_EQ(doc.error, pdfDocument::noSuchPage);

    pdfDocument none;
    ASSERT_TRUE(none.open(fileOf(pdfWithPages({{"/MediaBox [0 0 10 10]", "0 0 5 5 re f"}}), "none.pdf")));
    EXPECT_EQ(none.imageCount(), 0);
    // A document that was never opened counts no images, like an open one that has none.
    pdfDocument closed;
    EXPECT_EQ(closed.imageCount(), 0);
}

// A filled triangle, a stroked curve and an image, all lopsided on the page, so that a lost
// resource, a shift or a wrong turn changes the rendered samples.
const char* artwork = "0.1 0.7 0 0.2 k 10 10 m 290 40 l 150 190 l f "
                      "0 0 0 1 K 3 w 20 180 m 80 20 280 300 290 10 c S "
                      "q 40 0 0 20 200 150 cm /Im0 Do Q";

// Pages under one tree node with `treeKeys`, each drawing `artwork` and a
// CMYK image that only the resources of the tree name.
std::string pagesDrawingAnImage(const std::vector<std::string>& pageKeys, const std::string& treeKeys)
{
    pdfText pdf;
    const int catalog = pdf.reserve();
    const int tree = pdf.reserve();
    // The length is given because the data holds zero bytes: without it the string would end after
    // the first FF. The eight bytes are two CMYK pixels, FF000000 (cyan) and 0000FF00 (yellow).
    const int image = pdf.addStream(imageDict("/ColorSpace /DeviceCMYK"), std::string("\xFF\x00\x00\x00\x00\x00\xFF\x00", 8));
    std::string kids;
    for (const std::string& keys : pageKeys) {
        const int content = pdf.addStream("", artwork);
        kids += pdfText::ref(pdf.add("<< /Type /Page /Parent " + pdfText::ref(tree) + " " + keys + " /Contents "
                                     + pdfText::ref(content) + " >>"))
            + " ";
    }
    pdf.set(catalog, "<< /Type /Catalog /Pages " + pdfText::ref(tree) + " >>");
    // The pages have no /Resources of their own, so a copied page can draw /Im0 only if the import
    // also takes what the tree hands down.
    pdf.set(tree, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pageKeys.size())
                 + " /Resources << /XObject << /Im0 " + pdfText::ref(image) + " >> >> " + treeKeys + " >>");
    return pdf.build(catalog);
}

// The numbers are compared exactly, with no tolerance: a copy should carry the box over, not work
// it out anew.
bool sameBox(const pdfPageBox& a, const pdfPageBox& b)
{
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1 && a.rotate == b.rotate
        && a.width == b.width && a.height == b.height;
}

// Imports each page of a source, saves and reopens the result, then compares box and samples page
// by page. One more page, appended without a size or an import, must come back as a blank default
// page.
TEST_F(pdfImportTest, anImportedPageIsThePageItselfAndAnAppendedOneIsEmptyA4)
{
    // The box and the turn of the first page come from the tree, so that only
    // a copy that looks them up there keeps them.
    const std::vector<std::string> pages = {
        "",
        "/MediaBox [0 0 300 200] /Rotate 90",
        "/MediaBox [-40 30 260 230] /BleedBox [0 40 250 220]",
        "/MediaBox [0 0 300 200] /Group << /S /Transparency /CS /DeviceCMYK >>",
    };
    pdfDocument source;
    // Only the second page states its own turn, 90; the other three inherit 180 from the tree. The
    // third also has a box that does not start at zero, and the fourth a transparency group.
    ASSERT_TRUE(source.open(fileOf(pagesDrawingAnImage(pages, "/MediaBox [0 0 320 240] /Rotate 180"), "in.pdf")));

    pdfBuiltDocument built;
    for (int i = 0; i < int(pages.size()); ++i) {
        // Appended at another size: the import gives the page its own.
        ASSERT_TRUE(built.appendPage(100, 100));
        // An import goes into the page appended before it, so the two calls come in pairs.
        ASSERT_TRUE(built.importPage(source, i)) << built.errorText.toStdString();
    }
    ASSERT_TRUE(built.appendPage());
    EXPECT_EQ(built.pageCount(), int(pages.size()) + 1);
    const QString path = dir.filePath("built.pdf");
    ASSERT_TRUE(built.save(path)) << built.errorText.toStdString();

    pdfDocument copy;
    ASSERT_TRUE(copy.open(path)) << copy.errorText.toStdString();
    ASSERT_EQ(copy.pageCount(), int(pages.size()) + 1);
    for (int i = 0; i < int(pages.size()); ++i) {
        SCOPED_TRACE(pages[size_t(i)]);
        pdfPageBox expected, found;
        ASSERT_TRUE(source.pageBox(i, expected));
        ASSERT_TRUE(copy.pageBox(i, found));
        EXPECT_TRUE(sameBox(found, expected)) << found.width << " x " << found.height << " turned " << found.rotate;
        pdfRaster direct, imported;
        ASSERT_TRUE(source.renderPage(i, 72, direct));
        ASSERT_TRUE(copy.renderPage(i, 72, imported));
        // The samples are compared inside EXPECT_TRUE so that a difference prints the message and
        // not two whole rasters.
        EXPECT_TRUE(direct.samples == imported.samples) << "the imported page draws otherwise";
    }
    pdfPageBox empty;
    // The imported pages have indices 0 to 3, so the size of the list, 4, is the index of the page
    // appended last.
    ASSERT_TRUE(copy.pageBox(int(pages.size()), empty));
    EXPECT_DOUBLE_EQ(empty.width, 595);
    EXPECT_DOUBLE_EQ(empty.height, 842);
    pdfRaster blank;
    ASSERT_TRUE(copy.renderPage(int(pages.size()), 10, blank));
    // Zero in each sample means that nothing was drawn there.
    EXPECT_TRUE(std::all_of(blank.samples.begin(), blank.samples.end(), [](uint8_t v) { return v == 0; }));
}

// Runs through the refusals in order: the first import has to come before any page is appended,
// and the page count at the end shows that no refused call added a page.
TEST_F(pdfImportTest, anImportNeedsAnOpenPageAndAPageOfTheInput)
{
    pdfDocument source;
    ASSERT_TRUE(source.open(fileOf(pdfWithPages({{"/MediaBox [0 0 10 10]", "0 0 5 5 re f"}}), "in.pdf")));
    pdfBuiltDocument built;
    EXPECT_FALSE(built.importPage(source, 0)) << "no page was appended";
    EXPECT_EQ(built.error, pdfDocument::noSuchPage);
    ASSERT_TRUE(built.appendPage());
    // The source has one page, so -1 and 1 are the nearest indices on either side of the only
    // valid one, 0.
    for (int outside : {-1, 1}) {
        EXPECT_FALSE(built.importPage(source, outside)) << outside;
        EXPECT_EQ(built.error, pdfDocument::noSuchPage);
    }
    EXPECT_FALSE(built.appendPage(0, 10));
    EXPECT_EQ(built.error, pdfDocument::badSize);
    pdfDocument closed;
    EXPECT_FALSE(built.importPage(closed, 0));
    // One append succeeded and the one of zero width was refused, which leaves a single page.
    EXPECT_EQ(built.pageCount(), 1);
    // The folder "missing" is never created, so the file cannot be opened for writing.
    EXPECT_FALSE(built.save(dir.filePath("missing/built.pdf")));
    EXPECT_EQ(built.error, pdfDocument::writeFailed);
}

} // namespace
