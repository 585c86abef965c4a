#include "engine/outputHandOff.h"

#include "engine/brenkError.h"

#include <new>

namespace {

bool saveSteps(const saveRef &setting, const std::vector<int64_t> &pages, const QString &name, int64_t base,
               const outputContext &context, const saveOperationFactory &make, int64_t &error)
{
    if (!setting) {
        error = codeNoSetting;
        return false;
    }
    // Saving switched off is no failure, whatever the page list holds.
    if (!setting->saveEnabled)
        return true;
    if (pages.empty()) {
        error = codeSaveFailed;
        return false;
    }
    std::unique_ptr<saveOperation> operation = make ? make() : nullptr;
    if (!operation) {
        error = codeSaveFailed;
        return false;
    }
    operation->saveObject = setting;
    const QString stem = name.isEmpty() ? context.fileName : name;
    const int64_t version = base == -1 ? context.jobBase : base;
    if (!operation->output(context.engine, pages, stem, version)) {
        error = codeSaveFailed;
        return false;
    }
    return true;
}

bool printSteps(const saveRef &given, const std::function<saveRef()> &printingSetting,
                const outputContext &context, const printOperationFactory &make, int64_t &error)
{
    const saveRef setting = given ? given : (printingSetting ? printingSetting() : nullptr);
    if (!setting) {
        error = codeNoSetting;
        return false;
    }
    if (!setting->printEnabled)
        return true;
    // The operation lives only for this call: releasing it sends the job to the printer.
    std::unique_ptr<printOperation> operation = make ? make() : nullptr;
    if (!operation || !operation->printerOpen(setting) || !operation->output(context.engine, context.differenceSave)) {
        error = codePrintFailed;
        return false;
    }
    return true;
}

} // namespace

// The unattended watch loop calls these from a timer: nothing raised by the
// result output may leave them, so it becomes the step's code.
bool saveHandOff(const saveRef &setting, const std::vector<int64_t> &pages, const QString &name, int64_t base,
                 const outputContext &context, const saveOperationFactory &make, int64_t &error)
{
    try {
        return saveSteps(setting, pages, name, base, context, make, error);
    } catch (const std::bad_alloc &) {
        error = codeMemory;
    } catch (...) {
        error = codeSaveFailed;
    }
    return false;
}

bool printHandOff(const saveRef &setting, const std::function<saveRef()> &printingSetting,
                  const outputContext &context, const printOperationFactory &make, int64_t &error)
{
    try {
        return printSteps(setting, printingSetting, context, make, error);
    } catch (const std::bad_alloc &) {
        error = codeMemory;
    } catch (...) {
        error = codePrintFailed;
    }
    return false;
}
