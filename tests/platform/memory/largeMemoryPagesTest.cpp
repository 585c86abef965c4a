/*
 * Checks the edits of the colon-separated GLIBC_TUNABLES list as plain text, then the restart with
 * a real process. probe() runs a helper program with a chosen value of the variable and returns
 * its output line by line. What the restart should add depends on the kernel's huge page setting,
 * which largePagesOnRequest() reads.
 */
#include "platform/memory/largeMemoryPages.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

TEST(largeMemoryPages, tunablesGainAndLoseTheRequestKeepingTheRest)
{
    struct row {
        const char *given, *with, *without;
    };
    // Both functions get the same given text. The hugetlbx row shows that a name is matched whole,
    // not by its beginning, and the row with stray colons that empty parts are dropped.
    const row rows[] = {
        {"", "glibc.malloc.hugetlb=1", ""},
        {"glibc.malloc.arena_max=2", "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1", "glibc.malloc.arena_max=2"},
        {"glibc.malloc.hugetlb=1", "glibc.malloc.hugetlb=1", ""},
        // A value of the user's is replaced by the request, but only the request is taken out again.
        {"glibc.malloc.hugetlb=0:glibc.malloc.tcache_count=0", "glibc.malloc.tcache_count=0:glibc.malloc.hugetlb=1",
         "glibc.malloc.hugetlb=0:glibc.malloc.tcache_count=0"},
        {"glibc.malloc.hugetlbx=1", "glibc.malloc.hugetlbx=1:glibc.malloc.hugetlb=1", "glibc.malloc.hugetlbx=1"},
        {"::glibc.malloc.arena_max=2:", "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1", "glibc.malloc.arena_max=2"},
    };
    for (const row &r : rows) {
        EXPECT_EQ(tunablesWithLargePages(r.given), r.with) << r.given;
        EXPECT_EQ(tunablesWithoutLargePages(r.given), r.without) << r.given;
    }
    EXPECT_EQ(tunablesWithoutLargePages(tunablesWithLargePages("glibc.malloc.arena_max=2")), "glibc.malloc.arena_max=2");
}

namespace {

bool largePagesOnRequest()
{
    // The kernel lists its choices with the active one in brackets. A file that cannot be opened
    // counts as no.
    QFile setting(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
    return setting.open(QIODevice::ReadOnly) && setting.readAll().contains("[madvise]");
}

QStringList probe(const QString &tunables, const QStringList &arguments)
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Removing the variable first keeps the test run's own value out. A null string then leaves it
    // unset, while an empty one would set it.
    environment.remove(QStringLiteral("GLIBC_TUNABLES"));
    if (!tunables.isNull())
        environment.insert(QStringLiteral("GLIBC_TUNABLES"), tunables);
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(PROBE_PROGRAM), arguments);
    // A run that fails gives an empty list, so callers check the size or read with value(), which
    // yields an empty string past the end.
    if (!program.waitForFinished(30000) || program.exitCode() != 0)
        return {};
    return QString::fromUtf8(program.readAllStandardOutput()).split(QLatin1Char('\n'));
}

} // namespace

// The program is started again in its own process, under its own name, with
// every argument as it was; a request or a refusal the user gave stands.
TEST(largeMemoryPages, restartKeepsTheProcessAndItsArguments)
{
    const QStringList arguments{QStringLiteral("a b"), QStringLiteral(""), QStringLiteral("新版.pdf")};
    const QStringList lines = probe(QStringLiteral("glibc.malloc.arena_max=4"), arguments);
    // Three lines of facts, one for each argument and the empty piece after the last newline: 3 +
    // 3 + 1 = 7. The empty argument keeps an empty line of its own.
    ASSERT_EQ(lines.size(), 3 + arguments.size() + 1) << lines.join(QLatin1Char('|')).toStdString();
    const QStringList pids = lines.at(0).split(QLatin1Char(' '));
    ASSERT_EQ(pids.size(), 2);
    EXPECT_EQ(pids.at(0), pids.at(1));
    // The kernel keeps fifteen characters of the name.
    EXPECT_EQ(lines.at(1), QStringLiteral("brenk_large_pages_probe").left(15));
    if (largePagesOnRequest())
        EXPECT_EQ(lines.at(2), QStringLiteral("glibc.malloc.arena_max=4:glibc.malloc.hugetlb=1"));
    else
        EXPECT_EQ(lines.at(2), QStringLiteral("glibc.malloc.arena_max=4"));
    EXPECT_EQ(lines.mid(3, arguments.size()), arguments);

    EXPECT_EQ(probe(QStringLiteral("glibc.malloc.hugetlb=0"), {}).value(2), QStringLiteral("glibc.malloc.hugetlb=0"));
    EXPECT_EQ(probe(QString(), {}).value(2),
              largePagesOnRequest() ? QStringLiteral("glibc.malloc.hugetlb=1") : QStringLiteral("(none)"));
}
