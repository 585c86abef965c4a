#include "engineTestSupport.h"
#include "engine/pageMemory.h"
#include "engine/pdfPageLayout.h"
#include "platform/pdf/pdfBuiltDocument.h"
#include "platform/pdf/pdfDocument.h"
#include "platform/pdf/pdfFixture.h"
#include "platform/tiffContents.h"
#include "shared/coreObject.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct inkRect {
    int left = -1, top = -1, right = -1, bottom = -1; // right and bottom exclusive
    bool operator==(const inkRect &) const = default;
};

std::ostream &operator<<(std::ostream &os, const inkRect &r)
{
    return os << "[" << r.left << "," << r.top << " - " << r.right << "," << r.bottom << ")";
}

// The smallest rectangle holding every pixel (x, y) for which `holds` is true.
template <typename Predicate>
inkRect areaWhere(uint32_t width, uint32_t height, Predicate holds)
{
    inkRect r;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            if (!holds(x, y))
                continue;
            if (r.left < 0 || int(x) < r.left)
                r.left = int(x);
            if (r.top < 0)
                r.top = int(y);
            r.right = std::max(r.right, int(x) + 1);
            r.bottom = int(y) + 1;
        }
    return r;
}

const uint8_t *pixelAt(const tiffContents &t, uint32_t x, uint32_t y)
{
    return t.pixels.data() + (size_t(y) * t.width + x) * 4;
}

// The pixels of a CMYK raster holding more than half of some ink.
inkRect inkedArea(const tiffContents &t)
{
    return areaWhere(t.width, t.height, [&](uint32_t x, uint32_t y) {
        const uint8_t *p = pixelAt(t, x, y);
        return p[0] > 127 || p[1] > 127 || p[2] > 127 || p[3] > 127;
    });
}

bool allBlank(const tiffContents &t)
{
    return std::all_of(t.pixels.begin(), t.pixels.end(), [](uint8_t v) { return v == 0; });
}

// The engine with its PDF stages open; each comparison keeps the two rasters
// it was given, read back from their files.
class pdfEngine : public testEngine {
public:
    using testEngine::testEngine;
    using brenkObject::pdf_adjustedPagesize;
    using brenkObject::pdf_boundingbox;
    using brenkObject::pdf_pageRasterization;
    using brenkObject::analyzePDFRevasal;
    using brenkObject::pdf_processImport;

    std::vector<std::vector<tiffContents>> compared; // per page: old, new
    QStringList comparedFiles;

protected:
    std::optional<std::vector<QImage>> processDifference(const QStringList &rasters, const rectRef &area) override
    {
        std::vector<tiffContents> page(2);
        for (int i = 0; i < 2; ++i)
            EXPECT_TRUE(readTiff(rasters.at(i), page[size_t(i)])) << rasters.at(i).toStdString();
        compared.push_back(page);
        comparedFiles = rasters;
        return testEngine::processDifference(rasters, area);
    }
};

class PdfPathTest : public engineTest {
protected:
    QString pdf(const QString &name, const std::vector<fixturePage> &pages, const std::string &treeKeys = "")
    {
        const QString path = inputPath(name);
        EXPECT_TRUE(writeFile(path, pdfWithPages(pages, treeKeys)));
        return path;
    }
    QString file(const QString &name, const std::string &bytes)
    {
        const QString path = inputPath(name);
        EXPECT_TRUE(writeFile(path, bytes));
        return path;
    }
    std::shared_ptr<pdfEngine> engineFor(const QStringList &files, int64_t dpi = 72, int64_t alignmentPoint = 0,
                                         bool automatic = false)
    {
        auto job = std::make_shared<jobObject>();
        job->pdfResolution = dpi;
        job->alignmentPoint = alignmentPoint;
        job->alignmentAuto = automatic;
        return std::make_shared<pdfEngine>(job, files, files);
    }
    QString temporaryFile(const QString &name) const { return QDir(temporaryFolder()).filePath(name); }
};

// ---- page boxes ----

TEST_F(PdfPathTest, PageBoxOfTheCurrentPage)
{
    struct boxCase {
        const char *name;
        std::string keys;
        double width, height;
    };
    const std::vector<boxCase> cases = {
        {"A4", "/MediaBox [0 0 595 842]", 595, 842},
        {"origin off zero: the height is top minus bottom", "/MediaBox [0 100 595 942]", 595, 842},
        {"box inherited from the page tree", "", 300, 400},
        {"quarter turn: measured as it is shown", "/MediaBox [0 0 200 100] /Rotate 90", 100, 200},
        {"the CropBox does not count", "/MediaBox [0 0 200 100] /CropBox [10 10 50 50]", 200, 100},
    };
    std::vector<fixturePage> pages;
    for (const boxCase &c : cases)
        pages.push_back({c.keys, ""});
    const QString path = pdf(QStringLiteral("boxes.pdf"), pages, "/MediaBox [0 0 300 400]");
    auto engine = engineFor({path, path});
    ASSERT_TRUE(engine->standby(false)) << engine->error;
    EXPECT_EQ(engine->pageCount, int64_t(cases.size()));
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        engine->progress->pageIndex = int64_t(i);
        const std::optional<pdfPageBox> box = engine->pdf_boundingbox(path);
        ASSERT_TRUE(box);
        EXPECT_DOUBLE_EQ(box->width, cases[i].width);
        EXPECT_DOUBLE_EQ(box->height, cases[i].height);
    }

    // A page the document lacks is a zero box, and no failure.
    engine->progress->pageIndex = int64_t(cases.size());
    const std::optional<pdfPageBox> beyond = engine->pdf_boundingbox(path);
    ASSERT_TRUE(beyond);
    EXPECT_EQ(beyond->width, 0);
    EXPECT_EQ(beyond->height, 0);
    EXPECT_EQ(engine->error, 0);

    // A page without any MediaBox is taken as MuPDF takes it, not as a missing page.
    const QString boxless = pdf(QStringLiteral("boxless.pdf"), {{"", "0 0 0 1 k 0 0 10 10 re f"}});
    auto unboxed = engineFor({boxless, boxless});
    ASSERT_TRUE(unboxed->standby(false));
    const std::optional<pdfPageBox> taken = unboxed->pdf_boundingbox(boxless);
    ASSERT_TRUE(taken);
    EXPECT_DOUBLE_EQ(taken->width, 612);
    EXPECT_DOUBLE_EQ(taken->height, 792);
    unboxed->run(0);
    EXPECT_EQ(unboxed->error, 0);
    ASSERT_EQ(unboxed->compared.size(), 1u);
    EXPECT_EQ(inkedArea(unboxed->compared[0][0]), (inkRect{0, 782, 10, 792}));
}

