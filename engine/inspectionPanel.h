#pragma once

#include <QString>

#include <cstdint>

// The engine's link to the window that drives a run page by page. The run
// monitor implements it; an inspection runs just as well with none linked.
class inspectionPanel {
public:
    virtual ~inspectionPanel() = default;

    // Shows a status line (the empty text clears it) and lets the event loop run once.
    virtual void message(const QString &text) = 0;
    // Shows the page number and the progress, then lets the event loop run once.
    virtual void updateAll() = 0;
    // Shows display picture `index` (0 old, 1 new) as that version's thumbnail.
    virtual void updateImage(int64_t index) = 0;
};
