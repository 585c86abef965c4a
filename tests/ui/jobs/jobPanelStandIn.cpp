/*
 * Holds one job in memory in place of a panel's controls and calls Changed, if set, after each
 * replacement or edit; the job is made on first request.
 */
#include "jobPanelStandIn.h"

jobPanelStandIn::jobPanelStandIn(QWidget *page) : area(new QWidget(page)) {}

jobRef jobPanelStandIn::job()
{
    if (!record)
        record = std::make_shared<jobObject>();
    return record;
}

void jobPanelStandIn::setJob(const jobRef &job)
{
    // The clone keeps later edits off the caller's job; a null job resets to a fresh one.
    record = job ? job->clone() : std::make_shared<jobObject>();
    if (Changed)
        Changed();
}

void jobPanelStandIn::setTemplate(const jobRef &preset)
{
    const jobRef own = job();
    own->responseDepth = preset->responseDepth;
    own->responseSize = preset->responseSize;
    own->stepDepth = preset->stepDepth;
    own->borderSize = preset->borderSize;
    own->borderWeight = preset->borderWeight;
    own->pdfResolution = preset->pdfResolution;
    if (Changed)
        Changed();
}

void jobPanelStandIn::userChange(int64_t jobObject::*field, int64_t value)
{
    (*job()).*field = value;
    if (Changed)
        Changed();
}
