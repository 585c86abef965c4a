/*
 * Lets the user choose a job and then a file from that job's stock folder. Filling the popup
 * leaves it without a choice; a choice, by hand or through setJob, arrives in popJob_Change, which
 * lists the folder's top level and then passes the job to the paired panel. Folder rows are filled
 * when expanded and emptied when collapsed, and a row carries its path in a hidden column, from
 * which expansion and selection work. Changes of job or selection go through fileUpdate, which
 * keeps the stored file and the display at the foot in step.
 */
#include "ui/run/stockContainer.h"

#include "shared/dateText.h"
#include "shared/fileItems.h"
#include "shared/fileType.h"
#include "shared/fileTypeSets.h"
#include "ui/controls/CanvasUnity.h"
#include "ui/controls/GroupBoxUnity.h"
#include "ui/controls/LabelUnity.h"
#include "ui/controls/ListUnity.h"
#include "ui/controls/PopupUnity.h"
#include "ui/run/sizedLabel.h"

#include <QApplication>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QStyle>

#include <algorithm>
#include <memory>

namespace {

constexpr int designWidth = 455;
constexpr int designHeight = 587;
constexpr int rowHeight = 28;
// The group box's place in the panel. placeControls subtracts it from positions given in panel
// coordinates, because Qt places a child relative to its parent.
const QPoint groupOrigin(2, 20);


// The system's icon of a file or folder at a width; without an icon theme
// (a headless machine) the style's own folder and file icons stand in.
QPixmap entryIcon(const QString &path, int width)
{
    static QFileIconProvider provider;
    const QFileInfo info(path);
    QIcon icon = provider.icon(info);
    QPixmap picture = icon.pixmap(width, width);
    if (picture.isNull()) {
        const auto standard = info.isDir() ? QStyle::SP_DirIcon : QStyle::SP_FileIcon;
        picture = QApplication::style()->standardIcon(standard).pixmap(width, width);
    }
    return picture;
}

// Names compare without regard to case first, so that "B" lies between "a"
// and "c"; names equal but for case keep a fixed order.
bool nameBefore(const QString &left, const QString &right)
{
    const int folded = QString::compare(left, right, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : left < right;
}

// Replaces the first occurrence only, found in any letter case; a text without it comes back
// unchanged.
QString replacedOnce(const QString &text, const QString &what, const QString &with)
{
    const qsizetype at = text.indexOf(what, 0, Qt::CaseInsensitive);
    if (at < 0)
        return text;
    QString result = text;
    return result.replace(at, what.size(), with);
}

} // namespace

stockContainer::stockContainer(QWidget *parent) : QWidget(parent)
{
    // The kind test asks the open file types; they are built once per program.
    openFileTypesBuild();
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(false);
    CreateControls();
    resize(designWidth, designHeight);
    placeControls();
    fileUpdate(QString());
}

void stockContainer::CreateControls()
{
    titleLabel = sizedLabel(this, "texTitle", Qt::black, 0);

    group = new GroupBoxUnity(this);
    group->setObjectName(QStringLiteral("GroupBoxUnity1"));

    otherLabel = sizedLabel(group, "texOther", Qt::black, 2);
    otherLabel->setText(QStringLiteral("検版ジョブ"));

    jobPopup = new PopupUnity(group);
    jobPopup->setObjectName(QStringLiteral("popJob"));
    jobPopup->setFocusPolicy(Qt::ClickFocus);
    // Qt sends this signal for changes made by code as well as by the user, which is how setJob
    // sets off the listing and why popjobUpdate has to block it.
    connect(jobPopup, &QComboBox::currentIndexChanged, this, &stockContainer::popJob_Change);

    fileList = new ListUnity(group);
    fileList->setObjectName(QStringLiteral("listFile"));
    fileList->setColumnCount(3);
    fileList->setHeaderHidden(true);
    // Column 1 holds the row's path, written by decoratedRow and read back by rowPath.
    fileList->setColumnHidden(1, true);
    fileList->setColumnHidden(2, true);
    fileList->setSelectionMode(QAbstractItemView::SingleSelection);
    fileList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fileList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    fileList->setDragEnabled(false);
    fileList->setFocusPolicy(Qt::ClickFocus);
    fileList->setIconSize(QSize(16, 16));
    fileList->header()->setStretchLastSection(false);
    fileList->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    connect(fileList, &ListUnity::Open, this, &stockContainer::listFile_Open);
    connect(fileList, &QTreeWidget::itemExpanded, this, &stockContainer::listFile_ExpandRow);
    // takeChildren only detaches the rows, so they are deleted here; no pointer to a child row may
    // be kept across a collapse.
    connect(fileList, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem *row) {
        // Collapsing forgets the children; the next expansion lists the folder afresh.
        qDeleteAll(row->takeChildren());
    });
    connect(fileList, &QTreeWidget::itemSelectionChanged, this, &stockContainer::listFile_Change);

