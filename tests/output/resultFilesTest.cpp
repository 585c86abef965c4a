/*
 * Saves made-up inspections as TIFF, JPEG and PDF into a temporary folder and reads the files back
 * with the matching readers. One group of tests checks names, contents and permissions of
 * successful saves. The other makes a save fail, through a file size limit, a blocked target name,
 * a missing picture or a bad folder, and checks that the folder looks as it did before. Tests that
 * run several cases in one folder clear it or account for what is left, since they compare the
 * complete list of names.
 */
#include "outputFixture.h"

#include "output/resultOutput.h"
#include "platform/jpeg/jpegPictureFile.h"
#include "platform/pdf/pdfResultWriter.h"
#include "platform/tiffContents.h"

#include <QFile>
#include <QRandomGenerator>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

namespace {

// A file that cannot be read gives empty bytes, so comparing with known content fails instead of
// stopping the test.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file is closed on return, so the bytes are on hand for the save that follows. A failed
// ASSERT leaves this helper only; the calling test is marked as failed but runs on.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Writing beyond `bytes` fails (EFBIG) for as long as the object lives.
class fileSizeLimit {
public:
    explicit fileSizeLimit(rlim_t bytes)
    {
        // By default this signal ends the process when a write passes the limit. With it ignored,
        // the write returns an error that the code under test can handle. It stays ignored after
        // the object is gone.
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &before);
        // Only the soft limit is lowered. The hard limit stays as it was, because an unprivileged
        // process could not raise it again afterwards.
        rlimit limit = before;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit holds for the whole process, not just for the save, so the object should live in a
    // block of its own around the call.
    ~fileSizeLimit() { setrlimit(RLIMIT_FSIZE, &before); }

private:
    rlimit before{};
};

} // namespace

TEST_F(outputTest, filesAreNamedAfterTheDocumentWithPageNumbersOnlyForSeveralPages)
{
    struct testCase {
        const char *what;
        int64_t pages;
        std::vector<int64_t> listed;
        int64_t type;
        QStringList expected;
    };
    // Listed pages count from 0 and names from 1. Whether a number is added depends on the pages
    // of the inspection, not on how many are listed: page 1 of 5 alone becomes abc(2).tif. A PDF
    // holds its pages in one file and takes no number.
    const std::vector<testCase> cases = {
        {"one page, TIFF", 1, {0}, 0, {"abc.tif"}},
        {"three pages, TIFF", 3, {0, 1, 2}, 0, {"abc(1).tif", "abc(2).tif", "abc(3).tif"}},
        {"three pages, JPEG", 3, {0, 1, 2}, 1, {"abc(1).jpg", "abc(2).jpg", "abc(3).jpg"}},
        {"page 2 of 5 alone keeps its number", 5, {1}, 0, {"abc(2).tif"}},
        {"three pages, one PDF", 3, {0, 1, 2}, 2, {"abc.pdf"}},
        {"an unknown type writes nothing", 2, {0, 1}, 3, {}},
    };
    for (const testCase &c : cases) {
        SCOPED_TRACE(c.what);
        // Files of the case before would show up in the list of names, so each case starts with a
        // new folder.
        QDir(saveFolder).removeRecursively();
        QDir().mkpath(saveFolder);
        auto result = inspection(c.pages, 40, 30, 72);
        // The unknown type also has to return true: it leaves nothing to save, which is not a
        // failure.
        EXPECT_TRUE(saveResult(*result, savingSetting(c.type), c.listed, QStringLiteral("abc"), 1));
        EXPECT_EQ(savedNames(), c.expected);
    }
}

TEST_F(outputTest, tiffIsLzwRgbAtTheResultResolutionOfTheJoinedBaseVersion)
{
    auto result = inspection(2, 64, 48, 150);
    // Page index 1 and version 0 are asked for, although the inspection's own base is 1. The
    // number in the name and the colour checked below follow from these arguments.
    ASSERT_TRUE(saveResult(*result, savingSetting(0), {1}, QStringLiteral("named"), 0));
    tiffContents tiff;
    ASSERT_TRUE(readTiff(savedPath(QStringLiteral("named(2).tif")), tiff));
    EXPECT_EQ(tiff.compression, COMPRESSION_LZW);
    EXPECT_EQ(tiff.photometric, PHOTOMETRIC_RGB);
    EXPECT_EQ(tiff.samples, 3);
    EXPECT_EQ(tiff.bits, 8);
    EXPECT_FLOAT_EQ(tiff.xResolution, 150);
    EXPECT_FLOAT_EQ(tiff.yResolution, 150);
    // The header band (1 x 1 when it is off) is joined above the page.
    EXPECT_EQ(tiff.width, 64u);
    // 48 rows of the page and 1 of the band.
    EXPECT_EQ(tiff.height, 49u);
    const QColor expected = pageColour(1, 0);
    const uint8_t *pixel = tiff.pixels.data() + size_t(20) * tiff.width * 4 + 10 * 3;
    EXPECT_EQ(QColor(pixel[0], pixel[1], pixel[2]), expected);
}

