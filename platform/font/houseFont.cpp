#include "platform/font/houseFont.h"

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
        // The proportional cut of fonts-ipafont-gothic, as the house font is
        // proportional: in the fixed-pitch cut Latin text runs wide and a full
        // stop reads like a comma. Each under both of its names, so that
        // whichever fontconfig reports is found.
        QFont::insertSubstitutions(houseFontFamily,
                                   {QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック"),
                                    QStringLiteral("IPAGothic"), QStringLiteral("IPAゴシック"),
                                    QStringLiteral("Noto Sans CJK JP")});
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
