#include "viewerTestSupport.h"

#include "platform/pdf/pdfFixture.h"

#include <QDir>

void viewerTest::SetUp()
{
    engineTest::SetUp();
    viewerOutput::message() = [this](QWidget *, const QString &text, const QString &title, bool cancel) {
        messages.push_back({text, title, cancel});
        return answer;
    };
    viewerOutput::saveDialog() = [](const QString &, QString &, int &) { return false; };
}

void viewerTest::TearDown()
{
    // The recorder captures this fixture, so it must be replaced before the fixture is destroyed.
    viewerOutput::message() = viewerOutput::showMessage;
    viewerOutput::saveDialog() = viewerOutput::showSaveDialog;
    engineTest::TearDown();
}

std::shared_ptr<resultEngine> viewerTest::inspect(const std::vector<int> &changes, int64_t base)
{
    const std::string artwork = "0.1 0.5 0.9 0 k 10 10 180 80 re f 0 0 0 1 k 20 20 30 30 re f";
    std::vector<fixturePage> oldPages;
    std::vector<fixturePage> newPages;
    for (int count : changes) {
        std::string added;
        // Squares 20 points wide start 40 apart, which keeps them separate: 70, 110, 150. A fourth
        // would span 190 to 210 and cross the page's edge at 200.
        for (int i = 0; i < count; ++i)
            added += " 1 0 0 0 k " + std::to_string(70 + 40 * i) + " 40 20 20 re f";
        oldPages.emplace_back("/MediaBox [0 0 200 100]", artwork);
        newPages.emplace_back("/MediaBox [0 0 200 100]", artwork + added);
    }
    const QStringList files = {inputPath(QStringLiteral("old.pdf")), inputPath(QStringLiteral("new.pdf"))};
    EXPECT_TRUE(writeFile(files[0], pdfWithPages(oldPages)));
    EXPECT_TRUE(writeFile(files[1], pdfWithPages(newPages)));

    jobRef job = markingJob();
    job->pdfResolution = 144;
    job->base = base;
    auto engine = std::make_shared<resultEngine>(job, files, files);
    EXPECT_TRUE(engine->standby(false)) << engine->error;
    for (int64_t page = 0; page < engine->pageCount; ++page) {
        engine->run(page);
        EXPECT_EQ(engine->error, 0) << "page " << page << ": " << engine->errorMessage().toStdString();
    }
    return engine;
}

std::unique_ptr<windowDisplay> viewerTest::open(const std::shared_ptr<resultEngine> &engine)
{
    return std::make_unique<windowDisplay>(engine);
}
