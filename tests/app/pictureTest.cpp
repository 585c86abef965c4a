/*
 * Checks two kinds of getter: the picture getters, which hand out one shared picture with a pixmap
 * for each whole scale, and the menu entry getters, which search the bar set as the application
 * menu bar. Both tests walk a table of names and function pointers, and the name goes into the
 * trace so that a failure tells its row. The second test changes the application-wide menu bar, so
 * it clears it again as its last step.
 */
#include "app/menuItemGetters.h"
#include "app/pictureItem.h"

#include "ui/menus/houseMenuBar.h"
#include "ui/menus/menuWatch_macintosh.h"
#include "ui/menus/menuWatch_windows.h"

#include <gtest/gtest.h>

TEST(pictureItem, eachPictureHasItsSizeInThreeScalesAndIsBuiltOnce)
{
    struct {
        const char *name;
        pictureItemRef (*get)();
        QSize size;
    } items[] = {
        {"title_server_600", title_server_600, {600, 280}},   {"banner_server_600", banner_server_600, {600, 30}},
        {"banner_client_600", banner_client_600, {600, 30}},  {"icon_folder_on_30", icon_folder_on_30, {30, 30}},
        {"icon_folder_err_30", icon_folder_err_30, {30, 30}}, {"icon_folder_off_30", icon_folder_off_30, {30, 30}},
        {"icon_job_30", icon_job_30, {30, 30}},               {"icon_stock_30", icon_stock_30, {30, 30}},
    };
    for (const auto &item : items) {
        SCOPED_TRACE(item.name);
        const pictureItemRef picture = item.get();
        ASSERT_TRUE(picture);
        // The first get calls the table's function, the second takes the bare pointer, so two
        // calls are compared by object and not by content.
        EXPECT_EQ(item.get().get(), picture.get()) << "a second call built the picture again";
        EXPECT_EQ(picture->logicalSize(), item.size);
        // The 600 x 280 title must have 1800 x 840 pixels at scale 3, and the ratio of 3 keeps it
        // 600 x 280 on the screen.
        for (int scale = 1; scale <= 3; ++scale) {
            const QPixmap representation = picture->pixmap(scale);
            EXPECT_EQ(representation.size(), item.size * scale);
            EXPECT_EQ(representation.devicePixelRatio(), scale);
        }
        EXPECT_EQ(picture->pixmap(1.5).devicePixelRatio(), 2) << "a finer screen gets the next finer picture";
        EXPECT_FALSE(picture->icon().isNull());
    }
    // An unknown name gives null, not an empty picture, so a caller can test the result.
    EXPECT_EQ(pictureItem::load(QStringLiteral("no_such_picture")), nullptr);
}

TEST(menuItemGetters, findTheEntriesOfTheDefaultBarWhateverBarAWindowShows)
{
    // Set before any getter runs, because the getters search this bar and not a fixed one.
    houseMenuBar::setApplicationMenuBar(getMenuWatch_macintosh());
    struct {
        const char *name;
        houseMenuItem *(*get)();
    } getters[] = {{"menuItem_info", getMenuItem_info},
                   {"menuItem_config", getMenuItem_config},
                   {"menuItem_job", getMenuItem_job},
                   {"menuItem_self", getMenuItem_self}};
    for (const auto &g : getters) {
        SCOPED_TRACE(g.name);
        houseMenuItem *entry = g.get();
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry, getMenuWatch_macintosh()->Lookup(QString::fromLatin1(g.name)));
        EXPECT_NE(entry, getMenuWatch_windows()->Lookup(QString::fromLatin1(g.name)));
    }
    houseMenuBar::setApplicationMenuBar(nullptr);
    // With no bar set the getter must answer null.
    EXPECT_EQ(getMenuItem_info(), nullptr);
}
