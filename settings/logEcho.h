#pragma once

#include "shared/logObject.h"

#include <QByteArray>

// A log entry shown in red is also written to standard error, so that a server
// without a display says in its journal why it does nothing.

// The entry as one line: its date, its job (when it has one) and its message.
QByteArray logEchoLine(const logObject &entry);
// Writes that line to standard error at once.
void echoToStandardError(const logObject &entry);
