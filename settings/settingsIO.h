#pragma once

#include "settings/settingsContext.h"

#include "shared/configObject.h"
#include "shared/jobObject.h"
#include "shared/logObject.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// The settings store: the jobs file, the preferences file and the log file of
// the data folder, and exported job lists. Every file operation sets `error` to 0
// first and returns true exactly when it leaves no code there. A read fills the
// caller's list or object only when it succeeds; a write replaces its file as a
// whole, so a failed write leaves the earlier file as it was. The log file alone
// also takes single entries at its end as they are made.
class settingsIO {
public:
    // Outcome codes of the file operations.
    enum : int64_t {
        errorNoPlace = 1001,      // no data folder, or a path that gives no file
        errorDocument = 1002,     // building, parsing or reading out the XML document
        errorMissing = 1003,      // the file to be read does not exist
        errorFile = 1004,         // opening, reading, writing or committing the file
        errorMigration = 1005,    // a migration reported failure
        errorOtherSystem = 1006,  // another system's jobs file, or a layout older than 20
    };

    // The layout version this release writes and the oldest jobs layout it reads.
    static constexpr int64_t formatVersion = 24;
    static constexpr int64_t oldestJobsVersion = 20;
    // Kept as the original system's name so that job files move between
    // installations unchanged; the jobs reader refuses any other.
    static constexpr char targetSystem[] = "windows";

    static constexpr char jobsFileName[] = "brenkline2_jobs.plist";
    static constexpr char preferencesFileName[] = "brenkline2_pref.plist";
    static constexpr char logFileName[] = "brenkline2_logs.plist";
    static constexpr char legacyJobsFileName[] = "brenkline_jobs.plist";

    // Element names of the jobs file.
    static constexpr char NODE_BASE_IMAGE[] = "base_image";
    static constexpr char NODE_BORDER_COLOR[] = "border_color";
    static constexpr char NODE_BORDER_COLOR_ENABLED[] = "border_color_enabled";
    static constexpr char NODE_BORDER_SIZE[] = "border_size";
    static constexpr char NODE_DIFFERENCES_SAVE[] = "differences_save";
    static constexpr char NODE_HEADER_VISIBLE[] = "header_visible";
    static constexpr char NODE_JOB_NAME[] = "job_name";
    static constexpr char NODE_JPEG_QUARITY[] = "jpeg_quality";
    static constexpr char NODE_LEAVE_BEFORE[] = "leave_before";
    static constexpr char NODE_MATCH_NUMBER_TYPE[] = "match_number_type";
    static constexpr char NODE_MATCH_NUMBER_VALUE[] = "match_number_value";
    static constexpr char NODE_MATCH_SYMBOL_TYPE[] = "match_symbol_type";
    static constexpr char NODE_MATCH_SYMBOL_VALUE[] = "match_symbol_value";
    static constexpr char NODE_MATCH_TYPE[] = "match_type";
    static constexpr char NODE_MOVE_BEFORE[] = "move_before";
    static constexpr char NODE_PAGE_STRING[] = "page_string";
    static constexpr char NODE_POINT_COLOR[] = "color_diff";
    static constexpr char NODE_POINT_COLOR_ENABLED[] = "point_color_enabled";
    static constexpr char NODE_PRESET_INDEX[] = "preset_index";
    static constexpr char NODE_PRINTER_NAME[] = "printer_name";
    static constexpr char NODE_PRINT_ENABLED[] = "print_enabled";
    static constexpr char NODE_PRINT_FIT[] = "print_fit";
    static constexpr char NODE_PRINT_ROTATE[] = "print_rotate";
    static constexpr char NODE_PRINT_STRING[] = "print_string";
    static constexpr char NODE_RESPONSE_DEPTH[] = "response_depth";
    static constexpr char NODE_RESPONSE_SIZE[] = "response_size";
    static constexpr char NODE_SAVE_ENABLED[] = "save_enabled";
    static constexpr char NODE_SAVE_PATH[] = "save_path";
    static constexpr char NODE_SAVE_SIZE[] = "save_size";
    static constexpr char NODE_SORT_RULE[] = "sort_rule";
    static constexpr char NODE_STEP_DEPTH[] = "step_depth";
    static constexpr char NODE_STOCK_ENABLED[] = "stock_enabled";
    static constexpr char NODE_STOCK_INDEX[] = "stock_index";
    static constexpr char NODE_STOCK_INDEX_ENABLED[] = "stock_index_enabled";
    static constexpr char NODE_STOCK_PATH[] = "stock_path";
    static constexpr char NODE_UPDATE_BEFORE[] = "update_before";
    static constexpr char NODE_WATCH_CHILD[] = "watch_child";
    static constexpr char NODE_WATCH_PATH[] = "watch_path";

    // Uses the data folder and tables of the running server's application state.
    settingsIO();
    explicit settingsIO(settingsContext context);
    virtual ~settingsIO() = default;

    int64_t error = 0;
    // The elements of the last preferences read (appInput) whose value was not of
    // its kind, as name「text」: the file was read all the same, and is damaged.
    QStringList valuesNotOfKind;

    // An empty path means the operation's fixed file in the data folder.
    virtual bool JobsOutput(const std::vector<jobRef> &jobs, const QString &path);
    // `version` stands for a document without "version"; `flag` has no effect.
    virtual bool jobsInput(std::vector<jobRef> &jobs, int64_t version, const QString &path, bool flag);
    virtual bool appOutput(const configRef &config, const QString &path);
    virtual bool appInput(const configRef &config, const QString &path);
    // The earlier generation's jobs file in one of its three folders, or empty.
    virtual QString getLegacyPath();
    virtual bool logInput(std::vector<logRef> &logs, const configRef &config, const QString &path);
    virtual bool logOutput(const std::vector<logRef> &logs, const configRef &config, const QString &path);
    // Adds one entry's line at the end of the log file, made when missing, and has it on
    // the disk before returning, so a kill or a crash loses no entry already made. An
    // entry not to be written leaves the file alone. A line an earlier write left cut
    // short is dropped first. On false, `error` holds 1001 or 1004.
    virtual bool logAppend(const logRef &entry, const QString &path);

    const settingsContext &context() const { return environment; }

private:
    // The fixed file in the data folder; false when the data folder cannot be had or is missing.
    bool fixedFile(const char *fileName, QString &file);
    // The file a writer replaces: the fixed file, or the file a path names, which must exist
    // unless `mayCreate`; false when there is no place for it.
    bool writerFile(const char *fileName, const QString &path, bool mayCreate, QString &file);
    // Places a whole built text in its file, replacing it in one step.
    bool writeSettingsFile(const char *fileName, const QString &path, bool mayCreate, const QByteArray &text);
    // The existing file a reader reads: 0, or the code for a missing data folder or file.
    int64_t readerFile(const char *fileName, const QString &path, QString &file);

    settingsContext environment;
};
