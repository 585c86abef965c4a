#pragma once

#include <QString>

#include <memory>

// One entry of the processing log.
class logObject {
public:
    // Stamps the entry with the current local time as date text.
    logObject();
    virtual ~logObject() = default;

    QString message;
    QString date;
    QString job;
    bool error = false;
    bool output = true;  // written to the log file when the log is saved
};

using logRef = std::shared_ptr<logObject>;
