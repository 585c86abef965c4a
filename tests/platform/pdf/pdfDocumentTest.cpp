/*
 * Checks pdfDocument from opening a file to drawing, banding and rewriting its pages. The tests
 * write small PDF files into a temporary directory, open them and compare page boxes, error codes
 * or ink with values worked out by hand. Most drawings are made at 72 dpi, where a pixel is one
 * point, so inkedArea() reads back positions in points, counted from the top left. Pages written
 * by writeAdjustedPage are opened again as documents of their own and drawn the same way. The TIFF
 * tests compare the written file with a raster in memory or with a file drawn by one thread.
 */
#include "fileBytes.h"
#include "platform/pdf/pdfDocument.h"
#include "platform/pdf/pdfFixture.h"
#include "platform/tiffContents.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <thread>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// The default of -1 on each side means no ink at all, so comparing with inkBox() tests for an
// empty page. A 20-pixel square at the top left is {0, 0, 20, 20}.
struct inkBox {
    int left = -1, top = -1, right = -1, bottom = -1; // right and bottom exclusive
    bool operator==(const inkBox&) const = default;
};

// Lets the test library print both boxes when a comparison fails.
std::ostream& operator<<(std::ostream& os, const inkBox& b)
{
    return os << "[" << b.left << "," << b.top << " - " << b.right << "," << b.bottom << ")";
}

// The pixels holding more than half of some ink.
inkBox inkedArea(const pdfRaster& r)
{
    inkBox b;
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) {
            const uint8_t* p = r.pixel(x, y);
            // Any one of the four inks is enough. The threshold at half makes faint anti-aliased
            // edge pixels count as blank, so a box keeps whole-pixel edges.
            if (p[0] > 127 || p[1] > 127 || p[2] > 127 || p[3] > 127) {
                // Rows are visited from the top down, so the first inked one fixes the top and the
                // latest one the bottom. Left and right need a minimum and a maximum, because a
                // later row may reach further out.
                if (b.left < 0 || x < b.left) b.left = x;
                if (b.top < 0) b.top = y;
                b.right = std::max(b.right, x + 1);
                b.bottom = y + 1;
            }
        }
    return b;
}

class pdfDocumentTest : public ::testing::Test {
protected:
    // Writes into the directory of the running test and returns the path. A second call with the
    // same name replaces the first file, so tests that need several files at once pass names. The
    // check is an EXPECT because an ASSERT cannot be used in a function that returns a value.
    QString fileOf(const std::string& bytes, const QString& name = "in.pdf")
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(writeFile(path, bytes));
        return path;
    }
    // The tree keys go into the page tree node, from which a page inherits what it does not state
    // itself.
    QString pdfOf(const std::vector<fixturePage>& pages, const std::string& treeKeys = "",
                  const QString& name = "in.pdf")
    {
        return fileOf(pdfWithPages(pages, treeKeys), name);
    }
    QTemporaryDir dir;
};

TEST_F(pdfDocumentTest, countsPagesAndMeasuresTheMediaBoxAsShown)
{
    // The edges are expected as stored but in ascending order, and the rotation brought into 0 to
    // 270, so -90 becomes 270. Width and height are those of the page as shown, with the sides
    // swapped by a quarter turn.
    struct boxCase {
        const char* name;
        std::string keys;
        double x0, y0, x1, y1;
        int rotate;
        double width, height;
    };
    const std::vector<boxCase> cases = {
        {"plain A4", "/MediaBox [0 0 595 842]", 0, 0, 595, 842, 0, 595, 842},
        {"origin off zero: height is top minus bottom", "/MediaBox [0 100 595 942]", 0, 100, 595, 942, 0, 595, 842},
        {"box inherited from the page tree", "", 0, 0, 300, 400, 0, 300, 400},
        {"quarter turn swaps the sides", "/MediaBox [0 0 200 100] /Rotate 90", 0, 0, 200, 100, 90, 100, 200},
        {"negative turn", "/MediaBox [0 0 200 100] /Rotate -90", 0, 0, 200, 100, 270, 100, 200},
        {"half turn keeps the sides", "/MediaBox [0 0 200 100] /Rotate 180", 0, 0, 200, 100, 180, 200, 100},
        {"CropBox is not the measure", "/MediaBox [0 0 200 100] /CropBox [10 10 50 50]", 0, 0, 200, 100, 0, 200, 100},
        {"edges in reverse order", "/MediaBox [595 842 0 0]", 0, 0, 595, 842, 0, 595, 842},
    };
    std::vector<fixturePage> pages;
    // One page for each case in the same order, so the page index is also the case index.
    for (const boxCase& c : cases)
        pages.push_back({c.keys, ""});
    pdfDocument doc;
    // The box in the page tree reaches only the case with empty keys; the other pages state their
    // own and override it.
    ASSERT_TRUE(doc.open(pdfOf(pages, "/MediaBox [0 0 300 400]"))) << doc.errorText.toStdString();
    EXPECT_EQ(doc.pageCount(), int(cases.size()));
    EXPECT_FALSE(doc.wasRepaired());
    for (size_t i = 0; i < cases.size(); ++i) {
        const boxCase& c = cases[i];
        SCOPED_TRACE(c.name);
        pdfPageBox box;
        ASSERT_TRUE(doc.pageBox(int(i), box));
        EXPECT_DOUBLE_EQ(box.x0, c.x0);
        EXPECT_DOUBLE_EQ(box.y0, c.y0);
        EXPECT_DOUBLE_EQ(box.x1, c.x1);
        EXPECT_DOUBLE_EQ(box.y1, c.y1);
        EXPECT_EQ(box.rotate, c.rotate);
        EXPECT_DOUBLE_EQ(box.width, c.width);
        EXPECT_DOUBLE_EQ(box.height, c.height);
    }
}

TEST_F(pdfDocumentTest, aMissingBoxIsTakenAsMuPdfTakesItAndTurnsWithAnInheritedRotation)
{
    pdfDocument doc;
    // Neither page states a rotation, so both take 90 from the tree. The first has no box anywhere
    // and gets 612 x 792 points, shown turned as 792 x 612.
    ASSERT_TRUE(doc.open(pdfOf({{"", ""}, {"/MediaBox [0 0 200 100]", ""}}, "/Rotate 90")));
    pdfPageBox box;
    ASSERT_TRUE(doc.pageBox(0, box));
    EXPECT_EQ(box.rotate, 90);
    EXPECT_DOUBLE_EQ(box.width, 792);
    EXPECT_DOUBLE_EQ(box.height, 612);
    ASSERT_TRUE(doc.pageBox(1, box));
    EXPECT_DOUBLE_EQ(box.width, 100);
    EXPECT_DOUBLE_EQ(box.height, 200);
}

