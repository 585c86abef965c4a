#pragma once

#include "shared/saveObject.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class brenkObject;

// The save operation of the result output. The engine makes one per save call
// and releases it when the call returns.
class saveOperation {
public:
    virtual ~saveOperation() = default;

    // The setting to write by; the given object itself, never a copy.
    saveRef saveObject;

    // Writes the marked picture of version `base` of every listed page, in the
    // given order, joined with its header band, as files named after `name`.
    // False at once without a setting, and when a page cannot be written.
    virtual bool output(brenkObject *engine, const std::vector<int64_t> &pages, const QString &name,
                        int64_t base) = 0;
};

// The print operation of the result output. The engine makes one per print
// call; releasing it closes the print job, which sends it to the printer.
class printOperation {
public:
    virtual ~printOperation() = default;

    // Takes the setting itself and opens its remembered printer without a dialog.
    virtual bool printerOpen(const saveRef &setting) = 0;
    // Prints the engine's result pages on the open printer.
    virtual bool output(brenkObject *engine, bool flag) = 0;
};

using saveOperationFactory = std::function<std::unique_ptr<saveOperation>()>;
using printOperationFactory = std::function<std::unique_ptr<printOperation>()>;

// The result output registers how its operations are made; until it does,
// saving and printing fail with their codes. An empty function unregisters.
void setSaveOperationFactory(saveOperationFactory factory);
void setPrintOperationFactory(printOperationFactory factory);
const saveOperationFactory &registeredSaveOperationFactory();
const printOperationFactory &registeredPrintOperationFactory();
