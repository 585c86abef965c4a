/*
 * Exercises the engine's two steps on a pair of input files: standby checks the inputs, empties
 * the temporary folder, counts pages and optionally copies the files, and run then compares one
 * page. Failures are reported as a numeric code in the engine's error field, so most tests set up
 * one broken condition and compare that code. Run is called only after standby has succeeded. The
 * inputs are small rasters, real PDF fixtures or junk bytes with page counts supplied by the test.
 * Further tests cover the background removal of files and the values an engine takes over from its
 * job.
 */
#include "engineTestSupport.h"
#include "platform/pdf/pdfFixture.h"
#include "shared/coreObject.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <chrono>
#include <future>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Adds input and marker helpers to the engine fixture. Helpers that return a value use EXPECT,
// because a fatal ASSERT needs a function returning void.
class StandbyTest : public engineTest {
protected:
    // Creates the named inputs: TIFF names get a small RGB raster, others a few bytes.
    QStringList inputs(std::initializer_list<const char *> names)
    {
        QStringList files;
        for (const char *name : names) {
            const QString file = inputPath(QString::fromUtf8(name));
            const QString suffix = QFileInfo(file).suffix().toLower();
            // The suffix is compared in lower case, so a.TIFF gets a real raster too. A PDF name
            // gets junk bytes here, and a test that needs it to pass must supply its page count
            // through pdfPages.
            if (suffix == QLatin1String("tif") || suffix == QLatin1String("tiff") || suffix == QLatin1String("jfx"))
                EXPECT_TRUE(solidRaster(3, 3, 3, 2, {9, 9, 9}).write(file));
            else
                EXPECT_TRUE(writeJunkFile(file));
            files << file;
        }
        return files;
    }
    // Junk is written whatever the suffix says, which is how x.tif becomes a TIFF by name only.
    QString junkInput(const char *name)
    {
        EXPECT_TRUE(writeJunkFile(inputPath(QString::fromUtf8(name))));
        return inputPath(QString::fromUtf8(name));
    }
    void leaveMarkers()
    {
        // Together with the subfolder below this leaves three items, one of them hidden, so
        // emptying has to deal with files, dot files and folders. Creating the subfolder fails if
        // it already exists, so a second call needs the folder emptied in between.
        for (const char *name : {"earlier_1.tif", ".hidden"}) {
            QFile marker(QDir(temporaryFolder()).filePath(QString::fromUtf8(name)));
            ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
        }
        ASSERT_TRUE(QDir(temporaryFolder()).mkdir(QStringLiteral("emptySub")));
    }
};

