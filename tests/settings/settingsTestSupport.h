/*
 * Fixture that runs settingsIO against a temporary folder, with store() building each one from the
 * folder, sizes, presets, clock and legacy folders that context() puts together.
 */
#pragma once

#include "settings/settingsIO.h"
#include "shared/coreObject.h"
#include "fileBytes.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A store working in a temporary data folder, with the application state's paper
// table and presets and a fixed "now".
class settingsTest : public ::testing::Test {
protected:
    settingsTest()
    {
        // Local times must not depend on the machine's zone; tzset makes the C library take up the
        // new TZ.
        qputenv("TZ", "UTC");
        tzset();
        dataFolder = QDir(temporary.path()).filePath("data");
        QDir().mkpath(dataFolder);
    }

    settingsContext context() const
    {
        settingsContext c;
        // The lambdas capture copies, so a context keeps the folder and time it was built with and
        // does not depend on the fixture's lifetime.
        const QString folder = dataFolder;
        c.dataFolder = [folder] { return folder; };
        c.sizes = state.sizes;
        c.presets = state.samplePresets;
        const QDateTime fixed = now;
        c.now = [fixed] { return fixed; };
        const QString root = temporary.path();
        c.legacyFolders = [root] {
            return std::array<QString, 3>{root + "/appdata", root + "/userlib", root + "/lib"};
        };
        return c;
    }
    settingsIO store() const { return settingsIO(context()); }

    QString file(const QString &name) const { return QDir(dataFolder).filePath(name); }
    QString jobsFile() const { return file(settingsIO::jobsFileName); }
    QString prefFile() const { return file(settingsIO::preferencesFileName); }
    QString logFile() const { return file(settingsIO::logFileName); }

    QTemporaryDir temporary;
    QString dataFolder;
    coreObject state;
    QDateTime now{QDate(2024, 3, 15), QTime(12, 0, 0)};
};
