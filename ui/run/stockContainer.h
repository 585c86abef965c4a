#pragma once

#include "shared/jobObject.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

class CanvasUnity;
class GroupBoxUnity;
class LabelUnity;
class ListUnity;
class PopupUnity;
class QTreeWidgetItem;

// One side of the stock picker: a popup of the jobs that keep stock copies, a
// tree of the chosen job's stock folder (folders and PDF and TIFF files,
// filled lazily as folders are expanded, links never followed) and the file
// selected in it. When `pair` is set, a job chosen here is chosen there too.
class stockContainer : public QWidget {
    Q_OBJECT
public:
    explicit stockContainer(QWidget *parent = nullptr);

    // Lists the stock-enabled jobs of the list, none chosen; the tree is empty.
    void setJobs(const std::vector<jobRef> &jobs);
    // Chooses the stock-enabled job of that name (any letter case); choosing
    // the job already chosen does nothing, so two paired panels settle after
    // one call each way. A name no stock-enabled job has changes nothing.
    void setJob(const jobRef &job);

    QString title() const;
    void setTitle(const QString &text);
    // The selected file as a native path; empty when none is selected.
    QString result() const { return pfile; }
    // The stock folder listed last; empty until then.
    QString rootFolder() const { return root; }

    // The panel that follows this panel's job choice, or none.
    stockContainer *pair = nullptr;

    // The key by which a folder's entries are sorted: the copies of one run
    // filed as "...旧版.pdf" and "...新版.pdf" sort old directly before new.
    static QString sortKey(const QString &name);
    // Whether the tree lists an entry, and as a folder row.
    static bool listedEntry(const QString &path, bool *folder);

    LabelUnity *texTitle() const { return titleLabel; }
    GroupBoxUnity *GroupBoxUnity1() const { return group; }
    LabelUnity *texOther() const { return otherLabel; }
    PopupUnity *popJob() const { return jobPopup; }
    ListUnity *listFile() const { return fileList; }
    LabelUnity *texSelect() const { return selectLabel; }
    CanvasUnity *canIcon() const { return iconCanvas; }
    LabelUnity *texName() const { return nameLabel; }
    LabelUnity *texDate() const { return dateLabel; }
    LabelUnity *texNone() const { return noneLabel; }
    // The path a tree row stands for.
    static QString rowPath(const QTreeWidgetItem *row);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void CreateControls();
    void placeControls();
    void listFile_Open();
    void listFile_ExpandRow(QTreeWidgetItem *row);
    void listFile_Change();
    void popJob_Change();
    void popjobUpdate();
    void fileUpdate(const QString &file);
    QTreeWidgetItem *decoratedRow(const QString &path, bool folder) const;
    // The folder's listed entries: links left out, in the order given.
    static QStringList listedEntries(const QString &folder, bool sortByKey);

    std::vector<jobRef> jobs;
    std::vector<jobRef> stockJobs;   // popup row n is stockJobs[n]
    QString root;
    QString pfile;

    LabelUnity *titleLabel = nullptr;
    GroupBoxUnity *group = nullptr;
    LabelUnity *otherLabel = nullptr;
    PopupUnity *jobPopup = nullptr;
    ListUnity *fileList = nullptr;
    LabelUnity *selectLabel = nullptr;
    CanvasUnity *iconCanvas = nullptr;
    LabelUnity *nameLabel = nullptr;
    LabelUnity *dateLabel = nullptr;
    LabelUnity *noneLabel = nullptr;
};
