#include "fileTypeSets.h"

namespace {

struct typeSets {
    fileTypeRef folder, pdf, tiff, pdfTif;
    fileTypeRef jpegExport, tiffExport, pdfExport;
    std::vector<fileTypeRef> open, exported;
};

typeSets &sets()
{
    static typeSets all;
    return all;
}

fileTypeRef makeType(std::vector<fileTypeRef> &set, const QString &name, const QString &extensions,
                     const QString &macType, const QString &macCreator, const QString &conformsTo,
                     const QString &identifier, bool imported)
{
    auto type = std::make_shared<fileType>();
    type->name = name;
    type->extensions = extensions;
    type->macType = macType;
    type->macCreator = macCreator;
    type->conformsTo = conformsTo;
    type->uniformTypeIdentifier = identifier;
    type->imported = imported;
    set.push_back(type);
    type->toString();  // registers it, in member order
    return type;
}

} // namespace

fileTypeRef openTypeFolder() { return sets().folder; }
fileTypeRef openTypePdf() { return sets().pdf; }
fileTypeRef openTypeTiff() { return sets().tiff; }
fileTypeRef openTypePdfTif() { return sets().pdfTif; }
fileTypeRef exportTypeJpeg() { return sets().jpegExport; }
fileTypeRef exportTypeTiff() { return sets().tiffExport; }
fileTypeRef exportTypePdf() { return sets().pdfExport; }

const std::vector<fileTypeRef> &openFileTypes() { return sets().open; }
const std::vector<fileTypeRef> &exportFileTypes() { return sets().exported; }

void openFileTypesBuild()
{
    typeSets &s = sets();
    if (!s.open.empty())
        return;
    s.folder = makeType(s.open, folderTypeName, {}, "fold", "MACS", {}, {}, true);
    s.pdf = makeType(s.open, "application/pdf", ".pdf", "PDF ", "prvw", {}, "com.adobe.pdf", true);
    s.tiff = makeType(s.open, "image/tiff", ".jfx;.tif;.tiff", "TIFF", "????", {}, "public.tiff", true);
    s.pdfTif = makeType(s.open, "pdf/tif", ".pdf;.tif;.tiff", {}, {}, {}, {}, true);
}

void exportFileTypesBuild()
{
    typeSets &s = sets();
    if (!s.exported.empty())
        return;
    s.jpegExport = makeType(s.exported, QStringLiteral("JPEG 形式 - 表示ページのみ"), ".jpg", "JPEG", "prvw",
                            "public.image", "public.jpg", false);
    s.tiffExport = makeType(s.exported, QStringLiteral("TIFF 形式 - 表示ページのみ"), ".tif", "TIFF", "????", {},
                            "public.tif", false);
    s.pdfExport = makeType(s.exported, QStringLiteral("PDF 形式"), ".pdf", "PDF", {}, {}, "public.pdf", false);
}
