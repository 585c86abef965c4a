#pragma once

#include "shared/jobObject.h"
#include "shared/saveObject.h"

#include <functional>
#include <memory>

class QWidget;

// What the job editor uses of the parameter panel on its parameters tab.
class jobParameterPanel {
public:
    virtual ~jobParameterPanel() = default;

    // The panel's widget, a child of the page it was made on.
    virtual QWidget *widget() = 0;
    // The panel's own record with its controls written into it (not a copy).
    virtual jobRef job() = 0;
    // Takes a clone of the job and shows it, then reports one change.
    virtual void setJob(const jobRef &job) = 0;
    // Takes the six slider values of a preset, then reports one change.
    virtual void setTemplate(const jobRef &preset) = 0;

    // Run after each change the panel reports.
    std::function<void()> Changed;
};

// Makes the panel on the parameters tab's page.
using parameterPanelMaker = std::function<std::unique_ptr<jobParameterPanel>(QWidget *page)>;

// Edits one save setting in the save-setting window over the opener: the
// window's edited copy after its OK, null otherwise. The setting handed in is
// never changed.
using saveSettingEditor = std::function<saveRef(QWidget *opener, const saveRef &save)>;