TEST_F(outputTest, jpegQualityFollowsTheStepAndDensityIsInDotsPerInch)
{
    // Steps 0 to 3 have a quality each; 5 stands for a step outside them, which must give 75.
    const std::vector<std::pair<int64_t, int>> steps = {{0, 70}, {1, 90}, {2, 95}, {3, 100}, {5, 75}};
    for (const auto &[step, quality] : steps) {
        SCOPED_TRACE(step);
        auto result = inspection(1, 32, 32, 300);
        ASSERT_TRUE(saveResult(*result, savingSetting(1, step), {0}, QStringLiteral("abc"), 1));
        jpegPictureInfo info;
        ASSERT_TRUE(readJpegPictureInfo(savedPath(QStringLiteral("abc.jpg")), info));
        // A JPEG file does not record its quality. The quantization table is derived from it, so
        // the table is compared with the one expected for that quality.
        EXPECT_EQ(info.luminanceTable, jpegLuminanceTableFor(quality));
        // Unit 1 is dots per inch in the JFIF header; with another unit the same 300 would mean a
        // different size.
        EXPECT_EQ(info.densityUnit, 1);
        EXPECT_EQ(info.xDensity, 300);
        EXPECT_EQ(info.yDensity, 300);
        EXPECT_EQ(info.components, 3);
    }
}

TEST_F(outputTest, pdfHoldsEveryPageSizedFromPixelsAndResolution)
{
    // 1200 x 1800 once joined with the 1 x 1 header band.
    auto result = inspection(3, 1200, 1799, 150);
    ASSERT_TRUE(saveResult(*result, savingSetting(2), {0, 1, 2}, QStringLiteral("abc"), 1));
    EXPECT_EQ(savedNames(), QStringList{QStringLiteral("abc.pdf")});
    pdfResultFile pdf;
    ASSERT_TRUE(readPdfResultFile(savedPath(QStringLiteral("abc.pdf")), pdf));
    EXPECT_EQ(pdf.version, 16);
    EXPECT_EQ(pdf.title, QStringLiteral("abc.pdf"));
    ASSERT_EQ(pdf.pages.size(), 3u);
    // Pixels become millimetres and then points: 1200 pixels at 150 dpi are 203.2 mm, or 576.00088
    // points. The rounded factor 2.83465 is why the result is not exactly 576.
    const double width = 1200 * (25.4 / 150) * 2.83465;
    const double height = 1800 * (25.4 / 150) * 2.83465;
    EXPECT_NEAR(width, 576.00088, 1e-5);
    for (const pdfResultPage &page : pdf.pages) {
        for (const double *box : {page.mediaBox, page.cropBox, page.bleedBox, page.trimBox}) {
            EXPECT_NEAR(box[0], 0, 1e-3);
            EXPECT_NEAR(box[1], 0, 1e-3);
            // The tolerance is tight enough to tell the factor used: the height comes to
            // 864.00132, so a box of exactly 864 points would fail on the next check.
            EXPECT_NEAR(box[2], width, 1e-3);
            EXPECT_NEAR(box[3], height, 1e-3);
        }
        EXPECT_FALSE(page.hasArtBox);
        EXPECT_EQ(page.imageWidth, 1200);
        EXPECT_EQ(page.imageHeight, 1800);
        EXPECT_EQ(page.imageFilter, QStringLiteral("FlateDecode"));
        // The matrix that places the picture is written with 576 and 864, without the small
        // remainder that the boxes carry.
        EXPECT_TRUE(page.contents.contains(QStringLiteral("576 0 0 864 0 0 cm"))) << page.contents.toStdString();
    }
}

