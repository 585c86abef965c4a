// brenk_worker_bench: one A4 page at 600 dpi, CMYK, compared by one real
// worker process per band in parallel, as the engine runs it. Prints one JSON line.

#include "bench/peakMemory.h"
#include "exchange/consoleSender.h"
#include "platform/tiff/bandReader.h"
#include "platform/tiff/rasterWriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

// Other work on the machine makes single timings noisy: each figure is a median.
constexpr int repeats = 5;
// A4 at 600 dpi: 210 / 25.4 * 600 rounds to 4961 pixels and 297 / 25.4 * 600 to 7016. At four
// bytes a pixel one raster takes 139,225,504 bytes, about 133 MiB.
constexpr int64_t pageWidth = 4961, pageHeight = 7016;

// The first row and the number of rows from there on, so {0, rows} stands for a whole raster of
// that height.
struct band {
    int64_t top, rows;
};

// The engine's band rows: cores of equal height, widened by the overlap, drifting down.
std::vector<band> splitPage(int64_t H, int64_t n, int64_t overlap)
{
    // Past this test H is above n, so (H - 1) / n is at least 1 and a cannot be negative. A single
    // band takes its end from H and ignores a.
    if (H <= 100 || H <= n)
        n = 1;
    // With H 7016, n 8 and overlap 10, a is floor(876.875 - 1) = 875. The first band is {0, 885},
    // the second {876, 895}, and each later one starts 886 rows further down, until the eighth
    // takes the remainder as {6192, 823}.
    const int64_t a = int64_t(std::floor(double(H - 1) / double(n) - 1));
    std::vector<band> bands;
    int64_t previous = 0;
    for (int64_t k = 1; k <= n; ++k) {
        // Counts from the widened end of the band before, not from its core. This is the drift:
        // every step moves down by a + overlap + 1 rows, and the last band makes up for it by
        // being shorter.
        int64_t start = k > 1 ? previous + 1 : 0;
        int64_t last = k == n ? H : start + a;
        // The top edge of the page stops the widening upwards and the line below stops it
        // downwards. Neighbouring bands share overlap - 1 rows, for example rows 876 to 884 with
        // an overlap of 10.
        start = std::max<int64_t>(0, start - overlap);
        last = std::min(H - 1, last + overlap);
        previous = last;
        bands.push_back({start, last - start});
    }
    return bands;
}

// Lines of glyph-like ink marks, a few colour panels; the new page has clustered edits.
void makePages(std::vector<uint8_t> &oldPage, std::vector<uint8_t> &newPage, double &changedShare)
{
    oldPage.assign(size_t(pageWidth * pageHeight * 4), 0);
    // The fixed seed gives the same pages on every run, so timings can be compared between runs.
    // Adding, removing or reordering a draw changes everything drawn after it.
    std::mt19937 random(20261231);
    auto ink = [&](std::vector<uint8_t> &page, int64_t x, int64_t y, int channel, uint8_t v) {
        page[size_t((y * pageWidth + x) * 4 + channel)] = v;
    };
    for (int64_t line = 300; line + 80 < pageHeight - 300; line += 100) {
        int64_t x = 300 + int64_t(random() % 200);
        // A glyph is at most 54 pixels wide, so the 60 kept free here hold it inside the right
        // margin of 300.
        while (x + 60 < pageWidth - 300) {
            const int64_t glyph = 30 + int64_t(random() % 25);
            const unsigned shape = random();
            for (int64_t y = line; y < line + 60; ++y)
                for (int64_t gx = x; gx < x + glyph; ++gx)
                    if (((gx * 7 + y * 13 + shape) % 11) < 4)
                        ink(oldPage, gx, y, 3, 255);
            // A gap of 8 pixels follows each glyph, and about one time in nine another 40, like a
            // space between words.
            x += glyph + 8 + ((random() % 9 == 0) ? 40 : 0);
        }
    }
    for (int panel = 0; panel < 6; ++panel) {
        const int64_t px = 400 + int64_t(random() % 3800), py = 400 + int64_t(random() % 6000);
        for (int64_t y = py; y < std::min(pageHeight, py + 500); ++y)
            for (int64_t x = px; x < std::min(pageWidth, px + 600); ++x) {
                // The panels write only channels 0 and 1, so glyph ink in channel 3 under a panel
                // survives. The ramps run from 0 to 254: the last column gives 599 * 255 / 600 =
                // 254.
                ink(oldPage, x, y, 0, uint8_t((x - px) * 255 / 600));
                ink(oldPage, x, y, 1, uint8_t((y - py) * 255 / 500));
            }
    }
    newPage = oldPage;
    int64_t changed = 0;
    for (int cluster = 0; cluster < 40; ++cluster) {
        const int64_t cx = 300 + int64_t(random() % (pageWidth - 700)), cy = 300 + int64_t(random() % (pageHeight - 700));
        for (int64_t y = cy; y < cy + 66; ++y)
            for (int64_t x = cx; x < cx + 66; ++x) {
                // Channel 2 is 0 all over the old page, so each pixel written here is a real
                // difference of 200.
                ink(newPage, x, y, 2, 200);
                // Counts writes, not distinct pixels: where clusters overlap a pixel counts again.
                // The total is always 40 * 66 * 66 = 174,240, which makes changedShare about
                // 0.0050.
                ++changed;
            }
    }
    changedShare = double(changed) / double(pageWidth * pageHeight);
}

