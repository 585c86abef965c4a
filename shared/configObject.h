#pragma once

#include <cstdint>
#include <memory>

// The application preferences.
class configObject {
public:
    virtual ~configObject() = default;

    int64_t logDate = 0;     // days a processing-log entry is kept
    bool autoStart = false;  // start watching by itself after a countdown

    virtual std::shared_ptr<configObject> clone() const { return std::make_shared<configObject>(*this); }
};

using configRef = std::shared_ptr<configObject>;
