#pragma once

class QWidget;

// Moves a shown window that has grown past its screen's available area back
// inside it, up and to the left only as far as needed; a window larger than
// the area keeps its top left corner at the area's.
void keepInsideScreen(QWidget *window);
