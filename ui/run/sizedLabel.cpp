/*
 * Builds a styled label whose size step is applied on its Open signal, not here.
 */
#include "ui/run/sizedLabel.h"

#include "ui/controls/LabelUnity.h"

#include <QColor>

LabelUnity *sizedLabel(QWidget *parent, const char *name, const QColor &color, int sizeType)
{
    auto *control = new LabelUnity(parent);
    control->setObjectName(QLatin1String(name));
    control->setTextFormat(Qt::PlainText);
    control->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette palette = control->palette();
    palette.setColor(QPalette::WindowText, color);
    control->setPalette(palette);
    // This runs after the function has returned, hence the capture by value; the label as context
    // ends the connection with it.
    QObject::connect(control, &LabelUnity::Open, control, [control, sizeType] { control->size(sizeType); });
    return control;
}
