// Opening a real inspection result, its page layers, the page list, the page
// field and the arrows, and what a page build lets happen meanwhile.
#include "viewerTestSupport.h"

#include "engine/temporaryResults.h"
#include "ui/controls/PopupUnity.h"
#include "ui/controls/BevelButtonUnity.h"
#include "ui/controls/LabelUnity.h"
#include "ui/controls/RadioButtonUnity.h"
#include "ui/controls/TextFieldDrag.h"
#include "ui/controls/UpDownArrowsUnity.h"
#include "ui/viewer/displayCanvas.h"
#include "ui/watch/watchNeighbours.h"

#include <QDir>
#include <QListWidget>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {

class viewerPages : public viewerTest {
protected:
    // setText goes round the field's key filter, so full-width digits, a minus sign or an empty
    // text can be confirmed with Return as well.
    void typeAndReturn(windowDisplay &window, const QString &text)
    {
        window.texPage->setText(text);
        QTest::keyClick(window.texPage, Qt::Key_Return);
    }
    // Rows count from 0, so row 2 stands for page 3.
    void selectRow(windowDisplay &window, int row)
    {
        window.listPage->setCurrentRow(row);
    }
};

TEST_F(viewerPages, OpensOnTheFirstPageOfTheBaseVersionWithItsList)
{
    auto engine = inspect({0, 1, 2});
    // The list and the page count checked below rest on all three pages being reported, so the
    // test stops here if they are not.
    ASSERT_EQ(engine->differentList, (std::vector<int64_t>{0, 1, 2}));
    auto window = open(engine);

    EXPECT_EQ(window->windowTitle(), QStringLiteral("検査結果（ 旧版：old.pdf / 新版：new.pdf ）"));
    EXPECT_EQ(window->texLastpage->text(), QStringLiteral("/ 3"));
    EXPECT_EQ(window->texPage->text(), QStringLiteral("1"));
    EXPECT_EQ(window->shownPage(), 1);
    ASSERT_EQ(window->listPage->count(), 3);
    // Each row carries the zero-based page index, while the page field counts from 1.
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(window->listPage->item(row)->data(Qt::UserRole).toLongLong(), row);
    // Page 1 is on screen, but its row is not marked as chosen.
    EXPECT_TRUE(window->listPage->selectedItems().isEmpty());
    EXPECT_EQ(window->popRate->count(), 18);
    EXPECT_TRUE(window->btnImage[1]->isChecked());
    EXPECT_FALSE(window->btnImage[0]->isChecked());
    EXPECT_TRUE(window->radioType[1]->isChecked());
    // The index is 2 * kind + version: kind 1 and version 1 give 3, the marked picture of the new
    // version.
    EXPECT_EQ(window->layerIndex(), 3);
    EXPECT_TRUE(window->arrowPage->isEnabled());
    // The list takes 100 of the 905 pixels in width, which leaves the canvas 805.
    EXPECT_EQ(window->display->geometry(), QRect(100, 70, 805, 515));

    // Each layer is the engine's picture under the 1 x 1 header of a job
    // without header, on the common size.
    const auto &layers = window->pageLayers();
    ASSERT_EQ(layers.size(), 4u);
    for (int64_t kind = 0; kind < 2; ++kind)
        for (int64_t version = 0; version < 2; ++version) {
            const QImage picture = engine->temporaryPictures(0, kind, version);
            const QImage &layer = layers[size_t(2 * kind + version)];
            ASSERT_EQ(layer.size(), QSize(picture.width(), picture.height() + 1));
            // The header fills the top row of the layer, so row 50 of the picture is found in row
            // 51.
            EXPECT_EQ(layer.pixel(25, 1 + 50), picture.pixel(25, 50)) << kind << version;
        }
    // The page (400 x 201) fits the canvas at 200 %.
    EXPECT_EQ(window->rate(), 2);
    EXPECT_EQ(window->popRate->currentIndex(), 1);
}

