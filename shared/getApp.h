#pragma once

#include <QString>

class QCoreApplication;

// The running application object (null before it is made): in the server its
// App. The worker reaches its own application object through getWorkerApp().
QCoreApplication *getApp();

// The program file that was started, as an absolute native path.
QString applicationProgramFile();