TEST_F(pdfDocumentTest, pixelSizeIsTheBoxTimesResolutionRoundedHalfAway)
{
    struct sizeCase {
        const char* name;
        std::string keys;
        double dpi;
        int width, height;
    };
    // Pixels are points * dpi / 72. For the A3 height this is 1191 * 300 / 72 = 4962.5, which must
    // become 4963. The turned page is measured as shown: 100 * 150 / 72 = 208.33 gives a width of
    // 208, and 200 * 150 / 72 = 416.67 a height of 417.
    const std::vector<sizeCase> cases = {
        {"A4 at 300 dpi: 2479.17 x 3508.33", "/MediaBox [0 0 595 842]", 300, 2479, 3508},
        {"A3 at 300 dpi: 4962.5 goes up", "/MediaBox [0 0 842 1191]", 300, 3508, 4963},
        {"72 dpi is the size in points, origin off zero", "/MediaBox [0 100 595 942]", 72, 595, 842},
        {"turned page at 150 dpi", "/MediaBox [0 0 200 100] /Rotate 90", 150, 208, 417},
    };
    std::vector<fixturePage> pages;
    for (const sizeCase& c : cases)
        pages.push_back({c.keys, ""});
    pdfDocument doc;
    ASSERT_TRUE(doc.open(pdfOf(pages)));
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        pdfRaster raster;
        ASSERT_TRUE(doc.renderPage(int(i), cases[i].dpi, raster)) << doc.errorText.toStdString();
        EXPECT_EQ(raster.width, cases[i].width);
        EXPECT_EQ(raster.height, cases[i].height);
        // Four bytes for each pixel, one for each of cyan, magenta, yellow and black, with no
        // padding at the end of a row.
        EXPECT_EQ(raster.samples.size(), size_t(raster.width) * raster.height * 4);
        EXPECT_EQ(inkedArea(raster), inkBox()) << "an empty page renders without ink";
    }
    EXPECT_EQ(pdfPixels(841.89, 150), 1754);
    EXPECT_EQ(pdfPixels(0, 300), 0);
}

TEST_F(pdfDocumentTest, deviceCmykPassesThroughUnchanged)
{
    pdfDocument doc;
    ASSERT_TRUE(doc.open(pdfOf({{"/MediaBox [0 0 100 80]", "0.2 0.4 0.6 0.8 k 0 0 100 80 re f"}})));
    pdfRaster raster;
    ASSERT_TRUE(doc.renderPage(0, 72, raster));
    // Each ink is its fraction of 255: 0.2 * 255 = 51, 0.4 gives 102, 0.6 gives 153 and 0.8 gives
    // 204. A conversion through another colour space would move them much further than the one
    // step allowed.
    const int expected[4] = {51, 102, 153, 204};
    int worst = 0;
    for (size_t i = 0; i < raster.samples.size(); ++i)
        worst = std::max(worst, std::abs(int(raster.samples[i]) - expected[i % 4]));
    EXPECT_LE(worst, 1);
}

TEST_F(pdfDocumentTest, overprintKeepsTheInksBelowAsThePressPrints)
{
    // Magenta on the left 60 points, cyan on the right 60: they overlap in the middle.
    const std::string shapes = "0 1 0 0 k 0 0 60 100 re f /GS0 gs 1 0 0 0 k 40 0 60 100 re f";
    // The magenta expected where the two shapes overlap, from x = 40 to 60. Cyan is set there with
    // a magenta of 0; with overprint mode 1 this zero leaves the ink below alone, while a knockout
    // paints it away.
    struct overprintCase {
        const char* name;
        std::string state;
        int overlapMagenta;
    };
    const overprintCase cases[] = {
        {"overprinting cyan keeps magenta", "<< /OP true /op true /OPM 1 >>", 255},
        {"knockout cyan removes magenta", "<< /OP false /op false >>", 0},
    };
    for (const overprintCase& c : cases) {
        // The overprinting state is set on the page itself, only inside a
        // form that the page draws, or on a page laid on an adjusted page.
        pdfText nested;
        // The catalog and the page tree refer to objects that get their numbers later, so their
        // own numbers are reserved first and their text is set once the page exists.
        const int catalog = nested.reserve();
        const int tree = nested.reserve();
        // The graphics state is named in the form's own resources. The page around it knows only
        // the form, so a look at the page's resources alone would miss the overprint.
        const int form = nested.addStream("/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Resources << /ExtGState << /GS0 "
                                              + c.state + " >> >>",
                                          shapes);
        const int content = nested.addStream("", "/Fm0 Do");
        const int page = nested.add("<< /Type /Page /Parent " + pdfText::ref(tree) + " /MediaBox [0 0 100 100] /Resources << /XObject << /Fm0 "
                                    + pdfText::ref(form) + " >> >> /Contents " + pdfText::ref(content) + " >>");
        nested.set(catalog, "<< /Type /Catalog /Pages " + pdfText::ref(tree) + " >>");
        nested.set(tree, "<< /Type /Pages /Kids [" + pdfText::ref(page) + "] /Count 1 >>");
        const QString onPage =
            pdfOf({{"/MediaBox [0 0 100 100]", shapes, "<< /ExtGState << /GS0 " + c.state + " >> >>"}}, "", "page.pdf");
        pdfDocument source;
        ASSERT_TRUE(source.open(onPage));
        // Same size and no offset, so the pixels sampled below are at the same places in all three
        // files.
        ASSERT_TRUE(source.writeAdjustedPage(0, 100, 100, 0, 0, dir.filePath("adjusted.pdf")));
        const QString files[] = {onPage, fileOf(nested.build(catalog), "form.pdf"), dir.filePath("adjusted.pdf")};
        for (const QString& file : files) {
            SCOPED_TRACE(std::string(c.name) + " in " + file.toStdString());
            pdfDocument doc;
            ASSERT_TRUE(doc.open(file));
            pdfRaster raster;
            ASSERT_TRUE(doc.renderPage(0, 72, raster));
            // One sample inside each zone: x = 20 has magenta only, 50 lies in the overlap of 40
            // to 60, and 80 has cyan only.
            const uint8_t* magentaOnly = raster.pixel(20, 50);
            const uint8_t* overlap = raster.pixel(50, 50);
            const uint8_t* cyanOnly = raster.pixel(80, 50);
            EXPECT_EQ(magentaOnly[0], 0);
            EXPECT_EQ(magentaOnly[1], 255);
            EXPECT_EQ(overlap[0], 255);
            EXPECT_EQ(overlap[1], c.overlapMagenta);
            EXPECT_EQ(cyanOnly[0], 255);
            EXPECT_EQ(cyanOnly[1], 0);
        }
    }
}

