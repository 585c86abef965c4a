#pragma once

// The settings store's inner steps: value texts, building and reading the three
// file formats, the migrations and the earlier generation's job list. The store's
// operations are thin wrappers around these; tests reach them here.

#include "shared/configObject.h"
#include "shared/jobObject.h"
#include "shared/legacyJobObject.h"
#include "shared/logObject.h"
#include "shared/sizeObject.h"
#include "shared/xmlBytes.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace pugi {
class xml_document;
}

namespace settingsDetail {

// Directions of convertValue.
enum : int64_t { flagToText = 1, dateToText = 2, textToFlag = 3, textToDate = 4 };

// The store's value conversion: a flag to "1"/"0", a date to date text, a text to
// a flag (only "1" is true) and date text to a date. Any other type, and a value
// that holds no date for dateToText, gives an empty value.
QVariant convertValue(const QVariant &value, int64_t type);

// Plain decimal with "-" for negatives, whatever the locale.
QString integerText(int64_t value);
// Decimal notation with "." that reads back to the same double.
QString realText(double value);
using ::base64Lines;
// Names of elements compared without regard to ASCII letter case.
bool sameName(const char *name, const char *expected);

// The serialised jobs document of a list; false when a job, its offset point, a save
// setting or its paper size is missing.
bool buildJobsText(const std::vector<jobRef> &jobs, QByteArray &text);
// Reads a jobs document into `jobs` (not migrated). Returns 0, or errorDocument for a
// malformed document or a "saves" with an out-of-range "save_size" (one without any
// gives a setting without a paper size), or
// errorOtherSystem for another system's file or a layout below 20. `version` is the
// caller's and becomes the document's when it has one.
int64_t readJobsText(const QByteArray &text, int64_t &version, const std::vector<sizeRef> &sizes,
                     std::vector<jobRef> &jobs);
// Brings jobs of an older layout to the present meaning of their fields.
bool adjustmentJobs(std::vector<jobRef> &jobs, int64_t version, const std::vector<jobRef> &presets);

QByteArray buildPreferencesText(const configObject &config);
// The log retention of preferences never read, or read without a number of days.
constexpr int64_t defaultLogDays = 10;
// Fills `config` from a preferences document; `version` becomes the document's when it
// has one. Returns 0, or errorDocument for a document that does not parse; then `config`
// and `version` are left as they were. A "version" or "log_date" that is no number, or an
// "auto_start" that is no flag ("1", "0", "true", "false" in any letter case), is read as
// any text is ("yes" is off, "30days" is 30), except that a "log_date" with no number at
// its start keeps the default days; each such element is listed in `notOfKind` as
// name「text」.
int64_t readPreferencesText(const QByteArray &text, configObject &config, int64_t &version, QStringList &notOfKind);
// Preferences without a version keep the log 10 days.
bool adjustmentConfig(configObject &config, int64_t version);

// One line of the log file, without its line ending.
struct logLine {
    QString date;
    QString job;
    QString message;
    bool error = false;
};
// One entry's line of the log file, its CR LF included.
QByteArray logLineText(const logObject &entry);
// The log file's text: one CR LF line per entry to be written; false on an empty entry.
bool buildLogText(const std::vector<logRef> &logs, QByteArray &text);
// A line split as date, job, message and flag: the date ends at the first comma, the job
// at the second, the flag follows the last; the message is all between. None for a line
// of fewer than four fields. One empty field after the flag is dropped.
std::optional<logLine> splitLogLine(QStringView line);
// Whole days from `date` to `now` on the local clock, rounded down.
int64_t ageInDays(const QDateTime &date, const QDateTime &now);
// The entries of a log text that parse and are at most `keepDays` old, in file order. Text
// after the last line ending is a line cut short and is passed over.
std::vector<logRef> readLogText(const QByteArray &text, int64_t keepDays, const QDateTime &now);

// Reads a whole file; false when it cannot be opened or read, or names a folder.
bool readWholeFile(const QString &file, QByteArray &bytes);
// Replaces a file by the text in one atomic step; false leaves the earlier file as it was.
bool replaceFile(const QString &file, const QByteArray &bytes);
// Adds a line at the end of a text file, made when missing, and waits until it is on the
// disk. A line left cut short at the end by an earlier write is dropped first; a write that
// fails is taken back. False when the file cannot be opened, written or synced.
bool appendLine(const QString &file, const QByteArray &line);

// The earlier generation's job list; none for a missing document or a failure of the XML layer.
std::optional<std::vector<legacyJobRef>> JobsInput_legacy(const pugi::xml_document *document);
// One earlier-generation job as a present-day job; null when a save record names a paper
// size outside the table.
jobRef convertLegacyJob(const legacyJobObject &legacy, const std::vector<sizeRef> &sizes);
// The first of the folders whose "Preferences" child holds the earlier generation's jobs
// file, as the file's native path; empty when none does or a folder cannot be had.
QString findLegacyJobsFile(const std::array<QString, 3> &folders);

} // namespace settingsDetail
