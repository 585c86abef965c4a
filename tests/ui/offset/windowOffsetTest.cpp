/*
 * Drives the offset editor window through its fields, buttons, handlers and mouse events.
 * offsetFixture builds the window on a job and two file paths, and fileSet supplies the PDFs and
 * TIFFs. Values run from the job into the fields and the picker, edits go to the window's own
 * clone of the job, and OK hands that clone out as result, while the caller's job must stay as it
 * was. Two tests read pixels of the drawn preview, and the last one opens the editor modally from
 * the preset panel.
 */
#include "ui/offset/offsetGeometry.h"
#include "ui/offset/windowOffset.h"

#include "engine/tiffFixture.h"
#include "platform/pdf/pdfFixture.h"
#include "ui/controls/CheckBoxUnity.h"
#include "ui/controls/GroupBoxUnity.h"
#include "ui/controls/MessageDialogUnity.h"
#include "ui/controls/PushButtonUnity.h"
#include "ui/controls/UpDownArrowsUnity.h"
#include "ui/preset/presetContainer.h"
#include "ui/preset/referencePoints.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The pages are left empty because the tests here look at PDF page sizes, not at their contents.
std::string pdfOfPages(int n, int width, int height)
{
    std::vector<fixturePage> pages;
    for (int i = 0; i < n; ++i)
        pages.emplace_back("/MediaBox [0 0 " + std::to_string(width) + " " + std::to_string(height) + "]", "");
    return pdfWithPages(pages);
}

// The default x, y and point all differ and none is 0, so a field that is mixed up or not read
// shows.
jobRef offsetJob(double x = 1.5, double y = -2, int64_t point = 3)
{
    auto job = std::make_shared<jobObject>();
    job->name = QStringLiteral("見本");
    job->base = 0;
    job->alignmentPoint = point;
    job->alignmentOffset = std::make_shared<pointObject>(x, y);
    return job;
}

struct message {
    QString text;
    int icon;
};

// A window built on the given files, its messages collected instead of shown.
struct offsetFixture {
    explicit offsetFixture(QStringList files = {QString(), QString()}, jobRef given = offsetJob())
        : job(std::move(given))
    {
        // Set before constructor() so that messages raised while the window opens are collected
        // too. The lambda holds this, so the fixture must stay where it was built.
        window.showMessage = [this](QWidget *, const QString &text, int icon) { messages.push_back({text, icon}); };
        window.constructor(job, files);
    }
    // Calls the key handler directly, so neither focus nor a visible window is needed. Setting the
    // text stands for typing, and Return makes the window take the page.
    void enterPage(const QString &text)
    {
        window.texPage->setText(text);
        window.texPage_KeyDown(Qt::Key_Return);
    }
    jobRef job;
    windowOffset window;
    std::vector<message> messages;
};

// Declare it before the offsetFixture: the window reads the files again on page changes, and
// objects are destroyed in reverse order, so the folder then outlasts the window.
struct fileSet {
    QTemporaryDir dir;
    QString pdf(const char *name, int pages, int width = 300, int height = 200) const
    {
        const QString path = dir.filePath(QString::fromUtf8(name));
        writeFile(path, pdfOfPages(pages, width, height));
        return path;
    }
    QString tiff(const char *name, float xResolution, uint32_t width = 40, uint32_t height = 30) const
    {
        const QString path = dir.filePath(QString::fromUtf8(name));
        tiffFixture t;
        t.width = width;
        t.height = height;
        t.xResolution = xResolution;
        // With every byte 255 the page is white, which the preview test counts on.
        t.data.assign(t.rowBytes() * t.height, 255);
        t.write(path);
        return path;
    }
};

// Sends press, move and release straight to the canvas. As in real Qt events, the move names no
// button of its own and carries the held left button in the button state, and the release has that
// state empty.
void drag(QWidget *canvas, QPoint from, QPoint to)
{
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(from), canvas->mapToGlobal(QPointF(from)), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &down);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), canvas->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(to), canvas->mapToGlobal(QPointF(to)), Qt::LeftButton,
                   Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &up);
}

} // namespace

