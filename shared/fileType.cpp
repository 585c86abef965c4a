#include "fileType.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace {

std::vector<fileTypeRef> &registry()
{
    static std::vector<fileTypeRef> types;
    return types;
}

fileTypeRef registeredType(const QString &name)
{
    for (const fileTypeRef &type : registry())
        if (type->name == name)
            return type;
    return nullptr;
}

// Whether a registered type of the given name accepts the item at a path.
bool typeAccepts(const fileTypeRef &type, const QString &path)
{
    if (type->name == folderTypeName)
        return QFileInfo(path).isDir();
    return !QFileInfo(path).isDir() && type->matchesFileName(path);
}

} // namespace

QString fileType::toString()
{
    if (const fileTypeRef self = weak_from_this().lock())
        registerFileType(self);
    return name;
}

QStringList fileType::extensionList() const
{
    return extensions.split(u';', Qt::SkipEmptyParts);
}

bool fileType::matchesFileName(const QString &fileName) const
{
    for (const QString &extension : extensionList())
        if (fileName.endsWith(extension, Qt::CaseInsensitive))
            return true;
    return false;
}

QString fileType::dialogChoice() const
{
    QStringList patterns;
    for (const QString &extension : extensionList()) {
        // Both letter cases, as dialogs may compare patterns with case.
        patterns << QStringLiteral("*") + extension;
        if (extension.toUpper() != extension)
            patterns << QStringLiteral("*") + extension.toUpper();
    }
    return name + QStringLiteral(" (") + patterns.join(u' ') + QStringLiteral(")");
}

void registerFileType(const fileTypeRef &type)
{
    for (const fileTypeRef &known : registry())
        if (known.get() == type.get())
            return;
    registry().push_back(type);
}

const std::vector<fileTypeRef> &registeredFileTypes()
{
    return registry();
}

QString fileTypeNameOf(const QString &path)
{
    for (const fileTypeRef &type : registry())
        if (typeAccepts(type, path))
            return type->name;
    return {};
}

QString joinFileTypes(const fileTypeRef &left, const fileTypeRef &right)
{
    return left->toString() + u';' + right->toString();
}

QString joinFileTypes(const QString &left, const fileTypeRef &right)
{
    return left + u';' + right->toString();
}

QString fileDialogFilter(const QString &joinedNames)
{
    QStringList choices;
    for (const QString &name : joinedNames.split(u';', Qt::SkipEmptyParts))
        if (const fileTypeRef type = registeredType(name))
            choices << type->dialogChoice();
    return choices.join(QStringLiteral(";;"));
}

QStringList acceptedDropPaths(const QMimeData &data, const QString &joinedNames)
{
    std::vector<fileTypeRef> accepted;
    for (const QString &name : joinedNames.split(u';', Qt::SkipEmptyParts))
        if (const fileTypeRef type = registeredType(name))
            accepted.push_back(type);
    QStringList paths;
    for (const QUrl &url : data.urls()) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        for (const fileTypeRef &type : accepted) {
            if (typeAccepts(type, path)) {
                paths << path;
                break;
            }
        }
    }
    return paths;
}
