#include "bandWorkers.h"

#include "exchange/consoleSender.h"
#include "platform/codec/digest.h"
#include "shared/parallelRows.h"
#include "shared/waitSeconds.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>

bandWorkers::bandWorkers(bandJobSettings jobSettings, std::vector<binaryImageRef> bands)
    : settings(std::move(jobSettings))
{
    for (binaryImageRef &band : bands) {
        auto state = std::make_unique<bandState>();
        state->band = std::move(band);
        states.push_back(std::move(state));
    }
}

bandWorkers::~bandWorkers()
{
    closeAll();
}

QString bandWorkers::bandFileName(const QString &key, size_t j)
{
    return key + QStringLiteral("_split_") + QString::number(j) + QStringLiteral(".plist");
}

const binaryImageRef &bandWorkers::band(size_t j) const
{
    return states.at(j)->band;
}

const QByteArray &bandWorkers::borderData(size_t j) const
{
    return states.at(j)->sender->borderData;
}

const QByteArray &bandWorkers::pointData(size_t j) const
{
    return states.at(j)->sender->pointData;
}

int64_t bandWorkers::tryCount(size_t j) const
{
    const auto &sender = states.at(j)->sender;
    return sender ? sender->tryCount : 0;
}

void bandWorkers::endProcess(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.kill();
    process.waitForFinished(5000);
}

void bandWorkers::closeAll()
{
    for (auto &state : states) {
        if (state->process)
            endProcess(*state->process);
    }
}

bool bandWorkers::setUp()
{
    for (size_t j = 0; j < states.size(); ++j) {
        if (cancelRequested && cancelRequested())
            return false;
        const QString file = QDir(settings.folder).filePath(bandFileName(settings.key, j));
        if (QFile::exists(file))
            QFile::remove(file);
        auto sender = std::make_unique<consoleSender>();
        sender->beforePath = settings.beforePath;
        sender->beforeOffset = settings.beforeOffset;
        sender->afterPath = settings.afterPath;
        sender->afterOffset = settings.afterOffset;
        sender->colorSpace = settings.colorSpace;
        sender->pixelByte = settings.pixelByte;
        sender->pageSize = settings.pageSize;
        sender->trimmingSize = states[j]->band->position;
        sender->responseDepth = settings.responseDepth;
        sender->responseSize = settings.responseSize;
        sender->workingArea = settings.workingArea;
        sender->pointColorEnabled = settings.pointColorEnabled;
        sender->pointColor = settings.pointColor;
        sender->borderSize = settings.borderSize;
        sender->sendfile = file;
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::SeparateChannels);
        // Only the console lines on standard output are read; the rest is dropped.
        process->setStandardErrorFile(QProcess::nullDevice());
        bandState *raw = states[j].get();
        // The sender reads the lines before anything else hears of them.
        QObject::connect(process.get(), &QProcess::readyReadStandardOutput, process.get(), [raw] {
            raw->sender->receiveConsoleText(raw->process->readAllStandardOutput());
            raw->quiet.restart();
        });
        QObject::connect(process.get(), &QProcess::finished, process.get(), [raw] {
            raw->sender->receiveConsoleText(raw->process->readAllStandardOutput());
            raw->sender->finishConsoleText();
        });
        states[j]->sender = std::move(sender);
        states[j]->process = std::move(process);
    }
    // Every result read back is verified by its digests. The process's first
    // digest costs a millisecond or two of setting up, which would hold up
    // the first band read back and every band ended behind it: it is done
    // while the workers run.
    static std::atomic<bool> digestAsked{false};
    if (!states.empty() && !digestAsked.exchange(true))
        digestSetUp = startedBeside(prepareSha256Digest);
    setUpDone = true;
    return true;
}

void bandWorkers::startAll()
{
    if (!setUp())
        return;
    for (auto &state : states) {
        state->startCode = startBand(*state);
        if (state->startCode != finished || state->process->state() == QProcess::NotRunning)
            return;
    }
}

