#pragma once

#include <cstdint>
#include <memory>

// A rectangle or a size. The real fields and the integer box are independent
// stored values: nothing keeps them in step, each user sets what it reads.
class rectObject {
public:
    virtual ~rectObject() = default;

    double width = 0;
    double height = 0;
    double x = 0;
    double y = 0;
    int64_t left = 0;
    int64_t right = 0;
    int64_t top = 0;
    int64_t bottom = 0;

    // Always a plain rectangle, also for a subclass: only the eight fields travel.
    std::shared_ptr<rectObject> clone() const;
};

using rectRef = std::shared_ptr<rectObject>;
