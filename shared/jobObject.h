#pragma once

#include "shared/pointObject.h"
#include "shared/saveObject.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

// One inspection job, or with `sample` set one built-in parameter preset.
// A plain holder: nothing here checks a value; the editors keep the ranges.
class jobObject {
public:
    // Pairing rules of matchType.
    enum : int64_t { matchExact = 0, matchSymbol = 1, matchNumber = 2, matchSplit = 3 };
    // Where matchSymbolType / matchNumberType count from.
    enum : int64_t { fromHead = 0, fromTail = 1 };
    // Orders of sortRule.
    enum : int64_t { sortByDate = 0, sortByName = 1 };

    jobObject();

    std::vector<saveRef> saves;     // at most one per paper size, in table order
    QString name;
    QString watchPath;
    bool watchChild = false;
    int64_t matchType = 0;
    int64_t matchSymbolType = 0;
    int64_t matchNumberType = 0;
    QString matchSymbolValue;
    int64_t matchNumberValue = 0;   // N - 1
    bool stockEnabled = false;
    QString stockPath;
    bool stockIndexEnabled = false;
    int64_t stockIndex = 0;         // N - 1
    bool differenceSave = false;
    int64_t presetIndex = 0;        // -1 once the values left the preset's
    int64_t responseDepth = 0;
    int64_t responseSize = 0;
    int64_t stepDepth = 0;
    int64_t borderSize = 0;
    int64_t base = 0;               // 0 old version, 1 new version
    bool pointColorEnabled = false;
    int64_t pointColor = 0;
    int64_t borderColor = 0;
    bool borderColorEnabled = false;
    bool headerVisible = false;
    bool moveBefore = false;
    bool leaveBefore = false;
    bool updateBefore = false;
    int64_t sortRule = 0;
    bool enabled = false;
    int64_t alignmentPoint = 0;
    pointRef alignmentOffset;       // millimetres; kept and stored, not applied
    bool alignmentAuto = false;
    int64_t pdfResolution = 0;
    int64_t borderWeight = 0;
    QString matchSplitType;
    QString matchSplitValue;        // a number list of piece positions
    int64_t headerState = 0;
    bool sample = false;

    // The version that is not the base: 1 when base is 0, otherwise 0.
    int64_t unbase() const { return base == 0 ? 1 : 0; }

    // A deep copy: new save settings (still sharing their paper sizes) and a new offset point.
    std::shared_ptr<jobObject> clone() const;

    // Display texts of the encoded fields, in stored order.
    static const QStringList &pointColorLabels();
    static const QStringList &borderColorLabels();
    static const QStringList &headerStateLabels();
    // Header texts of alignmentPoint 0 to 8; each begins with a full-width blank.
    static const QStringList &alignmentPointTexts();
    static QString alignmentAutoText();
};

using jobRef = std::shared_ptr<jobObject>;
