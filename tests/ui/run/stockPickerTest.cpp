/*
 * Checks the picker for stock files on a real folder tree, first one panel alone, then the window
 * that joins an old and a new panel. Choosing a job in a panel's popup lists its stock folder,
 * choosing a row sets the panel's result, and OK hands both results over as a list with the old
 * side first. While the link box is checked, a job chosen on one side is passed to the other. The
 * popup holds stock jobs only, so its indexes differ from those of core()->jobs.
 */
#include "runTestSupport.h"
#include "support/dialogBarCommand.h"

#include "shared/coreObject.h"
#include "shared/dateText.h"
#include "ui/controls/CanvasUnity.h"
#include "ui/controls/CheckBoxUnity.h"
#include "ui/controls/LabelUnity.h"
#include "ui/controls/ListUnity.h"
#include "ui/controls/PopupUnity.h"
#include "ui/controls/PushButtonUnity.h"
#include "ui/run/stockContainer.h"
#include "ui/run/windowStock.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>

namespace {

// Fills in just the fields the picker tests need. The path is taken as given, so a job may point
// to a folder that does not exist.
jobRef stockJob(const QString &name, const QString &stockPath, bool stockEnabled = true)
{
    auto job = std::make_shared<jobObject>();
    job->name = name;
    job->stockEnabled = stockEnabled;
    job->stockPath = stockPath;
    return job;
}

// Lists one level only, in the order shown; a null parent stands for the top level of the tree.
QStringList rowNames(const QTreeWidgetItem *parent, const QTreeWidget *tree)
{
    QStringList names;
    const int count = parent ? parent->childCount() : tree->topLevelItemCount();
    for (int i = 0; i < count; ++i)
        names << (parent ? parent->child(i) : tree->topLevelItem(i))->text(0);
    return names;
}

// Finds only rows that exist at the moment: a file inside a folder that is not expanded has no row
// yet and gives null. With equal names on several levels the first match counts.
QTreeWidgetItem *rowNamed(QTreeWidget *tree, const QString &name)
{
    const QList<QTreeWidgetItem *> found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive, 0);
    return found.isEmpty() ? nullptr : found.first();
}

// Two jobs with stock folders of their own ("A" holds a little of everything
// the tree must tell apart), one job without stock copies and one whose
// stock folder is missing.
class stockPickerTest : public runWindowTest {
protected:
    void SetUp() override
    {
        runWindowTest::SetUp();
        stockA = QDir(root->path()).filePath(QStringLiteral("stockA"));
        // notes.txt is the one plain file of a foreign type. The others vary in what could wrongly
        // drop or misplace them: a leading dot, capitals in the suffix, a .jfx ending, or names
        // that differ only in the run number or the old and new mark.
        for (const char *name : {"B_file/2023-04-05(1)旧版.pdf", "B_file/2023-04-05(1)新版.pdf",
                                 "B_file/2023-04-05(2)旧版.pdf", "B_file/2023-04-05(2)新版.pdf",
                                 "B_file/2023-04-05(10)旧版.pdf", "B_file/2023-04-05(10)新版.pdf",
                                 "B_file/2023-04-05(1)旧版.tif", "B_file/2023-04-05(1)新版.tif", "B_file/sub/deep.pdf",
                                 "a_page.tif", ".hidden.pdf", "notes.txt", "scan.TIFF", "art.jfx", ".hiddenfolder/x.pdf",
                                 "target/real.pdf"})
            writeFile(QStringLiteral("stockA/") + QString::fromUtf8(name));
        // Both links point to things that would be listed under their own names, and link.pdf even
        // has a fitting suffix, so only their being links can keep them out of the tree.
        QFile::link(QDir(stockA).filePath(QStringLiteral("target/real.pdf")), QDir(stockA).filePath(QStringLiteral("link.pdf")));
        QFile::link(QDir(stockA).filePath(QStringLiteral("target")), QDir(stockA).filePath(QStringLiteral("linkdir")));
        writeFile(QStringLiteral("stockC/c.pdf"));
        // B is switched off and gets no popup entry, which leaves A at index 0, C at 1 and Gone at
        // 2. The tests below choose jobs by these numbers.
        core()->jobs = {stockJob(QStringLiteral("A"), stockA), stockJob(QStringLiteral("B"), stockA, false),
                        stockJob(QStringLiteral("C"), QDir(root->path()).filePath(QStringLiteral("stockC"))),
                        stockJob(QStringLiteral("Gone"), QDir(root->path()).filePath(QStringLiteral("missing")))};
    }

