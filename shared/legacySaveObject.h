#pragma once

#include <QString>

#include <cstdint>
#include <memory>

// One save setting of the earlier generation's job format, as the import
// reads it. Field names are those of that format, letter for letter.
class legacySaveObject {
public:
    QString Path;
    int64_t Size = 0;
    int64_t PrintFit = 0;
    int64_t SaveQuarity = 0;
    bool PrintFlag = false;
    QString PrintString;
    int64_t SaveType = 0;
    QString Name;
    QString PageString;
    QString PrinterName;
    bool PrintOrien = false;
};

using legacySaveRef = std::shared_ptr<legacySaveObject>;
