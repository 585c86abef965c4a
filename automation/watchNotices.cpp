/*
 * Keeps two independent maps in memory: the last message told per item, and when each path was
 * first found unsettled.
 */
#include "automation/watchNotices.h"

#include <QDir>
#include <QFileInfo>

bool watchNotices::isNews(const QString &item, const QString &message)
{
    const auto last = told.constFind(item);
    // Only the last message counts: A, B, A is news three times.
    if (last != told.cend() && *last == message)
        return false;
    told.insert(item, message);
    return true;
}

void watchNotices::forget(const QString &item)
{
    told.remove(item);
}

QDateTime watchNotices::unsettledSince(const QString &path, const QDateTime &now)
{
    const auto since = unsettled.constFind(path);
    if (since != unsettled.cend())
        return *since;
    // Later calls return this first time and ignore their own `now`, so the age keeps growing
    // until settled().
    unsettled.insert(path, now);
    return now;
}

void watchNotices::settled(const QString &path)
{
    unsettled.remove(path);
}

void watchNotices::forgetGone(const QString &folder, const QSet<QString> &present)
{
    // Brought to the form QFileInfo::path() gives, as a trailing slash would make the comparison
    // fail for every item.
    const QString inside = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    const auto gone = [&](const QString &item) {
        return !present.contains(item) && QFileInfo(QDir::fromNativeSeparators(item)).path() == inside;
    };
    for (auto it = told.begin(); it != told.end();)
        it = gone(it.key()) ? told.erase(it) : std::next(it);
    for (auto it = unsettled.begin(); it != unsettled.end();)
        it = gone(it.key()) ? unsettled.erase(it) : std::next(it);
}
