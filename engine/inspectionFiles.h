#pragma once

#include <QString>

#include <cstdint>

// "application/pdf" for a .pdf file, "image/tiff" for .jfx, .tif and .tiff,
// in any letter case; "" for anything else. Only the name is looked at.
QString inputFileType(const QString &path);

// Deletes every item directly inside the folder, the last one first; an item
// that cannot be deleted stays, without report.
void emptyFolder(const QString &folder);

// The name of input `index`'s copy in the temporary folder: the key, "_copy_",
// the index and ".pdf" or ".tif" by the input's kind (nothing for another kind).
QString copyFileName(const QString &key, int64_t index, const QString &input);

// Copies `source` into `folder` under its own name, keeping its modification
// time, then renames the copy to `newName`. The copy's path, or "" on failure.
QString copyIntoFolder(const QString &source, const QString &folder, const QString &newName);