    QString stockA;
};

} // namespace

TEST_F(stockPickerTest, PopupListsOnlyStockJobsAndChoosesNoneOnItsOwn)
{
    stockContainer panel;
    int changes = 0;
    // Connected before setJobs(), so that a change of index while the popup is being filled would
    // be counted too.
    QObject::connect(panel.popJob(), &QComboBox::currentIndexChanged, [&] { ++changes; });
    panel.setJobs(core()->jobs);
    EXPECT_EQ(panel.popJob()->count(), 3);
    EXPECT_EQ(panel.popJob()->itemText(0), QStringLiteral("A"));
    EXPECT_EQ(panel.popJob()->itemText(1), QStringLiteral("C"));
    EXPECT_EQ(panel.popJob()->currentIndex(), -1);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(panel.listFile()->topLevelItemCount(), 0);
    EXPECT_FALSE(panel.texNone()->isHidden());
    EXPECT_TRUE(panel.result().isEmpty());

    // The small "c" finds job C, so case does not matter. The job passed here has an empty stock
    // path, yet c.pdf is listed: the name picks the entry, and the folder comes from the job given
    // to setJobs().
    panel.setJob(stockJob(QStringLiteral("c"), QString()));
    EXPECT_EQ(panel.popJob()->currentIndex(), 1);
    EXPECT_EQ(rowNames(nullptr, panel.listFile()), QStringList{QStringLiteral("c.pdf")});
    // B is not in the popup, and an unknown name leaves the earlier choice standing instead of
    // clearing it.
    panel.setJob(stockJob(QStringLiteral("B"), QString()));
    EXPECT_EQ(panel.popJob()->currentIndex(), 1);

    stockContainer empty;
    empty.setJobs({stockJob(QStringLiteral("off"), stockA, false)});
    EXPECT_EQ(empty.popJob()->count(), 0);
}

TEST_F(stockPickerTest, TreeListsFoldersAndPdfTiffFilesByNameWithoutFollowingLinks)
{
    stockContainer panel;
    panel.setJobs(core()->jobs);
    panel.popJob()->setCurrentIndex(0);
    // Files and folders are mixed in one order that ignores case, so B_file stands between art.jfx
    // and scan.TIFF. "_" sorts before "r", as it does among small letters; compared as capitals,
    // art.jfx would come before a_page.tif. notes.txt and the two links are absent.
    EXPECT_EQ(rowNames(nullptr, panel.listFile()),
              (QStringList{QStringLiteral(".hidden.pdf"), QStringLiteral(".hiddenfolder"), QStringLiteral("a_page.tif"),
                           QStringLiteral("art.jfx"), QStringLiteral("B_file"), QStringLiteral("scan.TIFF"),
                           QStringLiteral("target")}));
    EXPECT_EQ(panel.rootFolder(), stockA);

    QTreeWidgetItem *folder = rowNamed(panel.listFile(), QStringLiteral("B_file"));
    ASSERT_TRUE(folder);
    // A folder is read when it is opened, not when its parent is listed, so it has no children
    // until then.
    EXPECT_EQ(folder->childCount(), 0);
    // In the list expected below, the PDF pairs have 旧版 first, while the .tif pair follows the
    // code points, where 新 (U+65B0) comes before 旧 (U+65E7). "(10)" stands before "(2)" because
    // "1" is less than "2".
    folder->setExpanded(true);
    // The copies of one run list old before new; running numbers compare as text.
    EXPECT_EQ(rowNames(folder, panel.listFile()),
              (QStringList{QStringLiteral("2023-04-05(1)旧版.pdf"), QStringLiteral("2023-04-05(1)新版.pdf"),
                           QStringLiteral("2023-04-05(1)新版.tif"), QStringLiteral("2023-04-05(1)旧版.tif"),
                           QStringLiteral("2023-04-05(10)旧版.pdf"), QStringLiteral("2023-04-05(10)新版.pdf"),
                           QStringLiteral("2023-04-05(2)旧版.pdf"), QStringLiteral("2023-04-05(2)新版.pdf"),
                           QStringLiteral("sub")}));

    // Collapsing forgets the children; expanding lists the folder afresh.
    folder->setExpanded(false);
    EXPECT_EQ(folder->childCount(), 0);
    // Written while the folder is collapsed, so the new name can appear only if expanding reads
    // the disk again.
    writeFile(QStringLiteral("stockA/B_file/2023-04-06(1)旧版.pdf"));
    folder->setExpanded(true);
    EXPECT_TRUE(rowNames(folder, panel.listFile()).contains(QStringLiteral("2023-04-06(1)旧版.pdf")));

    // A folder removed since it was listed opens empty.
    QTreeWidgetItem *hidden = rowNamed(panel.listFile(), QStringLiteral(".hiddenfolder"));
    // The row was listed while its folder still existed, and it stays in the tree after the
    // removal.
    ASSERT_TRUE(QDir(QDir(stockA).filePath(QStringLiteral(".hiddenfolder"))).removeRecursively());
    hidden->setExpanded(true);
    EXPECT_EQ(hidden->childCount(), 0);
}