    selectLabel = sizedLabel(group, "texSelect", Qt::black, 2);
    selectLabel->setText(QStringLiteral("選択ファイル"));
    iconCanvas = new CanvasUnity(group);
    iconCanvas->setObjectName(QStringLiteral("canIcon"));
    nameLabel = sizedLabel(group, "texName", Qt::black, 0);
    dateLabel = sizedLabel(group, "texDate", QColor(0x33, 0x33, 0x33), 2);
    noneLabel = sizedLabel(group, "texNone", QColor(0x4C, 0x4C, 0x4C), 0);
    noneLabel->setText(QStringLiteral("（未選択）"));
    noneLabel->setAlignment(Qt::AlignCenter);
}

void stockContainer::placeControls()
{
    // Extra size over the design: at 555 by 687 both are 100, so the tree grows from 430 by 480 to
    // 530 by 580 and the file display at the foot moves down by 100.
    const int dw = width() - designWidth;
    const int dh = height() - designHeight;
    // Controls in the group box are given in panel coordinates.
    const auto inGroup = [](int left, int top, int w, int h) { return QRect(QPoint(left, top) - groupOrigin, QSize(w, h)); };
    titleLabel->setGeometry(10, 1, 425, 20);
    group->setGeometry(groupOrigin.x(), groupOrigin.y(), 450 + dw, 566 + dh);
    otherLabel->setGeometry(inGroup(19, 33, std::max(62, otherLabel->sizeHint().width()), 20));
    jobPopup->setGeometry(inGroup(90, 32, 351 + dw, 20));
    fileList->setGeometry(inGroup(12, 60, 430 + dw, 480 + dh));
    selectLabel->setGeometry(inGroup(14, 551 + dh, 75, 20));
    iconCanvas->setGeometry(inGroup(90, 542 + dh, 40, 40));
    nameLabel->setGeometry(inGroup(132, 544 + dh, 310 + dw, 20));
    dateLabel->setGeometry(inGroup(138, 562 + dh, 300 + dw, 20));
    noneLabel->setGeometry(inGroup(12, 554 + dh, 428 + dw, 20));
}

void stockContainer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeControls();
}

QString stockContainer::title() const
{
    return titleLabel->text();
}

void stockContainer::setTitle(const QString &text)
{
    titleLabel->setText(text);
}

void stockContainer::listFile_Open()
{
    // Only the horizontal grid lines: the tree has one visible column.
    fileList->verticalLineEnabled = false;
}

void stockContainer::setJobs(const std::vector<jobRef> &list)
{
    jobs = list;
    popjobUpdate();
}

void stockContainer::popjobUpdate()
{
    fileList->clear();
    fileUpdate(QString());
    stockJobs.clear();
    // Filled from code, the popup must not choose its first row on its own:
    // no job is chosen until the user or the paired panel chooses one.
    const QSignalBlocker quiet(jobPopup);
    jobPopup->clear();
    // A job that is null or keeps no stock is left out of both lists alike; popJob_Change relies
    // on the rows and stockJobs having the same index.
    for (const jobRef &job : jobs) {
        if (!job || !job->stockEnabled)
            continue;
        stockJobs.push_back(job);
        jobPopup->addItem(job->name);
    }
    jobPopup->setCurrentIndex(-1);
}

void stockContainer::setJob(const jobRef &job)
{
    if (!job)
        return;
    for (size_t row = 0; row < stockJobs.size(); ++row) {
        if (QString::compare(stockJobs[row]->name, job->name, Qt::CaseInsensitive) != 0)
            continue;
        // setCurrentIndex runs popJob_Change, which calls setJob on the pair, which calls back
        // here. The row is then already current, and this test ends the exchange.
        if (jobPopup->currentIndex() != int(row))
            jobPopup->setCurrentIndex(int(row));
        return;
    }
}

// Runs for a user's choice and for one made through setJob. The old rows and file go first, so a
// job without a usable folder leaves an empty tree.
void stockContainer::popJob_Change()
{
    fileList->clear();
    fileUpdate(QString());
    const int row = jobPopup->currentIndex();
    if (row < 0 || size_t(row) >= stockJobs.size())
        return;
    // The row stands for its job itself, so two jobs of one name cannot be mixed up.
    const jobRef job = stockJobs[size_t(row)];
    const QString folder = pathToFolderItem(job->stockPath);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    // Set only once the folder is known to exist, so it keeps naming the last folder listed.
    root = folder;
    for (const QString &path : listedEntries(folder, false)) {
        bool isFolder = false;
        listedEntry(path, &isFolder);
        fileList->addTopLevelItem(decoratedRow(path, isFolder));
    }
    // Passed on last, when this panel is filled, because the pair may answer with a call of its
    // own before this one returns.
    if (pair)
        pair->setJob(job);
}

