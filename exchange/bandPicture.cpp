/*
 * Keeps a picture as one palette index per pixel and turns it into RGB rows or a PNG. paletteIndex
 * hands out the index to store for a colour; pixel and rgbRow go the other way, and encodePng
 * falls back to rgbRow when the indices do not fit the palette.
 */
#include "exchange/bandPicture.h"

#include "platform/png/pngCodec.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

bandPicture::bandPicture(int64_t pictureWidth, int64_t pictureHeight)
{
    int64_t count = 0;
    // Negative sides are refused first, since two of them would multiply to a plausible positive
    // count. A side of zero passes and gives an empty picture.
    if (pictureWidth < 0 || pictureHeight < 0 || __builtin_mul_overflow(pictureWidth, pictureHeight, &count))
        throw std::length_error("bandPicture: size out of range");
    width = pictureWidth;
    height = pictureHeight;
    indices.assign(size_t(count), 0);
}

uint8_t bandPicture::paletteIndex(const colour &c)
{
    for (size_t i = 0; i < palette.size(); ++i)
        if (palette[i] == c)
            return uint8_t(i);
    // An index is one byte, so entries 0 to 255 are all it can address. A colour already present
    // is still found above in a full palette.
    if (palette.size() >= 256)
        throw std::length_error("bandPicture: palette full");
    palette.push_back(c);
    return uint8_t(palette.size() - 1);
}

bandPicture::colour bandPicture::pixel(int64_t x, int64_t y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        throw std::out_of_range("bandPicture: pixel outside the picture");
    const uint8_t index = indices[size_t(y) * size_t(width) + size_t(x)];
    return index < palette.size() ? palette[index] : white;
}

void bandPicture::rgbRow(int64_t y, uint8_t *rgb) const
{
    if (y < 0 || y >= height)
        throw std::out_of_range("bandPicture: row outside the picture");
    const uint8_t *row = indices.data() + size_t(y) * size_t(width);
    // Most rows hold nothing but white.
    if (width > 0 && palette.front() == white && row[0] == 0 && std::memcmp(row, row + 1, size_t(width - 1)) == 0) {
        // Comparing the row with itself one byte further on shows that all its indices equal
        // row[0], which is 0.
        std::memset(rgb, 0xFF, size_t(width) * 3);
        return;
    }
    // An index without a palette entry reads as white, like a picture's background.
    colour table[256];
    // All 256 entries are filled, so the loop below needs no range check per pixel.
    for (size_t i = 0; i < 256; ++i)
        table[i] = i < palette.size() ? palette[i] : white;
    for (int64_t x = 0; x < width; ++x) {
        std::memcpy(rgb, table[row[x]].data(), 3);
        rgb += 3;
    }
}

bool bandPicture::encodePng(QByteArray &png) const
{
    std::vector<uint8_t> entries;
    for (const colour &c : palette)
        entries.insert(entries.end(), c.begin(), c.end());
    uint8_t highest = 0;
    for (uint8_t index : indices)
        highest = std::max(highest, index);
    // With three palette entries a highest index of 2 can go out as a palette PNG, while 3 cannot.
    if (highest < palette.size())
        return encodeIndexedPng(width, height, entries,
                                [this](int64_t y) { return indices.data() + size_t(y) * size_t(width); }, png);
    // An index without an entry: the RGB rows read it as white.
    return encodeRgbPng(width, height, [this](int64_t y, uint8_t *rgb) { rgbRow(y, rgb); }, png);
}