TEST_F(stockPickerTest, SelectedFileShowsIconNameAndDateAndFoldersSelectNothing)
{
    stockContainer panel;
    panel.setJobs(core()->jobs);
    panel.popJob()->setCurrentIndex(0);
    // result() gives paths with the platform's separators, so the expected path is converted as
    // well.
    const QString file = QDir::toNativeSeparators(QDir(stockA).filePath(QStringLiteral("a_page.tif")));

    panel.listFile()->setCurrentItem(rowNamed(panel.listFile(), QStringLiteral("a_page.tif")));
    EXPECT_EQ(panel.result(), file);
    EXPECT_EQ(panel.texName()->text(), QStringLiteral("a_page.tif"));
    EXPECT_EQ(panel.texDate()->text(), QStringLiteral("修正日 / ") + modificationDateString(file));
    EXPECT_TRUE(panel.texNone()->isHidden());
    EXPECT_FALSE(panel.texSelect()->isHidden());
    // Must hold before the next line, which dereferences the picture.
    ASSERT_TRUE(panel.canIcon()->picture());
    EXPECT_EQ(panel.canIcon()->picture()->width(), 32);

    // The selection is not tested again when it is read.
    QFile::remove(file);
    EXPECT_EQ(panel.result(), file);

    // Choosing a folder also clears what the file before it had set: the result, the icon and the
    // hidden hint.
    panel.listFile()->setCurrentItem(rowNamed(panel.listFile(), QStringLiteral("B_file")));
    EXPECT_TRUE(panel.result().isEmpty());
    EXPECT_FALSE(panel.texNone()->isHidden());
    EXPECT_FALSE(panel.canIcon()->picture());

    // A row whose file has gone selects nothing.
    panel.listFile()->setCurrentItem(rowNamed(panel.listFile(), QStringLiteral("a_page.tif")));
    // The row is still there because the top level has not been listed again since the file was
    // removed. The file is looked for when its row is chosen, which is why the earlier result
    // survived the removal and this one is empty.
    EXPECT_TRUE(panel.result().isEmpty());
}

