#pragma once

#include <QByteArray>

class QCoreApplication;

// Every text of the system is Japanese: the framework's own dialogs (file
// dialogs, their buttons and labels) are translated, and dates, times and
// numbers follow Japanese forms, whatever language the environment names.
// Translations that are not installed leave those texts in English.
void useJapanese(QCoreApplication &application);

// The framework's own dialogs write dates in the environment's time locale
// (the file dialog's column of dates), which the framework reads once. Called
// before the application object is made, this has it read the Japanese one;
// the environment itself stays as it was, for the C library's locale and for
// the programs the server starts.
void readJapaneseTimeLocale();

// Names the Japanese time locale in the environment until restore(), which
// gives the environment back as it was.
class japaneseTimeLocale {
public:
    japaneseTimeLocale();
    ~japaneseTimeLocale() { restore(); }
    japaneseTimeLocale(const japaneseTimeLocale &) = delete;
    japaneseTimeLocale &operator=(const japaneseTimeLocale &) = delete;
    void restore();

private:
    bool restored = false;
    QByteArray all, time, language;
    bool hadAll = false, hadTime = false, hadLanguage = false;
};
