/*
 * Asks for the name of a duplicated job in a small modal dialog and hands it back as a string.
 * nameCopy creates the dialog, fills it through constructor, blocks in exec and then reads result.
 * Only a commit that passes the name checks sets result; cancelling or closing clears it, so an
 * empty string tells the caller that nothing is to be copied.
 */
#include "ui/jobs/windowJobcopy.h"

#include "ui/controls/LabelUnity.h"
#include "ui/controls/MessageDialogUnity.h"
#include "ui/controls/PushButtonUnity.h"
#include "ui/controls/TextFieldUnity.h"
#include "ui/controls/dialogKeys.h"
#include "ui/controls/houseControl.h"
#include "ui/jobs/jobNames.h"
#include "ui/jobs/windowJob.h"
#include "ui/menus/houseMenuBar.h"
#include "ui/menus/menuDefault_macintosh.h"

#include <QCloseEvent>
#include <QKeyEvent>

windowJobcopy::windowJobcopy(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    showMessage = showHouseMessage;
    houseMenuBar::install(this, getMenuDefault_macintosh());
    setWindowTitle(QStringLiteral("検版ジョブの複製"));
    setFixedSize(600, 130);
    setModal(true);

    jobName = new TextFieldUnity(this);
    jobName->setObjectName(QStringLiteral("texJobname"));
    jobName->setGeometry(125, 27, 447, 28);
    nameCaption = new LabelUnity(this);
    nameCaption->setObjectName(QStringLiteral("texOther"));
    nameCaption->setProperty("Index", 7);
    nameCaption->setGeometry(13, 32, 100, 20);
    nameCaption->setText(QStringLiteral("検版ジョブ名称"));
    nameCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    commitButton = new PushButtonUnity(this);
    commitButton->setObjectName(QStringLiteral("btnCommit"));
    // Centred by hand in the fixed width of 600: the buttons span 159 to 294 and 306 to 441,
    // leaving 159 on either side. A change of width or caption size means new numbers here.
    commitButton->setGeometry(306, 76, 135, 34);
    commitButton->setText(QStringLiteral("コピー"));
    // Without a focus policy, clicking the button does not take keyboard focus from the name
    // field.
    commitButton->setFocusPolicy(Qt::NoFocus);
    connect(commitButton, &QPushButton::clicked, this, &windowJobcopy::btnCommit_Action);
    closeButton = new PushButtonUnity(this);
    closeButton->setObjectName(QStringLiteral("btnClose"));
    closeButton->setGeometry(159, 76, 135, 34);
    closeButton->setText(QStringLiteral("キャンセル"));
    closeButton->setFocusPolicy(Qt::NoFocus);
    connect(closeButton, &QPushButton::clicked, this, &windowJobcopy::btnClose_Action);
    openHouseControls(this);

    houseMenuBar::bind(this, QStringLiteral("menuItem_close"), [this] { _menuItem_close_Action(); });
    houseMenuBar::bind(this, QStringLiteral("menuItem_info"), [this] { _menuItem_info_Action(); });
    houseMenuBar::install(this, nullptr);
}

// Must run before exec, as btnCommit_Action checks the name against pjobs. The suggestion is only
// prefilled: the suffix adds five characters, so a long source name can still be refused on
// commit.
void windowJobcopy::constructor(const std::vector<jobRef> &jobs, const QString &name)
{
    pjobs = jobs;
    jobName->setText(name + QStringLiteral(" のコピー"));
}

QString windowJobcopy::nameCopy(QWidget *opener, const std::vector<jobRef> &jobs, const QString &name)
{
    auto *dialog = new windowJobcopy(opener);
    dialog->constructor(jobs, name);
    dialog->exec();
    // result is the dialog's own string, not the exit code from QDialog::result(). It is copied
    // out before deleteLater schedules the deletion.
    const QString accepted = dialog->result;
    dialog->deleteLater();
    return accepted;
}

// The first failing check supplies the message, and the dialog then stays open with the text kept.
// Names are compared without regard to case, so "Proof" is refused when "proof" exists; null
// entries are skipped.
void windowJobcopy::btnCommit_Action()
{
    const QString name = jobName->text();
    QString message;
    if (name.isEmpty())
        message = QStringLiteral("検版ジョブ名称を入力してください");
    else if (jobNames::length(name) > jobNames::maximumLength)
        message = QStringLiteral("検版ジョブ名称は%1文字以内でなくてはなりません").arg(jobNames::maximumLength);
    else if (jobNames::hasComma(name))
        message = jobNames::commaMessage;
    else if (jobNames::hasLineBreak(name))
        message = jobNames::lineBreakMessage;
    else
        for (const jobRef &job : pjobs)
            if (job && QString::compare(job->name, name, Qt::CaseInsensitive) == 0) {
                message = QStringLiteral("既に検版ジョブ名称「") + name + QStringLiteral("」は存在するため登録できません");
                break;
            }
    if (!message.isEmpty()) {
        showMessage(this, message, MessageDialogUnity::GraphicsNote, false);
        return;
    }
    result = name;
    accept();
}

void windowJobcopy::btnClose_Action()
{
    result.clear();
    reject();
}

bool windowJobcopy::_menuItem_close_Action()
{
    // Clicking the button gives the menu item the same path as cancelling by mouse.
    closeButton->click();
    return true;
}

bool windowJobcopy::_menuItem_info_Action()
{
    // The opener may be unset, in which case nothing is shown.
    if (windowJob::aboutOpener())
        windowJob::aboutOpener()(this);
    return true;
}

void windowJobcopy::keyPressEvent(QKeyEvent *event)
{
    // The base class sees only keys that takeButtonKey did not take, so one key press is not
    // handled twice.
    if (!takeButtonKey(event))
        QDialog::keyPressEvent(event);
}

void windowJobcopy::closeEvent(QCloseEvent *event)
{
    // A close the window manager offers anyway copies nothing.
    result.clear();
    QDialog::closeEvent(event);
}
