/*
 * Points the application's shared state at a temporary folder for the life of a test, so settings
 * are read and written there.
 */
#include "appFixture.h"

#include "shared/coreObject.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

appDataFixture::appDataFixture()
{
    // The location must be set before the state is made on it.
    coreObject::setApplicationDataLocation(folder.path());
    restart();
}

appDataFixture::~appDataFixture()
{
    // The state goes first, while its folder still exists; the folder member is removed after this
    // body ends.
    core().reset();
    coreObject::setApplicationDataLocation(QString());
}

QString appDataFixture::location() const
{
    return folder.path();
}

QString appDataFixture::dataFolder() const
{
    return QDir(folder.path()).filePath(QStringLiteral("brenkline"));
}

QString appDataFixture::preferencesFolder() const
{
    return QDir(folder.path()).filePath(QStringLiteral("Preferences"));
}

void appDataFixture::restart()
{
    core() = std::make_shared<coreObject>();
}

void appDataFixture::writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

QByteArray appDataFixture::readFile(const QString &path)
{
    // A file that cannot be opened reads as empty, so check existence separately.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
