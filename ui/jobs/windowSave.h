#pragma once

#include "shared/saveObject.h"

#include <QDialog>
#include <QList>
#include <QUrl>

#include <functional>

class CheckBoxUnity;
class GroupBoxUnity;
class LabelUnity;
class PopupUnity;
class PushButtonUnity;
class QFrame;
class QRadioButton;
class RadioButtonUnity;
class TextFieldUnity;

// The save-setting window: edits a clone of one save-and-print setting of a
// job (one paper size): whether and where results are saved and as what, and
// whether they are printed, with the remembered printer setup, turning and
// fit. OK checks the input and hands the clone back through result(); Cancel
// and the close box hand nothing back. Return and Escape press nothing.
class windowSave : public QDialog {
    Q_OBJECT
public:
    explicit windowSave(QWidget *parent = nullptr);

    // Keeps a clone of the setting (its paper size shared) and fills the
    // window from it; the given setting is never changed.
    void constructor(const saveRef &save);
    // The edited setting after OK; nothing after any other way of closing.
    saveRef result() const { return commitflag ? psave : nullptr; }

    // Shows the window modally for the setting and gives its result.
    static saveRef edit(QWidget *opener, const saveRef &save);

    // The folder chooser of the browse button: the chosen folder, or empty when
    // cancelled. Tests put their own; an empty one restores Qt's.
    using folderChooser = std::function<QString(QWidget *parent)>;
    static void setFolderChooser(folderChooser chooser);
    // The keyboard modifiers held when the window opens (tests put their own).
    using modifierQuery = std::function<Qt::KeyboardModifiers()>;
    static void setModifierQuery(modifierQuery query);
    // How a refused OK is told: the house message dialog with the stop icon
    // and no Cancel button. Tests put their own; an empty one restores it.
    using messagePresenter = std::function<void(QWidget *parent, const QString &text)>;
    static void setMessagePresenter(messagePresenter presenter);
    // The menu commands of the dialogs' menu bar, by item name.
    bool _menuItem_close_Action();
    bool _menuItem_info_Action();

    // The controls, by their names; a set's getter takes the member's index.
    QWidget *Canvas1() const { return canvas1; }
    QWidget *Canvas2() const { return canvas2; }
    QWidget *canVemoPrintSetup() const { return canVemo; }
    LabelUnity *texResize(int index) const;
    RadioButtonUnity *radioResize(int index) const;
    PopupUnity *popJpegQuarity() const { return popQuality; }
    LabelUnity *texSaveType(int index) const;
    QRadioButton *radioSaveType(int index) const;
    PushButtonUnity *btnCommit() const { return commitButton; }
    PushButtonUnity *btnClose() const { return closeButton; }
    TextFieldUnity *texSavePath() const { return savePathField; }
    PushButtonUnity *btnSavePath() const { return savePathButton; }
    LabelUnity *texOther(int index) const;
    LabelUnity *texSave() const { return saveLabel; }
    CheckBoxUnity *checkSave() const { return saveBox; }
    LabelUnity *texPrint() const { return printLabel; }
    CheckBoxUnity *checkPrint() const { return printBox; }
    PushButtonUnity *btnPrint() const { return printButton; }
    LabelUnity *texRotate() const { return rotateLabel; }
    CheckBoxUnity *checkRotate() const { return rotateBox; }
    QFrame *Separator1() const { return separator1; }
    QFrame *Separator2() const { return separator2; }
    LabelUnity *LabelUnity1() const { return hintLabel; }
    GroupBoxUnity *groupPrintSave() const { return printSaveGroup; }
    LabelUnity *texPrinterName() const { return printerNameLabel; }
    LabelUnity *texPaperName() const { return paperNameLabel; }
    LabelUnity *texPrintSaveOther(int index) const;
    LabelUnity *texTitle() const { return titleLabel; }
    CheckBoxUnity *checkVemoPrintSetup() const { return vemoBox; }
    LabelUnity *texVemoPrintSetup() const { return vemoLabel; }

    // The check of OK: empty when the input is acceptable, else the message.
    QString inputCheck();

    // The setting being edited (the print-setup dialog writes into it at once).
    const saveRef &editedSetting() const { return psave; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Layout();
    void CreateControls();
    void AddMenuHandlers();
    void Event_Open();
    void controllsUpdate();

    void texResize_Click(int index);
    void texSaveType_Click(int index);
    void radioSaveType_Action(int index);
    void btnCommit_Action();
    void btnClose_Action();
    void texSavePath_DropObject(const QList<QUrl> &urls);
    void btnSavePath_Action();
    void texSave_Click();
    void checkSave_Action();
    void texPrint_Click();
    void checkPrint_Action();
    void btnPrint_Action();
    void texRotate_Click();
    void texTitle_Click();
    void texVemoPrintSetup_Click();
    void showRememberedPrinter();
    // Widens a label to its text within `right`, or wraps the text where even that is too narrow.
    static void fitLabel(LabelUnity *label, int right);

    saveRef psave;
    bool commitflag = false;

    QWidget *canvas1 = nullptr;
    QWidget *canvas2 = nullptr;
    QWidget *canVemo = nullptr;
    LabelUnity *resizeLabels[2] = {};
    RadioButtonUnity *resizeRadios[2] = {};
    PopupUnity *popQuality = nullptr;
    LabelUnity *saveTypeLabels[3] = {};
    QRadioButton *saveTypeRadios[3] = {};
    PushButtonUnity *commitButton = nullptr;
    PushButtonUnity *closeButton = nullptr;
    TextFieldUnity *savePathField = nullptr;
    PushButtonUnity *savePathButton = nullptr;
    LabelUnity *otherLabels[4] = {};
    LabelUnity *saveLabel = nullptr;
    CheckBoxUnity *saveBox = nullptr;
    LabelUnity *printLabel = nullptr;
    CheckBoxUnity *printBox = nullptr;
    PushButtonUnity *printButton = nullptr;
    LabelUnity *rotateLabel = nullptr;
    CheckBoxUnity *rotateBox = nullptr;
    QFrame *separator1 = nullptr;
    QFrame *separator2 = nullptr;
    LabelUnity *hintLabel = nullptr;
    GroupBoxUnity *printSaveGroup = nullptr;
    LabelUnity *printerNameLabel = nullptr;
    LabelUnity *paperNameLabel = nullptr;
    LabelUnity *printSaveOtherLabels[2] = {};
    LabelUnity *titleLabel = nullptr;
    CheckBoxUnity *vemoBox = nullptr;
    LabelUnity *vemoLabel = nullptr;
};
