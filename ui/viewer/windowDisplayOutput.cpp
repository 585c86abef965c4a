// Saving and printing the marked result from the viewer.
#include "ui/viewer/windowDisplay.h"

#include "engine/outputHandOff.h"
#include "ui/viewer/pageNumberText.h"
#include "ui/viewer/resultSaveNames.h"

#include "ui/controls/TextFieldDrag.h"

#include <QFileInfo>

// Asks for a target, turns it into a plan of folder, base name and type, confirms the replacement
// of existing files and then has the engine write. Every path returns true, cancel and failure
// included, so the result does not tell whether a file was written.
bool windowDisplay::_menuItem_save_Action()
{
    stopAlternation();
    if (!brenk)
        return true;
    // Read before the dialog opens, so the page saved is the one shown when the command was
    // chosen.
    const int64_t page = visiblePage;
    const QString inspectionName = brenk->fileName();

    QString chosen;
    int filterRow = 0;
    bool accepted = false;
    {
        dialogOwnerScope owner(this);
        accepted = viewerOutput::saveDialog()(inspectionName, chosen, filterRow);
    }
    // The engine is tested a second time because events are handled while the dialog is up, and it
    // may be gone afterwards.
    if (!accepted || chosen.isEmpty() || !brenk)
        return true;

    const resultSavePlan plan = resultSaveNames::plan(chosen, resultSaveNames::saveTypeOfFilter(filterRow),
                                                      brenk->pageCount, page, inspectionName);
    // Only the files the save really writes are asked about; nothing is
    // removed here, the result output replaces each file once it is written.
    QStringList existing;
    for (const QString &file : plan.files)
        if (QFileInfo::exists(file))
            existing << QFileInfo(file).fileName();
    if (!existing.isEmpty()) {
        const QString question = QStringLiteral("「") + existing.join(QStringLiteral("」「")) +
                                 QStringLiteral("」は既に存在します。置き換えますか？");
        if (!viewerOutput::message()(this, question, QStringLiteral("検版結果の保存"), true))
            return true;
    }

    auto setting = std::make_shared<saveObject>();
    setting->saveEnabled = true;
    setting->savePath = plan.folder;
    setting->saveType = plan.saveType;
    setting->jpegQuarity = plan.saveType == 1 ? 3 : 0;
    std::vector<int64_t> pages;
    // Type 2 takes the whole document, the others just the visible page. The engine counts pages
    // from 0 and visiblePage from 1: with page 3 shown the list is {2}, while type 2 on a document
    // of 3 pages gives {0, 1, 2}.
    if (plan.saveType == 2)
        for (int64_t i = 0; i < brenk->pageCount; ++i)
            pages.push_back(i);
    else
        pages.push_back(page - 1);
    if (!brenk->save(setting, pages, plan.baseName, versionShown()))
        viewerOutput::message()(this, brenk->errorMessage(), QStringLiteral("検版結果の保存"), false);
    return true;
}

bool windowDisplay::_menuItem_print_Action()
{
    stopAlternation();
    if (!brenk)
        return true;
    // A page field that reads as 0 ends the command before any printer dialog appears.
    if (pageNumberText::saturatedPage(pageNumberText::leadingNumber(texPage->text())) == 0) {
        viewerOutput::message()(this, QStringLiteral("ページ番号を入力してください"), QString(), false);
        return true;
    }
    // Made at the first print and kept, so later prints go through the same object.
    if (!print)
        print = std::make_unique<resultPrintOperation>();
    if (!print->printerOpenDialog(this) || !brenk)
        return true;
    {
        dialogOwnerScope owner(this);
        // The job is sent even when a page failed, with the pages printed so far.
        engineResultPages finished(*brenk);
        // Both results are stored before either is judged: joining the two calls with && would
        // skip commitPrinter after a failed page.
        const bool printed = print->output(finished, false);
        const bool sent = print->commitPrinter();
        if (!printed || !sent)
            viewerOutput::message()(this, QStringLiteral("印刷処理に失敗しました"), QString(), false);
    }
    return true;
}
