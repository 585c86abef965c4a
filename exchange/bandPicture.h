#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// A picture of one band, opaque RGB, kept as one palette index per pixel:
// the worker's pictures hold only white and a few marking colours.
class bandPicture {
public:
    using colour = std::array<uint8_t, 3>;
    static constexpr colour white{255, 255, 255};

    // All pixels white (palette entry 0). Throws std::length_error when the
    // pixel count overflows.
    bandPicture(int64_t pictureWidth, int64_t pictureHeight);

    int64_t width = 0;
    int64_t height = 0;
    std::vector<colour> palette{white};
    std::vector<uint8_t> indices;

    // The palette entry of c, added when new (at most 256 entries).
    uint8_t paletteIndex(const colour &c);
    colour pixel(int64_t x, int64_t y) const;
    void rgbRow(int64_t y, uint8_t *rgb) const;

    // A palette PNG of the picture, of as few bits a pixel as its palette
    // needs (decoders expand it to the same RGB pixels); the same picture
    // always gives the same bytes.
    bool encodePng(QByteArray &png) const;
};

using bandPictureRef = std::shared_ptr<bandPicture>;
