// The engine's handling of workers that fail, hang or cannot be started,
// driven through a fake worker program and its behaviour table.
#include "engine/bandWorkers.h"
#include "engineTestSupport.h"
#include "pagePairFixture.h"
#include "workerEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <functional>

namespace {

QString binFolder()
{
    const QString dir = qEnvironmentVariable("BRENK_BIN_DIR");
    return dir.isEmpty() ? QCoreApplication::applicationDirPath() : dir;
}

QString fakeWorker()
{
    return QDir(binFolder()).filePath(QStringLiteral("fake_brenk_worker"));
}

struct fakeCase {
    const char *name;
    const char *table;
    // A hang is told from a slow start only by this limit: a good worker on a
    // busy machine may take a second or more to say its first line.
    double silenceSeconds;
    int64_t error;
    std::vector<int> starts;   // per band; -1: not checked
};

const fakeCase fakeCases[] = {
    {"good results", "* good", 300, 0, {1, 1}},
    {"error line, then good", "0 error,good\n* good", 300, 0, {2, 1}},
    {"no result, then good", "0 none,good\n* good", 300, 0, {2, 1}},
    {"bad digest, then good", "0 baddigest,good\n* good", 300, 0, {2, 1}},
    {"hang, then good", "0 hang,good\n* good", 2, 0, {2, 1}},
    {"error line at every start", "0 error\n* hang", 300, 900, {9, 1}},
    {"no result at every start", "0 none\n* good", 300, 900, {9, 1}},
    {"bad digest at every start", "1 baddigest\n* good", 300, 900, {1, 9}},
    {"hang at every start", "0 hang\n* good", 2, 900, {9, 1}},
    // Its result is taken once it says "complete|"; the process is ended with the page.
    {"a result told complete, its worker never ending", "* linger", 2, 0, {1, 1}},
};

// The engine as its comparison of a page begins: `atComparison` sees it
// there, and with `failComparison` the page fails with code 3 before the
// comparison takes the workers.
class comparisonEntryEngine : public workerEngine {
public:
    using workerEngine::workerEngine;
    std::function<void(comparisonEntryEngine &)> atComparison;
    bool failComparison = false;

protected:
    std::optional<std::vector<QImage>> processDifference(const QStringList &rasters, const rectRef &area) override
    {
        if (atComparison)
            atComparison(*this);
        if (failComparison) {
            error = 3;
            return std::nullopt;
        }
        return workerEngine::processDifference(rasters, area);
    }
};

class bandWorkersTest : public engineTest {
protected:
    void SetUp() override
    {
        engineTest::SetUp();
        table = QDir(root->path()).filePath(QStringLiteral("table.txt"));
        qputenv("BRENK_FAKE_WORKER_TABLE", QFile::encodeName(table));
    }
    void TearDown() override
    {
        qunsetenv("BRENK_FAKE_WORKER_TABLE");
        engineTest::TearDown();
    }

    void writeTable(const char *text)
    {
        for (const QString &old : QDir(root->path()).entryList({QStringLiteral("table.txt.*")}))
            QFile::remove(QDir(root->path()).filePath(old));
        QFile file(table);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.write("\n");
    }

    // Process ids of every start of band j.
    std::vector<qint64> starts(int band) const
    {
        QFile file(table + QStringLiteral(".") + QString::number(band) + QStringLiteral(".starts"));
        std::vector<qint64> pids;
        if (file.open(QIODevice::ReadOnly))
            for (const QByteArray &line : file.readAll().split('\n'))
                if (!line.isEmpty())
                    pids.push_back(line.toLongLong());
        return pids;
    }

    void expectNoWorkerLeft(int bands) const
    {
        for (int j = 0; j < bands; ++j)
            for (qint64 pid : starts(j))
                EXPECT_TRUE(::kill(pid_t(pid), 0) == -1 && errno == ESRCH) << "worker " << pid << " of band " << j;
    }

