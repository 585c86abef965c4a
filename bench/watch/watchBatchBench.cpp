// The server program itself, started headless on a watch folder of its own
// (automatic start, one job that saves TIFF results, keeps stock copies and
// files each new version into "旧版"): a few single pairs dropped into the
// idle watching server, then batches of one-page pairs, half PDF and half
// TIFF, dropped at once, each timed from the drop until every pair is
// saved and filed, with the server's resident memory sampled meanwhile.
// Prints one JSON line of the figures.
//
//   brenk_watch_bench [--batches 500,1000] [--singles 3]
#include "app/serverHome.h"
#include "platform/tiff/cmykTiffWriter.h"
#include "shared/coreObject.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Counts plain files only, not folders or hidden files. The default prefix is empty, and every
// name starts with that, so the whole folder is counted.
int filesNamed(const QString &folder, const QString &prefix = QString())
{
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot);
    return int(std::count_if(names.cbegin(), names.cend(), [&](const QString &name) { return name.startsWith(prefix); }));
}

// The first three fields, the averages over 1, 5 and 15 minutes: "0.52 0.58 0.59 1/467 12345"
// gives "0.52 0.58 0.59".
QString loadAverage()
{
    return QString::fromLatin1(readAll(QStringLiteral("/proc/loadavg"))).section(u' ', 0, 2);
}

// Cuts the number out of a line such as "VmRSS:   123456 kB": what follows the colon is trimmed
// and its first word, 123456, converted. Without such a line the result is 0.
long residentKilobytes(qint64 pid)
{
    const QString status = QString::fromLatin1(readAll(QStringLiteral("/proc/%1/status").arg(pid)));
    for (const QString &line : status.split(u'\n'))
        if (line.startsWith(QStringLiteral("VmRSS:")))
            return line.section(u':', 1).trimmed().section(u' ', 0, 0).toLong();
    return 0;
}

// A 120 x 80 CMYK page at 72 dpi with a black box, and with `changed` a cyan one too.
QByteArray tiffPage(const QString &scratch, bool changed)
{
    const int width = 120, height = 80;
    // Four bytes a pixel in the order C, M, Y, K, rows without padding: 120 x 80 x 4 = 38400
    // bytes, all starting as no ink.
    std::vector<uint8_t> samples(size_t(width * height * 4), 0);
    // Sets one ink to full inside the box and checks no bounds, so a box must lie within the page.
    // Pixel (10, 10) in black is byte (10 * 120 + 10) * 4 + 3 = 4843.
    auto box = [&](int x0, int y0, int w, int h, int channel) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                samples[size_t((y * width + x) * 4 + channel)] = 255;
    };
    box(10, 10, 60, 40, 3);
    if (changed)
        box(80, 50, 20, 20, 0);
    // The writer works on a file, so the page goes through `scratch` and is read back as bytes. An
    // empty result means the write failed, which main tests before it starts the server.
    cmykTiffWriter writer;
    if (!writer.write(scratch, samples.data(), width, height, width * 4, 72))
        return {};
    return readAll(scratch);
}

// Made once and written out again for each pair, so a drop costs only file writes and renames.
struct pairBytes {
    QByteArray oldPdf, newPdf, oldTiff, newTiff;
};

// Holds the server process and the folder it lives in. The calls go in order: setUp writes the
// settings, start launches the program on them, drop feeds it pairs, and stop ends it. The folder
// belongs to the caller and must outlast the process.
class benchServer {
public:
    explicit benchServer(const QString &home) : root(home) {}

    QString path(const QString &relative) const { return QDir(root).filePath(relative); }

    bool setUp()
    {
        const serverHome home(root);
        // "run" becomes the server's XDG runtime directory, which has to be open to its owner
        // only, hence the mode 0700. "stage" lies under the same root as the watch folder, so
        // files can be renamed across instead of copied.
        for (const char *folder : {"run", "stage"})
            QDir(root).mkpath(QString::fromUtf8(folder));
        ::chmod(QFile::encodeName(path(QStringLiteral("run"))).constData(), 0700);
        auto config = std::make_shared<configObject>();
        config->autoStart = true;
        config->logDate = 30;
        return home.writeSettings({home.watchJob()}, config);
    }

