#include "engine/runFiling.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <limits>
#include <map>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QDate filingDay(2024, 5, 1);
const QDateTime oldModified(QDate(2023, 1, 2), QTime(3, 4, 5));
const QDateTime newModified(QDate(2024, 4, 30), QTime(10, 11, 12));

// A kill as a filing meets it: the process is gone, nothing after it runs.
struct filingKilled {};

// Filing whose file operations fail on request: the n-th call (from 1) of a
// kind. With `killing` the call is not made and the filing stops there, as a
// kill stops it, a copy having written part of its file.
class failingFiling : public runFiling {
public:
    QString failKind;
    int failAt = 0;
    bool killing = false;

    // Reads: every file opened for reading is counted; the first `failReads`
    // opens of `failReadsOf` fail with EIO; `whileOpen` runs once a file is
    // open, before anything of it is read.
    std::map<QString, int> opened;
    QString failReadsOf;
    int failReads = 0;
    std::function<void(const QString &)> whileOpen;

    void arm(const QString &kind, int at, bool kill = false)
    {
        failKind = kind;
        failAt = at;
        killing = kill;
        calls.clear();
    }

protected:
    bool copyFile(const QString &from, const QString &to) override
    {
        return !fails(QStringLiteral("copy"), to) && runFiling::copyFile(from, to);
    }
    bool renameFile(const QString &from, const QString &to) override
    {
        return !fails(QStringLiteral("rename")) && runFiling::renameFile(from, to);
    }
    bool replaceFile(const QString &from, const QString &to) override
    {
        return !fails(QStringLiteral("replace")) && runFiling::replaceFile(from, to);
    }
    bool removeFile(const QString &path) override
    {
        return !fails(QStringLiteral("remove")) && runFiling::removeFile(path);
    }
    bool makeFolder(const QString &path) override
    {
        return !fails(QStringLiteral("folder")) && runFiling::makeFolder(path);
    }
    int openForReading(const QString &path) override
    {
        ++opened[path];
        if (path == failReadsOf && failReads > 0) {
            --failReads;
            errno = EIO;
            return -1;
        }
        const int descriptor = runFiling::openForReading(path);
        if (descriptor >= 0 && whileOpen)
            whileOpen(path);
        return descriptor;
    }

private:
    bool fails(const QString &kind, const QString &written = QString())
    {
        if (kind != failKind || ++calls[kind] != failAt)
            return false;
        if (!killing)
            return true;
        if (!written.isEmpty()) {
            QFile part(written);
            if (part.open(QIODevice::WriteOnly))
                part.write("o");
        }
        throw filingKilled();
    }
    std::map<QString, int> calls;
};

// A watch folder with "旧版" holding the old file, a work folder holding the
// two inputs (a copy of the old file and the new file) and a stock folder,
// all below one temporary folder.
class runFilingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        QDir(root.path()).mkpath(QStringLiteral("watch/旧版"));
        QDir(root.path()).mkpath(QStringLiteral("work/old"));
        QDir(root.path()).mkpath(QStringLiteral("work/new"));
        QDir(root.path()).mkpath(QStringLiteral("stock"));
        prepare(QStringLiteral("A123_v1.pdf"), QStringLiteral("A123_v2.pdf"));
    }

    QString path(const QString &relative) const { return QDir(root.path()).filePath(relative); }
    QString watch() const { return path(QStringLiteral("watch")); }
    QString inOld(const QString &name) const { return path(QStringLiteral("watch/旧版/") + name); }

    static void write(const QString &file, const QByteArray &text, const QDateTime &modified)
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(text);
        out.flush();  // a later flush would stamp the time again
        ASSERT_TRUE(out.setFileTime(modified, QFileDevice::FileModificationTime));
    }

    // Written under a name of its own, then renamed over `file`, as an
    // application saves: another file under the name.
    static bool saveOver(const QString &file, const QByteArray &text, const QDateTime &modified)
    {
        const QString temporary = file + QStringLiteral(".tmp");
        write(temporary, text, modified);
        return ::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(file).constData()) == 0;
    }

    static QByteArray read(const QString &file)
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
    }

    // Inputs for one filing; the base input is the new one.
    void prepare(const QString &oldName, const QString &newName)
    {
        write(inOld(oldName), "old", oldModified);
        write(path(QStringLiteral("work/old/") + oldName), "old", oldModified);
        write(path(QStringLiteral("work/new/") + newName), "new", newModified);
        filing.job = std::make_shared<jobObject>();
        filing.job->stockPath = path(QStringLiteral("stock"));
        filing.oldInput = path(QStringLiteral("work/old/") + oldName);
        filing.newInput = path(QStringLiteral("work/new/") + newName);
        filing.fileName = QFileInfo(newName).completeBaseName();
        filing.fileExtension = QStringLiteral(".") + QFileInfo(newName).suffix();
        filing.date = filingDay;
        filing.error = 0;
        filing.oldFileSeen = fileIdentity();
        filing.oldFileKept = runFiling::keptFile::none;
        filing.keptReason.clear();
        filing.opened.clear();
        filing.failReadsOf.clear();
        filing.failReads = 0;
        filing.whileOpen = nullptr;
    }

    // Empties the folders and disarms the filing, for a table's next row.
    void clearRow()
    {
        for (const char *folder : {"stock", "watch", "work"})
            QDir(path(QString::fromUtf8(folder))).removeRecursively();
        filing.arm(QString(), 0);
    }

    void flags(bool stock, bool leave, bool update)
    {
        filing.job->stockEnabled = stock;
        filing.job->leaveBefore = leave;
        filing.job->updateBefore = update;
    }

    // Every file below the temporary folder, relative to it.
    QStringList allFiles() const
    {
        QStringList files;
        QDirIterator it(root.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(root.path()).relativeFilePath(it.next());
        files.sort();
        return files;
    }

    // A table's row on fresh folders; with `sameName` the old file bears the
    // new one's name. The old file's name.
    QString startRow(bool sameName)
    {
        SetUp();
        if (!sameName)
            return QStringLiteral("A123_v1.pdf");
        QFile::remove(inOld(QStringLiteral("A123_v1.pdf")));
        prepare(QStringLiteral("A123_v2.pdf"), QStringLiteral("A123_v2.pdf"));
        return QStringLiteral("A123_v2.pdf");
    }

    // A row as on a FUSE mount (sshfs), whose file numbers do not last: the
    // old file's identity taken now, its bytes to tell it. The old file's path.
    QString startReadingRow(bool sameName, bool update)
    {
        const QString old = inOld(startRow(sameName));
        flags(false, false, update);
        filing.oldFileSeen = fileIdentity::of(old);
        filing.oldFileSeen.numbered = false;
        return old;
    }

    // A filing of the same inputs with the names `filing` chose, as a restart reads them from its record.
    void takeOver(runFiling &again) const
    {
        again.job = filing.job;
        again.oldInput = filing.oldInput;
        again.newInput = filing.newInput;
        again.names = filing.names;
    }

    QTemporaryDir root;
    failingFiling filing;
};

