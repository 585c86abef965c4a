/*
 * Builds a paper-size entry and its display texts. The constructor leaves `all` false, so an
 * any-size entry needs that flag set before its texts are asked for.
 */
#include "sizeObject.h"

sizeObject::sizeObject(const QString &newName, double newWidth, double newHeight, int64_t newIndex)
    : name(newName), width(newWidth), height(newHeight), index(newIndex)
{
}

QString sizeObject::getShortName() const
{
    return all ? name : QStringLiteral("〜") + name;
}

QString sizeObject::getLongName() const
{
    if (all)
        return QStringLiteral("指定なし、全てのサイズ");
    // 'g' with enough digits writes whole numbers without a decimal part.
    return name + QStringLiteral("に収まるサイズ（") + QString::number(width, 'g', 15)
        + QStringLiteral("mm x ") + QString::number(height, 'g', 15) + QStringLiteral("mm）");
}
