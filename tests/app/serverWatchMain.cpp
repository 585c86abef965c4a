#include "shared/coreObject.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

// The server runs in its own process; this one writes and reads its settings
// files, which needs the paper table and the presets.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    core() = std::make_shared<coreObject>();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