TEST_F(runFilingTest, EveryCombinationOfTheThreeFlags)
{
    struct row {
        bool stock, leave, update;
        QStringList files;
    };
    const QString stockOld = QStringLiteral("stock/A123_v2/2024-05-01(1)旧版.pdf");
    const QString stockNew = QStringLiteral("stock/A123_v2/2024-05-01(1)新版.pdf");
    const QString watchOld = QStringLiteral("watch/旧版/A123_v1.pdf");
    const QString watchNew = QStringLiteral("watch/旧版/A123_v2.pdf");
    const QString workOld = QStringLiteral("work/old/A123_v1.pdf");
    const QString workNew = QStringLiteral("work/new/A123_v2.pdf");
    const row rows[] = {
        {false, false, false, {workOld, workNew}},
        {false, false, true, {watchNew, workOld}},
        {false, true, false, {watchOld, workOld, workNew}},
        {false, true, true, {watchOld, watchNew, workOld}},
        {true, false, false, {stockOld, stockNew, workOld, workNew}},
        {true, false, true, {stockOld, stockNew, watchNew, workOld}},
        {true, true, false, {stockOld, stockNew, watchOld, workOld, workNew}},
        {true, true, true, {stockOld, stockNew, watchOld, watchNew, workOld}},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(::testing::Message() << "stock " << r.stock << " leave " << r.leave << " update " << r.update);
        SetUp();
        flags(r.stock, r.leave, r.update);
        ASSERT_TRUE(filing.adjustLater(watch()));
        EXPECT_EQ(filing.error, 0);
        QStringList expected = r.files;
        expected.sort();
        EXPECT_EQ(allFiles(), expected);
        if (r.stock) {
            EXPECT_EQ(read(path(stockOld)), "old");
            EXPECT_EQ(read(path(stockNew)), "new");
            EXPECT_EQ(QFileInfo(path(stockOld)).lastModified(), oldModified) << "copies keep their date";
            EXPECT_EQ(QFileInfo(path(stockNew)).lastModified(), newModified);
        }
        if (r.update) {
            EXPECT_EQ(read(path(watchNew)), "new");
            EXPECT_EQ(QFileInfo(path(watchNew)).lastModified(), newModified);
        }
        QDir(path(QStringLiteral("stock"))).removeRecursively();
        QDir(watch()).removeRecursively();
        QDir(path(QStringLiteral("work"))).removeRecursively();
    }
}

TEST_F(runFilingTest, SameNameReplacesTheOldVersion)
{
    for (const bool leave : {false, true}) {
        SetUp();
        prepare(QStringLiteral("X.pdf"), QStringLiteral("X.pdf"));
        flags(false, leave, true);
        ASSERT_TRUE(filing.adjustLater(watch())) << leave;
        EXPECT_EQ(read(inOld(QStringLiteral("X.pdf"))), "new") << leave;
        EXPECT_FALSE(QFileInfo::exists(filing.newInput)) << leave;
        for (const QString &file : QDir(path(QStringLiteral("watch/旧版"))).entryList(QDir::Files | QDir::Hidden))
            EXPECT_FALSE(file.startsWith(u'.')) << "no waiting file is left behind";
    }
}

TEST_F(runFilingTest, RunningNumbersPerDayAndFolder)
{
    flags(true, true, false);
    const QDir stock(path(QStringLiteral("stock/A123_v2")));
    ASSERT_TRUE(filing.adjustLater(watch()));
    ASSERT_TRUE(filing.adjustLater(watch()));
    EXPECT_TRUE(stock.exists(QStringLiteral("2024-05-01(2)旧版.pdf")));
    EXPECT_TRUE(stock.exists(QStringLiteral("2024-05-01(2)新版.pdf")));
    filing.date = filingDay.addDays(1);
    ASSERT_TRUE(filing.adjustLater(watch()));
    EXPECT_TRUE(stock.exists(QStringLiteral("2024-05-02(1)新版.pdf")));

    // A lone "新版" copy still takes its number.
    write(stock.filePath(QStringLiteral("2024-05-03(1)新版.pdf")), "x", newModified);
    filing.date = filingDay.addDays(2);
    ASSERT_TRUE(filing.adjustLater(watch()));
    EXPECT_TRUE(stock.exists(QStringLiteral("2024-05-03(2)旧版.pdf")));
    EXPECT_FALSE(stock.exists(QStringLiteral("2024-05-03(1)旧版.pdf")));
    EXPECT_EQ(filing.stockFolder(), QFileInfo(stock.path()).canonicalFilePath());
}

TEST_F(runFilingTest, IndexFolderTakesTheFirstCharacters)
{
    struct row {
        int64_t index;
        const char *folder;
    };
    const row rows[] = {{0, "stock/A/AB123"},
                        {1, "stock/AB/AB123"},
                        {9, "stock/AB123/AB123"},
                        {std::numeric_limits<int64_t>::max(), "stock/AB123/AB123"},
                        {-1, "stock/_/AB123"}};
    for (const row &r : rows) {
        SetUp();
        prepare(QStringLiteral("AB123.pdf"), QStringLiteral("AB123.pdf"));
        flags(true, true, false);
        filing.job->stockIndexEnabled = true;
        filing.job->stockIndex = r.index;
        ASSERT_TRUE(filing.adjustLater(watch())) << r.folder;
        EXPECT_TRUE(QFileInfo::exists(path(QString::fromUtf8(r.folder) + QStringLiteral("/2024-05-01(1)新版.pdf"))))
            << r.folder;
    }
}

TEST_F(runFilingTest, BothCopiesTakeTheBaseInputsExtension)
{
    prepare(QStringLiteral("X.tif"), QStringLiteral("X.tiff"));
    flags(true, true, false);
    ASSERT_TRUE(filing.adjustLater(watch()));
    const QDir stock(path(QStringLiteral("stock/X")));
    QStringList copies = stock.entryList(QDir::Files | QDir::Hidden);
    copies.sort();
    EXPECT_EQ(copies, (QStringList{QStringLiteral("2024-05-01(1)新版.tiff"), QStringLiteral("2024-05-01(1)旧版.tiff")}));
    EXPECT_EQ(read(stock.filePath(QStringLiteral("2024-05-01(1)旧版.tiff"))), "old");
}

TEST_F(runFilingTest, MissingStockFolderFailsBeforeAnythingMoves)
{
    flags(true, false, true);
    filing.job->stockPath = path(QStringLiteral("nowhere"));
    const QStringList before = allFiles();
    EXPECT_FALSE(filing.adjustLater(watch()));
    EXPECT_EQ(filing.error, 12);
    EXPECT_EQ(allFiles(), before);
}

TEST_F(runFilingTest, AlreadyMissingOldFileIsNoFailure)
{
    ASSERT_TRUE(QFile::remove(inOld(QStringLiteral("A123_v1.pdf"))));
    for (const bool update : {false, true}) {
        flags(false, false, update);
        EXPECT_TRUE(filing.adjustLater(watch())) << update;
        EXPECT_EQ(filing.error, 0);
    }
    EXPECT_TRUE(QFileInfo::exists(inOld(QStringLiteral("A123_v2.pdf"))));
}

TEST_F(runFilingTest, FailureAtEachStepLeavesBothInputsInPlace)
{
    struct row {
        const char *what;
        bool stock, leave, update;
        const char *kind;
        int at;
        int64_t code;
    };
    const row rows[] = {
        {"stock folder not made", true, false, true, "folder", 1, 12},
        {"old copy fails", true, false, true, "copy", 1, 12},
        {"old copy not renamed", true, false, true, "rename", 1, 12},
        {"new copy fails", true, false, true, "copy", 2, 12},
        {"new copy not renamed", true, false, true, "rename", 2, 12},
        {"old file not deleted", false, false, false, "remove", 1, 51},
        {"old file not deleted after the move", false, false, true, "remove", 1, 51},
        {"new file not moved", false, false, true, "rename", 1, 8},
        {"new file not put in place", false, false, true, "replace", 1, 8},
        {"new file not put in place, old one kept", false, true, true, "replace", 1, 8},
    };
    for (const row &r : rows) {
        SetUp();
        flags(r.stock, r.leave, r.update);
        filing.arm(QString::fromUtf8(r.kind), r.at);
        EXPECT_FALSE(filing.adjustLater(watch())) << r.what;
        EXPECT_EQ(filing.error, r.code) << r.what;
        EXPECT_EQ(read(filing.oldInput), "old") << r.what;
        EXPECT_EQ(read(filing.newInput), "new") << r.what;
        EXPECT_EQ(read(inOld(QStringLiteral("A123_v1.pdf"))), "old") << r.what;
        EXPECT_FALSE(QFileInfo::exists(inOld(QStringLiteral("A123_v2.pdf")))) << r.what;
        for (const QString &file : allFiles())
            EXPECT_FALSE(QFileInfo(file).fileName().startsWith(u'.')) << r.what << ": " << file.toStdString();
        QDir(path(QStringLiteral("stock"))).removeRecursively();
        QDir(path(QStringLiteral("stock"))).mkpath(QStringLiteral("."));
        filing.arm(QString(), 0);
    }
}

