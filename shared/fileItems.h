#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The existing item that a path text names, as an absolute native path, or an
// empty text when nothing is there. A link is the item itself, never resolved,
// so a dangling link still counts. A "file://" URL is taken as a second reading.
QString pathToFolderItem(const QString &path);

// Whether a path text names an existing item (a link counts, resolved or not).
bool pathExists(const QString &path);

// Whether something is at this exact path. A link counts as itself, so one
// whose target is gone is still there and nothing may be written over it.
bool itemExists(const QString &path);

// Deletes the items directly inside a folder. Links are deleted themselves and
// never followed; a subfolder goes only when it is empty; an item that cannot be
// deleted stays. Returns false without touching anything when the folder is a
// link or not a folder.
bool deleteFolderItems(const QString &folder);

// Copies a file to a path where nothing is, keeping its modification time:
// an inspection's header shows its inputs' dates, whichever copy it reads.
// False when the copy was not made; a half-written copy is not left behind.
bool copyFileKeepingDate(const QString &from, const QString &to);

// Moves a file to a path where nothing is; across file systems a copy that
// keeps the modification time, then the source removed. False when the file
// stays where it was.
bool moveFileKeepingDate(const QString &from, const QString &to);

// The names, as bytes, of the items directly inside a folder whose names are
// not UTF-8: the folder listings of Qt leave them out, so they are read here.
QList<QByteArray> undecodableNames(const QString &folder);
