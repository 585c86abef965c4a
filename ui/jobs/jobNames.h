#pragma once

#include "shared/jobObject.h"

#include <QString>

#include <vector>

// The rules every job name keeps: it names the job in the log file, whose
// lines are split at "," and read one per line, so neither may occur in it.
namespace jobNames {

constexpr int64_t maximumLength = 30;

// Length in characters: a kanji outside the basic plane counts once.
int64_t length(const QString &name);
bool hasComma(const QString &name);
bool hasLineBreak(const QString &name);

inline const QString commaMessage = QStringLiteral("検版ジョブ名称にカンマ「,」を使用することは出来ません");
inline const QString lineBreakMessage = QStringLiteral("検版ジョブ名称に改行を使用することは出来ません");

// The first name of a list that is empty, too long, holds "," or a line break,
// or repeats an earlier name without regard to letter case; an empty result
// with `found` false when every name keeps the rules.
struct listFault {
    bool found = false;
    bool duplicate = false;
    QString name;
};
listFault firstFault(const std::vector<jobRef> &jobs);

} // namespace jobNames
