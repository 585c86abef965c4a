/*
 * Checks the status panel by itself, without a monitor window or an engine: how a picture is
 * fitted into the 125 x 125 thumbnail, where the parts lie at a width of 720, and what is shown
 * for a file. Picture and wheel take turns, so a null picture brings the wheel back.
 */
#include "runTestSupport.h"

#include "shared/dateText.h"
#include "ui/controls/CanvasUnity.h"
#include "ui/controls/LabelUnity.h"
#include "ui/run/progressWheel.h"
#include "ui/run/statusContainer.h"

#include <QFile>

namespace {

// The opaque part of a fitted thumbnail.
QRect opaqueArea(const QImage &picture)
{
    // Uniting with a null rectangle gives the other one, so the area grows from nothing and stays
    // null for a fully transparent picture.
    QRect area;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(picture.pixel(x, y)) != 0)
                area |= QRect(x, y, 1, 1);
    return area;
}

class statusContainerTest : public runWindowTest {};

} // namespace

TEST_F(statusContainerTest, PicturesAreFittedWholeAndCentredInTheThumbnail)
{
    struct row {
        QSize picture;
        QRect shown;
    };
    // For 2480 x 3508 the height fills 125 and the width becomes 125 * 2480 / 3508 = 88; (125 -
    // 88) / 2 rounds down to 18. The 50 x 50 picture is scaled up.
    const row rows[] = {
        {{2480, 3508}, QRect(18, 0, 88, 125)},
        {{3508, 2480}, QRect(0, 18, 125, 88)},
        {{50, 50}, QRect(0, 0, 125, 125)},
    };
    statusContainer panel;
    panel.resize(720, 135);
    for (const row &r : rows) {
        QImage picture(r.picture, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        panel.setPicture(picture);
        ASSERT_TRUE(panel.canImage()->picture());
        EXPECT_EQ(opaqueArea(*panel.canImage()->picture()), r.shown) << r.picture.width();
        EXPECT_FALSE(panel.wheel()->isVisibleTo(&panel));
    }
    panel.setPicture(QImage());
    EXPECT_FALSE(panel.canImage()->picture());
    EXPECT_TRUE(panel.wheel()->isVisibleTo(&panel));
}

TEST_F(statusContainerTest, AtTheMonitorsWidthTheThumbnailKeepsToTheRightEdge)
{
    statusContainer panel;
    panel.resize(720, 135);
    panel.show();
    EXPECT_EQ(panel.canImage()->geometry(), QRect(581, 5, 125, 125));
    EXPECT_EQ(panel.wheel()->mapTo(&panel, QPoint(0, 0)), QPoint(635, 61));
    // The values grow with the panel and end 5 pixels before the thumbnail's frame.
    EXPECT_EQ(panel.texName()->geometry().right(), 574);
    // right() is the last pixel inside, so 575 to 579 stay free.
    EXPECT_EQ(panel.texDate()->geometry().right(), 574);
    EXPECT_EQ(panel.texPath()->width(), 565);
    EXPECT_GE(panel.texName()->x(), 95);
    EXPECT_LE(panel.texOther(1)->geometry().right(), panel.texName()->x());
}

TEST_F(statusContainerTest, FileShowsNameAndDateAndAVanishedFileAnEmptyDate)
{
    statusContainer panel;
    EXPECT_TRUE(panel.file().isEmpty());
    EXPECT_TRUE(panel.title().isEmpty());
    // The name looks like markup, which a label that guesses its format could swallow; hence the
    // test for plain text below.
    const QString path = writeFile(QStringLiteral("in/<b>page<i>.pdf"));
    panel.setFile(path);
    EXPECT_EQ(panel.file(), path);
    EXPECT_EQ(panel.texName()->text(), QStringLiteral("<b>page<i>.pdf"));
    EXPECT_EQ(panel.texName()->textFormat(), Qt::PlainText);
    EXPECT_EQ(panel.texDate()->text(), modificationDateString(path));
    EXPECT_FALSE(panel.texDate()->text().isEmpty());

    ASSERT_TRUE(QFile::remove(path));
    panel.setFile(path);
    EXPECT_EQ(panel.texName()->text(), QStringLiteral("<b>page<i>.pdf"));
    EXPECT_TRUE(panel.texDate()->text().isEmpty());
}
