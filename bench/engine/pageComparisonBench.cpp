// Runs the band stage and the composition of one page through the engine (no
// window) on a generated A4 CMYK page pair at 150 and 600 dpi, with one real
// worker process per processor, and prints the time of each stage and the
// peak memory of this process and of the largest worker.
#include "bench/peakMemory.h"
#include "engine/bandSplitting.h"
#include "engine/brenkObject.h"
#include "engine/pageComparison.h"
#include "exchange/consoleSender.h"
#include "platform/tiff/cmykTiffWriter.h"
#include "shared/coreObject.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace {

// The artwork is laid out in pixels of 600 dpi and sampled at the page's resolution.
constexpr int64_t fullWidth = 4961, fullHeight = 7016;

// Horizontal extent in 600 dpi pixels; the shape shifts the ink pattern so that glyphs differ.
struct glyph {
    int64_t x, width;
    unsigned shape;
};
// Only the top left corner. The size is fixed in artworkRow: 600 x 500 for colour panels, 66 x 66
// for changes.
struct panel {
    int64_t x, y;
};
// lines and glyphs run in parallel: glyphs[i] holds the row of marks whose top edge is lines[i],
// so both must grow together.
struct artwork {
    std::vector<int64_t> lines;
    std::vector<std::vector<glyph>> glyphs;
    std::vector<panel> panels;
    std::vector<panel> changes;
};

// Uses the seed and the order of draws of makePages in the worker benchmark, so at 600 dpi both
// programs compare the same artwork. A change to the draws here ends that match.
artwork makeArtwork()
{
    artwork art;
    std::mt19937 random(20261231);
    for (int64_t line = 300; line + 80 < fullHeight - 300; line += 100) {
        art.lines.push_back(line);
        std::vector<glyph> row;
        int64_t x = 300 + int64_t(random() % 200);
        while (x + 60 < fullWidth - 300) {
            const int64_t width = 30 + int64_t(random() % 25);
            row.push_back({x, width, unsigned(random())});
            x += width + 8 + ((random() % 9 == 0) ? 40 : 0);
        }
        art.glyphs.push_back(row);
    }
    for (int i = 0; i < 6; ++i)
        art.panels.push_back({400 + int64_t(random() % 3800), 400 + int64_t(random() % 6000)});
    for (int i = 0; i < 40; ++i)
        art.changes.push_back({300 + int64_t(random() % (fullWidth - 700)), 300 + int64_t(random() % (fullHeight - 700))});
    return art;
}

// One CMYK row of the page at `scale` (page pixels per 600-dpi pixel).
void artworkRow(const artwork &art, double scale, int64_t width, int64_t y, bool changed, std::vector<uint8_t> &row)
{
    // The buffer is reused from row to row, so the ink of the row before has to go first.
    std::fill(row.begin(), row.end(), 0);
    const auto Y = int64_t(double(y) / scale);
    const auto put = [&](int64_t X0, int64_t X1, auto &&value) {
        // Visits the page pixels whose sample point lies in X0 up to but not including X1, and
        // hands each its 600 dpi column. At 150 dpi scale is 0.25: a change from 301 to 367 starts
        // at ceil(75.25) = 76, which samples column 304, and ends at 91, which samples 364, so 16
        // pixels are drawn. The test against width keeps the writes inside the row.
        for (auto x = int64_t(std::ceil(double(X0) * scale)); x < width && double(x) / scale < double(X1); ++x)
            value(int64_t(double(x) / scale), row.data() + x * 4);
    };
    for (size_t l = 0; l < art.lines.size(); ++l) {
        // Marks are 60 pixels high at 600 dpi. At 150 dpi page row y samples row 4 * y, so a line
        // at 300 is drawn on page rows 75 to 89.
        if (Y < art.lines[l] || Y >= art.lines[l] + 60)
            continue;
        for (const glyph &g : art.glyphs[l])
            put(g.x, g.x + g.width, [&](int64_t X, uint8_t *p) {
                if (((X * 7 + Y * 13 + g.shape) % 11) < 4)
                    p[3] = 255;
            });
    }
    for (const panel &p : art.panels) {
        if (Y < p.y || Y >= p.y + 500)
            continue;
        // Glyphs, panels and changes write different channels, so their order does not matter.
        // Where two panels overlap, the later one in the list wins.
        put(p.x, p.x + 600, [&](int64_t X, uint8_t *q) {
            q[0] = uint8_t((X - p.x) * 255 / 600);
            q[1] = uint8_t((Y - p.y) * 255 / 500);
        });
    }
    // Both pages share everything up to here, so the squares in channel 2 are the only differences
    // of the pair.
    if (!changed)
        return;
    for (const panel &c : art.changes) {
        if (Y < c.y || Y >= c.y + 66)
            continue;
        put(c.x, c.x + 66, [](int64_t, uint8_t *q) { q[2] = 200; });
    }
}

