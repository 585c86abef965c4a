#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A fresh per-user application-data folder with a new application state on it;
// the earlier state and folder come back when it ends.
class appDataFixture {
public:
    appDataFixture();
    ~appDataFixture();

    QString location() const;                 // the application-data folder
    QString dataFolder() const;               // its "brenkline" (not created here)
    QString preferencesFolder() const;        // its "Preferences" (not created here)
    // A new application state, as a new start of the server makes.
    void restart();

    static void writeFile(const QString &path, const QByteArray &bytes);
    static QByteArray readFile(const QString &path);

private:
    QTemporaryDir folder;
};
