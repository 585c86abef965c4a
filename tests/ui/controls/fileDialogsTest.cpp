/*
 * Opens each file dialog on a folder of long names and checks that its detail list shows every
 * text whole at the opening size. Each call blocks in the dialog's own event loop, so a zero timer
 * set beforehand runs lookAtOpenDialog inside that loop. It measures the list, stores the result
 * in columnsSeen and rejects the dialog, which lets the blocked call return.
 */
#include "ui/controls/fileDialogs.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLocale>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>

namespace {

// What the open dialog's list shows of its folder's entries.
struct columnsSeen {
    // Stays false when there is no file dialog or no visible detail list, so the test can tell
    // "nothing was cut" from "nothing was measured".
    bool detailView = false;
    int rows = 0;
    QStringList cut;           // the texts that do not fit their column whole
    bool pastTheView = false;  // the columns run past the list's width
};

columnsSeen lookAtOpenDialog(int entries, const QString &screenshot)
{
    columnsSeen seen;
    auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
    if (!dialog)
        return seen;
    auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
    if (view && view->isVisible()) {
        seen.detailView = true;
        QAbstractItemModel *model = view->model();
        // The model holds more of the file system than this folder, so rows count from the view's
        // root index.
        const auto cell = [&](int row, int column) { return model->index(row, column, view->rootIndex()); };
        // The types come from a thread of the model's own after the names.
        (void)QTest::qWaitFor([&] {
            if (model->rowCount(view->rootIndex()) < entries)
                return false;
            for (int row = 0; row < entries; ++row)
                if (cell(row, 2).data().toString().isEmpty())
                    return false;
            return true;
        }, 5000);
        QTest::qWait(200);
        QHeaderView *header = view->header();
        // Counted again instead of taken from entries: after a timeout there may be fewer rows,
        // and unexpected extra ones must show up in the test's comparison.
        seen.rows = model->rowCount(view->rootIndex());
        for (int row = 0; row < seen.rows; ++row)
            for (int column = 0; column < header->count(); ++column) {
                // What the item view needs to draw the text unelided, with its
                // icon and margins.
                int needs = view->sizeHintForIndex(cell(row, column)).width();
                // The size hint covers the item alone, while the tree also indents the first
                // column by one level when it decorates its root.
                if (column == 0 && view->rootIsDecorated())
                    needs += view->indentation();
                if (needs > header->sectionSize(column))
                    seen.cut << cell(row, column).data().toString();
            }
        // Columns that each fit their text can still add up to more than the list's width, which
        // would hide the last ones behind scrolling.
        seen.pastTheView = header->length() > view->viewport()->width();
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            dialog->screen()->grabWindow(dialog->winId()).save(screenshot);
    }
    // Ends the dialog's event loop; without it the call that opened the dialog would never return.
    dialog->reject();
    return seen;
}

} // namespace

TEST(fileDialogs, everyColumnReadsWholeAtTheOpeningSize)
{
    QTemporaryDir folder;
    const QDir here(folder.path());
    // Names of 40 characters, in Japanese and in ASCII; a size in bytes and one in KiB.
    const QString japanese = QStringLiteral("週刊誌カタログ春号表紙差し替え版最終確認用データ入稿前校正刷り第三校版下.pdf");
    const QString ascii = QStringLiteral("catalogue_2027_spring_cover_proof_03.tif");
    ASSERT_EQ(japanese.size(), 40);
    ASSERT_EQ(ascii.size(), 40);
    ASSERT_TRUE(here.mkdir(QStringLiteral("監視フォルダ_週刊誌カタログ春号表紙差し替え版最終確認用データ入稿前校正刷り第三")));
    // With the folder made above these give four entries. The folder chooser lists only the
    // folder, hence its count of 1.
    const struct {
        QString name;
        qint64 size;
    } files[] = {{japanese, 937}, {ascii, 120000}, {QStringLiteral("job.plist"), 0}};
    for (const auto &f : files) {
        QFile file(here.filePath(f.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Pads with spaces to the exact size: the nine bytes of the PDF header become 937, and
        // job.plist stays empty.
        const QByteArray start = f.name.endsWith(u".pdf") ? "%PDF-1.4\n" : "";
        ASSERT_EQ(file.write(start.leftJustified(f.size, ' ', true)), f.size);
    }
    // The dialogs open in the current folder, so it is switched for the test; the screenshots
    // still go to the folder the run began in.
    const QString before = QDir::currentPath();
    QDir::setCurrent(folder.path());
    ASSERT_TRUE(QLocale::system().toString(QDate(2027, 1, 1), QLocale::ShortFormat).startsWith(u"2027/"))
        << "the dates are not written in the Japanese form";

    const QString filter = QStringLiteral("すべてのファイル (*)");
    const struct {
        const char *name;
        int entries;
        std::function<void()> open;
    } dialogs[] = {
        {"folder chooser", 1, [] { chooseExistingFolder(nullptr); }},
        {"save dialog", 4, [&] { chooseSaveFileName(nullptr, QStringLiteral("検版ジョブ設定.plist"), filter); }},
        {"open dialog", 4, [&] { chooseOpenFileName(nullptr, filter); }},
        {"a dialog built by its caller", 4, [] {
             QFileDialog dialog(nullptr, QString(), QDir::currentPath());
             dialog.setFileMode(QFileDialog::ExistingFile);
             fitFileDialogColumns(dialog);
             dialog.exec();
         }},
    };
    for (const auto &d : dialogs) {
        SCOPED_TRACE(d.name);
        columnsSeen seen;
        const QString shot = QDir(before).filePath(QStringLiteral("fileDialog-%1.png").arg(&d - dialogs));
        // Capturing seen and shot by reference holds because open returns only after the timer's
        // function has rejected the dialog.
        QTimer::singleShot(0, [&] { seen = lookAtOpenDialog(d.entries, shot); });
        d.open();
        ASSERT_TRUE(seen.detailView) << "no detail view to look at";
        EXPECT_EQ(seen.rows, d.entries);
        EXPECT_TRUE(seen.cut.isEmpty()) << seen.cut.join(u", ").toStdString();
        EXPECT_FALSE(seen.pastTheView) << "the last columns lie beyond the list's width";
    }
    QDir::setCurrent(before);
}
