/*
 * Holds the rules for job names, both as single tests and as a scan that stops at the first name
 * in a list that breaks one.
 */
#include "ui/jobs/jobNames.h"

namespace jobNames {

int64_t length(const QString &name)
{
    return name.toUcs4().size();
}

bool hasComma(const QString &name)
{
    return name.contains(u',');
}

bool hasLineBreak(const QString &name)
{
    return name.contains(u'\n') || name.contains(u'\r');
}

// A null entry counts as an empty name. Comparing with earlier entries names the later one of a
// pair: "A", "b", "a" reports "a" as the duplicate.
listFault firstFault(const std::vector<jobRef> &jobs)
{
    for (size_t i = 0; i < jobs.size(); ++i) {
        const QString name = jobs[i] ? jobs[i]->name : QString();
        if (name.isEmpty() || length(name) > maximumLength || hasComma(name) || hasLineBreak(name))
            return {true, false, name};
        for (size_t j = 0; j < i; ++j) {
            if (jobs[j] && QString::compare(jobs[j]->name, name, Qt::CaseInsensitive) == 0)
                return {true, true, name};
        }
    }
    return {};
}

} // namespace jobNames
