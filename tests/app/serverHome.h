// The folders and settings files of a server program started by a test: a
// home folder of the test's own stands for the user's, with a watch folder W
// and the job that watches it.
#pragma once

#include "settings/settingsIO.h"
#include "shared/jobObject.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <string>

QByteArray readAll(const QString &path);
bool writeAll(const QString &path, const QByteArray &bytes);
// The same, the file dated an hour back as a copy that keeps a file's date
// leaves it (the size check passes it at once).
bool writeDatedBack(const QString &path, const QByteArray &bytes);
QStringList filesIn(const QString &folder);
// A PDF of `pages` pages of the given size in points, each with a black
// square and whatever `extra` draws.
QByteArray document(const std::string &extra, int pages = 1, int width = 100, int height = 80);

class serverHome {
public:
    // Makes W/旧版, W/新版, save, stock and the data folder below `home`.
    explicit serverHome(const QString &home);

    QString path(const QString &relative) const;
    QString dataFolder() const { return path(QStringLiteral("data/brenkline")); }
    // The settings store of the server's data folder.
    settingsIO store() const;

    // A job on W that saves TIFF results into "save", keeps stock copies and
    // files each inspected new version into "旧版".
    jobRef watchJob() const;
    // Writes the jobs file and the preferences the server starts with.
    bool writeSettings(const std::vector<jobRef> &jobs, const configRef &config) const;

private:
    QString home;
};