    bool start(const QString &program)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Has to be complete before the process starts. The XDG variables point into the bench's
        // own folder, which keeps the server away from the settings and data of the user who runs
        // it.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.remove(QStringLiteral("DISPLAY"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("run")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), path(QStringLiteral("cache")));
        server.setProcessEnvironment(environment);
        // The server's errors show on this program's stderr, while its standard output is dropped,
        // so that stdout carries the JSON line alone.
        server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server.setStandardOutputFile(QProcess::nullDevice());
        server.start(program, {});
        return server.waitForStarted(30000);
    }

    void stop()
    {
        // Asks first and gives the server a minute to finish, then kills it. The last wait
        // collects the ended process.
        server.terminate();
        if (!server.waitForFinished(60000))
            server.kill();
        server.waitForFinished(5000);
    }

    qint64 pid() const { return server.processId(); }

    // Old files straight into "旧版", new ones written aside and then renamed
    // into "新版" one after the other, as fast as the file system goes.
    bool drop(const QString &prefix, int pairs, const pairBytes &bytes)
    {
        QStringList staged;
        for (int i = 0; i < pairs; ++i) {
            // Even numbers are PDF and odd ones TIFF: b0_00000.pdf, b0_00001.tif and so on. A drop
            // of one pair is therefore a PDF pair.
            const bool pdf = i % 2 == 0;
            const QString name = QStringLiteral("%1%2.%3").arg(prefix).arg(i, 5, 10, QLatin1Char('0'))
                                     .arg(pdf ? QStringLiteral("pdf") : QStringLiteral("tif"));
            if (!writeAll(path(QStringLiteral("W/旧版/") + name), pdf ? bytes.oldPdf : bytes.oldTiff) ||
                !writeAll(path(QStringLiteral("stage/") + name), pdf ? bytes.newPdf : bytes.newTiff))
                return false;
            staged << name;
        }
        // Runs only when every old file is in place and every new one fully written. A rename
        // shows the file whole at once, so the server cannot meet a half-written one, and the
        // batch arrives as a burst.
        for (const QString &name : staged)
            if (!QFile::rename(path(QStringLiteral("stage/") + name), path(QStringLiteral("W/新版/") + name)))
                return false;
        return true;
    }

    // Every dropped pair saved and its new file gone from "新版".
    bool done(const QString &prefix, int pairs) const
    {
        // The prefix separates this batch's results from earlier ones, which still lie in "save".
        // A pair that saves nothing keeps the count short, and the batch then runs to its time
        // limit.
        return filesNamed(path(QStringLiteral("save")), prefix) == pairs && filesNamed(path(QStringLiteral("W/新版"))) == 0;
    }

    // Counts over the whole run, not per batch.
    int failed() const { return filesNamed(path(QStringLiteral("W/エラー"))); }

    bool running() { return server.state() == QProcess::Running; }

private:
    QString root;
    QProcess server;
};

// Memory is in KiB. The peak is the highest sample, so a rise and fall between two samples is not
// seen. `complete` stays false after a failed drop or a timeout.
struct batchFigures {
    int pairs = 0;
    double seconds = 0;
    long rssStart = 0, rssPeak = 0, rssEnd = 0;
    bool complete = false;
};

// Waits for the batch, sampling the server's memory every half second.
batchFigures runBatch(benchServer &server, const QString &prefix, int pairs, const pairBytes &bytes, double limit)
{
    batchFigures figures;
    figures.pairs = pairs;
    figures.rssStart = residentKilobytes(server.pid());
    figures.rssPeak = figures.rssStart;
    QElapsedTimer clock;
    if (!server.drop(prefix, pairs, bytes))
        return figures;
    // Starts once the last file has been renamed, so the time of writing the files is not in the
    // figure.
    clock.start();
    while (clock.elapsed() < qint64(limit * 1000) && server.running()) {
        if (server.done(prefix, pairs)) {
            figures.complete = true;
            break;
        }
        figures.rssPeak = std::max(figures.rssPeak, residentKilobytes(server.pid()));
        // The pause is also the grain of the timing: a single pair is read to about 50 ms, a batch
        // to about half a second.
        QThread::msleep(pairs == 1 ? 50 : 500);
    }
    figures.seconds = double(clock.elapsed()) / 1000.0;
    figures.rssEnd = residentKilobytes(server.pid());
    return figures;
}

// Text that is no number converts to 0 and is dropped with the zeros and negatives: "500,x,0,1000"
// gives 500 and 1000. The seconds for a pair can thus be divided by the count later.
std::vector<int> numbers(const QString &text)
{
    std::vector<int> values;
    for (const QString &part : text.split(u',', Qt::SkipEmptyParts))
        if (part.toInt() > 0)
            values.push_back(part.toInt());
    return values;
}