TEST_F(StandbyTest, ChecksAndCodes)
{
    struct Case {
        const char *name;
        QStringList files;
        int pathCount;
        std::map<QString, int64_t> pdfPages;
        int64_t code;
        int64_t pageCount;
    };
    // This path is never created, so the case using it has two names but only one existing file.
    const QString missing = inputPath("missing.tif");
    // The inputs of all rows are written while this array is built, before the first engine runs.
    // Rows therefore share files such as a.tif, and no row may rely on a file being absent because
    // another row doesn't name it. The unreadable PDF is one without an entry in pdfPages, not one
    // with a count of 0: the first gives 18, the second 26 if the other side has no pages either.
    const Case cases[] = {
        {"one input", inputs({"a.tif"}), 1, {}, 6, 0},
        {"three inputs", inputs({"a.tif", "b.tif", "c.tif"}), 3, {}, 6, 0},
        {"two files, one path", inputs({"a.tif", "b.tif"}), 1, {}, 6, 0},
        {"new file missing", inputs({"a.tif"}) << missing, 2, {}, 6, 0},
        {"old file empty path", QStringList{QString()} << inputs({"b.tif"}), 2, {}, 6, 0},
        {"PDF with TIFF", inputs({"a.pdf", "b.tif"}), 2, {{"a.pdf", 1}}, 27, 0},
        {"two JPEG files", inputs({"a.jpg", "b.jpg"}), 2, {}, 52, 0},
        {"JPEG with PDF", inputs({"a.jpg", "b.pdf"}), 2, {}, 27, 0},
        {"unreadable PDF", inputs({"a.pdf", "b.pdf"}), 2, {{"a.pdf", 2}}, 18, 0},
        {"PDF 3 against 5 pages", inputs({"a.pdf", "b.pdf"}), 2, {{"a.pdf", 3}, {"b.pdf", 5}}, 0, 5},
        {"upper-case extensions", inputs({"A.PDF", "B.Pdf"}), 2, {{"A.PDF", 1}, {"B.Pdf", 1}}, 0, 1},
        {"PDFs without pages", inputs({"a.pdf", "b.pdf"}), 2, {{"a.pdf", 0}, {"b.pdf", 0}}, 26, 0},
        {"no pages against 2", inputs({"a.pdf", "b.pdf"}), 2, {{"a.pdf", 0}, {"b.pdf", 2}}, 0, 2},
        {"TIFF pair", inputs({"a.tif", "b.tif"}), 2, {}, 0, 1},
        {"tiff and jfx", inputs({"a.TIFF", "b.jfx"}), 2, {}, 0, 1},
        {"not a TIFF inside passes", inputs({"a.tif"}) << junkInput("x.tif"), 2, {}, 0, 1},
    };
    for (const Case &c : cases) {
        // Passing fewer paths than files, as in "two files, one path", shows that both lists must
        // hold two entries.
        const QStringList paths = c.files.mid(0, c.pathCount);
        testEngine engine(std::make_shared<jobObject>(), c.files, paths);
        engine.pdfPages = c.pdfPages;
        EXPECT_EQ(engine.standby(false), c.code == 0) << c.name;
        EXPECT_EQ(engine.error, c.code) << c.name;
        // The page count is checked where counting finished: the larger side on success (3 against
        // 5 gives 5), or 0 with code 26. For the other codes it is left open.
        if (c.code == 0 || c.code == 26) {
            EXPECT_EQ(engine.pageCount, c.pageCount) << c.name;
        }
        if (c.code == 0) {
            // Progress exists only after a successful standby. The fatal check stops the test
            // before the null pointer would be read below.
            ASSERT_TRUE(engine.progress) << c.name;
            EXPECT_EQ(engine.progress->pageCount, c.pageCount) << c.name;
            EXPECT_EQ(engine.progress->pageIndex, 0) << c.name;
            EXPECT_EQ(engine.progress->pagePercent, 0) << c.name;
        } else {
            EXPECT_FALSE(engine.progress) << c.name;
        }
    }
}

// The temporary folder is emptied only once the inputs are known to exist.
// Real PDF files, counted by the PDF layer.
TEST_F(StandbyTest, PdfPageCounts)
{
    const fixturePage page("/MediaBox [0 0 200 300]", "");
    struct Case { const char *name; int oldPages, newPages; int64_t code, pageCount; };
    const Case cases[] = {
        {"3 against 5", 3, 5, 0, 5},
        {"5 against 3", 5, 3, 0, 5},
        {"1 against 1", 1, 1, 0, 1},
        {"no pages on either side", 0, 0, 26, 0},
        {"no pages against 2", 0, 2, 0, 2},
    };
    // Both files are overwritten on each turn, so the engine has to count what is on disk now. One
    // side without pages is accepted as long as the other has some: 0 against 2 gives 2 pages.
    for (const Case &c : cases) {
        ASSERT_TRUE(writeFile(inputPath("old.pdf"), pdfWithPages(std::vector<fixturePage>(size_t(c.oldPages), page))));
        ASSERT_TRUE(writeFile(inputPath("new.pdf"), pdfWithPages(std::vector<fixturePage>(size_t(c.newPages), page))));
        auto engine = makeEngine({inputPath("old.pdf"), inputPath("new.pdf")});
        EXPECT_EQ(engine->standby(false), c.code == 0) << c.name;
        EXPECT_EQ(engine->error, c.code) << c.name;
        EXPECT_EQ(engine->pageCount, c.pageCount) << c.name;
    }
    // The last turn left old.pdf without pages, so 18 here also shows that an unreadable file is
    // reported ahead of the code for two empty sides.
    auto broken = makeEngine({inputPath("old.pdf"), junkInput("broken.pdf")});
    EXPECT_FALSE(broken->standby(false));
    EXPECT_EQ(broken->error, 18);
}

