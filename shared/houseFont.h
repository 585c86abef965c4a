#pragma once

#include <QString>

// The family every window and every drawn header asks for. It is a Windows
// font; where it is not installed registerHouseFont() maps it onto the
// installed Japanese font.
inline const QString houseFontFamily = QStringLiteral("メイリオ");

// Registers the substitution once per process, from whichever thread asks
// first; needs a QGuiApplication. The application calls it at start; opening
// a house control and drawing a header band call it too.
void registerHouseFont();
