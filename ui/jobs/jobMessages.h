#pragma once

#include <QString>

#include <functional>

class QWidget;

// How the job windows show a message: text, icon (a MessageDialogUnity icon
// kind) and whether a cancel button is offered. The answer is true unless the
// cancel button was pressed. Windows hold one of these so that tests can
// answer in place of a user.
using messagePresenter = std::function<bool(QWidget *parent, const QString &text, int icon, bool withCancel)>;

// The house message dialog, application-modal. A carriage return in the text
// (the job windows' messages join their sentences with one) is shown as a line
// break; the caller's text keeps it.
bool showHouseMessage(QWidget *parent, const QString &text, int icon, bool withCancel);
