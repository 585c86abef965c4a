#pragma once

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <vector>

// Fills one row of 8-bit RGB: 3 x width bytes.
using rgbRowSource = std::function<void(int64_t row, uint8_t *rgb)>;

// An 8-bit RGB PNG of width x height pixels, rows taken from source top first.
// No time, gamma or text chunk and fixed settings: the same pixels always give
// the same bytes. False when libpng fails or a size is out of range.
bool encodeRgbPng(int64_t width, int64_t height, const rgbRowSource &source, QByteArray &png);

// Gives one row of palette indices: width bytes, each naming a palette entry.
using indexRowSource = std::function<const uint8_t *(int64_t row)>;

// A palette PNG (at most 256 RGB entries, 3 bytes each in palette) of as
// few bits a pixel as the palette needs (1, 2, 4 or 8), with the same fixed
// settings: a third or less of the RGB form's data to compress, and the same
// pixels once expanded. Every index must name an entry of the palette.
bool encodeIndexedPng(int64_t width, int64_t height, const std::vector<uint8_t> &palette,
                      const indexRowSource &source, QByteArray &png);

// Decodes any PNG into 8-bit RGB, 3 bytes per pixel, rows top first (alpha dropped).
bool decodeRgbPng(const QByteArray &png, int64_t &width, int64_t &height, std::vector<uint8_t> &rgb);

// Decodes any PNG into 8-bit RGB one row at a time, top first: size(width,
// height) once the header is read (False stops the decoding), then row(y, rgb)
// for every row, its 3 x width bytes valid during the call only. Only an
// interlaced picture is held whole while it decodes. False when the data does
// not decode or size refused it; rows given before a failure stay given.
bool decodeRgbPngRows(const QByteArray &png, const std::function<bool(int64_t width, int64_t height)> &size,
                      const std::function<void(int64_t y, const uint8_t *rgb)> &row);
