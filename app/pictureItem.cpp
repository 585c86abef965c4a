/*
 * Loads a picture's files for up to three scales and picks the one that fits a screen. A scale
 * whose file gives nothing stays a null pixmap, which the choice skips. The getters at the end
 * share one loading path but keep a slot each.
 */
#include "app/pictureItem.h"

#include <QImageReader>

std::shared_ptr<const pictureItem> pictureItem::load(const QString &name)
{
    auto item = std::make_shared<pictureItem>();
    const QString files[3] = {name + QStringLiteral(".png"), name + QStringLiteral("@2x.png"),
                              name + QStringLiteral("@3x.png")};
    for (int scale = 1; scale <= 3; ++scale) {
        QPixmap image;
        if (!image.load(pictureFolder + files[scale - 1]))
            continue;
        // The first file that loads sets the logical size: a 1200x60 image at scale 2 gives
        // 600x30.
        if (item->size.isEmpty())
            item->size = image.size() / scale;
        image.setDevicePixelRatio(scale);
        item->scaled[scale - 1] = image;
        item->representations.addPixmap(image);
    }
    if (item->representations.isNull())
        return nullptr;
    return item;
}

QPixmap pictureItem::pixmap(qreal devicePixelRatio) const
{
    // The smallest representation that is at least as fine as the screen, else the finest there is.
    const QPixmap *best = nullptr;
    for (const QPixmap &candidate : scaled) {
        if (candidate.isNull())
            continue;
        best = &candidate;
        // With all three scales present, a ratio of 1.5 takes scale 2, and a ratio of 4 ends with
        // scale 3.
        if (candidate.devicePixelRatio() >= devicePixelRatio)
            break;
    }
    return best ? *best : QPixmap();
}

namespace {

pictureItemRef cached(pictureItemRef &slot, const char *name)
{
    if (!slot)
        slot = pictureItem::load(QString::fromLatin1(name));
    return slot;
}

} // namespace

// The function's name is also the file name, so renaming a getter means renaming its picture in
// drawPictures.cpp too.
#define BRENK_PICTURE_ITEM(name)      \
    pictureItemRef name()             \
    {                                 \
        static pictureItemRef slot;   \
        return cached(slot, #name);   \
    }

BRENK_PICTURE_ITEM(title_server_600)
BRENK_PICTURE_ITEM(banner_server_600)
BRENK_PICTURE_ITEM(banner_client_600)
BRENK_PICTURE_ITEM(icon_folder_on_30)
BRENK_PICTURE_ITEM(icon_folder_err_30)
BRENK_PICTURE_ITEM(icon_folder_off_30)
BRENK_PICTURE_ITEM(icon_job_30)
BRENK_PICTURE_ITEM(icon_stock_30)
