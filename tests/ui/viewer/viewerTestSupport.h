#pragma once

#include "engine/engineTestSupport.h"
#include "engine/workerEngine.h"
#include "ui/viewer/viewerOutput.h"
#include "ui/viewer/windowDisplay.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

// The finished engine of a real inspection, which tells the tests when it is
// asked for a picture and how often its destructor ran, and can take its saves.
class resultEngine : public workerEngine {
public:
    using workerEngine::workerEngine;
    std::function<void(int64_t page, int64_t kind, int64_t version)> onPicture;
    // Replaces a stored picture as it is read, for pages of other sizes.
    std::function<QImage(const QImage &stored, int64_t version)> reshape;
    int destructorCalls = 0;

    QImage temporaryPictures(int64_t page, int64_t kind, int64_t version) override
    {
        if (onPicture)
            onPicture(page, kind, version);
        const QImage stored = workerEngine::temporaryPictures(page, kind, version);
        return reshape && !stored.isNull() ? reshape(stored, version) : stored;
    }
    void destructor() override
    {
        ++destructorCalls;
        workerEngine::destructor();
    }
    // Takes the saves in place of the engine's own when set.
    std::function<bool(const saveRef &setting, const std::vector<int64_t> &pages, const QString &name, int64_t base)>
        onSave;
    bool save(const saveRef &setting, const std::vector<int64_t> &pages, const QString &name, int64_t base) override
    {
        return onSave ? onSave(setting, pages, name, base) : workerEngine::save(setting, pages, name, base);
    }
};

struct shownMessage {
    QString text;
    QString title;
    bool cancel = false;
};

// Each test inspects its own PDF pair in its own data folder; the viewer's
// messages are recorded and answered instead of shown.
class viewerTest : public engineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // An old/new pair of `changes.size()` pages of 200 x 100 points inspected
    // at 144 dpi (400 x 200 pixels) with the real workers; page i of the new
    // version has changes[i] separate squares more than the old.
    std::shared_ptr<resultEngine> inspect(const std::vector<int> &changes, int64_t base = 1);
    // The viewer of a finished inspection, not yet shown: its content area
    // has the design size, so the canvas is 805 x 515 (905 x 515 without the list).
    std::unique_ptr<windowDisplay> open(const std::shared_ptr<resultEngine> &engine);

    QString folder() const { return root->path(); }

    std::vector<shownMessage> messages;
    bool answer = true;
};
