#pragma once

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>

// What the watch loop has told the log about the entries it meets again at
// every pass and leaves where they are, so that each is told once and not at
// every pass; and since when each file has been found still being written.
class watchNotices {
public:
    // Whether `message` is news about `item` (it was not the last one told
    // about it); remembers it.
    bool isNews(const QString &item, const QString &message);
    // Forgets what was told about `item`, so that the same message is news again.
    void forget(const QString &item);
    // Since when the file has been found still being written: `now` the first time.
    QDateTime unsettledSince(const QString &path, const QDateTime &now);
    // The file is no longer found still being written.
    void settled(const QString &path);
    // Forgets the items directly inside `folder` that are not in `present`,
    // so that one which comes back is told of again.
    void forgetGone(const QString &folder, const QSet<QString> &present);

private:
    QHash<QString, QString> told;
    QHash<QString, QDateTime> unsettled;
};