TEST(windowOffset, opensOnTheJobWithBlankPagesWithoutFiles)
{
    offsetFixture f;
    windowOffset &w = f.window;
    EXPECT_EQ(w.windowTitle(), "基準位置の微調整");
    EXPECT_EQ(w.minimumSize(), QSize(900, 600));
    EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
    EXPECT_FALSE(w.canPrev->isVisibleTo(&w));
    EXPECT_FALSE(w.checkImage->isChecked());
    EXPECT_FALSE(w.GroupBoxUnity2->isVisibleTo(&w));
    EXPECT_EQ(w.refPoint->value(), 3);
    EXPECT_EQ(w.texOffset[0]->text(), "1.5");
    EXPECT_EQ(w.texOffset[1]->text(), "-2");
    EXPECT_EQ(w.texOffset[0]->font().pixelSize(), 12);
    ASSERT_EQ(w.images().size(), 2u);
    EXPECT_EQ(w.images()[0].size, QSizeF(1240, 1753));
    EXPECT_EQ(w.images()[1].size, QSizeF(1240, 1753));
    // With no file on either side both resolutions are unknown, so the 150 fallback applies. Blank
    // pages don't count as pages, hence "/ 0".
    EXPECT_EQ(w.dpis(), (std::vector<int64_t>{150, 150}));
    EXPECT_EQ(w.pageCount(), 0);
    EXPECT_EQ(w.texLastpage->text(), "/ 0");
    EXPECT_GT(w.imageScale(), 0);
}

TEST(windowOffset, openingGeometryIsTheScreenWidthByNinetyPercent)
{
    // 90 % of 1080 is 972, and (1080 - 972) / 2 = 54 is the top. In the second case 900.9 is cut
    // to 900 and the top to 50.
    EXPECT_EQ(windowOffset::openingGeometry(QSize(1920, 1080), QSize(900, 600)), QRect(0, 54, 1920, 972));
    EXPECT_EQ(windowOffset::openingGeometry(QSize(1600, 1001), QSize(900, 600)), QRect(0, 50, 1600, 900));
}

