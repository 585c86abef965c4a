#pragma once

#include "ui/jobs/jobParameterPanel.h"

class presetContainer;

// The job editor's parameters tab on the inspection parameter panel.
class presetPanelLink : public jobParameterPanel {
public:
    explicit presetPanelLink(QWidget *page);

    QWidget *widget() override;
    jobRef job() override;
    void setJob(const jobRef &job) override;
    void setTemplate(const jobRef &preset) override;

    presetContainer *container() const { return panel; }

private:
    presetContainer *panel;
};
