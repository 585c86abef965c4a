#pragma once

#include <QImage>

#include <cstdint>

// The pages of a finished inspection as the result output writes and prints
// them. The engine hands over its own for the length of one call.
class resultPages {
public:
    virtual ~resultPages() = default;

    virtual int64_t pageCount() const = 0;
    // Of the result pictures, in dots per inch.
    virtual int64_t dpi() const = 0;
    // The differences found on page `page` (from 0); -1 for a page not counted.
    virtual int64_t differences(int64_t page) const = 0;
    // The job keeps only the pages with differences.
    virtual bool differencesOnly() const = 0;
    // The version the job prints: 0 old, 1 new.
    virtual int64_t baseVersion() const = 0;

    // The marked picture of page `page` of version `version`; null when it
    // cannot be read. Saving reads it on a thread of its own.
    virtual QImage markedPicture(int64_t page, int64_t version) = 0;
    // Page `page`'s header band.
    virtual QImage headerPicture(int64_t page) = 0;
    // The band joined to a page picture where the job places it.
    virtual QImage joinedPicture(const QImage &header, const QImage &page) = 0;
};
