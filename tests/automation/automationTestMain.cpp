#include <QCoreApplication>

#include <gtest/gtest.h>

// The watch pass runs on an event loop and no window.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
