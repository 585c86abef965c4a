// What the tests of the real server's filing share: the server on an X display
// of the test's own with watching started by a real click, the jobs and
// preferences it starts with, and what it left in the log file and the folders.
#pragma once

#include "app/serverHome.h"
#include "app/sshfsExport.h"
#include "support/xDesktop.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Starts the server and presses "監視" with a real click.
bool startWatching(desktop &d);

// The log file's entries, each as its error mark, job and message.
QStringList loggedEntries(const serverHome &home, const configRef &config);

// Every file below the folder, hidden ones too, relative to it.
QStringList filesBelow(const QString &folder);

// A job on `watch` without stock copies, filing by the move or not, pairing
// by the symbol "_" (one name pairs by the whole name all the same).
jobRef pairingJob(const serverHome &home, const QString &watch, bool update, bool stock = false);

// Preferences that leave watching to the click.
configRef watchingByHand();

// The file's modification time set to `other`'s, to the nanosecond.
bool datedAs(const QString &path, const QString &other);

// The watch folder W on an sshfs mount in a temporary folder of the test's
// own, which holds the test's other files too: the filing reads the bytes there.
struct sharedWatchFolder {
    QTemporaryDir area;
    sshfsWatchFolder served{area.path()};
    QString file(const QString &name) const { return QDir(area.path()).filePath(name); }
};
