#pragma once

#include "shared/jobObject.h"
#include "ui/jobs/jobMessages.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

class ListUnity;
class PushButtonUnity;
class settingsIO;

using jobListRef = std::shared_ptr<std::vector<jobRef>>;

// "検版ジョブ一覧": edits clones of the application's jobs (new, edit, copy,
// delete, import, export) and on Save writes the jobs file and hands the
// edited list back. Every other way out discards the edits, asking first when
// something was edited.
class windowJoblist : public QDialog {
    Q_OBJECT
public:
    explicit windowJoblist(QWidget *parent = nullptr);

    void constructor(const std::vector<jobRef> &jobs);
    // The edited list after Save, null after Close; the same list each call.
    jobListRef result() const { return pjobs; }

    // Shows a job list over the opener and gives its result.
    static jobListRef edit(QWidget *opener, const std::vector<jobRef> &jobs);

    void listJobsUpdate();
    void jobEnabledUpdate();

    bool _menuItem_close_Action();
    bool _menuItem_info_Action();

    // What the commands open; tests answer in place of the user.
    messagePresenter showMessage;
    std::function<std::unique_ptr<settingsIO>()> makeStore;
    std::function<QString(QWidget *)> chooseExportFile;
    std::function<QString(QWidget *)> chooseImportFile;
    std::function<jobRef(QWidget *, const std::vector<jobRef> &, int64_t)> editJob;
    std::function<QString(QWidget *, const std::vector<jobRef> &, const QString &)> nameCopy;

    PushButtonUnity *btnInsert() const { return buttons[0]; }
    PushButtonUnity *btnUpdate() const { return buttons[1]; }
    PushButtonUnity *btnCopy() const { return buttons[2]; }
    PushButtonUnity *btnRemove() const { return buttons[3]; }
    PushButtonUnity *btnExport() const { return buttons[4]; }
    PushButtonUnity *btnImport() const { return buttons[5]; }
    PushButtonUnity *btnSave() const { return buttons[6]; }
    PushButtonUnity *btnClose() const { return buttons[7]; }
    ListUnity *listJobs() const { return list; }

    // The selected row, or -1.
    int selectedRow() const;
    bool isChanged() const { return changed; }

public slots:
    // Escape presses nothing here.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeControls();
    void applyColumnWidths();
    void btnInsert_Action();
    void btnUpdate_Action();
    void btnCopy_Action();
    void btnRemove_Action();
    void btnExport_Action();
    void btnImport_Action();
    void btnSave_Action();
    void btnClose_Action();
    void listJobs_DoubleClick();

    // The position of the job the selected row shows, or -1 after the
    // command's message when no row is selected or no job bears its name.
    int64_t selectedJob(const QString &noSelectionMessage);
    void selectRow(int row);
    void stop(const QString &message);

    jobListRef pjobs = std::make_shared<std::vector<jobRef>>();
    bool changed = false;
    std::vector<bool> beforeBoxs;

    PushButtonUnity *buttons[8] = {};
    ListUnity *list = nullptr;
};
