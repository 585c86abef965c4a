/*
 * Reads the job list of an earlier XML settings format and turns its entries into present-day
 * jobs. Two constant tables pair element names with readers; readChildren applies a table to an
 * element's children, and readJob uses both to build one job with its save records.
 * JobsInput_legacy collects those jobs from the numbered elements under root. convertLegacyJob
 * then maps one such record onto a jobObject, resolving paper sizes through the caller's table.
 * findLegacyJobsFile stands apart and only locates the file on disk.
 */
#include "settings/detail/settingsDetail.h"
#include "settings/detail/xmlText.h"
#include "settings/settingsIO.h"

#include <QDir>
#include <QFileInfo>

#include <string>

namespace settingsDetail {

namespace {

using L = legacyJobObject;
using LS = legacySaveObject;

// One field element of the earlier format: its name and its reading.
template <typename Record>
struct reading {
    const char *name;
    // A plain function pointer, so a reader cannot capture anything; the helpers below therefore
    // take the member to fill as a template argument.
    void (*read)(Record &, pugi::xml_node);
};

template <typename Record, QString Record::*member>
constexpr reading<Record> text(const char *name)
{
    return {name, [](Record &r, pugi::xml_node n) { r.*member = elementText(n); }};
}
template <typename Record, bool Record::*member>
constexpr reading<Record> flag(const char *name)
{
    return {name, [](Record &r, pugi::xml_node n) { r.*member = elementFlag(n); }};
}
template <typename Record, int64_t Record::*member>
constexpr reading<Record> integer(const char *name)
{
    return {name, [](Record &r, pugi::xml_node n) { r.*member = elementInteger(n); }};
}

// In the order in which names are compared; "save" is read apart.
const reading<L> jobReadings[] = {
    text<L, &L::JobName>("job_name"),
    text<L, &L::RootPath>("root_path"),
    flag<L, &L::SubFoldFlag>("subfolder_flag"),
    flag<L, &L::StockFlag>("stock_flag"),
    text<L, &L::StockPath>("stock_path"),
    flag<L, &L::IndexFoldFlag>("index_foldflag"),
    integer<L, &L::IndexFoldNum>("index_foldnum"),
    integer<L, &L::kenDapth>("ken_dapth"),
    integer<L, &L::kenSize>("ken_size"),
    integer<L, &L::kenBorder>("ken_border"),
    integer<L, &L::kenBase>("ken_base"),
    integer<L, &L::kenPreset>("ken_preset"),
    integer<L, &L::kenWeight>("ken_weight"),
    integer<L, &L::ImageBase>("image_base"),
    integer<L, &L::ColorDiff>("color_diff"),
    integer<L, &L::ColorBorder>("color_border"),
    flag<L, &L::HeaderFlag>("header"),
    flag<L, &L::FillDiff>("fill_diff"),
    flag<L, &L::FillBorder>("fill_border"),
    flag<L, &L::BeforeDeleteE>("before_del_end"),
    flag<L, &L::BeforeMoveE>("before_move_end"),
    flag<L, &L::BeforeMoveC>("before_move_check"),
    integer<L, &L::matchType>("match_type"),
    {"match_fb1", [](L &r, pugi::xml_node n) { r.matchFB[1] = elementInteger(n); }},
    {"match_fb2", [](L &r, pugi::xml_node n) { r.matchFB[2] = elementInteger(n); }},
    {"match_cont1", [](L &r, pugi::xml_node n) { r.matchCont[1] = elementText(n); }},
    {"match_cont2", [](L &r, pugi::xml_node n) { r.matchCont[2] = elementText(n); }},
    flag<L, &L::DiffSave>("diff_save"),
    integer<L, &L::fileSort>("filesort"),
    flag<L, &L::diffCount>("diff_count"),
};

// Applied to each record inside "save". The "save_size" read here is a position in the paper size
// table, and its range is not tested until convertLegacyJob.
const reading<LS> saveReadings[] = {
    integer<LS, &LS::Size>("save_size"),
    text<LS, &LS::Path>("save_path"),
    integer<LS, &LS::SaveType>("save_type"),
    integer<LS, &LS::SaveQuarity>("save_quality"),
    flag<LS, &LS::PrintFlag>("print_flag"),
    integer<LS, &LS::PrintFit>("print_fit"),
    text<LS, &LS::PrintString>("print_string"),
    text<LS, &LS::PageString>("page_string"),
    text<LS, &LS::PrinterName>("printer_name"),
    flag<LS, &LS::PrintOrien>("print_orien"),
};

// Goes through the children in document order and gives each to the first reading whose name
// matches, ignoring ASCII case. An unknown element is skipped, an absent one leaves its field as
// constructed, and of two with the same name the later overwrites the earlier.
template <typename Record, size_t count>
void readChildren(Record &record, pugi::xml_node element, const reading<Record> (&readings)[count])
{
    for (pugi::xml_node child : element.children()) {
        for (const reading<Record> &r : readings) {
            if (sameName(child.name(), r.name)) {
                r.read(record, child);
                break;
            }
        }
    }
}

// Takes the plain fields in a first pass, where "save" matches no reading and is passed over, then
// collects the save records in a second. Several "save" elements add to the same list.
legacyJobRef readJob(pugi::xml_node element, int64_t version)
{
    auto job = std::make_shared<legacyJobObject>();
    readChildren(*job, element, jobReadings);
    for (pugi::xml_node child : element.children()) {
        if (!sameName(child.name(), "save"))
            continue;
        // Every child node of "save" is one record, named after its own element.
        for (pugi::xml_node record : child.children()) {
            auto save = std::make_shared<legacySaveObject>();
            save->Name = QString::fromUtf8(record.name());
            readChildren(*save, record, saveReadings);
            job->Saves.push_back(std::move(save));
        }
    }
    // The version belongs to the whole document, so each job gets its own copy of it.
    job->PrefVer = version;
    return job;
}

} // namespace

// An empty list and no list differ: a document without "conf1" gives an empty vector, while a null
// document or an exception gives nullopt, discarding jobs already read.
std::optional<std::vector<legacyJobRef>> JobsInput_legacy(const pugi::xml_document *document)
{
    if (!document)
        return std::nullopt;
    try {
        std::vector<legacyJobRef> jobs;
        // Stays 0 when the document has no version element.
        int64_t version = 0;
        if (const pugi::xpath_node stored = document->select_node("root/version"))
            version = elementInteger(stored.node());
        // Jobs are numbered from 1; the first number that finds no element ends the list.
        for (int64_t number = 1;; ++number) {
            // With conf1, conf2 and conf4 present, the search for conf3 finds nothing and conf4 is
            // never read. Unlike sameName, XPath compares these names with regard to letter case.
            pugi::xpath_node_set found = document->select_nodes(("root/conf" + std::to_string(number)).c_str());
            if (found.empty())
                break;
            // A number may occur more than once, and XPath results come in no promised order;
            // sorting puts such duplicates in document order.
            found.sort();
            for (const pugi::xpath_node &element : found)
                jobs.push_back(readJob(element.node(), version));
        }
        return jobs;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// Copies field by field under the new names. One unusable save record makes the whole result null,
// so a job is never returned with some of its saves missing. The records' Name and the job's
// PrefVer are not carried over.
jobRef convertLegacyJob(const legacyJobObject &legacy, const std::vector<sizeRef> &sizes)
{
    auto job = std::make_shared<jobObject>();
    job->name = legacy.JobName;
    job->watchPath = legacy.RootPath;
    job->watchChild = legacy.SubFoldFlag;
    job->stockEnabled = legacy.StockFlag;
    job->stockPath = legacy.StockPath;
    job->stockIndexEnabled = legacy.IndexFoldFlag;
    job->stockIndex = legacy.IndexFoldNum;
    job->presetIndex = legacy.kenPreset;
    job->responseDepth = legacy.kenDapth;
    job->responseSize = legacy.kenSize;
    // Filled from ImageBase; the similarly named kenBase goes to stepDepth.
    job->base = legacy.ImageBase;
    job->borderColor = legacy.ColorBorder;
    job->borderColorEnabled = legacy.FillBorder;
    job->borderSize = legacy.kenBorder;
    job->differenceSave = legacy.DiffSave;
    job->headerVisible = legacy.HeaderFlag;
    // Slots 1 and 2 match the numbers in the element names, "match_fb1" and "match_fb2"; slot 0 is
    // not read.
    job->matchSymbolType = legacy.matchFB[1];
    job->matchSymbolValue = legacy.matchCont[1];
    job->matchNumberType = legacy.matchFB[2];
    // Text in the earlier record but a number here, unlike the first content, which stays text.
    job->matchNumberValue = ::leadingInteger(legacy.matchCont[2]);
    job->matchType = legacy.matchType;
    job->pointColor = legacy.ColorDiff;
    job->pointColorEnabled = legacy.FillDiff;
    job->sortRule = legacy.fileSort;
    job->stepDepth = legacy.kenBase;
    job->updateBefore = legacy.BeforeMoveE;
    job->leaveBefore = legacy.BeforeDeleteE;
    job->moveBefore = legacy.BeforeMoveC;
    job->borderWeight = legacy.kenWeight;
    for (const legacySaveRef &record : legacy.Saves) {
        // With five sizes, 0 to 4 pass while -1 and 5 give null. The comparison is signed, so a
        // negative index is caught before the cast below; with an empty table every record fails.
        if (!record || record->Size < 0 || record->Size >= static_cast<int64_t>(sizes.size()))
            return nullptr;
        auto save = std::make_shared<saveObject>();
        save->size = sizes[static_cast<size_t>(record->Size)];
        // The earlier format has no reading for such a switch, so a record's presence counts as
        // enabled.
        save->saveEnabled = true;
        save->savePath = record->Path;
        save->saveType = record->SaveType;
        save->printEnabled = record->PrintFlag;
        save->printerName = record->PrinterName;
        save->printFit = record->PrintFit;
        save->printRotate = record->PrintOrien;
        save->printString = record->PrintString.toUtf8();
        save->jpegQuarity = record->SaveQuarity;
        save->pageString = record->PageString;
        job->saves.push_back(std::move(save));
    }
    return job;
}

// The order of the folders is their priority: the first one holding the file wins.
QString findLegacyJobsFile(const std::array<QString, 3> &folders)
{
    // All three are had before any is tested: one that cannot be had ends the search.
    for (const QString &folder : folders) {
        // QDir takes an empty path as the working directory, which must not be searched.
        if (folder.isEmpty())
            return {};
    }
    for (const QString &folder : folders) {
        const QString preferences = QDir(folder).filePath(QStringLiteral("Preferences"));
        if (!QFileInfo::exists(preferences))
            continue;
        const QString file = QDir(preferences).filePath(QString::fromLatin1(settingsIO::legacyJobsFileName));
        if (QFileInfo::exists(file))
            return QDir::toNativeSeparators(file);
    }
    return {};
}

} // namespace settingsDetail