int64_t bandWorkers::startBand(bandState &state)
{
    consoleSender &sender = *state.sender;
    ++sender.tryCount;
    if (sender.tryCount > maximumStarts)
        return codeTooManyStarts;
    if (!sender.exportBeginParameter())
        return codeJobFileNotWritten;
    sender.reset();
    state.verified = false;
    state.readEarly = false;
    // The program and its one argument go to the system as a list: no shell reads them.
    state.process->start(settings.program, {QDir::toNativeSeparators(sender.sendfile)}, QIODevice::ReadOnly);
    state.process->waitForStarted(5000);
    state.quiet.start();
    return finished;
}

int64_t bandWorkers::pollBand(bandState &state, bool &running)
{
    consoleSender &sender = *state.sender;
    QProcess &process = *state.process;
    if (state.startCode != finished)
        return state.startCode;
    bool needStart = sender.tryCount == 0;
    for (;;) {
        if (needStart) {
            const int64_t code = startBand(state);
            if (code != finished)
                return code;
        }
        needStart = true;
        if (state.verified)
            return finished;
        if (process.state() != QProcess::NotRunning) {
            // A worker says "complete|" once its result is written; what is
            // left of it is ending its process, a millisecond or two that
            // the page need not wait. A result that does not verify yet is
            // judged again once the worker has ended, as always.
            if (state.readableBeforeEnd()) {
                state.readEarly = true;
                if (readBack(state))
                    return finished;
            }
            if (state.quiet.isValid() && double(state.quiet.elapsed()) > silenceLimitSeconds * 1000.0) {
                endProcess(process);
                continue;
            }
            running = true;
            return finished;
        }
        if (sender.sendError)
            continue;
        if (!readBack(state))
            continue;
        return finished;
    }
}

bool bandWorkers::bandState::readableBeforeEnd() const
{
    return !verified && !readEarly && sender->sendComplete && !sender->sendError;
}

bool bandWorkers::readBack(bandState &state)
{
    consoleSender &sender = *state.sender;
    QElapsedTimer reading;
    reading.start();
    const bool intact = sender.importCommitParameter();
    readingBack += double(reading.nsecsElapsed()) / 1e9;
    if (!intact)
        return false;
    state.verified = true;
    sender.percent = 100;
    return true;
}

int64_t bandWorkers::run()
{
    if (!setUpDone && !setUp())
        return codeUserCancel;
    for (;;) {
        bool running = false;
        int64_t sum = 0;
        for (auto &state : states) {
            const int64_t code = pollBand(*state, running);
            if (code != finished)
                return code;
            sum += state->sender->percent;
        }
        if (progressed)
            progressed(states.empty() ? 100 : int64_t(std::trunc(double(sum) / double(states.size()))));
        if (cancelRequested && cancelRequested())
            return codeUserCancel;
        if (!running)
            return finished;
        waitForPoll();
    }
}

void bandWorkers::waitForPoll()
{
    if (!QCoreApplication::instance()) {
        waitSeconds(pollSeconds);
        return;
    }
    QEventLoop loop;
    for (auto &state : states) {
        QProcess &process = *state->process;
        // Ended or told complete since the pass looked at it: its band is read at once.
        if ((!state->verified && process.state() == QProcess::NotRunning) || state->readableBeforeEnd())
            return;
        if (process.state() != QProcess::NotRunning && !state->verified) {
            QObject::connect(&process, &QProcess::stateChanged, &loop, [&loop](QProcess::ProcessState now) {
                if (now == QProcess::NotRunning)
                    loop.quit();
            });
            // The sender reads its lines first: it was connected when the process was made.
            QObject::connect(&process, &QProcess::readyReadStandardOutput, &loop, [&loop, raw = state.get()] {
                if (raw->readableBeforeEnd())
                    loop.quit();
            });
        }
    }
    QTimer::singleShot(std::max(1, int(std::ceil(pollSeconds * 1000.0))), &loop, &QEventLoop::quit);
    loop.exec();
}
