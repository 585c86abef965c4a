#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class settingsIO;

// The loading the start-up window does in its first tick, on the application
// state `core`: the first-start copy of an earlier installation's settings, the
// preferences, jobs and log through one settings store, and the start of the
// PDF library, each announced by a status line. A jobs or preferences file that
// is there but cannot be read is copied aside and told of in the log.
class splashLoader {
public:
    // The status lines, in the order they are shown.
    static const QStringList &statusLines();

    static inline const QString preferencesFolderName = QStringLiteral("Preferences");
    static inline const QString settingsPrefix = QStringLiteral("brenkline");
    static inline const QString startupPdfName = QStringLiteral("brenkline_init.pdf");

    // Shows a status line; called before each step.
    std::function<void(const QString &)> infoChange;
    // Makes the one settings store of the loading (tests give their own).
    std::function<std::unique_ptr<settingsIO>()> makeStore;

    splashLoader();

    // The whole loading tick, in its fixed order.
    void load();

    // On the first start only (no data folder yet), copies every regular file
    // of "Preferences" whose name begins with "brenkline" (any letter case)
    // into the new data folder under its own name, never over an item there.
    void adjustPreferenceFolder();
    // Starts the PDF library with the start-up file of the data folder.
    void startDynaPDF();
    // Where an unreadable jobs file was copied aside in this loading; empty when none.
    const QString &jobsCopy() const { return jobs.copy; }
    // The same for an unreadable preferences file, whose defaults were used.
    const QString &preferencesCopy() const { return preferences.copy; }

private:
    // A settings file that could not be read, copied aside before anything is saved over it.
    struct keptFile {
        QString copy;
        QString uncopied;   // the file, when it could not be copied aside
    };
    void legacyInput(settingsIO &store);
    static keptFile keepUnreadable(const char *fileName);
    // The notes of the files copied aside: in the log and its file, and on standard error.
    void logKeptFiles(settingsIO &store);
    void show(int line);

    keptFile jobs;
    keptFile preferences;
    // The preferences' values not of their kind, when the file was read all the same.
    QStringList preferencesValues;
};
