#pragma once

#include "engine/outputOperations.h"
#include "shared/saveObject.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class brenkObject;

// What save and print pass on besides their own arguments.
struct outputContext {
    brenkObject *engine = nullptr;  // handed to the operations, never read here
    QString fileName;               // the default name of the result files
    int64_t jobBase = 0;            // the default version to write
    bool differenceSave = false;    // handed to printing as its flag
};

// Saving by a setting: True when it was carried out or the setting's saving is
// off; False with code 28 (no setting) or 20 (empty page list, or the save
// operation failed or could not be made) in `error`. An empty name means the
// context's file name, a base of -1 the job's base.
bool saveHandOff(const saveRef &setting, const std::vector<int64_t> &pages, const QString &name, int64_t base,
                 const outputContext &context, const saveOperationFactory &make, int64_t &error);

// Printing by a setting: without one it asks `printingSetting` (the choice for
// printing of page 0). True when printed or the setting's printing is off;
// False with code 28 (no setting fits) or 30 (the printer does not open, or the
// print operation failed or could not be made) in `error`.
bool printHandOff(const saveRef &setting, const std::function<saveRef()> &printingSetting,
                  const outputContext &context, const printOperationFactory &make, int64_t &error);