TEST_F(viewerPages, LayersOfPagesOfDifferentSizesShareTheLargestSize)
{
    auto engine = inspect({1});
    // The new version's pictures come one pixel wider and 99 pixels taller.
    engine->reshape = [](const QImage &stored, int64_t version) {
        if (version == 0)
            return stored;
        QImage larger(stored.width() + 1, stored.height() + 99, QImage::Format_RGB32);
        larger.fill(Qt::black);
        return larger;
    };
    auto window = open(engine);
    const QImage old = engine->temporaryPictures(0, 1, 0);
    // One pixel more in width, and in height the header's single row plus the 99 added ones. Old
    // pictures of 400 x 200 give a common size of 401 x 300.
    const QSize common(old.width() + 1, old.height() + 1 + 99);
    const auto &layers = window->pageLayers();
    ASSERT_EQ(layers.size(), 4u);
    for (const QImage &layer : layers)
        EXPECT_EQ(layer.size(), common);
    // The smaller picture stands centred on the bottom edge, white above it.
    const QImage &smaller = layers[2];
    EXPECT_EQ(QColor(smaller.pixel(common.width() / 2, 50)), QColor(Qt::white));
    // Both rows are counted from the bottom edge: with 300 and 200 rows, row 250 of the layer is
    // row 150 of the picture. The column is the same in both, as one spare pixel in width does not
    // shift the picture.
    EXPECT_EQ(smaller.pixel(common.width() / 2, common.height() - 50), old.pixel(common.width() / 2, old.height() - 50));
    // The larger picture fills its layer right up to the header, so the first row below the header
    // is already black.
    EXPECT_EQ(QColor(layers[3].pixel(0, 1)), QColor(Qt::black));
}

TEST_F(viewerPages, OldBaseOpensOnTheOldVersion)
{
    auto window = open(inspect({1, 0}, 0));
    EXPECT_TRUE(window->btnImage[0]->isChecked());
    // 2 * 1 + 0: still the marked kind, but now of version 0.
    EXPECT_EQ(window->layerIndex(), 2);
}

TEST_F(viewerPages, OnePageResultHasNoListAndNoPageControls)
{
    auto window = open(inspect({1}));
    EXPECT_FALSE(window->listPage->isEnabled());
    // The list is parked left of the window by its own width, and the canvas takes over the 100
    // pixels.
    EXPECT_EQ(window->listPage->x(), -100);
    EXPECT_EQ(window->listPage->count(), 0);
    EXPECT_EQ(window->display->geometry(), QRect(0, 70, 905, 515));
    EXPECT_EQ(window->scrollWidth->geometry(), QRect(0, 585, 905, 15));
    EXPECT_FALSE(window->texPage->isEnabled());
    EXPECT_FALSE(window->arrowPage->isEnabled());
    EXPECT_EQ(window->texLastpage->text(), QStringLiteral("/ 1"));
    // The page commands do nothing on a single page.
    window->_menuItem_pageDown_Action();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(window->shownPage(), 1);
    // The list command shows the list with its one row.
    window->_menuitem_pageList_Action();
    EXPECT_TRUE(window->listPage->isEnabled());
    EXPECT_EQ(window->listPage->count(), 1);
    EXPECT_EQ(window->display->geometry(), QRect(100, 70, 805, 515));
}

TEST_F(viewerPages, PageListShowsTheChosenPageUnlessTheFieldHoldsIt)
{
    auto window = open(inspect({0, 1, 2}));
    selectRow(*window, 2);
    EXPECT_EQ(window->shownPage(), 3);
    EXPECT_EQ(window->texPage->text(), QStringLiteral("3"));

    // A number typed but not confirmed is taken as shown already.
    window->texPage->setText(QStringLiteral("2"));
    selectRow(*window, 1);
    EXPECT_EQ(window->shownPage(), 3);

    // Hiding and showing the list rebuilds it without a selection.
    window->_menuitem_pageList_Action();
    EXPECT_FALSE(window->listPage->isEnabled());
    EXPECT_EQ(window->display->geometry(), QRect(0, 70, 905, 515));
    window->_menuitem_pageList_Action();
    EXPECT_TRUE(window->listPage->isEnabled());
    EXPECT_EQ(window->listPage->geometry(), QRect(0, 70, 100, 530));
    EXPECT_EQ(window->display->geometry(), QRect(100, 70, 805, 515));
    EXPECT_EQ(window->listPage->count(), 3);
    // The rebuilt list has lost its selection, while the page on screen is still 3.
    EXPECT_TRUE(window->listPage->selectedItems().isEmpty());
    EXPECT_EQ(window->shownPage(), 3);
}

