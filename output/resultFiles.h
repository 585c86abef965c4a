#pragma once

#include <QImage>
#include <QString>

#include <cstdint>

// The file name, without extension, of page `page` (from 0) of a document of
// `pageCount` pages: for TIFF and JPEG the page number from 1 follows the name
// in parentheses when the document has two or more pages; a PDF holds every
// page under the bare name.
QString resultFileStem(const QString &name, int64_t pageCount, int64_t page, int64_t saveType);

// A free hidden name in `folder` to write a result under before it replaces
// its target; empty when the folder cannot take a file. Its length does not
// depend on the target's, so every name the folder can hold can be written.
// The name tells which machine and process made it (".brenk-" + owner + "-" +
// process id + "-" + 8 random hex digits + ".part"), so that a server can
// find what it left in a shared save folder when it was cut off.
QString reserveTemporaryName(const QString &folder);

// The owner part of the temporary names: 12 hex digits made from the machine
// key and the machine's own names. The server sets its machine key once, at start.
void setPartFileOwner(const QString &machineKey);
QString partFileOwner();
// The owner and process of a temporary name made by reserveTemporaryName;
// false for any other name.
bool parsePartFileName(const QString &name, QString &owner, int64_t &pid);

// Moves the finished file over the target in one step; a target that is not
// replaced stays as it was. The temporary file is removed when this fails.
bool replaceWithFinished(const QString &temporary, const QString &target);

// The picture as an 8-bit RGB TIFF (LZW, both resolutions `dpi`), its strips
// coded on all processors.
bool writeResultTiff(const QString &path, const QImage &picture, int64_t dpi);
