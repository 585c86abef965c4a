#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QMimeData;

// A named file type with its extensions (".pdf;.tif", lower case). The name is
// the type's text form and what the registry reports for a matching file.
class fileType : public std::enable_shared_from_this<fileType> {
public:
    QString name;
    QString extensions;
    QString macType;
    QString macCreator;
    QString mimeType;
    QString conformsTo;
    QString uniformTypeIdentifier;
    bool imported = false;

    // The text form; registers the type first when it is not registered yet
    // (a type that no fileTypeRef holds is never registered).
    QString toString();
    QStringList extensionList() const;
    // Whether a file name or path ends with one of the extensions, in any letter case.
    bool matchesFileName(const QString &fileName) const;
    // One choice of a file dialog: "name (*.pdf *.PDF)".
    QString dialogChoice() const;
};

using fileTypeRef = std::shared_ptr<fileType>;

// The folder type name: a control that accepts it accepts dropped folders.
inline const QString folderTypeName = QStringLiteral("special/folder");

// Appends a type to the registry unless it is there already; the order of
// registration decides which type a file is of.
void registerFileType(const fileTypeRef &type);
const std::vector<fileTypeRef> &registeredFileTypes();

// The name of the first registered type that holds the file's extension, compared
// without regard to case; "special/folder" for a folder when that type is
// registered; empty when no type matches.
QString fileTypeNameOf(const QString &path);

// Joins types into a dialog filter text: the names separated by ";", left operand first.
QString joinFileTypes(const fileTypeRef &left, const fileTypeRef &right);
QString joinFileTypes(const QString &left, const fileTypeRef &right);

// The file-dialog filter of a joined text: one choice per registered type named in it.
QString fileDialogFilter(const QString &joinedNames);

// The local paths of dropped items that one of the named types accepts.
QStringList acceptedDropPaths(const QMimeData &data, const QString &joinedNames);
