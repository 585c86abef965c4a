// The job list and the job editor driven with real key and mouse events: the
// server runs on its own X display and xdotool types and clicks as a user.
#include "jobsTestSupport.h"

#include "settings/settingsIO.h"
#include "support/xDesktop.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The desktop with the jobs file of its private data folder.
class jobsDesktop : public desktop {
public:
    QString dataFolder() const { return QDir(homePath()).filePath(QStringLiteral("data/brenkline")); }
    QString jobsFile() const { return QDir(dataFolder()).filePath(QString::fromLatin1(settingsIO::jobsFileName)); }

    settingsIO store() const
    {
        settingsContext context = settingsContext::fromCore();
        const QString folder = dataFolder();
        context.dataFolder = [folder] { return folder; };
        return settingsIO(context);
    }
};

// Points of the job list and the editor, in their design pixels.
constexpr int listButtonX = 645 + 67;
constexpr int copyButtonY = 98 + 17;
constexpr int saveButtonY = 327 + 17;
constexpr int firstRowY = 20 + 17 + 15;   // below the heading row
constexpr int editorOkX = 805 + 67, editorOkY = 536 + 17;
constexpr int copyCommitX = 306 + 67, copyCommitY = 76 + 17;
constexpr int editorNameX = 175 + 200, editorNameY = 20 + 14;

} // namespace

