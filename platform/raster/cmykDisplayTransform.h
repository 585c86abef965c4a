#pragma once

#include <QString>

#include <cstdint>
#include <memory>

// The conversion of CMYK page rows (C, M, Y, K, 8 bits each, 0 no ink) to
// 8-bit RGB display rows through two ICC profiles, relative colorimetric.
class cmykDisplayTransform {
public:
    cmykDisplayTransform();
    ~cmykDisplayTransform();
    cmykDisplayTransform(const cmykDisplayTransform &) = delete;
    cmykDisplayTransform &operator=(const cmykDisplayTransform &) = delete;

    // False when a profile file is missing or unreadable, is not of the colour
    // space its role needs, or no transform can be made between them.
    bool open(const QString &cmykProfilePath, const QString &rgbProfilePath);
    bool isOpen() const { return transform_ != nullptr; }

    // Converts `pixels` CMYK pixels into `pixels` RGB triplets.
    void convertRow(const uint8_t *cmyk, uint8_t *rgb, int64_t pixels) const;
    // Converts `rows` rows of `pixels` pixels, each row `cmykStride` and
    // `rgbStride` bytes after the one before. Several threads may convert
    // through one transform at once: each conversion keeps its own copy of
    // the transform's cache.
    void convertRows(const uint8_t *cmyk, int64_t cmykStride, uint8_t *rgb, int64_t rgbStride, int64_t pixels,
                     int64_t rows) const;

private:
    struct transformDeleter {
        void operator()(void *transform) const;
    };
    std::unique_ptr<void, transformDeleter> transform_;
};
