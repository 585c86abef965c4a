/*
 * Shows the main window with a banner, the version and a read-only log, and opens the About and
 * preferences windows from its menu. The log text is built once, in the constructor, from the
 * shared application state. Closing the window writes the log, gives up the single-instance lock
 * and ends the program, in that order.
 */
#include "app/windowWatchPlaceholder.h"

#include "app/appVersion.h"
#include "app/pictureItem.h"
#include "app/singleInstanceLock.h"
#include "app/winConfig.h"
#include "app/windowInfo.h"
#include "settings/settingsIO.h"
#include "shared/coreObject.h"
#include "ui/controls/CanvasUnity.h"
#include "ui/controls/LabelUnity.h"
#include "ui/controls/houseControl.h"
#include "ui/menus/houseMenuBar.h"
#include "ui/menus/menuWatch_windows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPlainTextEdit>

windowWatchPlaceholder::windowWatchPlaceholder(QWidget *parent) : QMainWindow(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("BRENK LINE2"));
    resize(640, 480);

    auto *body = new QWidget(this);
    setCentralWidget(body);
    banner = new CanvasUnity(body);
    banner->setObjectName(QStringLiteral("canTitle"));
    banner->setGeometry(20, 12, 600, 30);
    // Without a picture the banner canvas simply keeps no backdrop.
    if (const pictureItemRef picture = banner_server_600())
        banner->setBackdrop(picture->pixmap(devicePixelRatioF()));
    version = new LabelUnity(body);
    version->setObjectName(QStringLiteral("texVersion"));
    version->setGeometry(420, 46, 200, 20);
    version->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    version->setText(QStringLiteral("version ") + applicationShortVersion());
    log = new QPlainTextEdit(body);
    log->setObjectName(QStringLiteral("listLog"));
    log->setGeometry(20, 72, 600, 360);
    log->setReadOnly(true);
    openHouseControls(this);
    version->size(2);

    houseMenuBar::install(this, getMenuWatch_windows());
    houseMenuBar::bind(this, QStringLiteral("menuItem_info"), [this] { menuItem_info_Action(); });
    houseMenuBar::bind(this, QStringLiteral("menuItem_config"), [this] { menuItem_config_Action(); });
    showLog();
}

void windowWatchPlaceholder::showLog()
{
    // Without application state the log area stays empty.
    if (!core())
        return;
    QStringList lines;
    // Each entry becomes one line: date, two spaces, an error mark if the entry is an error, job,
    // two spaces and message. Entries added to the state later do not appear by themselves.
    for (const logRef &entry : core()->logs)
        lines << entry->date + QStringLiteral("  ") + (entry->error ? QStringLiteral("[エラー] ") : QString()) +
                     entry->job + QStringLiteral("  ") + entry->message;
    log->setPlainText(lines.join(u'\n'));
}

void windowWatchPlaceholder::menuItem_info_Action()
{
    windowInfo::showModal(this);
}

void windowWatchPlaceholder::menuItem_config_Action()
{
    if (!core())
        return;
    // A null result means the window was closed without a saved OK, and the current configuration
    // then stays. Otherwise the shared state takes over the record that was just written to the
    // preferences file.
    if (configRef saved = winConfig::edit(this, core()->config))
        core()->config = saved;
}

void windowWatchPlaceholder::closeEvent(QCloseEvent *event)
{
    if (core()) {
        settingsIO store;
        // Holds 0 after a successful write and the store's own error value after a failed one; a
        // failure does not stop the closing.
        writeError = store.logOutput(core()->logs, core()->config, QString()) ? 0 : store.error;
    }
    // Left only after the log has been written, so the write is over before the lock is given up.
    if (appMutex())
        appMutex()->Leave();
    QMainWindow::closeEvent(event);
    // Asks the application to end with this window instead of waiting for the last open window to
    // close.
    QCoreApplication::quit();
}
