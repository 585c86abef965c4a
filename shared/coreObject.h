#pragma once

#include "shared/configObject.h"
#include "shared/jobObject.h"
#include "shared/logObject.h"
#include "shared/sizeObject.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// The server's application-wide state: jobs, paper-size table, built-in
// presets, preferences and log, and where its three folders lie.
// Folder paths are native path texts; the constructor reads and creates nothing.
class coreObject {
public:
    coreObject();

    std::vector<jobRef> jobs;
    int64_t jobsVersion = 0;             // handed to the jobs-file reader; never assigned
    std::vector<sizeRef> sizes;          // the paper-size table; entry i has index i
    std::vector<jobRef> samplePresets;   // "標準", "厳密", "あいまい"
    configRef config;
    std::vector<logRef> logs;

    // The data folder "brenkline", created when missing. A failed creation is
    // not reported: the path then names a folder that does not exist.
    QString applicationDateFolder() const;
    // "brenkline_temp_server" in the data folder, created when missing; empty
    // when the data folder does not exist.
    QString applicationTemporaryFolder() const;
    // "<program name up to its first dot> Resources" beside the program; not created.
    QString applicationResourceFolder() const;

    // The path of a colour profile named by its system name ("Generic CMYK Profile.icc",
    // "Generic Gray Profile.icc", "Generic RGB Profile.icc"): the resource folder's file
    // when present, else the free profile that stands in for it; empty for an unknown name
    // that the resource folder does not hold.
    QString colorProfilePath(const QString &systemName) const;

    // The folder in which the data folder is made: the per-user generic data location,
    // or the folder set here (tests point it at a temporary folder; empty restores it).
    static void setApplicationDataLocation(const QString &folder);
    static QString applicationDataLocation();

    // The resource folder of a given program file (the rule of applicationResourceFolder).
    static QString resourceFolderFor(const QString &programFile);
    // colorProfilePath for a given resource folder.
    static QString colorProfilePathIn(const QString &resourceFolder, const QString &systemName);
    // Where the stand-in of a system profile lies (empty for an unknown name).
    static QString substituteProfilePath(const QString &systemName);
};

using coreRef = std::shared_ptr<coreObject>;

// The one application state of the running server, made by the application
// shell at start-up; null before that.
coreRef &core();