// Spot colours and overprint are drawn on a copy of the page; a page of
// neither straight into its raster.
TEST_F(pdfDocumentTest, aPageWithSpotColoursOrOverprintIsDrawnOnACopy)
{
    // The two graphics states differ only in their overprint settings, so the knockout case shows
    // that a state dictionary by itself does not call for a copy.
    const std::string overprint = "<< /ExtGState << /GS0 << /OP true /op true /OPM 1 >> >> >>";
    const std::string knockout = "<< /ExtGState << /GS0 << /OP false /op false >> >> >>";
    const std::string spot = "<< /ColorSpace << /CS0 [/Separation /Gold /DeviceCMYK << /FunctionType 2 /Domain [0 1] "
                             "/C0 [0 0 0 0] /C1 [0 0.2 1 0.1] /N 1 >>] >> >>";
    struct copyCase {
        const char* name;
        fixturePage page;
        bool copy;
    };
    // The four pages draw the same rectangle; only its colour space and the graphics state change.
    const copyCase cases[] = {
        {"process colours", {"/MediaBox [0 0 100 100]", "0 1 0 0 k 0 0 60 100 re f"}, false},
        {"knockout", {"/MediaBox [0 0 100 100]", "/GS0 gs 0 1 0 0 k 0 0 60 100 re f", knockout}, false},
        {"overprint", {"/MediaBox [0 0 100 100]", "/GS0 gs 0 1 0 0 k 0 0 60 100 re f", overprint}, true},
        {"a spot colour", {"/MediaBox [0 0 100 100]", "/CS0 cs 1 scn 0 0 60 100 re f", spot}, true},
    };
    std::vector<fixturePage> pages;
    for (const copyCase& c : cases)
        pages.push_back(c.page);
    pdfDocument doc;
    ASSERT_TRUE(doc.open(pdfOf(pages)));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(doc.drawsOnACopy(int(i)), cases[i].copy) << cases[i].name;
    // A page that is not there cannot be drawn without one.
    EXPECT_TRUE(doc.drawsOnACopy(int(std::size(cases))));
}

TEST_F(pdfDocumentTest, contentLandsWhereAViewerShowsIt)
{
    // A 20-point black square in the box's bottom-left corner, in PDF space.
    struct placeCase {
        const char* name;
        std::string keys;
        std::string content;
        inkBox expected;
    };
    // PDF counts y upwards and the raster downwards, so a square on the bottom edge of a 100-point
    // page covers rows 80 to 100. Rotation is clockwise: a quarter turn brings the bottom left
    // corner to the top left, and three quarters bring it to the bottom right of a page now 100
    // wide and 200 high. The last case also shows that the CropBox does not cut.
    const std::vector<placeCase> cases = {
        {"upright: bottom left", "/MediaBox [0 0 200 100]", "0 0 0 1 k 0 0 20 20 re f", {0, 80, 20, 100}},
        {"origin off zero", "/MediaBox [0 100 200 200]", "0 0 0 1 k 0 100 20 20 re f", {0, 80, 20, 100}},
        {"quarter turn: top left", "/MediaBox [0 0 200 100] /Rotate 90", "0 0 0 1 k 0 0 20 20 re f", {0, 0, 20, 20}},
        {"half turn: top right", "/MediaBox [0 0 200 100] /Rotate 180", "0 0 0 1 k 0 0 20 20 re f", {180, 0, 200, 20}},
        {"three quarters: bottom right", "/MediaBox [0 0 200 100] /Rotate 270", "0 0 0 1 k 0 0 20 20 re f",
         {80, 180, 100, 200}},
        {"what lies outside the MediaBox is cut", "/MediaBox [0 0 200 100] /CropBox [0 0 10 10]",
         "0 0 0 1 k -50 -50 300 300 re f", {0, 0, 200, 100}},
    };
    std::vector<fixturePage> pages;
    for (const placeCase& c : cases)
        pages.push_back({c.keys, c.content});
    pdfDocument doc;
    ASSERT_TRUE(doc.open(pdfOf(pages)));
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        pdfRaster raster;
        ASSERT_TRUE(doc.renderPage(int(i), 72, raster));
        EXPECT_EQ(inkedArea(raster), cases[i].expected);
    }
}

// A page whose annotation, if drawn, would cover it in black.
std::string pageWithAnnotation()
{
    // The contents are a small yellow square and the annotation's appearance a black one over the
    // whole page, so the two are told apart by the inked area and by the black ink in the middle.
    pdfText pdf;
    const int catalog = pdf.reserve();
    const int tree = pdf.reserve();
    const int appearance = pdf.addStream("/Type /XObject /Subtype /Form /BBox [0 0 100 100]", "0 0 0 1 k 0 0 100 100 re f");
    const int annotation = pdf.add("<< /Type /Annot /Subtype /Square /Rect [0 0 100 100] /F 4 /AP << /N "
                                   + pdfText::ref(appearance) + " >> >>");
    const int content = pdf.addStream("", "0 0 1 0 k 0 0 10 10 re f");
    const int page = pdf.add("<< /Type /Page /Parent " + pdfText::ref(tree) + " /MediaBox [0 0 100 100] /Contents "
                             + pdfText::ref(content) + " /Annots [" + pdfText::ref(annotation) + "] >>");
    pdf.set(catalog, "<< /Type /Catalog /Pages " + pdfText::ref(tree) + " >>");
    pdf.set(tree, "<< /Type /Pages /Kids [" + pdfText::ref(page) + "] /Count 1 >>");
    return pdf.build(catalog);
}

