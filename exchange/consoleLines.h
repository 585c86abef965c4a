#pragma once

#include <QByteArray>

#include <cstdint>

// The worker's console lines as the server reads them: "percent|n|" for its
// progress, then "complete|" or "error|" as its last line.
class consoleLines {
public:
    int64_t percent = 0;        // the last progress, 0 to 100
    bool sendComplete = false;
    bool sendError = false;

    // Takes one delivery of console output: complete lines are handled in
    // order, a line cut between deliveries waits for its rest.
    void receiveConsoleText(const QByteArray &text);
    // Handles a last line that came without a line end.
    void finishConsoleText();
    // Clears the outcome flags before a start of the worker; the progress stays.
    void reset();

private:
    QByteArray consoleBuffer;

    void handleConsoleLine(const QByteArray &line);
};
