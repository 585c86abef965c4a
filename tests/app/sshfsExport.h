// One folder served over SFTP by an sshd of the test's own on 127.0.0.1, and
// mounted through sshfs as often as a test wants: mounts whose locks stay on
// their client, as sshfs keeps them. Needs root (sshd, FUSE) and /dev/fuse,
// which skipReason() tells of, and sshd, sshfs and ssh-keygen.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

class sshfsExport {
public:
    // Keys and the server's configuration go into `work`; `folder` is served.
    sshfsExport(const QString &work, const QString &folder);
    ~sshfsExport();
    sshfsExport(const sshfsExport &) = delete;
    sshfsExport &operator=(const sshfsExport &) = delete;

    // Why the folder cannot be served here (no root, no FUSE), and what
    // failed where it should have been; both empty when it is served.
    const QString &skipReason() const { return skip; }
    const QString &failure() const { return error; }
    // Mounts the folder at `mountPoint` with the options the README gives for
    // a watch folder on sshfs; an error text, or empty.
    QString mount(const QString &mountPoint);
    // Unmounts it again, as a restart of the machine does; an error text, or empty.
    QString unmount(const QString &mountPoint);

private:
    QString work, folder, skip, error;
    quint16 port = 0;
    QProcess sshd;
    QStringList mounted;
};

// A watch folder "W", with its "旧版" and "新版", in the folder "export" below
// `work`, served with its keys in "ssh" and, with `mounted`, mounted at "mnt":
// a FUSE mount, whose file numbers do not last.
class sshfsWatchFolder {
public:
    explicit sshfsWatchFolder(const QString &work, bool mounted = true);

    sshfsExport &share() { return served; }
    const QString &skipReason() const { return served.skipReason(); }
    // What failed where the folder should have been served (and mounted); empty when it is.
    const QString &failure() const { return error; }
    const QString &exportedFolder() const { return exported; }
    const QString &mountPoint() const { return mountAt; }
    QString watch() const { return mountAt + QStringLiteral("/W"); }

private:
    QString exported, mountAt;
    sshfsExport served;
    QString error;
};
