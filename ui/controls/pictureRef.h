#pragma once

#include <QImage>

#include <memory>

// A picture with reference semantics: a canvas that shows a caller's picture
// unfitted shows later changes the caller makes to the same picture.
using pictureRef = std::shared_ptr<QImage>;
