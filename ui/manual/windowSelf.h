#pragma once

#include "engine/brenkObject.h"
#include "shared/jobObject.h"

#include <QMainWindow>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class CanvasUnity;
class LabelUnity;
class PopupUnity;
class PushButtonUnity;
class QToolButton;
class dropContainer;
class presetContainer;

// What the manual window takes from the windows built after it (the About
// window, the server's pictures, the main window); the server sets them when
// it starts. An unset one does nothing.
struct selfWindowServices {
    // Shows the About window modally over the opener.
    std::function<void(QWidget *opener)> showAbout;
    // One of the server's pictures by name ("icon_job_30", "icon_stock_30").
    std::function<QPixmap(const QString &name, qreal devicePixelRatio)> picture;
    // Has the main window rebuild its job list from the application's jobs.
    std::function<void()> watchJobsChanged;
};

selfWindowServices &selfWindowServicesOf();

// "手動検版": the user registers an old and a new file, takes the comparison
// parameters from a built-in preset or a job, and runs one inspection by hand
// under the run monitor; a finished run opens in the result viewer. The run
// leaves both input files where they lie and saves, prints and files nothing.
//
// A window that carries Qt::WA_DeleteOnClose and is closed while its run waits
// in the monitor or the viewer is deleted only once the run has returned.
class windowSelf : public QMainWindow {
    Q_OBJECT
public:
    explicit windowSelf(QWidget *parent = nullptr);
    ~windowSelf() override;

    // The first open manual window, or null.
    static windowSelf *openWindow();

    // True while a run is under way, from its checks to its message or viewer.
    bool working = false;

    // Rebuilds the setting popup and keeps the chosen row where it still
    // stands for the same preset or job.
    void popJobActivate();

    // What the commands open; tests may answer in place of the user.
    // The job list over the opener: the saved list, or null.
    std::function<std::shared_ptr<std::vector<jobRef>>(QWidget *, const std::vector<jobRef> &)> editJobs;
    // The stock picker over the opener: old and new path, each possibly empty.
    std::function<QStringList(QWidget *)> pickStock;
    // A message of the run, with the caution icon and one button.
    std::function<void(QWidget *, const QString &)> showMessage;
    // The engine of a run, given its job, the files and their paths.
    std::function<brenkRef(const jobRef &, const QStringList &, const QStringList &)> makeEngine;

    // Controls.
    QWidget *group = nullptr;
    CanvasUnity *canStock = nullptr;
    CanvasUnity *canJobs = nullptr;
    PushButtonUnity *btnJobs = nullptr;
    PushButtonUnity *btnStock = nullptr;
    LabelUnity *texOther = nullptr;
    PopupUnity *popJob = nullptr;
    QToolButton *traiangle = nullptr;
    PushButtonUnity *btnAction = nullptr;
    dropContainer *dropAfter = nullptr;
    dropContainer *dropBefore = nullptr;
    QWidget *rectPreset = nullptr;
    presetContainer *preset = nullptr;

    // Handlers, public so that the menus and tests can run them as a click would.
    void btnJobs_Action();
    void btnStock_Action();
    void btnAction_Action();
    void traiangle_Action();
    void popJob_Change();
    void preset_Changed();

    // Menu commands; each returns True (handled).
    bool _menuItem_info_Action();
    bool _menuItem_close_Action();
    bool _menuItem_job_Action();
    bool _menuItem_stock_Action();
    void Event_EnableMenuItems();
    void Event_Activate();

    // Content heights with the parameter frame closed and open.
    static constexpr int closedHeight = 280;
    static constexpr int openHeight = 760;
    static constexpr int contentWidth = 800;

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Layout();
    void CreateControls();
    void AddMenuHandlers();
    void Event_Open();
    void controllsUpdate();
    void controllsEnable(bool enabled);
    void popJobUpdate();
    // Sets the popup's row from code and runs its change handling, also when
    // the row stays the same.
    void choosePopRow(int row);
    void setContentHeight(int height);
    void runMessage(const QString &text);
    void endRun();
    void closeResultViewers();

    bool starter = true;
    bool deleteAfterRun = false;
};
