#include "platform/codec/gzipCodec.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <memory>

namespace {

constexpr int gzipWindowBits = 15 + 16;
constexpr int64_t pieceBytes = 1000000;
// The first buffer for inflated content, whatever the member says its length is.
constexpr int64_t firstBufferBytes = 4096;
constexpr int64_t largestFirstBufferBytes = int64_t(64) << 20;

struct deflateCloser {
    void operator()(z_stream *s) const { deflateEnd(s); }
};
struct inflateCloser {
    void operator()(z_stream *s) const { inflateEnd(s); }
};

} // namespace

bool gzipCompress(const QByteArray &data, QByteArray &compressed)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, gzipWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    std::unique_ptr<z_stream, deflateCloser> holder(&stream);

    QByteArray out;
    out.resize(qsizetype(deflateBound(&stream, uLong(data.size()))));
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END)
        return false;
    out.resize(qsizetype(stream.total_out));
    compressed = out;
    return true;
}

bool gzipDecompress(const QByteArray &data, QByteArray &content, int64_t maxBytes)
{
    if (maxBytes < 0)
        return false;
    z_stream stream{};
    if (inflateInit2(&stream, gzipWindowBits) != Z_OK)
        return false;
    std::unique_ptr<z_stream, inflateCloser> holder(&stream);

    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    // Each piece is inflated straight into its place in the content's buffer,
    // not into a piece buffer of its own first. A gzip member ends with its
    // length (modulo 4 GiB), which sizes the buffer at once; the length is
    // only a hint, so the buffer grows when it falls short and never starts
    // beyond a bound. One byte beyond the limit tells content that is too
    // long.
    const int64_t limit = maxBytes < std::numeric_limits<int64_t>::max() ? maxBytes + 1 : maxBytes;
    int64_t stated = 0;
    if (data.size() >= 18) {
        const auto *tail = reinterpret_cast<const unsigned char *>(data.constData() + data.size() - 4);
        stated = int64_t(tail[0]) | int64_t(tail[1]) << 8 | int64_t(tail[2]) << 16 | int64_t(tail[3]) << 24;
    }
    QByteArray out;
    out.resize(qsizetype(std::min(std::clamp<int64_t>(stated, firstBufferBytes, largestFirstBufferBytes), limit)));
    int64_t produced = 0;
    for (;;) {
        if (produced == int64_t(out.size())) {
            if (produced >= limit)
                return false;
            out.resize(qsizetype(std::min(produced * 2, limit)));
        }
        const uInt room = uInt(std::min<int64_t>(int64_t(out.size()) - produced, pieceBytes));
        stream.next_out = reinterpret_cast<Bytef *>(out.data() + produced);
        stream.avail_out = room;
        const uInt inBefore = stream.avail_in;
        const int status = inflate(&stream, Z_NO_FLUSH);
        const int64_t made = int64_t(room - stream.avail_out);
        produced += made;
        if (status != Z_OK && status != Z_STREAM_END)
            return false;
        if (produced > maxBytes)
            return false;
        if (status == Z_STREAM_END)
            break;
        // Input used up or no progress at all: the member is cut short.
        if (made == 0 && (stream.avail_in == 0 || stream.avail_in == inBefore))
            return false;
    }
    out.resize(qsizetype(produced));
    content = std::move(out);
    return true;
}