// Writes one page row by row, so no full raster is held in this process while it is made. Width
// and height are results: 1240 x 1754 at 150 dpi and 4961 x 7016 at 600. Any failed step ends the
// writing with false.
bool writePage(const QString &path, const artwork &art, int dpi, bool changed, int64_t &width, int64_t &height)
{
    const double scale = dpi / 600.0;
    width = int64_t(std::lround(210.0 / 25.4 * dpi));
    height = int64_t(std::lround(297.0 / 25.4 * dpi));
    cmykTiffWriter writer;
    if (!writer.begin(path, int(width), int(height), dpi))
        return false;
    std::vector<uint8_t> row(size_t(width * 4));
    for (int64_t y = 0; y < height; ++y) {
        artworkRow(art, scale, width, y, changed, row);
        if (!writer.writeRows(row.data(), 1, ptrdiff_t(row.size())))
            return false;
    }
    return writer.finish();
}

// The depth, response size, border size and point colour equal those of the worker benchmark,
// which keeps the two sets of figures comparable.
jobRef benchJob()
{
    auto job = std::make_shared<jobObject>();
    job->responseDepth = 5;
    job->responseSize = 5;
    job->borderSize = 5;
    job->borderWeight = 2;
    job->stepDepth = 30;
    job->pointColorEnabled = true;
    job->pointColor = 6;
    job->borderColorEnabled = true;
    job->borderColor = 0;
    return job;
}

// Times the stages of a page by wrapping the engine's own overridable steps. Results and errors
// pass through unchanged. Each figure is overwritten by the next call, so it describes the latest
// page only.
class benchEngine : public brenkObject {
public:
    using brenkObject::brenkObject;
    pageComparisonTimes times;
    double loading = 0, saving = 0;

protected:
    bool tif_readingContent(const QStringList &rasters) override
    {
        QElapsedTimer clock;
        clock.start();
        const bool ok = brenkObject::tif_readingContent(rasters);
        loading = double(clock.nsecsElapsed()) / 1e9;
        return ok;
    }
    std::optional<std::vector<QImage>> processDifference(const QStringList &rasters, const rectRef &area) override
    {
        pageComparisonSetup setup = comparisonSetup();
        // The stage times are written into this engine's own member through the pointer, so they
        // can be read after the run for as long as the engine lives.
        setup.times = &times;
        return comparePage(*this, rasters, area, setup);
    }
    bool temporarySavings(const std::vector<QImage> &marked) override
    {
        QElapsedTimer clock;
        clock.start();
        const bool ok = brenkObject::temporarySavings(marked);
        saving = double(clock.nsecsElapsed()) / 1e9;
        return ok;
    }
};

