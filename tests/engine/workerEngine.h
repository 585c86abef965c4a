#pragma once

#include "engine/brenkObject.h"
#include "engine/inspectionPanel.h"
#include "engine/pageComparison.h"

#include <QImage>
#include <QString>

#include <functional>
#include <vector>

// The engine with the real comparison, on a chosen worker program and band
// count; it keeps the marked pictures it stores.
class workerEngine : public brenkObject {
public:
    using brenkObject::brenkObject;
    QString program;            // empty: the worker beside the test program
    int64_t processors = 4;
    double pollSeconds = pageComparisonSetup().pollSeconds;
    std::vector<QImage> marked;

protected:
    QString getConsoleApplication() const override
    {
        return program.isEmpty() ? brenkObject::getConsoleApplication() : program;
    }
    int64_t processorCount() const override { return processors; }
    pageComparisonSetup comparisonSetup() const override
    {
        pageComparisonSetup setup = brenkObject::comparisonSetup();
        setup.pollSeconds = pollSeconds;
        return setup;
    }
    bool temporarySavings(const std::vector<QImage> &pictures) override
    {
        marked = pictures;
        return brenkObject::temporarySavings(pictures);
    }
};

// A run monitor that records the page percentages and status lines it was
// shown and may act (for instance cancel) at each refresh.
class watchingPanel : public inspectionPanel {
public:
    explicit watchingPanel(brenkObject &watched) : engine(watched) {}
    void message(const QString &text) override { messages << text; }
    void updateAll() override
    {
        percents.push_back(engine.progress ? engine.progress->pagePercent : -1);
        if (onUpdate)
            onUpdate(*this);
    }
    void updateImage(int64_t) override {}

    brenkObject &engine;
    QStringList messages;
    std::vector<int64_t> percents;
    std::function<void(watchingPanel &)> onUpdate;
};

// A job whose marks the real workers' tests look for: frames of 5 pixels,
// 2 wide, in colour 1, points in colour 0.
inline jobRef markingJob()
{
    auto job = std::make_shared<jobObject>();
    job->responseDepth = 10;
    job->responseSize = 4;
    job->borderSize = 5;
    job->borderWeight = 2;
    job->stepDepth = 30;
    job->pointColorEnabled = true;
    job->pointColor = 0;
    job->borderColorEnabled = true;
    job->borderColor = 1;
    return job;
}
