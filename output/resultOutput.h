#pragma once

#include "output/resultPages.h"
#include "shared/saveObject.h"

#include <QString>

#include <cstdint>
#include <vector>

// What the engine's save and print do with an inspection's finished pages.

// Writes the marked picture of version `base` of every listed page, in the
// given order, joined with its header band, as files named after `name` into
// the setting's folder (see resultSaveOperation). False when a page cannot be
// written; nothing of a failed save is left.
bool saveResult(resultPages &finished, const saveRef &setting, const std::vector<int64_t> &pages,
                const QString &name, int64_t base);

// Prints the pages on the setting's remembered printer without a dialog (see
// resultPrintOperation). The job is sent once the pages are drawn, so that a
// job CUPS refuses is a failed print and not a silent one. False when the
// printer does not open, a page cannot be printed or the job is not taken.
bool printResult(resultPages &finished, const saveRef &setting, bool flag);