TEST(windowOffset, pagesOfTwoFilesAndTheirNumbers)
{
    fileSet files;
    // The longer file sets the page count: 5 pages against 3 gives "/ 5".
    offsetFixture f({files.pdf("old.pdf", 5), files.pdf("new.pdf", 3, 200, 100)});
    windowOffset &w = f.window;
    EXPECT_TRUE(w.canPrev->isVisibleTo(&w));
    EXPECT_TRUE(w.checkImage->isChecked());
    EXPECT_TRUE(w.canPage->isVisibleTo(&w));
    EXPECT_GE(w.texImage->width(), w.texImage->sizeHint().width()) << "the switch's caption is shown whole";
    EXPECT_GT(w.canPage->x(), w.canPrev->geometry().right()) << "the page controls sit beside it";
    EXPECT_EQ(w.texLastpage->text(), "/ 5");
    EXPECT_EQ(w.images()[1].size, QSizeF(200, 100));
    EXPECT_EQ(w.dpis(), (std::vector<int64_t>{72, 72}));

    // Full-width digits are accepted and rewritten as "4". Page 4 exists in the old file alone.
    f.enterPage(QStringLiteral("０４"));
    EXPECT_EQ(w.texPage->text(), "4");
    EXPECT_EQ(w.images()[0].size, QSizeF(300, 200));
    EXPECT_EQ(w.images()[1].size, QSizeF(300, 200)) << "past the shorter PDF's end: a blank of the other's size";

    // Anything that reads as less than 1 goes to page 1 without a message; only numbers past the
    // last page are refused.
    struct pageCase {
        const char *typed;
        const char *shown;
    } cases[] = {{"abc", "1"}, {"0", "1"}, {"-4", "1"}, {"2.9", "2"}};
    for (const pageCase &c : cases) {
        f.enterPage(QString::fromUtf8(c.typed));
        EXPECT_EQ(w.texPage->text(), QString::fromUtf8(c.shown)) << c.typed;
    }
    EXPECT_TRUE(f.messages.empty());

    // The last accepted entry was page 2, where the new file has its own 200 x 100 page. That size
    // must still be there after the refusal.
    f.enterPage(QStringLiteral("9"));
    ASSERT_EQ(f.messages.size(), 1u);
    EXPECT_EQ(f.messages[0].text, "9ページはありません");
    EXPECT_EQ(f.messages[0].icon, MessageDialogUnity::GraphicsCaution);
    EXPECT_EQ(w.texPage->text(), "9") << "the typed number stays";
    EXPECT_EQ(w.images()[1].size, QSizeF(200, 100)) << "the pictures stay";

    // The number is capped at 1e18 before the message is made, so the text shows a 1 with 18 zeros
    // instead of the 30 typed.
    f.enterPage(QStringLiteral("1") + QString(30, '0'));
    ASSERT_EQ(f.messages.size(), 2u);
    EXPECT_EQ(f.messages[1].text, "1000000000000000000ページはありません");

    // changeDown goes one page forward, from 5 to a refused 6. changeUp goes back and stops at 1
    // without a message, so the count remains 3.
    w.texPage->setText(QStringLiteral("5"));
    w.arrowPage->changeDown();
    EXPECT_EQ(f.messages.back().text, "6ページはありません");
    w.texPage->setText(QStringLiteral("1"));
    w.arrowPage->changeUp();
    EXPECT_EQ(w.texPage->text(), "1");
    EXPECT_EQ(f.messages.size(), 3u);
}

TEST(windowOffset, switchingTheFilesOffShowsBlankPages)
{
    fileSet files;
    offsetFixture f({files.pdf("old.pdf", 2), files.tiff("new.tif", 400)});
    windowOffset &w = f.window;
    EXPECT_EQ(w.texLastpage->text(), "/ 2");
    EXPECT_EQ(w.dpis(), (std::vector<int64_t>{72, 400}));
    // The switch swaps just the pictures. Resolutions and page count still come from the files, so
    // the same offset keeps its meaning, and a second click brings the pages back.
    w.texImage_Click();
    EXPECT_FALSE(w.checkImage->isChecked());
    EXPECT_EQ(w.images()[0].size, QSizeF(1240, 1753));
    EXPECT_EQ(w.images()[1].size, QSizeF(1240, 1753));
    EXPECT_EQ(w.dpis(), (std::vector<int64_t>{72, 400})) << "the files' resolutions stay";
    EXPECT_EQ(w.texLastpage->text(), "/ 2");
    EXPECT_TRUE(w.canPage->isVisibleTo(&w));
    w.texImage_Click();
    EXPECT_EQ(w.images()[1].size, QSizeF(40, 30));
}

TEST(windowOffset, onlyTheNewFileRegistered)
{
    fileSet files;
    // The new file has a page but no usable resolution. The old side borrows its 40 x 30 size, and
    // as neither resolution is known both become 150.
    offsetFixture f({QString(), files.tiff("new.tif", 0)});
    EXPECT_TRUE(f.window.canPrev->isVisibleTo(&f.window));
    EXPECT_EQ(f.window.images()[0].size, QSizeF(40, 30));
    EXPECT_EQ(f.window.dpis(), (std::vector<int64_t>{150, 150}));
    EXPECT_EQ(f.window.texLastpage->text(), "/ 1");
}

