// Whole pairs through the real engine, worker processes, run monitor, result
// output and filing, on small generated TIFF and PDF files.
#include "watchTestSupport.h"

#include "ui/watch/monitorRunner.h"

#include "engine/headerBand.h"
#include "engine/pagePairFixture.h"
#include "platform/pdf/pdfFixture.h"
#include "shared/coreObject.h"

#include "settings/settingsIO.h"
#include "shared/dateText.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

namespace {

// The real engine and run monitor; keeps the header text of page 0 of each
// inspection as the saved and printed pages carry it.
class headerRecordingRunner : public monitorRunner {
public:
    QList<QStringList> headers;

    bool runInspection(const brenkRef &engine) override
    {
        const bool ran = monitorRunner::runInspection(engine);
        headerBand band;
        band.job = engine->job;
        band.oldFile = engine->inputfiles.value(0);
        band.newFile = engine->inputfiles.value(1);
        headers << band.getHeaderString();
        return ran;
    }
};

class realWatch : public watchTest {
protected:
    void SetUp() override
    {
        watchTest::SetUp();
        made = std::make_unique<windowWatch>(clock);   // the real engine and run monitor
        made->machineKey = QStringLiteral("testmachine");
    }
    jobRef inspectionJob(int64_t saveType)
    {
        jobRef job = addJob();
        jobRef preset = core()->samplePresets[0];
        job->responseDepth = preset->responseDepth;
        job->responseSize = preset->responseSize;
        job->stepDepth = preset->stepDepth;
        job->borderSize = preset->borderSize;
        job->borderWeight = preset->borderWeight;
        job->borderColorEnabled = true;
        job->pdfResolution = 72;
        job->saves[0]->saveType = saveType;
        return job;
    }
    QStringList stockCopies() const
    {
        QStringList copies;
        for (const QFileInfo &day : QDir(stockFolder()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
            copies += QDir(day.filePath()).entryList(QDir::Files);
        return copies;
    }
};

TEST_F(realWatch, tiffPairIsInspectedSavedStockedAndFiled)
{
    jobRef job = inspectionJob(0);
    job->updateBefore = true;
    job->stockEnabled = true;
    job->stockPath = stockFolder();
    QDir().mkpath(path(QStringLiteral("W/旧版")));
    QDir().mkpath(path(QStringLiteral("W/新版")));
    ASSERT_TRUE(writePagePair(path(QStringLiteral("W/旧版/page.tif")), path(QStringLiteral("in.tif")), pairSpace::cmyk,
                              120, 80, {QRect(40, 30, 20, 10)}, 72));
    ASSERT_TRUE(QFile::rename(path(QStringLiteral("in.tif")), path(QStringLiteral("W/新版/page.tif"))));
    const QByteArray newBytes = read(QStringLiteral("W/新版/page.tif"));
    startWatching();
    pass();
    EXPECT_EQ(logMessages().last(), QStringLiteral("[page] 検版完了")) << logMessages().join(u'\n').toStdString();
    EXPECT_EQ(filesIn(QStringLiteral("save")), QStringList{"page.tif"});
    EXPECT_EQ(filesIn(QStringLiteral("W/旧版")), QStringList{"page.tif"});
    EXPECT_EQ(read(QStringLiteral("W/旧版/page.tif")), newBytes) << "the new version was not filed in place of the old";
    EXPECT_TRUE(filesIn(QStringLiteral("W/新版")).isEmpty());
    EXPECT_EQ(stockCopies().size(), 2);
}

TEST_F(realWatch, pdfPairIsSavedAsOnePdfAndTheOldFileGoes)
{
    inspectionJob(2);
    const std::string artwork = "0 0 0 1 k 10 10 60 40 re f";
    put(QStringLiteral("W/旧版/doc.pdf"),
        QByteArray::fromStdString(pdfWithPages({{"/MediaBox [0 0 100 80]", artwork}, {"/MediaBox [0 0 100 80]", artwork}})));
    put(QStringLiteral("W/新版/doc.pdf"),
        QByteArray::fromStdString(pdfWithPages({{"/MediaBox [0 0 100 80]", artwork},
                                                {"/MediaBox [0 0 100 80]", artwork + " 1 0 0 0 k 70 50 20 20 re f"}})));
    startWatching();
    pass();
    EXPECT_EQ(logMessages().last(), QStringLiteral("[doc] 検版完了")) << logMessages().join(u'\n').toStdString();
    EXPECT_EQ(filesIn(QStringLiteral("save")), QStringList{"doc.pdf"});
    EXPECT_TRUE(filesIn(QStringLiteral("W/旧版")).isEmpty());
    EXPECT_TRUE(filesIn(QStringLiteral("W/新版")).isEmpty());
}

TEST_F(realWatch, pairOfTwoTypesEndsInTheErrorFolder)
{
    jobRef job = inspectionJob(0);
    job->matchType = jobObject::matchNumber;
    job->matchNumberType = jobObject::fromHead;
    job->matchNumberValue = 2;   // "abc", without the extension
    QDir().mkpath(path(QStringLiteral("W/旧版")));
    ASSERT_TRUE(writePagePair(path(QStringLiteral("W/旧版/abc.tif")), path(QStringLiteral("unused.tif")),
                              pairSpace::cmyk, 40, 40, {}, 72));
    put(QStringLiteral("W/新版/abc.pdf"),
        QByteArray::fromStdString(pdfWithPages({{"/MediaBox [0 0 40 40]", "0 0 0 1 k 5 5 10 10 re f"}})));
    startWatching();
    pass();
    EXPECT_EQ(logMessages().last(), QStringLiteral("[abc] ２つのファイル形式が一致しません"));
    EXPECT_EQ(filesIn(QStringLiteral("W/エラー")), QStringList{"abc.pdf"});
    EXPECT_EQ(filesIn(QStringLiteral("W/旧版")), QStringList{"abc.tif"});
    EXPECT_TRUE(filesIn(QStringLiteral("save")).isEmpty());
}

QByteArray pagePdf(const std::string &extra = "")
{
    return QByteArray::fromStdString(pdfWithPages({{"/MediaBox [0 0 100 80]", "0 0 0 1 k 10 10 60 40 re f" + extra}}));
}

TEST_F(realWatch, theHeaderGivesBothInputsTheirOwnModificationDates)
{
    auto recorder = std::make_shared<headerRecordingRunner>();
    made = std::make_unique<windowWatch>(clock, recorder);
    made->machineKey = QStringLiteral("testmachine");
    recorder->owner = made.get();
    inspectionJob(0)->updateBefore = true;
    put(QStringLiteral("W/旧版/doc.pdf"), pagePdf(), 3 * 24 * 3600);
    put(QStringLiteral("W/新版/doc.pdf"), pagePdf(" 1 0 0 0 k 70 50 20 20 re f"), 2 * 3600);
    const QString oldDate = modificationDateString(path(QStringLiteral("W/旧版/doc.pdf")));
    const QString newDate = modificationDateString(path(QStringLiteral("W/新版/doc.pdf")));
    startWatching();
    pass();
    EXPECT_EQ(logMessages().last(), QStringLiteral("[doc] 検版完了")) << logMessages().join(u'\n').toStdString();
    ASSERT_EQ(recorder->headers.size(), 1);
    const QStringList header = recorder->headers[0];
    ASSERT_EQ(header.size(), 3);
    EXPECT_TRUE(header[0].endsWith(oldDate)) << header[0].toStdString() << " is not dated " << oldDate.toStdString();
    EXPECT_TRUE(header[1].endsWith(newDate)) << header[1].toStdString() << " is not dated " << newDate.toStdString();
}

TEST_F(realWatch, aNewFileLeftInTheWorkFolderByACrashIsInspectedAtTheNextPass)
{
    inspectionJob(0)->updateBefore = true;
    // The server ended after moving the new file and before filing it.
    const QByteArray changed = pagePdf(" 1 0 0 0 k 70 50 20 20 re f");
    put(QStringLiteral("W/旧版/doc.pdf"), pagePdf());
    put(QStringLiteral("W/._TEMP/testmachine/新版/doc.pdf"), changed);
    put(QStringLiteral("W/._TEMP/testmachine/旧版/doc.pdf"), pagePdf());
    startWatching();
    pass();
    EXPECT_EQ(logMessages(), (QStringList{"監視処理を開始",
                                          "[doc.pdf] 作業フォルダに残っていた新版ファイルを新版フォルダに戻しました",
                                          "[doc] 検版完了"}));
    EXPECT_EQ(filesIn(QStringLiteral("save")), QStringList{"doc.tif"});
    EXPECT_EQ(read(QStringLiteral("W/旧版/doc.pdf")), changed);
    EXPECT_TRUE(filesIn(QStringLiteral("W/新版")).isEmpty());
}

TEST_F(realWatch, closeDuringTheRunMonitorLetsTheInspectionFinishThenWritesTheLog)
{
    inspectionJob(0)->sortRule = jobObject::sortByName;
    put(QStringLiteral("W/旧版/a.pdf"), pagePdf());
    put(QStringLiteral("W/新版/a.pdf"), pagePdf(" 1 0 0 0 k 70 50 20 20 re f"));
    put(QStringLiteral("W/旧版/b.pdf"), pagePdf());
    put(QStringLiteral("W/新版/b.pdf"), pagePdf(" 1 0 0 0 k 70 50 20 20 re f"));
    made->show();
    // The close comes while the run monitor shows the first inspection.
    bool closedDuringRun = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (!closedDuringRun && QApplication::activeModalWidget()) {
            closedDuringRun = true;
            made->close();
        }
    });
    closer.start(5);
    startWatching();
    pass();
    closer.stop();
    ASSERT_TRUE(closedDuringRun) << "no run monitor was shown";
    EXPECT_TRUE(made->closeDeferred());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !made->isVisible(); }, 5000)) << "the window did not close";
    EXPECT_EQ(filesIn(QStringLiteral("save")), QStringList{"a.tif"});
    EXPECT_EQ(filesIn(QStringLiteral("W/新版")), QStringList{"b.pdf"}) << "a file was taken after the close";
    std::vector<logRef> written;
    ASSERT_TRUE(settingsIO().logInput(written, core()->config, QString()));
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0]->message, QStringLiteral("[a] 検版完了"));
}

