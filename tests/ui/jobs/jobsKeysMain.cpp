#include "shared/coreObject.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

// The keyboard tests drive another process; this one only needs the paper
// table and presets to write and read jobs files.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    core() = std::make_shared<coreObject>();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
