/*
 * Supplies the fixture that the manual window tests run on: it wires a window's user-facing
 * callbacks to the fixture's own members, so a test sets savedJobs or stockAnswer before a click
 * and reads messages and the counters after it. It also makes job records and PDF pairs as input.
 */
#include "manualTestSupport.h"

#include "platform/pdf/pdfFixture.h"
#include "shared/coreObject.h"

#include <QDir>

void manualTest::SetUp()
{
    engineTest::SetUp();
}

void manualTest::TearDown()
{
    // Tests store lambdas here that refer to their own locals, so the defaults go back before
    // another test can call them.
    selfWindowServicesOf() = selfWindowServices();
    engineTest::TearDown();
}

std::unique_ptr<windowSelf> manualTest::makeWindow()
{
    // The callbacks capture this fixture, so the window must not outlive it.
    auto window = std::make_unique<windowSelf>();
    window->showMessage = [this](QWidget *, const QString &text) { messages << text; };
    window->editJobs = [this](QWidget *, const std::vector<jobRef> &) {
        ++jobListOpened;
        return savedJobs;
    };
    window->pickStock = [this](QWidget *) {
        ++stockOpened;
        return stockAnswer;
    };
    return window;
}

jobRef manualTest::namedJob(const QString &name, int64_t responseDepth)
{
    jobRef job = core()->samplePresets.at(0)->clone();
    job->sample = false;
    job->name = name;
    job->responseDepth = responseDepth;
    job->base = 1;
    job->borderColor = 3;
    job->headerVisible = !job->headerVisible;
    return job;
}

QStringList manualTest::writePdfPair(int pages)
{
    const std::string artwork = "0.1 0.5 0.9 0 k 10 10 180 80 re f 0 0 0 1 k 20 20 30 30 re f";
    std::vector<fixturePage> oldPages;
    std::vector<fixturePage> newPages;
    for (int i = 0; i < pages; ++i) {
        oldPages.emplace_back("/MediaBox [0 0 200 100]", artwork);
        newPages.emplace_back("/MediaBox [0 0 200 100]", artwork + " 1 0 0 0 k 120 40 20 20 re f");
    }
    const QStringList files = {inputPath(QStringLiteral("旧版.pdf")), inputPath(QStringLiteral("新版.pdf"))};
    EXPECT_TRUE(writeFile(files[0], pdfWithPages(oldPages)));
    EXPECT_TRUE(writeFile(files[1], pdfWithPages(newPages)));
    return files;
}
