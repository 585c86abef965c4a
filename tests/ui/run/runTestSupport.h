#pragma once

#include "engine/engineTestSupport.h"

#include <QString>

// Each test gets its own data folder (with the engine's temporary folder) and
// a folder for its input files.
class runWindowTest : public engineTest {
protected:
    // Writes a file (any content) below the test's folder and returns its path.
    QString writeFile(const QString &relativePath, const QByteArray &content = "x") const;
};

// The worker processes this test program has started and that are still alive.
int liveChildWorkers();
