/*
 * Tests how the pages for the offset preview are loaded, using small PDF and TIFF files written to
 * a temporary folder. previewFiles writes a file and returns its path, loadPreviewFile reads one
 * page from it, and the tests compare size, picture, resolution and page count. A side that can't
 * be read comes back as a page that is not present. The last test needs no files: it checks how
 * such gaps are filled from the other side or from a blank.
 */
#include "ui/offset/pagePreviews.h"

#include "engine/tiffFixture.h"
#include "platform/pdf/pdfFixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// n pages of the given size in points, each with a black square.
std::string pdfOfPages(int n, int width = 200, int height = 100)
{
    std::vector<fixturePage> pages;
    for (int i = 0; i < n; ++i)
        pages.emplace_back("/MediaBox [0 0 " + std::to_string(width) + " " + std::to_string(height) + "]",
                           "0 0 0 rg 10 10 20 20 re f");
    return pdfWithPages(pages);
}

// The folder and its files go when this object is destroyed, so it has to outlive the loads.
struct previewFiles {
    QTemporaryDir dir;
    QString path(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }
    QString pdf(const char *name, int pages, int width = 200, int height = 100) const
    {
        writeFile(path(name), pdfOfPages(pages, width, height));
        return path(name);
    }
    // In TIFF, resolution unit 2 means per inch and 3 per centimetre.
    QString tiff(const char *name, float xResolution, uint16_t unit = 2) const
    {
        tiffFixture t;
        t.width = 30;
        t.height = 20;
        t.samples = 4;
        t.photometric = 5;
        t.inkSet = 1;
        t.xResolution = xResolution;
        t.resolutionUnit = unit;
        // Each pixel is four bytes, C, M, Y and K. Zero is no ink, so byte 3 is the black of the
        // first pixel and the rest stay white.
        t.data.assign(t.rowBytes() * t.height, 0);
        t.data[3] = 255; // first pixel full black
        t.write(path(name));
        return path(name);
    }
};

} // namespace

TEST(pagePreviews, pdfPagesAreDrawnAtOnePixelPerPoint)
{
    previewFiles f;
    // Width and height differ and are odd, so a swapped or rounded size would show.
    const QString five = f.pdf("five.pdf", 5, 201, 99);
    const previewFile page3 = loadPreviewFile(five, 3);
    ASSERT_TRUE(page3.page.present());
    EXPECT_EQ(page3.page.size, QSizeF(201, 99));
    EXPECT_EQ(page3.page.picture.size(), QSize(201, 99));
    EXPECT_EQ(page3.dpi, 72);
    EXPECT_EQ(page3.pageCount, 5);
    // PDF y runs upwards: the square at 10..30 lies at rows 69..89 from the top.
    EXPECT_EQ(page3.page.picture.pixelColor(15, 80), QColor(0, 0, 0));
    EXPECT_EQ(page3.page.picture.pixelColor(100, 20), QColor(255, 255, 255));
}

TEST(pagePreviews, unreadableSidesAreMissingNotFatal)
{
    previewFiles f;
    const QString three = f.pdf("three.pdf", 3);
    writeFile(f.path("damaged.pdf"), "%PDF-1.7\n1 0 obj << /Type /Catalog /Pages 9 0 R >>\nendobj\ntrailer\n<<>>\n");
    // Asserted, because a locked.pdf that was never written would still pass its case below as a
    // missing file.
    ASSERT_TRUE(writeEncryptedCopy(three, f.path("locked.pdf"), "secret", "owner"));
    writeJunkFile(f.path("junk.tif"));
    writeFile(f.path("notes.txt"), "text");
    // The resolution follows the kind of file even when nothing can be read: 72 for a PDF path,
    // including one that doesn't exist, and 0 for the rest. The page count survives if the PDF
    // opens and just the page is absent, hence 3 in the first two cases.
    struct missingCase {
        const char *name;
        QString path;
        int64_t page;
        int64_t dpi;
        int64_t pageCount;
    } cases[] = {
        {"page past the end", three, 4, 72, 3},
        {"page 0", three, 0, 72, 3},
        {"damaged PDF", f.path("damaged.pdf"), 1, 72, 0},
        {"encrypted PDF", f.path("locked.pdf"), 1, 72, 0},
        {"missing PDF", f.path("gone.pdf"), 1, 72, 0},
        {"TIFF that is no TIFF", f.path("junk.tif"), 1, 0, 0},
        {"other type", f.path("notes.txt"), 1, 0, 0},
        {"no file", QString(), 1, 0, 0},
    };
    for (const missingCase &c : cases) {
        const previewFile loaded = loadPreviewFile(c.path, c.page);
        EXPECT_FALSE(loaded.page.present()) << c.name;
        EXPECT_EQ(loaded.dpi, c.dpi) << c.name;
        EXPECT_EQ(loaded.pageCount, c.pageCount) << c.name;
    }
}