TEST_F(realWatch, aCopyThatStallsPastTheSizeCheckIsPutBackAndInspectedOnceWhole)
{
    inspectionJob(0)->updateBefore = true;
    const std::string artwork = "0 0 0 1 k 10 10 60 40 re f";
    const std::vector<fixturePage> pages(3, fixturePage("/MediaBox [0 0 100 80]", artwork));
    std::vector<fixturePage> changedPages = pages;
    changedPages[2].content += " 1 0 0 0 k 70 50 20 20 re f";
    put(QStringLiteral("W/旧版/doc.pdf"), QByteArray::fromStdString(pdfWithPages(pages)));
    const QByteArray whole = QByteArray::fromStdString(pdfWithPages(changedPages));
    // The copy has written 60 % of the file and pauses for longer than the check.
    put(QStringLiteral("W/新版/doc.pdf"), whole.left(whole.size() * 6 / 10));
    clock->current = QDateTime::currentDateTime();
    startWatching();
    pass();
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("W/エラー/doc.pdf")))) << logMessages().join(u'\n').toStdString();
    EXPECT_EQ(logMessages().last(), QStringLiteral("[doc.pdf] 書き込み中のファイルのため新版フォルダに戻しました"));
    EXPECT_EQ(filesIn(QStringLiteral("W/新版")), QStringList{"doc.pdf"});

    // The copy goes on to its end.
    QFile rest(path(QStringLiteral("W/新版/doc.pdf")));
    ASSERT_TRUE(rest.open(QIODevice::Append));
    rest.write(whole.mid(whole.size() * 6 / 10));
    rest.close();
    pass();
    EXPECT_EQ(logMessages().last(), QStringLiteral("[doc] 検版完了")) << logMessages().join(u'\n').toStdString();
    EXPECT_EQ(read(QStringLiteral("W/旧版/doc.pdf")), whole);
    EXPECT_EQ(filesIn(QStringLiteral("save")), (QStringList{"doc(1).tif", "doc(2).tif", "doc(3).tif"}));
}

} // namespace