// Only PDF files open as PDF; a password other than the empty one, a file
// MuPDF cannot read and a file of another kind all end with 18, while a file
// MuPDF repairs is inspected.
TEST_F(PdfPathTest, FilesThatOpenAndFilesThatDoNot)
{
    const std::vector<fixturePage> inked = {{"/MediaBox [0 0 100 100]", "0 0 0 1 k 0 0 10 10 re f"}};
    const QString plain = pdf(QStringLiteral("plain.pdf"), inked);
    ASSERT_TRUE(writeEncryptedCopy(plain, inputPath(QStringLiteral("locked.pdf")), "secret", "owner"));
    ASSERT_TRUE(writeEncryptedCopy(plain, inputPath(QStringLiteral("ownerOnly.pdf")), "", "owner"));
    std::string shifted = pdfWithPages(inked);
    shifted.insert(shifted.find("1 0 obj"), "% a comment that moves every object off its xref offset\n");
    // A zip container, as XPS, EPUB and CBZ files are: MuPDF's generic opener would take some.
    const std::string zip("PK\x03\x04\x14\x00\x00\x00\x00\x00", 10);

    struct openCase {
        const char *name;
        QString path;
        int64_t standbyCode;
    };
    const openCase cases[] = {
        {"plain", plain, 0},
        {"damaged, repaired by MuPDF", file(QStringLiteral("shifted.pdf"), shifted), 0},
        {"only an owner password", inputPath(QStringLiteral("ownerOnly.pdf")), 0},
        {"user password needed", inputPath(QStringLiteral("locked.pdf")), 18},
        {"text named .pdf", file(QStringLiteral("text.pdf"), "just some text\n"), 18},
        {"zip container named .pdf", file(QStringLiteral("zip.pdf"), zip + std::string(200, '\0')), 18},
        {"header and nothing usable", file(QStringLiteral("broken.pdf"), "%PDF-1.4\n\x01\x02 garbage ( << [ \n%%EOF\n"),
         18},
    };
    for (const openCase &c : cases) {
        SCOPED_TRACE(c.name);
        auto engine = engineFor({plain, c.path});
        EXPECT_EQ(engine->standby(false), c.standbyCode == 0);
        EXPECT_EQ(engine->error, c.standbyCode);
        if (c.standbyCode != 0) {
            // Also when the file turns bad between the page count and the page: the box step fails.
            auto later = engineFor({plain, c.path});
            later->progress = std::make_shared<progressObject>(1);
            EXPECT_FALSE(later->pdf_boundingbox(c.path));
            EXPECT_EQ(later->error, 18);
            continue;
        }
        engine->run(0);
        EXPECT_EQ(engine->error, 0);
        ASSERT_EQ(engine->compared.size(), 1u);
        EXPECT_EQ(inkedArea(engine->compared[0][1]), (inkRect{0, 90, 10, 100}));
    }
}

// ---- size adjustment ----

TEST_F(PdfPathTest, CommonPageLayout)
{
    struct layoutCase {
        const char *name;
        double w0, h0, w1, h1;
        int64_t point;
        bool automatic;
        bool adjusted;
        double width, height, x0, y0, x1, y1;
    };
    const layoutCase cases[] = {
        {"A4 against A3, centre", 595, 842, 842, 1191, 0, false, true, 842, 1191, 123.5, 174.5, 0, 0},
        {"bottom", 595, 842, 842, 1191, 7, false, true, 842, 1191, 123.5, 349, 0, 0},
        {"top left", 595, 842, 842, 1191, 1, false, true, 842, 1191, 0, 0, 0, 0},
        {"right", 595, 842, 842, 1191, 5, false, true, 842, 1191, 247, 174.5, 0, 0},
        {"portrait against landscape", 595, 842, 842, 595, 0, false, true, 842, 842, 123.5, 0, 0, 123.5},
        {"equal widths, heights differ", 595, 842, 595, 900, 0, false, true, 595, 900, 0, 29, 0, 0},
        {"automatic wins over bottom right", 100, 100, 200, 300, 8, true, true, 200, 300, 50, 100, 0, 0},
        {"unknown position: top left", 100, 100, 200, 300, 9, false, true, 200, 300, 0, 0, 0, 0},
        {"fractions kept", 100, 100, 105, 100, 0, false, true, 105, 100, 2.5, 0, 0, 0},
        {"equal sizes: nothing", 595, 842, 595, 842, 0, false, false, 0, 0, 0, 0, 0, 0},
        {"a missing page: nothing", 0, 0, 595, 842, 0, false, false, 0, 0, 0, 0, 0, 0},
    };
    for (const layoutCase &c : cases) {
        SCOPED_TRACE(c.name);
        pdfPageBox boxes[2];
        boxes[0].width = c.w0;
        boxes[0].height = c.h0;
        boxes[1].width = c.w1;
        boxes[1].height = c.h1;
        const std::optional<pdfCommonPage> page = pdfCommonPageLayout(boxes, c.point, c.automatic);
        ASSERT_EQ(page.has_value(), c.adjusted);
        if (!page)
            continue;
        EXPECT_EQ(page->width, c.width);
        EXPECT_EQ(page->height, c.height);
        EXPECT_EQ(page->offsets[0].x, c.x0);
        EXPECT_EQ(page->offsets[0].y, c.y0);
        EXPECT_EQ(page->offsets[1].x, c.x1);
        EXPECT_EQ(page->offsets[1].y, c.y1);
    }
}

