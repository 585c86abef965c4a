#pragma once

#include <cstdint>
#include <memory>

// The progress of one inspection run, counted in hundredths of a page.
class progressObject {
public:
    explicit progressObject(int64_t pages = 0) : pageCount(pages) {}
    virtual ~progressObject() = default;

    int64_t pageIndex = 0;
    int64_t pageCount = 0;
    int64_t pagePercent = 0;

    bool complete() const { return complete_; }
    // Marking the run complete fills the current page; clearing it leaves the page as it is.
    void setComplete(bool value)
    {
        complete_ = value;
        if (value)
            pagePercent = 100;
    }
    int64_t totalPercent() const { return pageIndex * 100 + pagePercent; }

private:
    bool complete_ = false;
};

using progressRef = std::shared_ptr<progressObject>;
