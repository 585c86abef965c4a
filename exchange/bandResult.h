#pragma once

#include "exchange/bandPicture.h"

#include <QByteArray>

#include <cstdint>

// One band's result, as the worker writes it into the band job file in place
// of the parameters: the point and the frame picture as PNG bytes, each with
// its SHA-256 digest, which the server checks when it reads them back.
class bandResult {
public:
    QByteArray pointData;   // PNG bytes of the point picture
    QByteArray borderData;  // PNG bytes of the frame picture
    QByteArray pointHash;   // the digests as read back
    QByteArray borderHash;
    bandPictureRef pointPicture;
    bandPictureRef borderPicture;

    // No picture of a band comes near this; more decoded bytes mean a broken file.
    static constexpr int64_t maxPictureBytes = int64_t(1) << 30;

    // The result's text: both pictures gzip-compressed in Base64 lines, with
    // their digests; empty when it cannot be made.
    QByteArray resultText() const;
    // Replaces the pictures and digests by what the text holds; true only
    // when both pictures are there and both digests match.
    bool readResultText(const QByteArray &text);
    // Forgets the pictures' bytes and digests of an earlier read.
    void clearResult();
};