TEST_F(pdfDocumentTest, drawsThePageContentsWithoutAnnotations)
{
    pdfDocument doc;
    ASSERT_TRUE(doc.open(fileOf(pageWithAnnotation())));
    pdfRaster raster;
    ASSERT_TRUE(doc.renderPage(0, 72, raster));
    // Ten points from the bottom of a 100-point page are rows 90 to 100.
    EXPECT_EQ(inkedArea(raster), (inkBox{0, 90, 10, 100}));
    EXPECT_EQ(raster.pixel(50, 50)[3], 0);
}

// Two optional-content layers: one that is not printed, one that is not viewed.
std::string pageWithLayers()
{
    // Both layers are listed as ON, so hiding one is left to the usage entries, which the /AS
    // array applies separately for printing and for viewing. The squares lie in opposite bottom
    // corners, so the inked area tells which layer was drawn.
    pdfText pdf;
    const int catalog = pdf.reserve();
    const int tree = pdf.reserve();
    const int notPrinted = pdf.add("<< /Type /OCG /Name (no print) /Usage << /Print << /PrintState /OFF >> >> >>");
    const int notViewed = pdf.add("<< /Type /OCG /Name (no view) /Usage << /View << /ViewState /OFF >> >> >>");
    const std::string layers = pdfText::ref(notPrinted) + " " + pdfText::ref(notViewed);
    const int content = pdf.addStream("", "/OC /L0 BDC 0 0 0 1 k 0 0 10 10 re f EMC "
                                          "/OC /L1 BDC 0 0 0 1 k 90 0 10 10 re f EMC");
    const int page = pdf.add("<< /Type /Page /Parent " + pdfText::ref(tree) + " /MediaBox [0 0 100 100] /Resources "
                             "<< /Properties << /L0 " + pdfText::ref(notPrinted) + " /L1 " + pdfText::ref(notViewed)
                             + " >> >> /Contents " + pdfText::ref(content) + " >>");
    pdf.set(catalog, "<< /Type /Catalog /Pages " + pdfText::ref(tree) + " /OCProperties << /OCGs [" + layers
                         + "] /D << /ON [" + layers + "] /AS [<< /Event /Print /OCGs [" + layers
                         + "] /Category [/Print] >> << /Event /View /OCGs [" + layers + "] /Category [/View] >>] >> >> >>");
    pdf.set(tree, "<< /Type /Pages /Kids [" + pdfText::ref(page) + "] /Count 1 >>");
    return pdf.build(catalog);
}

TEST_F(pdfDocumentTest, optionalContentShowsAsItIsPrintedAlsoOnAnAdjustedPage)
{
    pdfDocument doc;
    ASSERT_TRUE(doc.open(fileOf(pageWithLayers())));
    pdfRaster raster;
    ASSERT_TRUE(doc.renderPage(0, 72, raster));
    // Only the square at x = 90 is left: its layer is off for viewing alone, while the one at x =
    // 0 is off for printing.
    EXPECT_EQ(inkedArea(raster), (inkBox{90, 90, 100, 100}));
    const QString path = dir.filePath("adjusted.pdf");
    // The page is laid 100 points to the right on a sheet twice as wide, so the square at 90 must
    // appear at 190. The layer settings have to travel with the page, or the other square would
    // show at 100 and widen the box.
    ASSERT_TRUE(doc.writeAdjustedPage(0, 200, 100, 100, 0, path)) << doc.errorText.toStdString();
    pdfDocument adjusted;
    ASSERT_TRUE(adjusted.open(path));
    ASSERT_TRUE(adjusted.renderPage(0, 72, raster));
    EXPECT_EQ(inkedArea(raster), (inkBox{190, 90, 200, 100}));
}

TEST_F(pdfDocumentTest, failuresToOpenHaveDistinctCodes)
{
    const QString plain = pdfOf({{"/MediaBox [0 0 100 100]", ""}}, "", "plain.pdf");
    // A copy with a user password cannot be opened without it. One with an owner password only
    // can, which a later test checks.
    ASSERT_TRUE(writeEncryptedCopy(plain, dir.filePath("locked.pdf"), "secret", "owner"));
    struct openCase {
        const char* name;
        QString path;
        pdfDocument::code expected;
    };
    // What separates notPdf from damaged is the PDF header: the broken file has one but nothing
    // usable after it, while the others have none. The ending of the file name plays no part, as
    // the PNG shows.
    const openCase cases[] = {
        {"missing file", dir.filePath("missing.pdf"), pdfDocument::notFound},
        {"text file", fileOf("just some text\n", "text.pdf"), pdfDocument::notPdf},
        {"empty file", fileOf("", "empty.pdf"), pdfDocument::notPdf},
        {"PNG named .pdf", fileOf("\x89PNG\r\n\x1a\n0000", "image.pdf"), pdfDocument::notPdf},
        {"header and nothing usable", fileOf("%PDF-1.4\n\x01\x02 garbage ( << [ \n%%EOF\n", "broken.pdf"),
         pdfDocument::damaged},
        {"user password needed", dir.filePath("locked.pdf"), pdfDocument::encrypted},
    };
    for (const openCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new document for each case, so neither an error code nor an open file carries over
        // from the case before.
        pdfDocument doc;
        EXPECT_FALSE(doc.open(c.path));
        EXPECT_EQ(doc.error, c.expected);
        EXPECT_FALSE(doc.isOpen());
        EXPECT_EQ(doc.pageCount(), 0);
    }
}