TEST(windowOffset, typingIsCleanedAndReachesTheEditedJob)
{
    offsetFixture f;
    // Cleaning and the update of the edited job follow from the text change itself, without Return
    // or loss of focus: full-width digits turn into ASCII and the unit letters are dropped.
    f.window.texOffset[0]->setText(QStringLiteral("１２．５ｍｍ"));
    EXPECT_EQ(f.window.texOffset[0]->text(), "12.5");
    EXPECT_EQ(f.window.editedJob()->alignmentOffset->x, 12.5);
    f.window.texOffset[1]->setText(QString());
    // An empty field counts as 0 and does not keep the earlier -2.
    EXPECT_EQ(f.window.editedJob()->alignmentOffset->y, 0);
    EXPECT_EQ(f.job->alignmentOffset->x, 1.5) << "the caller's job is never touched";
}

TEST(windowOffset, dragMovesTheOffsetByTheBaseResolution)
{
    offsetFixture f({QString(), QString()}, offsetJob(0, 0));
    windowOffset &w = f.window;
    // Read from the window because the scale depends on the canvas size. Without files the
    // resolution is 150, so 10 pixels to the right are 10 * 25.4 / 150 / s millimetres, and 5
    // pixels up make y negative.
    const double s = w.imageScale();
    drag(w.display, QPoint(100, 100), QPoint(110, 95));
    EXPECT_DOUBLE_EQ(w.texOffset[0]->text().toDouble(), 10 * 25.4 / 150 / s);
    EXPECT_LT(w.editedJob()->alignmentOffset->y, 0);
    EXPECT_DOUBLE_EQ(w.editedJob()->alignmentOffset->x, w.texOffset[0]->text().toDouble());
    drag(w.display, QPoint(50, 50), QPoint(50, 50));
    EXPECT_DOUBLE_EQ(w.editedJob()->alignmentOffset->x, w.texOffset[0]->text().toDouble()) << "no move, no change";
}

TEST(windowOffset, okChecksTheRangeAndHandsOutTheClone)
{
    // The limits belong to the range: 1000 and -1000 pass, 1000.5 does not. An empty field is
    // stored as 0.
    struct commitCase {
        const char *x, *y;
        bool accepted;
        double storedX, storedY;
    } cases[] = {
        {"1000", "-1000", true, 1000, -1000},
        {"", "3", true, 0, 3},
        {"1000.5", "0", false, 0, 0},
        {"-2000", "5000", false, 0, 0},
    };
    for (const commitCase &c : cases) {
        offsetFixture f;
        f.window.texOffset[0]->setText(QString::fromUtf8(c.x));
        f.window.texOffset[1]->setText(QString::fromUtf8(c.y));
        f.window.refPoint->setValue(6);
        f.window.btnCommit_Action();
        if (!c.accepted) {
            ASSERT_EQ(f.messages.size(), 1u) << c.x << " " << c.y << ": one message for both axes";
            EXPECT_EQ(f.messages[0].text, "座標移動の数値は -1000 〜 1000 の範囲で入力してください");
            EXPECT_EQ(f.messages[0].icon, MessageDialogUnity::GraphicsStop);
            // A refused OK leaves result empty, so a caller can't take over values that are out of
            // range.
            EXPECT_FALSE(f.window.result);
            continue;
        }
        EXPECT_TRUE(f.messages.empty());
        ASSERT_TRUE(f.window.result);
        // The result is a different object from the caller's job. It carries the new point and
        // offsets along with untouched fields such as the name, while the original keeps point 3
        // and offset 1.5.
        EXPECT_NE(f.window.result.get(), f.job.get());
        EXPECT_EQ(f.window.result->alignmentPoint, 6);
        EXPECT_EQ(f.window.result->alignmentOffset->x, c.storedX);
        EXPECT_EQ(f.window.result->alignmentOffset->y, c.storedY);
        EXPECT_EQ(f.window.result->name, "見本");
        EXPECT_EQ(f.job->alignmentPoint, 3);
        EXPECT_EQ(f.job->alignmentOffset->x, 1.5);
    }
}

