// The operations of an inspection after its run (header band, save-setting
// choice, save and print hand-off, filing) and the unused fit search.
#include "engine/brenkObject.h"

#include "engine/fitSearch.h"
#include "engine/headerBand.h"
#include "engine/outputHandOff.h"
#include "engine/runFiling.h"
#include "engine/saveSettingChoice.h"
#include "output/resultOutput.h"

namespace {

// Collects what the header band is measured and drawn from, so the rectangle and the picture of a
// page rest on the same values. An input that is not there gives an empty name, since value() does
// not fail on a missing index.
headerBand headerOf(const brenkObject &engine, int64_t page)
{
    headerBand band;
    band.job = engine.job;
    band.oldFile = engine.inputfiles.value(0);
    band.newFile = engine.inputfiles.value(1);
    band.colorSpace = engine.colorSpace;
    band.dpi = engine.dpi;
    // The list grows by one count for each compared page. With counts 4, 0 and 7, page 2 gives 7,
    // while page 3 gives 0, the same as a compared page without differences.
    const bool known = page >= 0 && size_t(page) < engine.differentList.size();
    band.differences = known ? engine.differentList[size_t(page)] : 0;
    return band;
}

outputContext contextOf(brenkObject *engine)
{
    return {engine->fileName(), engine->job->base, engine->job->differenceSave};
}

} // namespace

saveRef brenkObject::getSaveObject(int64_t page, int64_t lookup)
{
    // Without a page size there is no paper to look for, so the answer is null.
    if (!pageSize)
        return nullptr;
    const rectRef header = headerOf(*this, page).getHeaderRect();
    const saveSettingNeed need{pageSize->width, pageSize->height, header->width, header->height, dpi};
    return chooseSaveSetting(job->saves, need, lookup);
}

QImage brenkObject::getHeaderPicture(int64_t page)
{
    return headerOf(*this, page).getHeaderPicture();
}

QImage brenkObject::combinePictures(const QImage &header, const QImage &page)
{
    return headerBand::combinePictures(*job, header, page);
}

bool brenkObject::save(const saveRef &setting, const std::vector<int64_t> &pages, const QString &name, int64_t base)
{
    const auto saving = [this](const saveRef &chosen, const std::vector<int64_t> &listed, const QString &stem,
                               int64_t version) {
        // Built inside the lambda, so the result pages are set up only when the hand-off really
        // saves.
        engineResultPages finished(*this);
        return saveResult(finished, chosen, listed, stem, version);
    };
    return saveHandOff(setting, pages, name, base, contextOf(this), saving, error);
}

bool brenkObject::print(const saveRef &setting, bool, QWidget *)
{
    // Wrapped in a lambda so that the choice is made only if the hand-off asks for it.
    const auto printingChoice = [this] { return getSaveObject(0, lookupPrinting); };
    const auto printing = [this](const saveRef &chosen, bool flag) {
        engineResultPages finished(*this);
        return printResult(finished, chosen, flag);
    };
    return printHandOff(setting, printingChoice, contextOf(this), printing, error);
}

bool brenkObject::adjustLater(const QString &watchFolder)
{
    runFiling filing;
    filing.job = job;
    filing.oldInput = inputfiles.value(0);
    filing.newInput = inputfiles.value(1);
    filing.fileName = fileName();
    filing.fileExtension = fileExtension();
    filing.oldFileSeen = oldFileSeen;
    const bool filed = filing.adjustLater(watchFolder, beforeFiling);
    // Only a failure writes the code; a successful filing leaves an earlier one standing.
    if (!filed)
        error = filing.error;
    // Runs after the code is set, so the receiver can already read it from this object.
    if (afterFiling)
        afterFiling(filing);
    return filed;
}

std::vector<pointRef> brenkObject::positionFitAdjustment() const
{
    if (!pageSize)
        return {};
    // The leading :: selects the free function; the bare name would find this member, which takes
    // no arguments.
    return ::positionFitAdjustment(*job, *pageSize, pictures, offsets, dpi);
}
