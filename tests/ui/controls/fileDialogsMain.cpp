#include "app/japaneseLocale.h"
#include "platform/font/houseFont.h"
#include "support/xDesktop.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The file dialogs as the server shows them, on an X display of the test's
// own where Xvfb is installed (offscreen otherwise): the framework reads the
// time locale that writes the dialog's dates once, before the application
// object exists, and the server has it read the Japanese one; the types and
// the framework's texts are Japanese too. The dialogs keep their view state
// in a settings folder of this run's own.
int main(int argc, char **argv)
{
    xDisplay display;
    display.serveTheTests(argc, argv);
    qunsetenv("LC_ALL");
    qputenv("LC_TIME", "ja_JP.UTF-8");
    const QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    int result = 0;
    {
        QApplication app(argc, argv);
        useJapanese(app);
        registerHouseFont();
        testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    display.stop();
    return result;
}