TEST_F(outputTest, differencesOnlySkipsPagesWithoutDifferences)
{
    struct testCase {
        const char *what;
        std::vector<int64_t> differences;
        int64_t type;
        QStringList expected;
        size_t pdfPages;
    };
    // A skipped page does not shift the numbers, so page index 1 is still saved as abc(2).tif. In
    // a PDF the skipped pages are simply absent. When no page differs the save succeeds and writes
    // no file, not even an empty PDF.
    const std::vector<testCase> cases = {
        {"TIFF, only page 2 differs", {0, 4, 0}, 0, {"abc(2).tif"}, 0},
        {"PDF, only page 2 differs", {0, 4, 0}, 2, {"abc.pdf"}, 1},
        {"PDF, pages 1 and 3 differ", {2, 0, 1}, 2, {"abc.pdf"}, 2},
        {"no page differs", {0, 0, 0}, 2, {}, 0},
    };
    for (const testCase &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(saveFolder).removeRecursively();
        QDir().mkpath(saveFolder);
        auto result = inspection(3, 20, 20, 72, c.differences);
        result->onlyDifferences = true;
        EXPECT_TRUE(saveResult(*result, savingSetting(c.type), {0, 1, 2}, QStringLiteral("abc"), 1));
        EXPECT_EQ(savedNames(), c.expected);
        // 0 marks the cases that leave no PDF to open.
        if (c.pdfPages > 0) {
            pdfResultFile pdf;
            ASSERT_TRUE(readPdfResultFile(savedPath(QStringLiteral("abc.pdf")), pdf));
            EXPECT_EQ(pdf.pages.size(), c.pdfPages);
        }
    }
}

TEST_F(outputTest, anExistingResultIsReplaced)
{
    // These bytes are not a TIFF, so the file can be read below only if the save really replaced
    // it.
    writeBytes(savedPath(QStringLiteral("abc.tif")), "old result");
    auto result = inspection(1, 16, 16, 72);
    ASSERT_TRUE(saveResult(*result, savingSetting(0), {0}, QStringLiteral("abc"), 1));
    tiffContents tiff;
    EXPECT_TRUE(readTiff(savedPath(QStringLiteral("abc.tif")), tiff));
    EXPECT_EQ(savedNames(), QStringList{QStringLiteral("abc.tif")});
}

TEST_F(outputTest, resultFilesHaveTheUsualPermissionsForOthersToReadThem)
{
    // With this mask a file created with the usual 0666 ends up as 0640. A file left readable by
    // its owner alone, 0600, would fail the check below.
    const mode_t before = umask(027);
    for (const int64_t type : {0, 1, 2}) {
        SCOPED_TRACE(type);
        auto result = inspection(1, 16, 16, 72);
        EXPECT_TRUE(saveResult(*result, savingSetting(type), {0}, QStringLiteral("abc"), 1));
        // The word struct is needed because a function of the same name hides the type.
        struct stat status {};
        ASSERT_EQ(stat(QFile::encodeName(savedPath(QStringLiteral("abc") + saveObject::saveTypeExtension(type))).constData(),
                       &status),
                  0);
        EXPECT_EQ(status.st_mode & 0777, 0640u);
    }
    // The mask belongs to the whole process, so later tests would inherit it.
    umask(before);
}

TEST_F(outputTest, aFailedWriteFailsTheSaveAndLeavesTheOldResult)
{
    // Noise that does not compress, so that every file is far above the size limit.
    QImage noise(200, 200, QImage::Format_RGB888);
    // A row is 200 x 3 = 600 bytes, which is 150 values of 32 bits with no padding left over.
    // Seeding with the row number gives the same noise on each run.
    for (int y = 0; y < noise.height(); ++y)
        QRandomGenerator(uint32_t(y)).fillRange(reinterpret_cast<uint32_t *>(noise.scanLine(y)), 150);
    const QByteArray old("the result of an earlier run");
    for (const auto &[type, name] : std::vector<std::pair<int64_t, QString>>{
             {0, QStringLiteral("abc.tif")}, {1, QStringLiteral("abc.jpg")}, {2, QStringLiteral("abc.pdf")}}) {
        SCOPED_TRACE(type);
        writeBytes(savedPath(name), old);
        auto result = inspection(0, 0, 0, 150);
        result->storePage(noise, noise, 1);
        {
            // The block ends the limit right after the save, so the files of the next round can be
            // written normally. The raw picture has 120000 bytes against a limit of 4096, and step
            // 3 keeps the JPEG at its highest quality and therefore large.
            const fileSizeLimit limit(4096);
            EXPECT_FALSE(saveResult(*result, savingSetting(type, 3), {0}, QStringLiteral("abc"), 1));
        }
            EXPECT_EQ(fileBytes(savedPath(name)), old);
        EXPECT_EQ(savedNames(), QStringList{name}) << "no temporary file is left";
        // The next type uses another name, and the check on the folder expects that name alone.
        QFile::remove(savedPath(name));
    }
}