    // A page of two bands (more than 100 rows, two processors), with a change
    // in each: a band without one starts no worker.
    template <class engineType = workerEngine>
    std::shared_ptr<engineType> twoBandEngine(const QString &program)
    {
        const QString oldFile = inputPath(QStringLiteral("old.tif"));
        const QString newFile = inputPath(QStringLiteral("new.tif"));
        EXPECT_TRUE(writePagePair(oldFile, newFile, pairSpace::rgb, 20, 120, {QRect(8, 20, 2, 2), QRect(8, 100, 2, 2)}));
        auto job = std::make_shared<jobObject>();
        job->borderSize = 5;
        job->responseSize = 5;
        auto engine = std::make_shared<engineType>(job, QStringList{oldFile, newFile}, QStringList{oldFile, newFile});
        engine->program = program;
        engine->processors = 2;
        EXPECT_TRUE(engine->standby(false));
        return engine;
    }

    QString table;
};

TEST_F(bandWorkersTest, restartsAndTheirLimit)
{
    for (const fakeCase &c : fakeCases) {
        SCOPED_TRACE(c.name);
        writeTable(c.table);
        auto engine = twoBandEngine(fakeWorker());
        engine->workerSilenceSeconds = c.silenceSeconds;
        engine->run(0);
        EXPECT_EQ(engine->error, c.error);
        for (size_t j = 0; j < c.starts.size(); ++j)
            EXPECT_EQ(int(starts(int(j)).size()), c.starts[j]) << "band " << j;
        EXPECT_EQ(engine->differentList, c.error == 0 ? std::vector<int64_t>{0} : std::vector<int64_t>{});
        expectNoWorkerLeft(2);
    }
}

TEST_F(bandWorkersTest, aMissingOrNotExecutableProgramIs53AndWritesNothing)
{
    const QString plain = QDir(root->path()).filePath(QStringLiteral("brenk_worker"));
    ASSERT_TRUE(QFile::copy(fakeWorker(), plain));
    ASSERT_TRUE(QFile::setPermissions(plain, QFile::ReadOwner | QFile::WriteOwner));
    const QString folderNamed = QDir(root->path()).filePath(QStringLiteral("folder_worker"));
    ASSERT_TRUE(QDir().mkpath(folderNamed));
    for (const QString &program : {plain, QDir(root->path()).filePath(QStringLiteral("missing")), folderNamed}) {
        SCOPED_TRACE(program.toStdString());
        writeTable("* good");
        auto engine = twoBandEngine(program);
        watchingPanel panel(*engine);
        engine->panel = &panel;
        engine->run(0);
        EXPECT_EQ(engine->error, 53);
        EXPECT_EQ(engine->errorMessage(), QStringLiteral("brenk_workerファイルが見つかりません"));
        EXPECT_FALSE(QFile::exists(QDir(temporaryFolder()).filePath(bandWorkers::bandFileName(engine->key(), 0))));
        for (const QString &line : panel.messages)
            EXPECT_FALSE(line.contains(QStringLiteral("検版準備中")));
    }
}

TEST_F(bandWorkersTest, aProgramThatCannotStartEndsAfterNineQuickStartsOfTheFirstBand)
{
    const QString junk = QDir(root->path()).filePath(QStringLiteral("junk_worker"));
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(64, '\x01'));
    file.close();
    ASSERT_TRUE(QFile::setPermissions(junk, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    auto engine = twoBandEngine(junk);
    watchingPanel panel(*engine);
    engine->panel = &panel;
    engine->run(0);
    EXPECT_EQ(engine->error, 900);
    // No poll pass ended: the second band was never started.
    EXPECT_TRUE(panel.percents.empty() || panel.percents.back() == 0);
    EXPECT_TRUE(QFile::exists(QDir(temporaryFolder()).filePath(bandWorkers::bandFileName(engine->key(), 0))));
    EXPECT_FALSE(QFile::exists(QDir(temporaryFolder()).filePath(bandWorkers::bandFileName(engine->key(), 1))));
}

TEST_F(bandWorkersTest, aBandJobFileThatCannotBeWrittenIs901AndEndsTheOtherWorkers)
{
    writeTable("* hang");
    auto engine = twoBandEngine(fakeWorker());
    // A folder where band 1's job file belongs.
    ASSERT_TRUE(QDir(temporaryFolder()).mkpath(bandWorkers::bandFileName(engine->key(), 1) + "/inside"));
    engine->run(0);
    EXPECT_EQ(engine->error, 901);
    EXPECT_EQ(starts(0).size(), 1u);
    EXPECT_TRUE(starts(1).empty());
    expectNoWorkerLeft(2);
}

// The poll period is the longest wait: a page whose workers have ended is
// read at once, not after the rest of the period.
TEST_F(bandWorkersTest, endedWorkersCutThePollWaitShort)
{
    writeTable("* good");
    auto engine = twoBandEngine(fakeWorker());
    engine->pollSeconds = 60;
    QElapsedTimer timer;
    timer.start();
    engine->run(0);
    EXPECT_EQ(engine->error, 0);
    EXPECT_EQ(engine->differentList, std::vector<int64_t>{0});
    EXPECT_LT(timer.elapsed(), 30000);
}

TEST_F(bandWorkersTest, cancelEndsHangingWorkersWith14)
{
    writeTable("0 good\n1 late");
    auto engine = twoBandEngine(fakeWorker());
    watchingPanel panel(*engine);
    engine->panel = &panel;
    // Cancel once the page shows one band done and the other at 30 per cent.
    panel.onUpdate = [](watchingPanel &p) {
        if (p.percents.back() == 65)
            p.engine.setUserCancel(true);
    };
    QElapsedTimer timer;
    timer.start();
    engine->run(0);
    EXPECT_LT(timer.elapsed(), 20000);
    EXPECT_EQ(engine->error, 14);
    EXPECT_EQ(panel.percents.back(), 65);
    EXPECT_TRUE(engine->differentList.empty());
    EXPECT_EQ(starts(1).size(), 1u);
    expectNoWorkerLeft(2);
}

TEST_F(bandWorkersTest, cancelWhileTheBandsAreJoinedIs14WithoutACount)
{
    writeTable("* good");
    auto engine = twoBandEngine(fakeWorker());
    watchingPanel panel(*engine);
    engine->panel = &panel;
    // The refresh after the last poll, at 100 per cent, comes before the join.
    panel.onUpdate = [](watchingPanel &p) {
        if (p.percents.back() == 100)
            p.engine.setUserCancel(true);
    };
    engine->run(0);
    EXPECT_EQ(engine->error, 14);
    EXPECT_TRUE(engine->differentList.empty());
    EXPECT_TRUE(engine->marked.empty());
    EXPECT_FALSE(panel.messages.contains(QStringLiteral("old.tif と new.tif の検査結果の作成中...")));
}

// The workers start as the page is loaded, before its comparison begins;
// the comparison takes them as they run rather than starting them again.
// Workers it never takes, because the page failed or was cancelled first,
// end with the page.
TEST_F(bandWorkersTest, workersStartedAsThePageLoadsAreTakenOrEndedWithThePage)
{
    struct aheadCase {
        const char *name;
        const char *table;
        bool fail;
        bool cancel;
        int64_t error;
    };
    const aheadCase cases[] = {
        {"taken by the comparison", "* good", false, false, 0},
        {"page failed before the comparison", "* hang", true, false, 3},
        {"cancel before the comparison", "* hang", false, true, 14},
    };
    for (const aheadCase &c : cases) {
        SCOPED_TRACE(c.name);
        writeTable(c.table);
        auto engine = twoBandEngine<comparisonEntryEngine>(fakeWorker());
        bool jobFilesAtComparison = false;
        engine->atComparison = [&](comparisonEntryEngine &e) {
            const QDir folder(temporaryFolder());
            jobFilesAtComparison = QFile::exists(folder.filePath(bandWorkers::bandFileName(e.key(), 0)))
                && QFile::exists(folder.filePath(bandWorkers::bandFileName(e.key(), 1)));
            // Both workers run (each notes its start as it begins) before the page goes on.
            QElapsedTimer wait;
            wait.start();
            while ((starts(0).empty() || starts(1).empty()) && wait.elapsed() < 10000)
                QThread::msleep(5);
            if (c.cancel)
                e.setUserCancel(true);
        };
        engine->failComparison = c.fail;
        QElapsedTimer timer;
        timer.start();
        engine->run(0);
        EXPECT_LT(timer.elapsed(), 20000);
        EXPECT_TRUE(jobFilesAtComparison);
        EXPECT_EQ(engine->error, c.error);
        EXPECT_EQ(starts(0).size(), 1u);
        EXPECT_EQ(starts(1).size(), 1u);
        EXPECT_EQ(engine->differentList, c.error == 0 ? std::vector<int64_t>{0} : std::vector<int64_t>{});
        expectNoWorkerLeft(2);
    }
}

} // namespace
