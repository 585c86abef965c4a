#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <memory>

// One picture of the server in its three resolutions (scale 1, 2 and 3) of one
// logical size; a view takes the representation that suits its screen.
class pictureItem {
public:
    // Builds the picture from "<name>.png", "<name>@2x.png" and "<name>@3x.png"
    // of the server's pictures; null when no file gives an image.
    static std::shared_ptr<const pictureItem> load(const QString &name);

    QSize logicalSize() const { return size; }
    // The representation for a device pixel ratio, carrying that ratio, so
    // that it draws at the logical size.
    QPixmap pixmap(qreal devicePixelRatio = 1.0) const;
    const QIcon &icon() const { return representations; }

private:
    QSize size;
    QPixmap scaled[3];   // scale 1, 2, 3; a null one where its file gave nothing
    QIcon representations;
};

using pictureItemRef = std::shared_ptr<const pictureItem>;

// The eight pictures, each built on its first call and then the same object on
// every call; a picture whose files give nothing is null and built again next time.
pictureItemRef title_server_600();
pictureItemRef banner_server_600();
pictureItemRef banner_client_600();
pictureItemRef icon_folder_on_30();
pictureItemRef icon_folder_err_30();
pictureItemRef icon_folder_off_30();
pictureItemRef icon_job_30();
pictureItemRef icon_stock_30();

// The folder the picture files are read from (a resource folder of the program).
inline const QString pictureFolder = QStringLiteral(":/pictures/");
