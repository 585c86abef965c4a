/*
 * Runs the real worker program on job files and checks its console lines, its exit code and the
 * pictures it produces. pagePair makes two pages with known changed pixels and hands out senders
 * for a band. The order is fixed: exportBeginParameter writes the job file, the worker compares
 * the band, and importCommitParameter then takes in the PNG data. Failed runs must print a single
 * error line and leave the job file as it was. The last test drives workerApp directly, without a
 * process.
 */
#include "exchange/consoleSender.h"
#include "platform/png/pngCodec.h"
#include "worker/workerApp.h"
#include "fileBytes.h"
#include "workerFixtures.h"

#include <QCoreApplication>
#include <QImage>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include <sys/stat.h>

namespace {

// Console output of the worker reaches the senders through a real event dispatcher.
class coreApplication : public testing::Environment {
public:
    void SetUp() override
    {
        // Static because QCoreApplication keeps a reference to argc and uses argv for as long as
        // it lives, which is longer than this call.
        static int argc = 1;
        static char name[] = "worker_test";
        static char *argv[] = {name, nullptr};
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    // Before the exit handlers: Qt's own statics are gone by then.
    void TearDown() override { app.reset(); }
    std::unique_ptr<QCoreApplication> app;
};
// The initialiser runs the registration before the tests start; googletest takes ownership of the
// object and deletes it.
const auto *registered = testing::AddGlobalTestEnvironment(new coreApplication);

QString workerProgram()
{
    return QStringLiteral(BRENK_BIN_DIR "/brenk_worker");
}

struct runResult {
    QList<QByteArray> lines;
    int exitCode = -1;
};

runResult runWorker(const QStringList &args)
{
    QProcess p;
    p.start(workerProgram(), args);
    // A worker that blocks is killed when p goes.
    EXPECT_TRUE(p.waitForFinished(60000));
    runResult r;
    r.exitCode = p.exitCode();
    r.lines = p.readAllStandardOutput().split('\n');
    // The lines "percent|0|" and "complete|" with their newlines split into three pieces, the last
    // one empty. Dropping it makes lines.back() the last printed line.
    if (!r.lines.isEmpty() && r.lines.back().isEmpty())
        r.lines.removeLast();
    return r;
}

// An old CMYK page and a new one with a 4 x 3 block and a single pixel of more cyan.
struct pagePair {
    static constexpr int64_t width = 60, height = 50;
    QTemporaryDir dir;
    QString folder, oldPath, newPath;
    std::vector<bool> changed;

    pagePair()
    {
        // The space and the non-ASCII characters pass through the job file and the worker's
        // argument, so the runs test the handling of such paths too.
        folder = dir.filePath("作業 フォルダ");
        QDir().mkpath(folder);
        oldPath = folder + "/旧版 page.tif";
        newPath = folder + "/新版 page.tif";
        std::vector<uint8_t> a(size_t(width * height * 4), 0);
        const std::vector<uint8_t> noise = fixtureBytes(9, a.size());
        // Keeping the noise in 0 to 63 leaves a gap of at least 167 to the 230 set by mark, so a
        // marked pixel differs whatever the noise was.
        for (size_t i = 0; i < a.size(); ++i)
            a[i] = noise[i] % 64;
        std::vector<uint8_t> b = a;
        changed.assign(size_t(width * height), false);
        // Changes the first sample of a pixel in the new page and records the pixel in changed at
        // y * width + x; (0, 33) becomes 1980. The tests take changed as the expected result, so
        // the two must be set together.
        auto mark = [&](int64_t x, int64_t y) {
            b[size_t((y * width + x) * 4)] = 230;
            changed[size_t(y * width + x)] = true;
        };
        for (int64_t y = 20; y < 23; ++y)
            for (int64_t x = 10; x < 14; ++x)
                mark(x, y);
        mark(50, 40);
        mark(0, 33);
        tiffWriteLayout layout;
        layout.width = width;
        layout.height = height;
        EXPECT_TRUE(writeRasterTiff(oldPath, layout, a.data()));
        // Only the new page is compressed, so equal pixels have to compare equal across different
        // storage.
        layout.lzw = true;
        EXPECT_TRUE(writeRasterTiff(newPath, layout, b.data()));
    }

