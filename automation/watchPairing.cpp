/*
 * Reduces a new name to a key under the job's rule, then reduces each old name the same way and
 * compares the two without regard to case. forNewFile() fixes the cut once, from the new name, and
 * keyOf() repeats it on old names. Where the new name yields no key, the rule falls back to
 * sameName, for which matches() is false: the caller has to look up the name itself.
 */
#include "automation/watchPairing.h"

#include "shared/textParsers.h"

#include <climits>

namespace {

// Names are compared in their composed form: a Mac writes them to a share
// decomposed, so "が" may arrive as "か" and a combining mark.
QString composed(const QString &text)
{
    return text.normalized(QString::NormalizationForm_C);
}

QString cut(const QString &name, bool fromHead, qsizetype count)
{
    return fromHead ? name.left(count) : name.right(count);
}

} // namespace

// With separator "_" and positions 2, 1, the name "A_12_b.pdf" gives "12A.pdf": fields join in the
// listed order, without the separator.
std::optional<QString> watchPairing::splitKey(const QString &name, const QString &separator,
                                              const std::vector<int64_t> &positions)
{
    // The last dot ends the stem, so earlier dots stay inside the fields.
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString stem = dot < 0 ? name : name.left(dot);
    const QString extension = dot < 0 ? QString() : name.mid(dot + 1);
    // Without a separator the whole stem is the one field.
    const QStringList fields = separator.isEmpty()
                                   ? QStringList{stem}
                                   : stem.split(separator, Qt::KeepEmptyParts, Qt::CaseInsensitive);
    QString key;
    for (int64_t position : positions) {
        // Positions count from 1, and empty fields between adjacent separators count too.
        if (position < 1 || position > fields.size())
            return std::nullopt;
        key += fields[qsizetype(position - 1)];
    }
    // The dot is added even without an extension, and the extension must match as well.
    return key + u'.' + extension;
}

watchPairing watchPairing::forNewFile(const jobObject &job, const QString &givenName)
{
    const QString newName = composed(givenName);
    const QString symbol = composed(job.matchSymbolValue);
    watchPairing pairing;
    pairing.matchType = job.matchType;
    switch (job.matchType) {
    case jobObject::matchExact:
        pairing.rule = sameName;
        return pairing;
    case jobObject::matchSymbol: {
        // An empty symbol occurs nowhere.
        const qsizetype at = symbol.isEmpty() ? -1 : newName.indexOf(symbol, 0, Qt::CaseInsensitive);
        if (at < 0) {
            pairing.rule = sameName;
            return pairing;
        }
        // For symbol "_" in "AB_1.pdf", found at 2, the head count is 3 ("AB_") and the tail count
        // 6 ("_1.pdf").
        pairing.fromHead = job.matchSymbolType != jobObject::fromTail;
        pairing.count = pairing.fromHead ? at + 1 : newName.size() - at;
        break;
    }
    case jobObject::matchNumber:
        // A value of 0 takes one character and 3 takes four; a negative one falls back to the same
        // name.
        if (job.matchNumberValue < 0) {
            pairing.rule = sameName;
            return pairing;
        }
        pairing.fromHead = job.matchNumberType != jobObject::fromTail;
        // A name shorter than N is its own key whole; an old name then matches
        // only when it is the same text.
        pairing.count = qsizetype(std::min<int64_t>(job.matchNumberValue + 1, INT32_MAX));
        break;
    case jobObject::matchSplit: {
        pairing.separator = composed(job.matchSplitType);
        pairing.positions = parseNumberList(job.matchSplitValue);
        if (pairing.positions.empty()) {
            pairing.rule = sameName;
            return pairing;
        }
        // Too few fields in the new name means sameName; in an old name it only means no match.
        const std::optional<QString> key = splitKey(newName, pairing.separator, pairing.positions);
        if (!key) {
            pairing.rule = sameName;
            return pairing;
        }
        pairing.rule = scan;
        pairing.key_ = *key;
        return pairing;
    }
    default:
        pairing.rule = none;
        return pairing;
    }
    pairing.rule = scan;
    pairing.key_ = cut(newName, pairing.fromHead, pairing.count);
    return pairing;
}

std::optional<QString> watchPairing::keyOf(const QString &givenName) const
{
    const QString name = composed(givenName);
    if (matchType == jobObject::matchSplit)
        return splitKey(name, separator, positions);
    // The cut runs over the full name, so a tail key includes the extension.
    return cut(name, fromHead, count);
}

bool watchPairing::matches(const QString &oldName) const
{
    if (rule != scan)
        return false;
    const std::optional<QString> key = keyOf(oldName);
    return key && key->compare(key_, Qt::CaseInsensitive) == 0;
}
