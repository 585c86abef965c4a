/*
 * Takes one input file for a manual inspection, dropped on a frame or picked in a browse dialog,
 * and shows its icon, name, date and path. The frame only turns drag events into signals; the
 * slot's handlers decide whether to accept them. Both ways in end in setFile, which stores the
 * path, fills the labels, turns the panel to its file page and lays the controls out again. The
 * layout has to come after the filling, because several widths are measured from the label texts.
 */
#include "ui/manual/dropContainer.h"

#include "shared/fileTypeSets.h"
#include "ui/controls/CanvasUnity.h"
#include "ui/controls/LabelUnity.h"
#include "ui/controls/PushButtonUnity.h"
#include "ui/controls/dialogOwnerWindow.h"
#include "ui/controls/fileDialogs.h"
#include "ui/run/sizedLabel.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QLocale>
#include <QMimeData>
#include <QPainter>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStyle>
#include <QUrl>

#include <algorithm>

namespace {

// The file's 32-pixel icon with its transparency; without an icon theme (a
// headless machine) the style's file icon stands in.
QPixmap fileIcon(const QString &path)
{
    // Built on the first call and shared by the slots from then on.
    static QFileIconProvider provider;
    QPixmap picture = provider.icon(QFileInfo(path)).pixmap(32, 32);
    if (picture.isNull())
        picture = QApplication::style()->standardIcon(QStyle::SP_FileIcon).pixmap(32, 32);
    return picture;
}

// Date and time in the user's short forms, as the desktop shows them.
QString modificationText(const QString &path)
{
    const QDateTime modified = QFileInfo(path).lastModified();
    const QLocale locale;
    // Hours and minutes only, also where the short form carries seconds.
    QString timeFormat = locale.timeFormat(QLocale::ShortFormat);
    // Cuts the seconds together with the separator before them, so "H:mm:ss" becomes "H:mm"; a
    // format without seconds stays as it is.
    timeFormat.remove(QRegularExpression(QStringLiteral("[:.]ss?")));
    return locale.toString(modified.date(), QLocale::ShortFormat) + u' ' + locale.toString(modified.time(), timeFormat);
}

} // namespace

dropContainer_rectDrop::dropContainer_rectDrop(QWidget *parent) : QWidget(parent)
{
    // Without this Qt delivers no drag or drop events to the frame, and none of its three signals
    // would be emitted.
    setAcceptDrops(true);
}

void dropContainer_rectDrop::setBorderWidth(int width)
{
    // An unchanged width asks for no repaint.
    if (border == width)
        return;
    border = width;
    update();
}

void dropContainer_rectDrop::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The border is what remains of the grey after the lighter inner box is painted over it, so a
    // width of 2 leaves a 2-pixel rim on each side.
    painter.fillRect(rect(), QColor(128, 128, 128));
    painter.fillRect(rect().adjusted(border, border, -border, -border), QColor(240, 240, 240));
}

void dropContainer_rectDrop::dragEnterEvent(QDragEnterEvent *event)
{
    // The event is only valid during this call. The slot's handler is connected directly and
    // accepts or ignores it before emit returns; a queued connection would see it too late.
    emit DragEnter(event);
}

void dropContainer_rectDrop::dragLeaveEvent(QDragLeaveEvent *)
{
    emit DragExit();
}

void dropContainer_rectDrop::dropEvent(QDropEvent *event)
{
    emit DropObject(event);
}

