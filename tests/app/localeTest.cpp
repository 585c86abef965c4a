// The server speaks Japanese whatever the environment's language: dates and
// the framework's own dialogs read as the rest of the system.
#include "app/japaneseLocale.h"

#include <QCoreApplication>
#include <QDate>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

#include <gtest/gtest.h>

#include <string>

// The default locale is set to C first, so Japanese dates and labels can come only from the
// useJapanese call and not from the machine running the test.
TEST(japaneseLocale, datesAndTheFileDialogAreJapaneseUnderAnEnvironmentWithoutALanguage)
{
    // As under C.UTF-8, where dates read "1 Jan 2027".
    QLocale::setDefault(QLocale::c());
    useJapanese(*QCoreApplication::instance());
    EXPECT_EQ(QLocale().toString(QDate(2027, 1, 1), QLocale::ShortFormat).toStdString(), "2027/01/01");

    QFileDialog dialog;
    // A native dialog would have no Qt child widgets to look up below.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.show();
    struct labelCase {
        const char *name;
        const char *english;
    } labels[] = {{"lookInLabel", "Look in:"}, {"fileNameLabel", "File &name:"}, {"fileTypeLabel", "Files of type:"}};
    for (const labelCase &c : labels) {
        // Found by the object names Qt gives its own dialog's labels. The ASSERT stops the test if
        // a name no longer matches, instead of reading through null.
        const auto *label = dialog.findChild<QLabel *>(QLatin1String(c.name));
        ASSERT_TRUE(label) << c.name;
        EXPECT_NE(label->text(), QLatin1String(c.english)) << c.name << " is in English";
    }
    const auto *buttons = dialog.findChild<QDialogButtonBox *>();
    ASSERT_TRUE(buttons);
    for (const QAbstractButton *button : buttons->buttons()) {
        // The shortcut mark is removed first; otherwise "&Open" would differ from "Open" and an
        // English button would pass.
        const QString text = QString(button->text()).remove(u'&');
        EXPECT_NE(text, QStringLiteral("Open"));
        EXPECT_NE(text, QStringLiteral("Cancel"));
    }
    dialog.close();
}

TEST(japaneseLocale, theTimeLocaleIsJapaneseOnlyUntilRestoredAndTheEnvironmentComesBackAsItWas)
{
    struct environmentCase {
        const char *name;
        const char *all;   // null: not set
        const char *time;
        const char *language;
    } cases[] = {
        {"only LANG", nullptr, nullptr, "C.UTF-8"},
        {"LC_ALL over everything", "C.UTF-8", "en_GB.UTF-8", "de_DE.UTF-8"},
        {"LC_ALL without LANG", "C.UTF-8", nullptr, nullptr},
    };
    // Null removes the variable, so each case starts from exactly the values in its row, whatever
    // the previous one left.
    const auto set = [](const char *name, const char *value) {
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    };
    // Gives an unset variable a text of its own, which keeps it distinct from one set to nothing.
    const auto value = [](const char *name) {
        return qEnvironmentVariableIsSet(name) ? qgetenv(name).toStdString() : std::string("(unset)");
    };
    for (const environmentCase &c : cases) {
        SCOPED_TRACE(c.name);
        set("LC_ALL", c.all);
        set("LC_TIME", c.time);
        set("LANG", c.language);
        // Taken before the object exists, as the state that restore must bring back.
        const std::string before[3] = {value("LC_ALL"), value("LC_TIME"), value("LANG")};
        {
            japaneseTimeLocale japanese;
            EXPECT_EQ(value("LC_ALL"), "(unset)") << "LC_ALL would hide the time locale";
            // In the second case LC_ALL goes, LC_TIME turns Japanese and LANG changes from
            // de_DE.UTF-8 to C.UTF-8, which LC_ALL had imposed on the other categories.
            EXPECT_EQ(value("LC_TIME"), "ja_JP.UTF-8");
            if (c.all)
                EXPECT_EQ(value("LANG"), c.all) << "the other categories lost what LC_ALL named";
            // Called by hand while the object lives; the block's end then runs the destructor on
            // an environment already restored.
            japanese.restore();
            EXPECT_EQ(value("LC_ALL"), before[0]);
            EXPECT_EQ(value("LC_TIME"), before[1]);
            EXPECT_EQ(value("LANG"), before[2]);
        }
        EXPECT_EQ(value("LC_TIME"), before[1]) << "the end undid nothing more";
    }
}