// The band job files of the page as the engine writes them, for the measurement.
QStringList writeMeasurementJobs(const QString &folder, const brenkObject &engine, const QStringList &rasters)
{
    // The page size, offsets and colour layout are taken from the engine, so this has to be called
    // after the engine has run the page. The rasters are expected as old, then new.
    const jobRef job = engine.job;
    // The band count follows from page height and processor count, and the overlap from the job's
    // own sizes, so the measured workers get bands cut by the engine's splitting functions.
    const auto bands = splitBinaryImages(int64_t(engine.pageSize->width), int64_t(engine.pageSize->height),
                                         job->borderSize, job->responseSize,
                                         bandCount(int64_t(engine.pageSize->height), QThread::idealThreadCount()));
    QStringList files;
    for (size_t j = 0; j < bands.size(); ++j) {
        consoleSender s;
        s.sendfile = QDir(folder).filePath(QStringLiteral("measure_%1.plist").arg(j));
        s.beforePath = rasters[0];
        s.afterPath = rasters[1];
        s.beforeOffset = engine.offsets[0];
        s.afterOffset = engine.offsets[1];
        s.colorSpace = engine.colorSpace;
        s.pixelByte = engine.pixelByte;
        s.pageSize = engine.pageSize;
        s.workingArea = engine.pageSize->clone();
        s.trimmingSize = bands[j]->position;
        s.responseDepth = job->responseDepth;
        s.responseSize = job->responseSize;
        s.borderSize = job->borderSize;
        s.pointColor = job->pointColor;
        s.pointColorEnabled = job->pointColorEnabled;
        // A band whose job file cannot be written is left out of the list, and so out of the
        // memory figure.
        if (s.exportBeginParameter())
            files << s.sendfile;
    }
    return files;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString worker = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("brenk_worker"));
    // A child started from a process counts that process's peak memory until it
    // executes; the workers' figure therefore comes from a fresh, small process.
    if (argc > 1 && QByteArray(argv[1]) == "--measure-workers") {
        // Prints one number and leaves before any artwork or engine exists; the parent process
        // parses that output.
        std::printf("%ld\n", peakWorkerKilobytes(worker, app.arguments().mid(2)));
        return 0;
    }

    QTemporaryDir dir;
    coreObject::setApplicationDataLocation(dir.path());
    core() = std::make_shared<coreObject>();
    const artwork art = makeArtwork();
    std::printf("%d processors, one band each\n", QThread::idealThreadCount());
    // The smaller page has to come first: a process's peak memory never falls, so after the 600
    // dpi page the figure for 150 dpi would show the larger page's peak.
    for (int dpi : {150, 600}) {
        const QString files[2] = {QDir(dir.path()).filePath(QStringLiteral("old_%1.tif").arg(dpi)),
                                  QDir(dir.path()).filePath(QStringLiteral("new_%1.tif").arg(dpi))};
        int64_t width = 0, height = 0;
        if (!writePage(files[0], art, dpi, false, width, height) || !writePage(files[1], art, dpi, true, width, height)) {
            std::fprintf(stderr, "cannot write the page pair\n");
            return 1;
        }
        benchEngine engine(benchJob(), {files[0], files[1]}, {files[0], files[1]});
        // Standby comes before the run and outside the page timer, so its cost is not part of the
        // whole-page time.
        if (!engine.standby(false)) {
            std::fprintf(stderr, "standby failed: %lld\n", (long long)engine.error);
            return 1;
        }
        QElapsedTimer page;
        page.start();
        engine.run(0);
        const double pageSeconds = double(page.nsecsElapsed()) / 1e9;
        if (engine.error != 0) {
            std::fprintf(stderr, "page failed: %lld\n", (long long)engine.error);
            return 1;
        }
        // Counts this process alone, without its workers, and covers everything since its start,
        // including the making of the test pages.
        const long serverPeak = peakKilobytes(RUSAGE_SELF);
        QProcess measuring;
        // The job files are written while the arguments are put together, before the fresh process
        // starts and after the page timer has been read.
        measuring.start(QCoreApplication::applicationFilePath(),
                        QStringList{QStringLiteral("--measure-workers")}
                            + writeMeasurementJobs(dir.path(), engine, {files[0], files[1]}));
        measuring.waitForFinished(-1);
        const long workerPeak = measuring.readAllStandardOutput().trimmed().toLong();

        const pageComparisonTimes &t = engine.times;
        // Reading the results back is not added here, because it is already part of the workers'
        // time.
        const double composition = t.joining + t.count + t.outlines + t.marking;
        // One CMYK raster in MiB: about 8.3 at 150 dpi and 132.8 at 600. The memory limit printed
        // below is twelve times that, about 99.6 and 1593 MiB.
        const double cmykMiB = double(width * height * 4) / 1048576.0;
        std::printf("\nA4 at %d dpi: %lld x %lld pixels, %lld differing places\n", dpi, (long long)width,
                    (long long)height, (long long)engine.differentList.at(0));
        std::printf("  loading both rasters (before the band stage)  %8.3f s\n", engine.loading);
        std::printf("  page pictures, splitting                      %8.3f s\n", t.splitting);
        std::printf("  band job files and worker starts              %8.3f s\n", t.firstStarts);
        std::printf("  workers (wall, 0.2 s polls)                   %8.3f s\n", t.workers);
        std::printf("    of which reading the results back           %8.3f s\n", t.readingBack);
        std::printf("  composition: decoding and joining the bands   %8.3f s\n", t.joining);
        std::printf("  composition: count                            %8.3f s\n", t.count);
        std::printf("  composition: outlines                         %8.3f s\n", t.outlines);
        std::printf("  composition: tone, outlines, points (x2)      %8.3f s\n", t.marking);
        std::printf("  writing the four TIFFs                        %8.3f s\n", engine.saving);
        std::printf("  whole page                                    %8.3f s\n", pageSeconds);
        // The verdicts here and below are only printed. A limit that is not met leaves the exit
        // code at 0; only a failure to write the pair, to stand by or to run the page returns 1.
        std::printf("  composition + four files %.3f s against workers %.3f s: %s\n", composition + engine.saving,
                    t.workers, composition + engine.saving <= t.workers ? "met" : "not met");
        std::printf("  peak memory of this process %.1f MiB against 12 x CMYK page %.1f MiB: %s\n",
                    double(serverPeak) / 1024.0, 12 * cmykMiB, double(serverPeak) / 1024.0 < 12 * cmykMiB ? "met" : "not met");
        std::printf("  peak memory of the largest worker %.1f MiB\n", double(workerPeak) / 1024.0);
    }
    return 0;
}
