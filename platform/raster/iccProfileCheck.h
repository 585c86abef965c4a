#pragma once

#include <QString>

// True when the file is an ICC profile that Little CMS can open.
bool iccProfileReadable(const QString &path);
