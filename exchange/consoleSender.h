#pragma once

#include "exchange/bandJob.h"
#include "exchange/bandResult.h"
#include "exchange/consoleLines.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

// One band's exchange between the server and a worker process, the same in
// both programs: the band's parameters, written to and read from the band
// job file; the band result written by the worker into the same file and
// read back by the server; and the worker's console lines as the server
// reads them. The server starts the worker itself (engine/bandWorkers).
class consoleSender : public bandJob, public bandResult, public consoleLines {
public:
    consoleSender();

    QString sendfile;           // the band job file's path; empty means none
    int64_t tryCount = 0;       // the band's starts so far; only the server counts them

    // The wait between file attempts: waitSeconds in the server; the worker
    // sets workerWaitSeconds.
    std::function<void(double)> waitRoutine;

    static constexpr int fileAttempts = 6;
    static constexpr double attemptWaitSeconds = 0.5;

    // Server: writes the band job file. Worker: reads it; false also for a page of no width or height.
    bool exportBeginParameter();
    bool importBeginParameter();
    // Worker: replaces the band job file by the band result.
    bool exportCommitParameter();
    // Server: reads the band result; true only when both pictures are there and both digests match.
    bool importCommitParameter();

private:
    void waitBetweenAttempts() const;
    bool writeFileText(const QByteArray &text) const;
    bool readFileText(QByteArray &text) const;
};
