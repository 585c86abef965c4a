#pragma once

#include <QObject>
#include <QPointer>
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

    // The Qt object whose lifetime is the panel's, when it is one: the engine's
    // link then empties itself when that object is destroyed.
    virtual QObject *panelObject() { return nullptr; }
};

// The engine's non-owning link to its panel. A panel that is a Qt object is
// watched through a QPointer, so a link that outlives its window reads as none
// instead of dangling; other panels (tests' recorders) are held as given.
class panelLink {
public:
    panelLink() = default;
    panelLink(inspectionPanel *panel) { *this = panel; }
    panelLink &operator=(inspectionPanel *panel)
    {
        target = panel;
        QObject *object = panel ? panel->panelObject() : nullptr;
        watched = object;
        guarded = object != nullptr;
        return *this;
    }

    inspectionPanel *get() const { return guarded && watched.isNull() ? nullptr : target; }
    inspectionPanel *operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const inspectionPanel *panel) const { return get() == panel; }

private:
    inspectionPanel *target = nullptr;
    QPointer<QObject> watched;
    bool guarded = false;
};
