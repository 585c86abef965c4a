#pragma once

#include "engine/engineTestSupport.h"
#include "ui/manual/windowSelf.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// Each test has its own data folder and input folder and a manual window whose
// messages, job list and stock picker answer in place of the user.
class manualTest : public engineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new window, as the main window makes it, not yet shown.
    std::unique_ptr<windowSelf> makeWindow();
    // A job of the given name whose values differ from every preset.
    static jobRef namedJob(const QString &name, int64_t responseDepth);
    // An old/new PDF pair of `pages` pages of 200 x 100 points, the new one
    // with a square more on every page; returns old, new.
    QStringList writePdfPair(int pages);

    QStringList messages;
    std::shared_ptr<std::vector<jobRef>> savedJobs;   // what the job list answers
    int jobListOpened = 0;
    QStringList stockAnswer{QString(), QString()};
    int stockOpened = 0;
};