// Pages of different sizes are laid on the common page by the reference
// position and both rendered at the common page's size, so they share one
// pixel grid: the smaller page's ink lies at its offset on it.
TEST_F(PdfPathTest, UnequalPagesShareOnePixelGridAtEveryReferencePosition)
{
    // The old page is all ink, 600 x 800; the new page 800 x 1000 has one dot at its top left.
    const QString oldPdf = pdf(QStringLiteral("old.pdf"), {{"/MediaBox [0 0 600 800]", "0 0 0 1 k 0 0 600 800 re f"}});
    const QString newPdf =
        pdf(QStringLiteral("new.pdf"), {{"/MediaBox [0 50 800 1050]", "1 0 0 0 k 0 1040 10 10 re f"}});
    struct positionCase {
        int64_t point;
        bool automatic;
        inkRect old;
    };
    const positionCase cases[] = {
        {0, false, {100, 100, 700, 900}}, {1, false, {0, 0, 600, 800}},     {2, false, {100, 0, 700, 800}},
        {3, false, {200, 0, 800, 800}},   {4, false, {0, 100, 600, 900}},   {5, false, {200, 100, 800, 900}},
        {6, false, {0, 200, 600, 1000}},  {7, false, {100, 200, 700, 1000}}, {8, false, {200, 200, 800, 1000}},
        {9, false, {0, 0, 600, 800}},     {3, true, {100, 100, 700, 900}},
    };
    for (const positionCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "position " << c.point << (c.automatic ? " automatic" : ""));
        auto engine = engineFor({oldPdf, newPdf}, 72, c.point, c.automatic);
        ASSERT_TRUE(engine->standby(false));
        engine->run(0);
        ASSERT_EQ(engine->error, 0);
        ASSERT_EQ(engine->compared.size(), 1u);
        const tiffContents &oldRaster = engine->compared[0][0];
        const tiffContents &newRaster = engine->compared[0][1];
        EXPECT_EQ(oldRaster.width, 800u);
        EXPECT_EQ(oldRaster.height, 1000u);
        EXPECT_EQ(newRaster.width, 800u);
        EXPECT_EQ(newRaster.height, 1000u);
        EXPECT_EQ(inkedArea(oldRaster), c.old);
        EXPECT_EQ(inkedArea(newRaster), (inkRect{0, 0, 10, 10}));
        ASSERT_TRUE(engine->offsets[0]);
        EXPECT_EQ(engine->offsets[0]->x, 0) << "the rasters need no second placement";
        EXPECT_EQ(engine->offsets[0]->y, 0);
        EXPECT_TRUE(QFileInfo::exists(temporaryFile(engine->key() + QStringLiteral("_adjust_0_0.pdf"))));
        EXPECT_TRUE(QFileInfo::exists(temporaryFile(engine->key() + QStringLiteral("_adjust_0_1.pdf"))));
    }
}

// A turned page is laid on the common page as it is shown, as it is measured.
TEST_F(PdfPathTest, TurnedPageIsLaidOnTheCommonPageAsShown)
{
    // 200 x 100 turned a quarter clockwise shows 100 x 200; the dot at the
    // unturned page's top left shows at the top right.
    const QString oldPdf =
        pdf(QStringLiteral("old.pdf"), {{"/MediaBox [0 0 200 100] /Rotate 90", "0 0 0 1 k 0 90 10 10 re f"}});
    const QString newPdf = pdf(QStringLiteral("new.pdf"), {{"/MediaBox [0 0 300 300]", ""}});
    auto engine = engineFor({oldPdf, newPdf}, 72, 1);
    ASSERT_TRUE(engine->standby(false));
    engine->run(0);
    ASSERT_EQ(engine->error, 0);
    ASSERT_EQ(engine->compared.size(), 1u);
    EXPECT_EQ(engine->compared[0][0].width, 300u);
    EXPECT_EQ(engine->compared[0][0].height, 300u);
    EXPECT_EQ(inkedArea(engine->compared[0][0]), (inkRect{90, 0, 100, 10}));
}

TEST_F(PdfPathTest, EqualPagesAreRenderedFromTheInputs)
{
    const QString oldPdf = pdf(QStringLiteral("old.pdf"), {{"/MediaBox [0 0 100 50]", ""}, {"/MediaBox [0 0 60 60]", ""}});
    const QString newPdf = pdf(QStringLiteral("new.pdf"), {{"/MediaBox [0 0 100 50]", ""}, {"/MediaBox [0 0 60 60]", ""}});
    auto engine = engineFor({oldPdf, newPdf});
    ASSERT_TRUE(engine->standby(false));
    engine->run(0);
    engine->run(1);
    ASSERT_EQ(engine->error, 0);
    for (const QString &item : temporaryItems())
        EXPECT_FALSE(item.contains(QStringLiteral("_adjust_"))) << item.toStdString();
    // The rasters of a side carry no page number: the second page replaced the first.
    EXPECT_EQ(engine->comparedFiles,
              QStringList({temporaryFile(engine->key() + QStringLiteral("_render_0.tif")),
                           temporaryFile(engine->key() + QStringLiteral("_render_1.tif"))}));
    ASSERT_EQ(engine->compared.size(), 2u);
    EXPECT_EQ(engine->compared[1][0].width, 60u);
}

