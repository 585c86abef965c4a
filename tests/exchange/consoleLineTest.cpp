/*
 * Checks how console text, which arrives cut at arbitrary places, becomes state.
 * receiveConsoleText joins the pieces and applies each complete line to percent, sendComplete or
 * sendError; finishConsoleText applies a last line that has no line end, and reset prepares the
 * flags for another run.
 */
#include "exchange/consoleLines.h"
#include "exchange/consoleSender.h"

#include <gtest/gtest.h>

#include <vector>

// Every complete line of every delivery counts, in order; a line cut between
// deliveries is joined before it counts.
TEST(consoleLines, deliveriesAreHandledLineByLine)
{
    struct Case {
        const char *name;
        std::vector<QByteArray> deliveries;
        int64_t percent;
        bool complete;
        // The word has to match whole: the line "errors|" in the unknown text must not set it.
        bool error;
    } cases[] = {
        {"one progress line", {"percent|37|\n"}, 37, false, false},
        {"complete", {"complete|\n"}, 0, true, false},
        {"error", {"error|\n"}, 0, false, true},
        {"two progress lines in one delivery: the later one counts", {"percent|40|\npercent|45|\n"}, 45, false, false},
        {"error after progress in one delivery is seen", {"percent|90|\nerror|\n"}, 90, false, true},
        {"a line split in two deliveries", {"perc", "ent|6", "3|\ncomp", "lete|\n"}, 63, true, false},
        {"a piece without its line end waits", {"percent|12|\npercent|9"}, 12, false, false},
        {"Windows line ends and upper case", {"PERCENT|5|\r\nComplete|\r\n"}, 5, true, false},
        {"unknown text changes nothing", {"hello\nerrors|\n|\n\n"}, 0, false, false},
        {"many lines at once", {"percent|0|\npercent|3|\npercent|7|\npercent|75|\npercent|100|\ncomplete|\n"}, 100, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each case, because an unfinished line stays behind and would join the
        // next case's text.
        consoleLines s;
        for (const QByteArray &d : c.deliveries)
            s.receiveConsoleText(d);
        EXPECT_EQ(s.percent, c.percent);
        EXPECT_EQ(s.sendComplete, c.complete);
        EXPECT_EQ(s.sendError, c.error);
    }
}

TEST(consoleLines, lastLineWithoutLineEndAndReset)
{
    consoleSender s;
    s.receiveConsoleText("percent|50|\nerror|");
    EXPECT_FALSE(s.sendError);
    // Until this call "error|" counts as a line that may still grow.
    s.finishConsoleText();
    EXPECT_TRUE(s.sendError);

    s.sendComplete = true;
    s.tryCount = 3;
    s.reset();
    EXPECT_FALSE(s.sendComplete);
    EXPECT_FALSE(s.sendError);
    // reset clears the two flags only; the progress and the number of tries are kept.
    EXPECT_EQ(s.percent, 50);
    EXPECT_EQ(s.tryCount, 3);
}
