#pragma once

#include <memory>

// A point or an offset; the unit is the user's.
class pointObject {
public:
    pointObject() = default;
    pointObject(double x, double y) { constructor(x, y); }

    double x = 0;
    double y = 0;

    void constructor(double newX, double newY)
    {
        x = newX;
        y = newY;
    }
    std::shared_ptr<pointObject> clone() const { return std::make_shared<pointObject>(x, y); }
};

using pointRef = std::shared_ptr<pointObject>;
