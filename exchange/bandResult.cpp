/*
 * Packs two PNG byte arrays into an XML text and unpacks them again. resultText hashes the plain
 * bytes, then compresses and Base64-encodes them; readResultText undoes those steps and compares
 * fresh digests with the ones the text carried. Exceptions end in both as a plain failure value,
 * an empty text or false.
 */
#include "exchange/bandResult.h"

#include "platform/codec/digest.h"
#include "platform/codec/gzipCodec.h"
#include "shared/booleanDigit.h"
#include "shared/nodeObject.h"
#include "shared/xmlBytes.h"

#include <pugixml.hpp>

#include <string>

namespace {

void appendValue(pugi::xml_node root, const char *name, const std::string &text)
{
    // pugixml keeps its own copy of the value, so a temporary string may be passed in.
    root.append_child(name).append_child(pugi::node_pcdata).set_value(text.c_str());
}

} // namespace

QByteArray bandResult::resultText() const
{
    try {
        // The digests cover exactly the PNG bytes that travel in the data elements.
        QByteArray borderDigest, pointDigest, borderZipped, pointZipped;
        if (!sha256Digest(borderData, borderDigest) || !sha256Digest(pointData, pointDigest))
            return QByteArray();
        if (!gzipCompress(borderData, borderZipped) || !gzipCompress(pointData, pointZipped))
            return QByteArray();
        pugi::xml_document document;
        pugi::xml_node root = document.append_child("root");
        appendValue(root, "commit", booleanDigit(true).toStdString());
        appendValue(root, "border_hash", borderDigest.toBase64().toStdString());
        appendValue(root, "point_hash", pointDigest.toBase64().toStdString());
        appendValue(root, "border_data", base64Lines(borderZipped).toStdString());
        appendValue(root, "point_data", base64Lines(pointZipped).toStdString());
        return serialiseXml(document);
    } catch (...) {
        return QByteArray();
    }
}

// pointPicture and borderPicture are not touched here.
void bandResult::clearResult()
{
    borderHash.clear();
    pointHash.clear();
    borderData.clear();
    pointData.clear();
}

// After false the fields may already hold part of the text, so only a true return vouches for
// them.
bool bandResult::readResultText(const QByteArray &text)
{
    // Nothing of an earlier read may count toward this one.
    clearResult();
    try {
        pugi::xml_document document;
        if (!document.load_buffer(text.constData(), size_t(text.size()), pugi::parse_default, pugi::encoding_utf8))
            return false;
        for (pugi::xml_node root : document.children("root")) {
            for (pugi::xml_node child : root.children()) {
                if (child.type() != pugi::node_element)
                    continue;
                const nodeObject node(child);
                // The digests are compared after the loop, so the elements may come in any order.
                // A repeated element replaces the earlier one, and other names are passed over.
                if (node.isNamed("border_hash")) {
                    borderHash = QByteArray::fromBase64(node.strValue().toLatin1());
                } else if (node.isNamed("point_hash")) {
                    pointHash = QByteArray::fromBase64(node.strValue().toLatin1());
                } else if (node.isNamed("border_data") || node.isNamed("point_data")) {
                    QByteArray &field = node.isNamed("border_data") ? borderData : pointData;
                    field = QByteArray::fromBase64(node.strValue().toLatin1());
                    QByteArray content;
                    // Compressed data can expand to many times its size, hence the limit handed
                    // over.
                    if (!gzipDecompress(field, content, maxPictureBytes))
                        return false;
                    // Until here the field held the compressed bytes. The digest was made over the
                    // PNG bytes, so they must take their place before the check below.
                    field = content;
                }
            }
        }
        // A missing element leaves its field empty. Without this test, empty data with the digest
        // of empty data would pass as a match.
        if (borderData.isEmpty() || pointData.isEmpty())
            return false;
        QByteArray digest;
        if (!sha256Digest(borderData, digest) || digest != borderHash)
            return false;
        return sha256Digest(pointData, digest) && digest == pointHash;
    } catch (...) {
        return false;
    }
}