// ---- rendering ----

TEST_F(PdfPathTest, RasterSizeAndTags)
{
    struct sizeCase {
        const char *box;
        int64_t dpi;
        uint32_t width, height;
    };
    // Thin pages keep the files small; each side is tested on its own.
    const sizeCase cases[] = {
        {"/MediaBox [0 0 595 10]", 300, 2479, 42},   // 2479.17
        {"/MediaBox [0 0 10 842]", 300, 42, 3508},   // 3508.33
        {"/MediaBox [0 0 10 1191]", 300, 42, 4963},  // 4962.5 goes up
        {"/MediaBox [0 0 595 842]", 72, 595, 842},
        {"/MediaBox [0 100 100 200]", 150, 208, 208}, // the height is top minus bottom
    };
    for (const sizeCase &c : cases) {
        SCOPED_TRACE(c.box);
        const QString path = pdf(QStringLiteral("page.pdf"), {{c.box, ""}});
        auto engine = engineFor({path, path}, c.dpi);
        ASSERT_TRUE(engine->standby(false));
        const std::optional<pdfPageBox> box = engine->pdf_boundingbox(path);
        ASSERT_TRUE(box);
        const pdfPageBox boxes[2] = {*box, *box};
        const QString raster = engine->pdf_pageRasterization(path, boxes, 1, 1);
        ASSERT_FALSE(raster.isEmpty()) << engine->error;
        EXPECT_EQ(raster, temporaryFile(engine->key() + QStringLiteral("_render_1.tif")));
        tiffContents t;
        ASSERT_TRUE(readTiff(raster, t));
        EXPECT_EQ(t.width, c.width);
        EXPECT_EQ(t.height, c.height);
        EXPECT_EQ(t.samples, 4);
        EXPECT_EQ(t.bits, 8);
        EXPECT_EQ(t.photometric, PHOTOMETRIC_SEPARATED);
        EXPECT_EQ(t.inkSet, INKSET_CMYK);
        EXPECT_EQ(t.compression, COMPRESSION_NONE);
        EXPECT_EQ(t.unit, RESUNIT_INCH);
        EXPECT_FLOAT_EQ(t.xResolution, float(c.dpi));
        EXPECT_FLOAT_EQ(t.yResolution, float(c.dpi));
        EXPECT_TRUE(allBlank(t));
    }
}

// CMYK content keeps its values, and overprint is simulated as the press
// prints it: cyan set to overprint over magenta keeps both inks.
TEST_F(PdfPathTest, InksAsThePressPrintsThem)
{
    const std::string overprint = "<< /ExtGState << /OP << /OP true /op true /OPM 1 >> >> >>";
    const QString path = pdf(QStringLiteral("inks.pdf"),
                             {{"/MediaBox [0 0 20 20]", "0.2 0.4 0.6 0.8 k 0 0 20 20 re f"},
                              {"/MediaBox [0 0 20 20]", "0 1 0 0 k 0 0 20 20 re f /OP gs 1 0 0 0 k 5 5 10 10 re f",
                               overprint}});
    auto engine = engineFor({path, path});
    ASSERT_TRUE(engine->standby(false));
    engine->run(0);
    engine->run(1);
    ASSERT_EQ(engine->error, 0);
    ASSERT_EQ(engine->compared.size(), 2u);
    const tiffContents &flat = engine->compared[0][1];
    const uint8_t expected[4] = {51, 102, 153, 204};
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(flat.pixels[size_t(10 * 20 + 10) * 4 + size_t(k)], expected[k], 1) << "sample " << k;
    const tiffContents &overprinted = engine->compared[1][1];
    auto at = [&](int x, int y) { return overprinted.pixels.data() + (size_t(y) * 20 + size_t(x)) * 4; };
    EXPECT_EQ(at(10, 10)[0], 255) << "cyan in the overlap";
    EXPECT_EQ(at(10, 10)[1], 255) << "magenta kept below the overprinting cyan";
    EXPECT_EQ(at(1, 1)[0], 0);
    EXPECT_EQ(at(1, 1)[1], 255);
}

// A page that the shorter document lacks is a blank raster at the size of
// the other document's page; the page runs on.
TEST_F(PdfPathTest, MissingPageIsBlankAtTheOtherPagesSize)
{
    const QString oldPdf = pdf(QStringLiteral("old.pdf"), {{"/MediaBox [0 0 100 100]", ""}});
    const QString newPdf = pdf(QStringLiteral("new.pdf"),
                               {{"/MediaBox [0 0 100 100]", ""}, {"/MediaBox [0 0 300 200]", "0 0 0 1 k 0 0 300 200 re f"}});
    auto engine = engineFor({oldPdf, newPdf}, 144);
    ASSERT_TRUE(engine->standby(false));
    EXPECT_EQ(engine->pageCount, 2);
    recordingPanel panel;
    engine->panel = &panel;
    engine->run(0);
    engine->run(1);
    ASSERT_EQ(engine->error, 0);
    ASSERT_EQ(engine->compared.size(), 2u);
    const tiffContents &blank = engine->compared[1][0];
    EXPECT_EQ(blank.width, 600u);
    EXPECT_EQ(blank.height, 400u);
    EXPECT_FLOAT_EQ(blank.xResolution, 144.f);
    EXPECT_TRUE(allBlank(blank));
    EXPECT_EQ(inkedArea(engine->compared[1][1]), (inkRect{0, 0, 600, 400}));
    for (const QString &item : temporaryItems())
        EXPECT_FALSE(item.contains(QStringLiteral("_adjust_"))) << item.toStdString();
    EXPECT_TRUE(panel.events.contains(QStringLiteral("message:旧版 old.pdf をラスタライズ中...")));
    EXPECT_TRUE(panel.events.contains(QStringLiteral("message:新版 new.pdf をラスタライズ中...")));
}

