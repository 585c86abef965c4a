#include "shared/houseFont.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

#include <mutex>

void registerHouseFont()
{
    static std::once_flag registered;
    std::call_once(registered, [] {
        if (QFontDatabase::hasFamily(houseFontFamily))
            return;
        // The fonts of fonts-ipafont-gothic under both of their names, then the
        // proportional cut, so that whichever fontconfig reports is found.
        QFont::insertSubstitutions(houseFontFamily,
                                   {QStringLiteral("IPAGothic"), QStringLiteral("IPAゴシック"),
                                    QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")});
    });
}

void setHouseFontSize(QFont &font, int layoutPoints)
{
    font.setPixelSize(layoutPoints);
}

int houseFontSize(const QFont &font)
{
    return font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
}
