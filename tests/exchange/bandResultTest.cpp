/*
 * Checks the result file that answers a band: exportCommitParameter writes two PNG pictures as
 * base64 of gzip, each with a digest, and importCommitParameter unpacks and verifies them. The
 * tests also cover the layers below, namely palette PNGs at each bit depth and the gzip codec with
 * its output limit. fillPictures makes real pictures for the round trip, while element, hashText
 * and zipped build files by hand, so that a refused file differs from an accepted one in a known
 * way. quietSender counts waits, which shows whether a refusal was immediate or came after
 * retries.
 */
#include "exchange/consoleSender.h"
#include "platform/codec/gzipCodec.h"
#include "platform/png/pngCodec.h"
#include "fileBytes.h"

#include <QFile>
#include <QTemporaryDir>

#include <pugixml.hpp>

#include <gtest/gtest.h>

namespace {

struct quietSender : consoleSender {
    int waits = 0;
    quietSender()
    {
        waitRoutine = [this](double) { ++waits; };
    }
};

// Pictures as the worker makes them: white with a few marked pixels.
void fillPictures(consoleSender &s, int64_t w, int64_t h)
{
    // A new bandPicture has white as palette entry 0 and its pixels at index 0, so paletteIndex
    // hands out the marks' indices from 1 on.
    s.pointPicture = std::make_shared<bandPicture>(w, h);
    s.borderPicture = std::make_shared<bandPicture>(w, h);
    const uint8_t red = s.pointPicture->paletteIndex({255, 0, 0});
    const uint8_t green = s.pointPicture->paletteIndex({0, 255, 0});
    const uint8_t black = s.borderPicture->paletteIndex({0, 0, 0});
    // The step of 7 is odd, so i alternates between even and odd and both colours appear: pixel 0
    // green, 7 red, 14 green. The border marks sit at i / 2, that is 0, 3, 7, 10, which makes the
    // two pictures differ.
    for (int64_t i = 0; i < w * h; i += 7) {
        s.pointPicture->indices[size_t(i)] = (i % 2) ? red : green;
        s.borderPicture->indices[size_t(i / 2)] = black;
    }
    // The encoded bytes go into pointData and borderData, the fields that exportCommitParameter
    // writes out, so this has to come after the marking.
    ASSERT_TRUE(s.pointPicture->encodePng(s.pointData));
    ASSERT_TRUE(s.borderPicture->encodePng(s.borderData));
}

std::vector<uint8_t> pictureRgb(const bandPicture &p)
{
    // Three bytes a pixel and no padding between rows, so row y starts at y * width * 3. This is
    // the layout decodeRgbPng returns, which lets the two be compared directly.
    std::vector<uint8_t> rgb(size_t(p.width * p.height * 3));
    for (int64_t y = 0; y < p.height; ++y)
        p.rgbRow(y, rgb.data() + y * p.width * 3);
    return rgb;
}

// The text is inserted unescaped, which suits base64: none of its characters has a meaning in XML
// text.
QByteArray element(const char *name, const QByteArray &text)
{
    return QByteArray("<") + name + ">" + text + "</" + name + ">";
}

// Obtains a digest by letting the real writer make a file and reading point_hash back, so the
// tests don't repeat how it is computed. It depends on the bytes alone: readerRejects uses one
// such value for both pictures.
QByteArray hashText(const QByteArray &data)
{
    quietSender s;
    s.borderData = data;
    s.pointData = data;
    QTemporaryDir dir;
    s.sendfile = dir.filePath("h.xml");
    s.exportCommitParameter();
    pugi::xml_document d;
    const QByteArray text = readBytes(s.sendfile);
    d.load_buffer(text.constData(), size_t(text.size()));
    return d.child("root").child("point_hash").text().get();
}

// Unlike the writer's output, this base64 has no line breaks. As files of both kinds are accepted,
// the reader must cope with wrapped and unwrapped data.
QByteArray zipped(const QByteArray &data)
{
    QByteArray out;
    gzipCompress(data, out);
    return out.toBase64();
}

} // namespace