TEST(pagePreviews, tiffIsOnePageWithItsResolution)
{
    previewFiles f;
    // 300.7 per inch is cut to 300, yet 118.11 per centimetre is 299.9994 per inch and must still
    // give 300, not 299. A resolution of 0 stays 0, meaning unknown.
    struct tiffCase {
        const char *name;
        float resolution;
        uint16_t unit;
        int64_t dpi;
    } cases[] = {
        {"a.tif", 300.7f, 2, 300}, {"b.tif", 300.0f, 2, 300}, {"c.tif", 0, 2, 0}, {"d.tif", 118.11f, 3, 300},
    };
    for (const tiffCase &c : cases) {
        const QString path = f.tiff(c.name, c.resolution, c.unit);
        // The page asked for makes no difference to a TIFF: page 7 gives the same picture as page
        // 1.
        for (int64_t page : {1, 7}) {
            const previewFile loaded = loadPreviewFile(path, page);
            ASSERT_TRUE(loaded.page.present()) << c.name;
            EXPECT_EQ(loaded.page.size, QSizeF(30, 20));
            EXPECT_EQ(loaded.dpi, c.dpi) << c.name;
            EXPECT_EQ(loaded.pageCount, 1);
            EXPECT_EQ(loaded.page.picture.pixelColor(0, 0), QColor(0, 0, 0)) << "CMYK black";
            EXPECT_EQ(loaded.page.picture.pixelColor(1, 0), QColor(255, 255, 255)) << "no ink is white";
        }
        EXPECT_EQ(previewFileDpi(path), c.dpi) << "the header alone gives the same";
    }
}

TEST(pagePreviews, largePagesAreReducedButKeepTheirSize)
{
    previewFiles f;
    const QString tiff = f.tiff("big.tif", 300);
    // The third argument limits the picture's longer side: 30 x 20 becomes 10 x 6.67, rounded to
    // 7. The page size keeps the full measure, which the geometry works with.
    const previewFile reduced = loadPreviewFile(tiff, 1, 10);
    EXPECT_EQ(reduced.page.size, QSizeF(30, 20));
    EXPECT_EQ(reduced.page.picture.size(), QSize(10, 7));
    const QString pdf = f.pdf("big.pdf", 1, 2000, 1000);
    const previewFile page = loadPreviewFile(pdf, 1, 500);
    EXPECT_EQ(page.page.size, QSizeF(2000, 1000));
    EXPECT_EQ(page.page.picture.size(), QSize(500, 250));
}

TEST(pagePreviews, missingSidesTakeTheOtherSide)
{
    const QSizeF blank(1240, 1753);
    const previewPage a{QImage(30, 20, QImage::Format_RGB888), QSizeF(30, 20)};
    const previewPage b{QImage(50, 40, QImage::Format_RGB888), QSizeF(50, 40)};
    struct pagesCase {
        std::vector<previewPage> given;
        QSizeF first, second;
    } cases[] = {
        {{{}, {}}, blank, blank}, {{a, {}}, a.size, a.size}, {{{}, b}, b.size, b.size}, {{a, b}, a.size, b.size},
    };
    for (const pagesCase &c : cases) {
        const auto pages = completePreviewPages(c.given, blank);
        ASSERT_EQ(pages.size(), 2u);
        // After completion both pages are present, even when neither was given.
        EXPECT_TRUE(pages[0].present() && pages[1].present());
        EXPECT_EQ(pages[0].size, c.first);
        EXPECT_EQ(pages[1].size, c.second);
    }
    // 0 stands for an unknown resolution. It takes the other side's value, or 150 if both are
    // unknown; two known values stay as they are, even if they differ.
    struct dpiCase {
        std::vector<int64_t> given, expected;
    } dpis[] = {{{0, 0}, {150, 150}}, {{0, 400}, {400, 400}}, {{72, 0}, {72, 72}}, {{72, 300}, {72, 300}}};
    for (const dpiCase &c : dpis)
        EXPECT_EQ(completePreviewDpis(c.given), c.expected);
}
