#pragma once

#include "shared/bandPicture.h"
#include "shared/pointObject.h"
#include "shared/rectObject.h"

#include <QByteArray>
#include <QProcess>
#include <QString>

#include <cstdint>
#include <functional>

// One band's exchange between the server and a worker process: the band's
// parameters, written to and read from the band job file; the band result
// (the point and frame pictures as PNG) written by the worker into the same
// file and read back by the server; and the worker's console lines.
class consoleSender : public QProcess {
    Q_OBJECT
public:
    explicit consoleSender(QObject *parent = nullptr);

    // Band parameters (the band job file's content).
    int64_t colorSpace = 0;
    rectRef pageSize;
    int64_t responseSize = 0;
    int64_t responseDepth = 0;
    int64_t pixelByte = 0;
    rectRef workingArea;
    QString beforePath;
    QString afterPath;
    int64_t percent = 0;
    bool pointColorEnabled = false;
    int64_t borderSize = 0;
    QByteArray pointData;
    QByteArray borderData;
    int64_t pointColor = 0;
    QString sendfile;           // the band job file's path; empty means none
    bool sendComplete = false;
    bool sendError = false;
    int64_t tryCount = 0;
    pointRef beforeOffset;
    pointRef afterOffset;
    rectRef trimmingSize;
    QByteArray borderHash;
    QByteArray pointHash;
    bandPictureRef pointPicture;
    bandPictureRef borderPicture;

    // The wait between file attempts: waitSeconds in the server; the worker
    // sets workerWaitSeconds.
    std::function<void(double)> waitRoutine;

    static constexpr int fileAttempts = 6;
    static constexpr double attemptWaitSeconds = 0.5;
    // No picture of a band comes near this; more decoded bytes mean a broken file.
    static constexpr int64_t maxPictureBytes = int64_t(1) << 30;

    // New value objects for the five geometry fields.
    void constructor();
    // Server: writes the band job file. Worker: reads it; false also for a page of no width or height.
    bool exportBeginParameter();
    bool importBeginParameter();
    // Worker: replaces the band job file by the band result.
    bool exportCommitParameter();
    // Server: reads the band result; true only when both pictures are there and both digests match.
    bool importCommitParameter();
    // Server: clears the outcome flags before a start of the worker. It takes
    // the place of the device's rewind, which a process has no use for.
    bool reset() override;

    // Takes one delivery of console output: complete lines are handled in
    // order, a line cut between deliveries waits for its rest.
    void receiveConsoleText(const QByteArray &text);
    // Handles a last line that came without a line end.
    void finishConsoleText();

public slots:
    void Event_DataAvailable();

private:
    QByteArray consoleBuffer;

    void handleConsoleLine(const QByteArray &line);
    void waitBetweenAttempts() const;
    bool writeFileText(const QByteArray &text) const;
    bool readFileText(QByteArray &text) const;
};
