/*
 * Takes folders dragged onto a path field and passes the dropped URLs on through DropObject,
 * without changing the field's text itself. Entering and moving apply the same test,
 * droppedFolder, which looks at the first URL alone.
 */
#include "ui/jobs/jobFolderField.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>

jobFolderField::jobFolderField(QWidget *parent) : TextFieldUnity(parent)
{
    setAcceptDrops(true);
}

QString jobFolderField::droppedFolder(const QList<QUrl> &urls)
{
    // An empty result means refusal: no URL, a first one that is not a local file, or a path that
    // is not an existing folder.
    if (urls.isEmpty() || !urls.front().isLocalFile())
        return {};
    const QFileInfo item(urls.front().toLocalFile());
    if (!item.isDir())
        return {};
    return QDir::toNativeSeparators(QDir::cleanPath(item.absoluteFilePath()));
}

void jobFolderField::dragEnterEvent(QDragEnterEvent *event)
{
    // Only folders are taken; a dragged text never lands in the field.
    if (event->mimeData()->hasUrls() && !droppedFolder(event->mimeData()->urls()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void jobFolderField::dragMoveEvent(QDragMoveEvent *event)
{
    // Repeated for each move, because QLineEdit's own handling would otherwise decide here and
    // could accept text.
    if (event->mimeData()->hasUrls() && !droppedFolder(event->mimeData()->urls()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void jobFolderField::dropEvent(QDropEvent *event)
{
    if (!event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The signal carries the whole list as dropped, not the folder path that droppedFolder works
    // out.
    emit DropObject(event->mimeData()->urls());
}
