/*
 * Checks the names of temporary files and the sweep that removes those left by ended servers. A
 * name carries a machine key, a process number and a random part; parsePartFileName reads the
 * first two back, and removeLeftPartFiles uses them to decide what may go. The machine key is
 * state shared by the whole process, so a test that changes it with setPartFileOwner has to reset
 * it.
 */
#include "output/leftPartFiles.h"
#include "output/resultFiles.h"
#include "support/childProcesses.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Builds a name of the same form for a chosen machine and process. The number is written as eight
// hexadecimal digits with leading zeros, so 42 becomes 0000002a.
QString partName(const QString &owner, int64_t pid, const char *random = "0badf00d")
{
    return QStringLiteral(".brenk-%1-%2-%3.part")
        .arg(owner)
        .arg(uint(pid), 8, 16, QLatin1Char('0'))
        .arg(QLatin1String(random));
}

QStringList namesIn(const QString &folder)
{
    // Hidden is needed because the temporary names begin with a dot and would otherwise be missing
    // from the list.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

TEST(partFiles, aTemporaryNameTellsItsMachineAndProcessAtOneLength)
{
    QTemporaryDir folder;
    setPartFileOwner(QStringLiteral("0a1b2c3d4e5f"));
    // The name takes the key in force at this moment, so the name and partFileOwner are both
    // fetched before the next change of key.
    const QString first = QFileInfo(reserveTemporaryName(folder.path())).fileName();
    const QString mine = partFileOwner();
    // A key of 72 characters, far beyond the 12 hexadecimal digits that a name has room for.
    setPartFileOwner(QStringLiteral("machine-") + QString(64, u'f'));
    const QString second = QFileInfo(reserveTemporaryName(folder.path())).fileName();
    const QString longKey = partFileOwner();
    setPartFileOwner(QString());

    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\.brenk-[0-9a-f]{12}-[0-9a-f]{8}-[0-9a-f]{8}\\.part$"))
                    .match(first)
                    .hasMatch())
        << first.toStdString();
    EXPECT_EQ(first.size(), second.size()) << "a long machine key lengthens the name";
    EXPECT_NE(mine, longKey);
    QString owner;
    int64_t pid = 0;
    ASSERT_TRUE(parsePartFileName(first, owner, pid));
    EXPECT_EQ(owner, mine);
    EXPECT_EQ(pid, int64_t(::getpid()));
    // Refused in turn: a name without a machine part, a foreign name, a random part ending in g,
    // which is no hexadecimal digit, and an underscore in place of a dash.
    for (const QString &other : {QStringLiteral(".brenk-0123456789abcdef.part"), QStringLiteral("x.part"),
                                 QStringLiteral(".brenk-0a1b2c3d4e5f-0000002a-0badf00g.part"),
                                 QStringLiteral(".brenk-0a1b2c3d4e5f_0000002a-0badf00d.part")})
        EXPECT_FALSE(parsePartFileName(other, owner, pid)) << other.toStdString();
}

// What a cut-off save of this machine left goes; another machine's file, a
// live server's and anything else stay.
TEST(partFiles, theSweepRemovesOnlyThisMachinesFilesOfEndedServers)
{
    QTemporaryDir folder;
    const waitingCopy live;
    const pid_t ended = endedProcess();
    const QString mine = partFileOwner();
    const QString otherMachine = QStringLiteral("00112233aabb");
    // Were the two keys equal, the other machine's file would count as this machine's and its case
    // would prove nothing.
    ASSERT_NE(mine, otherMachine);
    struct testCase {
        const char *what;
        QString name;
        bool removed;
    };
    const std::vector<testCase> cases = {
        {"this machine, its server ended", partName(mine, ended, "00000001"), true},
        {"this machine, the number now another program's (the first process)", partName(mine, 1, "00000002"), true},
        {"this machine, its server still saving", partName(mine, live.pid, "00000003"), false},
        {"this very process", partName(mine, ::getpid(), "00000004"), false},
        {"another machine's, whatever its number", partName(otherMachine, ended, "00000005"), false},
        {"an earlier version's name, which tells no machine", QStringLiteral(".brenk-0123456789abcdef.part"), false},
        {"a result", QStringLiteral("doc.tif"), false},
    };
    for (const testCase &c : cases) {
        QFile file(QDir(folder.path()).filePath(c.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("part");
    }
    // A link of such a name is not followed to what it points at.
    const QString outside = QDir(folder.path()).filePath(QStringLiteral("outside"));
    ASSERT_TRUE(QDir().mkpath(outside));
    ASSERT_TRUE(QFile(outside + QStringLiteral("/kept")).open(QIODevice::WriteOnly));
    // The link's own name fits this machine and an ended process, so the name alone would allow
    // its removal.
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/kept"),
                            QDir(folder.path()).filePath(partName(mine, ended, "00000006"))));

    // Two of the seven files go, the ended server's and the one whose number belongs to another
    // program; the link is not counted.
    EXPECT_EQ(removeLeftPartFiles(folder.path()), 2);
    const QStringList left = namesIn(folder.path());
    for (const testCase &c : cases)
        EXPECT_EQ(left.contains(c.name), !c.removed) << c.what;
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/kept")));
    // A folder that does not exist gives 0, not an error.
    EXPECT_EQ(removeLeftPartFiles(folder.path() + QStringLiteral("/missing")), 0);
}
