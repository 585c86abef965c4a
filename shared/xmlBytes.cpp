/*
 * Turns bytes into wrapped Base64 and an XML document into bytes, in memory, without touching a
 * file.
 */
#include "shared/xmlBytes.h"

#include <pugixml.hpp>

#include <algorithm>

QByteArray base64Lines(const QByteArray &bytes)
{
    constexpr qsizetype lineLength = 76;
    const QByteArray encoded = bytes.toBase64();
    QByteArray lines;
    lines.reserve(encoded.size() + encoded.size() / lineLength + 1);
    for (qsizetype at = 0; at < encoded.size(); at += lineLength) {
        // The break goes before each line but the first, so none ends the text: 57 bytes give 76
        // characters and no break, 58 bytes give 80, split 76 and 4.
        if (at > 0)
            lines.append('\n');
        lines.append(encoded.constData() + at, std::min<qsizetype>(lineLength, encoded.size() - at));
    }
    return lines;
}

QByteArray serialiseXml(const pugi::xml_document &document)
{
    struct byteWriter : pugi::xml_writer {
        QByteArray bytes;
        void write(const void *data, size_t size) override
        {
            bytes.append(static_cast<const char *>(data), static_cast<qsizetype>(size));
        }
    } writer;
    document.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return writer.bytes;
}
