// Tests of windows on a real screen run on an X display of their own: Xvfb is
// started before the application, which then uses the xcb platform, so
// xdotool's keys and pointer reach the windows as a user's would. Without Xvfb
// the tests run offscreen and skip.
#include "platform/font/houseFont.h"
#include "support/xDesktop.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    xDisplay display;
    display.serveTheTests(argc, argv);
    int result = 0;
    {
        QApplication app(argc, argv);
        registerHouseFont();
        testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    display.stop();
    return result;
}
