#pragma once

#include "ui/jobs/jobParameterPanel.h"

#include <QWidget>

// A parameter panel without controls: it keeps the job it is given and
// reports its changes, so the editor and its tests run without the real one.
class jobPanelStandIn : public jobParameterPanel {
public:
    explicit jobPanelStandIn(QWidget *page);

    QWidget *widget() override { return area; }
    jobRef job() override;
    void setJob(const jobRef &job) override;
    void setTemplate(const jobRef &preset) override;

    // Changes a value as a user on the panel would, then reports it.
    void userChange(int64_t jobObject::*field, int64_t value);

private:
    QWidget *area;
    jobRef record;
};
