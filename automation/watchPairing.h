#pragma once

#include "shared/jobObject.h"

#include <QString>

#include <optional>

// How a new file finds its old counterpart under a job's pairing rule.
class watchPairing {
public:
    enum kind {
        sameName,   // the item of the new file's own name in "旧版"
        scan,       // the first old file, in list order, whose key equals the new key
        none,       // an unknown rule: no counterpart for any file
    };

    // The rule for one new file: the counts of the symbol and number rules are
    // taken from the new name and then cut every old name alike. Names, the
    // symbol and the separator are taken in their composed Unicode form (NFC).
    static watchPairing forNewFile(const jobObject &job, const QString &newName);

    kind how() const { return rule; }
    // The key of the new name (scan only).
    const QString &newKey() const { return key_; }
    // The key of an old name; none when the split rule finds too few fields.
    std::optional<QString> keyOf(const QString &name) const;
    // Whether an old name is the new file's counterpart (scan only).
    bool matches(const QString &oldName) const;

    // The fields of a name without its extension, joined, then "." and the
    // extension; none when a listed position lies beyond the fields.
    static std::optional<QString> splitKey(const QString &name, const QString &separator,
                                           const std::vector<int64_t> &positions);

private:
    kind rule = none;
    int64_t matchType = 0;
    bool fromHead = true;
    qsizetype count = 0;               // characters taken from the head or the tail
    QString separator;
    std::vector<int64_t> positions;
    QString key_;
};
