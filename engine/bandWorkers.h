#pragma once

#include "engine/brenkError.h"
#include "shared/binaryImage.h"
#include "shared/pointObject.h"
#include "shared/rectObject.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <vector>

class consoleSender;
class QProcess;

// What every band job file of a page carries besides its own rows.
struct bandJobSettings {
    QString program;            // absolute path of the worker program
    QString folder;             // where the band job files live
    QString key;                // the inspection's key, first part of their names
    QString beforePath;
    QString afterPath;
    pointRef beforeOffset;
    pointRef afterOffset;
    rectRef pageSize;
    rectRef workingArea;
    int64_t colorSpace = 0;
    int64_t pixelByte = 0;
    int64_t responseDepth = 0;
    int64_t responseSize = 0;
    int64_t borderSize = 0;
    int64_t pointColor = 0;
    bool pointColorEnabled = false;
};

// One worker process per band, all at once: each band's job file is written,
// its worker started, polled and restarted when it failed, until every band
// has a result that verifies. Every process still running is ended when the
// object goes, on whatever path that happens.
class bandWorkers {
public:
    // What `run` gives when every band has a result.
    static constexpr int64_t finished = codeNone;
    static constexpr int64_t maximumStarts = 9;

    bandWorkers(bandJobSettings settings, std::vector<binaryImageRef> bands);
    ~bandWorkers();
    bandWorkers(const bandWorkers &) = delete;
    bandWorkers &operator=(const bandWorkers &) = delete;

    // Asked before each band is set up and after every poll pass: true ends the page.
    std::function<bool()> cancelRequested;
    // Told the page percentage (0 to 100) after every poll pass.
    std::function<void(int64_t pagePercent)> progressed;
    // A worker that has printed nothing and not ended for this long counts as a failed start.
    double silenceLimitSeconds = 300;
    // The longest wait between two poll passes; a worker that ends cuts it short.
    double pollSeconds = 0.2;

    // Removes old band job files and makes one sender per band, then runs the
    // poll loop: `finished`, or the code that ended it. Bands started
    // already are polled, not started again.
    int64_t run();
    // Sets the bands up and starts their workers one after another without
    // waiting for any, so that they run while the caller does other work
    // before `run`. It stops at the first band that does not start; `run`
    // goes on from there as its own first pass would have: that band is
    // started again, or its failure is the outcome.
    void startAll();
    // Ends every process that still runs.
    void closeAll();

    size_t bandCount() const { return states.size(); }
    const binaryImageRef &band(size_t j) const;
    // The band's verified PNG pictures, after `finished`.
    const QByteArray &borderData(size_t j) const;
    const QByteArray &pointData(size_t j) const;
    int64_t tryCount(size_t j) const;
    // Time spent reading and verifying results so far.
    double readingBackSeconds() const { return readingBack; }

    static QString bandFileName(const QString &key, size_t j);

private:
    struct bandState {
        binaryImageRef band;
        std::unique_ptr<consoleSender> sender;
        // Declared after its sender, so that it goes first: its signals reach the sender.
        std::unique_ptr<QProcess> process;
        QElapsedTimer quiet;    // since the start or the last console output
        bool verified = false;  // a result of the current start has verified
        bool readEarly = false; // its result was read once told complete, before the worker ended
        int64_t startCode = 0;  // how its start by startAll failed, for `run` to meet

        // Its worker has said "complete|" and its result is not read yet.
        bool readableBeforeEnd() const;
    };

    bandJobSettings settings;
    std::vector<std::unique_ptr<bandState>> states;
    double readingBack = 0;
    bool setUpDone = false;
    std::future<void> digestSetUp;

    bool setUp();
    // Check (and start, as often as needed) one band; `finished` or a failure code.
    int64_t pollBand(bandState &state, bool &running);
    int64_t startBand(bandState &state);
    // Reads the band's result back; true when it verifies, and the band is then done.
    bool readBack(bandState &state);
    // Lets the event loop run for the poll period, or only until a running
    // worker ends, so that a page never idles once its last band is done.
    void waitForPoll();
    static void endProcess(QProcess &process);
};
