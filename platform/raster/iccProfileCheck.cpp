#include "iccProfileCheck.h"

#include <QFile>

#include <lcms2.h>

bool iccProfileReadable(const QString &path)
{
    if (path.isEmpty() || !QFile::exists(path))
        return false;
    // A bad profile is also reported through the log handler; the result is what counts.
    cmsSetLogErrorHandler(nullptr);
    cmsHPROFILE profile = cmsOpenProfileFromFile(QFile::encodeName(path).constData(), "r");
    if (!profile)
        return false;
    cmsCloseProfile(profile);
    return true;
}
