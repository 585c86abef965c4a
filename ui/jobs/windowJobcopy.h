#pragma once

#include "shared/jobObject.h"
#include "ui/jobs/jobMessages.h"

#include <QDialog>

#include <vector>

class LabelUnity;
class PushButtonUnity;
class TextFieldUnity;

// "検版ジョブの複製": proposes a name for a copy of a job and accepts one that
// keeps the name rules and no job of the list bears.
class windowJobcopy : public QDialog {
    Q_OBJECT
public:
    explicit windowJobcopy(QWidget *parent = nullptr);

    void constructor(const std::vector<jobRef> &jobs, const QString &name);
    // The accepted name, or empty when nothing is to be copied.
    QString result;

    // Shows a dialog over the opener and gives its result.
    static QString nameCopy(QWidget *opener, const std::vector<jobRef> &jobs, const QString &name);

    bool _menuItem_close_Action();
    bool _menuItem_info_Action();

    messagePresenter showMessage;

    TextFieldUnity *texJobname() const { return jobName; }
    LabelUnity *texOther(int index) const { return index == 7 ? nameCaption : nullptr; }
    PushButtonUnity *btnCommit() const { return commitButton; }
    PushButtonUnity *btnClose() const { return closeButton; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void btnCommit_Action();
    void btnClose_Action();

    std::vector<jobRef> pjobs;
    TextFieldUnity *jobName = nullptr;
    LabelUnity *nameCaption = nullptr;
    PushButtonUnity *commitButton = nullptr;
    PushButtonUnity *closeButton = nullptr;
};