TEST_F(pdfDocumentTest, opensWhatNeedsNoPasswordAndWhatMuPdfRepairs)
{
    const QString plain = pdfOf({{"/MediaBox [0 0 100 100]", "0 0 0 1 k 0 0 10 10 re f"}}, "", "plain.pdf");
    ASSERT_TRUE(writeEncryptedCopy(plain, dir.filePath("owner.pdf"), "", "owner"));
    std::string shifted = pdfWithPages({{"/MediaBox [0 0 100 100]", "0 0 0 1 k 0 0 10 10 re f"}, {"/MediaBox [0 0 50 50]", ""}});
    // The cross-reference table holds byte offsets from the start of the file. Text put in before
    // the first object makes them wrong, so the file opens only after its objects have been
    // searched for anew.
    shifted.insert(shifted.find("1 0 obj"), "% a comment that moves every object\n");
    const QString damaged = fileOf(shifted, "shifted.pdf");

    pdfDocument doc;
    ASSERT_TRUE(doc.open(dir.filePath("owner.pdf"))) << "only an owner password: opens with the empty one";
    EXPECT_EQ(doc.pageCount(), 1);
    pdfRaster raster;
    ASSERT_TRUE(doc.renderPage(0, 72, raster));
    EXPECT_EQ(inkedArea(raster), (inkBox{0, 90, 10, 100}));

    // The same object opens a second file, so page count and contents must now come from this one.
    ASSERT_TRUE(doc.open(damaged)) << doc.errorText.toStdString();
    EXPECT_TRUE(doc.wasRepaired());
    EXPECT_EQ(doc.pageCount(), 2);
    ASSERT_TRUE(doc.renderPage(0, 72, raster));
    EXPECT_EQ(inkedArea(raster), (inkBox{0, 90, 10, 100}));
}

TEST_F(pdfDocumentTest, refusesPagesOutsideTheDocumentAndUnusableResolutions)
{
    pdfDocument doc;
    pdfPageBox box;
    pdfRaster raster;
    EXPECT_FALSE(doc.pageBox(0, box)) << "nothing open";
    EXPECT_EQ(doc.error, pdfDocument::noSuchPage);
    ASSERT_TRUE(doc.open(pdfOf({{"/MediaBox [0 0 100 100]", ""}})));
    // Page numbers start at 0, so in a document of one page both -1 and 1 lie just outside.
    for (int page : {-1, 1}) {
        EXPECT_FALSE(doc.pageBox(page, box));
        EXPECT_EQ(doc.error, pdfDocument::noSuchPage);
        EXPECT_FALSE(doc.renderPage(page, 72, raster));
        EXPECT_EQ(doc.error, pdfDocument::noSuchPage);
    }
    // At 0.1 dpi the side would be 100 * 0.1 / 72 = 0.14 pixels, which rounds to 0; a positive
    // resolution can thus still be refused for the size it leads to.
    for (double dpi : {0.0, -72.0, 0.1}) {
        EXPECT_FALSE(doc.renderPage(0, dpi, raster)) << dpi;
        EXPECT_EQ(doc.error, pdfDocument::badSize);
    }
}

// Curves and slopes, so that band edges would show in anti-aliased pixels.
const char* drawing = "0.1 0.7 0 0.2 k 10 10 m 290 40 l 150 190 l f "
                      "0 0 0 1 K 3 w 20 180 m 80 20 280 300 290 10 c S "
                      "0.5 0 0.9 0 k 200 150 m 260 110 l 230 60 l h f";

TEST_F(pdfDocumentTest, writesTheRasterAsACmykTiffAlsoInBands)
{
    pdfDocument doc;
    ASSERT_TRUE(doc.open(pdfOf({{"/MediaBox [0 0 300 200]", drawing}})));
    pdfRaster raster;
    ASSERT_TRUE(doc.renderPage(0, 150, raster));
    ASSERT_EQ(raster.width, 625);
    ASSERT_EQ(raster.height, 417);
    // The band size is a limit in bytes. A row here takes 625 * 4 = 2500 bytes, so 40 rows are
    // 100000 bytes and the 417 rows need 11 bands. A limit below one row still gives bands of one
    // row.
    struct bandCase {
        const char* name;
        size_t bandBytes;
        int edgeTolerance;
    };
    const bandCase cases[] = {
        {"whole page at once", pdfDocument::defaultBandBytes, 0},
        {"bands of 40 rows", size_t(625) * 4 * 40, 16},
        {"bands of one row", 1, 16},
    };
    for (const bandCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath("raster.tif");
        ASSERT_TRUE(doc.renderPageToTiff(0, 150, path, c.bandBytes)) << doc.errorText.toStdString();
        tiffContents t;
        ASSERT_TRUE(readTiff(path, t));
        EXPECT_EQ(t.width, 625u);
        EXPECT_EQ(t.height, 417u);
        EXPECT_EQ(t.photometric, PHOTOMETRIC_SEPARATED);
        EXPECT_EQ(t.inkSet, INKSET_CMYK);
        EXPECT_EQ(t.samples, 4);
        EXPECT_EQ(t.compression, COMPRESSION_NONE);
        EXPECT_FLOAT_EQ(t.xResolution, 150);
        EXPECT_EQ(t.unit, RESUNIT_INCH);
        // Bands anti-alias their edges on their own sub-sample grid, so an
        // edge pixel may differ by one coverage step; nothing else may.
        int worst = 0;
        size_t differing = 0;
        for (size_t k = 0; k < t.pixels.size(); ++k) {
            // The bytes are widened to int before subtracting, and the file's samples are in the
            // same order as the raster's: row by row, four inks to a pixel.
            const int d = std::abs(int(t.pixels[k]) - int(raster.samples[k]));
            worst = std::max(worst, d);
            differing += d != 0;
        }
        EXPECT_LE(worst, c.edgeTolerance);
        // At most a fiftieth of the samples may differ. The tolerance alone would not notice a
        // small shift spread over the whole page.
        EXPECT_LT(differing, t.pixels.size() / 50);
    }
    // The directory does not exist, so the output file cannot be created.
    EXPECT_FALSE(doc.renderPageToTiff(0, 150, dir.filePath("none/raster.tif")));
    EXPECT_EQ(doc.error, pdfDocument::writeFailed);
}

// Resources that name the font F1, which the text drawn in the tests below asks for.
const std::string helvetica = "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>";

