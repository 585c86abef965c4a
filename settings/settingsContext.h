#pragma once

#include "shared/jobObject.h"
#include "shared/sizeObject.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <functional>
#include <vector>

// What the settings store takes from the application state: the data folder,
// the paper-size table, the built-in presets, the clock and the folders in which
// the earlier generation kept its settings. Tests set each to their own.
class settingsContext {
public:
    // The data folder; empty when it cannot be had.
    std::function<QString()> dataFolder;
    std::vector<sizeRef> sizes;
    std::vector<jobRef> presets;
    std::function<QDateTime()> now;
    // The per-user data folder, the per-user configuration folder and the system
    // configuration folder, in this order; an empty entry is a folder that cannot be had.
    std::function<std::array<QString, 3>()> legacyFolders;

    // The data folder, tables and clock of the running server's application state;
    // with no application state yet, no data folder and an empty paper table.
    static settingsContext fromCore();
    // The three platform folders of the earlier generation's settings.
    static std::array<QString, 3> platformLegacyFolders();
};