TEST(bandResult, picturesWrittenByTheWorkerVerifyAndDecodeToTheSamePixels)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("band.xml");
    // The band's parameters already stand at this path. The result has to replace them, not be
    // added to them.
    writeBytes(path, "<root><colorspace>4</colorspace></root>");
    quietSender worker;
    worker.sendfile = path;
    fillPictures(worker, 301, 40);
    ASSERT_TRUE(worker.exportCommitParameter());

    const QByteArray text = readBytes(path);
    EXPECT_FALSE(text.contains("colorspace")) << "the band parameters are gone";
    pugi::xml_document document;
    ASSERT_TRUE(document.load_buffer(text.constData(), size_t(text.size())));
    std::vector<std::string> names;
    for (pugi::xml_node child : document.child("root").children())
        names.push_back(child.name());
    EXPECT_EQ(names, (std::vector<std::string>{"commit", "border_hash", "point_hash", "border_data", "point_data"}));
    EXPECT_STREQ(document.child("root").child("commit").text().get(), "1");
    for (const char *hash : {"border_hash", "point_hash"}) {
        const std::string t = document.child("root").child(hash).text().get();
        // 44 characters ending in = stand for 32 bytes: ten groups of three bytes give 40
        // characters, and the last two bytes give three more and one =.
        EXPECT_EQ(t.size(), 44u);
        EXPECT_EQ(t.back(), '=');
    }
    for (const char *data : {"border_data", "point_data"}) {
        const QByteArray t = document.child("root").child(data).text().get();
        const QList<QByteArray> lines = t.split('\n');
        EXPECT_GT(lines.size(), 1) << data;
        // Each line but the last has to be exactly 76 characters, the base64 form of 57 bytes; the
        // last holds the remainder.
        for (qsizetype i = 0; i < lines.size(); ++i)
            EXPECT_TRUE(i + 1 == lines.size() ? lines[i].size() <= 76 : lines[i].size() == 76);
    }

    quietSender server;
    server.sendfile = path;
    ASSERT_TRUE(server.importCommitParameter());
    EXPECT_EQ(server.waits, 0);
    EXPECT_EQ(server.pointData, worker.pointData);
    EXPECT_EQ(server.borderData, worker.borderData);
    for (auto [data, picture] : {std::pair{server.pointData, worker.pointPicture},
                                 std::pair{server.borderData, worker.borderPicture}}) {
        int64_t w = 0, h = 0;
        std::vector<uint8_t> rgb;
        // Equal bytes would only show that the file carries the data unchanged. Decoding and
        // comparing with the palette picture shows that the data is also the right picture.
        ASSERT_TRUE(decodeRgbPng(data, w, h, rgb));
        EXPECT_EQ(w, 301);
        EXPECT_EQ(h, 40);
        EXPECT_EQ(rgb, pictureRgb(*picture));
    }
    // Read again: the same answer for an unchanged file.
    EXPECT_TRUE(server.importCommitParameter());
}

TEST(bandResult, pngIsByteDeterministicWithoutTimeOrGamma)
{
    quietSender a, b;
    fillPictures(a, 64, 9);
    fillPictures(b, 64, 9);
    // The same pixels must give the same bytes. A tIME chunk, which holds a time of change, would
    // break that from one run to the next.
    EXPECT_EQ(a.pointData, b.pointData);
    for (const char *chunk : {"tIME", "gAMA", "tEXt"})
        EXPECT_FALSE(a.pointData.contains(chunk)) << chunk;
}