// Only regular files are inputs. Each check runs in a thread of its own so
// that an opening that blocks fails the test instead of hanging it: after a
// while the FIFO is opened for writing and closed, which ends the blocked read.
TEST_F(StandbyTest, InputsThatAreNoRegularFilesAreRefusedWithoutBlocking)
{
    struct Case {
        const char *name;
        bool fifo; // a FIFO, otherwise a folder
        int64_t code;
    };
    const Case cases[] = {
        {"fifo.pdf", true, 18},
        {"fifo.tif", true, 19},
        {"folder.tif", false, 52}, // a folder is no file type at all
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = inputPath(QString::fromUtf8(c.name));
        if (c.fifo)
            ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            ASSERT_TRUE(QDir().mkdir(path));
        // The partner must be valid and of the same kind. Otherwise the code could come from a PDF
        // and TIFF mix rather than from the FIFO or folder.
        const bool pdf = QFileInfo(path).suffix() == QLatin1String("pdf");
        const QString other = inputPath(pdf ? "other.pdf" : "other.tif");
        ASSERT_TRUE(pdf ? writeFile(other, pdfWithPages({fixturePage("/MediaBox [0 0 10 10]", "")}))
                        : solidRaster(10, 10, 3, 2, {9, 9, 9}).write(other));
        auto engine = makeEngine({other, path});
        // The launch policy forces a real thread; a deferred task would run only inside wait and
        // could hang there. Run follows only if standby accepts the pair, so the expected code may
        // come from either step.
        auto checked = std::async(std::launch::async, [&] {
            if (engine->standby(false))
                engine->run(0);
        });
        if (checked.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            // This failure does not end the test, which matters: leaving now would block in the
            // destructor of the future, with the engine still reading.
            ADD_FAILURE() << "the engine blocked on the input";
            // Without O_NONBLOCK this open would itself hang when no reader is there; with it, the
            // call fails at once and there is nothing to close.
            const int writer = open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                close(writer);
        }
        // The thread writes to engine and borrows it by reference, so error may be read only after
        // it has ended.
        checked.wait();
        EXPECT_EQ(engine->error, c.code);
    }
}

TEST_F(StandbyTest, TemporaryFolderEmptied)
{
    leaveMarkers();
    // A missing input is found before anything is deleted, so all three markers must survive.
    auto failing = makeEngine(inputs({"a.tif"}) << inputPath("missing.tif"));
    EXPECT_FALSE(failing->standby(false));
    EXPECT_EQ(temporaryItems().size(), 3);

    auto engine = makeEngine(inputs({"a.tif", "b.tif"}));
    ASSERT_TRUE(engine->standby(false));
    EXPECT_TRUE(temporaryItems().isEmpty());
    EXPECT_EQ(engine->temporaryFolder(), temporaryFolder());
    // Without copying, the engine works on the given files themselves.
    EXPECT_EQ(engine->inputfiles, QStringList({inputPath("a.tif"), inputPath("b.tif")}));

    // Kinds are checked after the folder is emptied.
    leaveMarkers();
    // The kinds don't match, so standby fails, yet by then the markers are gone. A failed standby
    // thus doesn't mean an untouched folder.
    auto mixed = makeEngine(inputs({"a.pdf", "b.tif"}));
    EXPECT_FALSE(mixed->standby(false));
    EXPECT_TRUE(temporaryItems().isEmpty());
}

