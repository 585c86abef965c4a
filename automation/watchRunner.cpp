/*
 * Builds the inspection engine of one pair, shared with the caller.
 */
#include "automation/watchRunner.h"

brenkRef watchRunner::makeEngine(const jobRef &job, const QStringList &files, const QStringList &paths)
{
    return std::make_shared<brenkObject>(job, files, paths);
}
