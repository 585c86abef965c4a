/*
 * Serves a local folder through a private sshd on the loopback address and mounts it with sshfs,
 * so that tests can work on a real network file system. The constructor checks the environment,
 * makes the keys and configuration in the work folder and starts the server; mount() then connects
 * to it, and the destructor unmounts whatever is still listed in `mounted` before it stops the
 * server. Problems are kept as text instead of thrown, and an empty string means success.
 * sshfsWatchFolder joins these steps for one fixed folder layout.
 */
#include "app/sshfsExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Runs a program to its end and returns its output, with stderr mixed in so that error texts are
// not lost. The exit code is -1 when the program crashed or did not finish within 30 seconds, so
// callers need only compare it with 0.
QString run(const QString &program, const QStringList &arguments, int *code = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        if (code)
            *code = -1;
        return QStringLiteral("timed out");
    }
    if (code)
        *code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromLocal8Bit(process.readAll());
}

// A port of 127.0.0.1 that nobody listens on now.
quint16 freePort()
{
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    quint16 port = 0;
    // The address still has port 0 here, which makes the kernel pick an unused port; getsockname()
    // then reads back which one. If any call fails, the result stays 0, which the constructor
    // treats as an error.
    if (socket >= 0 && ::bind(socket, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
        ::getsockname(socket, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (socket >= 0)
        ::close(socket);
    return port;
}

QString found(const QString &program)
{
    // With a path list given, findExecutable() looks only there and not in PATH. The result is an
    // absolute path, which sshd insists on being started with, or empty if nothing was found.
    return QStandardPaths::findExecutable(program, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"),
                                                    QStringLiteral("/sbin"), QStringLiteral("/bin")});
}

} // namespace

sshfsExport::sshfsExport(const QString &work, const QString &folder) : work(work), folder(folder)
{
    // `skip` is for a machine that cannot run this at all, while `error` is for a setup that
    // should have worked.
    if (::geteuid() != 0) {
        skip = QStringLiteral("sshd and FUSE mounts need root");
        return;
    }
    if (!QFileInfo::exists(QStringLiteral("/dev/fuse"))) {
        skip = QStringLiteral("no /dev/fuse");
        return;
    }
    for (const char *program : {"sshd", "sshfs", "ssh-keygen"}) {
        if (found(QLatin1String(program)).isEmpty()) {
            error = QStringLiteral("%1 is not installed (scripts/install-deps.sh)").arg(QLatin1String(program));
            return;
        }
    }
    const QDir keys(work);
    keys.mkpath(QStringLiteral("."));
    int code = 0;
    for (const char *key : {"host", "client"}) {
        const QString said = run(found(QStringLiteral("ssh-keygen")),
                                 {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"), QStringLiteral("-N"),
                                  QString(), QStringLiteral("-f"), keys.filePath(QLatin1String(key))},
                                 &code);
        if (code != 0) {
            error = QStringLiteral("ssh-keygen failed: ") + said;
            return;
        }
    }
    // The client key becomes the one key that this server accepts.
    QFile::copy(keys.filePath(QStringLiteral("client.pub")), keys.filePath(QStringLiteral("authorized_keys")));
    // sshd refuses to start without its privilege separation folder.
    QDir().mkpath(QStringLiteral("/run/sshd"));
    port = freePort();
    const QString config = keys.filePath(QStringLiteral("sshd_config"));
    QFile file(config);
    if (port == 0 || !file.open(QIODevice::WriteOnly)) {
        error = QStringLiteral("no port or configuration for sshd");
        return;
    }
    // arg(port) fills %1, and the two-argument arg() then fills %2 and %3 together. StrictModes is
    // off because sshd would otherwise reject authorized_keys over the owner or mode of the
    // folders above it.
    file.write(QStringLiteral("Port %1\nListenAddress 127.0.0.1\nHostKey %2\nAuthorizedKeysFile %3\nPidFile none\n"
                              "PermitRootLogin prohibit-password\nPasswordAuthentication no\n"
                              "KbdInteractiveAuthentication no\nUsePAM no\nStrictModes no\n"
                              "Subsystem sftp internal-sftp\n")
                   .arg(port)
                   .arg(keys.filePath(QStringLiteral("host")), keys.filePath(QStringLiteral("authorized_keys")))
                   .toUtf8());
    // Closing flushes the text to disk, which must happen before sshd reads it.
    file.close();
    sshd.setProcessChannelMode(QProcess::MergedChannels);
    // -D keeps sshd in the foreground, so this QProcess stays tied to the server itself, and -e
    // sends its log to stderr, where readAll() can pick it up.
    sshd.start(found(QStringLiteral("sshd")), {QStringLiteral("-D"), QStringLiteral("-e"), QStringLiteral("-f"), config});
    // Here a finished process is the failure: sshd exits quickly on a bad configuration, so still
    // running after 500 ms counts as started.
    if (!sshd.waitForStarted(10000) || sshd.waitForFinished(500))
        error = QStringLiteral("sshd did not start: ") + QString::fromLocal8Bit(sshd.readAll());
}

sshfsExport::~sshfsExport()
{
    // Mounts go first, while the server can still answer them. -l detaches a mount even if
    // something still has a file open in it.
    for (const QString &point : mounted)
        run(found(QStringLiteral("umount")), {QStringLiteral("-l"), point});
    if (sshd.state() != QProcess::NotRunning) {
        sshd.terminate();
        if (!sshd.waitForFinished(5000)) {
            sshd.kill();
            sshd.waitForFinished(5000);
        }
    }
}

QString sshfsExport::mount(const QString &mountPoint)
{
    QDir().mkpath(mountPoint);
    const QDir keys(work);
    // The caches are turned off so that a change made directly in the exported folder shows
    // through the mount at once. BatchMode makes ssh fail instead of waiting for typed input, and
    // the host key is not checked because it is newly made and known to nobody.
    const QString options =
        QStringLiteral("port=%1,IdentityFile=%2,StrictHostKeyChecking=no,UserKnownHostsFile=/dev/null,BatchMode=yes,"
                       "dir_cache=no,attr_timeout=0,entry_timeout=0")
            .arg(port)
            .arg(keys.filePath(QStringLiteral("client")));
    QString said;
    // sshd may still be starting to listen.
    for (int attempt = 0; attempt < 20; ++attempt) {
        // Twenty tries with a 250 ms pause give sshd about 5 seconds, plus the time the sshfs
        // calls take themselves.
        int code = 0;
        said = run(found(QStringLiteral("sshfs")),
                   {QStringLiteral("-o"), options, QStringLiteral("root@127.0.0.1:") + folder, mountPoint}, &code);
        if (code == 0) {
            mounted << mountPoint;
            return QString();
        }
        QThread::msleep(250);
    }
    // Only the last attempt's output is returned, followed by the server's log, which often holds
    // the real reason.
    return said + QString::fromLocal8Bit(sshd.readAll());
}

namespace {

// The export folder below `work`, with the watch folder's layout made in it.
QString laidOut(const QString &work)
{
    const QString exported = QDir(work).filePath(QStringLiteral("export"));
    QDir().mkpath(exported + QStringLiteral("/W/旧版"));
    QDir().mkpath(exported + QStringLiteral("/W/新版"));
    return exported;
}

} // namespace

sshfsWatchFolder::sshfsWatchFolder(const QString &work, bool mounted)
    : exported(laidOut(work)), mountAt(QDir(work).filePath(QStringLiteral("mnt"))),
      served(QDir(work).filePath(QStringLiteral("ssh")), exported)
{
    // A skip reason and a failure end up in the same string, the skip reason first; mounting is
    // tried only when both are empty.
    error = !served.skipReason().isEmpty() ? served.skipReason() : served.failure();
    if (error.isEmpty() && mounted)
        error = served.mount(mountAt);
}

QString sshfsExport::unmount(const QString &mountPoint)
{
    int code = 0;
    // Without -l, a busy mount makes umount fail. The path then stays in `mounted`, and the
    // destructor detaches it later.
    const QString said = run(found(QStringLiteral("umount")), {mountPoint}, &code);
    if (code != 0)
        return said;
    mounted.removeOne(mountPoint);
    return QString();
}
