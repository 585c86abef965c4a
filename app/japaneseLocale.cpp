#include "app/japaneseLocale.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void useJapanese(QCoreApplication &application)
{
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    QLocale::setDefault(japanese);
    // "qt" gathers the framework's modules, qtbase among them.
    auto *translator = new QTranslator(&application);
    if (translator->load(japanese, QStringLiteral("qt"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

japaneseTimeLocale::japaneseTimeLocale()
    : all(qgetenv("LC_ALL")), time(qgetenv("LC_TIME")), language(qgetenv("LANG")),
      hadAll(qEnvironmentVariableIsSet("LC_ALL")), hadTime(qEnvironmentVariableIsSet("LC_TIME")),
      hadLanguage(qEnvironmentVariableIsSet("LANG"))
{
    // LC_ALL would override the time locale: what it names goes on as LANG
    // for the other categories while the application object is made.
    if (hadAll) {
        qunsetenv("LC_ALL");
        qputenv("LANG", all);
    }
    qputenv("LC_TIME", "ja_JP.UTF-8");
}

void japaneseTimeLocale::restore()
{
    if (restored)
        return;
    restored = true;
    if (hadAll) {
        qputenv("LC_ALL", all);
        if (hadLanguage)
            qputenv("LANG", language);
        else
            qunsetenv("LANG");
    }
    if (hadTime)
        qputenv("LC_TIME", time);
    else
        qunsetenv("LC_TIME");
}

void readJapaneseTimeLocale()
{
    const japaneseTimeLocale japanese;
    (void)QLocale::system();
}
