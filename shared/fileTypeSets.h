#pragma once

#include "shared/fileType.h"

#include <vector>

// The open set (what the server reads) and the export set (what the result
// viewer writes). Each member is one shared object; a getter called before its
// builder has run gives null.
fileTypeRef openTypeFolder();
fileTypeRef openTypePdf();
fileTypeRef openTypeTiff();
fileTypeRef openTypePdfTif();
fileTypeRef exportTypeJpeg();
fileTypeRef exportTypeTiff();
fileTypeRef exportTypePdf();

// The sets in their member order.
const std::vector<fileTypeRef> &openFileTypes();
const std::vector<fileTypeRef> &exportFileTypes();

// Make and register the members, open set before export set so that a ".pdf" or
// ".tif" file is of the open type. A second call does nothing.
void openFileTypesBuild();
void exportFileTypesBuild();

// The prompt of the browse dialog for an input file.
inline const QString browseInputPrompt = QStringLiteral("PDFもしくはTIFファイルを選択してください");
