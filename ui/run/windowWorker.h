#pragma once

#include "engine/brenkObject.h"
#include "engine/inspectionPanel.h"

#include <QDialog>
#include <QTimer>

#include <cstdint>

class LabelUnity;
class PushButtonUnity;
class QProgressBar;
class statusContainer;

// The run monitor: the modal window in which every inspection runs. It drives
// its engine page by page from a single-shot timer, shows the engine's status
// lines, the page, one progress bar over the whole run and both inputs, and
// cancels the run from its button. Its creator calls the engine's standby,
// constructs the monitor with the engine, runs exec() and then reads
// `commited` (every page ran without error) and the engine's error code.
//
// Only its button cancels the run, and a close that the window manager offers
// anyway: the run ends with code 14. Keys press nothing, so that a stray
// Escape never ends an unattended inspection. The engine's link to the monitor owns
// nothing and empties itself when the monitor goes, and the monitor shares
// the engine with its creator, so neither outlives the other by a dangling
// reference.
class windowWorker : public QDialog, public inspectionPanel {
    Q_OBJECT
public:
    explicit windowWorker(const brenkRef &brenk, QWidget *parent = nullptr);
    ~windowWorker() override;

    // True once the last page has run without error.
    bool commited = false;
    // The engine, whatever the outcome of the run.
    brenkRef result() const { return brenk; }
    // Whether the window has closed: the engine's later reports change nothing.
    bool isFinished() const { return finished; }

    void message(const QString &text) override;
    void updateAll() override;
    void updateImage(int64_t index) override;
    QObject *panelObject() override { return this; }

    LabelUnity *texPreset() const { return presetLabel; }
    LabelUnity *texOther() const { return otherLabel; }
    PushButtonUnity *btnClose() const { return closeButton; }
    statusContainer *beforeContainer() const { return panels[0]; }
    statusContainer *afterContainer() const { return panels[1]; }
    LabelUnity *texInfo() const { return infoLabel; }
    LabelUnity *texPage() const { return pageLabel; }
    QProgressBar *statusBar() const { return bar; }
    QTimer *runTimer() { return &timer; }

    // Runs the modal loop; a run that ended before it was entered returns at once.
    int exec() override;

public slots:
    // A rejection from code is the cancel.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Layout();
    void CreateControls();
    void Event_Open();
    void btnClose_Action();
    void runTimer_Action();
    void closeWindow();
    statusContainer *panelOf(int64_t index) const;

    brenkRef brenk;
    int64_t pageIndex = 0;
    bool finished = false;
    QTimer timer;

    LabelUnity *otherLabel = nullptr;
    LabelUnity *presetLabel = nullptr;
    PushButtonUnity *closeButton = nullptr;
    statusContainer *panels[2] = {};
    LabelUnity *infoLabel = nullptr;
    LabelUnity *pageLabel = nullptr;
    QProgressBar *bar = nullptr;
};