TEST(windowOffset, thePickerTakesClicksAndOkStoresThePoint)
{
    offsetFixture f;
    windowOffset &w = f.window;
    w.show();
    w.refPoint->grab(); // the boxes are laid out by the first paint
    ASSERT_TRUE(w.refPoint->enabled());
    // Seven pixels in from the corner falls inside the last box, which is point 8 in the
    // row-by-row numbering.
    const QPoint bottomRight(w.refPoint->width() - 7, w.refPoint->height() - 7);
    QTest::mouseClick(w.refPoint, Qt::LeftButton, {}, bottomRight);
    EXPECT_EQ(w.refPoint->value(), 8);
    // Typed offsets reach the edited job at once, but the picked point waits for OK. Code that
    // reads editedJob() earlier sees the old point.
    EXPECT_EQ(w.editedJob()->alignmentPoint, 3) << "the job takes the point on OK only";
    w.btnCommit_Action();
    ASSERT_TRUE(w.result);
    EXPECT_EQ(w.result->alignmentPoint, 8);
}

TEST(windowOffset, cancelAndCloseGiveNothing)
{
    {
        offsetFixture f;
        f.window.texOffset[0]->setText(QStringLiteral("9"));
        f.window.btnClose_Action();
        EXPECT_FALSE(f.window.result);
    }
    {
        offsetFixture f;
        EXPECT_FALSE(f.window._menuItem_close_Action()) << "the close command counts as not handled";
        EXPECT_FALSE(f.window.result);
        EXPECT_TRUE(f.window._menuItem_info_Action());
    }
    {
        offsetFixture f;
        f.window.show();
        // In an ordinary QDialog Escape closes the window and Return presses the default button.
        // Here a key meant for a text field must do neither.
        for (int key : {Qt::Key_Escape, Qt::Key_Return}) {
            QTest::keyClick(f.window.texOffset[0], Qt::Key(key));
            EXPECT_TRUE(f.window.isVisible()) << "no default or cancel button: " << key;
        }
        // Closing the window counts as cancelling: result stays empty.
        f.window.close();
        EXPECT_FALSE(f.window.result);
    }
}

TEST(windowOffset, previewDrawsSheetsFramesAndCaptions)
{
    fileSet files;
    // Point 0 and offset 0 leave both pages centred on each other, so the expected pixels follow
    // from the canvas size alone.
    offsetFixture f({files.tiff("old.tif", 300), files.tiff("new.tif", 300)}, offsetJob(0, 0, 0));
    windowOffset &w = f.window;
    w.resize(900, 600);
    QApplication::processEvents();
    // Asserted because the coordinates below take one page pixel as one canvas pixel.
    ASSERT_DOUBLE_EQ(w.imageScale(), 1);
    const QImage shot = w.display->grab().toImage();
    const int cw = w.display->width();
    const int ch = w.display->height();
    // Two 40 x 30 pages centred: frames of both versions' colours run along
    // the same edges, the new one on top; the canvas around is grey.
    EXPECT_EQ(shot.pixelColor(2, 2), QColor(200, 200, 200));
    const int left = (cw - 40) / 2;
    const int top = (ch - 30) / 2;
    EXPECT_EQ(shot.pixelColor(left + 1, top + 15), QColor(0, 128, 128));
    // Half-transparent white laid twice straight over grey 200 would give about 228 and then 241.
    // Pure white shows that the grey does not come through.
    EXPECT_EQ(shot.pixelColor(left + 20, top + 15), QColor(255, 255, 255)) << "white pages at half opacity";
    // On pages this narrow the new caption box, drawn last, covers the left
    // end of the old one.
    const QPoint oldCaption = captionCentre(0, {}, cw, ch, 1, QSizeF(40, 30));
    // The old caption is centred at left + 81 and the new one at left + 40 - 80 + 1 = left - 39,
    // 120 pixels apart. Probing 75 pixels outward from each centre hits the part of the box that
    // the other doesn't reach.
    const QPoint newCaption = captionCentre(1, {}, cw, ch, 1, QSizeF(40, 30));
    EXPECT_EQ(oldCaption.y(), top - 10 + 1);
    EXPECT_EQ(shot.pixelColor(oldCaption.x() + 75, oldCaption.y() + 8), QColor(128, 0, 64));
    EXPECT_EQ(shot.pixelColor(newCaption.x() - 75, newCaption.y() + 8), QColor(0, 128, 128));
    EXPECT_EQ(shot.pixelColor(left + 20, top - 25), QColor(200, 200, 200)) << "nothing above the caption boxes";
}

