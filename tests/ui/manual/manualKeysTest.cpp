// The manual window's shortcuts pressed as a user presses them: the server
// runs on an X display of its own and xdotool sends real key events.
#include "support/xDesktop.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString mainTitle = QStringLiteral("監視検版");
const QString manualTitle = QStringLiteral("手動検版");

} // namespace

TEST(manualKeys, CtrlKOpensOneManualWindowWhoseJobStockAndCloseKeysWork)
{
    desktop d;
    if (!d.missing.isEmpty())
        GTEST_SKIP() << d.missing.toStdString();
    ASSERT_TRUE(d.startServer()) << "the main window did not come up:\n" << d.serverSaid().toStdString();
    const QString main = d.window(mainTitle);

    ASSERT_TRUE(d.giveKeys(main));
    d.keys({QStringLiteral("ctrl+k")});
    const QString manual = d.window(manualTitle);
    ASSERT_FALSE(manual.isEmpty()) << "Ctrl+K opened no manual window";
    ASSERT_TRUE(d.giveKeys(main));
    d.keys({QStringLiteral("ctrl+k")});
    EXPECT_EQ(d.shownIds(manualTitle).size(), 1) << "a second Ctrl+K opened a second manual window";

    ASSERT_TRUE(d.giveKeys(manual));
    d.keys({QStringLiteral("ctrl+j")});
    const QString list = d.window(QStringLiteral("検版ジョブ一覧"));
    ASSERT_FALSE(list.isEmpty()) << "Ctrl+J opened no job list";
    ASSERT_TRUE(d.holdsKeys(list)) << "the job list did not take the keyboard";
    d.keys({QStringLiteral("ctrl+w")});
    EXPECT_TRUE(d.gone(QStringLiteral("検版ジョブ一覧"))) << "Ctrl+W left the job list open";
    EXPECT_FALSE(d.shown(manualTitle).isEmpty()) << "closing the job list closed the manual window";

    ASSERT_TRUE(d.giveKeys(manual));
    d.keys({QStringLiteral("ctrl+s")});
    const QString picker = d.window(QStringLiteral("ストックファイルの選択"));
    ASSERT_FALSE(picker.isEmpty()) << "Ctrl+S opened no stock picker";
    ASSERT_TRUE(d.holdsKeys(picker)) << "the stock picker did not take the keyboard";
    d.keys({QStringLiteral("Escape")});
    QTest::qWait(500);
    EXPECT_EQ(d.shown(QStringLiteral("ストックファイルの選択")), picker) << "Escape closed the stock picker";
    // Its OK button, 150 x 40 at 405, 622, with nothing picked.
    d.click(picker, 480, 642);
    EXPECT_TRUE(d.gone(QStringLiteral("ストックファイルの選択"))) << "OK left the stock picker open";

    ASSERT_TRUE(d.giveKeys(manual));
    d.keys({QStringLiteral("ctrl+w")});
    EXPECT_TRUE(d.gone(manualTitle)) << "Ctrl+W left the manual window open";
    EXPECT_FALSE(d.shown(mainTitle).isEmpty()) << "Ctrl+W closed the main window too";

    // A closed manual window is never reused: Ctrl+K makes a new one.
    ASSERT_TRUE(d.giveKeys(main));
    d.keys({QStringLiteral("ctrl+k")});
    EXPECT_FALSE(d.window(manualTitle).isEmpty()) << "Ctrl+K after a close opened no manual window";
}

// This program drives another process; it needs only the event loop for its waits.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
