/*
 * Checks the object profile text and the window that shows it. The text is made from a source that
 * tells the number of objects, the class of each and the memory used, so a fake source with a
 * fixed list gives a text that can be compared whole. The window gets its source from makeSource,
 * which the test replaces, and the test calls the tick by hand instead of waiting for the timer.
 */
#include "app/objectProfile.h"
#include "app/windowProfile.h"

#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Spreads each pair into one name per object, as the interface is asked by index: QLabel 1 and
// QWidget 3 give four names, with QWidget at 1 to 3. The object count is the length of that list,
// so the two can't disagree.
class fakeSource : public objectCounterSource {
public:
    fakeSource(std::vector<std::pair<QString, int64_t>> classes, int64_t memory) : memory(memory)
    {
        for (const auto &[name, n] : classes)
            for (int64_t i = 0; i < n; ++i)
                names.push_back(name);
    }
    int64_t objectCount() const override { return static_cast<int64_t>(names.size()); }
    // at() throws for an index past the end, so a reader that runs beyond objectCount() fails the
    // test.
    QString className(int64_t index) const override { return names.at(static_cast<size_t>(index)); }
    int64_t memoryUsed() const override { return memory; }

private:
    std::vector<QString> names;
    int64_t memory;
};

} // namespace

TEST(objectProfile, textListsTheClassesMostObjectsFirst)
{
    // In the second case ns::Panel 2 and ns::Other 1 meet as ns 3 and so come before QObject 2.
    // Names must therefore be joined before the classes are ordered.
    struct {
        const char *name;
        std::vector<std::pair<QString, int64_t>> classes;
        int64_t memory;
        QString expected;
    } cases[] = {
        {"counts padded, memory grouped, CR LF lines",
         {{"QLabel", 1}, {"QWidget", 3}, {"QTimer", 1}, {"jobObject", 2}},
         1234567,
         "Object Count: 7\r\nMemory Used: 1,234,567\r\n\r\n000003 QWidget\r\n000002 jobObject\r\n"
         "000001 QLabel\r\n000001 QTimer\r\n"},
        {"a name is cut at its first colon, and names that meet there count together",
         {{"ns::Panel", 2}, {"ns::Other", 1}, {"QObject", 2}},
         999,
         "Object Count: 5\r\nMemory Used: 999\r\n\r\n000003 ns\r\n000002 QObject\r\n"},
        {"nothing alive", {}, 0, "Object Count: 0\r\nMemory Used: 0\r\n\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(objectProfileText(fakeSource(c.classes, c.memory)).toStdString(), c.expected.toStdString());
    }
}

TEST(objectProfile, aMillionObjectsShowSevenDigitsAndStillComeFirst)
{
    // Six digits is the least width of a count, not a limit: 1000000 is written whole, while 5 is
    // padded to 000005.
    const QString text = objectProfileText(fakeSource({{"small", 5}, {"big", 1000000}}, 1));
    EXPECT_TRUE(text.startsWith(QStringLiteral("Object Count: 1000005\r\n"))) << "the count has no separators";
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n\r\n1000000 big\r\n000005 small\r\n")));
}

TEST(windowProfile, eachTickReplacesTheWholeText)
{
    windowProfile window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("object profile"));
    EXPECT_EQ(window.size(), QSize(380, 600));
    EXPECT_EQ(window.Timer1()->interval(), 2000);
    EXPECT_FALSE(window.Timer1()->isSingleShot());
    EXPECT_TRUE(window.TextArea1()->toPlainText().isEmpty()) << "empty until the first tick";
    window.makeSource = [] { return std::make_unique<fakeSource>(std::vector<std::pair<QString, int64_t>>{{"A", 2}}, 10); };
    window.TextArea1()->setPlainText(QStringLiteral("typed by the user"));
    // The typed text must be gone after this call, as a tick sets the text and doesn't append to
    // it.
    window.Timer1_Action();
    // The text edit gives its lines back with a bare LF, so the CR LF of the profile text doesn't
    // show here.
    EXPECT_EQ(window.TextArea1()->toPlainText(), QStringLiteral("Object Count: 2\nMemory Used: 10\n\n000002 A\n"));
    // The program's own counters give a consistent text.
    window.makeSource = [] { return std::make_unique<liveObjectSource>(); };
    window.Timer1_Action();
    // The real counts vary, so only the window's own class is looked for. The leading space ties
    // the name to the end of the count column.
    EXPECT_TRUE(window.TextArea1()->toPlainText().contains(QStringLiteral(" windowProfile")));
}