TEST_F(stockPickerTest, LinkedPanelsMirrorAJobChoiceOnceEachWay)
{
    windowStock window;
    window.constructor();
    stockContainer *left = window.beforeContainer();
    stockContainer *right = window.afterContainer();
    EXPECT_EQ(left->title(), QStringLiteral("旧版"));
    EXPECT_EQ(right->title(), QStringLiteral("新版"));
    EXPECT_TRUE(window.checkLink()->isChecked());
    int rightChanges = 0;
    // Counts changes of the right popup's index, not calls, so passing on a job that is already
    // chosen there adds nothing.
    QObject::connect(right->popJob(), &QComboBox::currentIndexChanged, [&] { ++rightChanges; });

    // Takes the first row of the top level, which must be a file: .hidden.pdf for job A and c.pdf
    // for job C.
    const auto pickFile = [](stockContainer *panel) {
        panel->listFile()->setCurrentItem(panel->listFile()->topLevelItem(0));
        return panel->result();
    };

    // The link also works from right to left: the left popup goes from no choice to job A.
    right->popJob()->setCurrentIndex(0);
    EXPECT_EQ(left->popJob()->currentIndex(), 0);
    ASSERT_FALSE(pickFile(right).isEmpty());

    // Another job on the left: the right panel follows and drops its file,
    // and the call back to the left panel changes nothing there.
    rightChanges = 0;
    // Connected only now, so that the left panel's move to job A above is not in the count.
    int leftChanges = 0;
    QObject::connect(left->popJob(), &QComboBox::currentIndexChanged, [&] { ++leftChanges; });
    // Left goes from A to C, the right follows, and its own change is passed back to a left panel
    // already on C. One change on each side shows that the round ends there.
    left->popJob()->setCurrentIndex(1);
    EXPECT_EQ(right->popJob()->currentIndex(), 1);
    EXPECT_EQ(rightChanges, 1);
    EXPECT_EQ(leftChanges, 1);
    EXPECT_TRUE(right->result().isEmpty());
    EXPECT_EQ(rowNames(nullptr, right->listFile()), QStringList{QStringLiteral("c.pdf")});

    // Unlinked by a click on the caption, the right panel takes job A alone;
    // linked again, the left choosing A leaves the right panel's file alone.
    QTest::mouseClick(window.texLink(), Qt::LeftButton);
    EXPECT_FALSE(window.checkLink()->isChecked());
    right->popJob()->setCurrentIndex(0);
    // Without the link the left panel stays on C while the right one shows A.
    EXPECT_EQ(left->popJob()->currentIndex(), 1);
    const QString kept = pickFile(right);
    QTest::mouseClick(window.texLink(), Qt::LeftButton);
    EXPECT_TRUE(window.checkLink()->isChecked());
    // Linking again does not bring the two sides together by itself; only the next choice is
    // passed on.
    EXPECT_EQ(left->popJob()->currentIndex(), 1);
    rightChanges = 0;
    // The right panel is on A already, so its index does not change, its tree is not listed again
    // and the chosen file stays.
    left->popJob()->setCurrentIndex(0);
    EXPECT_EQ(rightChanges, 0);
    EXPECT_EQ(right->result(), kept);

    // A job whose stock folder is missing is not passed on.
    left->popJob()->setCurrentIndex(2);
    EXPECT_EQ(left->listFile()->topLevelItemCount(), 0);
    // Index 2 is Gone. The left panel accepts it and shows an empty tree, while the right one
    // stays on A.
    EXPECT_EQ(right->popJob()->currentIndex(), 0);
    EXPECT_EQ(right->result(), kept);
}