    // Builds a sender for rows top to top + rows - 1 across the full page width. The job file is
    // not written here, so a test can alter the values before it exports them. The wait routine is
    // replaced by one that returns at once.
    std::unique_ptr<consoleSender> band(const QString &jobFile, int64_t top, int64_t rows) const
    {
        auto s = std::make_unique<consoleSender>();
        s->waitRoutine = [](double) {};
        s->sendfile = jobFile;
        s->colorSpace = 4;
        s->pixelByte = 4;
        s->pageSize->width = double(width);
        s->pageSize->height = double(height);
        s->workingArea = s->pageSize->clone();
        s->trimmingSize->width = double(width);
        s->trimmingSize->y = double(top);
        s->trimmingSize->height = double(rows);
        s->responseDepth = 5;
        s->responseSize = 1;
        s->pointColorEnabled = true;
        s->pointColor = 0;
        s->borderSize = 2;
        s->beforePath = oldPath;
        s->afterPath = newPath;
        return s;
    }
};

std::vector<uint8_t> decoded(const QByteArray &png, int64_t expectWidth, int64_t expectHeight)
{
    int64_t w = 0, h = 0;
    std::vector<uint8_t> rgb;
    EXPECT_TRUE(decodeRgbPng(png, w, h, rgb));
    EXPECT_EQ(w, expectWidth);
    EXPECT_EQ(h, expectHeight);
    return rgb;
}

} // namespace

TEST(workerRun, comparesABandEndToEnd)
{
    pagePair pages;
    const QString job = pages.folder + "/band 1.xml";
    auto writer = pages.band(job, 0, pagePair::height);
    ASSERT_TRUE(writer->exportBeginParameter());

    const runResult r = runWorker({job, "ignored second argument"});
    EXPECT_EQ(r.exitCode, 0);
    ASSERT_FALSE(r.lines.isEmpty());
    EXPECT_EQ(r.lines.back(), "complete|");
    for (qsizetype i = 0; i + 1 < r.lines.size(); ++i)
        EXPECT_TRUE(r.lines[i].startsWith("percent|") && r.lines[i].endsWith("|")) << r.lines[i].constData();
    EXPECT_EQ(r.lines.first(), "percent|0|");

    // A second sender with the same job path takes in the result, so nothing can come from the
    // writer's memory.
    auto reader = pages.band(job, 0, pagePair::height);
    ASSERT_TRUE(reader->importCommitParameter());
    const std::vector<uint8_t> point = decoded(reader->pointData, pagePair::width, pagePair::height);
    const std::vector<uint8_t> frame = decoded(reader->borderData, pagePair::width, pagePair::height);
    for (int64_t i = 0; i < pagePair::width * pagePair::height; ++i) {
        const bool red = point[size_t(3 * i)] == 255 && point[size_t(3 * i + 1)] == 0 && point[size_t(3 * i + 2)] == 0;
        const bool white = point[size_t(3 * i)] == 255 && point[size_t(3 * i + 1)] == 255;
        EXPECT_EQ(red, bool(pages.changed[size_t(i)])) << i;
        EXPECT_TRUE(red || white) << i;
    }
    // The server may decode the pictures with Qt as well: the same pixels.
    for (const QByteArray *png : {&reader->pointData, &reader->borderData}) {
        const QImage image = QImage::fromData(*png).convertToFormat(QImage::Format_RGB888);
        ASSERT_EQ(image.width(), pagePair::width);
        const std::vector<uint8_t> &rgb = png == &reader->pointData ? point : frame;
        // Compared row by row, because QImage aligns its rows to four bytes while the decoded
        // pixels are packed.
        for (int y = 0; y < image.height(); ++y)
            ASSERT_EQ(0, std::memcmp(image.constScanLine(y), rgb.data() + size_t(y) * pagePair::width * 3,
                                     size_t(pagePair::width) * 3)) << y;
    }
    // The band's x is not used: the band always begins at column 0.
    auto shifted = pages.band(pages.folder + "/band x.xml", 0, pagePair::height);
    shifted->trimmingSize->x = 7;
    ASSERT_TRUE(shifted->exportBeginParameter());
    EXPECT_EQ(runWorker({shifted->sendfile}).lines.back(), "complete|");
    ASSERT_TRUE(shifted->importCommitParameter());
    EXPECT_EQ(shifted->pointData, reader->pointData);
    EXPECT_EQ(shifted->borderData, reader->borderData);

    // The single pixel at (50, 40) gets the square of columns 48 .. 51, rows 38 .. 41.
    for (int64_t y = 36; y < 44; ++y)
        for (int64_t x = 46; x < 54; ++x)
            EXPECT_EQ(frame[size_t(3 * (y * pagePair::width + x))], (x >= 48 && x <= 51 && y >= 38 && y <= 41) ? 0 : 255)
                << x << "," << y;
}

TEST(workerRun, failuresEndWithErrorAndLeaveTheJobFile)
{
    pagePair pages;
    const QString job = pages.folder + "/band.xml";
    // Opening a FIFO for reading blocks while nobody writes to it, so a worker that simply opened
    // the path would hang until the time limit in runWorker.
    ASSERT_EQ(mkfifo(QFile::encodeName(pages.folder + "/fifo.tif").constData(), 0600), 0);
    struct Case {
        const char *name;
        // Spoils a job for rows 0 to 9 that is otherwise good. For example, y = 45 with 10 rows
        // would end at 55 on a page of 50 rows, and a width of 30 falls short of the page's 60.
        std::function<void(consoleSender &)> spoil;
    } cases[] = {
        {"old path names no TIFF", [&](consoleSender &s) { s.beforePath = job; }},
        {"new path missing", [&](consoleSender &s) { s.afterPath = pages.folder + "/none.tif"; }},
        {"new path names a FIFO", [&](consoleSender &s) { s.afterPath = pages.folder + "/fifo.tif"; }},
        {"bytes per pixel 5", [](consoleSender &s) { s.pixelByte = 5; }},
        {"bytes per pixel 3 for a CMYK file", [](consoleSender &s) { s.pixelByte = 3; }},
        {"band below the page", [](consoleSender &s) { s.trimmingSize->y = 45; }},
        {"band narrower than the page", [](consoleSender &s) { s.trimmingSize->width = 30; }},
        {"negative band height", [](consoleSender &s) { s.trimmingSize->height = -3; }},
        {"huge page", [](consoleSender &s) { s.pageSize->width = 1e15; s.trimmingSize->width = 1e15; }},
        {"negative page height", [](consoleSender &s) { s.pageSize->height = -50; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto s = pages.band(job, 0, 10);
        c.spoil(*s);
        // Writing the job must succeed even with the bad values, since refusing them is the
        // worker's part.
        ASSERT_TRUE(s->exportBeginParameter());
        const QByteArray before = readBytes(job);
        const runResult r = runWorker({job});
        EXPECT_EQ(r.lines, QList<QByteArray>{"error|"});
        // The failure shows in the printed line alone; the exit code is 0, as after a success.
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(readBytes(job), before);
    }
}

TEST(workerRun, argumentErrors)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath("absent.xml");
    const QString fifo = dir.filePath("fifo.xml");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QStringList &args : {QStringList{}, QStringList{""}, QStringList{missing}, QStringList{fifo}}) {
        SCOPED_TRACE(args.join(',').toStdString());
        const runResult r = runWorker(args);
        EXPECT_EQ(r.lines, QList<QByteArray>{"error|"});
        EXPECT_EQ(r.exitCode, 0);
    }
    EXPECT_FALSE(QFile::exists(missing));
}

// Bands of one page compared by workers running at the same time on the same
// rasters, as the engine runs them; each band marks exactly its changed pixels.
TEST(workerRun, parallelBandsOfOnePage)
{
    pagePair pages;
    const int64_t H = pagePair::height, n = 4, overlap = 3;
    // Here a = floor(49 / 4 - 1) = 11. The first band ends at 11 + 3 = 14; the next would start at
    // 15 and moves back by the overlap to 12. Since the row count is last - start, the bands are
    // 0+14, 12+17, 27+17 and 42+7, given as first row and row count.
    const int64_t a = int64_t(std::floor(double(H - 1) / double(n) - 1));
    std::vector<std::unique_ptr<consoleSender>> bands;
    int64_t previous = 0;
    for (int64_t k = 1; k <= n; ++k) {
        int64_t start = k > 1 ? previous + 1 : 0;
        int64_t last = k == n ? H : start + a;
        start = std::max<int64_t>(0, start - overlap);
        last = std::min(H - 1, last + overlap);
        previous = last;
        bands.push_back(pages.band(pages.folder + QString("/band %1.xml").arg(k), start, last - start));
        ASSERT_TRUE(bands.back()->exportBeginParameter());
    }
    std::vector<std::unique_ptr<QProcess>> workers;
    // All workers are started before the first is waited for, which lets them overlap. QProcess
    // keeps their output until it is read.
    for (auto &b : bands) {
        b->reset();
        workers.push_back(std::make_unique<QProcess>());
        workers.back()->start(workerProgram(), {b->sendfile});
    }
    for (size_t i = 0; i < bands.size(); ++i) {
        ASSERT_TRUE(workers[i]->waitForFinished(60000));
        bands[i]->receiveConsoleText(workers[i]->readAllStandardOutput());
        bands[i]->finishConsoleText();
    }
    for (auto &b : bands) {
        SCOPED_TRACE(b->sendfile.toStdString());
        EXPECT_TRUE(b->sendComplete);
        EXPECT_FALSE(b->sendError);
        const int64_t top = int64_t(b->trimmingSize->y), rows = int64_t(b->trimmingSize->height);
        // The change in column 0 of row 33 prints a drawing progress line in its bands.
        if (top <= 33 && 33 < top + rows) {
            // Row 33 is row 6 of the band 27+17, so the rule 75 + floor(6 / 17 * 25) gives 83.
            EXPECT_GT(b->percent, 75);
        }
        ASSERT_TRUE(b->importCommitParameter());
        const std::vector<uint8_t> point = decoded(b->pointData, pagePair::width, rows);
        for (int64_t i = 0; i < pagePair::width * rows; ++i)
            EXPECT_EQ(point[size_t(3 * i + 1)] == 0, bool(pages.changed[size_t(top * pagePair::width + i)])) << i;
    }
}

TEST(workerApp, progressLineAndFreshState)
{
    workerApp app;
    EXPECT_TRUE(app.imageBuffers.empty());
    EXPECT_FALSE(app.differenceBuffer);
    EXPECT_FALSE(app.sender);
    EXPECT_EQ(getWorkerApp(), &app);
    QList<QByteArray> printed;
    // Collects the lines in a list instead of printing them, so the exact text can be compared.
    app.printLine = [&](const QByteArray &line) { printed.push_back(line); };
    app.sender = std::make_shared<consoleSender>();
    app.sender->percent = 37;
    app.callProgress();
    EXPECT_EQ(printed, QList<QByteArray>{"percent|37|"});
    // The first entry is in the place of the program name and the second is an empty job path. The
    // run reports the failure as a line and still returns 0.
    EXPECT_EQ(app.Event_Run({"brenk_worker", ""}), 0);
    EXPECT_EQ(printed.back(), "error|");
}
