/*
 * Works out, before anything is written, which type, folder, base name and file a chosen save path
 * leads to.
 */
#include "ui/viewer/resultSaveNames.h"

#include "shared/saveObject.h"

#include <QDir>
#include <QFileInfo>

namespace resultSaveNames {

int64_t saveTypeOfFilter(int filterRow)
{
    switch (filterRow) {
    case 1:
        return 0;
    case 2:
        return 1;
    default:
        return 2;
    }
}

resultSavePlan plan(const QString &chosenPath, int64_t filterType, int64_t pageCount, int64_t visiblePage,
                    const QString &inspectionName)
{
    const QFileInfo chosen(chosenPath);
    const QString name = chosen.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : name.mid(dot + 1).toLower();

    resultSavePlan result;
    result.folder = QDir::toNativeSeparators(chosen.absolutePath());
    result.baseName = name;
    result.saveType = filterType;
    // One of these extensions overrides the filter: "Report.PDF" gives type 2 and the base name
    // "Report" whichever row was chosen. With "a.b" nothing is cut, and the suffix is added to the
    // whole name.
    if (extension == QLatin1String("pdf") || extension == QLatin1String("tif") || extension == QLatin1String("jpg")) {
        result.saveType = extension == QLatin1String("pdf") ? 2 : extension == QLatin1String("jpg") ? 1 : 0;
        result.baseName = name.left(dot);
    } else if (extension == QLatin1String("jpeg") || extension == QLatin1String("tiff")) {
        result.baseName = name.left(dot);
    }

    // A name such as ".pdf" leaves an empty base, so the file takes the inspection's name, while
    // baseName itself stays empty.
    const QString stem = result.baseName.isEmpty() ? inspectionName : result.baseName;
    const QString suffix = saveObject::saveTypeExtension(result.saveType);
    const QDir folder(chosen.absolutePath());
    // "result.jpg" with 12 pages and page 3 shown gives the stem "result(3)".
    if (result.saveType == 2 || pageCount < 2)
        result.files << folder.filePath(stem + suffix);
    else
        result.files << folder.filePath(stem + QLatin1Char('(') + QString::number(visiblePage) + QLatin1Char(')') +
                                        suffix);
    return result;
}

} // namespace resultSaveNames
