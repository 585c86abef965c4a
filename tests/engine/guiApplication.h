#pragma once

#include <QGuiApplication>

// Fonts need a GUI application: one for the whole test program, made on first use.
inline void ensureGuiApplication()
{
    static int argc = 1;
    static char name[] = "engine_output_test";
    static char *argv[] = {name, nullptr};
    if (QCoreApplication::instance())
        return;
    // Run by hand without a display, the program still finds a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
}