TEST(jobKeys, ctrlJOpensTheListWhoseKeysAndEditorWorkAsAUserPressesThem)
{
    jobsDesktop d;
    if (!d.missing.isEmpty())
        GTEST_SKIP() << d.missing.toStdString();

    // Two jobs in the jobs file before the server starts.
    QTemporaryDir watch;
    QDir().mkpath(d.dataFolder());
    std::vector<jobRef> jobs{sampleJob(QStringLiteral("alpha"), watch.path()), sampleJob(QStringLiteral("beta"), watch.path())};
    jobs[0]->enabled = false;
    ASSERT_TRUE(d.store().JobsOutput(jobs, QString()));
    ASSERT_TRUE(d.startServer()) << "the main window did not come up:\n" << d.serverSaid().toStdString();
    const QString main = d.window(QStringLiteral("監視検版"));
    ASSERT_TRUE(d.giveKeys(main));

    // Ctrl+J opens the list; Escape and Return press nothing; Ctrl+W closes it
    // without a question while nothing was edited.
    d.keys({QStringLiteral("ctrl+j")});
    QString list = d.window(QStringLiteral("検版ジョブ一覧"));
    ASSERT_FALSE(list.isEmpty()) << "Ctrl+J opened no job list";
    ASSERT_TRUE(d.holdsKeys(list)) << "the job list did not take the keyboard";
    d.keys({QStringLiteral("Escape"), QStringLiteral("Return")});
    EXPECT_FALSE(d.shown(QStringLiteral("検版ジョブ一覧")).isEmpty()) << "Escape or Return closed the list";
    d.keys({QStringLiteral("ctrl+w")});
    EXPECT_TRUE(d.gone(QStringLiteral("検版ジョブ一覧"))) << "Ctrl+W left the list open";

    // Edit the first job: a double click opens the editor, where typing changes
    // the name and neither Escape nor Return ends the edit; OK hands it back.
    ASSERT_TRUE(d.giveKeys(main));
    d.keys({QStringLiteral("ctrl+j")});
    list = d.window(QStringLiteral("検版ジョブ一覧"));
    ASSERT_FALSE(list.isEmpty());
    ASSERT_TRUE(d.holdsKeys(list));
    d.click(list, 200, firstRowY, 2);
    const QString editor = d.window(QStringLiteral("検版ジョブ設定"));
    ASSERT_FALSE(editor.isEmpty()) << "a double click on a row opened no editor";
    ASSERT_TRUE(d.holdsKeys(editor)) << "the editor did not take the keyboard";
    d.click(editor, editorNameX, editorNameY);
    d.keys({QStringLiteral("End")});
    d.type(QStringLiteral("2"));
    d.keys({QStringLiteral("Escape"), QStringLiteral("Return")});
    EXPECT_FALSE(d.shown(QStringLiteral("検版ジョブ設定")).isEmpty()) << "Escape or Return ended the edit";
    d.click(editor, editorOkX, editorOkY);
    EXPECT_TRUE(d.gone(QStringLiteral("検版ジョブ設定"))) << "OK left the editor open";

    // Ctrl+W now asks; Escape at the question keeps the list.
    ASSERT_TRUE(d.giveKeys(list));
    d.keys({QStringLiteral("ctrl+w")});
    EXPECT_FALSE(d.shown(QStringLiteral("検版ジョブ一覧")).isEmpty()) << "unsaved edits were dropped without a question";
    const QString asked = d.question();
    ASSERT_FALSE(asked.isEmpty()) << "Ctrl+W asked no question";
    d.keys({QStringLiteral("Escape")});
    EXPECT_TRUE(d.closed(asked, desktop::messageTitle)) << "Escape left the question open";
    EXPECT_FALSE(d.shown(QStringLiteral("検版ジョブ一覧")).isEmpty()) << "cancelling the question closed the list";

    // Tick the first job's watch box, copy it under the proposed name (the
    // naming dialog ignores Escape and Return too) and save: the file holds
    // every edit.
    d.click(list, 20 + 10, firstRowY);
    d.click(list, 200, firstRowY);
    d.click(list, listButtonX, copyButtonY);
    const QString naming = d.window(QStringLiteral("検版ジョブの複製"));
    ASSERT_FALSE(naming.isEmpty()) << "Copy opened no naming dialog";
    ASSERT_TRUE(d.holdsKeys(naming)) << "the naming dialog did not take the keyboard";
    d.keys({QStringLiteral("Escape"), QStringLiteral("Return")});
    EXPECT_FALSE(d.shown(QStringLiteral("検版ジョブの複製")).isEmpty()) << "Escape or Return closed the naming dialog";
    d.click(naming, copyCommitX, copyCommitY);
    EXPECT_TRUE(d.gone(QStringLiteral("検版ジョブの複製")));
    d.click(list, listButtonX, saveButtonY);
    EXPECT_TRUE(d.gone(QStringLiteral("検版ジョブ一覧"))) << "Save left the list open";
    std::vector<jobRef> saved;
    ASSERT_TRUE(d.store().jobsInput(saved, 0, QString(), false));
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(saved[0]->name, QStringLiteral("alpha2"));
    EXPECT_TRUE(saved[0]->enabled) << "the ticked box did not reach the jobs file";
    EXPECT_EQ(saved[1]->name, QStringLiteral("beta"));
    EXPECT_EQ(saved[2]->name, QStringLiteral("alpha2 のコピー"));
    EXPECT_TRUE(saved[2]->enabled) << "the copy did not take the row's tick";

    // The server now watches the saved list: with the file gone, the next
    // list's Save writes it again from what the server holds.
    ASSERT_TRUE(QFile::remove(d.jobsFile()));
    ASSERT_TRUE(d.giveKeys(main));
    d.keys({QStringLiteral("ctrl+j")});
    list = d.window(QStringLiteral("検版ジョブ一覧"));
    ASSERT_FALSE(list.isEmpty());
    d.click(list, listButtonX, saveButtonY);
    EXPECT_TRUE(d.gone(QStringLiteral("検版ジョブ一覧")));
    std::vector<jobRef> held;
    ASSERT_TRUE(d.store().jobsInput(held, 0, QString(), false));
    ASSERT_EQ(held.size(), 3u);
    EXPECT_EQ(held[0]->name, QStringLiteral("alpha2"));
    EXPECT_TRUE(held[0]->enabled);
    EXPECT_EQ(held[0]->watchPath, saved[0]->watchPath);
}
