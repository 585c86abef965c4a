/*
 * Forwards the job editor's panel calls to a presetContainer and passes its change signal on to
 * the Changed callback.
 */
#include "ui/jobs/presetPanelLink.h"

#include "ui/preset/presetContainer.h"

presetPanelLink::presetPanelLink(QWidget *page) : panel(new presetContainer(page))
{
    // The link is no QObject, so the panel is the context; the link must live as long as the panel
    // can signal.
    QObject::connect(panel, &presetContainer::Changed, panel, [this] {
        if (Changed)
            Changed();
    });
}

QWidget *presetPanelLink::widget()
{
    return panel;
}

jobRef presetPanelLink::job()
{
    return panel->job();
}

void presetPanelLink::setJob(const jobRef &job)
{
    panel->setJob(job);
}

void presetPanelLink::setTemplate(const jobRef &preset)
{
    panel->setTemplate(preset);
}