TEST_F(outputTest, aTargetThatCannotBeReplacedFailsTheSaveWithNothingLeftOver)
{
    // A folder that is not empty stands where each file would go.
    const QStringList targets{QStringLiteral("abc.jpg"), QStringLiteral("abc.pdf"), QStringLiteral("abc.tif")};
    // Creating the inner folder also creates the outer one, which takes the name of the result and
    // cannot be removed as an empty folder could.
    for (const QString &target : targets)
        ASSERT_TRUE(QDir(saveFolder).mkpath(target + QStringLiteral("/inside")));
    for (const int64_t type : {0, 1, 2}) {
        SCOPED_TRACE(type);
        auto result = inspection(1, 16, 16, 72);
        EXPECT_FALSE(saveResult(*result, savingSetting(type), {0}, QStringLiteral("abc"), 1));
            EXPECT_EQ(savedNames(), targets);
    }
}

TEST_F(outputTest, aMissingStoredPageStopsTheSaveAndNoPartialPdfReplacesTheOldOne)
{
    const QByteArray old("the result of an earlier run");
    writeBytes(savedPath(QStringLiteral("abc.pdf")), old);
    auto result = inspection(3, 16, 16, 72);
    // Only version 1 of the middle page is lost, the version that the saves below ask for. The
    // first page can still be read, so the failure comes after work has begun.
    result->marked[1][1] = QImage();
    EXPECT_FALSE(saveResult(*result, savingSetting(2), {0, 1, 2}, QStringLiteral("abc"), 1));
    EXPECT_EQ(fileBytes(savedPath(QStringLiteral("abc.pdf"))), old);
    EXPECT_EQ(savedNames(), QStringList{QStringLiteral("abc.pdf")});

    // TIFF pages written before the missing one go with the failed save.
    EXPECT_FALSE(saveResult(*result, savingSetting(0), {0, 1, 2}, QStringLiteral("abc"), 1));
    EXPECT_EQ(savedNames(), QStringList{QStringLiteral("abc.pdf")});
}

TEST_F(outputTest, aSaveThatFailsPartWayLeavesNoneOfItsFilesAndTheEarlierResultWhole)
{
    // Four small pages and a fifth of noise far above the size limit: the
    // fifth cannot be written, as in a folder that fills up.
    QImage noise(200, 200, QImage::Format_RGB888);
    for (int y = 0; y < noise.height(); ++y)
        QRandomGenerator(uint32_t(y)).fillRange(reinterpret_cast<uint32_t *>(noise.scanLine(y)), 150);
    // The earlier flag separates two promises: without old files the folder must end up empty,
    // with them each must keep its content.
    struct testCase {
        const char *what;
        int64_t type;
        bool earlier;   // an earlier result of the same five names is in the folder
    };
    const std::vector<testCase> cases = {
        {"TIFF into an empty folder", 0, false},
        {"TIFF over an earlier result", 0, true},
        {"JPEG over an earlier result", 1, true},
    };
    for (const testCase &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(saveFolder).removeRecursively();
        QDir().mkpath(saveFolder);
        QStringList names;
        for (int page = 1; page <= 5; ++page)
            names << QStringLiteral("abc(%1)").arg(page) + saveObject::saveTypeExtension(c.type);
        if (c.earlier) {
            // Each old file contains its own name, so the check notices files that were swapped as
            // well as files that were overwritten.
            for (const QString &name : names)
                writeBytes(savedPath(name), "earlier " + name.toUtf8());
        }
        auto result = inspection(4, 16, 16, 150);
        // Added after four pages, the noise has index 4 and would be saved as number 5. The pages
        // before it stay below the limit and can be written.
        result->storePage(noise, noise, 1);
        {
            const fileSizeLimit limit(4096);
            EXPECT_FALSE(saveResult(*result, savingSetting(c.type, 3), {0, 1, 2, 3, 4}, QStringLiteral("abc"), 1));
        }
            EXPECT_EQ(savedNames(), c.earlier ? names : QStringList()) << "nothing of the failed save is left";
        for (const QString &name : c.earlier ? names : QStringList())
            EXPECT_EQ(fileBytes(savedPath(name)), "earlier " + name.toUtf8()) << name.toStdString();
    }

    // Every page written, but the last one's name is taken by a folder: the pages before it are not replaced either.
    QDir(saveFolder).removeRecursively();
    // This creates the save folder again along with the folder that blocks the third name.
    ASSERT_TRUE(QDir().mkpath(savedPath(QStringLiteral("abc(3).tif/inside"))));
    writeBytes(savedPath(QStringLiteral("abc(1).tif")), "earlier");
    auto result = inspection(3, 16, 16, 72);
    EXPECT_FALSE(saveResult(*result, savingSetting(0), {0, 1, 2}, QStringLiteral("abc"), 1));
    // Number 2 is missing from the list because it had no earlier file, so a finished page 2 left
    // behind would show here. Number 1 must still hold its old text. The outer parentheses keep
    // the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ(savedNames(), (QStringList{QStringLiteral("abc(1).tif"), QStringLiteral("abc(3).tif")}));
    EXPECT_EQ(fileBytes(savedPath(QStringLiteral("abc(1).tif"))), "earlier");
}

