/*
 * Runs a private Xvfb, starts the server program on it and drives its windows through xdotool, as
 * a user at the keyboard and mouse would. Each xdotool call is a process of its own that finds the
 * display through the environment, so that must name the current display before the server or a
 * tool starts. The windows answer with a delay, so most queries are polled until they hold or
 * their time is up. Child processes are tied to the test process, so that a crashed test leaves
 * none running.
 */
#include "xDesktop.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

#include <csignal>
#include <cstring>
#include <string>

#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

bool xToolsInstalled()
{
    return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty();
}

void endWithTheTest(QProcess &process)
{
    // Runs in the child between fork and exec; the setting survives the exec. Linux sends the
    // signal when the thread that started the child ends, so that thread must outlive the process.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

QString xdotool(const QStringList &arguments, const QProcessEnvironment &environment, int wait, bool *finished)
{
    QProcess tool;
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral("xdotool"), arguments);
    const bool done = tool.waitForFinished(wait);
    if (finished)
        *finished = done;
    // A tool that hangs is killed and reaped, and the result is empty, just as for a tool that
    // printed nothing; the finished flag tells the two apart.
    if (!done) {
        tool.kill();
        tool.waitForFinished();
        return {};
    }
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

// Must run before the QApplication is made, which reads these variables. Listing the tests needs
// no display, so none is started for it.
void xDisplay::serveTheTests(int argc, char **argv)
{
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || std::strncmp(argv[i], "--gtest_list_tests", 18) == 0;
    if (!listing && xToolsInstalled() && start()) {
        qputenv("DISPLAY", display.toLatin1());
        qputenv("QT_QPA_PLATFORM", "xcb");
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

bool xDisplay::start()
{
    // Ends an Xvfb from an earlier start, so the object never holds two.
    stop();
    int ends[2];
    if (::pipe(ends) != 0)
        return false;
    // Everything the child needs is made before the fork: a test process may
    // already run threads, and the child only execs.
    const std::string fd = std::to_string(ends[1]);
    // Noted before the fork: should the parent die before the child has asked for its death
    // signal, getppid() no longer matches and the child exits by itself.
    const pid_t parent = ::getpid();
    const pid_t forked = ::fork();
    if (forked < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        return false;
    }
    if (forked == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
        ::close(ends[0]);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x1000x24", "-nolisten", "tcp",
                 static_cast<char *>(nullptr));
        ::_exit(127);
    }
    ::close(ends[1]);
    child = forked;

    // Xvfb names the display once it takes connections; a busy machine may
    // take many seconds to start it.
    std::string number;
    const QDeadlineTimer deadline(30000);
    pollfd ready{ends[0], POLLIN, 0};
    char c = 0;
    // Takes one byte at a time up to the newline, so "99\n" gives "99" and the display ":99". The
    // parent's write end is closed by now, so an Xvfb that dies early brings end of file and ends
    // the loop at once, not after 30 seconds.
    while (::poll(&ready, 1, int(qMax<qint64>(deadline.remainingTime(), 0))) > 0 && ::read(ends[0], &c, 1) == 1
           && c != '\n')
        number += c;
    ::close(ends[0]);
    if (number.empty()) {
        stop();
        return false;
    }
    display = QStringLiteral(":") + QString::fromStdString(number);
    return true;
}

void xDisplay::stop()
{
    if (child > 0) {
        // An Xvfb that does not end on being asked is killed.
        ::kill(child, SIGTERM);
        const QDeadlineTimer deadline(5000);
        // waitpid gives 0 while the child still runs; its pid or an error ends the loop.
        while (::waitpid(child, nullptr, WNOHANG) == 0) {
            if (deadline.hasExpired()) {
                ::kill(child, SIGKILL);
                ::waitpid(child, nullptr, 0);
                break;
            }
            ::usleep(10000);
        }
        // The number may be given to another process once the child is reaped, so a later stop()
        // must not signal it.
        child = 0;
    }
    display.clear();
}

desktop::desktop()
{
    // On failure the reason is left in missing and the environment is not filled in.
    if (!xToolsInstalled()) {
        missing = QStringLiteral("Xvfb or xdotool is not installed");
        return;
    }
    if (!display.start()) {
        missing = QStringLiteral("no X display could be started");
        return;
    }
    QDir root(home.path());
    // The runtime folder must be open to its owner alone. With the other XDG folders also under
    // home, the server does not touch the user's own settings and data.
    root.mkpath(QStringLiteral("run"));
    ::chmod(QFile::encodeName(root.filePath(QStringLiteral("run"))).constData(), 0700);
    environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display.name());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath(QStringLiteral("run")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), root.filePath(QStringLiteral("cache")));
}

