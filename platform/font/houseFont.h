#pragma once

#include <QString>

class QFont;

// The family every window and every drawn header asks for. It is a Windows
// font; where it is not installed registerHouseFont() maps it onto the
// installed Japanese font.
inline const QString houseFontFamily = QStringLiteral("メイリオ");

// Registers the substitution once per process, from whichever thread asks
// first; needs a QGuiApplication. The application calls it at start; opening
// a house control and drawing a header band call it too.
void registerHouseFont();

// Window layouts give font sizes in points of their own coordinates, in which a
// point is one pixel of the layout. Qt's points follow the screen's resolution
// instead (11 points are about 15 pixels at 96 dpi) and would run a third wider
// than the room the layouts leave, so a layout size is set as a pixel size.
void setHouseFontSize(QFont &font, int layoutPoints);
// The size of a window font in layout points: its pixel size, or for a font
// still given in Qt points the pixel size it resolves to.
int houseFontSize(const QFont &font);
