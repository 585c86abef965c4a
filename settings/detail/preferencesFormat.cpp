#include "settings/detail/settingsDetail.h"
#include "settings/detail/xmlText.h"
#include "settings/settingsIO.h"

#include <QRegularExpression>

namespace settingsDetail {

namespace {

// The numbers the writer writes; a fraction (hand-edited) reads cut toward zero.
bool isNumberText(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    return number.match(text).hasMatch();
}

bool isFlagText(const QString &text)
{
    const QString upper = text.toUpper();
    return upper == QLatin1String("1") || upper == QLatin1String("0") || upper == QLatin1String("TRUE") ||
           upper == QLatin1String("FALSE");
}

} // namespace

QByteArray buildPreferencesText(const configObject &config)
{
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("root");
    const bool built = root && appendValue(root, "version", integerText(settingsIO::formatVersion)) &&
                       appendValue(root, "target_os", QString::fromLatin1(settingsIO::targetSystem)) &&
                       appendValue(root, "log_date", integerText(config.logDate)) &&
                       appendValue(root, "auto_start", convertValue(config.autoStart, flagToText).toString());
    return built ? serialiseXml(document) : QByteArray();
}

int64_t readPreferencesText(const QByteArray &text, configObject &config, int64_t &version)
{
    try {
        pugi::xml_document document;
        if (!parse(document, text))
            return settingsIO::errorDocument;
        // Read into a copy first, so that a failure part-way changes nothing.
        configObject read = config;
        int64_t readVersion = version;
        for (const pugi::xpath_node &root : document.select_nodes("root")) {
            for (pugi::xml_node child : root.node().children()) {
                // A value that is not of its kind would be read as 0 or "off" without a
                // word (a headless server would then never start watching): the file is
                // damaged, as one cut short is.
                const bool number = sameName(child.name(), "version") || sameName(child.name(), "log_date");
                const bool flag = sameName(child.name(), "auto_start");
                if ((number && !isNumberText(elementText(child))) || (flag && !isFlagText(elementText(child))))
                    return settingsIO::errorDocument;
                if (sameName(child.name(), "version"))
                    readVersion = elementInteger(child);
                else if (sameName(child.name(), "log_date"))
                    read.logDate = elementInteger(child);
                else if (flag)
                    read.autoStart = elementFlag(child);
            }
        }
        config.logDate = read.logDate;
        config.autoStart = read.autoStart;
        version = readVersion;
        return 0;
    } catch (const std::exception &) {
        return settingsIO::errorDocument;
    }
}

bool adjustmentConfig(configObject &config, int64_t version)
{
    if (version < 1)
        config.logDate = 10;
    return true;
}

} // namespace settingsDetail