TEST_F(StandbyTest, CopiesIntoTheTemporaryFolder)
{
    // Both inputs have the base name "same". The copies stay apart by their index, 0 for the old
    // file and 1 for the new, and both get the suffix .tif.
    const QStringList files = inputs({"same.TIFF", "same.jfx"});
    const QDateTime stamp = QDateTime::currentDateTime().addDays(-3);
    {
        // The time can be set only while the file is open, and the block closes it before standby
        // copies it.
        QFile old(files.at(0));
        ASSERT_TRUE(old.open(QIODevice::ReadWrite));
        ASSERT_TRUE(old.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    leaveMarkers();
    testEngine engine(std::make_shared<jobObject>(), files, files);
    ASSERT_TRUE(engine.standby(true)) << engine.error;
    const QString key = engine.key();
    // An exact match shows that the markers went before the copies were made; emptying afterwards
    // would have taken the copies too.
    EXPECT_EQ(temporaryItems(), QStringList({key + "_copy_0.tif", key + "_copy_1.tif"}));
    EXPECT_EQ(engine.inputfiles, QStringList({QDir(temporaryFolder()).filePath(key + "_copy_0.tif"),
                                              QDir(temporaryFolder()).filePath(key + "_copy_1.tif")}));
    EXPECT_EQ(engine.inputPaths, files);
    // Compared in whole seconds, since a file system may store times less finely than QDateTime
    // does.
    EXPECT_EQ(QFileInfo(engine.inputfiles.at(0)).lastModified().toSecsSinceEpoch(), stamp.toSecsSinceEpoch());

    testEngine pdf(std::make_shared<jobObject>(), inputs({"x.pdf", "y.pdf"}), files);
    // Counts are listed under the names of the copies, so standby passes only if it counts the
    // copies and not the originals. The key is already fixed at construction, which lets the names
    // be built beforehand.
    pdf.pdfPages = {{pdf.key() + "_copy_0.pdf", 1}, {pdf.key() + "_copy_1.pdf", 4}};
    ASSERT_TRUE(pdf.standby(true)) << pdf.error;
    EXPECT_EQ(pdf.pageCount, 4);
}

TEST(BackgroundRemovalTest, FreesTheNameAtOnceAndLeavesNothingBehind)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    // Each file is 4 MiB plus, in the page loop, one digit that tells which page wrote it.
    const QByteArray raster(4 << 20, '\x11');
    {
        // The scope ends the removal object before the last listing, so its destructor is tested
        // as well as wait.
        backgroundRemoval removal;
        for (int page = 0; page < 3; ++page) {
            // A page's raster comes again under the same name at once; the
            // removal of the one before must never take it.
            for (const char *name : {"key_render_0.tif", "key_render_1.tif"}) {
                const QString path = dir.filePath(QString::fromLatin1(name));
                // On page 0 the file doesn't exist yet, and remove must still return true. On
                // pages 1 and 2 the name must be free on return, because the new raster is written
                // there straight away.
                EXPECT_TRUE(removal.remove(path)) << page;
                EXPECT_FALSE(QFileInfo::exists(path)) << page;
                ASSERT_TRUE(write(QString::fromLatin1(name), raster + QByteArray::number(page)));
            }
        }
        EXPECT_TRUE(removal.remove(dir.filePath(QStringLiteral("never_there.tif"))));
        removal.wait();
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"key_render_0.tif", "key_render_1.tif"}));
        QFile last(dir.filePath(QStringLiteral("key_render_1.tif")));
        ASSERT_TRUE(last.open(QIODevice::ReadOnly));
        // The trailing "2" proves that the raster of the last page survived, not one of an earlier
        // page.
        EXPECT_EQ(last.readAll(), raster + "2");
        // These twenty removals get no wait call. The listing after the scope is right only if the
        // destructor finishes them.
        for (int i = 0; i < 20; ++i) {
            const QString name = QStringLiteral("many_%1.tif").arg(i);
            ASSERT_TRUE(write(name, raster));
            EXPECT_TRUE(removal.remove(dir.filePath(name)));
        }
        // Ending waits for every removal handed over.
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"key_render_0.tif", "key_render_1.tif"}));
}

