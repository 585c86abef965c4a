/*
 * Checks how a save or print request is handed to an output function: whether it is called at all,
 * with which values, and which result and error code come back. Fake outputs write their arguments
 * into a log and then succeed, fail or throw as told, so each table row can compare the log, the
 * returned bool and the code. The log is held by reference and must outlive the fake.
 */
#include "engine/outputHandOff.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

namespace {

// What the fakes of the result output's saving and printing were asked, shared with the test.
struct outputLog {
    int calls = 0;
    saveRef setting;
    std::vector<int64_t> pages;
    QString name;
    // Neither the -1 that is passed in nor a base the tests expect, so a field that was never
    // written stands out.
    int64_t base = -99;
    bool flag = false;
};

enum class outcome { succeed, fail, raise, runOutOfMemory };

// The two exceptions have different types because they lead to different codes: running out of
// memory gives 3, another exception the same code as a plain failure.
bool act(outcome how)
{
    if (how == outcome::raise)
        throw std::runtime_error("output failed");
    if (how == outcome::runOutOfMemory)
        throw std::bad_alloc();
    return how == outcome::succeed;
}

resultSaving saves(outputLog &log, outcome how)
{
    return [&log, how](const saveRef &setting, const std::vector<int64_t> &pages, const QString &name, int64_t base) {
        // Everything is logged before act() may throw, so a call that raises is still counted.
        ++log.calls;
        log.setting = setting;
        log.pages = pages;
        log.name = name;
        log.base = base;
        return act(how);
    };
}

resultPrinting prints(outputLog &log, outcome how)
{
    return [&log, how](const saveRef &setting, bool flag) {
        ++log.calls;
        log.setting = setting;
        log.flag = flag;
        return act(how);
    };
}

saveRef setting(bool save, bool print)
{
    auto s = std::make_shared<saveObject>();
    s->saveEnabled = save;
    s->printEnabled = print;
    return s;
}

// The fallbacks for a request: the name used when none is given, the base used for -1, and the
// flag handed to printing.
outputContext context()
{
    return {QStringLiteral("A123"), 1, true};
}

TEST(saveHandOff, ArgumentRulesAndCodes)
{
    struct row {
        const char *what;
        saveRef setting;
        std::vector<int64_t> pages;
        outcome how;
        bool result;
        int64_t error;
        int calls;
    };
    // The rows fix the order of the checks. A missing setting is an error, saving turned off is a
    // success even without pages, and only then does an empty page list count as code 20. In these
    // three cases the output is not called.
    const row rows[] = {
        {"no setting", nullptr, {0}, outcome::succeed, false, 28, 0},
        {"saving off, even with no pages", setting(false, true), {}, outcome::succeed, true, 0, 0},
        {"empty page list", setting(true, false), {}, outcome::succeed, false, 20, 0},
        {"written", setting(true, false), {0, 1}, outcome::succeed, true, 0, 1},
        {"output fails", setting(true, false), {0}, outcome::fail, false, 20, 1},
        {"output raises", setting(true, false), {0}, outcome::raise, false, 20, 1},
        {"output runs out of memory", setting(true, false), {0}, outcome::runOutOfMemory, false, 3, 1},
    };
    for (const row &r : rows) {
        outputLog log;
        int64_t error = 0;
        EXPECT_EQ(saveHandOff(r.setting, r.pages, QString(), -1, context(), saves(log, r.how), error), r.result) << r.what;
        EXPECT_EQ(error, r.error) << r.what;
        EXPECT_EQ(log.calls, r.calls) << r.what;
    }
}

TEST(saveHandOff, DefaultsAndPassedValues)
{
    const saveRef given = setting(true, false);
    outputLog log;
    // A value that no rule here returns, so any write on success would show.
    int64_t error = 14;
    // The pages are given out of order to show that they are passed on unsorted. The empty name
    // and -1 ask for the values of the context.
    ASSERT_TRUE(saveHandOff(given, {2, 0}, QString(), -1, context(), saves(log, outcome::succeed), error));
    EXPECT_EQ(error, 14) << "success writes no code back";
    EXPECT_EQ(log.setting, given) << "the setting itself, not a copy";
    EXPECT_EQ(log.pages, (std::vector<int64_t>{2, 0}));
    EXPECT_EQ(log.name, QStringLiteral("A123"));
    EXPECT_EQ(log.base, 1);

    outputLog named;
    // Base 0 is a real value and must pass through; treating it as "not given" would turn it into
    // 1.
    ASSERT_TRUE(saveHandOff(given, {0}, QStringLiteral("chosen"), 0, context(), saves(named, outcome::succeed), error));
    EXPECT_EQ(named.name, QStringLiteral("chosen"));
    EXPECT_EQ(named.base, 0);
}

TEST(printHandOff, ArgumentRulesAndCodes)
{
    struct row {
        const char *what;
        saveRef given;
        saveRef fitting;  // what the choice for printing gives
        outcome how;
        bool result;
        int64_t error;
        bool printed;
    };
    // A given setting is final: with printing off the job succeeds without printing, and no other
    // setting is looked for. Only a null one leads to the choice, and code 28 follows when that is
    // null too. A failed print gives 30 where a failed save gives 20.
    const row rows[] = {
        {"no setting and none fits", nullptr, nullptr, outcome::succeed, false, 28, false},
        {"no setting, one fits for printing", nullptr, setting(false, true), outcome::succeed, true, 0, true},
        {"printing off", setting(true, false), nullptr, outcome::succeed, true, 0, false},
        {"printing fails", setting(false, true), nullptr, outcome::fail, false, 30, true},
        {"printing raises", setting(false, true), nullptr, outcome::raise, false, 30, true},
        {"printing runs out of memory", setting(false, true), nullptr, outcome::runOutOfMemory, false, 3, true},
        {"printed", setting(false, true), nullptr, outcome::succeed, true, 0, true},
    };
    for (const row &r : rows) {
        outputLog log;
        int64_t error = 0;
        int asked = 0;
        // Counts its calls, so the test also sees a needless choice whose result was thrown away.
        const auto choice = [&] {
            ++asked;
            return r.fitting;
        };
        EXPECT_EQ(printHandOff(r.given, choice, context(), prints(log, r.how), error), r.result) << r.what;
        EXPECT_EQ(error, r.error) << r.what;
        EXPECT_EQ(log.calls, r.printed ? 1 : 0) << r.what;
        EXPECT_EQ(asked, r.given ? 0 : 1) << r.what << ": only a missing setting is chosen";
        if (r.printed) {
            // Compares pointers: the output must get the very object that was given or chosen.
            EXPECT_EQ(log.setting, r.given ? r.given : r.fitting) << r.what;
            EXPECT_TRUE(log.flag) << r.what << ": the job's differences-only flag is passed";
        }
    }
}

} // namespace
