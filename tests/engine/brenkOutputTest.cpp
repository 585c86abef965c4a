#include "engine/brenkObject.h"
#include "engine/outputOperations.h"

#include "guiApplication.h"
#include "shared/coreObject.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// What the registered fakes of the result output were handed.
struct handed {
    brenkObject *engine = nullptr;
    saveRef setting;
    QString name;
    int64_t base = -99;
    bool printed = false;
};

class recordingSave : public saveOperation {
public:
    explicit recordingSave(handed &into) : into(into) {}
    bool output(brenkObject *engine, const std::vector<int64_t> &, const QString &name, int64_t base) override
    {
        into = {engine, saveObject, name, base, false};
        return true;
    }
    handed &into;
};

class recordingPrint : public printOperation {
public:
    explicit recordingPrint(handed &into) : into(into) {}
    bool printerOpen(const saveRef &setting) override
    {
        into.setting = setting;
        return true;
    }
    bool output(brenkObject *engine, bool) override
    {
        into.engine = engine;
        into.printed = true;
        return true;
    }
    handed &into;
};

// An inspection after its run, on two small input files with an A4 and an A3
// setting, and the result output replaced by recording fakes.
class brenkOutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureGuiApplication();
        ASSERT_TRUE(folder.isValid());
        const coreObject state;
        auto job = std::make_shared<jobObject>();
        job->base = 1;
        for (const int paper : {4, 6}) {
            auto setting = std::make_shared<saveObject>();
            setting->size = state.sizes.at(paper);
            setting->saveEnabled = true;
            setting->printEnabled = true;
            job->saves.push_back(setting);
        }
        const QString oldFile = write(QStringLiteral("A1_v1.pdf"));
        const QString newFile = write(QStringLiteral("A1_v2.pdf"));
        engine = std::make_unique<brenkObject>(job, QStringList{oldFile, newFile}, QStringList{oldFile, newFile});
        engine->pageSize = std::make_shared<rectObject>();
        engine->pageSize->width = 1240;
        engine->pageSize->height = 1754;
        engine->dpi = 150;
        engine->colorSpace = 4;
        engine->differentList = {2};
        setSaveOperationFactory([this] { return std::make_unique<recordingSave>(saved); });
        setPrintOperationFactory([this] { return std::make_unique<recordingPrint>(printed); });
    }

    void TearDown() override
    {
        setSaveOperationFactory({});
        setPrintOperationFactory({});
    }

    QString write(const QString &name)
    {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        return file.fileName();
    }

    QTemporaryDir folder;
    std::unique_ptr<brenkObject> engine;
    handed saved;
    handed printed;
};

TEST_F(brenkOutputTest, SettingChoiceCountsTheHeaderBand)
{
    EXPECT_EQ(engine->getSaveObject(0, 0), engine->job->saves[0]) << "the job's own A4 setting";
    engine->job->headerVisible = true;
    EXPECT_EQ(engine->getSaveObject(0, 0), engine->job->saves[1]) << "page and band need A3";
    engine->pageSize.reset();
    EXPECT_EQ(engine->getSaveObject(0, 0), nullptr);
}

TEST_F(brenkOutputTest, HeaderBandIsJoinedToThePage)
{
    EXPECT_EQ(engine->getHeaderPicture(0).size(), QSize(1, 1));
    engine->job->headerVisible = true;
    engine->job->headerState = 3;
    const QImage header = engine->getHeaderPicture(0);
    QImage page(50, 40, QImage::Format_RGB888);
    page.fill(Qt::blue);
    const QImage joined = engine->combinePictures(header, page);
    EXPECT_EQ(joined.height(), header.height() + 40);
    EXPECT_EQ(joined.pixelColor(joined.width() / 2, 0), QColor(Qt::blue)) << "state 3 puts the band below";
}

TEST_F(brenkOutputTest, SaveAndPrintReachTheRegisteredOutput)
{
    ASSERT_TRUE(engine->save(engine->job->saves[0], {0}, QString(), -1));
    EXPECT_EQ(saved.engine, engine.get());
    EXPECT_EQ(saved.name, QStringLiteral("A1_v2"));
    EXPECT_EQ(saved.base, 1);
    ASSERT_TRUE(engine->print(nullptr, false, nullptr));
    EXPECT_TRUE(printed.printed);
    EXPECT_EQ(printed.setting, engine->job->saves[0]) << "the printing choice of page 0";
    EXPECT_FALSE(engine->save(nullptr, {0}, QString(), -1));
    EXPECT_EQ(engine->error, 28);
}

TEST_F(brenkOutputTest, FilingFailureLeavesItsCode)
{
    engine->job->stockEnabled = true;
    engine->job->stockPath = folder.filePath(QStringLiteral("missing"));
    EXPECT_FALSE(engine->adjustLater(folder.path()));
    EXPECT_EQ(engine->error, 12);
}

} // namespace
