/*
 * Drives a file slot through its three inputs: drag events sent to its frame, direct setFile
 * calls, and a browse dialog whose run is replaced by a lambda. After each input the tests read
 * back file(), the visible panel page and the labels, so a registration must show up in all of
 * them consistently. touch makes the real files that the drops and registrations name, and
 * dragAndDrop turns such paths into the Qt events.
 */
#include "manualTestSupport.h"

#include "ui/controls/CanvasUnity.h"
#include "ui/controls/LabelUnity.h"
#include "ui/controls/dialogOwnerWindow.h"
#include "ui/manual/dropContainer.h"

#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QMimeData>
#include <QStackedWidget>
#include <QUrl>

namespace {

class dropContainerTest : public manualTest {
protected:
    // Leaves a one-byte file on disk and returns its path; the QFile destructor flushes and closes
    // it before the caller uses it. The content is no valid PDF or TIFF, so the slot has to judge
    // these files without parsing them.
    QString touch(const QString &name)
    {
        const QString path = inputPath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        return path;
    }

    // A drag that enters the slot's frame and is dropped there, as Qt
    // delivers it; whether the frame let the drag in.
    bool dragAndDrop(dropContainer &slot, const QStringList &paths, bool drop = true)
    {
        // The events keep only a pointer to this object, so it has to outlive both the enter and
        // the drop.
        QMimeData data;
        QList<QUrl> urls;
        for (const QString &path : paths)
            urls << QUrl::fromLocalFile(path);
        data.setUrls(urls);
        const QPoint at = slot.rectDrop->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(slot.rectDrop, &enter);
        // A refused enter ends the sequence here, because Qt delivers no drop to a widget that did
        // not accept the drag.
        if (!enter.isAccepted())
            return false;
        // With drop false the drag is left hovering over the frame, which lets a caller look at
        // the highlight before anything is registered.
        if (drop) {
            QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(slot.rectDrop, &dropped);
        }
        return true;
    }
};

TEST_F(dropContainerTest, DropsTakeTheFirstItemWhenItIsAPdfOrTiffFileInAnyLetterCase)
{
    // A directory, not a file: its name passes an extension check, so only a check for the file
    // type can refuse it.
    QDir(root->path()).mkpath(QStringLiteral("in/folder.pdf"));
    const QString folder = inputPath(QStringLiteral("folder.pdf"));
    struct dropCase {
        const char *name;
        QStringList items;
        // Kept apart from registered because the two can differ: in the last case {g.txt, a.pdf}
        // is let in at the frame, yet the drop registers nothing, as its first item is a text
        // file.
        bool entered;
        QString registered;   // empty: the slot stays empty
    };
    const QString pdf = touch(QStringLiteral("a.pdf"));
    const QString upperPdf = touch(QStringLiteral("B.PDF"));
    const QString tiff = touch(QStringLiteral("c.Tiff"));
    const QString jfx = touch(QStringLiteral("d.jfx"));
    const QString second = touch(QStringLiteral("e.pdf"));
    const QString png = touch(QStringLiteral("f.png"));
    const QString text = touch(QStringLiteral("g.txt"));
    const std::vector<dropCase> cases = {
        {"pdf", {pdf}, true, pdf},
        {"upper-case extension", {upperPdf}, true, upperPdf},
        {"tiff, mixed case", {tiff}, true, tiff},
        {"jfx counts as tiff", {jfx}, true, jfx},
        {"three pdfs: the first only", {second, pdf, upperPdf}, true, second},
        {"a folder named like a pdf is refused at the frame", {folder}, false, {}},
        {"a png is refused at the frame", {png}, false, {}},
        {"first item not a pdf: nothing although a pdf follows", {text, pdf}, true, {}},
    };
    for (const dropCase &c : cases) {
        // A fresh slot for each case, so that a file registered by the previous case cannot
        // satisfy this one.
        dropContainer slot;
        EXPECT_EQ(dragAndDrop(slot, c.items), c.entered) << c.name;
        EXPECT_EQ(slot.file(), c.registered) << c.name;
        // Page 0 is the empty slot's prompt and page 1 shows the registered file.
        EXPECT_EQ(slot.panel->currentIndex(), c.registered.isEmpty() ? 0 : 1) << c.name;
    }
}

TEST_F(dropContainerTest, TheFrameBorderWidensWhileAnAcceptedDragIsOverIt)
{
    const QString pdf = touch(QStringLiteral("a.pdf"));
    dropContainer slot;
    ASSERT_TRUE(dragAndDrop(slot, {pdf}, false));
    EXPECT_EQ(slot.rectDrop->borderWidth(), 2);
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(slot.rectDrop, &leave);
    EXPECT_EQ(slot.rectDrop->borderWidth(), 1);
    // No leave event follows a drop in Qt, so the drop handling itself has to set the border back
    // from 2 to 1.
    ASSERT_TRUE(dragAndDrop(slot, {pdf}));
    EXPECT_EQ(slot.rectDrop->borderWidth(), 1) << "a taken drop ends the highlight";
    EXPECT_EQ(slot.file(), pdf);
}

TEST_F(dropContainerTest, RegisteringShowsTheFileAndAFurtherOneReplacesEverything)
{
    // The date label depends on the default locale, and the expected text below is built from the
    // same default.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    const QString first = touch(QStringLiteral("first.pdf"));
    const QString second = touch(QStringLiteral("二番目.tif"));
    const QDateTime stamp(QDate(2024, 3, 5), QTime(9, 7));
    QFile file(second);
    // setFileTime works only on an open file, and ReadWrite opens it without truncating it.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(stamp, QFileDevice::FileModificationTime));
    file.close();

    dropContainer slot;
    slot.setTitle(QStringLiteral("旧版ファイル"));
    EXPECT_EQ(slot.panel->currentIndex(), 0);
    EXPECT_EQ(slot.texOther->text(), QStringLiteral("※ ファイルをドロップ、もしくは参照ボタンよりファイルを選択してください"));
    EXPECT_EQ(slot.texHeader[0]->text(), QStringLiteral("ファイル名称 ： "));
    EXPECT_EQ(slot.texHeader[1]->text(), QStringLiteral("ファイル更新日 ："));

    // Two registrations in a row: a label that the second one failed to update would still show
    // first.pdf.
    slot.setFile(first);
    slot.setFile(second);
    EXPECT_EQ(slot.file(), second);
    EXPECT_EQ(slot.panel->currentIndex(), 1);
    EXPECT_EQ(slot.texName->text(), QStringLiteral("二番目.tif"));
    EXPECT_EQ(slot.texPath->text(), QDir::toNativeSeparators(second));
    // The hour carries no leading zero while the minutes keep two digits: 09:07 is shown as 9:07.
    EXPECT_EQ(slot.texDate->text(), QLocale().toString(stamp.date(), QLocale::ShortFormat) + QStringLiteral(" 9:07"));
    // Measured in device-independent pixels, so 32 x 32 holds at any screen scale.
    EXPECT_EQ(slot.canIcon->backdrop().deviceIndependentSize().toSize(), QSize(32, 32));
    // Names from the file system are never read as markup.
    EXPECT_EQ(slot.texName->textFormat(), Qt::PlainText);
    EXPECT_EQ(slot.texPath->textFormat(), Qt::PlainText);

    slot.setTitle(QStringLiteral("新版ファイル"));
    EXPECT_EQ(slot.texTitle->text(), QStringLiteral("新版ファイル"));
    EXPECT_EQ(slot.texName->text(), QStringLiteral("二番目.tif")) << "a title changes only the title line";
    // The default locale is process-wide and would otherwise carry over into later tests.
    QLocale::setDefault(QLocale::system());
}

TEST_F(dropContainerTest, BrowseListsPdfAndTiffAndNamesItsWindowAsTheDialogOwnerMeanwhile)
{
    const QString chosen = touch(QStringLiteral("chosen.TIF"));
    QWidget holder;
    // Declared after its parent so that it is destroyed first and detaches itself; in the other
    // order the parent would delete an object on the stack.
    dropContainer slot(&holder);
    slot.selfWindow = &holder;
    QString title;
    QStringList filters;
    QWidget *ownerDuring = nullptr;
    QString answer = chosen;
    // Takes the place of the modal dialog. The owner is recorded in here because it is set only
    // while the dialog runs, and answer is captured by reference so that the test can change the
    // reply between two presses.
    slot.runBrowseDialog = [&](QFileDialog &dialog) {
        title = dialog.windowTitle();
        filters = dialog.nameFilters();
        ownerDuring = dialogOwnerWindow.data();
        return answer;
    };
    slot.btnPath_Action();
    EXPECT_EQ(title, QStringLiteral("PDFもしくはTIFファイルを選択してください"));
    ASSERT_EQ(filters.size(), 1);
    for (const char *pattern : {"*.pdf", "*.tif", "*.tiff"})
        EXPECT_TRUE(filters.first().contains(QLatin1String(pattern))) << pattern;
    EXPECT_FALSE(filters.first().contains(QLatin1String("jfx"))) << "the dialog does not list .jfx";
    EXPECT_EQ(ownerDuring, &holder);
    EXPECT_EQ(dialogOwnerWindow.data(), nullptr);
    EXPECT_EQ(slot.file(), chosen);

    // The same lambda now returns an empty path, which the slot has to treat as a cancel.
    answer.clear();
    slot.btnPath_Action();
    EXPECT_EQ(dialogOwnerWindow.data(), nullptr) << "a cancelled dialog clears the owner too";
    EXPECT_EQ(slot.file(), chosen) << "a cancelled dialog changes nothing";
}

} // namespace
