#include "platform/font/houseFont.h"

#include <QApplication>

#include <gtest/gtest.h>

// The widget tests need one QApplication for the whole run.
int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    registerHouseFont();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