desktop::~desktop()
{
    // The server goes first, before the display it draws on.
    if (server.state() != QProcess::NotRunning) {
        server.kill();
        server.waitForFinished(5000);
    }
    display.stop();
}

bool desktop::startServer()
{
    // On a machine where many tests start displays at once, a display may be
    // gone by the time the server connects to it: the server ends at once and
    // is started once more on a new display.
    for (int attempt = 0; attempt < 2; ++attempt) {
        server.setProcessEnvironment(environment);
        endWithTheTest(server);
        server.setProcessChannelMode(QProcess::MergedChannels);
        server.start(QDir(QStringLiteral(BRENK_BIN_DIR)).filePath(QStringLiteral("brenkline2-server")), {});
        if (!server.waitForStarted(30000))
            return false;
        // Filled by the wait's condition, which ends on a shown window or on the server's exit;
        // afterwards an empty id means no window came.
        QString id;
        (void)QTest::qWaitFor(
            [&] { return server.state() == QProcess::NotRunning || !(id = shown(QStringLiteral("監視検版"))).isEmpty(); },
            60000);
        if (!id.isEmpty())
            return true;
        // Only an exit with this message earns another try. peek() leaves the output in place, so
        // serverSaid() can still report any other failure.
        if (server.state() != QProcess::NotRunning || !server.peek(1 << 16).contains("could not connect to display"))
            return false;
        // Drops the failed try's output, so that it is not taken for the next one's.
        server.readAll();
        if (!display.start())
            return false;
        // The new display may have another number, and the next round hands this environment to
        // the server.
        environment.insert(QStringLiteral("DISPLAY"), display.name());
    }
    return false;
}

// Asks the server to end and gives it 30 seconds. The result is also false when it had already
// ended before the call.
bool desktop::endServer()
{
    server.terminate();
    return server.waitForFinished(30000);
}

// Reading uses the output up, so a second call gives just what came since. Error output is
// included because startServer() merges the channels.
QString desktop::serverSaid()
{
    QString said = QString::fromLocal8Bit(server.readAll());
    if (server.state() == QProcess::NotRunning)
        said += QStringLiteral("\n(ended with %1)").arg(server.exitCode());
    return said;
}

QString desktop::xdo(const QStringList &arguments, int wait)
{
    return xdotool(arguments, environment, wait);
}

QString desktop::window(const QString &title, int wait)
{
    QString id;
    (void)QTest::qWaitFor([&] { return !(id = shown(title)).isEmpty(); }, wait);
    return id;
}

QStringList desktop::shownIds(const QString &title)
{
    // xdotool takes the name as a regular expression; the anchors demand the whole title, and
    // special characters in a title would act as such.
    return xdo({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                QStringLiteral("^") + title + QStringLiteral("$")})
        .split(u'\n', Qt::SkipEmptyParts);
}

bool desktop::gone(const QString &title, int wait)
{
    return QTest::qWaitFor([&] { return shown(title).isEmpty(); }, wait);
}

// Goes by the id, since another window with the same title may still be open, where gone() waits
// for the last of them.
bool desktop::closed(const QString &id, const QString &title, int wait)
{
    return QTest::qWaitFor([&] { return !shownIds(title).contains(id); }, wait);
}

bool desktop::holdsKeys(const QString &id, int wait)
{
    return QTest::qWaitFor([&] { return focused() == id; }, wait);
}

bool desktop::giveKeys(const QString &id)
{
    xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), id});
    return holdsKeys(id);
}

// The window must both hold the focus and bear the message title. The id is set only after the
// title check, so a timeout gives an empty string.
QString desktop::question(int wait)
{
    QString id;
    (void)QTest::qWaitFor(
        [&] {
            const QString now = focused();
            return shownIds(messageTitle).contains(now) && !(id = now).isEmpty();
        },
        wait);
    return id;
}

void desktop::keys(const QStringList &names)
{
    xdo(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60")} + names);
    // Lets this process handle events while the other program reacts to the keys.
    QTest::qWait(300);
}

void desktop::type(const QString &text)
{
    xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
    QTest::qWait(300);
}

void desktop::click(const QString &id, int x, int y, int times)
{
    // The click goes to wherever the pointer is, so the move must be done first; x and y count
    // from the window's corner. With times 2 the presses come 80 ms apart, close enough for a
    // double click.
    xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("--window"), id, QString::number(x),
         QString::number(y)});
    xdo({QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(times), QStringLiteral("--delay"),
         QStringLiteral("80"), QStringLiteral("1")});
    QTest::qWait(400);
}
