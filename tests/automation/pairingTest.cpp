// Which old file a new file is paired with, rule by rule, and in which order
// a watch folder's files are taken.
#include "automation/watchPassSupport.h"

#include "automation/watchPairing.h"

#include <QDir>
#include <QFile>

namespace {

// One row serves all three scanning rules: matchType picks the rule, and columns that the rule has
// no use for hold 0 or an empty string. The test copies symbol and from into the settings of more
// than one rule, so a new row needs to fill in only what its own rule reads.
struct pairingCase {
    const char *what;
    int64_t matchType;
    // 0 cuts from the head of the name and 1 from the tail; the split rows leave it at 0.
    int64_t from;          // matchSymbolType or matchNumberType
    const char *symbol;    // matchSymbolValue, or matchSplitType for rule 3
    // Stored one below the count of characters compared: 3 compares four. That is why
    // "1234_new.pdf" and "1235_new.pdf" differ under 3, although their first three characters
    // agree.
    int64_t number;        // matchNumberValue
    // Field numbers counted from 1 and separated by commas: "1,3" on "A_B_C.pdf" picks A and C,
    // and the extension counts as part of the key too.
    const char *positions; // matchSplitValue
    const char *newName;
    const char *oldName;
    bool paired;
};

// The key is cut from the new name, and its length then decides how much of the old name is
// compared. From the tail, "X_1_2.pdf" is cut at its first "_", giving the eight characters
// "_1_2.pdf"; "Y_2.pdf" has only seven and cannot match, though a cut at the last "_" would have
// paired them. Counts apply to composed characters: in the decomposed row, 2 means three
// characters, two kana and the "1".
const pairingCase pairingCases[] = {
    {"symbol from the head keeps the head up to the symbol", 1, 0, "_", 0, "", "AB_01.pdf", "AB_00.tif", true},
    {"symbol from the head ignores letter case", 1, 0, "_", 0, "", "ab_01.pdf", "AB_00.pdf", true},
    {"symbol from the head: another head", 1, 0, "_", 0, "", "AB_01.pdf", "AC_01.pdf", false},
    {"symbol from the tail keeps the tail from the symbol", 1, 1, "_", 0, "", "X_1_2.pdf", "ZZ_1_2.pdf", true},
    {"symbol from the tail cuts the old name by the new name's count", 1, 1, "_", 0, "", "X_1_2.pdf", "Y_2.pdf", false},
    {"two-character symbol from the head ends at its first character", 1, 0, "-v", 0, "", "job-v2.pdf", "job-x1.pdf",
     true},
    {"number from the head", 2, 0, "", 3, "", "1234_new.pdf", "1234_old.pdf", true},
    {"number from the head: other digits", 2, 0, "", 3, "", "1234_new.pdf", "1235_new.pdf", false},
    {"number from the tail includes the extension", 2, 1, "", 6, "", "a_v2.pdf", "b_v2.pdf", true},
    {"number from the tail of four pairs any two PDF files", 2, 1, "", 3, "", "new.pdf", "other.pdf", true},
    {"a name shorter than N matches only itself", 2, 0, "", 9, "", "AB.pdf", "AB.pdfx.pdf", false},
    {"split fields 1 and 3", 3, 0, "_", 0, "1,3", "A_B_C.pdf", "A_X_C.pdf", true},
    {"split fields 1 and 3: other third field", 3, 0, "_", 0, "1,3", "A_B_C.pdf", "A_X_D.pdf", false},
    {"split: an old name with too few fields has no key", 3, 0, "_", 0, "1,3", "A_B_C.pdf", "A_B.pdf", false},
    {"split positions in any order mean the same", 3, 0, "_", 0, "3,1", "A_B_C.pdf", "A_Y_C.pdf", true},
    {"split keys carry the extension", 3, 0, "_", 0, "1", "A_B.pdf", "A_C.tif", false},
    // A Mac writes "が" to a share as "か" and a combining mark.
    {"number from the head counts a decomposed name as composed", 2, 0, "", 2, "", "\u304B\u3099\u304D\u30991_new.pdf",
     "\u304C\u304E1_old.pdf", true},
    {"symbol in a decomposed name", 1, 0, "_", 0, "", "\u304B\u3099\u304F_01.pdf", "\u304C\u304F_00.pdf", true},
    {"decomposed symbol in a composed name", 1, 0, "\u304B\u3099", 0, "", "\u304C01.pdf", "\u304C00.pdf", true},
    {"split on a decomposed name", 3, 0, "_", 0, "1", "\u304B\u3099_1.pdf", "\u304C_2.pdf", true},
};

// Builds a job from each row, lets forNewFile cut the key from the new name, then asks matches
// about the old name.
TEST(watchPairing, eachRuleCutsItsKeysFromTheNewName)
{
    for (const pairingCase &c : pairingCases) {
        jobObject job;
        job.matchType = c.matchType;
        job.matchSymbolType = job.matchNumberType = c.from;
        job.matchSymbolValue = job.matchSplitType = QString::fromUtf8(c.symbol);
        job.matchNumberValue = c.number;
        job.matchSplitValue = QString::fromUtf8(c.positions);
        const watchPairing pairing = watchPairing::forNewFile(job, QString::fromUtf8(c.newName));
        // Checked first, because a row that fell back to the same-name rule could still give the
        // expected answer without its own rule having been applied. A failure here ends the whole
        // test, so later rows are not run.
        ASSERT_EQ(pairing.how(), watchPairing::scan) << c.what;
        EXPECT_EQ(pairing.matches(QString::fromUtf8(c.oldName)), c.paired) << c.what;
    }
}

// Settings or names that yield no key give sameName instead of an error. Only a matchType that is
// no known rule gives none.
TEST(watchPairing, fallsBackToTheSameNameRuleWhenTheRuleCannotApply)
{
    struct fallback {
        const char *what;
        int64_t matchType;
        const char *symbol;
        int64_t number;
        const char *positions;
        const char *newName;
        watchPairing::kind expected;
    };
    // A position list is accepted or refused as a whole: "1,a" falls back even though its 1 is
    // valid. A valid list can still fail on the name: "1,3" needs three fields, and "A_B.pdf"
    // splits into two.
    const fallback cases[] = {
        {"same-name rule", 0, "", 0, "", "a.pdf", watchPairing::sameName},
        {"symbol not in the name", 1, "#", 0, "", "a_b.pdf", watchPairing::sameName},
        {"empty symbol", 1, "", 0, "", "a_b.pdf", watchPairing::sameName},
        {"no number chosen", 2, "", -1, "", "a.pdf", watchPairing::sameName},
        {"position list 0", 3, "_", 0, "0", "A_B_C.pdf", watchPairing::sameName},
        {"position list 3-1", 3, "_", 0, "3-1", "A_B_C.pdf", watchPairing::sameName},
        {"position list with letters", 3, "_", 0, "1,a", "A_B_C.pdf", watchPairing::sameName},
        {"new name with too few fields", 3, "_", 0, "1,3", "A_B.pdf", watchPairing::sameName},
        {"unknown rule", 7, "", 0, "", "a.pdf", watchPairing::none},
    };
    for (const fallback &c : cases) {
        jobObject job;
        job.matchType = c.matchType;
        job.matchSymbolValue = job.matchSplitType = QString::fromUtf8(c.symbol);
        job.matchNumberValue = c.number;
        job.matchSplitValue = QString::fromUtf8(c.positions);
        EXPECT_EQ(watchPairing::forNewFile(job, QString::fromUtf8(c.newName)).how(), c.expected) << c.what;
    }
}

// Adds nothing to watchPassTest; it gives the tests below a suite name of their own.
class watchListing : public watchPassTest {};

// Under a scanning rule the first old file in list order wins: by name, or
// oldest first by date; the new files are taken in the same order.
TEST_F(watchListing, newFilesAndCandidatesFollowTheSortRule)
{
    for (int64_t rule : {jobObject::sortByName, jobObject::sortByDate}) {
        SCOPED_TRACE(rule);
        // googletest has already run SetUp before the body and runs TearDown after it, so with
        // these calls the fixture's setup and cleanup each run twice in a row once. Both must bear
        // being repeated.
        SetUp();
        jobRef job = addJob();
        job->matchType = jobObject::matchSymbol;
        job->matchSymbolValue = QStringLiteral("_");
        job->sortRule = rule;
        job->updateBefore = false;
        // "A_" sorts first by name but is the newest of the new files; "A_2"
        // is the oldest of the old files.
        put(QStringLiteral("W/新版/A_new.pdf"), "new a", 10);
        // The last argument is an age, a larger one being older: B_new at 100 goes before A_new at
        // 10 by date, but after it by name.
        put(QStringLiteral("W/新版/B_new.pdf"), "new b", 100);
        put(QStringLiteral("W/旧版/A_1.pdf"), "old a1", 50);
        put(QStringLiteral("W/旧版/A_2.pdf"), "old a2", 500);
        // Gives B_new a counterpart, so that both new files start an engine and their order can be
        // seen.
        put(QStringLiteral("W/旧版/B_1.pdf"), "old b1", 500);
        pass();
        ASSERT_EQ(runner->engines.size(), 2u);
        const QString first = QFileInfo(runner->engines[0]->inputPaths[1]).fileName();
        // In inputPaths the old file is at 0 and the new one at 1. The engine for A_new is the
        // first or the second depending on the sort rule, so it is looked up before its old file
        // is read.
        const QString oldOfA = QFileInfo(runner->engines[first == QStringLiteral("A_new.pdf") ? 0 : 1]->inputPaths[0])
                                   .fileName();
        if (rule == jobObject::sortByName) {
            EXPECT_EQ(first, QStringLiteral("A_new.pdf"));
            EXPECT_EQ(oldOfA, QStringLiteral("A_1.pdf"));
        } else {
            EXPECT_EQ(first, QStringLiteral("B_new.pdf"));
            EXPECT_EQ(oldOfA, QStringLiteral("A_2.pdf"));
        }
        // The count of 2 and the indexes above must refer to the engines of one rule's pass alone.
        runner->engines.clear();
        TearDown();
    }
}

TEST_F(watchListing, onlyVisiblePdfAndTiffFilesAreListedAndLinksAreLogged)
{
    jobRef job = addJob();
    job->matchType = jobObject::matchNumber;
    job->matchNumberType = jobObject::fromTail;
    job->matchNumberValue = 3;   // ".pdf": any old PDF
    // Covers the accepted extensions in mixed case, a hidden name and two other types. The old
    // folder gets no files, so nothing is paired and the new files are still in place when they
    // are listed after the pass.
    for (const char *name : {"a.pdf", "b.jfx", "c.TIF", "d.tiff", ".e.pdf", "f.jpg", "g.txt"})
        put(QStringLiteral("W/新版/") + QString::fromUtf8(name));
    QDir().mkpath(path(QStringLiteral("W/新版/sub.pdf")));
    put(QStringLiteral("outside.pdf"), "secret");
    ASSERT_TRUE(QFile::link(path(QStringLiteral("outside.pdf")), path(QStringLiteral("W/新版/link.pdf"))));
    pass();

    QStringList listed;
    for (const watchPass::listedFile &file : watcher().listFiles(1, *job, path(QStringLiteral("W/新版"))))
        listed << file.name;
    // Sorted so that the check does not depend on the order in which the job's sort rule lists the
    // files.
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"a.pdf", "b.jfx", "c.TIF", "d.tiff"}));
    EXPECT_TRUE(logMessages().contains(QStringLiteral("[link.pdf] リンクのため処理しませんでした")));
    EXPECT_TRUE(runner->engines.empty()) << "nothing has a counterpart";
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("W/新版/link.pdf"))).isSymLink()) << "the link was moved";
}