TEST_F(PdfPathTest, RenderingFailures)
{
    const QString good = pdf(QStringLiteral("good.pdf"), {{"/MediaBox [0 0 100 100]", ""}});
    const QString text = file(QStringLiteral("text.pdf"), "not a PDF\n");
    pdfPageBox box;
    box.width = 100;
    box.height = 100;
    const pdfPageBox boxes[2] = {box, box};

    // A raster left by an earlier page is gone after a failed rendering.
    auto engine = engineFor({good, good});
    ASSERT_TRUE(engine->standby(false));
    const QString stale = temporaryFile(engine->key() + QStringLiteral("_render_0.tif"));
    ASSERT_TRUE(writeFile(stale, "stale"));
    EXPECT_TRUE(engine->pdf_pageRasterization(text, boxes, 0, 1).isEmpty());
    EXPECT_EQ(engine->error, 18);
    EXPECT_FALSE(QFileInfo::exists(stale));

    // An adjusted PDF that was not written fails its rendering.
    auto unwritten = engineFor({good, good});
    ASSERT_TRUE(unwritten->standby(false));
    EXPECT_TRUE(unwritten->pdf_pageRasterization(temporaryFile(QStringLiteral("missing.pdf")), boxes, 1, 1).isEmpty());
    EXPECT_EQ(unwritten->error, 18);

    // A colour profile that cannot be read.
    auto noProfile = engineFor({good, good});
    ASSERT_TRUE(noProfile->standby(false));
    noProfile->cmykProfileOverride = inputPath(QStringLiteral("missing.icc"));
    EXPECT_TRUE(noProfile->pdf_pageRasterization(good, boxes, 0, 1).isEmpty());
    EXPECT_EQ(noProfile->error, 18);

    // Contents that hold themselves end the page when it is laid on a larger page.
    pdfText cyclic;
    const int catalog = cyclic.reserve();
    const int tree = cyclic.reserve();
    const int contents = cyclic.reserve();
    cyclic.set(contents, "[" + pdfText::ref(cyclic.addStream("", "0 0 0 1 k 0 0 10 10 re f")) + " "
                             + pdfText::ref(contents) + "]");
    const int page = cyclic.add("<< /Type /Page /Parent " + pdfText::ref(tree)
                                + " /MediaBox [0 0 50 50] /Resources << >> /Contents " + pdfText::ref(contents) + " >>");
    cyclic.set(catalog, "<< /Type /Catalog /Pages " + pdfText::ref(tree) + " >>");
    cyclic.set(tree, "<< /Type /Pages /Kids [" + pdfText::ref(page) + "] /Count 1 >>");
    auto relaid = engineFor({good, file(QStringLiteral("cyclic.pdf"), cyclic.build(catalog))});
    ASSERT_TRUE(relaid->standby(false));
    relaid->run(0);
    EXPECT_EQ(relaid->error, 18);

    // A page whose raster the loading would refuse is not rendered at all.
    const QString huge = pdf(QStringLiteral("huge.pdf"), {{"/MediaBox [0 0 14400 10]", ""}});
    auto tooLarge = engineFor({huge, huge}, 300);
    ASSERT_TRUE(tooLarge->standby(false));
    tooLarge->run(0);
    EXPECT_EQ(tooLarge->error, 25);
    EXPECT_FALSE(QFileInfo::exists(temporaryFile(tooLarge->key() + QStringLiteral("_render_0.tif"))));
}

// Two two-page documents that differ in one mark on page 2: the rasters of
// page 1 are identical, those of page 2 differ exactly at the mark.
TEST_F(PdfPathTest, ChangeShowsInTheRastersOfItsPageOnly)
{
    const std::string artwork = "0.1 0.5 0.9 0 k 10 10 180 80 re f 0 0 0 1 k 20 20 30 30 re f";
    const QString oldPdf = pdf(QStringLiteral("old.pdf"),
                               {{"/MediaBox [0 0 200 100]", artwork}, {"/MediaBox [0 0 200 100]", artwork}});
    const QString newPdf = pdf(QStringLiteral("new.pdf"), {{"/MediaBox [0 0 200 100]", artwork},
                                                            {"/MediaBox [0 0 200 100]", artwork + " 1 0 0 0 k 150 40 20 20 re f"}});
    auto engine = engineFor({oldPdf, newPdf}, 144);
    ASSERT_TRUE(engine->standby(false));
    engine->run(0);
    engine->run(1);
    ASSERT_EQ(engine->error, 0);
    ASSERT_EQ(engine->compared.size(), 2u);
    EXPECT_EQ(engine->compared[0][0].pixels, engine->compared[0][1].pixels) << "page 1 unchanged";
    const tiffContents &before = engine->compared[1][0];
    const tiffContents &after = engine->compared[1][1];
    ASSERT_EQ(before.width, 400u);
    ASSERT_EQ(before.height, 200u);
    ASSERT_EQ(after.pixels.size(), before.pixels.size());
    const inkRect changed = areaWhere(before.width, before.height, [&](uint32_t x, uint32_t y) {
        return !std::equal(pixelAt(before, x, y), pixelAt(before, x, y) + 4, pixelAt(after, x, y));
    });
    // 150..170 x 40..60 points, y up, at 2 pixels a point.
    EXPECT_EQ(changed, (inkRect{300, 80, 340, 120}));
}

} // namespace