TEST_F(runFilingTest, SameNameNewFileNotPutInPlaceKeepsTheOldVersion)
{
    prepare(QStringLiteral("X.pdf"), QStringLiteral("X.pdf"));
    flags(false, false, true);
    filing.arm(QStringLiteral("replace"), 1);
    EXPECT_FALSE(filing.adjustLater(watch()));
    EXPECT_EQ(filing.error, 8);
    EXPECT_EQ(read(inOld(QStringLiteral("X.pdf"))), "old");
    EXPECT_EQ(read(filing.newInput), "new");
}

TEST_F(runFilingTest, ItemsAtTheWaitingNamesAreNeverDeleted)
{
    // What sits under a waiting name may be the only copy of a version, left
    // by a filing that was cut short.
    flags(true, false, true);
    QDir(path(QStringLiteral("stock"))).mkpath(QStringLiteral("A123_v2"));
    const QString leftInOld = inOld(QStringLiteral(".A123_v2.pdf.filing"));
    const QString leftInStock = path(QStringLiteral("stock/A123_v2/.2024-05-01(1)新版.pdf.filing"));
    write(leftInOld, "left", newModified);
    write(leftInStock, "left", newModified);
    ASSERT_TRUE(filing.adjustLater(watch()));
    EXPECT_EQ(read(leftInOld), "left");
    EXPECT_EQ(read(leftInStock), "left");
    EXPECT_EQ(read(inOld(QStringLiteral("A123_v2.pdf"))), "new");
    EXPECT_FALSE(QFileInfo::exists(inOld(QStringLiteral("A123_v1.pdf"))));
    EXPECT_EQ(read(path(QStringLiteral("stock/A123_v2/2024-05-01(1)旧版.pdf"))), "old");
    EXPECT_EQ(read(path(QStringLiteral("stock/A123_v2/2024-05-01(1)新版.pdf"))), "new");
    const QStringList hidden = allFiles().filter(QStringLiteral("/."));
    EXPECT_EQ(hidden.size(), 2) << hidden.join(u' ').toStdString();
}

TEST_F(runFilingTest, FileOfTheNewNameInOldFolderComesBackWhenFilingFails)
{
    // "旧版" holds, besides the old file, an earlier file of the new input's name.
    struct row {
        const char *what;
        const char *kind;
        int at;
        int64_t code;
    };
    const row rows[] = {
        {"filed", "", 0, 0},
        {"old file not deleted", "remove", 1, 51},
        {"new file not put in place", "replace", 1, 8},
        {"earlier file not set aside", "rename", 2, 8},
    };
    for (const row &r : rows) {
        SetUp();
        write(inOld(QStringLiteral("A123_v2.pdf")), "earlier", oldModified);
        flags(false, false, true);
        filing.arm(QString::fromUtf8(r.kind), r.at);
        EXPECT_EQ(filing.adjustLater(watch()), r.code == 0) << r.what;
        EXPECT_EQ(filing.error, r.code) << r.what;
        if (r.code == 0) {
            EXPECT_EQ(read(inOld(QStringLiteral("A123_v2.pdf"))), "new") << r.what;
            EXPECT_FALSE(QFileInfo::exists(inOld(QStringLiteral("A123_v1.pdf")))) << r.what;
        } else {
            EXPECT_EQ(read(inOld(QStringLiteral("A123_v2.pdf"))), "earlier") << r.what;
            EXPECT_EQ(read(inOld(QStringLiteral("A123_v1.pdf"))), "old") << r.what;
            EXPECT_EQ(read(filing.newInput), "new") << r.what;
        }
        for (const QString &file : allFiles())
            EXPECT_FALSE(QFileInfo(file).fileName().startsWith(u'.')) << r.what << ": " << file.toStdString();
        filing.arm(QString(), 0);
    }
}

TEST_F(runFilingTest, HostileNamesStayInsideTheStockFolder)
{
    struct row {
        const char *input;
        const char *fileName;
        bool index;
        const char *folder;
    };
    const row rows[] = {
        {"...pdf", "..", false, "stock/_"},
        {"..A1.pdf", "..A1", true, "stock/_/..A1"},
        {".pdf", "", false, "stock/_"},
    };
    for (const row &r : rows) {
        SetUp();
        const QString name = QString::fromUtf8(r.input);
        prepare(name, name);
        filing.fileName = QString::fromUtf8(r.fileName);
        filing.fileExtension = QStringLiteral(".pdf");
        flags(true, true, false);
        filing.job->stockIndexEnabled = r.index;
        filing.job->stockIndex = 1;
        ASSERT_TRUE(filing.adjustLater(watch())) << r.input;
        const QString folder = path(QString::fromUtf8(r.folder));
        EXPECT_EQ(filing.stockFolder(), QFileInfo(folder).canonicalFilePath()) << r.input;
        EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/2024-05-01(1)旧版.pdf"))) << r.input;
        for (const QString &file : allFiles()) {
            if (file.contains(QStringLiteral("2024-05-01"))) {
                EXPECT_TRUE(file.startsWith(QStringLiteral("stock/"))) << file.toStdString();
            }
        }
        QDir(path(QStringLiteral("stock"))).removeRecursively();
        QDir(path(QStringLiteral("stock"))).mkpath(QStringLiteral("."));
    }
}

TEST_F(runFilingTest, LinkLeadingOutOfTheStockIsRefused)
{
    ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("elsewhere")));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("elsewhere")), path(QStringLiteral("stock/A123_v2"))));
    flags(true, false, false);
    EXPECT_FALSE(filing.adjustLater(watch()));
    EXPECT_EQ(filing.error, 12);
    EXPECT_TRUE(QDir(path(QStringLiteral("elsewhere"))).isEmpty());
    EXPECT_EQ(read(inOld(QStringLiteral("A123_v1.pdf"))), "old");
}

TEST_F(runFilingTest, MoveAcrossFileSystemsKeepsContentAndDate)
{
    QTemporaryDir other(QStringLiteral("/dev/shm/brenk-filing-XXXXXX"));
    if (!other.isValid() || QFileInfo(other.path()).canonicalFilePath().startsWith(root.path()))
        GTEST_SKIP() << "no second file system";
    const QString newInput = other.filePath(QStringLiteral("A123_v2.pdf"));
    ASSERT_TRUE(QFile::remove(filing.newInput));
    write(newInput, "new", newModified);
    filing.newInput = newInput;
    flags(false, true, true);
    ASSERT_TRUE(filing.adjustLater(watch()));
    EXPECT_FALSE(QFileInfo::exists(newInput));
    EXPECT_EQ(read(inOld(QStringLiteral("A123_v2.pdf"))), "new");
    EXPECT_EQ(QFileInfo(inOld(QStringLiteral("A123_v2.pdf"))).lastModified(), newModified);
}