// Fills a sender with the settings of one band: the full page as page size and working area, and
// the band's rows as the trimming rectangle. Nothing is written to disk here; the caller does that
// with exportBeginParameter before each run.
std::unique_ptr<consoleSender> bandSender(const QString &job, const QString &oldPath, const QString &newPath,
                                          int64_t width, int64_t height, band b, int64_t borderSize)
{
    auto s = std::make_unique<consoleSender>();
    s->waitRoutine = [](double) {};
    s->sendfile = job;
    s->colorSpace = 4;
    s->pixelByte = 4;
    s->pageSize->width = double(width);
    s->pageSize->height = double(height);
    s->workingArea = s->pageSize->clone();
    s->trimmingSize->width = double(width);
    s->trimmingSize->y = double(b.top);
    s->trimmingSize->height = double(b.rows);
    s->responseDepth = 5;
    s->responseSize = 5;
    s->pointColorEnabled = true;
    s->pointColor = 6;
    s->borderSize = borderSize;
    s->beforePath = oldPath;
    s->afterPath = newPath;
    return s;
}

// Seconds of one parallel run. The slowest band is timed from its own start, so it leaves out the
// time spent launching the workers before it, which wall includes.
struct runTimes {
    double wall = 0, slowest = 0;
    bool allComplete = true;
};

// Starts every sender's worker at once; times the whole and each band.
runTimes runParallel(std::vector<std::unique_ptr<consoleSender>> &senders, const QString &program, bool withJob)
{
    runTimes t;
    QElapsedTimer clock;
    clock.start();
    std::vector<double> started(senders.size());
    std::vector<std::unique_ptr<QProcess>> workers;
    for (size_t i = 0; i < senders.size(); ++i) {
        senders[i]->reset();
        // Taken after the reset and before the launch, so a band's time includes starting its
        // process but not preparing its sender.
        started[i] = double(clock.nsecsElapsed()) / 1e9;
        workers.push_back(std::make_unique<QProcess>());
        workers.back()->start(program, withJob ? QStringList{senders[i]->sendfile} : QStringList{});
    }
    std::vector<bool> done(senders.size(), false);
    size_t remaining = senders.size();
    while (remaining > 0) {
        // QProcess learns of output and of a worker's end through events, so without this call the
        // loop would never see a state change. Together with the sleep below it sets the
        // resolution of the timings, roughly half a millisecond to a millisecond or more.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        // NotRunning also covers a worker that failed to start, so such a worker ends the wait
        // rather than blocking it.
        for (size_t i = 0; i < senders.size(); ++i)
            if (!done[i] && workers[i]->state() == QProcess::NotRunning) {
                done[i] = true;
                --remaining;
                t.slowest = std::max(t.slowest, double(clock.nsecsElapsed()) / 1e9 - started[i]);
            }
        if (remaining > 0)
            QThread::usleep(500);
    }
    // The clock is read before any output is parsed or result imported, so the wall time holds
    // only the workers and the polling.
    t.wall = double(clock.nsecsElapsed()) / 1e9;
    QCoreApplication::processEvents();
    for (size_t i = 0; i < senders.size(); ++i) {
        consoleSender &s = *senders[i];
        workers[i]->waitForFinished(-1);
        s.receiveConsoleText(workers[i]->readAllStandardOutput());
        s.finishConsoleText();
        // The results are imported only for a complete sender that had a job, and no longer once
        // one band has failed. Idle runs have no job file to read, and their caller uses only the
        // wall time.
        t.allComplete = t.allComplete && s.sendComplete && (!withJob || s.importCommitParameter());
    }
    return t;
}

