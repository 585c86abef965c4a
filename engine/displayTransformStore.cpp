#include "displayTransformStore.h"

#include "platform/raster/cmykDisplayTransform.h"
#include "shared/parallelRows.h"

#include <QDateTime>
#include <QFileInfo>

#include <mutex>
#include <optional>
#include <utility>

namespace {

// What tells one profile file from another at the same path.
struct fileStamp {
    QString path;
    qint64 size = 0;
    QDateTime modified;
    QDateTime changed;
    bool operator==(const fileStamp &) const = default;
};

std::optional<fileStamp> stampOf(const QString &path)
{
    const QFileInfo file(path);
    if (!file.isFile())
        return std::nullopt;
    return fileStamp{file.absoluteFilePath(), file.size(), file.lastModified(), file.metadataChangeTime()};
}

struct storedTransform {
    fileStamp cmyk;
    fileStamp rgb;
    displayTransformFuture transform;
};

std::mutex storeLock;
// One pair at a time: the profiles change only when the resource folder does.
std::optional<storedTransform> stored;

std::shared_ptr<const cmykDisplayTransform> makeTransform(const QString &cmykProfilePath, const QString &rgbProfilePath)
{
    auto transform = std::make_shared<cmykDisplayTransform>();
    if (!transform->open(cmykProfilePath, rgbProfilePath))
        return nullptr;
    return transform;
}

} // namespace

displayTransformFuture sharedDisplayTransform(const QString &cmykProfilePath, const QString &rgbProfilePath)
{
    const std::optional<fileStamp> cmyk = stampOf(cmykProfilePath);
    const std::optional<fileStamp> rgb = stampOf(rgbProfilePath);
    if (!cmyk || !rgb)
        return {};
    // The one replaced goes after the lock: its last copy waits for its thread.
    std::optional<storedTransform> replaced;
    std::lock_guard<std::mutex> lock(storeLock);
    if (stored && stored->cmyk == *cmyk && stored->rgb == *rgb) {
        const displayTransformFuture &transform = stored->transform;
        // A failed one is dropped once it is known to have failed.
        if (transform.wait_for(std::chrono::seconds(0)) != std::future_status::ready || transform.get())
            return transform;
    }
    // Without a thread to spare the first caller to wait for it makes it.
    const displayTransformFuture transform =
        startedBeside([cmykPath = cmyk->path, rgbPath = rgb->path] { return makeTransform(cmykPath, rgbPath); })
            .share();
    replaced = std::exchange(stored, storedTransform{*cmyk, *rgb, transform});
    return transform;
}