TEST(bandResult, anIndexWithoutPaletteEntryReadsWhite)
{
    bandPicture p(4, 2);
    // Index 9 has no palette entry. With two colours a pixel is stored in one bit, and 9 simply
    // cut to its lowest bit would be 1, which is black here, so the encoder must turn it into
    // white first.
    p.indices = {0, 1, 9, 0, 1, 1, 0, 0};
    p.paletteIndex({0, 0, 0});
    QByteArray png;
    ASSERT_TRUE(p.encodePng(png));
    int64_t w = 0, h = 0;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(decodeRgbPng(png, w, h, rgb));
    EXPECT_EQ(rgb, pictureRgb(p));
    // Byte 6 is the red of pixel 2, the one with index 9; byte 3 is the red of pixel 1, which is
    // black.
    EXPECT_EQ(rgb[6], 255);
    EXPECT_EQ(rgb[3], 0);
}

// A palette of n colours is stored at as few bits a pixel as n needs; the
// rows, white runs and odd widths among them, decode to the same pixels.
TEST(bandResult, palettePicturesOfEveryDepthDecodeToTheSamePixels)
{
    // The cases lie on both sides of each step. PNG knows palette depths of 1, 2, 4 and 8 bits but
    // not 3, so 5 colours already take 4 bits, and 17 take 8.
    const struct {
        int colours;
        int depth;
    } cases[] = {{1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 4}, {16, 4}, {17, 8}};
    for (const auto &c : cases) {
        // Widths that end on a byte boundary and within a byte: at one bit a pixel, 8 fills a
        // byte, 7 leaves one bit over, and 13 and 301 need a partly used last byte.
        for (int64_t width : {1, 7, 8, 13, 301}) {
            SCOPED_TRACE(testing::Message() << c.colours << " colours, " << width << " wide");
            bandPicture p(width, 5);
            // Starts at 1 because white is already entry 0. The formula gives a different colour
            // for each i up to 16, none of them white, so each call adds an entry.
            for (int i = 1; i < c.colours; ++i)
                p.paletteIndex({uint8_t(i * 13), uint8_t(255 - i * 7), uint8_t(i * 3)});
            // Row 0 white, row 1 every colour in turn, row 2 a lone mark after
            // a long white run, row 3 the highest index throughout.
            for (int64_t x = 0; x < width; ++x) {
                p.indices[size_t(width + x)] = uint8_t(x % c.colours);
                p.indices[size_t(3 * width + x)] = uint8_t(c.colours - 1);
            }
            // 3 * width - 1 is the last pixel of row 2.
            p.indices[size_t(3 * width - 1)] = uint8_t(c.colours - 1);
            QByteArray png;
            ASSERT_TRUE(p.encodePng(png));
            // Byte 24 of a PNG is its bit depth: 8 bytes of signature, 4 of length, 4 of chunk
            // type, then 4 each for width and height come before it.
            EXPECT_EQ(int(uint8_t(png.at(24))), c.depth);
            int64_t w = 0, h = 0;
            std::vector<uint8_t> rgb;
            ASSERT_TRUE(decodeRgbPng(png, w, h, rgb));
            EXPECT_EQ(w, width);
            EXPECT_EQ(h, 5);
            EXPECT_EQ(rgb, pictureRgb(p));
        }
    }
}

// A palette whose first entry is not white: its long runs of index 0 are
// that colour, not white.
TEST(bandResult, aPaletteWithoutWhiteFirstDecodesItsOwnColours)
{
    const int64_t width = 77;
    std::vector<uint8_t> row(size_t(width), 0);
    // White is entry 1 in this palette, so the single marked pixel is white and the 76 others are
    // the dark first colour.
    row[70] = 1;
    QByteArray png;
    ASSERT_TRUE(encodeIndexedPng(width, 1, {10, 20, 30, 255, 255, 255}, [&](int64_t) { return row.data(); }, png));
    int64_t w = 0, h = 0;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(decodeRgbPng(png, w, h, rgb));
    ASSERT_EQ(rgb.size(), size_t(width * 3));
    for (int64_t x = 0; x < width; ++x) {
        const std::vector<uint8_t> expected = x == 70 ? std::vector<uint8_t>{255, 255, 255} : std::vector<uint8_t>{10, 20, 30};
        EXPECT_EQ(std::vector<uint8_t>(rgb.begin() + x * 3, rgb.begin() + x * 3 + 3), expected) << x;
    }
}

