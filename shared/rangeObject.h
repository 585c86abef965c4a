#pragma once

#include <cstdint>
#include <memory>

// The whole numbers from start to last, both included; no order is enforced.
class rangeObject {
public:
    rangeObject() = default;
    rangeObject(int64_t first, int64_t lastIndex) { constructor(first, lastIndex); }

    int64_t start = 0;
    int64_t last = 0;

    void constructor(int64_t first, int64_t lastIndex)
    {
        start = first;
        last = lastIndex;
    }
    int64_t value() const { return last - start; }
};

using rangeRef = std::shared_ptr<rangeObject>;
