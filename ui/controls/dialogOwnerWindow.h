#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// The window that has a file dialog or a print run open right now, or none.
// One for the whole server, written and read on the GUI thread only. A guarded
// pointer: it reads as none once its window has been destroyed.
extern QPointer<QWidget> dialogOwnerWindow;

// The activation rule of the main windows (watch, manual, viewer): when the
// window named in dialogOwnerWindow is open, it is given the focus and
// brought to the front, and true says that the activated window must skip its
// own activation work. False when there is no owner or its window has closed.
bool bringDialogOwnerToFront();

// Names a window as the dialog owner for the life of the scope, and none
// again at its end, whatever the dialog returned. Should the window close
// while the scope lasts, the global is emptied at once.
class dialogOwnerScope : public QObject {
    Q_OBJECT
public:
    explicit dialogOwnerScope(QWidget *owner);
    ~dialogOwnerScope() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> window;
};
