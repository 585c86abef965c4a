#include "app/appVersion.h"
#include "platform/font/houseFont.h"

#include <QApplication>

#include <gtest/gtest.h>

// One QApplication for the whole run, with the server's version data.
int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    applyVersionData(app);
    registerHouseFont();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
