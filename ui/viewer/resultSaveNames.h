#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

// What saving from the viewer writes for a name chosen in the save dialog:
// the result type, the folder, the base name handed to the engine and the
// files the engine will write there.
struct resultSavePlan {
    int64_t saveType = 0;      // 0 TIFF, 1 JPEG, 2 PDF, as in saveObject
    QString folder;            // native path of the chosen file's folder
    QString baseName;          // empty: the engine names the files after the inspection
    QStringList files;         // absolute paths of every file the save writes
};

namespace resultSaveNames {

// The type of a save dialog filter row: 0 "PDF 形式", 1 "TIFF 形式 ...", 2 "JPEG 形式 ...".
int64_t saveTypeOfFilter(int filterRow);

// The plan for a chosen path. The extension counts in any letter case;
// ".pdf", ".tif" and ".jpg" choose their type; ".jpeg", ".tiff", no extension
// or any other give the chosen filter's type, ".jpeg" and ".tiff" being
// replaced by its suffix. Single pages are numbered "(n)" when the inspection
// has two or more pages, as the engine names them.
resultSavePlan plan(const QString &chosenPath, int64_t filterType, int64_t pageCount, int64_t visiblePage,
                    const QString &inspectionName);

} // namespace resultSaveNames
