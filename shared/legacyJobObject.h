#pragma once

#include "shared/legacySaveObject.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// One job of the earlier generation's settings format, as the import reads it.
// Field names are those of that format, letter for letter, typos included.
class legacyJobObject {
public:
    QString RootPath;
    QString JobName;
    int64_t kenDapth = 0;
    int64_t kenSize = 0;
    int64_t kenBorder = 0;
    std::vector<legacySaveRef> Saves;
    bool BeforeDeleteE = false;
    bool BeforeMoveE = false;
    bool StockFlag = false;
    QString StockPath;
    bool SubFoldFlag = false;
    int64_t kenBase = 0;
    bool HeaderFlag = false;
    QString TempPath;
    bool BeforeMoveC = false;
    bool FillDiff = false;
    int64_t ImageBase = 0;
    int64_t ColorDiff = 0;
    int64_t ColorBorder = 0;
    int64_t kenPreset = 0;
    bool FillBorder = false;
    int64_t PrefVer = 0;
    int64_t matchType = 0;
    std::array<int64_t, 3> matchFB{};   // always exactly three entries
    std::array<QString, 3> matchCont;   // always exactly three entries
    bool IndexFoldFlag = false;
    int64_t IndexFoldNum = 0;
    bool DiffSave = false;
    int64_t fileSort = 0;
    int64_t kenWeight = 0;
    bool diffCount = false;

    // A deep copy: new save records, no list shared.
    std::shared_ptr<legacyJobObject> Copy() const;
};

using legacyJobRef = std::shared_ptr<legacyJobObject>;