TEST(bandResult, readerRejects)
{
    // Not a decodable PNG, yet files that carry it are accepted: the reader compares the digest of
    // the unpacked bytes and does not look at the picture.
    const QByteArray png = "\x89PNG not really a picture";
    const QByteArray goodHash = hashText(png);
    const QByteArray otherHash = hashText("other");
    const QByteArray data = zipped(png);
    const QByteArray good = element("border_hash", goodHash) + element("point_hash", goodHash)
                            + element("border_data", data) + element("point_data", data);
    QByteArray truncated = QByteArray::fromBase64(data);
    // A gzip member ends with 8 bytes, the checksum and the length. Cutting 6 leaves the
    // compressed data whole, so only the incomplete ending gives the damage away.
    truncated.chop(6);
    QByteArray corrupt = QByteArray::fromBase64(data);
    // The fixed gzip header is 10 bytes long, so byte 12 lies beyond it. The exclusive or with a
    // value other than 0 is certain to change the byte.
    corrupt[12] = char(corrupt[12] ^ 0x55);
    struct Case {
        const char *name;
        // In the any-case entry toUpper also changes the base64 text, where case matters, so the
        // data and the digest are put back afterwards and only the element names stay in capitals.
        QByteArray text;
        bool accepted;
    } cases[] = {
        {"no commit element is fine", "<root>" + good + "</root>", true},
        {"element names in any case", "<root>" + good.toUpper().replace(data.toUpper(), data).replace(goodHash.toUpper(), goodHash) + "</root>", true},
        {"only band parameters", "<root><colorspace>4</colorspace><pagesize_width>3</pagesize_width></root>", false},
        {"another root name", "<band>" + good + "</band>", false},
        {"empty data element", "<root>" + element("border_hash", goodHash) + element("point_hash", goodHash) +
                                   element("border_data", data) + "<point_data/></root>", false},
        {"wrong point digest", "<root>" + element("border_hash", goodHash) + element("point_hash", otherHash) +
                                   element("border_data", data) + element("point_data", data) + "</root>", false},
        {"truncated gzip", "<root>" + element("border_hash", goodHash) + element("point_hash", goodHash) +
                               element("border_data", truncated.toBase64()) + element("point_data", data) + "</root>", false},
        {"corrupt gzip", "<root>" + element("border_hash", goodHash) + element("point_hash", goodHash) +
                             element("border_data", corrupt.toBase64()) + element("point_data", data) + "</root>", false},
        {"data that is no gzip", "<root>" + element("border_hash", goodHash) + element("point_hash", goodHash) +
                                     element("border_data", png.toBase64()) + element("point_data", data) + "</root>", false},
        {"no XML", "border_hash=" + goodHash, false},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(dir.filePath("r.xml"), c.text);
        quietSender s;
        s.sendfile = dir.filePath("r.xml");
        EXPECT_EQ(s.importCommitParameter(), c.accepted);
        // A file that was read but fails its checks is refused at once; waiting and reading again
        // is for a file that cannot be read.
        EXPECT_EQ(s.waits, 0);
    }
}