TEST_F(stockPickerTest, ResultHoldsBothSidesAfterOkAndNothingAfterAnyOtherClose)
{
    struct row {
        const char *name;
        bool chooseLeft;
        std::function<void(windowStock &)> close;
        bool expectFiles;
    };
    // Only OK hands files over. The old side may be left empty, and the result then still has two
    // entries, the first of them empty.
    const row rows[] = {
        {"OK with the new side only", false, [](windowStock &w) { w.btnCommit()->click(); }, true},
        {"OK with both sides", true, [](windowStock &w) { w.btnCommit()->click(); }, true},
        {"window manager", true, [](windowStock &w) { w.close(); }, false},
        {"close command of the dialogs' bar", true, [](windowStock &w) { chooseDialogCommand(w, "menuItem_close"); },
         false},
        {"Escape presses nothing, then OK", true, [](windowStock &w) {
             QTest::keyClick(&w, Qt::Key_Escape);
             EXPECT_TRUE(w.isVisible()) << "Escape closed the picker";
             w.btnCommit()->click();
         }, true},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        windowStock window;
        window.constructor();
        // Choosing job C on the new side also sets the old side through the link, so the old panel
        // lists c.pdf without a choice of its own. That is why both entries expected below are the
        // same file.
        window.afterContainer()->popJob()->setCurrentIndex(1);
        window.afterContainer()->listFile()->setCurrentItem(window.afterContainer()->listFile()->topLevelItem(0));
        if (r.chooseLeft)
            window.beforeContainer()->listFile()->setCurrentItem(window.beforeContainer()->listFile()->topLevelItem(0));
        // Return presses nothing.
        QTest::keyClick(&window, Qt::Key_Return);
        // exec() blocks until the window closes, so the closing step is queued first and runs once
        // the event loop has started.
        QTimer::singleShot(0, &window, [&] { r.close(window); });
        window.exec();
        const QString newFile = QDir::toNativeSeparators(QDir(root->path()).filePath(QStringLiteral("stockC/c.pdf")));
        const QStringList expected = !r.expectFiles ? QStringList{QString(), QString()}
                                                    : QStringList{r.chooseLeft ? newFile : QString(), newFile};
        EXPECT_EQ(window.result(), expected);
    }
}

TEST_F(stockPickerTest, AboutCommandOpensOverThePickerAndLeavesItOpen)
{
    windowStock window;
    window.constructor();
    window.show();
    EXPECT_EQ(houseMenuBar::carriedBy(&window), nullptr) << "the picker shows a menu bar";
    std::vector<QWidget *> openedOver;
    // The opener is a hook shared by the whole program. While set, it only records the window it
    // was called for, and no about dialog opens.
    dialogAboutOpener() = [&](QWidget *opener) { openedOver.push_back(opener); };
    chooseDialogCommand(window, "menuItem_info");
    // The lambda refers to a local vector, so it must be taken out before the test returns.
    dialogAboutOpener() = nullptr;
    EXPECT_EQ(openedOver, std::vector<QWidget *>{&window});
    EXPECT_TRUE(window.isVisible());
    // Before any close the result already has its two entries, both empty.
    EXPECT_EQ(window.result(), (QStringList{QString(), QString()}));
}

TEST_F(stockPickerTest, PanelsShareTheWidthAndTheWindowKeepsItsMinimum)
{
    windowStock window;
    window.constructor();
    window.show();
    // Margins and gap are 20 each: 20 + 450 + 20 = 490, and 490 + 450 + 20 gives a window width of
    // 960. The button is centred at (960 - 150) / 2 = 405.
    EXPECT_EQ(window.beforeContainer()->geometry(), QRect(20, 15, 450, 595));
    EXPECT_EQ(window.afterContainer()->geometry(), QRect(490, 15, 450, 595));
    EXPECT_EQ(window.btnCommit()->geometry(), QRect(405, 622, 150, 40));
    struct row {
        QSize size;
        int right;
        int width;
        int button;
    };
    // Each panel gets (width - 60) / 2, rounded down: 370 for 800 and also for 801, 470 for 1001.
    // The right panel starts at 20 + 370 + 20 = 410, and the button at (800 - 150) / 2 = 325.
    // Asking for 700 gives the values of 800, because the window does not go below its minimum.
    for (const row &r : {row{{800, 500}, 410, 370, 325}, row{{801, 500}, 410, 370, 325}, row{{700, 400}, 410, 370, 325},
                         row{{1001, 700}, 510, 470, 425}}) {
        window.resize(r.size);
        QCoreApplication::processEvents();
        EXPECT_EQ(window.afterContainer()->x(), r.right) << r.size.width();
        EXPECT_EQ(window.afterContainer()->width(), r.width);
        EXPECT_EQ(window.beforeContainer()->width(), r.width);
        EXPECT_EQ(window.btnCommit()->x(), r.button);
        // Measured against the window's real height, since the height asked for may have been
        // raised to the minimum.
        EXPECT_EQ(window.beforeContainer()->height(), window.height() - 85);
        EXPECT_EQ(window.btnCommit()->y(), window.height() - 58);
    }
    EXPECT_EQ(window.size(), QSize(1001, 700));
}
