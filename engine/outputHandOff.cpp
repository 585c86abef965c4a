/*
 * Connects the engine's finished pages to saving and printing. The page methods forward each read
 * to the engine, so their answers follow its current state. Each hand-off function runs its step
 * function inside a try block: the steps settle the ordinary outcomes, and the wrapper turns
 * exceptions into codes. Both write `error` only when they return false, so after a success it
 * still holds whatever the caller had in it.
 */
#include "engine/outputHandOff.h"

#include "engine/brenkError.h"
#include "engine/brenkObject.h"

#include <new>

int64_t engineResultPages::pageCount() const
{
    return engine.pageCount;
}

int64_t engineResultPages::dpi() const
{
    return engine.dpi;
}

int64_t engineResultPages::differences(int64_t page) const
{
    // The sign is tested before the cast, since a negative page would turn into a huge index. With
    // three entries, page 2 gives its count and page 3 gives -1, which stays distinct from 0, a
    // page without differences.
    const bool known = page >= 0 && size_t(page) < engine.differentList.size();
    return known ? engine.differentList[size_t(page)] : -1;
}

bool engineResultPages::differencesOnly() const
{
    return engine.job && engine.job->differenceSave;
}

int64_t engineResultPages::baseVersion() const
{
    return engine.job ? engine.job->base : 1;
}

QImage engineResultPages::markedPicture(int64_t page, int64_t version)
{
    return engine.temporaryPictures(page, 1, version);
}

QImage engineResultPages::headerPicture(int64_t page)
{
    return engine.getHeaderPicture(page);
}

QImage engineResultPages::joinedPicture(const QImage &header, const QImage &page)
{
    return engine.combinePictures(header, page);
}

namespace {

bool saveSteps(const saveRef &setting, const std::vector<int64_t> &pages, const QString &name, int64_t base,
               const outputContext &context, const resultSaving &save, int64_t &error)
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
    const QString stem = name.isEmpty() ? context.fileName : name;
    // Only -1 selects the job's version; 0 is passed on as given.
    const int64_t version = base == -1 ? context.jobBase : base;
    if (!save(setting, pages, stem, version)) {
        error = codeSaveFailed;
        return false;
    }
    return true;
}

bool printSteps(const saveRef &given, const std::function<saveRef()> &printingSetting,
                const outputContext &context, const resultPrinting &print, int64_t &error)
{
    // An empty std::function throws when called, so the chooser is tested first; without one the
    // result is codeNoSetting.
    const saveRef setting = given ? given : (printingSetting ? printingSetting() : nullptr);
    if (!setting) {
        error = codeNoSetting;
        return false;
    }
    if (!setting->printEnabled)
        return true;
    if (!print(setting, context.differenceSave)) {
        error = codePrintFailed;
        return false;
    }
    return true;
}

} // namespace

// The unattended watch loop calls these from a timer: nothing raised by the
// result output may leave them, so it becomes the step's code.
bool saveHandOff(const saveRef &setting, const std::vector<int64_t> &pages, const QString &name, int64_t base,
                 const outputContext &context, const resultSaving &save, int64_t &error)
{
    try {
        return saveSteps(setting, pages, name, base, context, save, error);
    } catch (const std::bad_alloc &) {
        // Caught ahead of the catch-all, so that running out of memory keeps its own code.
        error = codeMemory;
    } catch (...) {
        // An empty `save` ends here too, through std::bad_function_call.
        error = codeSaveFailed;
    }
    return false;
}

bool printHandOff(const saveRef &setting, const std::function<saveRef()> &printingSetting,
                  const outputContext &context, const resultPrinting &print, int64_t &error)
{
    try {
        return printSteps(setting, printingSetting, context, print, error);
    } catch (const std::bad_alloc &) {
        error = codeMemory;
    } catch (...) {
        error = codePrintFailed;
    }
    return false;
}
