#include "ui/controls/fileDialogs.h"

#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QLocale>
#include <QScreen>
#include <QStyle>
#include <QTreeView>

#include <algorithm>
#include <cmath>

namespace {

// QFileSystemModel's columns: name, size, type, modification date.
constexpr int dateColumn = 3;

void fitDates(QFileDialog &dialog)
{
    auto *view = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    if (!view || !view->header() || view->header()->count() <= dateColumn)
        return;
    QHeaderView *header = view->header();
    const int needed = fileDialogDateWidth(view);
    if (header->sectionSize(dateColumn) < needed)
        header->resizeSection(dateColumn, needed);
    // Columns that pass the view would scroll the date out of sight.
    const int missing = header->length() - view->viewport()->width();
    if (missing <= 0)
        return;
    int wanted = dialog.width() + missing;
    if (const QScreen *screen = dialog.screen())
        wanted = std::min(wanted, screen->availableGeometry().width());
    if (wanted > dialog.width())
        dialog.resize(wanted, dialog.height());
}

// Fits the date column once, when the dialog is first shown: its widgets and
// the view state it restores from the framework's settings exist by then.
class dateColumnFitter : public QObject {
public:
    explicit dateColumnFitter(QFileDialog &dialog) : QObject(&dialog), dialog(dialog)
    {
        dialog.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &dialog && event->type() == QEvent::Show) {
            dialog.removeEventFilter(this);
            fitDates(dialog);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QFileDialog &dialog;
};

QString run(QFileDialog &dialog)
{
    fitFileDialogDates(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace

void fitFileDialogDates(QFileDialog &dialog)
{
    new dateColumnFitter(dialog);
}

int fileDialogDateWidth(const QWidget *view)
{
    const QFontMetricsF metrics(view->font());
    // Every digit written as the widest one, whatever the date.
    QChar widest = u'0';
    for (char16_t digit = u'0'; digit <= u'9'; ++digit)
        if (metrics.horizontalAdvance(QChar(digit)) > metrics.horizontalAdvance(widest))
            widest = QChar(digit);
    QString sample = QLocale::system().toString(QDateTime(QDate(2027, 12, 28), QTime(23, 58)), QLocale::ShortFormat);
    for (QChar &c : sample)
        if (c.isDigit())
            c = widest;
    // The item view keeps the focus frame's margin and a pixel on each side
    // of a text, and elides a text whose fractional width passes the rest.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    return int(std::ceil(metrics.horizontalAdvance(sample))) + 1 + 2 * margin;
}

QString chooseExistingFolder(QWidget *owner)
{
    QFileDialog dialog(owner);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return run(dialog);
}

QString chooseSaveFileName(QWidget *owner, const QString &fileName, const QString &filter)
{
    QFileDialog dialog(owner, QString(), fileName, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    return run(dialog);
}

QString chooseOpenFileName(QWidget *owner, const QString &filter)
{
    QFileDialog dialog(owner, QString(), QString(), filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return run(dialog);
}
