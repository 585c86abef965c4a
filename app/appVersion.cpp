/*
 * Stores the short version text in Qt's application data and reads it back for the labels.
 */
#include "app/appVersion.h"

#include "shared/getApp.h"

#include <QCoreApplication>

void applyVersionData(QCoreApplication &application)
{
    Q_UNUSED(application);
    QCoreApplication::setApplicationVersion(appVersion::shortVersion);
}

QString applicationShortVersion()
{
    return getApp() ? QCoreApplication::applicationVersion() : QString();
}
