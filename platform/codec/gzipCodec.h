#pragma once

#include <QByteArray>

#include <cstdint>

// One gzip member of data at zlib's default level; false when zlib fails.
bool gzipCompress(const QByteArray &data, QByteArray &compressed);

// The content of the first gzip member of data, read in pieces of at most
// 1,000,000 bytes. False on anything but a complete, intact member: a bad
// header, corrupt or truncated data, or more than maxBytes of output.
bool gzipDecompress(const QByteArray &data, QByteArray &content, int64_t maxBytes);