// Reads the folder at each expansion, so the rows show what is on disk at that time. Children
// still present are dropped first, or they would appear twice; a folder that has gone leaves the
// row without children.
void stockContainer::listFile_ExpandRow(QTreeWidgetItem *row)
{
    qDeleteAll(row->takeChildren());
    const QString folder = pathToFolderItem(rowPath(row));
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    for (const QString &path : listedEntries(folder, true)) {
        // The entries are already filtered, so this second test serves only to learn the kind. An
        // entry that vanished in between leaves isFolder false.
        bool isFolder = false;
        listedEntry(path, &isFolder);
        row->addChild(decoratedRow(path, isFolder));
    }
}

// Starts from no file and sets one only for a file row, so selecting a folder makes result()
// empty.
void stockContainer::listFile_Change()
{
    fileUpdate(QString());
    const QList<QTreeWidgetItem *> selected = fileList->selectedItems();
    if (selected.isEmpty())
        return;
    const QString file = pathToFolderItem(rowPath(selected.first()));
    if (file.isEmpty() || QFileInfo(file).isDir())
        return;
    fileUpdate(file);
}

// An empty path shows the "（未選択）" label and hides the caption; a file does the reverse. pfile is
// set nowhere else, so result() agrees with what is shown.
void stockContainer::fileUpdate(const QString &file)
{
    pfile = file;
    if (file.isEmpty()) {
        iconCanvas->clear();
        noneLabel->show();
        selectLabel->hide();
        nameLabel->clear();
        dateLabel->clear();
        return;
    }
    iconCanvas->draw(std::make_shared<QImage>(entryIcon(file, 32).toImage()), false);
    noneLabel->hide();
    selectLabel->show();
    nameLabel->setText(QFileInfo(file).fileName());
    dateLabel->setText(QStringLiteral("修正日 / ") + modificationDateString(file));
}

// Turns "Job旧版.pdf" into "Job1" and "Job新版.pdf" into "Job2". By the names themselves the new copy
// would come first, since 新 (U+65B0) lies before 旧 (U+65E7). A name that holds neither is its own
// key.
QString stockContainer::sortKey(const QString &name)
{
    return replacedOnce(replacedOnce(name, QStringLiteral("旧版.pdf"), QStringLiteral("1")), QStringLiteral("新版.pdf"),
                        QStringLiteral("2"));
}

// The folder pointer may be null. It is written for an existing entry that is not a link, even for
// a file then refused, and left alone otherwise, so callers set the flag beforehand.
bool stockContainer::listedEntry(const QString &path, bool *folder)
{
    const QFileInfo info(path);
    // A link is neither a folder nor a file of ours, wherever it points.
    if (info.isSymLink() || !info.exists())
        return false;
    if (folder)
        *folder = info.isDir();
    if (info.isDir())
        return true;
    const QString type = fileTypeNameOf(path);
    return info.isFile() && (type == openTypePdf()->name || type == openTypeTiff()->name);
}

QStringList stockContainer::listedEntries(const QString &folder, bool sortByKey)
{
    const QFileInfoList items = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    QStringList names;
    for (const QFileInfo &item : items)
        names << item.fileName();
    // The top level by name, a folder's children by their key; folders and files mixed.
    std::sort(names.begin(), names.end(), [sortByKey](const QString &left, const QString &right) {
        return sortByKey ? nameBefore(sortKey(left), sortKey(right)) : nameBefore(left, right);
    });
    QStringList paths;
    for (const QString &name : std::as_const(names)) {
        const QString path = QDir::toNativeSeparators(QDir(folder).filePath(name));
        if (listedEntry(path, nullptr))
            paths << path;
    }
    return paths;
}

// The new row belongs to the caller until it is added to the tree or to a parent row.
QTreeWidgetItem *stockContainer::decoratedRow(const QString &path, bool folder) const
{
    auto *row = new QTreeWidgetItem;
    row->setIcon(0, QIcon(entryIcon(path, 16)));
    row->setText(0, QFileInfo(path).fileName());
    row->setText(1, path);
    row->setSizeHint(0, QSize(100, rowHeight));
    // A folder row starts without children, for which Qt would draw no expander. The forced
    // indicator lets the row be expanded and so filled; an empty folder shows it too.
    if (folder)
        row->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return row;
}

QString stockContainer::rowPath(const QTreeWidgetItem *row)
{
    return row ? row->text(1) : QString();
}
