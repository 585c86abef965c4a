#pragma once

#include <QString>

// A place where the user registers one input file, such as a drop area of the
// manual window. The parameter panel asks it for its file only when it opens
// the offset editor.
class dropFileSource {
public:
    virtual ~dropFileSource() = default;
    // The registered file's path, empty when none is registered.
    virtual QString file() const = 0;
};
