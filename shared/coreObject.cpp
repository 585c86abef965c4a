#include "coreObject.h"

#include "shared/getApp.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString &dataLocationOverride()
{
    static QString folder;
    return folder;
}

jobRef makePreset(const QString &name, int64_t index, int64_t depth, int64_t size)
{
    auto preset = std::make_shared<jobObject>();
    preset->name = name;
    preset->presetIndex = index;
    preset->responseDepth = depth;
    preset->responseSize = size;
    preset->stepDepth = 30;
    preset->borderSize = 5;
    preset->borderWeight = 1;
    preset->base = 1;
    preset->borderColor = 0;
    preset->borderColorEnabled = true;
    preset->headerVisible = true;
    preset->pdfResolution = 150;
    preset->sample = true;
    return preset;
}

// Makes the folder when nothing is at the path; a failure is left for later users to meet.
// The data folder's parent may be missing on a fresh account, so the path is made whole.
void ensureFolder(const QString &path)
{
    if (!QFileInfo::exists(path))
        QDir().mkpath(path);
}

} // namespace

coreObject::coreObject() : config(std::make_shared<configObject>())
{
    struct paper { const char16_t *name; double width, height; };
    static const paper table[] = {
        {u"A6", 105, 148}, {u"B6", 128, 182}, {u"A5", 148, 210}, {u"B5", 182, 257},
        {u"A4", 210, 297}, {u"B4", 257, 364}, {u"A3", 297, 420}, {u"B3", 364, 515},
        {u"A2", 420, 594}, {u"B2", 515, 728}, {u"A1", 594, 841}, {u"指定なし", 10000, 10000}};
    const int64_t count = static_cast<int64_t>(std::size(table));
    for (int64_t i = 0; i < count; ++i) {
        auto entry = std::make_shared<sizeObject>(QString::fromUtf16(table[i].name), table[i].width,
                                                  table[i].height, i);
        entry->all = i == count - 1;
        sizes.push_back(entry);
    }
    samplePresets.push_back(makePreset(QStringLiteral("標準"), 0, 5, 5));
    samplePresets.push_back(makePreset(QStringLiteral("厳密"), 1, 2, 2));
    samplePresets.push_back(makePreset(QStringLiteral("あいまい"), 2, 8, 8));
}

void coreObject::setApplicationDataLocation(const QString &folder)
{
    dataLocationOverride() = folder;
}

QString coreObject::applicationDataLocation()
{
    if (!dataLocationOverride().isEmpty())
        return dataLocationOverride();
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString coreObject::applicationDateFolder() const
{
    const QString folder = QDir::toNativeSeparators(QDir(applicationDataLocation()).filePath(QStringLiteral("brenkline")));
    ensureFolder(folder);
    return folder;
}

QString coreObject::applicationTemporaryFolder() const
{
    const QString data = applicationDateFolder();
    if (!QFileInfo(data).isDir())
        return {};
    const QString folder = QDir::toNativeSeparators(QDir(data).filePath(QStringLiteral("brenkline_temp_server")));
    ensureFolder(folder);
    return folder;
}

QString coreObject::resourceFolderFor(const QString &programFile)
{
    const QFileInfo program(programFile);
    QString name = program.fileName();
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    return QDir::toNativeSeparators(program.dir().filePath(name + QStringLiteral(" Resources")));
}

QString coreObject::applicationResourceFolder() const
{
    return resourceFolderFor(applicationProgramFile());
}

QString coreObject::substituteProfilePath(const QString &systemName)
{
    static const QString folder = QStringLiteral("/usr/share/color/icc/ghostscript/");
    if (systemName == QLatin1String("Generic CMYK Profile.icc"))
        return folder + QStringLiteral("default_cmyk.icc");
    if (systemName == QLatin1String("Generic Gray Profile.icc"))
        return folder + QStringLiteral("default_gray.icc");
    if (systemName == QLatin1String("Generic RGB Profile.icc"))
        return folder + QStringLiteral("default_rgb.icc");
    return {};
}

QString coreObject::colorProfilePath(const QString &systemName) const
{
    return colorProfilePathIn(applicationResourceFolder(), systemName);
}

QString coreObject::colorProfilePathIn(const QString &resourceFolder, const QString &systemName)
{
    const QString own = QDir(resourceFolder).filePath(systemName);
    if (QFileInfo(own).isFile())
        return QDir::toNativeSeparators(own);
    return substituteProfilePath(systemName);
}

coreRef &core()
{
    static coreRef instance;
    return instance;
}