TEST_F(viewerPages, PageFieldTakesDigitsAndReportsMissingPages)
{
    auto window = open(inspect({0, 1, 2}));
    // The cases run in order on one window, so each starts from the page the one before left. An
    // empty field, 0 and -4 all lead to page 1. A number past the end is reported, and both the
    // shown page and the typed text stay; one too large for 64 bits is reported as the largest
    // signed value.
    struct fieldCase {
        const char *text;
        int64_t page;        // shown afterwards
        const char *field;   // the field afterwards
        const char *message; // or none
    } cases[] = {
        {"２", 2, "2", nullptr},
        {"", 1, "1", nullptr},
        {"0", 1, "1", nullptr},
        {"3", 3, "3", nullptr},
        {"12", 3, "12", "12ページはありません"},
        {"99999999999999999999", 3, "99999999999999999999", "9223372036854775807ページはありません"},
        {"-4", 1, "1", nullptr},
    };
    for (const fieldCase &c : cases) {
        // Cleared for each case, so that a message left from the case before is not counted again.
        messages.clear();
        typeAndReturn(*window, QString::fromUtf8(c.text));
        EXPECT_EQ(window->shownPage(), c.page) << c.text;
        EXPECT_EQ(window->texPage->text(), QString::fromUtf8(c.field)) << c.text;
        if (c.message) {
            ASSERT_EQ(messages.size(), 1u) << c.text;
            EXPECT_EQ(messages[0].text, QString::fromUtf8(c.message));
            EXPECT_EQ(messages[0].title, QStringLiteral("検査結果"));
            EXPECT_FALSE(messages[0].cancel);
        } else {
            EXPECT_TRUE(messages.empty()) << c.text;
        }
    }

    // Return on the page on screen reads it again and fits it anew.
    window->_menuItem_zoomIn_Action();
    ASSERT_EQ(window->rate(), 3);
    // The page is not skipped for being shown already: the zoom set by hand falls back from 3 to
    // the fitted rate 2.
    typeAndReturn(*window, QStringLiteral("3"));
    EXPECT_EQ(window->rate(), 2);
    EXPECT_EQ(window->shownPage(), 3);

    // Only digits reach the field from the keyboard, the keypad's too.
    window->texPage->clear();
    // Sent as key events, unlike setText, so the filter applies: of these only 1 and 2 get
    // through, and the keypad's 3 makes it 123.
    QTest::keyClicks(window->texPage, QStringLiteral("a1-+ 2x"));
    QTest::keyClick(window->texPage, Qt::Key_3, Qt::KeypadModifier);
    EXPECT_EQ(window->texPage->text(), QStringLiteral("123"));
    // Backspace is no digit but must still pass the filter, or the field could not be corrected.
    QTest::keyClick(window->texPage, Qt::Key_Backspace);
    EXPECT_EQ(window->texPage->text(), QStringLiteral("12"));
}