TEST_F(pdfDocumentTest, onlyCachedGlyphsAndEdgesAlongXOrYDrawAlikeInBands)
{
    // The answer depends on the resolution as well as on the content: a 30-point glyph at 600 dpi
    // is 30 * 600 / 72 = 250 pixels high and still counts as cached, while one of 31 points, at
    // 258.3, does not.
    struct alikeCase {
        const char* name;
        std::string content;
        double dpi;
        bool alike;
    };
    const std::string shading =
        "<< /Shading << /Sh0 << /ShadingType 2 /ColorSpace /DeviceCMYK /Coords [0 0 200 0]"
        " /Function << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [1 0 0 0] /N 1 >> >> >> >>";
    // The cases that are alike have edges along x or y, or cached glyphs. Each of the others
    // brings in one thing that may come out differently where a band cuts it, such as a slope, a
    // curve, a round line end or an image.
    const alikeCase cases[] = {
        {"text", "BT /F1 10 Tf 20 100 Td (Alike in bands) Tj ET", 300, true},
        {"panels and an upright polygon",
         "0 0 0 1 k 10 10 100 50 re f 20 80 m 120 80 l 120 120 l 60 120 l 60 100 l 20 100 l h f", 300, true},
        {"a clip to a rectangle", "q 10 10 100 100 re W n 0 0 0 1 k 0 0 200 200 re f Q", 300, true},
        {"rules with butt ends", "0 0 0 1 K 1 w 10 50 m 200 50 l S 20 10 m 20 150 l S", 300, true},
        {"text at the glyph cache's limit", "BT /F1 30 Tf 10 100 Td (Big) Tj ET", 600, true},
        {"text beyond it", "BT /F1 31 Tf 10 100 Td (Big) Tj ET", 600, false},
        {"a sloped fill", "10 10 m 100 20 l 50 90 l h f", 300, false},
        {"a curve", "10 10 m 50 100 90 100 100 10 c f", 300, false},
        {"a sloped clip", "q 10 10 m 100 20 l 50 90 l h W n 0 0 200 200 re f Q", 300, false},
        {"a rule with round ends", "1 J 1 w 10 50 m 200 50 l S", 300, false},
        {"a dashed rule", "[3 2] 0 d 1 w 10 50 m 200 50 l S", 300, false},
        {"a stroked rectangle", "1 w 10 10 100 50 re S", 300, false},
        {"a hairline", "0.1 w 10 50 m 200 50 l S", 300, false},
        {"panels turned a little", "q 0.9 0.1 -0.1 0.9 0 0 cm 10 10 100 50 re f Q", 300, false},
        {"a shading", "q 0 0 200 100 re W n /Sh0 sh Q", 300, false},
        {"an image", "q 100 0 0 50 10 10 cm BI /W 2 /H 1 /CS /G /BPC 8 /F /AHx ID 00ff> EI Q", 300, false},
    };
    for (const alikeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The shading resources are chosen by the name of the case, so renaming that case means
        // changing this line too.
        const std::string resources = std::string(c.name) == std::string("a shading") ? shading : helvetica;
        pdfDocument doc;
        ASSERT_TRUE(doc.open(pdfOf({{"/MediaBox [0 0 220 160]", c.content, resources}})));
        EXPECT_EQ(doc.drawsAlikeInBands(0, c.dpi), c.alike);
    }
    pdfDocument doc;
    ASSERT_TRUE(doc.open(pdfOf({{"/MediaBox [0 0 220 160]", "0 0 10 10 re f"}})));
    // A page that is not there also answers false; the error code tells this apart from a page
    // that merely draws differently.
    EXPECT_FALSE(doc.drawsAlikeInBands(1, 300));
    EXPECT_EQ(doc.error, pdfDocument::noSuchPage);
}

// Lines of text at every size the glyph cache holds at 600 dpi, rules and
// panels, so that band edges cut through glyphs, rules and panels alike.
std::string textAndRules(int lines)
{
    // The first clip is wrapped in q and Q so that it does not cut the rules and text after it.
    // The caller must supply resources that name F1.
    std::string c = "0.1 0 0.3 0 k 12 12 276 40 re f q 20 300 120 60 re W n 0 0.5 0 0 k 0 280 200 100 re f Q "
                    "0 0 0 1 K 0.8 w 12 60 m 288 60 l S 150 20 m 150 380 l S ";
    for (int i = 0; i < lines; ++i)
        c += "0 0 0 1 k BT /F1 " + std::to_string(4 + (i * 7) % 27) + " Tf " + std::to_string(10 + (i * 13) % 40) +
             " " + std::to_string(390 - (i * 330) / lines) + " Td (Page of text " + std::to_string(i) +
             ": the quick brown fox) Tj ET ";
    return c;
}

TEST_F(pdfDocumentTest, aPageDrawnInBandsOnSeveralThreadsIsTheSameBytesAsDrawnWhole)
{
    pdfDocument doc;
    ASSERT_TRUE(doc.open(pdfOf({{"/MediaBox [0 0 300 400]", textAndRules(40), helvetica},
                                {"/MediaBox [0 0 300 200]", drawing},
                                {"/MediaBox [0 0 300 400] /Rotate 90", textAndRules(40), helvetica}})));
    // Makes sure that the document holds both kinds of page. Pages 0 and 2 may be split into bands
    // over the threads, one of them turned; page 1 has curves and slopes and must still give the
    // same file whatever the thread count.
    ASSERT_TRUE(doc.drawsAlikeInBands(0, 600));
    ASSERT_FALSE(doc.drawsAlikeInBands(1, 600));
    ASSERT_TRUE(doc.drawsAlikeInBands(2, 600));
    for (const int page : {0, 1, 2}) {
        for (const double dpi : {300.0, 600.0}) {
            SCOPED_TRACE(testing::Message() << "page " << page << " at " << dpi << " dpi");
            const QString whole = dir.filePath("whole.tif");
            // The last argument is the number of threads; the file drawn with one is the reference
            // for the others.
            ASSERT_TRUE(doc.renderPageToTiff(page, dpi, whole, pdfDocument::defaultBandBytes, nullptr, 1));
            const QByteArray expected = readBytes(whole);
            // Without this, two files that could not be read would compare as equal.
            ASSERT_FALSE(expected.isEmpty());
            for (const int threads : {2, 7, 0}) {
                SCOPED_TRACE(testing::Message() << threads << " threads");
                const QString banded = dir.filePath("banded.tif");
                ASSERT_TRUE(doc.renderPageToTiff(page, dpi, banded, pdfDocument::defaultBandBytes, nullptr, threads))
                    << doc.errorText.toStdString();
                // Compared inside EXPECT_TRUE so that a failure does not print megabytes of
                // raster.
                EXPECT_TRUE(readBytes(banded) == expected);
            }
        }
    }
}

