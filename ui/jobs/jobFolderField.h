#pragma once

#include "ui/controls/TextFieldUnity.h"

#include <QList>
#include <QUrl>

// A folder-path field: it takes drops of folders from the desktop or a file
// window and no other drop, and raises DropObject with the dragged items.
class jobFolderField : public TextFieldUnity {
    Q_OBJECT
public:
    explicit jobFolderField(QWidget *parent = nullptr);

    // The native path of the first dragged item when it is a local folder, else empty.
    static QString droppedFolder(const QList<QUrl> &urls);

signals:
    void DropObject(const QList<QUrl> &urls);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};
