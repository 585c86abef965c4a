/*
 * Drives modal message dialogs from inside their own event loop. Each test first queues an answer
 * and then calls ShowDialog, which blocks until that answer closes the box and hands back the
 * button that counts as pressed. The first test maps keys, title bar and clicks to that button;
 * the second inspects the box while it is on show.
 */
#include "ui/controls/MessageDialogUnity.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs `answer` on the dialog once it is the active modal widget.
void answerWhenShown(const std::function<void(MessageDialogUnity *)> &answer)
{
    // The timer is queued before the dialog exists and fires once the modal loop runs. The lambda
    // holds a copy of `answer`, since the function object passed by the caller is a temporary that
    // is gone by then.
    QTimer::singleShot(0, [answer] {
        auto *dialog = qobject_cast<MessageDialogUnity *>(QApplication::activeModalWidget());
        // A failure here leaves only the lambda, so `answer` is not run on a null dialog; the
        // calling test goes on.
        ASSERT_NE(dialog, nullptr) << "no modal message dialog is shown";
        answer(dialog);
    });
}

void pressKey(QWidget *w, int key)
{
    // sendEvent delivers both events before this function returns, and straight to w, wherever the
    // keyboard focus is.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

} // namespace

TEST(MessageDialogUnity, answersMapToTheButtonsCallersMean)
{
    enum answerKind { returnKey, escapeKey, titleBarClose, clickAction, clickCancel };
    struct {
        const char *name;
        bool confirmation;
        answerKind answer;
        bool cancelled;
    } cases[] = {
        {"notice, Return", false, returnKey, false},
        {"notice, Escape presses its only button", false, escapeKey, false},
        {"notice, closed from the title bar", false, titleBarClose, false},
        {"confirmation, Escape declines", true, escapeKey, true},
        {"confirmation, title-bar close declines", true, titleBarClose, true},
        {"confirmation, Return confirms", true, returnKey, false},
        {"confirmation, cancel button", true, clickCancel, true},
        {"confirmation, action button", true, clickAction, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget caller;
        MessageDialogUnity dialog;
        dialog.Message = QStringLiteral("ジョブを削除しますか？");
        dialog.Icon = MessageDialogUnity::GraphicsCaution;
        dialog.CancelButton.Visible = c.confirmation;
        // Must come before ShowDialog, which does not return until the box is answered. That
        // blocking also keeps the captured references valid while the answer runs.
        answerWhenShown([&](MessageDialogUnity *shown) {
            switch (c.answer) {
            case returnKey: pressKey(shown, Qt::Key_Return); break;
            case escapeKey: pressKey(shown, Qt::Key_Escape); break;
            case titleBarClose: shown->close(); break;
            case clickAction: shown->actionPushButton()->click(); break;
            case clickCancel: shown->cancelPushButton()->click(); break;
            }
        });
        MessageDialogButton *pressed = dialog.ShowDialog(&caller);
        ASSERT_NE(pressed, nullptr);
        EXPECT_EQ(pressed->Cancel, c.cancelled);
        // Compares addresses: the result points at one of the dialog's own button members, so it
        // is usable only as long as `dialog` lives.
        EXPECT_EQ(pressed, c.cancelled ? &dialog.CancelButton : &dialog.ActionButton);
    }
}

TEST(MessageDialogUnity, showsApplicationModalWithTheCallersSettings)
{
    // A dialog given no title bears the product's name, not the program's file name.
    struct {
        int icon;
        QMessageBox::Icon shown;
        bool confirmation;
        const char *title;
        const char *shownTitle;
    } cases[] = {
        {MessageDialogUnity::GraphicsStop, QMessageBox::Critical, false, "検査結果", "検査結果"},
        {MessageDialogUnity::GraphicsCaution, QMessageBox::Warning, true, "", "BRENKLINE2"},
        {MessageDialogUnity::GraphicsNote, QMessageBox::Information, false, "", "BRENKLINE2"},
        {MessageDialogUnity::GraphicsNone, QMessageBox::NoIcon, false, "検査結果", "検査結果"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.icon);
        QWidget caller;
        MessageDialogUnity dialog;
        dialog.Message = QStringLiteral("3ページはありません");
        dialog.Title = QString::fromUtf8(c.title);
        dialog.Icon = c.icon;
        dialog.CancelButton.Visible = c.confirmation;
        // The checks run while the box is open, because its modality, texts and buttons can be
        // seen only then. The click at the end is needed to let ShowDialog return.
        answerWhenShown([&](MessageDialogUnity *shown) {
            EXPECT_EQ(shown->windowModality(), Qt::ApplicationModal);
            EXPECT_EQ(shown->parentWidget(), nullptr) << "the dialog must not be attached to its caller";
            EXPECT_EQ(shown->text(), dialog.Message);
            EXPECT_TRUE(shown->informativeText().isEmpty());
            EXPECT_EQ(shown->windowTitle(), QString::fromUtf8(c.shownTitle));
            EXPECT_EQ(shown->icon(), c.shown);
            EXPECT_EQ(shown->buttons().size(), c.confirmation ? 2 : 1);
            // In a QDialog an autoDefault button becomes the default when it gets the focus. With
            // that off, Return stays with the action button even when Cancel is focused.
            for (QAbstractButton *b : shown->buttons())
                EXPECT_FALSE(static_cast<QPushButton *>(b)->autoDefault());
            EXPECT_EQ(shown->defaultButton(), shown->actionPushButton());
            shown->actionPushButton()->click();
        });
        // The GraphicsNone row passes no caller, so a null caller is covered too.
        EXPECT_FALSE(dialog.ShowDialog(c.icon == MessageDialogUnity::GraphicsNone ? nullptr : &caller)->Cancel);
    }
}
