#pragma once

#include "shared/configObject.h"
#include "shared/jobObject.h"

#include <QPixmap>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

// What the watch window takes from the application shell, which is built
// after it: the shell sets these at start-up. An unset one does nothing.
struct watchServices {
    // Shows the About window modally over the opener.
    std::function<void(QWidget *opener)> showAbout;
    // Shows the preferences window over the opener: the saved record, or null.
    std::function<configRef(QWidget *opener, const configRef &config)> editPreferences;
    // Gives the single-instance lock back.
    std::function<void()> releaseInstanceLock;
    // One of the server's pictures by name ("banner_server_600", "icon_job_30",
    // "icon_folder_on_30", "icon_folder_err_30", "icon_folder_off_30").
    std::function<QPixmap(const QString &name, qreal devicePixelRatio)> picture;
    // The program's short version text.
    std::function<QString()> versionText;
};

watchServices &watchWindowServices();

// The windows of the manual inspection, the job list and the result viewer,
// as the watch window meets them.

// The open manual-inspection window, or null.
QWidget *openSelfWindow();
// Makes a manual-inspection window, which shows itself; null when none can be made.
QWidget *createSelfWindow();
// Has an open manual-inspection window follow a new job list.
void selfWindowJobsChanged(QWidget *selfWindow);
// Shows the job list modally over the owner: the saved list, or none when it
// was closed without saving.
std::optional<std::vector<jobRef>> editJobList(QWidget *owner, const std::vector<jobRef> &jobs);
// Closes every open result viewer.
void closeResultViewers();
