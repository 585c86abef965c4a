#pragma once

class CanvasUnity;
class QColor;
class QWidget;

// The 600 x 280 title canvas at the top of the start-up and About windows.
CanvasUnity *createTitleCanvas(QWidget *window);
// Gives the canvas the title picture as its backdrop, at the window's scale.
void setTitleBackdrop(CanvasUnity *canvas);
// The text colour of a label.
void setTextColor(QWidget *label, const QColor &color);
