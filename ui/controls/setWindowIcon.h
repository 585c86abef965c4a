#pragma once

#include <QString>

class QWidget;

// Gives a window, and the window that owns it, the icon of an icon file. A file
// that cannot be loaded gives both the null icon (no icon of their own); nothing
// is reported.
void setWindowIcon(QWidget *window, const QString &iconFile);