// Filing as on a volume that ignores letter case: every path it hands to a file
// operation reaches the entry whose name matches regardless of case, as exFAT,
// NTFS and Windows shares do, while the folder's entries keep their own names.
class foldingFiling : public runFiling {
protected:
    static QString folded(const QString &path)
    {
        const QFileInfo info(path);
        const QStringList entries =
            info.dir().entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString &entry : entries) {
            if (entry.compare(info.fileName(), Qt::CaseInsensitive) == 0)
                return info.dir().filePath(entry);
        }
        return path;
    }
    bool copyFile(const QString &from, const QString &to) override
    {
        return runFiling::copyFile(folded(from), folded(to));
    }
    bool renameFile(const QString &from, const QString &to) override
    {
        return runFiling::renameFile(folded(from), folded(to));
    }
    bool replaceFile(const QString &from, const QString &to) override
    {
        return runFiling::replaceFile(folded(from), folded(to));
    }
    bool removeFile(const QString &path) override { return runFiling::removeFile(folded(path)); }
    bool identify(const QString &path, itemIdentity &identity) override
    {
        if (!runFiling::identify(folded(path), identity))
            return false;
        identity.listed = identity.present && folded(path) == path;
        return true;
    }
};

// Where two names reach one file, filing moves nothing: the new file would
// overwrite the old one, or be deleted in its place.
void expectCaseClashKeepsBoth(runFiling &filing, const QString &watch, const QString &oldInFolder)
{
    for (const bool leave : {false, true}) {
        SCOPED_TRACE(::testing::Message() << "leave " << leave);
        filing.job->leaveBefore = leave;
        filing.job->updateBefore = true;
        filing.error = 0;
        EXPECT_FALSE(filing.adjustLater(watch));
        EXPECT_EQ(filing.error, 8);
        QFile old(oldInFolder), input(filing.newInput);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), "old");
        ASSERT_TRUE(input.open(QIODevice::ReadOnly));
        EXPECT_EQ(input.readAll(), "new");
        EXPECT_EQ(QDir(QFileInfo(oldInFolder).path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QFileInfo(oldInFolder).fileName()});
    }
}

TEST_F(runFilingTest, NamesOfOneFileOnACaseBlindVolumeKeepBothVersions)
{
    foldingFiling folding;
    prepare(QStringLiteral("ABC.pdf"), QStringLiteral("abc.pdf"));
    folding.job = filing.job;
    folding.oldInput = filing.oldInput;
    folding.newInput = filing.newInput;
    folding.fileName = filing.fileName;
    folding.fileExtension = filing.fileExtension;
    folding.date = filing.date;
    ASSERT_TRUE(QFile::remove(inOld(QStringLiteral("A123_v1.pdf"))));
    expectCaseClashKeepsBoth(folding, watch(), inOld(QStringLiteral("ABC.pdf")));

    // The same names on a volume that tells them apart are two files.
    flags(false, false, true);
    ASSERT_TRUE(filing.adjustLater(watch()));
    EXPECT_EQ(read(inOld(QStringLiteral("abc.pdf"))), "new");
    EXPECT_FALSE(QFileInfo::exists(inOld(QStringLiteral("ABC.pdf"))));
}

// An exFAT image mounted through FUSE: a real volume that ignores letter case.
// Needs root, /dev/fuse, a loop device and the exFAT tools.
class exfatVolume {
public:
    explicit exfatVolume(const QString &folder) : image(folder + QStringLiteral("/volume.img")),
                                                  mountPoint(folder + QStringLiteral("/volume"))
    {
        if (::geteuid() != 0 || !QFileInfo::exists(QStringLiteral("/dev/fuse"))) {
            why = "mounting needs root and /dev/fuse";
            return;
        }
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(16 << 20) || !QDir().mkpath(mountPoint)) {
            why = "no room for the image";
            return;
        }
        file.close();
        QString out;
        if (!run(QStringLiteral("mkfs.exfat"), {image}, out)) {
            why = "mkfs.exfat failed (package exfatprogs)";
            return;
        }
        if (!run(QStringLiteral("losetup"), {QStringLiteral("-f"), QStringLiteral("--show"), image}, loop)) {
            why = "no loop device";
            return;
        }
        loop = loop.trimmed();
        if (!run(QStringLiteral("mount.exfat-fuse"), {loop, mountPoint}, out)) {
            why = "mount.exfat-fuse failed (package exfat-fuse)";
            return;
        }
        mounted = true;
    }
    ~exfatVolume()
    {
        QString out;
        if (mounted)
            run(QStringLiteral("umount"), {mountPoint}, out);
        if (!loop.isEmpty())
            run(QStringLiteral("losetup"), {QStringLiteral("-d"), loop}, out);
    }

    QString image, mountPoint, loop;
    bool mounted = false;
    const char *why = "";

private:
    static bool run(const QString &program, const QStringList &arguments, QString &out)
    {
        QProcess process;
        process.start(program, arguments);
        if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return false;
        out = QString::fromLocal8Bit(process.readAllStandardOutput());
        return true;
    }
};

TEST_F(runFilingTest, FilingOntoExfat)
{
    exfatVolume volume(root.path());
    if (!volume.mounted)
        GTEST_SKIP() << "no exFAT volume: " << volume.why;
    const QDir watchOnVolume(volume.mountPoint + QStringLiteral("/watch"));
    const QString oldFolder = watchOnVolume.filePath(QStringLiteral("旧版"));
    ASSERT_TRUE(QDir().mkpath(oldFolder));

    // Names that differ beyond letter case are two files there as anywhere.
    write(oldFolder + QStringLiteral("/A123_v1.pdf"), "old", oldModified);
    flags(false, false, true);
    ASSERT_TRUE(filing.adjustLater(watchOnVolume.path()));
    EXPECT_EQ(QDir(oldFolder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("A123_v2.pdf")});
    EXPECT_EQ(read(oldFolder + QStringLiteral("/A123_v2.pdf")), "new");
    ASSERT_TRUE(QFile::remove(oldFolder + QStringLiteral("/A123_v2.pdf")));

    // One name replaces the file of that name.
    prepare(QStringLiteral("X.pdf"), QStringLiteral("X.pdf"));
    write(oldFolder + QStringLiteral("/X.pdf"), "old", oldModified);
    flags(false, false, true);
    ASSERT_TRUE(filing.adjustLater(watchOnVolume.path()));
    EXPECT_EQ(read(oldFolder + QStringLiteral("/X.pdf")), "new");
    ASSERT_TRUE(QFile::remove(oldFolder + QStringLiteral("/X.pdf")));

    prepare(QStringLiteral("ABC.pdf"), QStringLiteral("abc.pdf"));
    write(oldFolder + QStringLiteral("/ABC.pdf"), "old", oldModified);
    expectCaseClashKeepsBoth(filing, watchOnVolume.path(), oldFolder + QStringLiteral("/ABC.pdf"));
}

