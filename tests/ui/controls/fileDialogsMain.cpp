#include "platform/font/houseFont.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The file dialogs as the server shows them: the framework reads the time
// locale that writes the dialog's dates once, before the application object
// exists, and the server has it read the Japanese one. The dialogs keep their
// view state in a settings folder of this run's own.
int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("LC_ALL");
    qputenv("LC_TIME", "ja_JP.UTF-8");
    const QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    QApplication app(argc, argv);
    registerHouseFont();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