TEST_F(outputTest, aMissingFolderOrResolutionFailsTheSave)
{
    struct testCase {
        const char *what;
        QString folder;
        int64_t dpi;
    };
    const QString file = savedPath(QStringLiteral("plain-file"));
    // The file has to exist before the loop, as one case uses its path as the folder to save into.
    writeBytes(file, "x");
    // Each case has one fault. The last has a usable folder, so its failure can come only from the
    // resolution of 0.
    const std::vector<testCase> cases = {
        {"folder gone", savedPath(QStringLiteral("gone")), 72},
        {"empty folder text", QString(), 72},
        {"a file, not a folder", file, 72},
        {"no resolution", saveFolder, 0},
    };
    for (const testCase &c : cases) {
        SCOPED_TRACE(c.what);
        auto result = inspection(1, 16, 16, c.dpi);
        saveRef setting = savingSetting(0);
        setting->savePath = c.folder;
        EXPECT_FALSE(saveResult(*result, setting, {0}, QStringLiteral("abc"), 1));
        }
    // Also shows that the missing folder was not created on the way.
    EXPECT_EQ(savedNames(), QStringList{QStringLiteral("plain-file")});
}

TEST_F(outputTest, aResultNameOfAsManyBytesAsTheFolderAllowsIsWritten)
{
    // 255 bytes is the longest name a Linux file system holds; 検 is 3 bytes of UTF-8.
    const auto stemOf = [](int bytes) { return QString(bytes / 3, QChar(0x691c)) + QString(bytes % 3, QLatin1Char('a')); };
    struct testCase {
        const char *what;
        int64_t pages;
        int64_t type;
        int stemBytes;
        QString name;   // the page written, the longest of the set
    };
    // 251 bytes are 83 characters of 3 bytes and two letters a; with the 4 of the extension that
    // makes 255. A page number takes 3 more, so that stem is 248 bytes: 82 characters, two letters
    // and the 7 of "(2).tif". Names this long leave no room for a longer temporary name built by
    // adding to them.
    const std::vector<testCase> cases = {
        {"one page, TIFF", 1, 0, 251, stemOf(251) + QStringLiteral(".tif")},
        {"one page, JPEG", 1, 1, 251, stemOf(251) + QStringLiteral(".jpg")},
        {"three pages, one PDF", 3, 2, 251, stemOf(251) + QStringLiteral(".pdf")},
        {"page 2 of 2, TIFF", 2, 0, 248, stemOf(248) + QStringLiteral("(2).tif")},
        {"240 bytes", 1, 0, 236, stemOf(236) + QStringLiteral(".tif")},
    };
    for (const testCase &c : cases) {
        SCOPED_TRACE(c.what);
        // Guards the table itself: a longer name would fail for the file system's reason, not
        // because of the save.
        ASSERT_LE(c.name.toUtf8().size(), 255);
        QDir(saveFolder).removeRecursively();
        QDir().mkpath(saveFolder);
        auto result = inspection(c.pages, 16, 16, 72);
        std::vector<int64_t> pages;
        // A PDF takes the pages from 0 on, the other types just the last one. For two pages that
        // is index 1, which gives the single file numbered 2.
        for (int64_t page = c.type == 2 ? 0 : c.pages - 1; page < c.pages; ++page)
            pages.push_back(page);
        EXPECT_TRUE(saveResult(*result, savingSetting(c.type), pages, stemOf(c.stemBytes), 1));
        EXPECT_EQ(savedNames(), QStringList{c.name});
    }
}