// Takes its argument by value, so the caller's order stays as it was. Five values give the third
// smallest, an even number gives the upper of the two middle ones, and an empty list gives 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Reads the bands one after another in this process and drops the rows, so it measures reading
// alone. Rows shared by two bands are read twice, as the workers' bands also overlap.
double floorSeconds(const QString &oldPath, const QString &newPath, const std::vector<band> &bands)
{
    QElapsedTimer clock;
    clock.start();
    for (const band &b : bands)
        for (const QString &path : {oldPath, newPath}) {
            tiffBandReader reader;
            if (!reader.open(path) || !reader.readRows(b.top, b.rows, [](int64_t, const uint8_t *) {}))
                std::fprintf(stderr, "floor: read failed\n");
        }
    return double(clock.nsecsElapsed()) / 1e9;
}

// One band of a fully changed page pair, timed with a given frame size.
double fullyChangedBand(const QTemporaryDir &dir, const QString &program, int64_t rows, int64_t borderSize)
{
    const QString a = dir.filePath("full_old.tif"), b = dir.filePath("full_new.tif");
    // The rasters are written on the first call and reused later, so every call with the same
    // folder must pass the same rows. Old is 0 and new is 200 in every byte, so every pixel
    // differs in all four channels.
    if (!QFile::exists(a)) {
        tiffWriteLayout layout;
        layout.width = pageWidth;
        layout.height = rows;
        std::vector<uint8_t> pixels(size_t(pageWidth * rows * 4), 0);
        writeRasterTiff(a, layout, pixels.data());
        std::fill(pixels.begin(), pixels.end(), 200);
        writeRasterTiff(b, layout, pixels.data());
    }
    std::vector<std::unique_ptr<consoleSender>> one;
    one.push_back(bandSender(dir.filePath(QString("full_%1.xml").arg(borderSize)), a, b, pageWidth, rows, {0, rows},
                             borderSize));
    std::vector<double> walls;
    for (int repeat = 0; repeat < repeats; ++repeat) {
        one.back()->exportBeginParameter();
        const runTimes t = runParallel(one, program, true);
        if (!t.allComplete)
            std::fprintf(stderr, "fully changed band with frame size %lld failed\n", (long long)borderSize);
        walls.push_back(t.wall);
    }
    return median(walls);
}

} // namespace

