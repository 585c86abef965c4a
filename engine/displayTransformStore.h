#pragma once

#include <QString>

#include <future>
#include <memory>

class cmykDisplayTransform;

using displayTransformFuture = std::shared_future<std::shared_ptr<const cmykDisplayTransform>>;

// The CMYK display transform between two profile files, made once for the
// whole program while the files stay as they are (the same path, size and
// times): building it takes lcms some 50 ms, as long as a whole small page.
// The first call for a pair starts making it on a thread of its own; later
// calls are given the same one, ready or still being made. A file that has
// gone gives an invalid future; one that cannot be made is not kept, so the
// next call tries again. Any thread may call it.
displayTransformFuture sharedDisplayTransform(const QString &cmykProfilePath, const QString &rgbProfilePath);