TEST_F(pdfDocumentTest, aStopEndsEveryThreadOfAPageDrawnInBands)
{
    pdfDocument doc;
    // A full A4 page at 600 dpi is 4958 x 7017 pixels, about 139 MB, which leaves time to stop the
    // drawing after its first band.
    ASSERT_TRUE(doc.open(pdfOf({{"/MediaBox [0 0 595 842]", textAndRules(400), helvetica}})));
    ASSERT_TRUE(doc.drawsAlikeInBands(0, 600));
    const QString path = dir.filePath("raster.tif");
    pdfRenderStop stop;
    // Once the first band is in the raster's temporary file, the threads are
    // drawing the bands after it.
    std::thread stopper([&] {
        // Waits for a million bytes in the temporary file. The second condition ends the wait if
        // the finished raster is already there, in which case the stop comes too late and the
        // checks below fail.
        while (QFileInfo(path + ".part").size() < 1000000 && !QFileInfo::exists(path))
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        stop.stop();
    });
    const bool drawn = doc.renderPageToTiff(0, 600, path, pdfDocument::defaultBandBytes, &stop, 7);
    // The thread uses stop and path by reference and must be joined before they go away. Joining
    // before the checks also means that no later return can leave it running, which would end the
    // program.
    stopper.join();
    EXPECT_FALSE(drawn);
    EXPECT_EQ(doc.error, pdfDocument::renderFailed);
    // Neither the raster nor its temporary file may stay behind after a stop.
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(path + ".part"));
}

TEST_F(pdfDocumentTest, anAdjustedPageLiesAtItsOffsetAsItIsShown)
{
    // Each source page shows 100 x 50 points fully inked.
    const std::vector<fixturePage> pages = {
        {"/MediaBox [0 0 100 50]", "0 0 0 1 k 0 0 100 50 re f"},
        {"/MediaBox [10 20 110 70]", "0 0 0 1 k 10 20 100 50 re f"},
        {"/MediaBox [0 0 50 100] /Rotate 90", "0 0 0 1 k 0 0 50 100 re f"},
        {"/MediaBox [0 0 100 50] /CropBox [0 0 5 5]", "0 0 0 1 k -50 -50 300 300 re f"},
        {"/MediaBox [0 0 100 50]", "0 0 0 1 k", "<< >>", "0 0 100 50 re f"},
    };
    // Runs parallel to the pages above, so a new page needs a name at the same place. The fifth
    // page sets its colour in one stream and fills in the next, so the two have to be drawn as
    // one.
    const char* names[] = {"upright", "origin off zero", "quarter turn", "content beyond the box is clipped",
                           "two content streams"};
    struct offsetCase {
        double x, y;
    };
    // The offset is that of the shown page's top left corner from the sheet's, counted to the
    // right and down. With 100, 100 the page ends exactly at the 200 x 150 corner.
    const offsetCase offsets[] = {{0, 0}, {100, 100}, {50, 25}, {0, 100}};
    pdfDocument source;
    ASSERT_TRUE(source.open(pdfOf(pages)));
    for (size_t i = 0; i < pages.size(); ++i)
        for (const offsetCase& o : offsets) {
            SCOPED_TRACE(std::string(names[i]) + " at " + std::to_string(o.x) + "," + std::to_string(o.y));
            const QString path = dir.filePath("adjusted.pdf");
            ASSERT_TRUE(source.writeAdjustedPage(int(i), 200, 150, o.x, o.y, path)) << source.errorText.toStdString();
            pdfDocument adjusted;
            ASSERT_TRUE(adjusted.open(path));
            EXPECT_EQ(adjusted.pageCount(), 1);
            pdfPageBox box;
            ASSERT_TRUE(adjusted.pageBox(0, box));
            // The sheet has the size asked for and no turn left in it, whatever the rotation of
            // the source page.
            EXPECT_DOUBLE_EQ(box.width, 200);
            EXPECT_DOUBLE_EQ(box.height, 150);
            pdfRaster raster;
            ASSERT_TRUE(adjusted.renderPage(0, 72, raster));
            // The five sources show the same 100 x 50 area, so one expectation serves them all: at
            // 50, 25 it is {50, 25, 150, 75}.
            EXPECT_EQ(inkedArea(raster), (inkBox{int(o.x), int(o.y), int(o.x) + 100, int(o.y) + 50}));
        }
}

TEST_F(pdfDocumentTest, anAdjustedPageOfTheSameSizeRendersLikeThePageItself)
{
    // Turned pages with content in one corner only, and an annotation that neither path draws.
    const std::vector<fixturePage> pages = {
        {"/MediaBox [0 0 300 200] /Rotate 90", drawing},
        {"/MediaBox [0 0 300 200] /Rotate 180", drawing},
        {"/MediaBox [0 0 300 200] /Rotate 270", drawing},
        {"/MediaBox [-40 30 260 230]", std::string("1 0 0 1 -40 30 cm ") + drawing},
    };
    // The fourth page starts at (-40, 30) and moves the drawing along with its origin, so it shows
    // the same picture as an unturned page at zero.
    pdfDocument source;
    ASSERT_TRUE(source.open(pdfOf(pages)));
    for (int i = 0; i < int(pages.size()); ++i) {
        SCOPED_TRACE(pages[size_t(i)].keys);
        pdfPageBox box;
        ASSERT_TRUE(source.pageBox(i, box));
        pdfRaster direct;
        ASSERT_TRUE(source.renderPage(i, 150, direct));
        const QString path = dir.filePath("adjusted.pdf");
        // The size passed is that of the page as shown. For a quarter turn of 300 x 200 it is 200
        // x 300; with the stored size the two rasters would not match.
        ASSERT_TRUE(source.writeAdjustedPage(i, box.width, box.height, 0, 0, path));
        pdfDocument adjusted;
        ASSERT_TRUE(adjusted.open(path));
        pdfRaster placed;
        ASSERT_TRUE(adjusted.renderPage(0, 150, placed));
        // Must stop the test here, because the loop below reads both rasters with one index.
        ASSERT_EQ(placed.width, direct.width);
        ASSERT_EQ(placed.height, direct.height);
        int worst = 0;
        for (size_t k = 0; k < direct.samples.size(); ++k)
            worst = std::max(worst, std::abs(int(direct.samples[k]) - int(placed.samples[k])));
        // One step is left for rounding, since the adjusted page reaches the same place through a
        // transformation of its own.
        EXPECT_LE(worst, 1);
    }
    pdfDocument annotated;
    ASSERT_TRUE(annotated.open(fileOf(pageWithAnnotation(), "annotated.pdf")));
    const QString path = dir.filePath("adjusted.pdf");
    ASSERT_TRUE(annotated.writeAdjustedPage(0, 100, 100, 0, 0, path));
    pdfDocument adjusted;
    ASSERT_TRUE(adjusted.open(path));
    pdfRaster raster;
    ASSERT_TRUE(adjusted.renderPage(0, 72, raster));
    // Only the yellow square of the page contents is expected; had the annotation been carried
    // over and drawn, the ink would cover the page.
    EXPECT_EQ(inkedArea(raster), (inkBox{0, 90, 10, 100}));
}

} // namespace

