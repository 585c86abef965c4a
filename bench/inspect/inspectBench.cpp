// Runs one whole inspection of two files through the engine, with no window:
// standby, every page, the save-setting choice and the header and joined
// result picture of every page, and prints one JSON line of what it took,
// beside the time `mutool draw -c cmyk` takes to render both documents.
// With --save the result of every page is saved through the real result
// output into the --out folder instead, within the output stage.
#include "engine/afterLastPage.h"
#include "engine/brenkObject.h"
#include "engine/headerBand.h"
#include "engine/pageComparison.h"
#include "platform/font/houseFont.h"
#include "platform/memory/largeMemoryPages.h"
#include "shared/coreObject.h"
#include "shared/parallelRows.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <unistd.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <map>
#include <mutex>
#include <thread>
#include <string>

namespace {

double secondsOf(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

// The engine with each page stage timed; the comparison's own steps are
// summed into workers (splitting, starts, waiting), count and compose.
class timedEngine : public brenkObject {
public:
    using brenkObject::brenkObject;
    std::map<std::string, double> stages{{"rasterise", 0}, {"load", 0},  {"workers", 0}, {"compose", 0},
                                         {"count", 0},     {"write", 0}, {"output", 0}};
    // The comparison's own steps, summed over the pages.
    std::map<std::string, double> steps;

protected:
    bool pdfPageRasters(QStringList &rasters) override
    {
        QElapsedTimer timer;
        timer.start();
        const bool done = brenkObject::pdfPageRasters(rasters);
        stages["rasterise"] += secondsOf(timer);
        return done;
    }
    bool tif_readingContent(const QStringList &rasters) override
    {
        QElapsedTimer timer;
        timer.start();
        const bool done = brenkObject::tif_readingContent(rasters);
        stages["load"] += secondsOf(timer);
        return done;
    }
    std::optional<std::vector<QImage>> processDifference(const QStringList &rasters, const rectRef &area) override
    {
        pageComparisonSetup setup = comparisonSetup();
        pageComparisonTimes times;
        setup.times = &times;
        QElapsedTimer timer;
        timer.start();
        std::optional<std::vector<QImage>> marked = comparePage(*this, rasters, area, setup);
        const double total = secondsOf(timer);
        // The first starts lie within the workers' time already.
        const double workers = times.splitting + times.workers;
        stages["workers"] += workers;
        stages["count"] += times.count;
        // Joining, outlines, marking and whatever lies between the measured steps.
        stages["compose"] += std::max(total - workers - times.count, 0.0);
        steps["splitting"] += times.splitting;
        steps["first_starts"] += times.firstStarts;
        steps["reading_back"] += times.readingBack;
        steps["joining"] += times.joining;
        steps["outlines"] += times.outlines;
        steps["marking"] += times.marking;
        return marked;
    }
    bool temporarySavings(const std::vector<QImage> &marked) override
    {
        QElapsedTimer timer;
        timer.start();
        const bool done = brenkObject::temporarySavings(marked);
        stages["write"] += secondsOf(timer);
        return done;
    }

};

struct options {
    QString oldFile;
    QString newFile;
    int preset = 0;
    int dpi = 150;
    QString out;
    int saveType = -1;   // --save: 0 tiff, 1 jpeg, 2 pdf; -1 pictures as PNG
};

bool parse(const QStringList &arguments, options &into)
{
    QStringList files;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        const bool hasValue = i + 1 < arguments.size();
        bool number = true;
        if (argument == QLatin1String("--preset") && hasValue)
            into.preset = arguments.at(++i).toInt(&number);
        else if (argument == QLatin1String("--dpi") && hasValue)
            into.dpi = arguments.at(++i).toInt(&number);
        else if (argument == QLatin1String("--out") && hasValue)
            into.out = arguments.at(++i);
        else if (argument == QLatin1String("--save") && hasValue)
            into.saveType = int(QStringList{QStringLiteral("tiff"), QStringLiteral("jpeg"), QStringLiteral("pdf")}
                                    .indexOf(arguments.at(++i)));
        else if (argument.startsWith(QLatin1String("--")))
            return false;
        else
            files << argument;
        if (!number)
            return false;
    }
    if (files.size() != 2 || into.preset < 0 || into.preset > 2 || into.dpi < 1)
        return false;
    if (arguments.contains(QLatin1String("--save")) && (into.saveType < 0 || into.out.isEmpty()))
        return false;
    into.oldFile = QFileInfo(files[0]).absoluteFilePath();
    into.newFile = QFileInfo(files[1]).absoluteFilePath();
    return true;
}

long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The kilobytes of a "Vm...:" line of a /proc status file; 0 when it is missing.
long statusKilobytes(const QByteArray &status, const char *field)
{
    for (const QByteArray &line : status.split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

// The peak memory of the worker processes together, sampled every 0.1 s on a
// thread of its own: a sample reads every process's status, which takes
// milliseconds the engine's thread would otherwise wait for. Children's own
// resource usage would count the server's pages that each child held between
// its fork and its exec. Beside it, the peak of the server and its workers
// together: the server's memory at the sample plus each worker's own peak so
// far (a worker's peak between two samples is not missed, so the figure errs
// high, never low).
class workerMemoryWatch {
public:
    workerMemoryWatch()
        : sampler([this] { sampleUntilStopped(); })
    {
    }
    ~workerMemoryWatch() { stop(); }
    // Ends the sampling, before anything else the benchmark starts is counted.
    void stop()
    {
        {
            std::lock_guard<std::mutex> hold(lock);
            stopping = true;
        }
        wake.notify_all();
        if (sampler.joinable())
            sampler.join();
    }
    long peakKilobytes() const { return peak; }
    long peakWithServerKilobytes() const { return peakWithServer; }

private:
    void sampleUntilStopped()
    {
        std::unique_lock<std::mutex> hold(lock);
        while (!stopping) {
            hold.unlock();
            sample();
            hold.lock();
            wake.wait_for(hold, std::chrono::milliseconds(100), [this] { return stopping; });
        }
    }
    void sample()
    {
        const QString self = QString::number(getpid());
        long together = 0;
        for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (!entry.front().isDigit())
                continue;
            QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            const QByteArray text = stat.readAll();
            // "pid (name) state ppid ...": the name may hold blanks and parentheses.
            const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
            if (fields.size() < 2 || fields.at(1) != self.toLatin1())
                continue;
            QFile status(QStringLiteral("/proc/%1/status").arg(entry));
            if (!status.open(QIODevice::ReadOnly))
                continue;
            together += statusKilobytes(status.readAll(), "VmHWM:");
        }
        peak = std::max(peak.load(), together);
        QFile server(QStringLiteral("/proc/self/status"));
        if (server.open(QIODevice::ReadOnly))
            peakWithServer = std::max(peakWithServer.load(), together + statusKilobytes(server.readAll(), "VmRSS:"));
    }

    std::atomic<long> peak{0};
    std::atomic<long> peakWithServer{0};
    std::mutex lock;
    std::condition_variable wake;
    bool stopping = false;
    // Started last, once everything it uses is made.
    std::thread sampler;
};

// The longest the bare render of one document may take before it counts as failed.
constexpr int mutoolRenderBoundMs = 10 * 60 * 1000;

// Seconds `mutool draw -c cmyk` takes for both documents at `dpi`; 0 when
// they are not regular PDF files, -1 when mutool fails or outlasts its bound.
double mutoolRenderSeconds(const options &given)
{
    double total = 0;
    for (const QString &file : {given.oldFile, given.newFile}) {
        // Only a regular file: mutool would wait for ever on a FIFO that no one writes.
        const QFileInfo info(file);
        if (!info.isFile() || info.suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0)
            return 0;
        QProcess mutool;
        // The bare render runs as mutool runs on its own, on small pages.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const std::string tunables =
            tunablesWithoutLargePages(environment.value(QStringLiteral("GLIBC_TUNABLES")).toStdString());
        environment.remove(QStringLiteral("GLIBC_TUNABLES"));
        if (!tunables.empty())
            environment.insert(QStringLiteral("GLIBC_TUNABLES"), QString::fromStdString(tunables));
        mutool.setProcessEnvironment(environment);
        QElapsedTimer timer;
        timer.start();
        mutool.start(QStringLiteral("mutool"), {QStringLiteral("draw"), QStringLiteral("-q"), QStringLiteral("-c"),
                                                QStringLiteral("cmyk"), QStringLiteral("-r"), QString::number(given.dpi),
                                                QStringLiteral("-F"), QStringLiteral("pam"), QStringLiteral("-o"),
                                                QStringLiteral("/dev/null"), file});
        if (!mutool.waitForFinished(mutoolRenderBoundMs)) {
            mutool.kill();
            mutool.waitForFinished();
            return -1;
        }
        if (mutool.exitStatus() != QProcess::NormalExit || mutool.exitCode() != 0)
            return -1;
        total += secondsOf(timer);
    }
    return total;
}

} // namespace

int main(int argc, char **argv)
{
    // As the server: the engine and its workers on large memory pages.
    restartWithLargeMemoryPages(argv);
    keepHeapPadding();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    options given;
    if (!parse(app.arguments(), given)) {
        std::fprintf(stderr, "usage: brenk_inspect_bench OLD NEW [--preset 0|1|2] [--dpi N] [--out DIR [--save tiff|jpeg|pdf]]\n");
        return 64;
    }
    // A data folder of its own, so the run leaves nothing in the user's.
    QTemporaryDir data;
    if (!data.isValid())
        return 1;
    coreObject::setApplicationDataLocation(data.path());
    core() = std::make_shared<coreObject>();
    // As in a server that has started: the house font mapped and its header
    // text laid out once and the display transform made.
    registerHouseFont();
    headerBand::prepareHeaderText();
    brenkObject::prepareDisplayTransform().wait();
    const jobRef job = core()->samplePresets.at(size_t(given.preset))->clone();
    job->headerVisible = true;
    if (!given.out.isEmpty() && !QDir().mkpath(given.out))
        return 1;

    workerMemoryWatch workerMemory;
    QElapsedTimer wall;
    wall.start();
    timedEngine engine(job, {given.oldFile, given.newFile}, {given.oldFile, given.newFile});
    // Set after construction: the job's own range stops at 300 dpi.
    engine.job->pdfResolution = given.dpi;
    if (engine.standby(false)) {
        for (int64_t page = 0; page < engine.pageCount && engine.error == 0; ++page)
            engine.run(page);
    }
    if (engine.error == 0) {
        QElapsedTimer timer;
        timer.start();
        // The job's settings give way to one of the benchmark's own, on the
        // paper of any size: it saves into the output folder when asked to,
        // and never prints. The inputs stay where they lie.
        auto setting = std::make_shared<saveObject>();
        setting->size = core()->sizes.back();
        setting->saveEnabled = given.saveType >= 0;
        setting->savePath = QFileInfo(given.out).absoluteFilePath();
        setting->saveType = given.saveType;
        engine.job->saves = {setting};
        afterLastPage(engine, false, QString());
        for (int64_t page = 0; page < engine.pageCount && given.saveType < 0; ++page) {
            // As the result output does: the stored picture read beside the header's drawing.
            std::future<QImage> stored =
                startedBeside([&engine, page] { return engine.temporaryPictures(page, 1, engine.job->base); });
            const QImage header = engine.getHeaderPicture(page);
            const QImage joined = engine.combinePictures(header, stored.get());
            if (!given.out.isEmpty())
                joined.save(QDir(given.out).filePath(QStringLiteral("page%1.png").arg(page + 1)));
        }
        engine.stages["output"] += secondsOf(timer);
    }
    const double wallSeconds = secondsOf(wall);
    workerMemory.stop();
    const long workerPeak = workerMemory.peakKilobytes();
    const double mutoolSeconds = mutoolRenderSeconds(given);

    QJsonArray differences;
    for (const int64_t count : engine.differentList)
        differences.append(qint64(count));
    QJsonObject stages;
    for (const auto &[name, seconds] : engine.stages)
        stages.insert(QString::fromStdString(name), seconds);
    QJsonObject steps;
    for (const auto &[name, seconds] : engine.steps)
        steps.insert(QString::fromStdString(name), seconds);
    const QJsonObject line{{QStringLiteral("pages"), qint64(engine.pageCount)},
                           {QStringLiteral("differences"), differences},
                           {QStringLiteral("error"), qint64(engine.error)},
                           {QStringLiteral("message"), engine.errorMessage()},
                           {QStringLiteral("dpi"), given.dpi},
                           {QStringLiteral("wall_s"), wallSeconds},
                           {QStringLiteral("stages"), stages},
                           {QStringLiteral("comparison_steps"), steps},
                           {QStringLiteral("mutool_render_s"), mutoolSeconds},
                           {QStringLiteral("peak_rss_server_kb"), qint64(peakKilobytes())},
                           {QStringLiteral("peak_rss_worker_kb"), qint64(workerPeak)},
                           {QStringLiteral("peak_rss_together_kb"),
                            qint64(std::max(workerMemory.peakWithServerKilobytes(), peakKilobytes()))}};
    std::printf("%s\n", QJsonDocument(line).toJson(QJsonDocument::Compact).constData());
    return engine.error == 0 ? 0 : 2;
}
