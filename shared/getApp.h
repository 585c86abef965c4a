#pragma once

#include <QString>

class QCoreApplication;

// The running application object (null before it is made).
QCoreApplication *getApp();

// The program file that was started, as an absolute native path.
QString applicationProgramFile();
