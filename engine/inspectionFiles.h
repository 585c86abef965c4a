#pragma once

#include <QString>

#include <cstdint>

// The file type of an input as the open file-type set recognises it by its
// extension, in any letter case: "application/pdf" for .pdf, "image/tiff" for
// .jfx, .tif and .tiff, another name or "" for anything else.
QString inputFileType(const QString &path);
bool isPdfType(const QString &type);
bool isTiffType(const QString &type);

// The name of input `index`'s copy in the temporary folder: the key, "_copy_",
// the index and ".pdf" or ".tif" by the input's kind (nothing for another kind).
QString copyFileName(const QString &key, int64_t index, const QString &input);

// Copies `source` into `folder` under its own name, keeping its modification
// time, then renames the copy to `newName`. The copy's path, or "" on failure.
QString copyIntoFolder(const QString &source, const QString &folder, const QString &newName);
