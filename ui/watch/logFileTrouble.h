#pragma once

#include <QString>

#include <cstdint>

// Whether the log file takes the outcomes appended to it: a failure is told
// once, and again only after a write has worked in between.
class logFileTrouble {
public:
    // After an append to the log file (`code` the settings store's on failure):
    // the message to show when this failure is news, otherwise empty.
    QString afterAppend(bool written, int64_t code);
    // The log file cannot take an entry now.
    bool failing() const { return failingNow; }

    // The message for the log file of the data folder that failed with that code.
    static QString message(int64_t code);

private:
    bool failingNow = false;
};
