/*
 * Turns a list of jobs into XML text and back, and brings lists stored with older version numbers
 * up to date. Two tables, one for jobs and one for save settings, pair an element name with a
 * function that writes the value and one that reads it, so both directions walk the same entries.
 * Writing goes from buildJobsText through appendJob to appendFields; reading goes from
 * readJobsText to readField and readSave. Reading only hands back the stored version number: the
 * upgrade is a separate step, adjustmentJobs, which needs that number.
 */
#include "settings/detail/settingsDetail.h"
#include "settings/detail/xmlText.h"
#include "settings/settingsIO.h"

#include <new>

namespace settingsDetail {

namespace {

// One field element of a job or a save setting: its name, its text and its reading.
template <typename Record>
struct field {
    // Written as the element's name and compared with on reading, so changing it makes values
    // stored under the old name go unread.
    const char *name;
    QString (*text)(const Record &);
    // Stores the element's value straight into the record; it has no way to report a value it
    // cannot use.
    void (*read)(Record &, pugi::xml_node);
};

// The member is a template argument rather than a captured value, so the lambdas capture nothing
// and convert to the plain function pointers that field holds.
template <typename Record, QString Record::*member>
constexpr field<Record> textField(const char *name)
{
    return {name, [](const Record &r) { return r.*member; },
            [](Record &r, pugi::xml_node n) { r.*member = elementText(n); }};
}

template <typename Record, bool Record::*member>
constexpr field<Record> flagField(const char *name)
{
    return {name, [](const Record &r) { return convertValue(r.*member, flagToText).toString(); },
            [](Record &r, pugi::xml_node n) { r.*member = elementFlag(n); }};
}

// Takes int64_t members only; a member of another type needs an entry with its own two functions,
// as the alignment offsets have.
template <typename Record, int64_t Record::*member>
constexpr field<Record> integerField(const char *name)
{
    return {name, [](const Record &r) { return integerText(r.*member); },
            [](Record &r, pugi::xml_node n) { r.*member = elementInteger(n); }};
}

using J = jobObject;
using S = saveObject;
using IO = settingsIO;

// The 38 elements of a "conf", in the order written.
const field<J> jobFields[] = {
    textField<J, &J::name>(IO::NODE_JOB_NAME),
    flagField<J, &J::enabled>("job_enabled"),
    textField<J, &J::watchPath>(IO::NODE_WATCH_PATH),
    flagField<J, &J::watchChild>(IO::NODE_WATCH_CHILD),
    flagField<J, &J::stockEnabled>(IO::NODE_STOCK_ENABLED),
    textField<J, &J::stockPath>(IO::NODE_STOCK_PATH),
    flagField<J, &J::stockIndexEnabled>(IO::NODE_STOCK_INDEX_ENABLED),
    integerField<J, &J::stockIndex>(IO::NODE_STOCK_INDEX),
    integerField<J, &J::presetIndex>(IO::NODE_PRESET_INDEX),
    integerField<J, &J::responseDepth>(IO::NODE_RESPONSE_DEPTH),
    integerField<J, &J::pdfResolution>("pdf_resolution"),
    integerField<J, &J::responseSize>(IO::NODE_RESPONSE_SIZE),
    integerField<J, &J::base>(IO::NODE_BASE_IMAGE),
    integerField<J, &J::borderColor>(IO::NODE_BORDER_COLOR),
    flagField<J, &J::borderColorEnabled>(IO::NODE_BORDER_COLOR_ENABLED),
    integerField<J, &J::borderSize>(IO::NODE_BORDER_SIZE),
    integerField<J, &J::borderWeight>("border_weight"),
    flagField<J, &J::differenceSave>(IO::NODE_DIFFERENCES_SAVE),
    flagField<J, &J::headerVisible>(IO::NODE_HEADER_VISIBLE),
    integerField<J, &J::headerState>("header_state"),
    integerField<J, &J::matchSymbolType>(IO::NODE_MATCH_SYMBOL_TYPE),
    textField<J, &J::matchSymbolValue>(IO::NODE_MATCH_SYMBOL_VALUE),
    integerField<J, &J::matchNumberType>(IO::NODE_MATCH_NUMBER_TYPE),
    integerField<J, &J::matchNumberValue>(IO::NODE_MATCH_NUMBER_VALUE),
    textField<J, &J::matchSplitType>("match_split_type"),
    textField<J, &J::matchSplitValue>("match_split_value"),
    integerField<J, &J::matchType>(IO::NODE_MATCH_TYPE),
    integerField<J, &J::pointColor>(IO::NODE_POINT_COLOR),
    flagField<J, &J::pointColorEnabled>(IO::NODE_POINT_COLOR_ENABLED),
    integerField<J, &J::sortRule>(IO::NODE_SORT_RULE),
    integerField<J, &J::stepDepth>(IO::NODE_STEP_DEPTH),
    flagField<J, &J::updateBefore>(IO::NODE_UPDATE_BEFORE),
    flagField<J, &J::leaveBefore>(IO::NODE_LEAVE_BEFORE),
    flagField<J, &J::moveBefore>(IO::NODE_MOVE_BEFORE),
    flagField<J, &J::alignmentAuto>("alignment_auto"),
    integerField<J, &J::alignmentPoint>("alignment_point"),
    {"alignment_offset_x", [](const J &j) { return realText(j.alignmentOffset->x); },
     [](J &j, pugi::xml_node n) { j.alignmentOffset->x = elementReal(n); }},
    {"alignment_offset_y", [](const J &j) { return realText(j.alignmentOffset->y); },
     [](J &j, pugi::xml_node n) { j.alignmentOffset->y = elementReal(n); }},
};

// The elements of a "saves" after "save_size", in the order written. The printer
// settings are bytes of no text encoding of their own, hence Base64.
const field<S> saveFields[] = {
    flagField<S, &S::saveEnabled>(IO::NODE_SAVE_ENABLED),
    textField<S, &S::savePath>(IO::NODE_SAVE_PATH),
    integerField<S, &S::saveType>("save_type"),
    flagField<S, &S::printEnabled>(IO::NODE_PRINT_ENABLED),
    textField<S, &S::printerName>(IO::NODE_PRINTER_NAME),
    textField<S, &S::paperName>("paper_name"),
    integerField<S, &S::printFit>(IO::NODE_PRINT_FIT),
    flagField<S, &S::printRotate>(IO::NODE_PRINT_ROTATE),
    {IO::NODE_PRINT_STRING, [](const S &s) { return QString::fromLatin1(base64Lines(s.printString)); },
     [](S &s, pugi::xml_node n) { s.printString = QByteArray::fromBase64(n.first_child().value()); }},
    integerField<S, &S::jpegQuarity>(IO::NODE_JPEG_QUARITY),
    textField<S, &S::pageString>(IO::NODE_PAGE_STRING),
};

// The array is taken by reference so that its length is deduced and a new table entry needs no
// count changed. A failure leaves the elements already added in the parent, which does no harm as
// buildJobsText then drops the whole document.
template <typename Record, size_t count>
bool appendFields(pugi::xml_node parent, const Record &record, const field<Record> (&fields)[count])
{
    for (const field<Record> &f : fields) {
        if (!appendValue(parent, f.name, f.text(record)))
            return false;
    }
    return true;
}

// Sets the field an element names; false when the name is none of the table's.
template <typename Record, size_t count>
bool readField(Record &record, pugi::xml_node element, const field<Record> (&fields)[count])
{
    // The first entry with a matching name takes the element. An element that occurs twice is read
    // twice, so the later value stands, and a field whose element is absent keeps the value the
    // record was created with.
    for (const field<Record> &f : fields) {
        if (sameName(element.name(), f.name)) {
            f.read(record, element);
            return true;
        }
    }
    return false;
}

bool appendJob(pugi::xml_node root, const jobObject &job)
{
    // The two offset entries of the table dereference this pointer unchecked, so the test has to
    // come before appendFields.
    if (!job.alignmentOffset)
        return false;
    pugi::xml_node conf = root.append_child("conf");
    if (!conf || !appendFields(conf, job, jobFields))
        return false;
    for (const saveRef &save : job.saves) {
        // One save setting that is null or has no paper size fails the writing of the whole list,
        // not just of this job.
        if (!save || !save->size)
            return false;
        pugi::xml_node saves = conf.append_child("saves");
        // The size is stored as its index, and readSave takes that number as a position in its
        // table of sizes, so the two must agree for a setting to come back with the same paper.
        if (!saves || !appendValue(saves, IO::NODE_SAVE_SIZE, integerText(save->size->index)) ||
            !appendFields(saves, *save, saveFields))
            return false;
    }
    return true;
}

// A "saves" element as a save setting; null when its paper size lies outside the table.
// Without "save_size" the setting has no paper size: only a file made elsewhere has one.
saveRef readSave(pugi::xml_node element, const std::vector<sizeRef> &sizes)
{
    auto save = std::make_shared<saveObject>();
    for (pugi::xml_node child : element.children()) {
        if (sameName(child.name(), IO::NODE_SAVE_SIZE)) {
            const int64_t index = elementInteger(child);
            // Tested while still signed, since a negative number cast to size_t would become a
            // huge position. With 5 sizes, 0 to 4 pass while -1 and 5 are refused.
            if (index < 0 || index >= static_cast<int64_t>(sizes.size()))
                return nullptr;
            save->size = sizes[static_cast<size_t>(index)];
        } else {
            // The result is ignored on purpose: an element no entry names is skipped and does not
            // fail the reading.
            readField(*save, child, saveFields);
        }
    }
    return save;
}

} // namespace

// The caller's text is assigned only once the document is complete, so it is unchanged when this
// returns false. An empty list gives a root holding just the version and the system.
bool buildJobsText(const std::vector<jobRef> &jobs, QByteArray &text)
{
    try {
        pugi::xml_document document;
        pugi::xml_node root = document.append_child("root");
        if (!root || !appendValue(root, "version", integerText(settingsIO::formatVersion)) ||
            !appendValue(root, "target_os", QString::fromLatin1(settingsIO::targetSystem)))
            return false;
        for (const jobRef &job : jobs) {
            if (!job || !appendJob(root, *job))
                return false;
        }
        text = serialiseXml(document);
        return true;
    } catch (const std::bad_alloc &) {
        return false;
    }
}

// Returns 0 or one of the settingsIO error codes. The jobs are replaced only on success, but
// version may already have been overwritten when an error is returned.
int64_t readJobsText(const QByteArray &text, int64_t &version, const std::vector<sizeRef> &sizes,
                     std::vector<jobRef> &jobs)
{
    try {
        pugi::xml_document document;
        if (!parse(document, text))
            return settingsIO::errorDocument;
        // Only a system that is named and differs is refused; a document without this element is
        // read on.
        if (const pugi::xpath_node system = document.select_node("root/target_os")) {
            if (!sameName(system.node().first_child().value(), settingsIO::targetSystem))
                return settingsIO::errorOtherSystem;
        }
        // Without a stored version the caller's value stays and is the one tested below, so it
        // must be set before the call.
        if (const pugi::xpath_node stored = document.select_node("root/version"))
            version = elementInteger(stored.node());
        if (version < settingsIO::oldestJobsVersion)
            return settingsIO::errorOtherSystem;

        std::vector<jobRef> read;
        pugi::xpath_node_set confs = document.select_nodes("root/conf");
        // An XPath node set is not bound to be in document order; sorting it keeps the jobs in the
        // order they were written.
        confs.sort();
        for (const pugi::xpath_node &conf : confs) {
            auto job = std::make_shared<jobObject>();
            for (pugi::xml_node child : conf.node().children()) {
                if (sameName(child.name(), "saves")) {
                    saveRef save = readSave(child, sizes);
                    // A single paper size outside the table rejects the whole document.
                    if (!save)
                        return settingsIO::errorDocument;
                    job->saves.push_back(std::move(save));
                } else {
                    readField(*job, child, jobFields);
                }
            }
            read.push_back(std::move(job));
        }
        jobs = std::move(read);
        return 0;
    } catch (const std::exception &) {
        // Catches the XPath exceptions of pugixml as well as failed allocations, so both are
        // reported as a document error.
        return settingsIO::errorDocument;
    }
}

// Changes the jobs in place and dereferences each job and save unchecked, so none may be null;
// lists from readJobsText meet this. The steps must stay in ascending order, because later ones
// work on values set by earlier ones.
bool adjustmentJobs(std::vector<jobRef> &jobs, int64_t version, const std::vector<jobRef> &presets)
{
    // Each step tests the version on its own, so an old list passes every later step as well.
    if (version < 2) {
        for (const jobRef &job : jobs) {
            job->matchType = jobObject::matchExact;
            job->matchSymbolValue = QStringLiteral("_");
            // The step for versions below 20 takes one off again, so such a list ends up with 9.
            job->matchNumberValue = 10;
        }
    }
    if (version < 3) {
        for (const jobRef &job : jobs) {
            job->stockIndexEnabled = true;
            // Also lowered by the step for versions below 20, ending as 1.
            job->stockIndex = 2;
        }
    }
    if (version < 4) {
        for (const jobRef &job : jobs) {
            for (const saveRef &save : job->saves)
                save->printRotate = true;
        }
    }
    if (version < 5) {
        for (const jobRef &job : jobs)
            job->differenceSave = false;
    }
    if (version < 20) {
        for (const jobRef &job : jobs) {
            job->enabled = true;
            // Values above 2 move down by one, 3 to 2 and 4 to 3, while 0 to 2 stay as they are.
            if (job->pointColor > 2)
                job->pointColor -= 1;
            // Shifts the number down by one and then limits it: 1 becomes 0, 0 becomes -1 and is
            // put back to 0, and 40 becomes 39 and then 30.
            job->matchNumberValue -= 1;
            if (job->matchNumberValue == -1)
                job->matchNumberValue = 0;
            else if (job->matchNumberValue > 30)
                job->matchNumberValue = 30;
            job->stockIndex -= 1;
            if (job->stockIndex < 0)
                job->stockIndex = 0;
            // -1 stands for no preset. Any other index is kept only while the job's values still
            // equal those of the preset it names.
            if (job->presetIndex != -1) {
                // An index that names no preset cannot match one.
                const bool known = job->presetIndex >= 0 && job->presetIndex < static_cast<int64_t>(presets.size()) &&
                                   presets[static_cast<size_t>(job->presetIndex)];
                const jobObject *preset = known ? presets[static_cast<size_t>(job->presetIndex)].get() : nullptr;
                // The null test comes first so that the comparisons after it can dereference the
                // preset. The values compared are those from before the next step replaces zeros.
                if (!preset || preset->responseDepth != job->responseDepth ||
                    preset->responseSize != job->responseSize || preset->stepDepth != job->stepDepth ||
                    preset->borderSize != job->borderSize || preset->borderWeight != job->borderWeight ||
                    preset->pdfResolution != job->pdfResolution)
                    job->presetIndex = -1;
            }
            for (const saveRef &save : job->saves)
                save->saveEnabled = true;
        }
    }
    if (version < 21) {
        for (const jobRef &job : jobs) {
            // Only a zero is replaced: a stored 300 stays 300.
            if (job->pdfResolution == 0)
                job->pdfResolution = 150;
            if (job->borderWeight == 0)
                job->borderWeight = 1;
        }
    }
    if (version < 23) {
        for (const jobRef &job : jobs)
            job->headerState = 0;
    }
    // No step can fail, so the result is true whatever the version.
    return true;
}

} // namespace settingsDetail