// Files of the inputs this process holds open, by their /proc/self/fd links.
int openDescriptorsOf(const QStringList &files)
{
    int found = 0;
    for (const QFileInfo &fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files)) {
        const QString target = fd.symLinkTarget();
        for (const QString &file : files)
            found += target == QFileInfo(file).canonicalFilePath();
    }
    return found;
}

// Each input is opened once for the whole inspection, whatever its page
// count, every page is still its own, and nothing stays open after the last
// page or after a failed one.
TEST_F(PdfPathTest, EachInputIsOpenedOncePerInspection)
{
    const auto squares = [](int count) {
        std::vector<fixturePage> pages;
        for (int p = 0; p < count; ++p)
            pages.push_back({"/MediaBox [0 0 100 100]", "0 0 0 1 k " + std::to_string(p * 10) + " 0 10 10 re f"});
        return pages;
    };
    const QStringList files = {pdf(QStringLiteral("old.pdf"), squares(6)), pdf(QStringLiteral("new.pdf"), squares(5))};
    auto engine = engineFor(files);
    const int64_t before = pdfDocument::openedFiles();
    ASSERT_TRUE(engine->standby(false));
    ASSERT_EQ(engine->pageCount, 6);
    for (int64_t page = 0; page < engine->pageCount; ++page) {
        engine->run(page);
        ASSERT_EQ(engine->error, 0) << page;
        if (page + 1 < engine->pageCount) {
            EXPECT_GT(openDescriptorsOf(files), 0) << "kept open between pages";
        }
    }
    EXPECT_EQ(pdfDocument::openedFiles() - before, 2);
    EXPECT_EQ(openDescriptorsOf(files), 0);
    ASSERT_EQ(engine->compared.size(), 6u);
    for (size_t page = 0; page < 6; ++page) {
        SCOPED_TRACE(page);
        const int left = int(page) * 10;
        EXPECT_EQ(inkedArea(engine->compared[page][0]), (inkRect{left, 90, left + 10, 100}));
        if (page < 5) {
            EXPECT_EQ(inkedArea(engine->compared[page][1]), (inkRect{left, 90, left + 10, 100}));
        } else {
            EXPECT_TRUE(allBlank(engine->compared[page][1]));
        }
    }

    // A page that fails closes both inputs: no page follows it.
    auto failing = engineFor(files);
    ASSERT_TRUE(failing->standby(false));
    failing->cmykProfileOverride = inputPath(QStringLiteral("missing.icc"));
    failing->run(0);
    EXPECT_EQ(failing->error, 18);
    EXPECT_EQ(openDescriptorsOf(files), 0);
}

// A one-page document with one 1 x 1 image object in each colour space.
std::string documentWithImages(const std::vector<std::string> &spaces)
{
    pdfText pdf;
    const int catalog = pdf.reserve();
    const int tree = pdf.reserve();
    for (const std::string &space : spaces)
        pdf.addStream("/Type /XObject /Subtype /Image /Width 1 /Height 1 /BitsPerComponent 8 /ColorSpace " + space,
                      std::string(4, '\x40'));
    const int content = pdf.addStream("", "0 0 0 1 k 0 0 10 10 re f");
    const int page = pdf.add("<< /Type /Page /Parent " + pdfText::ref(tree) + " /MediaBox [0 0 100 100] /Contents "
                             + pdfText::ref(content) + " >>");
    pdf.set(catalog, "<< /Type /Catalog /Pages " + pdfText::ref(tree) + " >>");
    pdf.set(tree, "<< /Type /Pages /Kids [" + pdfText::ref(page) + "] /Count 1 >>");
    return pdf.build(catalog);
}

// The two PDF operations that no step calls: whether an input holds an image
// with a colour table, and a page of an input appended to a built document.
TEST_F(PdfPathTest, ImageCheckAndPageImport)
{
    auto engine = engineFor({});
    struct imageCase {
        const char *name;
        std::vector<std::string> spaces;
        bool found;
    };
    const imageCase cases[] = {
        {"no image", {}, false},
        {"images without a table", {"/DeviceCMYK", "/DeviceGray"}, false},
        {"a table after an image without one", {"/DeviceCMYK", "[/Indexed /DeviceRGB 1 <000000FFFFFF>]"}, true},
    };
    for (const imageCase &c : cases) {
        SCOPED_TRACE(c.name);
        pdfDocument input;
        ASSERT_TRUE(input.open(file(QStringLiteral("images.pdf"), documentWithImages(c.spaces))));
        EXPECT_EQ(engine->analyzePDFRevasal(input), c.found);
    }

    std::vector<fixturePage> pages;
    for (int p = 0; p < 3; ++p)
        pages.push_back({"/MediaBox [0 0 200 100]", "0 0 0 1 k " + std::to_string(p * 20) + " 0 10 10 re f"});
    pdfDocument input;
    ASSERT_TRUE(input.open(pdf(QStringLiteral("three.pdf"), pages)));
    pdfBuiltDocument built;
    EXPECT_TRUE(engine->pdf_processImport(input, built, 2));
    EXPECT_TRUE(engine->pdf_processImport(input, built, 4)) << "a page the input lacks is no failure";
    EXPECT_TRUE(input.isOpen());
    EXPECT_FALSE(engine->pdf_processImport(input, built, 0)) << "there is no page 0";
    EXPECT_FALSE(input.isOpen()) << "a failed import closes the input";
    EXPECT_EQ(engine->error, 0);
    EXPECT_EQ(built.pageCount(), 3);

    const QString path = inputPath(QStringLiteral("built.pdf"));
    ASSERT_TRUE(built.save(path));
    pdfDocument copy;
    ASSERT_TRUE(copy.open(path));
    ASSERT_EQ(copy.pageCount(), 3);
    pdfPageBox box;
    ASSERT_TRUE(copy.pageBox(0, box));
    EXPECT_DOUBLE_EQ(box.width, 200);
    EXPECT_DOUBLE_EQ(box.height, 100);
    pdfRaster imported;
    ASSERT_TRUE(copy.renderPage(0, 72, imported));
    for (int x : {0, 20, 40})
        EXPECT_EQ(imported.pixel(x + 5, 95)[3] > 127, x == 20) << "only the second page's square at " << x;
    for (int p : {1, 2}) {
        ASSERT_TRUE(copy.pageBox(p, box));
        EXPECT_DOUBLE_EQ(box.width, 595) << p;
        pdfRaster empty;
        ASSERT_TRUE(copy.renderPage(p, 10, empty));
        EXPECT_TRUE(std::all_of(empty.samples.begin(), empty.samples.end(), [](uint8_t v) { return v == 0; })) << p;
    }
}

