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

// What the integer reading takes a number from: a digit, after a minus sign or not.
bool startsWithNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^-?[0-9]"));
    return number.match(text).hasMatch();
}

// A value as a log entry can hold it: on one line, and not at any length.
QString shownValue(const QString &value)
{
    const QString line = value.simplified();
    return line.size() <= 32 ? line : line.left(32) + u'…';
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

int64_t readPreferencesText(const QByteArray &text, configObject &config, int64_t &version, QStringList &notOfKind)
{
    notOfKind.clear();
    try {
        pugi::xml_document document;
        if (!parse(document, text))
            return settingsIO::errorDocument;
        // Read into a copy first, so that a failure part-way changes nothing.
        configObject read = config;
        int64_t readVersion = version;
        QStringList found;
        for (const pugi::xpath_node &root : document.select_nodes("root")) {
            for (pugi::xml_node child : root.node().children()) {
                const bool number = sameName(child.name(), "version") || sameName(child.name(), "log_date");
                const bool flag = sameName(child.name(), "auto_start");
                const QString value = elementText(child);
                // Read all the same, as any text reads; the caller tells of the file.
                if ((number && !isNumberText(value)) || (flag && !isFlagText(value)))
                    found.append(QString::fromUtf8(child.name()) + u'「' + shownValue(value) + u'」');
                if (sameName(child.name(), "version"))
                    readVersion = elementInteger(child);
                else if (sameName(child.name(), "log_date"))
                    // Read as 0 it would drop every entry but today's at the next close.
                    read.logDate = startsWithNumber(value) ? elementInteger(child) : defaultLogDays;
                else if (flag)
                    read.autoStart = elementFlag(child);
            }
        }
        config.logDate = read.logDate;
        config.autoStart = read.autoStart;
        version = readVersion;
        notOfKind = found;
        return 0;
    } catch (const std::exception &) {
        return settingsIO::errorDocument;
    }
}

bool adjustmentConfig(configObject &config, int64_t version)
{
    if (version < 1)
        config.logDate = defaultLogDays;
    return true;
}

} // namespace settingsDetail
