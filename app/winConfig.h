#pragma once

#include "shared/configObject.h"

#include <QDialog>

#include <functional>
#include <memory>

class CheckBoxUnity;
class GroupBoxUnity;
class LabelUnity;
class PushButtonUnity;
class QFrame;
class QSlider;
class settingsIO;

// The preferences window: days of log kept and automatic start. It edits a
// clone of the record it is given, writes the preferences file itself on OK
// and hands the clone back only when that write succeeded; every other way of
// closing it (its Cancel button, the close command, the window manager) is
// Cancel. Return and Escape press neither button.
class winConfig : public QDialog {
    Q_OBJECT
public:
    explicit winConfig(QWidget *parent = nullptr);

    // Takes a clone of the record and shows its values.
    void constructor(const configRef &config);
    // The edited clone; null once the window was closed any way but a saved OK.
    configRef result() const { return pconfig; }

    // Shows the window modally over the opener and gives its result.
    static configRef edit(QWidget *opener, const configRef &config);

    // Makes the settings store of each write (tests give their own).
    std::function<std::unique_ptr<settingsIO>()> makeStore;

    PushButtonUnity *btnCommit() const { return commitButton; }
    PushButtonUnity *btnClose() const { return closeButton; }
    GroupBoxUnity *group() const { return frame; }
    LabelUnity *texOther(int index) const;
    QFrame *Separator8() const { return separator8; }
    QSlider *slidLog() const { return slider; }
    LabelUnity *texLog() const { return logLabel; }
    QFrame *Separator5() const { return separator5; }
    CheckBoxUnity *checkAutoStart() const { return autoStart; }
    LabelUnity *texAutoStart() const { return autoStartLabel; }

    static inline const QString saveFailedMessage = QStringLiteral("設定ファイルの保存に失敗しました");

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Layout();
    void CreateControls();
    void AddMenuHandlers();
    void Event_Open();
    void controllsUpdate();
    void btnCommit_Action();
    void btnClose_Action();
    void slidLog_ValueChanged();
    void texAutoStart_Click();

    configRef pconfig;
    bool committed = false;

    PushButtonUnity *commitButton = nullptr;
    PushButtonUnity *closeButton = nullptr;
    GroupBoxUnity *frame = nullptr;
    LabelUnity *otherLabels[4] = {};
    QFrame *separator8 = nullptr;
    QSlider *slider = nullptr;
    LabelUnity *logLabel = nullptr;
    QFrame *separator5 = nullptr;
    CheckBoxUnity *autoStart = nullptr;
    LabelUnity *autoStartLabel = nullptr;
};
