/*
 * Asks Qt's own statics for the running application and its program path, keeping no state.
 */
#include "getApp.h"

#include <QCoreApplication>
#include <QDir>

QCoreApplication *getApp()
{
    return QCoreApplication::instance();
}

QString applicationProgramFile()
{
    return QDir::toNativeSeparators(QCoreApplication::applicationFilePath());
}