// A page whose inspection needs more memory than the system has available
// ends with code 3 before it is rendered or loaded, PDF and TIFF alike; the
// same page with memory enough is inspected.
TEST_F(PdfPathTest, PageLargerThanTheAvailableMemoryEndsWithCode3BeforeRendering)
{
    // 1000 x 1000 pixels at 72 dpi.
    const QString pdfPage = pdf(QStringLiteral("large.pdf"), {{"/MediaBox [0 0 1000 1000]", "0 0 0 1 k 0 0 10 10 re f"}});
    tiffFixture grey = solidRaster(1000, 1000, 1, 1, {128});
    const QString tiffPage = inputPath(QStringLiteral("large.tif"));
    ASSERT_TRUE(grey.write(tiffPage));
    struct memoryCase {
        const char *name;
        QString file;
        int64_t available;
        int64_t code;
    };
    const memoryCase cases[] = {
        {"PDF, too little", pdfPage, int64_t(512) << 20, 3},
        {"PDF, enough", pdfPage, int64_t(1) << 30, 0},
        {"TIFF, too little", tiffPage, int64_t(512) << 20, 3},
        {"TIFF, enough", tiffPage, int64_t(1) << 30, 0},
    };
    EXPECT_GT(systemAvailableMemory(), 0) << "read from the system";
    for (const memoryCase &c : cases) {
        SCOPED_TRACE(c.name);
        auto engine = engineFor({c.file, c.file});
        engine->memoryAvailable = c.available;
        ASSERT_TRUE(engine->standby(false));
        engine->run(0);
        EXPECT_EQ(engine->error, c.code);
        EXPECT_EQ(engine->compared.size(), c.code == 0 ? 1u : 0u);
        if (c.code != 0) {
            EXPECT_EQ(engine->errorMessage(), QStringLiteral("メモリ不足のためファイルを開くことが出来ませんでした"));
            EXPECT_TRUE(temporaryItems().filter(QStringLiteral("_render_")).isEmpty()) << "nothing rendered";
        }
    }
}

// The next page is drawn while the current one is compared, under names of
// its own: a cancel ends that drawing and leaves none of its files, and a
// page whose settings changed after it was drawn ahead is drawn again in its
// turn, failing there as it would have.
TEST_F(PdfPathTest, ThePageDrawnAheadGoesWithACancelAndIsNotTakenWhenStale)
{
    std::vector<fixturePage> pages;
    for (int p = 0; p < 3; ++p)
        pages.push_back({"/MediaBox [0 0 400 400]", "0 0 0 1 k " + std::to_string(p * 50) + " 0 40 40 re f"});
    const QStringList files = {pdf(QStringLiteral("old.pdf"), pages), pdf(QStringLiteral("new.pdf"), pages)};
    const auto aheadFiles = [this] { return temporaryItems().filter(QStringLiteral(".next")); };

    auto cancelled = engineFor(files);
    ASSERT_TRUE(cancelled->standby(false));
    cancelled->run(0);
    ASSERT_EQ(cancelled->error, 0);
    cancelled->setUserCancel(true);
    EXPECT_EQ(cancelled->error, 14);
    EXPECT_TRUE(aheadFiles().isEmpty()) << aheadFiles().join(u' ').toStdString();

    auto stale = engineFor(files);
    ASSERT_TRUE(stale->standby(false));
    stale->run(0);
    ASSERT_EQ(stale->error, 0);
    stale->cmykProfileOverride = inputPath(QStringLiteral("missing.icc"));
    stale->run(1);
    EXPECT_EQ(stale->error, 18);
    EXPECT_TRUE(aheadFiles().isEmpty());
    EXPECT_EQ(stale->compared.size(), 1u);
}

namespace {

// Notes, while each page is stored, which sides of the next page have been
// drawn ahead; it waits for the old side's drawing first, so the new side's
// would have been drawn by then too if it were drawn at the same time.
class aheadWatchingEngine : public pdfEngine {
public:
    using pdfEngine::pdfEngine;
    std::vector<std::pair<bool, bool>> drawnWhileStored;   // per stored page: old side, new side

protected:
    bool temporarySavings(const std::vector<QImage> &marked) override
    {
        const auto next = [this](int64_t side) {
            return QFileInfo(QDir(temporaryFolder()).filePath(renderFileName(key(), side) + QStringLiteral(".next")));
        };
        QElapsedTimer waited;
        waited.start();
        while (progress && progress->pageIndex + 1 < pageCount && !next(0).exists() && waited.elapsed() < 10000)
            QThread::msleep(10);
        QThread::msleep(300);
        drawnWhileStored.emplace_back(next(0).exists(), next(1).exists());
        return pdfEngine::temporarySavings(marked);
    }
};

} // namespace