TEST_F(runFilingTest, AFilingKilledAtAnyStepIsFinishedWhole)
{
    // Stock copies, the old file removed, the new one moved into "旧版"; with
    // `earlier` "旧版" also holds an earlier file of the new input's name.
    struct row {
        const char *what;
        const char *kind;   // the call the kill comes at; none: killed before the first, or not at all
        int at;
        bool earlier;
    };
    const row rows[] = {
        {"before anything was filed", "", 0, false},
        {"in the old copy", "copy", 1, false},
        {"before the old copy is named", "rename", 1, false},
        {"in the new copy", "copy", 2, false},
        {"before the new copy is named", "rename", 2, false},
        {"after the stock copies, before the hidden move", "rename", 3, false},
        {"after the hidden move", "replace", 1, false},
        {"after the earlier file was set aside", "replace", 1, true},
        {"after the replace", "remove", 1, false},
        {"after the replace, the earlier file aside", "remove", 1, true},
        {"before the earlier file is dropped", "remove", 2, true},
        {"after the whole filing", "", -1, true},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        SetUp();
        if (r.earlier)
            write(inOld(QStringLiteral("A123_v2.pdf")), "earlier", oldModified);
        flags(true, false, true);
        if (r.at == 0) {
            ASSERT_TRUE(filing.chooseNames(watch()));
        } else {
            filing.arm(QString::fromUtf8(r.kind), r.at, true);
            EXPECT_EQ(filing.adjustLater(watch()), r.at < 0);
        }
        runFiling again;
        takeOver(again);
        ASSERT_TRUE(again.resume(watch())) << again.error;
        EXPECT_EQ(allFiles(), (QStringList{"stock/A123_v2/2024-05-01(1)新版.pdf", "stock/A123_v2/2024-05-01(1)旧版.pdf",
                                           "watch/旧版/A123_v2.pdf", "work/old/A123_v1.pdf"}));
        EXPECT_EQ(read(inOld(QStringLiteral("A123_v2.pdf"))), "new");
        EXPECT_EQ(read(path(QStringLiteral("stock/A123_v2/2024-05-01(1)旧版.pdf"))), "old");
        EXPECT_EQ(read(path(QStringLiteral("stock/A123_v2/2024-05-01(1)新版.pdf"))), "new");
        clearRow();
    }
}

TEST_F(runFilingTest, AResumedFilingThatFailsIsTakenBackWhole)
{
    struct row {
        const char *what;
        const char *killKind;
        int killAt;
        const char *failKind;   // on resuming
        int failAt;
        int64_t code;
    };
    const row rows[] = {
        {"new copy fails after the old one was named", "rename", 2, "copy", 1, 12},
        {"new file not put in place after the hidden move", "replace", 1, "replace", 1, 8},
        {"old file not removed after the replace", "remove", 1, "remove", 1, 51},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        SetUp();
        flags(true, false, true);
        filing.arm(QString::fromUtf8(r.killKind), r.killAt, true);
        EXPECT_FALSE(filing.adjustLater(watch()));
        failingFiling again;
        takeOver(again);
        again.arm(QString::fromUtf8(r.failKind), r.failAt);
        EXPECT_FALSE(again.resume(watch()));
        EXPECT_EQ(again.error, r.code);
        // Both inputs where they were before the filing, and no copy of it in the stock.
        EXPECT_EQ(allFiles(), (QStringList{"watch/旧版/A123_v1.pdf", "work/new/A123_v2.pdf", "work/old/A123_v1.pdf"}));
        EXPECT_EQ(read(filing.newInput), "new");
        EXPECT_EQ(read(inOld(QStringLiteral("A123_v1.pdf"))), "old");
        clearRow();
    }
}

// A filing killed after a step and resumed later: meanwhile the operator has
// put a file under the old input's name into "旧版" (or a dated name in the
// stock folder is taken). A resumed step removes or replaces only the file the
// filing took for the old one; anything else stays as the operator left it.
TEST_F(runFilingTest, AResumedFilingTouchesNoFileThatCameAfterTheKill)
{
    struct row {
        const char *what;
        bool sameName, stock, update;
        const char *kind;   // the call the kill comes at
        int at;
        bool identityKnown;  // false: a record of an earlier version
        bool resumed;        // true: filed whole; false: taken back with code `code`
        int64_t code;
        runFiling::keptFile kept;
    };
    using kept = runFiling::keptFile;
    const row rows[] = {
        {"old file to be removed, move off", true, false, false, "remove", 1, true, true, 0, kept::another},
        {"old file to be removed after the move, names differ", false, false, true, "remove", 1, true, true, 0,
         kept::another},
        {"old file to be replaced by the new one of its name", true, false, true, "replace", 1, true, false, 8,
         kept::another},
        {"old file to be removed, nothing known of it", false, false, true, "remove", 1, false, true, 0,
         kept::unconfirmed},
        {"old file to be replaced, nothing known of it", true, false, true, "replace", 1, false, false, 8,
         kept::unconfirmed},
        {"old file removed, then a new one of its name, with stock copies", false, true, true, "", -1, true, true, 0,
         kept::another},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        const QString oldName = startRow(r.sameName);
        flags(r.stock, false, r.update);
        filing.arm(QString::fromUtf8(r.kind), r.at, true);
        EXPECT_EQ(filing.adjustLater(watch()), r.at < 0);
        // The operator's next old version, a file of its own.
        const QString later = inOld(oldName);
        QFile::remove(later);
        write(later, "operator's", oldModified);
        failingFiling again;
        takeOver(again);
        if (!r.identityKnown)
            again.names.oldFile = runFiling::fileIdentity();
        EXPECT_EQ(again.resume(watch()), r.resumed) << again.error;
        EXPECT_EQ(again.error, r.code);
        EXPECT_EQ(again.oldFileKept, r.kept);
        EXPECT_EQ(read(later), "operator's");
        if (r.resumed) {
            EXPECT_EQ(read(inOld(QStringLiteral("A123_v2.pdf"))), r.update && !r.sameName ? "new" : "operator's");
            EXPECT_EQ(QFileInfo::exists(filing.newInput), !r.update);
        } else {
            EXPECT_EQ(read(filing.newInput), "new");
        }
        for (const QString &file : allFiles())
            EXPECT_FALSE(QFileInfo(file).fileName().startsWith(u'.')) << file.toStdString();
        clearRow();
    }
}

TEST_F(runFilingTest, AResumedCopyNeverTakesOrDropsADatedFileItDidNotWrite)
{
    // Killed in the old copy; by the restart a dated file of that name is there
    // (another server's filing, or one the operator put there), of another
    // size, or of the copy's size and date with other bytes.
    for (const QByteArray &theirs : {QByteArray("another filing's"), QByteArray("odd")}) {
        SCOPED_TRACE(theirs.toStdString());
        SetUp();
        flags(true, false, true);
        filing.arm(QStringLiteral("copy"), 1, true);
        EXPECT_FALSE(filing.adjustLater(watch()));
        const QString dated = path(QStringLiteral("stock/A123_v2/2024-05-01(1)旧版.pdf"));
        write(dated, theirs, oldModified);
        runFiling again;
        takeOver(again);
        EXPECT_FALSE(again.resume(watch()));
        EXPECT_EQ(again.error, 12);
        EXPECT_EQ(read(dated), theirs);
        EXPECT_EQ(allFiles(), (QStringList{"stock/A123_v2/2024-05-01(1)旧版.pdf", "watch/旧版/A123_v1.pdf",
                                           "work/new/A123_v2.pdf", "work/old/A123_v1.pdf"}));
        clearRow();
    }
}

