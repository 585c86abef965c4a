#pragma once

#include <QImage>

#include <array>
#include <cstdint>

// The picture operations of the composition. None works in place: each gives a
// new picture of its source's size. Pictures whose inputs are all grey come
// back as 8-bit grey; the others as 24-bit RGB. A null input, or a second
// picture of another size, gives a null picture.

// Per channel first x second / 255: white is neutral, the marks of both remain.
QImage combineMultiply(const QImage &first, const QImage &second);

// White where `first` is white, `second`'s colour where it is black; in
// between per channel second + (255 - second) x first / 255.
QImage combineMask(const QImage &first, const QImage &second);

// Every colour channel c becomes 255 - c.
QImage invertPicture(const QImage &picture);

// The base-image tone: a grey value by max(R, G, B) and the job's stepDepth
// (0 to 100); black stays black, white becomes 255, 178, 128, 0 for 0, 30, 50, 100.
std::array<uint8_t, 256> colorizeTable(int64_t stepDepth);
QImage colorizePicture(const QImage &picture, int64_t stepDepth);

// Pixels whose brightness is below `threshold` become black, all others white.
QImage thresholdPicture(const QImage &picture, int threshold);

// True when both are one picture's pixels (copies that share them): what is
// made of one is what would be made of the other.
inline bool sharesPixels(const QImage &a, const QImage &b)
{
    return !a.isNull() && a.constBits() == b.constBits() && a.size() == b.size() && a.format() == b.format()
        && a.bytesPerLine() == b.bytesPerLine();
}
