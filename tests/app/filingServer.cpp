/*
 * Gives the filing tests a server under watch and a view of what it did. The watch is started by a
 * click on the desktop, jobs and preferences are built in memory, and results are read back from
 * the log and the folders.
 */
#include "app/filingServer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

// True means that the server started, its window was found and the click was sent, not that
// watching has begun.
bool startWatching(desktop &d)
{
    if (!d.startServer())
        return false;
    const QString window = d.window(QStringLiteral("監視検版"));
    if (window.isEmpty())
        return false;
    // "監視": 150 x 40 at 205, 56 of the window's body, below the menu bar.
    d.click(window, 280, 100);
    return true;
}

QStringList loggedEntries(const serverHome &home, const configRef &config)
{
    // A log that cannot be read gives the same empty list as one without entries. An error entry
    // of job A with message b reads "error A b".
    std::vector<logRef> logs;
    QStringList found;
    if (home.store().logInput(logs, config, QString()))
        for (const logRef &entry : logs)
            found << (entry->error ? "error " : "") + entry->job + " " + entry->message;
    return found;
}

QStringList filesBelow(const QString &folder)
{
    QStringList files;
    // Linked folders are not entered. The iterator promises no order, hence the sort.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

jobRef pairingJob(const serverHome &home, const QString &watch, bool update, bool stock)
{
    jobRef job = home.watchJob();
    job->watchPath = QDir::toNativeSeparators(watch);
    job->stockEnabled = stock;
    job->updateBefore = update;
    job->matchType = jobObject::matchSymbol;
    job->matchSymbolValue = QStringLiteral("_");
    return job;
}

configRef watchingByHand()
{
    auto config = std::make_shared<configObject>();
    config->autoStart = false;
    config->logDate = 30;
    return config;
}

bool datedAs(const QString &path, const QString &other)
{
    struct stat status {};
    if (::stat(QFile::encodeName(other).constData(), &status) != 0)
        return false;
    // The call expects access time first, then modification time; both are copied.
    const struct timespec times[2] = {status.st_atim, status.st_mtim};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}
