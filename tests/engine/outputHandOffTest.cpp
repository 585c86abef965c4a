#include "engine/outputHandOff.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

namespace {

// What the fakes of the result output were asked, shared with the test.
struct outputLog {
    int made = 0;
    int released = 0;
    saveRef setting;
    std::vector<int64_t> pages;
    QString name;
    int64_t base = -99;
    bool flag = false;
    brenkObject *engine = nullptr;
    bool opened = false;
    bool printed = false;
};

enum class outcome { succeed, fail, raise, runOutOfMemory };

bool act(outcome how)
{
    if (how == outcome::raise)
        throw std::runtime_error("output failed");
    if (how == outcome::runOutOfMemory)
        throw std::bad_alloc();
    return how == outcome::succeed;
}

class fakeSave : public saveOperation {
public:
    fakeSave(outputLog &log, outcome how) : log(log), how(how) { ++log.made; }
    ~fakeSave() override { ++log.released; }
    bool output(brenkObject *engine, const std::vector<int64_t> &pages, const QString &name, int64_t base) override
    {
        log.engine = engine;
        log.setting = saveObject;
        log.pages = pages;
        log.name = name;
        log.base = base;
        return act(how);
    }
    outputLog &log;
    outcome how;
};

class fakePrint : public printOperation {
public:
    fakePrint(outputLog &log, bool opens, outcome how) : log(log), opens(opens), how(how) { ++log.made; }
    ~fakePrint() override { ++log.released; }
    bool printerOpen(const saveRef &setting) override
    {
        log.setting = setting;
        log.opened = true;
        return opens;
    }
    bool output(brenkObject *engine, bool flag) override
    {
        log.engine = engine;
        log.flag = flag;
        log.printed = true;
        return act(how);
    }
    outputLog &log;
    bool opens;
    outcome how;
};

saveRef setting(bool save, bool print)
{
    auto s = std::make_shared<saveObject>();
    s->saveEnabled = save;
    s->printEnabled = print;
    return s;
}

brenkObject *const someEngine = reinterpret_cast<brenkObject *>(0x1000);

outputContext context()
{
    return {someEngine, QStringLiteral("A123"), 1, true};
}

saveOperationFactory saves(outputLog &log, outcome how)
{
    return [&log, how] { return std::make_unique<fakeSave>(log, how); };
}

printOperationFactory prints(outputLog &log, bool opens, outcome how)
{
    return [&log, opens, how] { return std::make_unique<fakePrint>(log, opens, how); };
}

TEST(saveHandOff, ArgumentRulesAndCodes)
{
    struct row {
        const char *what;
        saveRef setting;
        std::vector<int64_t> pages;
        outcome how;
        bool factory;
        bool result;
        int64_t error;
        int made;
    };
    const row rows[] = {
        {"no setting", nullptr, {0}, outcome::succeed, true, false, 28, 0},
        {"saving off, even with no pages", setting(false, true), {}, outcome::succeed, true, true, 0, 0},
        {"empty page list", setting(true, false), {}, outcome::succeed, true, false, 20, 0},
        {"written", setting(true, false), {0, 1}, outcome::succeed, true, true, 0, 1},
        {"output fails", setting(true, false), {0}, outcome::fail, true, false, 20, 1},
        {"output raises", setting(true, false), {0}, outcome::raise, true, false, 20, 1},
        {"output runs out of memory", setting(true, false), {0}, outcome::runOutOfMemory, true, false, 3, 1},
        {"no result output registered", setting(true, false), {0}, outcome::succeed, false, false, 20, 0},
    };
    for (const row &r : rows) {
        outputLog log;
        int64_t error = 0;
        const saveOperationFactory make = r.factory ? saves(log, r.how) : saveOperationFactory();
        EXPECT_EQ(saveHandOff(r.setting, r.pages, QString(), -1, context(), make, error), r.result) << r.what;
        EXPECT_EQ(error, r.error) << r.what;
        EXPECT_EQ(log.made, r.made) << r.what;
        EXPECT_EQ(log.released, log.made) << r.what << ": the operation lives only for the call";
    }
}

TEST(saveHandOff, DefaultsAndPassedValues)
{
    const saveRef given = setting(true, false);
    outputLog log;
    int64_t error = 14;
    ASSERT_TRUE(saveHandOff(given, {2, 0}, QString(), -1, context(), saves(log, outcome::succeed), error));
    EXPECT_EQ(error, 14) << "success writes no code back";
    EXPECT_EQ(log.setting, given) << "the setting itself, not a copy";
    EXPECT_EQ(log.pages, (std::vector<int64_t>{2, 0}));
    EXPECT_EQ(log.name, QStringLiteral("A123"));
    EXPECT_EQ(log.base, 1);
    EXPECT_EQ(log.engine, someEngine);

    outputLog named;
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
        bool opens;
        outcome how;
        bool result;
        int64_t error;
        bool printed;
    };
    const row rows[] = {
        {"no setting and none fits", nullptr, nullptr, true, outcome::succeed, false, 28, false},
        {"no setting, one fits for printing", nullptr, setting(false, true), true, outcome::succeed, true, 0, true},
        {"printing off", setting(true, false), nullptr, true, outcome::succeed, true, 0, false},
        {"printer does not open", setting(false, true), nullptr, false, outcome::succeed, false, 30, false},
        {"printing fails", setting(false, true), nullptr, true, outcome::fail, false, 30, true},
        {"printing raises", setting(false, true), nullptr, true, outcome::raise, false, 30, true},
        {"printed", setting(false, true), nullptr, true, outcome::succeed, true, 0, true},
    };
    for (const row &r : rows) {
        outputLog log;
        int64_t error = 0;
        int asked = 0;
        const auto choice = [&] {
            ++asked;
            return r.fitting;
        };
        EXPECT_EQ(printHandOff(r.given, choice, context(), prints(log, r.opens, r.how), error), r.result) << r.what;
        EXPECT_EQ(error, r.error) << r.what;
        EXPECT_EQ(log.printed, r.printed) << r.what;
        EXPECT_EQ(asked, r.given ? 0 : 1) << r.what << ": only a missing setting is chosen";
        EXPECT_EQ(log.released, log.made) << r.what;
        if (r.printed) {
            EXPECT_EQ(log.setting, r.given ? r.given : r.fitting) << r.what;
            EXPECT_TRUE(log.flag) << r.what << ": the job's differences-only flag is passed";
            EXPECT_EQ(log.engine, someEngine) << r.what;
        }
    }
    outputLog log;
    int64_t error = 0;
    EXPECT_FALSE(printHandOff(setting(false, true), nullptr, context(), printOperationFactory(), error));
    EXPECT_EQ(error, 30) << "no result output registered";
}

TEST(outputOperations, FactoriesAreRegisteredAndCleared)
{
    outputLog log;
    setSaveOperationFactory(saves(log, outcome::succeed));
    ASSERT_TRUE(registeredSaveOperationFactory());
    EXPECT_NE(registeredSaveOperationFactory()(), nullptr);
    setSaveOperationFactory({});
    EXPECT_FALSE(registeredSaveOperationFactory());
    setPrintOperationFactory(prints(log, true, outcome::succeed));
    EXPECT_TRUE(registeredPrintOperationFactory());
    setPrintOperationFactory({});
    EXPECT_FALSE(registeredPrintOperationFactory());
}

} // namespace
