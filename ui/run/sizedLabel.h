#pragma once

class LabelUnity;
class QColor;
class QWidget;

// A house label of the panels here: plain text (names come from the file
// system and are never markup), left-aligned, in a colour, taking a size step
// of its own when it opens.
LabelUnity *sizedLabel(QWidget *parent, const char *name, const QColor &color, int sizeType);