TEST(windowOffset, theMovingPagesFrameRunsBelowTheBaseCaption)
{
    fileSet files;
    // The moving page lies 0.8 mm (9 pixels) higher, so its top edge crosses
    // the base page's caption box.
    offsetFixture f({files.tiff("old.tif", 300, 400, 300), files.tiff("new.tif", 300, 400, 300)},
                    offsetJob(0, -0.8, 0));
    windowOffset &w = f.window;
    w.resize(900, 600);
    QApplication::processEvents();
    // The 400 x 300 pages must still fit at full size, or the 9 pixel shift would be scaled down.
    ASSERT_DOUBLE_EQ(w.imageScale(), 1);
    const QImage shot = w.display->grab().toImage();
    // The caption centre lies 9 pixels above the base page's top edge, which is just where the
    // shifted frame's top edge runs. Drawn in the wrong order, it would cut through the middle of
    // the box.
    const QPoint caption = captionCentre(0, {}, w.display->width(), w.display->height(), 1, QSizeF(400, 300));
    // The left end of the box, clear of its text.
    const int x = caption.x() - 75;
    int frameRows = 0;
    int captionRows = 0;
    // These 18 rows span the box from top to bottom. All must have the caption's colour, so a gap
    // fails the test as surely as a frame line does.
    for (int y = caption.y() - 9; y <= caption.y() + 8; ++y) {
        frameRows += shot.pixelColor(x, y) == QColor(0, 128, 128) ? 1 : 0;
        captionRows += shot.pixelColor(x, y) == QColor(128, 0, 64) ? 1 : 0;
    }
    EXPECT_EQ(frameRows, 0) << "the moving page's frame is drawn over the base caption";
    EXPECT_EQ(captionRows, 18);
}

TEST(windowOffset, panelOpensTheEditorAndTakesTheConfirmedJob)
{
    QWidget host;
    auto *panel = new presetContainer(&host);
    openHouseControls(&host);
    panel->setJob(offsetJob());
    // Connected after setJob, so that the count covers the editor's change alone.
    int changes = 0;
    QObject::connect(panel, &presetContainer::Changed, [&changes] { ++changes; });
    // The hook is static and shared by all panels, so it is put back to null below to keep the
    // editor out of later tests.
    presetContainer::setOffsetEditor(openOffsetEditor);
    // The editor turns the event loop while it opens: answer it once it runs modally.
    QTimer answer;
    bool answered = false;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        // The timer ticks every 10 ms and does nothing until the editor is the active modal
        // window. The answered flag prevents a second answer while the editor is closing.
        auto *editor = qobject_cast<windowOffset *>(QApplication::activeModalWidget());
        if (!editor || answered)
            return;
        answered = true;
        editor->texOffset[0]->setText(QStringLiteral("4.25"));
        editor->btnCommit->click();
    });
    answer.start(10);
    // If the answer never gets through, this closes the open modal window after 20 seconds, so the
    // test fails instead of hanging.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (QWidget *stuck = QApplication::activeModalWidget())
            stuck->close();
    });
    guard.start(20000);
    // Returns only when the editor has closed; both timers fire from the event loop that runs
    // inside this call.
    panel->btnOffset_Action();
    EXPECT_TRUE(answered);
    presetContainer::setOffsetEditor(nullptr);
    EXPECT_EQ(panel->job()->alignmentOffset->x, 4.25);
    // One confirmed edit sends one Changed signal, although both the offset and the point are
    // written back.
    EXPECT_EQ(changes, 1);
}
