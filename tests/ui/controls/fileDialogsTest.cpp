#include "ui/controls/fileDialogs.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLocale>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr int dateColumn = 3;

// What the open dialog's list shows of its folder's entries.
struct dateColumnSeen {
    bool detailView = false;
    QStringList dates;         // the texts of the date column
    QStringList cut;           // the ones that do not fit the column whole
    bool pastTheView = false;  // the columns run past the list's width
};

dateColumnSeen lookAtOpenDialog(int entries)
{
    dateColumnSeen seen;
    auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
    if (!dialog)
        return seen;
    auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
    if (view && view->isVisible()) {
        seen.detailView = true;
        QAbstractItemModel *model = view->model();
        QTest::qWaitFor([&] { return model->rowCount(view->rootIndex()) >= entries; }, 5000);
        const int width = view->header()->sectionSize(dateColumn);
        // The item view keeps the focus frame's margin and a pixel on each side of a text.
        const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
        for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
            const QString date = model->index(row, dateColumn, view->rootIndex()).data().toString();
            seen.dates << date;
            if (view->fontMetrics().elidedText(date, Qt::ElideMiddle, width - 2 * margin) != date)
                seen.cut << date;
        }
        seen.pastTheView = view->header()->length() > view->viewport()->width();
    }
    dialog->reject();
    return seen;
}

} // namespace

TEST(fileDialogs, theDateColumnReadsWholeDatesAtTheOpeningSize)
{
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("sub")));
    QFile file(QDir(folder.path()).filePath(QStringLiteral("job.plist")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString before = QDir::currentPath();
    QDir::setCurrent(folder.path());
    ASSERT_TRUE(QLocale::system().toString(QDate(2027, 1, 1), QLocale::ShortFormat).startsWith(u"2027/"))
        << "the dates are not written in the Japanese form";

    const QString filter = QStringLiteral("検版ジョブ設定 (*.plist);;すべてのファイル (*)");
    const struct {
        const char *name;
        int entries;
        std::function<void()> open;
    } dialogs[] = {
        {"folder chooser", 1, [] { chooseExistingFolder(nullptr); }},
        {"save dialog", 2, [&] { chooseSaveFileName(nullptr, QStringLiteral("検版ジョブ設定.plist"), filter); }},
        {"open dialog", 2, [&] { chooseOpenFileName(nullptr, filter); }},
        {"a dialog built by its caller", 2, [] {
             QFileDialog dialog(nullptr, QString(), QDir::currentPath());
             dialog.setFileMode(QFileDialog::ExistingFile);
             fitFileDialogDates(dialog);
             dialog.exec();
         }},
    };
    for (const auto &d : dialogs) {
        SCOPED_TRACE(d.name);
        dateColumnSeen seen;
        QTimer::singleShot(0, [&] { seen = lookAtOpenDialog(d.entries); });
        d.open();
        ASSERT_TRUE(seen.detailView) << "no detail view to look at";
        EXPECT_EQ(seen.dates.size(), d.entries);
        EXPECT_TRUE(seen.cut.isEmpty()) << seen.cut.join(u", ").toStdString();
        EXPECT_FALSE(seen.pastTheView) << "the date column lies beyond the list's width";
    }
    QDir::setCurrent(before);
}
