#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

// What the object monitor reads of the running program: the count of live
// objects, the class name of live object i, and the bytes of memory in use.
class objectCounterSource {
public:
    virtual ~objectCounterSource() = default;
    virtual int64_t objectCount() const = 0;
    virtual QString className(int64_t index) const = 0;
    virtual int64_t memoryUsed() const = 0;
};

// The program's own counters: the live Qt objects under the application's
// windows and the application object, and the allocator's bytes in use.
class liveObjectSource : public objectCounterSource {
public:
    liveObjectSource();
    int64_t objectCount() const override;
    QString className(int64_t index) const override;
    int64_t memoryUsed() const override;

private:
    QStringList names;
};

// The monitor text: the object count, the memory in use with thousands
// separators, an empty line, then one line per class, most objects first, the
// count padded to six digits and the class name up to its first ":". Every
// line ends in CR LF.
QString objectProfileText(const objectCounterSource &source);