TEST_F(StandbyTest, NoTemporaryFolder)
{
    // The inputs are made while the core still exists, so the code 23 below can't be due to
    // missing files.
    const QStringList files = inputs({"a.tif", "b.tif"});
    core().reset();
    auto noCore = makeEngine(files);
    EXPECT_FALSE(noCore->standby(false));
    EXPECT_EQ(noCore->error, 23);

    // A file where the data folder should be: there is no temporary folder.
    const QString blocked = QDir(root->path()).filePath(QStringLiteral("blocked"));
    QDir().mkpath(blocked);
    // A plain file now occupies the name of the data folder, so no folder can be created there.
    // The location is set before the new core is constructed.
    ASSERT_TRUE(writeJunkFile(QDir(blocked).filePath(QStringLiteral("brenkline"))));
    coreObject::setApplicationDataLocation(blocked);
    core() = std::make_shared<coreObject>();
    auto engine = makeEngine(files);
    EXPECT_FALSE(engine->standby(false));
    EXPECT_EQ(engine->error, 23);
}

TEST_F(StandbyTest, NewObjectAndNames)
{
    auto job = std::make_shared<jobObject>();
    // The key is a timestamp of 14 digits. Taking the time on both sides of the construction
    // bounds it without a fixed clock, and with equal lengths the string comparison is also one in
    // time.
    const QString before = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    testEngine engine(job, {inputPath("report.final.PDF"), inputPath("new.version.tif")}, {});
    const QString after = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    EXPECT_EQ(engine.error, 0);
    EXPECT_EQ(engine.pageCount, 0);
    EXPECT_FALSE(engine.progress);
    EXPECT_TRUE(engine.differentList.empty());
    EXPECT_FALSE(engine.different());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{14}$")).match(engine.key()).hasMatch());
    EXPECT_TRUE(engine.key() >= before && engine.key() <= after);
    // Only the last dot separates the extension, whose case is kept, while the format is found
    // regardless of case.
    EXPECT_EQ(engine.fileName(), QStringLiteral("report.final"));
    EXPECT_EQ(engine.fileExtension(), QStringLiteral(".PDF"));
    EXPECT_EQ(engine.fileFormat(), QStringLiteral("application/pdf"));
    // Base selects the file that the names are taken from: 0 the old one, 1 the new one.
    engine.job->base = 1;
    EXPECT_EQ(engine.fileName(), QStringLiteral("new.version"));
    EXPECT_EQ(engine.fileFormat(), QStringLiteral("image/tiff"));

    // The engine's job is its own copy.
    job->name = QStringLiteral("changed");
    EXPECT_NE(engine.job->name, job->name);
    // One entry other than 0 is enough to count as different; the empty list above is not.
    engine.differentList = {0, 0, 3};
    EXPECT_TRUE(engine.different());
    // An ordinary method, called here while the object lives on. It releases the job, after which
    // fileName must give an empty string instead of reading the null job.
    engine.destructor();
    EXPECT_FALSE(engine.job);
    EXPECT_TRUE(engine.fileName().isEmpty());

    testEngine plain(std::make_shared<jobObject>(), {inputPath("noextension")}, {});
    EXPECT_EQ(plain.fileName(), QStringLiteral("noextension"));
    EXPECT_TRUE(plain.fileExtension().isEmpty());
}

