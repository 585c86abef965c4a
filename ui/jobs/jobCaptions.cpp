/*
 * Fits a one-line caption in two steps: it widens the label into the free room beside it, then
 * lowers the font size one at a time, stopping at 8. The starting size is kept as a property on
 * the label, while the place is read from its geometry at the call.
 */
#include "ui/jobs/jobCaptions.h"

#include "ui/controls/LabelUnity.h"
#include "shared/houseFont.h"

#include <QFontMetrics>

#include <algorithm>

void fitCaption(LabelUnity *caption)
{
    static const char designSize[] = "designSize";
    if (caption->wordWrap() || caption->text().isEmpty() || !caption->parentWidget())
        return;
    QFont font = caption->font();
    // The first call stores the size the label has at that moment; later calls go back to it,
    // which undoes an earlier reduction.
    if (const QVariant stored = caption->property(designSize); stored.isValid())
        setHouseFontSize(font, stored.toInt());
    else
        caption->setProperty(designSize, houseFontSize(font));
    caption->setFont(font);
    auto needed = [caption](const QFont &f) { return QFontMetrics(f).horizontalAdvance(caption->text()) + 1; };
    QRect place = caption->geometry();
    if (needed(font) <= place.width())
        return;

    // The room up to the nearest control on the same line, or the edge.
    constexpr int gap = 3;
    QWidget *parent = caption->parentWidget();
    const bool towardsLeft = caption->alignment() & Qt::AlignRight;
    // QRect::right is the last pixel inside: in a parent 200 wide, a caption from 10 to 109 has
    // 200 - 1 - 109 - 3 = 87 pixels of room.
    int room = towardsLeft ? place.left() - gap : parent->width() - 1 - place.right() - gap;
    for (QWidget *other : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        const QRect r = other->geometry();
        // Unlike a test for visibility, isHidden does not skip controls merely because their
        // window is not shown yet, so they still limit the room.
        if (other == caption || other->isHidden() || r.bottom() < place.top() || r.top() > place.bottom())
            continue;
        if (towardsLeft && r.right() < place.left())
            room = std::min(room, place.left() - r.right() - 1 - gap);
        else if (!towardsLeft && r.left() > place.right())
            room = std::min(room, r.left() - place.right() - 1 - gap);
    }
    // A neighbour nearer than the gap makes the room negative, which counts as none. A caption 100
    // wide that needs 130 grows by 30 if the room is 87, but by 20 if the room is 20, and the font
    // must then shrink.
    const int grow = std::clamp(needed(font) - place.width(), 0, std::max(room, 0));
    if (towardsLeft)
        place.setLeft(place.left() - grow);
    else
        place.setRight(place.right() + grow);
    caption->setGeometry(place);
    while (needed(font) > place.width() && houseFontSize(font) > 8)
        setHouseFontSize(font, houseFontSize(font) - 1);
    caption->setFont(font);
}

