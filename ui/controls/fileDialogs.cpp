#include "ui/controls/fileDialogs.h"

#include <QAbstractFileIconProvider>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLayout>
#include <QLocale>
#include <QMimeDatabase>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeView>

#include <algorithm>
#include <array>

namespace {

// QFileSystemModel's columns.
enum column { nameColumn, sizeColumn, typeColumn, dateColumn, columnCount };

// The text with every digit written as the widest one, whatever the number.
QString widestDigits(QString text, const QFontMetricsF &metrics)
{
    QChar widest = u'0';
    for (char16_t digit = u'0'; digit <= u'9'; ++digit)
        if (metrics.horizontalAdvance(QChar(digit)) > metrics.horizontalAdvance(widest))
            widest = QChar(digit);
    for (QChar &c : text)
        if (c.isDigit())
            c = widest;
    return text;
}

// The width an item of the view takes for the widest of the texts, with the
// list's small icon before it when asked: the item margins the style keeps
// around a text, and a pixel for the fraction of a width that would elide it.
int itemWidth(const QAbstractItemView *view, const QStringList &texts, bool icon)
{
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.font = view->font();
    option.fontMetrics = QFontMetrics(view->font());
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.features = QStyleOptionViewItem::HasDisplay;
    if (icon) {
        option.features |= QStyleOptionViewItem::HasDecoration;
        const int side = view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
        option.decorationSize = view->iconSize().isValid() ? view->iconSize() : QSize(side, side);
    }
    int widest = 0;
    for (const QString &text : texts) {
        option.text = text;
        widest = std::max(widest, view->style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), view).width());
    }
    return widest + 1;
}

// What each column needs: a name of 40 full-width characters, the longest
// size of every unit, the types of the documents and settings this system
// reads and writes, and a date, each as the file list writes it.
std::array<int, columnCount> neededWidths(const QFileDialog &dialog, const QTreeView *view)
{
    const QFontMetricsF metrics(view->font());
    const QLocale locale = QLocale::system();
    QStringList sizes;
    qint64 unit = 1;
    for (int power = 0; power <= 4; ++power, unit *= 1024)
        sizes << widestDigits(locale.formattedDataSize(power == 0 ? 1023 : 1023 * unit + unit * 99 / 100), metrics);
    QStringList types;
    const QMimeDatabase mimes;
    for (const char *name : {"a.pdf", "a.tif", "a.jpg", "a.png", "a.plist", "a.xml", "a.txt", "a.csv", "a.log"}) {
        const QMimeType type = mimes.mimeTypeForFile(QString::fromLatin1(name), QMimeDatabase::MatchExtension);
        types << (type.comment().isEmpty() ? type.name() : type.comment());
    }
    if (const QAbstractFileIconProvider *icons = dialog.iconProvider())
        types << icons->type(QFileInfo(QDir::tempPath()));
    const QString date = locale.toString(QDateTime(QDate(2027, 12, 28), QTime(23, 58)), QLocale::ShortFormat);
    std::array<int, columnCount> widths{};
    widths[nameColumn] = itemWidth(view, {QString(40, QChar(0x6F22))}, true)
                         + (view->rootIsDecorated() ? view->indentation() : 0);
    widths[sizeColumn] = itemWidth(view, sizes, false);
    widths[typeColumn] = itemWidth(view, types, false);
    widths[dateColumn] = itemWidth(view, {widestDigits(date, metrics)}, false);
    return widths;
}

void fitColumns(QFileDialog &dialog)
{
    auto *view = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    if (!view || !view->header() || view->header()->count() < columnCount)
        return;
    QHeaderView *header = view->header();
    const std::array<int, columnCount> needed = neededWidths(dialog, view);
    for (int c = 0; c < columnCount; ++c)
        if (!header->isSectionHidden(c) && header->sectionSize(c) < needed[static_cast<size_t>(c)])
            header->resizeSection(c, needed[static_cast<size_t>(c)]);
    // Columns that pass the view would scroll the last ones out of sight. The
    // list gets only part of a wider dialog beside the places bar, so it may
    // take more than one step.
    const QScreen *screen = dialog.screen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    for (int step = 0; step < 4; ++step) {
        const int missing = header->length() - view->viewport()->width();
        int wanted = dialog.width() + missing;
        if (screen)
            wanted = std::min(wanted, area.width());
        if (missing <= 0 || wanted <= dialog.width())
            break;
        dialog.resize(wanted, dialog.height());
        if (dialog.layout())
            dialog.layout()->activate();
    }
    // The dialog places itself over its owner after this, at its new width.
}

// Fits the columns once, when the dialog is first shown: its widgets and the
// view state it restores from the framework's settings exist by then.
class columnFitter : public QObject {
public:
    explicit columnFitter(QFileDialog &dialog) : QObject(&dialog), dialog(dialog)
    {
        dialog.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &dialog && event->type() == QEvent::Show) {
            dialog.removeEventFilter(this);
            fitColumns(dialog);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QFileDialog &dialog;
};

QString run(QFileDialog &dialog)
{
    fitFileDialogColumns(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace

void fitFileDialogColumns(QFileDialog &dialog)
{
    new columnFitter(dialog);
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
