// The hold on a machine folder as a lease: what another holder's claim file
// says keeps this server out, how long, and what the holder writes.
#include "automation/machineFolderClaim.h"
#include "support/childProcesses.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <initializer_list>
#include <thread>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray bootOfThisMachine()
{
    QFile file(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

// A claim as a server writes it; one without `machine` as an earlier version did.
QByteArray claimText(const QByteArray &holder, const QByteArray &boot, int counter, const char *state,
                     const QByteArray &machine = QByteArray())
{
    const QByteArray text =
        holder + '\n' + boot + '\n' + QByteArray::number(counter).rightJustified(12, '0') + '\n' + state + '\n';
    return machine.isEmpty() ? text : text + machine + '\n';
}

QByteArray machineOfThisMachine()
{
    QByteArray id;
    for (const char c : QSysInfo::machineUniqueId())
        if (std::isalnum(static_cast<unsigned char>(c)))
            id += c;
    return id;
}

// "host / user" of this server.
QByteArray hostAndUser()
{
    const passwd *entry = ::getpwuid(::getuid());
    return QSysInfo::machineHostName().toUtf8() + " / " +
           (entry ? QByteArray(entry->pw_name) : QByteArray::number(::getuid()));
}

QByteArray holderNamed(int64_t pid)
{
    return "press-7 / operator / " + QByteArray::number(pid);
}

class claimTest : public ::testing::Test {
protected:
    QString folder() const { return dir.path(); }
    QString claimFile() const { return QDir(dir.path()).filePath(machineFolderClaim::fileName); }
    QByteArray claimNow() const
    {
        QFile file(claimFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void write(const QByteArray &text) const
    {
        QFile file(claimFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    // Takes with this server's memory of what it saw, at `seconds` on its clock.
    machineFolderClaim::outcome takeAt(machineFolderClaim &claim, int seconds)
    {
        now = int64_t(seconds) * 1000;
        return claim.take(folder(), seen);
    }

    // What this server makes of each claim file at its first look at it.
    struct firstLook {
        const char *what;
        QByteArray text;
        bool held;
    };
    void expectFirstLooks(std::initializer_list<firstLook> cases)
    {
        for (const firstLook &c : cases) {
            SCOPED_TRACE(c.what);
            forgetSightings();
            write(c.text);
            machineFolderClaim claim;
            ASSERT_EQ(takeAt(claim, 0), c.held ? machineFolderClaim::held : machineFolderClaim::taken);
            if (c.held)
                EXPECT_EQ(claim.holder(), QString::fromUtf8(c.text.split('\n')[0]));
            else
                EXPECT_TRUE(claimNow().startsWith(QSysInfo::machineHostName().toUtf8() + " / "))
                    << "the claim names another";
        }
    }

    QTemporaryDir dir;
    int64_t now = 0;
    machineFolderClaim::sightings seen;
    void SetUp() override { forgetSightings(); }
    // This server as one that has never looked at a claim, on the test's clock.
    void forgetSightings()
    {
        seen = {};
        seen.now = [this] { return now; };
    }
};

// Whether a claim file that this server's lock does not stop keeps it out at its first look.
TEST_F(claimTest, aLiveLeaseOfAnotherHolderKeepsTheFolderWhateverTheLock)
{
    const QByteArray boot = bootOfThisMachine();
    ASSERT_FALSE(boot.isEmpty());
    const waitingCopy live;
    expectFirstLooks({
        {"another machine's holder", claimText(holderNamed(4242), "another-boot", 7, "held"), true},
        {"a live server of this machine", claimText(holderNamed(live.pid), boot, 7, "held"), true},
        {"let go by its holder", claimText(holderNamed(4242), "another-boot", 7, "free"), false},
        {"a server of this machine that was killed", claimText(holderNamed(endedProcess()), boot, 7, "held"), false},
        {"this machine, the number now another program's", claimText(holderNamed(1), boot, 7, "held"), false},
        {"this machine before a restart", claimText(holderNamed(live.pid), "earlier-boot", 7, "held"), true},
        {"an earlier version's text", holderNamed(4242), false},
        {"an empty file", QByteArray(), false},
    });
}

// This host, user and machine in another boot: a claim this machine left held
// by a crash or a power cut stands still, while a clone of this machine (one
// host name, user and machine id, always another boot) keeps renewing its own.
// The first is taken once it has stood still a few renewals, without telling
// of a holder; the second holds the folder as any other server's lease.
TEST_F(claimTest, aClaimOfThisHostUserAndMachineFromAnotherBootIsTakenOnceItHasStoodStill)
{
    const QByteArray machine = machineOfThisMachine();
    if (machine.isEmpty())
        GTEST_SKIP() << "this machine has no machine id";
    const int still = machineFolderClaim::earlierBootSeconds;
    const int lease = machineFolderClaim::leaseSeconds;
    const int renew = machineFolderClaim::renewSeconds;
    ASSERT_LT(still, lease);
    const QByteArray ours = hostAndUser() + " / 4242";
    {
        SCOPED_TRACE("left by this machine before a restart");
        write(claimText(ours, "earlier-boot", 7, "held", machine));
        machineFolderClaim claim;
        EXPECT_EQ(takeAt(claim, 100), machineFolderClaim::settling);
        EXPECT_EQ(takeAt(claim, 100 + still - 1), machineFolderClaim::settling);
        EXPECT_EQ(takeAt(claim, 100 + still), machineFolderClaim::taken);
    }
    {
        SCOPED_TRACE("renewed by a clone");
        int renewal = 1;
        write(claimText(ours, "clone-boot", renewal, "held", machine));
        machineFolderClaim claim;
        EXPECT_EQ(takeAt(claim, 200), machineFolderClaim::settling);
        int last = 200;
        for (int at = 200 + renew; at <= 200 + lease + 2 * still; at += renew) {
            write(claimText(ours, "clone-boot", ++renewal, "held", machine));
            EXPECT_EQ(takeAt(claim, at), machineFolderClaim::held) << at - 200 << " s after the first look";
            last = at;
        }
        EXPECT_EQ(claim.holder(), QString::fromUtf8(ours));
        // Once seen to change, it is a live holder's lease, not waited for as a claim left behind.
        EXPECT_EQ(takeAt(claim, last + still), machineFolderClaim::held);
        EXPECT_EQ(takeAt(claim, last + lease - 1), machineFolderClaim::held);
        EXPECT_EQ(takeAt(claim, last + lease), machineFolderClaim::taken);
    }
    // Any other claim is held from the first look for the whole lease: one
    // without the machine may be another machine's of the same name.
    const struct {
        const char *what;
        QByteArray text;
    } others[] = {
        {"the same, written by an earlier version", claimText(ours, "earlier-boot", 7, "held")},
        {"another user of this machine",
         claimText(QSysInfo::machineHostName().toUtf8() + " / someone / 4242", "earlier-boot", 7, "held", machine)},
        {"a machine of this name with another id", claimText(ours, "earlier-boot", 7, "held", "0123456789abcdef")},
        {"another host of this machine id", claimText(holderNamed(4242), "earlier-boot", 7, "held", machine)},
    };
    for (const auto &c : others) {
        SCOPED_TRACE(c.what);
        forgetSightings();
        write(c.text);
        machineFolderClaim claim;
        EXPECT_EQ(takeAt(claim, 300), machineFolderClaim::held);
        EXPECT_EQ(claim.holder(), QString::fromUtf8(c.text.split('\n')[0]));
        EXPECT_EQ(takeAt(claim, 300 + still), machineFolderClaim::held);
        EXPECT_EQ(takeAt(claim, 300 + lease - 1), machineFolderClaim::held);
        EXPECT_EQ(takeAt(claim, 300 + lease), machineFolderClaim::taken);
    }
    // What this server writes names its machine on a line of its own after
    // the four that earlier versions read.
    ASSERT_TRUE(QFile::remove(claimFile()));
    machineFolderClaim claim;
    ASSERT_EQ(claim.take(folder()), machineFolderClaim::taken);
    const QList<QByteArray> lines = claimNow().split('\n');
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[3], "held");
    EXPECT_EQ(lines[4], machine);
}

// Where the lock cannot be trusted the new holder waits, as the caller waits,
// and reads its claim back: another server that wrote meanwhile holds the folder.
TEST_F(claimTest, onAShareWithoutTrustedLocksTheClaimIsReadBackAfterTheCallersWait)
{
    for (const bool otherWrote : {false, true}) {
        SCOPED_TRACE(otherWrote ? "another server wrote meanwhile" : "nobody else wrote");
        QFile::remove(claimFile());
        seen.locksShared = [](int) { return false; };
        std::vector<double> waits;
        QByteArray duringWait;
        seen.wait = [&](double seconds) {
            waits.push_back(seconds);
            duringWait = claimNow();
            if (otherWrote)
                write(claimText(holderNamed(4242), "another-boot", 1, "held"));
        };
        machineFolderClaim claim;
        ASSERT_EQ(takeAt(claim, 0), otherWrote ? machineFolderClaim::held : machineFolderClaim::taken);
        EXPECT_EQ(waits, std::vector<double>{0.5});
        EXPECT_TRUE(duringWait.startsWith(hostAndUser() + " / " + QByteArray::number(::getpid()) + '\n'))
            << duringWait.constData();
        EXPECT_EQ(duringWait.split('\n').value(3), "held");
        if (otherWrote) {
            EXPECT_EQ(claim.holder(), QString::fromUtf8(holderNamed(4242)));
            EXPECT_EQ(claimNow().split('\n').value(0), holderNamed(4242)) << "the other's claim was written over";
        }
    }
    // A share whose locks hold needs no wait.
    seen.locksShared = [](int) { return true; };
    seen.wait = [](double) { ADD_FAILURE() << "waited where the lock holds"; };
    QFile::remove(claimFile());
    machineFolderClaim claim;
    EXPECT_EQ(takeAt(claim, 0), machineFolderClaim::taken);
}

// Judged by this server's own clock from the moment it sees a text: a claim
// renewed is held, one left unchanged for the lease time is free.
TEST_F(claimTest, aLeaseNotRenewedForTheLeaseTimeIsFree)
{
    const int lease = machineFolderClaim::leaseSeconds;
    write(claimText(holderNamed(4242), "another-boot", 1, "held"));
    machineFolderClaim claim;
    EXPECT_EQ(takeAt(claim, 100), machineFolderClaim::held);
    EXPECT_EQ(takeAt(claim, 100 + lease - 10), machineFolderClaim::held);
    write(claimText(holderNamed(4242), "another-boot", 2, "held"));   // renewed
    EXPECT_EQ(takeAt(claim, 100 + lease - 1), machineFolderClaim::held);
    EXPECT_EQ(takeAt(claim, 100 + 2 * lease - 2), machineFolderClaim::held);
    EXPECT_EQ(takeAt(claim, 100 + 2 * lease - 1), machineFolderClaim::taken);
    // The clock the holder's machine went by plays no part: only the change counts.
    claim.drop();
    machineFolderClaim fresh;
    write(claimText(holderNamed(4242), "another-boot", 2, "held"));
    EXPECT_EQ(takeAt(fresh, 100 + 2 * lease), machineFolderClaim::held) << "the text seen before counted as unchanged";
}

// The holder rewrites its claim while it holds the folder, at one length, and
// marks it free as it lets go, so that nobody waits the lease out.
TEST_F(claimTest, theHolderRenewsItsClaimAndMarksItFreeAsItLetsGo)
{
    machineFolderClaim claim;
    ASSERT_EQ(takeAt(claim, 0), machineFolderClaim::taken);
    const QByteArray first = claimNow();
    const QList<QByteArray> lines = first.split('\n');
    ASSERT_GE(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith(QSysInfo::machineHostName().toUtf8() + " / ")) << lines[0].constData();
    EXPECT_TRUE(lines[0].endsWith(" / " + QByteArray::number(::getpid()))) << lines[0].constData();
    EXPECT_EQ(lines[3], "held");
    std::this_thread::sleep_for(std::chrono::seconds(machineFolderClaim::renewSeconds) + std::chrono::milliseconds(700));
    const QByteArray renewed = claimNow();
    EXPECT_NE(renewed, first) << "the claim was not renewed";
    EXPECT_EQ(renewed.size(), first.size());
    EXPECT_EQ(renewed.split('\n').value(3), "held");

    // Another holder in the same process is kept out by the lock, at once.
    machineFolderClaim second;
    EXPECT_EQ(second.take(folder()), machineFolderClaim::held);
    claim.drop();
    EXPECT_EQ(claimNow().split('\n').value(3), "free");
    EXPECT_EQ(second.take(folder()), machineFolderClaim::taken);
    // Every take writes a text none before it wrote: a reader that sees only
    // the first text of each take still sees a live claim change.
    EXPECT_NE(claimNow(), first) << "two takes wrote the same claim";
    EXPECT_NE(claimNow(), renewed);
    EXPECT_EQ(claimNow().size(), first.size());
}

// What stands in the claim file's place is named in the failure.
TEST_F(claimTest, aClaimFileThatCannotBeUsedSaysWhy)
{
    const QString file = claimFile();
    const QByteArray encoded = QFile::encodeName(file);
    struct testCase {
        const char *what;
        std::function<void()> make;
        machineFolderClaim::problem why;
    };
    const testCase cases[] = {
        {"a folder", [&] { QDir().mkpath(file); }, machineFolderClaim::isFolder},
        {"a link", [&] { QFile::link(QStringLiteral("/etc/hostname"), file); }, machineFolderClaim::isLink},
        {"a link to nothing", [&] { QFile::link(folder() + QStringLiteral("/gone"), file); }, machineFolderClaim::isLink},
        {"a FIFO", [&] { ::mkfifo(encoded.constData(), 0666); }, machineFolderClaim::notAFile},
    };
    for (const testCase &c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        machineFolderClaim claim;
        EXPECT_EQ(claim.take(folder()), machineFolderClaim::failed);
        EXPECT_EQ(claim.why(), c.why);
        EXPECT_EQ(claim.filePath(), file);
        QFile::remove(file);
        QDir().rmdir(file);
    }
}

// Another user's claim file that this one may only read: root may write any,
// so a copy of the test that has become nobody tries it.
TEST_F(claimTest, anotherUsersClaimFileWithoutWritePermissionSaysSo)
{
    write(claimText(holderNamed(4242), "another-boot", 1, "free"));
    ASSERT_EQ(::chmod(QFile::encodeName(claimFile()).constData(), 0644), 0);
    if (::geteuid() != 0) {
        ASSERT_EQ(::chmod(QFile::encodeName(claimFile()).constData(), 0444), 0);
        machineFolderClaim claim;
        EXPECT_EQ(claim.take(folder()), machineFolderClaim::failed);
        EXPECT_EQ(claim.why(), machineFolderClaim::readOnly);
        return;
    }
    ASSERT_EQ(::chmod(QFile::encodeName(folder()).constData(), 0755), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(100);
        machineFolderClaim claim;
        const auto outcome = claim.take(folder());
        ::_exit(outcome == machineFolderClaim::failed ? int(claim.why()) : 50 + int(outcome));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 100) << "the copy could not become nobody";
    EXPECT_EQ(WEXITSTATUS(status), int(machineFolderClaim::readOnly));
    // A live lease in such a file is held all the same.
    write(claimText(holderNamed(4242), "another-boot", 1, "held"));
    const pid_t looker = ::fork();
    if (looker == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(100);
        machineFolderClaim claim;
        ::_exit(claim.take(folder()) == machineFolderClaim::held ? 0 : 1);
    }
    ASSERT_EQ(::waitpid(looker, &status, 0), looker);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace
