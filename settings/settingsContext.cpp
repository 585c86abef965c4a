/*
 * Fills a settings context from the running application state, or with empty values when there is
 * none, so that the folder and clock functions can be called either way.
 */
#include "settingsContext.h"

#include "shared/coreObject.h"

#include <QStandardPaths>

settingsContext settingsContext::fromCore()
{
    settingsContext context;
    const coreRef state = core();
    if (state) {
        // The folder is asked for anew at each call, while the tables are taken once, here.
        context.dataFolder = [state] { return state->applicationDateFolder(); };
        context.sizes = state->sizes;
        context.presets = state->samplePresets;
    } else {
        context.dataFolder = [] { return QString(); };
    }
    context.now = [] { return QDateTime::currentDateTime(); };
    context.legacyFolders = &settingsContext::platformLegacyFolders;
    return context;
}

std::array<QString, 3> settingsContext::platformLegacyFolders()
{
    const QStringList system = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    // Qt lists the user's own folder first, so the last entry is the system-wide one.
    return {QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
            system.isEmpty() ? QString() : system.back()};
}
