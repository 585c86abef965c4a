#include "platform/codec/gzipCodec.h"

#include <zlib.h>

#include <memory>
#include <vector>

namespace {

constexpr int gzipWindowBits = 15 + 16;
constexpr int pieceBytes = 1000000;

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
    z_stream stream{};
    if (inflateInit2(&stream, gzipWindowBits) != Z_OK)
        return false;
    std::unique_ptr<z_stream, inflateCloser> holder(&stream);

    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    std::vector<char> piece(pieceBytes);
    QByteArray out;
    for (;;) {
        stream.next_out = reinterpret_cast<Bytef *>(piece.data());
        stream.avail_out = uInt(piece.size());
        const uInt inBefore = stream.avail_in;
        const int status = inflate(&stream, Z_NO_FLUSH);
        const qsizetype produced = qsizetype(piece.size() - stream.avail_out);
        if (status != Z_OK && status != Z_STREAM_END)
            return false;
        if (int64_t(out.size()) + produced > maxBytes)
            return false;
        out.append(piece.data(), produced);
        if (status == Z_STREAM_END)
            break;
        // Input used up or no progress at all: the member is cut short.
        if (produced == 0 && (stream.avail_in == 0 || stream.avail_in == inBefore))
            return false;
    }
    content = out;
    return true;
}