QString option(const QStringList &arguments, const QString &name, const QString &fallback)
{
    const qsizetype at = arguments.indexOf(name);
    return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1] : fallback;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    core() = std::make_shared<coreObject>();
    const QStringList arguments = app.arguments();
    const std::vector<int> batches = numbers(option(arguments, QStringLiteral("--batches"), QStringLiteral("500,1000")));
    const int singles = option(arguments, QStringLiteral("--singles"), QStringLiteral("3")).toInt();
    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("brenkline2-server"));

    QTemporaryDir home;
    // Declared after the temporary folder, so it is destroyed before the folder is deleted.
    benchServer server(home.path());
    pairBytes bytes;
    bytes.oldPdf = document("");
    // PDF operators: `k` sets full cyan as the fill, `re f` fills a 20 x 20 box at (70, 50). It is
    // the counterpart of the cyan box in the changed TIFF.
    bytes.newPdf = document(" 1 0 0 0 k 70 50 20 20 re f");
    bytes.oldTiff = tiffPage(server.path(QStringLiteral("old.tif")), false);
    bytes.newTiff = tiffPage(server.path(QStringLiteral("new.tif")), true);
    if (bytes.oldTiff.isEmpty() || bytes.newTiff.isEmpty() || !server.setUp() || !server.start(program)) {
        std::fprintf(stderr, "the server could not be set up or started\n");
        return 1;
    }
    const QString loadBefore = loadAverage();

    // The countdown of a minute, then the first pass: a warm-up pair marks it.
    const batchFigures warm = runBatch(server, QStringLiteral("warm"), 1, bytes, 180);
    // Without a finished warm-up the start-up wait would fall into the first measured pair, so the
    // run ends here, with the server stopped first.
    if (!warm.complete) {
        std::fprintf(stderr, "the warm-up pair was not inspected\n");
        server.stop();
        return 1;
    }
    std::fprintf(stderr, "watching; warm-up pair done %.1f s after the drop\n", warm.seconds);

    std::vector<double> singleSeconds;
    for (int i = 0; i < singles; ++i) {
        // Dropped at another phase of the pass cadence each time.
        QThread::msleep(1700 * unsigned(i + 1));
        const batchFigures single = runBatch(server, QStringLiteral("one%1_").arg(i), 1, bytes, 60);
        // -1 marks a pair that was not finished in its 60 seconds; the run goes on with the next.
        singleSeconds.push_back(single.complete ? single.seconds : -1);
        std::fprintf(stderr, "single pair %d: %.1f s\n", i + 1, single.seconds);
    }

    std::vector<batchFigures> results;
    for (size_t i = 0; i < batches.size(); ++i) {
        QThread::msleep(1000);
        // The limit grows with the batch: 500 pairs get 60 + 1000 = 1060 seconds. The underscore
        // after the index keeps "b1_" from also matching the files of "b10_".
        const batchFigures batch =
            runBatch(server, QStringLiteral("b%1_").arg(i), batches[i], bytes, 60.0 + batches[i] * 2.0);
        results.push_back(batch);
        std::fprintf(stderr, "batch of %d pairs: %.1f s (%.3f s a pair), %s; memory %ld -> peak %ld -> %ld KiB\n",
                     batch.pairs, batch.seconds, batch.seconds / batch.pairs, batch.complete ? "complete" : "INCOMPLETE",
                     batch.rssStart, batch.rssPeak, batch.rssEnd);
    }
    // Read before the server stops and while the temporary folder still exists.
    const int failed = server.failed();
    const QString loadAfter = loadAverage();
    server.stop();

    QString singlesJson, batchesJson;
    // The JSON is put together by hand: a comma goes in front of each entry but the first, which
    // finds the text still empty.
    for (double s : singleSeconds)
        singlesJson += (singlesJson.isEmpty() ? "" : ",") + QString::number(s, 'f', 2);
    for (const batchFigures &b : results)
        batchesJson += QStringLiteral("%1{\"pairs\":%2,\"seconds\":%3,\"complete\":%4,\"rss_kib\":[%5,%6,%7]}")
                           .arg(batchesJson.isEmpty() ? "" : ",")
                           .arg(b.pairs)
                           .arg(b.seconds, 0, 'f', 1)
                           .arg(b.complete ? "true" : "false")
                           .arg(b.rssStart)
                           .arg(b.rssPeak)
                           .arg(b.rssEnd);
    std::printf("{\"single_seconds\":[%s],\"batches\":[%s],\"in_error\":%d,\"load_before\":\"%s\",\"load_after\":\"%s\"}\n",
                qPrintable(singlesJson), qPrintable(batchesJson), failed, qPrintable(loadBefore),
                qPrintable(loadAfter));
    // The exit code is 0 when every batch finished and the error folder is empty. With no batches
    // asked for, all_of is true and the folder alone decides.
    bool complete = std::all_of(results.cbegin(), results.cend(), [](const batchFigures &b) { return b.complete; });
    return complete && failed == 0 ? 0 : 1;
}
