#pragma once

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// Each test gets its own data folder (with the engine's temporary folder) and
// a folder for its input files.
class runWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString inputPath(const QString &name) const;
    // Writes a file (any content) and returns its path.
    QString writeFile(const QString &relativePath, const QByteArray &content = "x") const;

    std::unique_ptr<QTemporaryDir> root;
};

// The worker processes this test program has started and that are still alive.
int liveChildWorkers();