// A share that keeps no date a program sets: the filing's own copies bear the
// time they were made. A resumed filing still knows them by their bytes, and
// one taken back drops them.
TEST_F(runFilingTest, TheFilingsOwnStockCopiesAreKnownByTheirBytesWhateverTheirDates)
{
    for (const bool takenBack : {false, true}) {
        SCOPED_TRACE(takenBack ? "taken back" : "finished");
        SetUp();
        flags(true, false, true);
        // Killed after both copies were named, before the new input moved.
        filing.arm(QStringLiteral("rename"), 3, true);
        EXPECT_FALSE(filing.adjustLater(watch()));
        const QString copies[] = {path(QStringLiteral("stock/A123_v2/2024-05-01(1)旧版.pdf")),
                                  path(QStringLiteral("stock/A123_v2/2024-05-01(1)新版.pdf"))};
        for (const QString &copy : copies) {
            QFile made(copy);
            ASSERT_TRUE(made.open(QIODevice::ReadWrite));
            ASSERT_TRUE(made.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime));
        }
        failingFiling again;
        takeOver(again);
        if (takenBack)
            again.arm(QStringLiteral("replace"), 1);
        EXPECT_EQ(again.resume(watch()), !takenBack) << again.error;
        if (takenBack) {
            EXPECT_EQ(allFiles(), (QStringList{"watch/旧版/A123_v1.pdf", "work/new/A123_v2.pdf", "work/old/A123_v1.pdf"}));
        } else {
            EXPECT_EQ(allFiles(), (QStringList{"stock/A123_v2/2024-05-01(1)新版.pdf", "stock/A123_v2/2024-05-01(1)旧版.pdf",
                                               "watch/旧版/A123_v2.pdf", "work/old/A123_v1.pdf"}));
            EXPECT_EQ(read(copies[0]), "old");
        }
        clearRow();
    }
}

// A share mounted again after a power cut, or seen through another server's
// mount, gives the old file another device and file number (and sshfs may
// keep its date to the second only): a resumed filing still knows it by its
// size and date, and removes it.
TEST_F(runFilingTest, AResumedFilingKnowsTheOldFileAfterTheShareIsMountedAgain)
{
    struct row {
        const char *what;
        bool update;
        const char *kind;   // the call the kill comes at
        int at;
    };
    const row rows[] = {
        {"old file to be removed, move off", false, "remove", 1},
        {"old file to be removed after the move, names differ", true, "remove", 1},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        SetUp();
        flags(false, false, r.update);
        filing.arm(QString::fromUtf8(r.kind), r.at, true);
        EXPECT_FALSE(filing.adjustLater(watch()));
        // The same bytes and date under another file number, as the mount
        // shows them now; the record's device is of the mount before.
        const QString old = inOld(QStringLiteral("A123_v1.pdf"));
        ASSERT_TRUE(QFile::remove(old));
        write(old, "old", oldModified);
        runFiling again;
        takeOver(again);
        again.names.oldFile.device += 1;
        again.names.oldFile.inode += 1;
        ASSERT_TRUE(again.resume(watch())) << again.error;
        EXPECT_EQ(again.oldFileKept, runFiling::keptFile::none);
        EXPECT_FALSE(QFileInfo::exists(old)) << "the inspected old file was kept";
        EXPECT_EQ(QFileInfo::exists(inOld(QStringLiteral("A123_v2.pdf"))), r.update);
        clearRow();
    }
}

// A new version byte for byte the old one and of its date, killed once it had
// replaced the old file: where file numbers last its own number tells it and
// the filing is finished; where they do not, nothing tells it from the old
// file, and the resumed filing finds no new version (the caller gives it up).
TEST_F(runFilingTest, ANewVersionOfTheOldOnesBytesAndDateIsFoundByItsNumberAlone)
{
    for (const bool numbered : {true, false}) {
        SCOPED_TRACE(numbered ? "numbers that last" : "numbers that do not last");
        const QString old = inOld(startRow(true));
        flags(false, false, true);
        write(filing.newInput, "old", oldModified);
        filing.oldFileSeen = fileIdentity::of(old);
        ASSERT_TRUE(filing.oldFileSeen.numbered) << "the test's folder keeps no lasting file numbers";
        filing.oldFileSeen.numbered = numbered;
        ASSERT_TRUE(filing.adjustLater(watch())) << filing.error;
        failingFiling again;
        takeOver(again);
        EXPECT_EQ(again.resume(watch()), numbered) << again.error;
        EXPECT_FALSE(again.held);
        EXPECT_EQ(read(old), "old");
        clearRow();
    }
}

// The look at the old file as the inspection copied it gave no answer, twice
// more: no file found under its name later stands in for it by its numbers.
// The bytes of the inspected copy alone tell it, and without that copy the
// file stays.
TEST_F(runFilingTest, AnOldFileWhoseLookGaveNoAnswerIsToldByItsCopysBytesAlone)
{
    enum class since { nothing, savedOver, copyGone };
    struct row {
        const char *what;
        bool update;
        since happened;
        runFiling::keptFile kept;
    };
    using kept = runFiling::keptFile;
    const row rows[] = {
        {"the old file itself, move off", false, since::nothing, kept::none},
        {"the old file itself, moved into 旧版", true, since::nothing, kept::none},
        {"saved over, of its size and date, move off", false, since::savedOver, kept::another},
        {"saved over, of its size and date, moved into 旧版", true, since::savedOver, kept::another},
        {"the inspected copy gone, move off", false, since::copyGone, kept::unconfirmed},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        const QString old = inOld(startRow(true));
        flags(false, false, r.update);
        filing.oldFileSeen.is = fileIdentity::state::unread;
        filing.oldFileSeen.error = EIO;
        if (r.happened == since::savedOver) {
            ASSERT_TRUE(saveOver(old, "opr", oldModified));
        } else if (r.happened == since::copyGone) {
            ASSERT_TRUE(QFile::remove(filing.oldInput));
        }
        const bool refused = r.kept != kept::none && r.update;
        EXPECT_EQ(filing.adjustLater(watch()), !refused) << filing.error;
        EXPECT_EQ(filing.oldFileKept, r.kept);
        EXPECT_EQ(filing.names.oldFile.is, fileIdentity::state::unread) << "another file's look stood in for it";
        const QByteArray under = r.happened == since::savedOver ? "opr" : "old";
        EXPECT_EQ(read(old), r.kept != kept::none ? under : r.update ? QByteArray("new") : QByteArray("<missing>"));
        EXPECT_EQ(read(filing.newInput), r.update && !refused ? "<missing>" : "new");
        clearRow();
    }
}

// The inspection copied the old file long before the filing; the operator put
// the next old version into "旧版" under its name meanwhile. The filing removes
// only the file the inspection saw: the operator's file stays, told of, and a
// replace that would overwrite it is taken back.
TEST_F(runFilingTest, AFileThatCameUnderTheOldNameDuringTheInspectionIsKept)
{
    struct row {
        const char *what;
        bool sameName, update;
        bool filed;                   // false: taken back with code 8
        runFiling::keptFile kept;
    };
    using kept = runFiling::keptFile;
    const row rows[] = {
        {"one name, move off", true, false, true, kept::another},
        {"names differ, moved into 旧版", false, true, true, kept::another},
        {"one name, moved into 旧版", true, true, false, kept::another},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        const QString oldName = startRow(r.sameName);
        flags(false, false, r.update);
        filing.oldFileSeen = fileIdentity::of(inOld(oldName));
        QFile::remove(inOld(oldName));
        write(inOld(oldName), "operator's", oldModified);
        EXPECT_EQ(filing.adjustLater(watch()), r.filed) << filing.error;
        EXPECT_EQ(filing.error, r.filed ? 0 : 8);
        EXPECT_EQ(filing.oldFileKept, r.kept);
        EXPECT_EQ(read(inOld(oldName)), "operator's");
        if (r.update && !r.sameName) {
            EXPECT_EQ(read(inOld(QStringLiteral("A123_v2.pdf"))), "new");
        }
        EXPECT_EQ(read(filing.newInput), r.update && r.filed ? "<missing>" : "new");
        clearRow();
    }
}