TEST_F(viewerPages, ArrowsStepFromTheNumberInTheFieldAndNeverAskTwiceForOnePage)
{
    auto window = open(inspect({0, 1, 2}));
    // Changes the text without confirming it, so an arrow step that follows starts from a number
    // that is not on screen.
    auto field = [](const char *text) {
        return [text](windowDisplay &w) { w.texPage->setText(QString::fromUtf8(text)); };
    };
    auto up = [](windowDisplay &w) { w.arrowPage->changeUp(); };
    auto down = [](windowDisplay &w) { w.arrowPage->changeDown(); };
    // Joins two actions into one case, so that nothing is checked between them.
    auto then = [](std::function<void(windowDisplay &)> first, std::function<void(windowDisplay &)> second) {
        return [first, second](windowDisplay &w) {
            first(w);
            second(w);
        };
    };
    // Order matters, as each case goes on from the state of the one before. A step counts from the
    // field's number, and one that asks for the page the last step asked for is dropped. So after
    // a step to page 2 and a return to page 1 by the list, down does nothing. A missing page
    // leaves the field alone: from 12, down asks for 13 and up then for 11.
    struct stepCase {
        const char *name;
        std::function<void(windowDisplay &)> act;
        int64_t page;         // shown afterwards
        const char *text;     // in the field afterwards
        const char *message;  // the one message shown, or none
    } cases[] = {
        {"up while the field reads 1 does nothing", up, 1, "1", nullptr},
        {"so does up while it reads 01", then(field("01"), up), 1, "01", nullptr},
        {"down goes to page 2", then(field("1"), down), 2, "2", nullptr},
        {"the page list goes back to page 1", [this](windowDisplay &w) { selectRow(w, 0); }, 1, "1", nullptr},
        {"down asks for page 2 again and does nothing", down, 1, "1", nullptr},
        {"nor does the next-page command through it", [](windowDisplay &w) { w._menuItem_pageDown_Action(); }, 1,
         "1", nullptr},
        {"up does nothing on 1", up, 1, "1", nullptr},
        {"the page list still works", [this](windowDisplay &w) { selectRow(w, 2); }, 3, "3", nullptr},
        {"the page field still works", [this](windowDisplay &w) { typeAndReturn(w, QStringLiteral("1")); }, 1, "1",
         nullptr},
        {"a number typed without Return is stepped from", then(field("3"), down), 1, "3", "4ページはありません"},
        {"a second step to the missing page is not reported again", down, 1, "3", nullptr},
        {"up from it goes to page 2", up, 2, "2", nullptr},
        {"0 typed without Return: up asks for page -1, which is page 1", then(field("0"), up), 1, "1", nullptr},
        {"a missing page confirmed is reported", [this](windowDisplay &w) { typeAndReturn(w, QStringLiteral("12")); },
         1, "12", "12ページはありません"},
        {"down from it asks for the next missing page", down, 1, "12", "13ページはありません"},
        {"up from it asks for the one before", up, 1, "12", "11ページはありません"},
        {"the previous-page command steps through the up arrow", then(field("3"), [](windowDisplay &w) {
             w._menuItem_pageUp_Action();
         }),
         2, "2", nullptr},
    };
    for (const stepCase &c : cases) {
        // Cleared per case, since a step that is dropped is recognised by the lack of a message.
        messages.clear();
        c.act(*window);
        EXPECT_EQ(window->shownPage(), c.page) << c.name;
        EXPECT_EQ(window->texPage->text(), QString::fromUtf8(c.text)) << c.name;
        if (c.message) {
            ASSERT_EQ(messages.size(), 1u) << c.name;
            EXPECT_EQ(messages[0].text, QString::fromUtf8(c.message)) << c.name;
        } else {
            EXPECT_TRUE(messages.empty()) << c.name;
        }
    }
}

TEST_F(viewerPages, UnreadableResultKeepsThePageOnScreen)
{
    auto engine = inspect({0, 1});
    auto window = open(engine);
    // Takes away one picture of page 2, the old version's marked one. It is not the layer on
    // screen, yet its absence must fail the whole page, since a page is built from all four.
    ASSERT_TRUE(QFile::remove(QDir(engine->temporaryFolder()).filePath(temporaryResultName(engine->key(), 1, 1, 0))));
    const QImage before = window->pageLayers()[3];

    window->_menuItem_pageDown_Action();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, QStringLiteral("検査結果"));
    EXPECT_EQ(window->shownPage(), 1);
    EXPECT_EQ(window->texPage->text(), QStringLiteral("1"));
    ASSERT_EQ(window->pageLayers().size(), 4u);
    // The former picture is still there, so a failed build does not leave half of a new page in
    // the layers.
    EXPECT_EQ(window->pageLayers()[3], before);
    // A build flag left set after the failure would make the viewer drop later page requests.
    EXPECT_FALSE(window->isBuilding());
}