dropContainer::dropContainer(QWidget *parent) : QWidget(parent)
{
    openFileTypesBuild();
    setFocusPolicy(Qt::NoFocus);
    // The widget is still hidden, so Qt holds the resize event back until it is shown. That
    // matters because placeControls uses children that do not exist yet; the constructor calls it
    // itself at the end.
    resize(designWidth, designHeight);

    texTitle = sizedLabel(this, "texTitle", Qt::black, 0);

    rectDrop = new dropContainer_rectDrop(this);
    rectDrop->setObjectName(QStringLiteral("rectDrop"));
    connect(rectDrop, &dropContainer_rectDrop::DragEnter, this, &dropContainer::rectDrop_DragEnter);
    connect(rectDrop, &dropContainer_rectDrop::DragExit, this, &dropContainer::rectDrop_DragExit);
    connect(rectDrop, &dropContainer_rectDrop::DropObject, this, &dropContainer::rectDrop_DropObject);

    panel = new QStackedWidget(rectDrop);
    panel->setObjectName(QStringLiteral("panel"));
    auto *hintPage = new QWidget(panel);
    auto *filePage = new QWidget(panel);
    // The first page added becomes the current one, so a new slot shows the hint. The order also
    // fixes the index 1 by which setFile turns to the file page.
    panel->addWidget(hintPage);
    panel->addWidget(filePage);

    texOther = sizedLabel(hintPage, "texOther", QColor(0, 64, 128), 0);
    texOther->setAlignment(Qt::AlignCenter);
    texOther->setText(QStringLiteral("※ ファイルをドロップ、もしくは参照ボタンよりファイルを選択してください"));

    texHeader[1] = sizedLabel(filePage, "texHeader1", QColor(51, 51, 51), 2);
    texHeader[1]->setText(QStringLiteral("ファイル更新日 ："));
    texHeader[0] = sizedLabel(filePage, "texHeader0", QColor(51, 51, 51), 2);
    texHeader[0]->setText(QStringLiteral("ファイル名称 ： "));
    texPath = sizedLabel(filePage, "texPath", QColor(76, 76, 76), 2);
    canIcon = new CanvasUnity(filePage);
    canIcon->setObjectName(QStringLiteral("canIcon"));
    canIcon->setFocusPolicy(Qt::NoFocus);
    texName = sizedLabel(filePage, "texName", Qt::black, 0);
    texDate = sizedLabel(filePage, "texDate", Qt::black, 2);

    btnPath = new PushButtonUnity(rectDrop);
    btnPath->setObjectName(QStringLiteral("btnPath"));
    btnPath->setText(QStringLiteral("参照"));
    btnPath->setFocusPolicy(Qt::NoFocus);
    connect(btnPath, &QPushButton::clicked, this, &dropContainer::btnPath_Action);

    // Set before the user can press the button, since btnPath_Action calls it without testing it
    // for a target. An accepted dialog with no selection counts as cancelled.
    runBrowseDialog = [](QFileDialog &dialog) {
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                        : QString();
    };
    placeControls();
}

void dropContainer::setTitle(const QString &text)
{
    ptitle = text;
    texTitle->setText(text);
}

// Registers the path without checking type or existence; callers do what checking they need. The
// path is kept as given, while the label shows it absolute and with native separators.
void dropContainer::setFile(const QString &path)
{
    pfile = path;
    const QFileInfo info(path);
    texName->setText(info.fileName());
    texPath->setText(QDir::toNativeSeparators(info.absoluteFilePath()));
    texDate->setText(modificationText(path));
    canIcon->setBackdrop(fileIcon(path));
    panel->setCurrentIndex(1);
    // The new name and date change the measured widths, so the row is laid out again.
    placeControls();
}

QString dropContainer::droppedFileType(const QString &path)
{
    const QFileInfo info(path);
    // A folder may be named like a file, for example "scans.pdf", so it is ruled out before the
    // name is matched.
    if (info.isDir())
        return {};
    // A type that is not available is passed over, and the first match gives the name.
    for (const fileTypeRef &type : {openTypePdf(), openTypeTiff()})
        if (type && type->matchesFileName(info.fileName()))
            return type->name;
    return {};
}

void dropContainer::rectDrop_DragEnter(QDragEnterEvent *event)
{
    // Only drags that carry a PDF or TIFF file are let in; folders, text and
    // pictures are refused at the frame.
    bool carriesFile = false;
    for (const QUrl &url : event->mimeData()->urls())
        if (url.isLocalFile() && !droppedFileType(url.toLocalFile()).isEmpty())
            carriesFile = true;
    if (!carriesFile) {
        // Ignoring the enter event tells Qt that the frame does not want this drag, so no drop
        // follows here and the border stays thin.
        event->ignore();
        return;
    }
    rectDrop->setBorderWidth(2);
    event->acceptProposedAction();
}

