/*
 * Copies a save setting and translates its stored numbers into JPEG qualities, file extensions and
 * popup texts. Numbers outside the known steps give -1 or an empty text instead of failing.
 */
#include "saveObject.h"

#include <QStringList>

std::shared_ptr<saveObject> saveObject::clone() const
{
    return std::make_shared<saveObject>(*this);
}

int saveObject::jpegQualityOf(int64_t step)
{
    switch (step) {
    case 0: return 70;
    case 1: return 90;
    case 2: return 95;
    case 3: return 100;
    default: return -1;
    }
}

const QStringList &saveObject::jpegQualityLabels()
{
    // Rows must stay in step with jpegQualityOf(): row 2 is the text for step 2, quality 95.
    static const QStringList labels{QStringLiteral("Jpeg低画質"), QStringLiteral("Jpeg高画質"),
                                    QStringLiteral("Jpeg最高画質"), QStringLiteral("Jpegバイナリ")};
    return labels;
}

const QStringList &saveObject::printFitLabels()
{
    static const QStringList labels{QStringLiteral("画像のサイズ通りに印刷する"),
                                    QStringLiteral("印刷領域よりも大きい画像は全体が入るように縮小印刷する")};
    return labels;
}

QString saveObject::printRotateLabel()
{
    return QStringLiteral("用紙サイズにあわせて自動回転する");
}

QString saveObject::saveTypeExtension(int64_t type)
{
    switch (type) {
    case 0: return QStringLiteral(".tif");
    case 1: return QStringLiteral(".jpg");
    case 2: return QStringLiteral(".pdf");
    // Callers get an empty extension here, so a name built with it has no suffix.
    default: return {};
    }
}