// Versions of one size and date (uncompressed TIFFs of one page size, files
// unpacked from one archive): the bytes of the inspected copy of the old file
// tell the old file from the new version, or from the operator's next old
// version, where its size and date cannot.
TEST_F(runFilingTest, VersionsOfOneSizeAndDateAreToldApartByTheirBytes)
{
    struct row {
        const char *what;
        bool sameName, update;
        bool operatorsFile;   // the operator's file of the old one's size and date comes under its name
        const char *kind;     // the call a kill comes at, the filing then resumed; none: not killed
        int at;
        bool filed;           // false: taken back with code 8
        runFiling::keptFile kept;
    };
    using kept = runFiling::keptFile;
    const row rows[] = {
        {"one name moved, resumed after the replace", true, true, false, "", -1, true, kept::none},
        {"one name moved, resumed after the hidden move", true, true, false, "replace", 1, true, kept::none},
        {"operator's file, one name, move off", true, false, true, "", 0, true, kept::another},
        {"operator's file, names differ, moved", false, true, true, "", 0, true, kept::another},
        {"operator's file, one name, moved", true, true, true, "", 0, false, kept::another},
        {"operator's file after the kill, names differ, moved", false, true, true, "remove", 1, true, kept::another},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        const QString oldName = startRow(r.sameName);
        flags(false, false, r.update);
        // "old", "new" and "opr": three bytes each, all of the old file's date.
        write(filing.newInput, "new", oldModified);
        filing.oldFileSeen = fileIdentity::of(inOld(oldName));
        const QString later = inOld(oldName);
        const auto operatorsFile = [&] {
            QFile::remove(later);
            write(later, "opr", oldModified);
        };
        runFiling *last = &filing;
        failingFiling again;
        if (r.at == 0) {
            if (r.operatorsFile)
                operatorsFile();
            EXPECT_EQ(filing.adjustLater(watch()), r.filed) << filing.error;
        } else {
            filing.arm(QString::fromUtf8(r.kind), r.at, true);
            EXPECT_EQ(filing.adjustLater(watch()), r.at < 0);
            if (r.operatorsFile)
                operatorsFile();
            takeOver(again);
            EXPECT_EQ(again.resume(watch()), r.filed) << again.error;
            last = &again;
        }
        EXPECT_EQ(last->error, r.filed ? 0 : 8);
        EXPECT_EQ(last->oldFileKept, r.kept);
        if (r.operatorsFile) {
            EXPECT_EQ(read(later), "opr");
        }
        if (r.update && r.filed) {
            EXPECT_EQ(read(inOld(QStringLiteral("A123_v2.pdf"))), "new");
        }
        EXPECT_EQ(read(filing.newInput), r.update && r.filed ? "<missing>" : "new");
        for (const QString &file : allFiles())
            EXPECT_FALSE(QFileInfo(file).fileName().startsWith(u'.')) << file.toStdString();
        clearRow();
    }
}

// Where the file system keeps file numbers and change times for good (a local
// disk, NFS, SMB), the identity taken as the inspection copied the old file
// tells it from any other without a read. The bytes are read only where the
// numbers cannot tell: a share mounted again (another device), a record
// without the change time (an earlier version, or a FUSE mount that numbers
// files by name), or the same file changed since.
TEST_F(runFilingTest, TheOldFileIsToldByItsNumbersWithoutAReadWhereTheyLast)
{
    enum class since { nothing, remounted, noLastingNumbers, rightsChanged, writtenInPlaceDatedBack, savedOver };
    struct row {
        const char *what;
        bool sameName, update;
        since happened;
        bool read;            // the old file in "旧版" read by the filing
        runFiling::keptFile kept;
    };
    using kept = runFiling::keptFile;
    const row rows[] = {
        {"one name, move off", true, false, since::nothing, false, kept::none},
        {"names differ, moved into 旧版", false, true, since::nothing, false, kept::none},
        {"one name, moved into 旧版", true, true, since::nothing, false, kept::none},
        {"the share mounted again", true, false, since::remounted, true, kept::none},
        {"numbers that do not last, moved", true, true, since::noLastingNumbers, true, kept::none},
        {"its rights changed since", true, false, since::rightsChanged, true, kept::none},
        {"written in place, of its size and date", true, false, since::writtenInPlaceDatedBack, true, kept::another},
        {"saved over, of its size and date, moved", true, true, since::savedOver, false, kept::another},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        const QString oldName = startRow(r.sameName);
        const QString old = inOld(oldName);
        flags(false, false, r.update);
        filing.oldFileSeen = fileIdentity::of(old);
        ASSERT_TRUE(filing.oldFileSeen.numbered) << "the test's folder keeps no lasting file numbers";
        switch (r.happened) {
        case since::nothing:
            break;
        case since::remounted:
            filing.oldFileSeen.device += 1;
            break;
        case since::noLastingNumbers:
            filing.oldFileSeen.numbered = false;
            break;
        case since::rightsChanged:
            ASSERT_EQ(::chmod(QFile::encodeName(old).constData(), 0600), 0);
            break;
        case since::writtenInPlaceDatedBack:
            write(old, "opr", oldModified);
            break;
        case since::savedOver:
            ASSERT_TRUE(saveOver(old, "opr", oldModified));
            break;
        }
        const bool other = r.kept != kept::none;
        EXPECT_EQ(filing.adjustLater(watch()), !(other && r.update && r.sameName)) << filing.error;
        EXPECT_EQ(filing.oldFileKept, r.kept);
        EXPECT_EQ(filing.opened[old] > 0, r.read) << filing.opened[old] << " opens";
        if (other) {
            EXPECT_EQ(read(old), "opr");
        } else {
            EXPECT_EQ(read(old), r.update && r.sameName ? "new" : "<missing>");
        }
        clearRow();
    }
}

// Where the bytes decide, a file saved over the old name once the filing has
// opened the old file is not the file read: it stays, told of, and a replace
// that would overwrite it is refused, whether or not it is of the old one's
// size and date, and whether it comes as the old file is opened or while it
// is read (as the inspected copy is opened, after the open file was looked at).
TEST_F(runFilingTest, AFileSavedOverTheOldNameWhileTheFilingReadsTheOldFileIsKept)
{
    struct row {
        const char *what;
        bool sameName, update;
        bool alike;        // the operator's file of the old one's size and date
        bool duringRead;   // false: as the old file is opened
    };
    const row rows[] = {
        {"one name, move off, as it is opened", true, false, false, false},
        {"one name, move off, of its size and date, as it is read", true, false, true, true},
        {"names differ, moved into 旧版, of its size and date, as it is read", false, true, true, true},
        {"one name, moved into 旧版, as it is opened", true, true, false, false},
        {"one name, moved into 旧版, as it is read", true, true, false, true},
        {"one name, moved into 旧版, of its size and date, as it is read", true, true, true, true},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        const QString old = startReadingRow(r.sameName, r.update);
        const QByteArray operators = r.alike ? "opr" : "the operator's";
        bool swapped = false;
        filing.whileOpen = [&](const QString &path) {
            if (path != (r.duringRead ? filing.oldInput : old) || swapped)
                return;
            swapped = saveOver(old, operators, r.alike ? oldModified : newModified);
        };
        const bool refused = r.update && r.sameName;
        EXPECT_EQ(filing.adjustLater(watch()), !refused) << filing.error;
        EXPECT_TRUE(swapped);
        EXPECT_EQ(filing.error, refused ? 8 : 0);
        EXPECT_EQ(filing.oldFileKept, runFiling::keptFile::another);
        EXPECT_EQ(read(old), operators);
        EXPECT_EQ(read(filing.newInput), r.update && !refused ? "<missing>" : "new");
        clearRow();
    }
}