// Values a hand-edited jobs file may hold are brought into what the panel offers.
TEST_F(StandbyTest, JobValuesBroughtIntoRange)
{
    // Two rules apply. Amounts move to the nearest limit, so a stepDepth of 150 becomes 100 and a
    // responseSize of -4 becomes 1. Choices outside their list fall back to 0, so a pointColor of
    // 8 becomes 0, not 7.
    auto job = std::make_shared<jobObject>();
    job->responseDepth = 0;
    job->responseSize = -4;
    job->stepDepth = 150;
    job->borderSize = 0;
    job->borderWeight = 9;
    job->pdfResolution = 0;
    job->base = 5;
    job->pointColor = 8;
    job->borderColor = -1;
    job->headerState = 4;
    job->alignmentPoint = 9;
    // The correction happens in the constructor, so neither files nor a call of standby are
    // needed.
    brenkObject engine(job, {}, {});
    struct Case { const char *name; int64_t value, expected; };
    const Case cases[] = {
        {"responseDepth", engine.job->responseDepth, 1},
        {"responseSize", engine.job->responseSize, 1},
        {"stepDepth", engine.job->stepDepth, 100},
        {"borderSize", engine.job->borderSize, 1},
        {"borderWeight", engine.job->borderWeight, 5},
        {"pdfResolution", engine.job->pdfResolution, 72},
        {"base", engine.job->base, 0},
        {"pointColor", engine.job->pointColor, 0},
        {"borderColor", engine.job->borderColor, 0},
        {"headerState", engine.job->headerState, 0},
        {"alignmentPoint keeps its value", engine.job->alignmentPoint, 9},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.value, c.expected) << c.name;
    EXPECT_EQ(job->borderSize, 0);   // the creator's job is left as it was

    // Values inside the ranges stay as they are.
    auto valid = std::make_shared<jobObject>();
    valid->responseDepth = 50;
    valid->responseSize = 100;
    // Zero is valid for stepDepth, while responseDepth starts at 1, so the two can't share one
    // lower limit.
    valid->stepDepth = 0;
    valid->borderSize = 20;
    valid->borderWeight = 1;
    valid->pdfResolution = 300;
    valid->base = 1;
    valid->pointColor = 7;
    valid->borderColor = 2;
    valid->headerState = 3;
    brenkObject kept(valid, {}, {});
    EXPECT_EQ(std::vector<int64_t>({kept.job->responseDepth, kept.job->responseSize, kept.job->stepDepth,
                                    kept.job->borderSize, kept.job->borderWeight, kept.job->pdfResolution,
                                    kept.job->base, kept.job->pointColor, kept.job->borderColor,
                                    kept.job->headerState}),
              std::vector<int64_t>({50, 100, 0, 20, 1, 300, 1, 7, 2, 3}));
}

// ---- run ----

class RunTest : public StandbyTest {};

TEST_F(RunTest, TiffPageRunsItsStagesInOrder)
{
    auto engine = makeEngine(inputs({"a.tif", "b.tif"}));
    ASSERT_TRUE(engine->standby(false));
    recordingPanel panel;
    // The engine gets the address of a local panel and doesn't own it.
    engine->panel = &panel;
    engine->run(0);
    EXPECT_EQ(engine->error, 0);
    EXPECT_EQ(engine->comparisons, 1);
    EXPECT_EQ(engine->savings, 1);
    // The inputs hold the same raster, so the single page adds a 0 to the list.
    EXPECT_EQ(engine->differentList, std::vector<int64_t>{0});
    // Reading past the end of the list would abort the program, so the size is checked fatally
    // first. Only the first three events and the last are pinned; those in between may change.
    ASSERT_GE(panel.events.size(), 3);
    EXPECT_EQ(panel.events.at(0), QStringLiteral("message:"));
    EXPECT_EQ(panel.events.at(1), QStringLiteral("updateAll"));
    EXPECT_EQ(panel.events.at(2), QStringLiteral("message:画像の位置を調整中... "));
    EXPECT_EQ(panel.events.last(), QStringLiteral("updateAll"));

    // Without a run monitor the page runs the same.
    auto unlinked = makeEngine(inputs({"a.tif", "b.tif"}));
    ASSERT_TRUE(unlinked->standby(false));
    unlinked->run(0);
    EXPECT_EQ(unlinked->error, 0);
    EXPECT_EQ(unlinked->pictures[0].size(), QSize(3, 3));
}

