#pragma once

#include <QDialog>
#include <QStringList>

class CheckBoxUnity;
class LabelUnity;
class PushButtonUnity;
class stockContainer;

// The stock picker: the old file on the left and the new file on the right,
// each taken from a job's stock folder. While "検版ジョブを連動" is ticked a job
// chosen on one side is chosen on the other too. It checks, opens and copies
// nothing; the opener reads `result` after the modal run.
class windowStock : public QDialog {
    Q_OBJECT
public:
    explicit windowStock(QWidget *parent = nullptr);

    // Titles both panels, gives them the application's job list and pairs them.
    void constructor();
    // Always two entries, old then new, each a native path or empty: the
    // panels' files after OK, two empty entries after any other close.
    QStringList result() const { return pfiles; }

    // Shows a picker over the opener and gives its result.
    static QStringList pick(QWidget *opener);

    // The commands of the dialogs' menu bar, by item name: close the picker
    // with two empty entries, open the About window.
    bool _menuItem_close_Action();
    bool _menuItem_info_Action();

    CheckBoxUnity *checkLink() const { return linkBox; }
    PushButtonUnity *btnCommit() const { return commitButton; }
    stockContainer *beforeContainer() const { return panels[0]; }
    stockContainer *afterContainer() const { return panels[1]; }
    LabelUnity *texLink() const { return linkLabel; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Layout();
    void CreateControls();
    void AddMenuHandlers();
    void Event_Open();
    void controllsUpdate();
    void btnCommit_Action();
    void checkLink_Action();
    void texLink_Click();
    void placeControls();

    QStringList pfiles;

    CheckBoxUnity *linkBox = nullptr;
    PushButtonUnity *commitButton = nullptr;
    stockContainer *panels[2] = {};
    LabelUnity *linkLabel = nullptr;
};