namespace {

// The text as a zlib stream: qCompress's output without its 4-byte length.
std::string deflated(const std::string& text)
{
    const QByteArray packed = qCompress(QByteArray::fromStdString(text));
    // A /FlateDecode stream starts with the zlib header, so the length that Qt puts in front has
    // to go.
    return packed.mid(4).toStdString();
}

// The closing > is the end-of-data mark of the ASCIIHexDecode filter.
std::string hexOf(const std::string& text)
{
    return QByteArray::fromStdString(text).toHex().toStdString() + ">";
}

// A 100 x 50 point page whose /Contents `fill` writes into the file.
std::string squarePage(const std::function<std::string(pdfText&)>& fill)
{
    pdfText pdf;
    const int catalog = pdf.reserve();
    const int tree = pdf.reserve();
    // Runs before the page is added, so the streams it creates exist when the page refers to them.
    // The returned text goes in as it is and may be a reference or an array.
    const std::string contents = fill(pdf);
    const int page = pdf.add("<< /Type /Page /Parent " + pdfText::ref(tree)
                             + " /MediaBox [0 0 100 50] /Resources << >> /Contents " + contents + " >>");
    pdf.set(catalog, "<< /Type /Catalog /Pages " + pdfText::ref(tree) + " >>");
    pdf.set(tree, "<< /Type /Pages /Kids [" + pdfText::ref(page) + "] /Count 1 >>");
    return pdf.build(catalog);
}

} // namespace

TEST_F(pdfDocumentTest, anAdjustedPageDrawsItsContentsWhateverWayTheyAreStored)
{
    // A 20-point square at (10, 10) of a 100 x 50 page, laid at (40, 30) on a 200 x 150 page.
    const std::string square = "0 0 0 1 k 10 10 20 20 re f";
    const auto one = [](const std::string& dict, const std::string& data) {
        // The inner function copies both strings, as it is called after the arguments of one() are
        // gone.
        return [=](pdfText& pdf) { return pdfText::ref(pdf.addStream(dict, data)); };
    };
    struct storedCase {
        const char* name;
        std::function<std::string(pdfText&)> contents;
    };
    // A stream that unpacks to far more than it holds.
    const std::string blanks = deflated(square + std::string(1000000, ' '));
    // The filters of an array are undone from left to right, so the data is deflated first and
    // then written as hex. The extra restores have no save to match and must not undo the
    // placement on the new sheet.
    const storedCase cases[] = {
        {"deflated", one("/Filter /FlateDecode", blanks)},
        {"two filters", one("/Filter [/ASCIIHexDecode /FlateDecode]", hexOf(deflated(square)))},
        {"an extra restore first", one("", "Q Q " + square)},
        {"operators split over the parts of an array",
         [](pdfText& pdf) {
             // The rectangle's numbers and its operator lie in different streams, and the q of the
             // first is closed only in the third. Drawing any part by itself would fail; they have
             // to be joined in order with white space between them. The second part also sits in
             // an array of its own.
             const int first = pdf.addStream("/Filter /FlateDecode", deflated("q 0 0 0 1 k 10 10"));
             const int second = pdf.addStream("", "20 20 re");
             const int third = pdf.addStream("/Filter /ASCIIHexDecode", hexOf("f Q"));
             return "[" + pdfText::ref(first) + " [" + pdfText::ref(second) + "] " + pdfText::ref(third) + "]";
         }},
        {"no contents", [](pdfText&) { return std::string("[]"); }},
    };
    for (const storedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = fileOf(squarePage(c.contents), "stored.pdf");
        // An encrypted copy with an empty user password opens like the plain file, but its stored
        // bytes must be decrypted before they can be placed in the new one.
        ASSERT_TRUE(writeEncryptedCopy(source, dir.filePath("locked.pdf"), "", "owner"));
        for (const QString& file : {source, dir.filePath("locked.pdf")}) {
            SCOPED_TRACE(file.toStdString());
            pdfDocument doc;
            ASSERT_TRUE(doc.open(file));
            const QString path = dir.filePath("adjusted.pdf");
            ASSERT_TRUE(doc.writeAdjustedPage(0, 200, 150, 40, 30, path)) << doc.errorText.toStdString();
            pdfDocument adjusted;
            ASSERT_TRUE(adjusted.open(path));
            pdfRaster raster;
            ASSERT_TRUE(adjusted.renderPage(0, 72, raster));
            // The square spans y = 10 to 30 from the bottom of a 50-point page, so its top is 20
            // below the page's top. Adding the offset gives 10 + 40 = 50 across and 20 + 30 = 50
            // down.
            EXPECT_EQ(inkedArea(raster), std::string(c.name) == "no contents" ? inkBox{} : (inkBox{50, 50, 70, 70}));
        }
    }
    // One stream is carried over as it is stored, never unpacked and packed again.
    pdfDocument doc;
    // Relies on the first case being a single deflated stream made from blanks.
    ASSERT_TRUE(doc.open(fileOf(squarePage(cases[0].contents), "stored.pdf")));
    ASSERT_TRUE(doc.writeAdjustedPage(0, 200, 150, 40, 30, dir.filePath("adjusted.pdf")));
    // Compares the compressed bytes themselves. A drawing would look the same after repacking, and
    // only this shows that the stream was copied as stored.
    EXPECT_EQ(storedFormOfFirstPage(dir.filePath("adjusted.pdf")), blanks);
}