// Makes the page pair, then measures in turn the plain reading, the bare process starts, the
// banded page, the worker memory and a fully changed band. Failures after the rasters are written
// show up on stderr or in all_bands_verified, while the exit code stays 0.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString program = QCoreApplication::applicationDirPath() + "/brenk_worker";
    // A child started from a process counts that process's peak memory until it
    // executes; the memory figure therefore comes from a fresh, small process.
    if (argc > 1 && QByteArray(argv[1]) == "--measure-rss") {
        // Everything after the flag is a job file. This branch returns before the page is
        // generated, which is what keeps the process small.
        std::printf("%ld\n", peakWorkerKilobytes(program, app.arguments().mid(2)));
        return 0;
    }
    // Keeps the files for a look at one band: brenk_worker_bench --keep
    const bool keep = app.arguments().contains("--keep");
    QTemporaryDir dir;
    dir.setAutoRemove(!keep);
    if (keep)
        std::fprintf(stderr, "files in %s\n", qPrintable(dir.path()));
    const QString oldPath = dir.filePath("old.tif"), newPath = dir.filePath("new.tif");

    std::vector<uint8_t> oldPage, newPage;
    double changedShare = 0;
    makePages(oldPage, newPage, changedShare);
    tiffWriteLayout layout;
    layout.width = pageWidth;
    layout.height = pageHeight;
    if (!writeRasterTiff(oldPath, layout, oldPage.data()) || !writeRasterTiff(newPath, layout, newPage.data())) {
        std::fprintf(stderr, "cannot write the page rasters\n");
        return 1;
    }
    // Freed before any worker starts: a forked child counts the parent's pages until it executes.
    std::vector<uint8_t>().swap(oldPage);
    // Swapping with an empty temporary gives the memory back at once; clear() would keep the
    // capacity.
    std::vector<uint8_t>().swap(newPage);

    const int64_t processors = QThread::idealThreadCount();
    const int64_t borderSize = 5, responseSize = 5;
    // The bands overlap by border plus response size, here 10 rows, so both values must match
    // those given to the senders below.
    const std::vector<band> bands = splitPage(pageHeight, processors, borderSize + responseSize);

    // Warm the page cache, then the floor: libtiff reading both rasters' band rows once.
    floorSeconds(oldPath, newPath, bands);
    std::vector<double> floors;
    for (int repeat = 0; repeat < repeats; ++repeat)
        floors.push_back(floorSeconds(oldPath, newPath, bands));
    const double floor = median(floors);

    // What starting the processes alone costs: workers that end at once.
    std::vector<std::unique_ptr<consoleSender>> idle;
    for (size_t i = 0; i < bands.size(); ++i)
        idle.push_back(std::make_unique<consoleSender>());
    std::vector<double> starts;
    for (int repeat = 0; repeat < repeats; ++repeat)
        starts.push_back(runParallel(idle, program, false).wall);
    const double startCost = median(starts);

    std::vector<std::unique_ptr<consoleSender>> senders;
    std::vector<QString> jobs;
    int64_t largestRows = 0;
    for (size_t i = 0; i < bands.size(); ++i) {
        senders.push_back(bandSender(dir.filePath(QString("band%1.xml").arg(i)), oldPath, newPath, pageWidth,
                                     pageHeight, bands[i], borderSize));
        senders.back()->responseSize = responseSize;
        jobs.push_back(senders.back()->sendfile);
        largestRows = std::max(largestRows, bands[i].rows);
    }
    const auto writeJobs = [&] {
        for (auto &s : senders)
            if (!s->exportBeginParameter())
                std::fprintf(stderr, "cannot write a band job file\n");
    };
    std::vector<double> walls, slowest;
    bool verified = true;
    for (int repeat = 0; repeat < repeats; ++repeat) {
        // The job files are written anew before every repeat and once more before the memory run,
        // outside the timed part.
        writeJobs();
        const runTimes page = runParallel(senders, program, true);
        walls.push_back(page.wall);
        slowest.push_back(page.slowest);
        verified = verified && page.allComplete;
    }
    writeJobs();
    QProcess measuring;
    QStringList measureArgs{"--measure-rss"};
    for (const QString &job : jobs)
        measureArgs << job;
    // Runs this same executable again with the flag handled at the top of main; its only output is
    // the number parsed below.
    measuring.start(QCoreApplication::applicationFilePath(), measureArgs);
    measuring.waitForFinished(-1);
    const long peakKb = measuring.readAllStandardOutput().trimmed().toLong();

    const int64_t fullRows = largestRows;
    const double bs1 = fullyChangedBand(dir, program, fullRows, 1);
    const double bs20 = fullyChangedBand(dir, program, fullRows, 20);

    // Old and new band together, four bytes a pixel. With 895 rows that is 2 * 4961 * 895 * 4 =
    // 35,520,760 bytes, and the memory target below becomes 2.5 times that in kilobytes plus
    // 65,536, or 152,256.
    const long long bandBytes = 2LL * pageWidth * largestRows * 4;
    std::printf("{\"page_wall_s\": %.3f, \"slowest_band_s\": %.3f, \"floor_s\": %.3f, \"start_cost_s\": %.3f, "
                "\"bands\": %zu, \"peak_rss_worker_kb\": %ld, \"band_bytes\": %lld, \"bs20_s\": %.3f, "
                "\"bs1_s\": %.3f, \"changed_share\": %.4f, \"all_bands_verified\": %s, "
                "\"wall_target_s\": %.3f, \"rss_target_kb\": %lld}\n",
                median(walls), median(slowest), floor, startCost, bands.size(), peakKb, bandBytes, bs20, bs1,
                changedShare, verified ? "true" : "false", 2 * floor + startCost,
                (long long)(2.5 * double(bandBytes) / 1024 + 64 * 1024));
    return 0;
}