namespace {

// Notes, as each page is compared, whether the next page's old side has been
// drawn ahead by then.
class comparisonWatchingEngine : public pdfEngine {
public:
    using pdfEngine::pdfEngine;
    std::vector<bool> drawnWhileCompared;

protected:
    std::optional<std::vector<QImage>> processDifference(const QStringList &rasters, const rectRef &area) override
    {
        QThread::msleep(300);
        drawnWhileCompared.push_back(
            QFileInfo::exists(QDir(temporaryFolder()).filePath(renderFileName(key(), 0) + QStringLiteral(".next"))));
        return pdfEngine::processDifference(rasters, area);
    }
};

} // namespace

// A page whose two rasters are the same bytes needs no worker and no
// comparison pictures: the next page is drawn from the time it is loaded,
// unless that page is drawn on copies. A changed page draws it only once its
// comparison is done.
TEST_F(PdfPathTest, AnUnchangedPageOfTheSameBytesHasTheNextPageDrawnAsItIsLoaded)
{
    struct earlyCase {
        const char *name;
        std::string resources, ink;
        bool drawnEarly;
    };
    const earlyCase cases[] = {
        {"plain pages", "<< >>", "", true},
        {"overprinting pages", "<< /ExtGState << /GS0 << /OP true /op true /OPM 1 >> >> >>", "/GS0 gs ", false},
    };
    for (const earlyCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<fixturePage> oldPages, newPages;
        for (int p = 0; p < 3; ++p) {
            const std::string mark = c.ink + "0 0 0 1 k " + std::to_string(p * 50) + " 0 40 40 re f";
            oldPages.push_back({"/MediaBox [0 0 400 400]", mark, c.resources});
            newPages.push_back(
                {"/MediaBox [0 0 400 400]", p == 1 ? mark + " 0 1 0 0 k 300 300 20 20 re f" : mark, c.resources});
        }
        const QStringList files = {pdf(QStringLiteral("old.pdf"), oldPages), pdf(QStringLiteral("new.pdf"), newPages)};
        auto job = std::make_shared<jobObject>();
        job->pdfResolution = 72;
        auto engine = std::make_shared<comparisonWatchingEngine>(job, files, files);
        ASSERT_TRUE(engine->standby(false));
        for (int64_t page = 0; page < 3; ++page) {
            engine->run(page);
            ASSERT_EQ(engine->error, 0) << page;
        }
        EXPECT_EQ(engine->drawnWhileCompared, (std::vector<bool>{c.drawnEarly, false, false}));
        // The page drawn early is the page its turn draws.
        ASSERT_EQ(engine->compared.size(), 3u);
        EXPECT_NE(engine->compared[1][0].pixels, engine->compared[1][1].pixels);
        EXPECT_EQ(engine->compared[2][0].pixels, engine->compared[2][1].pixels);
        EXPECT_NE(engine->compared[1][0].pixels, engine->compared[2][0].pixels);
    }
}

// The old side of the next page is drawn while the current page is stored;
// the new side beside it only when neither side's drawing holds a copy (a
// page with overprint or spot colours is drawn on one), otherwise once the
// page is stored: two such drawings beside the stored page's pictures would
// take the most memory of the whole inspection.
TEST_F(PdfPathTest, TheNextPagesNewSideIsDrawnBesideTheOldOnlyWhenNeitherHoldsACopy)
{
    const std::string overprint = "<< /ExtGState << /GS0 << /OP true /op true /OPM 1 >> >> >>";
    const std::string spot = "<< /ColorSpace << /CS0 [/Separation /Gold /DeviceCMYK << /FunctionType 2 /Domain [0 1] "
                             "/C0 [0 0 0 0] /C1 [0 0.2 1 0.1] /N 1 >>] >> >>";
    struct aheadCase {
        const char *name;
        std::string oldResources, newResources;
        std::string oldInk, newInk;
        bool bothAtOnce;
    };
    const aheadCase cases[] = {
        {"plain pages", "", "", "", "", true},
        {"the new side overprints", "", overprint, "", "/GS0 gs ", false},
        {"the old side overprints", overprint, "", "/GS0 gs ", "", false},
        {"the new side has a spot colour", "", spot, "", "/CS0 cs 1 scn 0 0 5 5 re f ", false},
    };
    for (const aheadCase &c : cases) {
        SCOPED_TRACE(c.name);
        const auto pagesOf = [](const std::string &resources, const std::string &ink) {
            std::vector<fixturePage> pages;
            for (int p = 0; p < 3; ++p)
                pages.push_back({"/MediaBox [0 0 400 400]",
                                 ink + "0 0 0 1 k " + std::to_string(p * 50) + " 0 40 40 re f",
                                 resources.empty() ? "<< >>" : resources});
            return pages;
        };
        const QStringList files = {pdf(QStringLiteral("old.pdf"), pagesOf(c.oldResources, c.oldInk)),
                                   pdf(QStringLiteral("new.pdf"), pagesOf(c.newResources, c.newInk))};
        auto job = std::make_shared<jobObject>();
        job->pdfResolution = 72;
        auto engine = std::make_shared<aheadWatchingEngine>(job, files, files);
        ASSERT_TRUE(engine->standby(false));
        for (int64_t page = 0; page < 3; ++page) {
            engine->run(page);
            ASSERT_EQ(engine->error, 0) << page;
        }
        const std::vector<std::pair<bool, bool>> expected{
            {true, c.bothAtOnce}, {true, c.bothAtOnce}, {false, false}};
        EXPECT_EQ(engine->drawnWhileStored, expected);
        // Every page was compared as drawn: the mark moves 50 points a page.
        ASSERT_EQ(engine->compared.size(), 3u);
        EXPECT_NE(engine->compared[1][1].pixels, engine->compared[2][1].pixels);
        if (c.oldInk == c.newInk) {
            for (size_t p = 0; p < 3; ++p)
                EXPECT_EQ(engine->compared[p][0].pixels, engine->compared[p][1].pixels) << p;
        }
    }
}
