#pragma once

#include <QString>

// The family every house control asks for. It is a Windows font; where it is
// not installed registerHouseFont() maps it onto the installed Japanese font.
inline const QString houseFontFamily = QStringLiteral("メイリオ");

// Registers the substitution once per process; needs a QGuiApplication.
// The application calls it at start; opening a house control calls it too.
void registerHouseFont();