TEST_F(watchListing, sameNameRuleLeavesTheOldListEmptyAndFindsALateOldFile)
{
    jobRef job = addJob();
    put(QStringLiteral("W/新版/page.pdf"), "new");
    put(QStringLiteral("W/旧版/other.pdf"), "other");
    // The counterpart arrives after the listing, while the first wait runs.
    clock->onWait = [this](int n) {
        if (n == 1)
            put(QStringLiteral("W/旧版/page.pdf"), "old");
    };
    // Older, so taken first by date.
    put(QStringLiteral("W/新版/a_first.pdf"), "first", 100);
    put(QStringLiteral("W/旧版/a_first.pdf"), "first old", 100);
    pass();
    // The old folder is not empty, as other.pdf was put there, yet its list is: under this rule
    // the counterpart is looked up by name, not searched for in a list.
    EXPECT_TRUE(watcher().listFiles(0, *job, path(QStringLiteral("W/旧版"))).empty());
    ASSERT_EQ(runner->engines.size(), 2u);
    // a_first, aged 100, takes engine 0, which leaves engine 1 for page.pdf and its late
    // counterpart.
    EXPECT_TRUE(runner->engines[1]->inputPaths[0].endsWith(QStringLiteral("旧版/page.pdf")));
}

} // namespace