void dropContainer::rectDrop_DragExit()
{
    rectDrop->setBorderWidth(1);
}

void dropContainer::rectDrop_DropObject(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    // Only the first item of a drop counts.
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return;
    const QString path = urls.first().toLocalFile();
    if (droppedFileType(path).isEmpty())
        return;
    setFile(path);
    // Qt sends no leave event after a drop, so the border is set back here and not in
    // rectDrop_DragExit.
    rectDrop->setBorderWidth(1);
    event->acceptProposedAction();
}

void dropContainer::btnPath_Action()
{
    const fileTypeRef filter = openTypePdfTif();
    // The slot's own top-level window stands in when selfWindow was not set or has since been
    // destroyed; the QPointer is null in both cases.
    QFileDialog dialog(selfWindow ? selfWindow.data() : window(), browseInputPrompt);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (filter)
        dialog.setNameFilter(fileDialogFilter(filter->toString()));
    fitFileDialogColumns(dialog);
    QString chosen;
    {
        // The block ends the owner scope as soon as the dialog returns, before the file is
        // registered.
        const dialogOwnerScope owner(selfWindow ? selfWindow.data() : window());
        chosen = runBrowseDialog(dialog);
    }
    // An empty answer means cancelled and leaves the file registered before in place.
    if (!chosen.isEmpty())
        setFile(chosen);
}

void dropContainer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeControls();
}

void dropContainer::showEvent(QShowEvent *event)
{
    // The house font reaches the labels when the window opens them.
    QWidget::showEvent(event);
    placeControls();
}

void dropContainer::placeControls()
{
    // Design places in slot coordinates; controls locked to both sides
    // stretch with the slot, those locked to the right only move with it.
    const int dw = width() - designWidth;
    const int dh = height() - designHeight;
    // Places are written in slot coordinates, but a child is placed relative to its parent: what
    // lies in rectDrop subtracts frame, what lies on a page subtracts page.
    const QPoint frame(2, 18);
    const QPoint page(4, 20);
    texTitle->setGeometry(3, -1, 667 + dw, 20);
    rectDrop->setGeometry(QRect(frame, QSize(746 + dw, 60 + dh)));
    panel->setGeometry(QRect(page - frame, QSize(671 + dw, 56 + dh)));
    texOther->setGeometry(QRect(QPoint(33, 40) - page, QSize(600, 20)));
    // The captions and the date take at least their design widths and more
    // where the house font needs it; the name gets the room between them.
    auto textWidth = [](const LabelUnity *label, int designed) {
        return std::max(designed, label->fontMetrics().horizontalAdvance(label->text()) + 2);
    };
    // The row is worked out from the right. At dw = 10 with the design widths, the date starts at
    // 566, its caption at 476 and the name at 145, which leaves the name 476 - 5 - 145 = 326
    // pixels.
    const int dateWidth = textWidth(texDate, 110);
    const int dateLeft = 666 + dw - dateWidth;
    const int changedWidth = textWidth(texHeader[1], 85);
    const int changedLeft = dateLeft - 5 - changedWidth;
    const int nameCaptionWidth = textWidth(texHeader[0], 75);
    const int nameLeft = std::max(145, 67 + nameCaptionWidth + 3);
    texHeader[1]->setGeometry(QRect(QPoint(changedLeft, 30) - page, QSize(changedWidth, 20)));
    texHeader[0]->setGeometry(QRect(QPoint(67, 30) - page, QSize(nameCaptionWidth, 20)));
    texPath->setGeometry(QRect(QPoint(67, 53) - page, QSize(594 + dw, 19)));
    canIcon->setGeometry(QRect(QPoint(17, 34) - page, QSize(32, 32)));
    // Wide captions can use up the whole row; the width then stops at 0 instead of turning
    // negative.
    texName->setGeometry(QRect(QPoint(nameLeft, 30) - page, QSize(std::max(0, changedLeft - 5 - nameLeft), 20)));
    texDate->setGeometry(QRect(QPoint(dateLeft, 30) - page, QSize(dateWidth, 20)));
    btnPath->setGeometry(QRect(QPoint(686 + dw, 33) - frame, QSize(50, 32)));
}