TEST_F(viewerPages, CloseDuringAPageBuildWaitsForTheBuild)
{
    auto engine = inspect({0, 1, 2});
    auto window = open(engine);
    QSignalSpy closed(window.get(), &windowDisplay::closed);
    std::vector<int64_t> asked;
    // The handler runs for each picture of a page, so without this flag the requests below would
    // be made again for every one.
    bool once = true;
    engine->onPicture = [&](int64_t page, int64_t, int64_t) {
        asked.push_back(page);
        // Index 1 is the page shown as 2, the one that changeDown below asks for.
        if (page == 1 && once) {
            once = false;
            // What the user can do while the build turns the event loop.
            window->pageOperation(3);
            window->listPage->setCurrentRow(2);
            window->_menuItem_pageDown_Action();
            // The close is refused for now but remembered: the signal comes and the engine is
            // released once the build has returned.
            EXPECT_FALSE(window->close());
            EXPECT_EQ(closed.count(), 0);
            EXPECT_EQ(engine->destructorCalls, 0);
        }
    };
    // Returns only after the build and the close put off during it, so the results can be checked
    // at once without waiting.
    window->arrowPage->changeDown();

    EXPECT_EQ(closed.count(), 1);
    // The test's own shared pointer keeps the engine alive, so its count can be read after the
    // window has let go of it.
    EXPECT_EQ(engine->destructorCalls, 1);
    EXPECT_EQ(window->engine(), nullptr);
    EXPECT_FALSE(window->isVisible());
    // Only page 2 was read: the requests made meanwhile were dropped.
    EXPECT_EQ(asked, (std::vector<int64_t>{1, 1, 1, 1}));
    // A second close changes nothing.
    window->close();
    EXPECT_EQ(engine->destructorCalls, 1);
}

TEST_F(viewerPages, ClosingStopsTheAlternationAndReleasesTheEngineOnce)
{
    auto engine = inspect({0, 1});
    auto window = open(engine);
    window->_menuItem_autochange_Action();
    ASSERT_TRUE(window->autoTimer->isActive());
    window->_menuItem_close_Action();
    EXPECT_FALSE(window->autoTimer->isActive());
    EXPECT_EQ(engine->destructorCalls, 1);
    // Either no layers are left or the first one holds no picture; both count as released.
    EXPECT_TRUE(window->pageLayers().empty() || window->pageLayers()[0].isNull());
    // Destroying a window that was closed before must not release the engine a second time.
    window.reset();
    EXPECT_EQ(engine->destructorCalls, 1);
}

} // namespace

namespace {

TEST_F(viewerPages, WatchStartClosesEveryOpenViewer)
{
    auto first = inspect({0, 1});
    // Left unshown, yet it has to be reached too: open viewers are closed whether or not they are
    // visible.
    auto building = open(first);
    auto second = inspect({1});
    auto shown = open(second);
    shown->show();
    QSignalSpy closedShown(shown.get(), &windowDisplay::closed);
    QSignalSpy closedBuilding(building.get(), &windowDisplay::closed);
    // Watching starts while the first viewer builds its next page.
    bool once = true;
    // Called from within the first viewer's build, so one call meets both situations: the idle
    // viewer closes at once, the building one only after its page is done.
    first->onPicture = [&](int64_t page, int64_t, int64_t) {
        if (page != 1 || !once)
            return;
        once = false;
        closeResultViewers();
        EXPECT_EQ(closedShown.count(), 1);
        EXPECT_EQ(second->destructorCalls, 1);
        EXPECT_EQ(closedBuilding.count(), 0);
    };
    building->arrowPage->changeDown();
    // Shows that the handler ran; otherwise the expectations inside it would have been passed over
    // silently.
    EXPECT_FALSE(once);
    EXPECT_EQ(closedBuilding.count(), 1);
    EXPECT_EQ(first->destructorCalls, 1);
    EXPECT_FALSE(shown->isVisible());

    // Viewers already closed are left alone.
    closeResultViewers();
    EXPECT_EQ(first->destructorCalls, 1);
    EXPECT_EQ(second->destructorCalls, 1);
}

} // namespace