// The length a gzip member states at its end only sizes the first buffer:
// a member followed by another states the other's length, and content
// longer than a piece or than the first buffer comes out whole.
TEST(bandResult, gzipContentComesOutWholeWithinItsLimit)
{
    // EXPECT_TRUE, because the ASSERT macros can only be used in functions that return nothing.
    const auto member = [](const QByteArray &content) {
        QByteArray out;
        EXPECT_TRUE(gzipCompress(content, out));
        return out;
    };
    QByteArray varied(3000000, '\0');
    // Gives 0, 247, 238, 230 and so on, so neighbouring bytes differ and content shifted by a byte
    // would be noticed, as it would not be with one repeated letter.
    for (qsizetype i = 0; i < varied.size(); ++i)
        varied[i] = char((i * 7919) >> 5);
    const QByteArray small = "a few bytes";
    QByteArray lyingLength = member(small);
    // The last four bytes of a member hold its length, lowest byte first. The 11 bytes of small
    // are thus stated as 12, and the mismatch must be refused.
    lyingLength[lyingLength.size() - 4] = char(lyingLength[lyingLength.size() - 4] + 1);
    struct Case {
        const char *name;
        QByteArray data;
        // The limit is inclusive: 3000000 bytes pass with a limit of 3000000 and fail with
        // 2999999. A limit of 0 is enough for empty content, while a negative one refuses even
        // that.
        int64_t maxBytes;
        bool accepted;
        // With two members in a row the expected content is the first one's alone, although the
        // last four bytes of the data state the 11 bytes of the second.
        QByteArray content;
    } cases[] = {
        {"empty content", member(QByteArray()), 0, true, QByteArray()},
        {"a few bytes", member(small), 100, true, small},
        {"three pieces", member(varied), int64_t(1) << 30, true, varied},
        {"a long member before a short one", member(varied) + member(small), int64_t(1) << 30, true, varied},
        {"exactly the limit", member(varied), varied.size(), true, varied},
        {"one byte over the limit", member(varied), varied.size() - 1, false, QByteArray()},
        {"a length that does not match", lyingLength, 100, false, QByteArray()},
        {"a negative limit", member(QByteArray()), -1, false, QByteArray()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Filled beforehand, so that output added to the old content instead of replacing it would
        // fail the comparison.
        QByteArray content = "left from before";
        EXPECT_EQ(gzipDecompress(c.data, content, c.maxBytes), c.accepted);
        if (c.accepted)
            EXPECT_EQ(content, c.content);
    }
}

TEST(bandResult, wrongDigestKeepsTheDecodedDataAndEveryReadStartsClean)
{
    QTemporaryDir dir;
    const QByteArray png = "picture bytes";
    const QByteArray data = zipped(png);
    writeBytes(dir.filePath("r.xml"), "<root>" + element("border_hash", hashText("x")) + element("point_hash", hashText(png)) +
                                         element("border_data", data) + element("point_data", data) + "</root>");
    quietSender s;
    s.sendfile = dir.filePath("r.xml");
    // Only the border digest is wrong, yet both pictures are expected in the sender: unpacking
    // does not stop at the failed comparison.
    EXPECT_FALSE(s.importCommitParameter());
    EXPECT_EQ(s.borderData, png);
    EXPECT_EQ(s.pointData, png);

    // Left-over fields of that read do not complete a file that lacks them.
    writeBytes(dir.filePath("r.xml"), "<root>" + element("border_hash", hashText(png)) + element("border_data", data) + "</root>");
    // The same sender is used on purpose. It still holds a matching point digest and picture from
    // the first read, and the border part is now correct, so without clearing first this file
    // would pass.
    EXPECT_FALSE(s.importCommitParameter());
    EXPECT_TRUE(s.pointData.isEmpty());
    EXPECT_TRUE(s.pointHash.isEmpty());
}

TEST(bandResult, missingFileIsRejectedWithoutWaitingAndWriterNeedsAFile)
{
    QTemporaryDir dir;
    quietSender s;
    s.sendfile = dir.filePath("absent.xml");
    EXPECT_FALSE(s.importCommitParameter());
    EXPECT_EQ(s.waits, 0);

    quietSender writer;
    fillPictures(writer, 3, 3);
    EXPECT_FALSE(writer.exportCommitParameter());
    EXPECT_EQ(writer.waits, 6);
}

TEST(gzipCodec, capsTheOutput)
{
    QByteArray big(3000000, 'a'), packed, back;
    ASSERT_TRUE(gzipCompress(big, packed));
    EXPECT_TRUE(gzipDecompress(packed, back, 3000000));
    EXPECT_EQ(back, big);
    // The limit applies to the unpacked size. The packed form of one repeated letter is far
    // smaller than either limit, so its size could not serve as the test.
    EXPECT_FALSE(gzipDecompress(packed, back, 2999999));
}
