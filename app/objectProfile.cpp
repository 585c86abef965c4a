/*
 * Lists the program's live Qt objects and turns them into a text of counts per class.
 * liveObjectSource walks the object trees once, in its constructor, so count and names agree with
 * each other, while the memory figure is read anew at each call. objectProfileText knows only the
 * objectCounterSource interface and asks it for every index below the count.
 */
#include "app/objectProfile.h"

#include <QApplication>
#include <QLocale>
#include <QObject>
#include <QWidget>

#include <malloc.h>

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

void collect(const QObject *object, QStringList &names)
{
    names.append(QString::fromLatin1(object->metaObject()->className()));
    for (const QObject *child : object->children())
        collect(child, names);
}

} // namespace

liveObjectSource::liveObjectSource()
{
    if (QCoreApplication *application = QCoreApplication::instance())
        collect(application, names);
    // Windows are not children of the application object, so their trees need a walk of their own.
    for (const QWidget *window : QApplication::topLevelWidgets())
        collect(window, names);
}

int64_t liveObjectSource::objectCount() const
{
    return names.size();
}

QString liveObjectSource::className(int64_t index) const
{
    // An index outside the list gives an empty name.
    return names.value(static_cast<qsizetype>(index));
}

int64_t liveObjectSource::memoryUsed() const
{
    const struct mallinfo2 info = mallinfo2();
    // Large blocks that the allocator maps separately are not in uordblks, so hblkhd is added.
    return static_cast<int64_t>(info.uordblks + info.hblkhd);
}

QString objectProfileText(const objectCounterSource &source)
{
    static const QString lineEnd = QStringLiteral("\r\n");
    const int64_t count = source.objectCount();
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    QString text = QStringLiteral("Object Count: ") + QString::number(count) + lineEnd +
                   QStringLiteral("Memory Used: ") + locale.toString(static_cast<qlonglong>(source.memoryUsed())) +
                   lineEnd + lineEnd;

    std::unordered_map<QString, int64_t> perClass;
    std::vector<QString> order;   // first sight, so equal counts keep a steady order
    for (int64_t i = 0; i < count; ++i) {
        QString name = source.className(i);
        // Nested names are counted under their outermost part: "A::B" and "A::C" both add to "A".
        const qsizetype colon = name.indexOf(u':');
        if (colon >= 0)
            name.truncate(colon);
        auto [entry, added] = perClass.try_emplace(name, 0);
        if (added)
            order.push_back(name);
        ++entry->second;
    }
    // Pairs, not a map keyed by the count: classes with equal counts all stay.
    std::vector<std::pair<int64_t, QString>> rows;
    rows.reserve(order.size());
    for (const QString &name : order)
        rows.emplace_back(perClass[name], name);
    std::stable_sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    // Pads with zeros, so 42 becomes "000042"; a count above 999999 simply runs wider.
    for (const auto &[n, name] : rows)
        text += QStringLiteral("%1").arg(n, 6, 10, QChar(u'0')) + u' ' + name + lineEnd;
    return text;
}