// A read that fails (a share's passing fault, a file another client holds)
// proves nothing: it is tried again, and a file that still cannot be read is
// kept and told of as unconfirmed, never taken for another nor removed or
// replaced.
TEST_F(runFilingTest, AReadThatFailsNeverCallsTheFileAnother)
{
    struct row {
        const char *what;
        bool sameName, update;
        bool failCopy;    // the inspected copy fails, not the file in "旧版"
        int failures;
        bool confirmed;   // read on a later try: removed or replaced
    };
    const row rows[] = {
        {"one name, move off, the first open fails", true, false, false, 1, true},
        {"one name, moved, the first two opens fail", true, true, false, 2, true},
        {"one name, move off, every open fails", true, false, false, 99, false},
        {"names differ, moved, every open fails", false, true, false, 99, false},
        {"one name, moved, every open fails", true, true, false, 99, false},
        {"one name, move off, the inspected copy cannot be read", true, false, true, 99, false},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        const QString old = startReadingRow(r.sameName, r.update);
        filing.failReadsOf = r.failCopy ? filing.oldInput : old;
        filing.failReads = r.failures;
        const bool refused = !r.confirmed && r.update && r.sameName;
        EXPECT_EQ(filing.adjustLater(watch()), !refused) << filing.error;
        EXPECT_EQ(filing.error, refused ? 8 : 0);
        if (r.confirmed) {
            EXPECT_EQ(filing.oldFileKept, runFiling::keptFile::none);
            EXPECT_EQ(filing.opened[filing.failReadsOf], r.failures + 1);
            EXPECT_EQ(read(old), r.update ? "new" : "<missing>");
        } else {
            EXPECT_EQ(filing.oldFileKept, runFiling::keptFile::unread);
            EXPECT_FALSE(filing.keptReason.isEmpty());
            EXPECT_EQ(filing.opened[filing.failReadsOf], 3) << "tried other than three times";
            EXPECT_EQ(read(old), "old");
            EXPECT_EQ(read(filing.newInput), r.update && !refused ? "<missing>" : "new");
        }
        clearRow();
    }
}

// Killed after the new version of the old one's size and date replaced the
// old file, on a share whose numbers do not tell: a resumed filing that cannot
// read whether the file there is the old one or the new version neither
// finishes nor takes anything back, and touches nothing.
TEST_F(runFilingTest, AResumedFilingThatCannotReadTheFileUnderTheOldNameLeavesEverything)
{
    startReadingRow(true, true);
    write(filing.newInput, "new", oldModified);
    // Killed after the replace, before the filing was marked done.
    ASSERT_TRUE(filing.adjustLater(watch())) << filing.error;
    ASSERT_EQ(read(inOld(QStringLiteral("A123_v2.pdf"))), "new");
    const QStringList before = allFiles();
    failingFiling again;
    takeOver(again);
    again.failReadsOf = inOld(QStringLiteral("A123_v2.pdf"));
    again.failReads = 99;
    EXPECT_FALSE(again.resume(watch()));
    EXPECT_TRUE(again.held);
    EXPECT_EQ(again.heldFile, inOld(QStringLiteral("A123_v2.pdf")));
    EXPECT_FALSE(again.heldReason.isEmpty());
    EXPECT_EQ(again.oldFileKept, runFiling::keptFile::none);
    EXPECT_EQ(allFiles(), before);
    EXPECT_EQ(read(inOld(QStringLiteral("A123_v2.pdf"))), "new");
    // Readable again, the next try finishes it.
    failingFiling later;
    takeOver(later);
    EXPECT_TRUE(later.resume(watch())) << later.error;
    EXPECT_EQ(read(inOld(QStringLiteral("A123_v2.pdf"))), "new");
}

TEST_F(runFilingTest, NamesOfTheLongestLegalLengthAreFiled)
{
    // 83 characters of three bytes, two of one and ".pdf": 255 bytes.
    const QString newName = QString(83, QChar(0x3042)) + QStringLiteral("ab.pdf");
    const QString oldName = QString(83, QChar(0x3044)) + QStringLiteral("ab.pdf");
    ASSERT_EQ(QFile::encodeName(newName).size(), 255);
    struct row {
        const char *what;
        QString oldName;
        bool earlier;   // "旧版" holds an earlier file of the new input's name
    };
    const row rows[] = {
        {"one name", newName, false},
        {"two names, an earlier file of the new name set aside", oldName, true},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        SetUp();
        for (const char *file : {"watch/旧版/A123_v1.pdf", "work/old/A123_v1.pdf", "work/new/A123_v2.pdf"})
            QFile::remove(path(QString::fromUtf8(file)));
        prepare(r.oldName, newName);
        if (r.earlier)
            write(inOld(newName), "earlier", oldModified);
        flags(true, false, true);
        ASSERT_TRUE(filing.adjustLater(watch())) << filing.error;
        const QString stock = QStringLiteral("stock/") + QFileInfo(newName).completeBaseName() + u'/';
        QStringList expected = {QStringLiteral("watch/旧版/") + newName, QStringLiteral("work/old/") + r.oldName,
                                stock + QStringLiteral("2024-05-01(1)旧版.pdf"),
                                stock + QStringLiteral("2024-05-01(1)新版.pdf")};
        expected.sort();
        EXPECT_EQ(allFiles(), expected);
        EXPECT_EQ(read(inOld(newName)), "new");
        QDir(watch()).removeRecursively();
        QDir(path(QStringLiteral("work"))).removeRecursively();
        QDir(path(QStringLiteral("stock"))).removeRecursively();
    }
}

TEST(fileIdentityTimes, OneFileSeenThroughSharesOfOtherPrecisions)
{
    constexpr int64_t s = 1000000000;
    const int64_t t = 1700000001 * s;   // a whole odd second
    struct row {
        const char *what;
        int64_t a, b;
        bool same;
    };
    const row rows[] = {
        {"the same time", t + 123456789, t + 123456789, true},
        {"cut to the second (sshfs)", t + 123456789, t, true},
        {"cut to a tenth of a microsecond (SMB)", t + 123456789, t + 123456700, true},
        {"the next second", t + 123456789, t + s, false},
        {"another nanosecond", t + 123456789, t + 123456788, false},
        {"cut to two seconds (FAT)", t + 123456789, t - s, true},
        {"two seconds before", t + 123456789, t - 3 * s, false},
        {"another second of one precision", t, t + s, false},
        {"before the epoch, cut to the second", -s - 5, -2 * s, true},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(fileIdentity::sameTime(r.a, r.b), r.same);
        EXPECT_EQ(fileIdentity::sameTime(r.b, r.a), r.same);
    }
    fileIdentity one, other;
    one.is = other.is = fileIdentity::state::present;
    one.size = other.size = 3;
    one.modified = t + 5;
    other.modified = t;
    other.device = 41;
    other.inode = 4;
    EXPECT_TRUE(one.matches(other)) << "device and file number decided";
    other.size = 4;
    EXPECT_FALSE(one.matches(other)) << "another size";
    other.size = 3;
    other.is = fileIdentity::state::unknown;
    EXPECT_FALSE(one.matches(other)) << "an identity not taken";
}

TEST(runFilingNames, SafeComponentsAndCopyNames)
{
    EXPECT_EQ(runFiling::safeComponent(QString()), QStringLiteral("_"));
    EXPECT_EQ(runFiling::safeComponent(QStringLiteral(".")), QStringLiteral("_"));
    EXPECT_EQ(runFiling::safeComponent(QStringLiteral("..")), QStringLiteral("_"));
    EXPECT_EQ(runFiling::safeComponent(QStringLiteral("..A1")), QStringLiteral("..A1"));
    EXPECT_EQ(runFiling::stockCopyName(QDate(2024, 5, 1), 12, true, QStringLiteral(".PDF")),
              QStringLiteral("2024-05-01(12)新版.PDF"));
}

} // namespace