// Each page starts from cleared page fields; a failed load leaves nothing of the page before.
TEST_F(RunTest, PageFieldsResetBetweenPages)
{
    auto engine = makeEngine(inputs({"a.tif", "b.tif"}));
    ASSERT_TRUE(engine->standby(false));
    engine->run(0);
    ASSERT_EQ(engine->error, 0);
    // A value other than 0 is planted so that the reset below can be seen.
    engine->progress->pagePercent = 60;
    // The file is spoiled after standby has passed, so the failure comes from loading inside run.
    ASSERT_TRUE(writeJunkFile(engine->inputfiles.at(0)));
    engine->run(1);
    EXPECT_EQ(engine->error, 19);
    EXPECT_EQ(engine->progress->pageIndex, 1);
    EXPECT_EQ(engine->progress->pagePercent, 0);
    EXPECT_EQ(engine->dpi, 0);
    EXPECT_EQ(engine->colorSpace, 0);
    EXPECT_FALSE(engine->pageSize);
    EXPECT_TRUE(engine->pictures[0].isNull() && engine->pictures[1].isNull());
    EXPECT_FALSE(engine->offsets[0] || engine->offsets[1]);
    // The failed page got no comparison and no list entry, while the result of the first page is
    // kept.
    EXPECT_EQ(engine->comparisons, 1);
    EXPECT_EQ(engine->differentList.size(), 1u);
}

// Exceptions never leave run: they become the code of the stage that raised them.
class throwingEngine : public testEngine {
public:
    using testEngine::testEngine;
    // 0 throws nothing, 1 and 2 throw different exception types while comparing, and 3 throws
    // while saving.
    int throwIn = 0;
protected:
    std::optional<std::vector<QImage>> processDifference(const QStringList &r, const rectRef &a) override
    {
        if (throwIn == 1)
            throw std::bad_alloc();
        if (throwIn == 2)
            throw std::runtime_error("band");
        return testEngine::processDifference(r, a);
    }
    bool temporarySavings(const std::vector<QImage> &m) override
    {
        if (throwIn == 3)
            throw std::runtime_error("disk");
        return testEngine::temporarySavings(m);
    }
};

TEST_F(RunTest, ExceptionsBecomeCodes)
{
    struct Case { int throwIn; int64_t code; };
    const QStringList files = inputs({"a.tif", "b.tif"});
    // The stage decides the code, not the type of exception: both comparing failures give 3, the
    // saving failure gives 1.
    for (const Case &c : {Case{1, 3}, Case{2, 3}, Case{3, 1}}) {
        throwingEngine engine(std::make_shared<jobObject>(), files, files);
        ASSERT_TRUE(engine.standby(false));
        engine.throwIn = c.throwIn;
        engine.run(0);
        EXPECT_EQ(engine.error, c.code) << c.throwIn;
    }
}

// A PDF input that can no longer be opened when its page box is read ends
// the page with 18 before anything is rendered.
TEST_F(RunTest, PdfInputThatNoLongerOpens)
{
    testEngine engine(std::make_shared<jobObject>(), inputs({"a.pdf", "b.pdf"}), inputs({"a.pdf", "b.pdf"}));
    // The files hold junk, and these counts let standby pass anyway. Run then opens the real bytes
    // and fails, as if the files had been damaged in between.
    engine.pdfPages = {{"a.pdf", 1}, {"b.pdf", 1}};
    ASSERT_TRUE(engine.standby(false));
    engine.run(0);
    EXPECT_EQ(engine.error, 18);
    EXPECT_EQ(engine.comparisons, 0);
}

} // namespace
