/*
 * Makes SHA-256 digests with OpenSSL's one-shot EVP call; the warm-up digests empty data.
 */
#include "platform/codec/digest.h"

#include <openssl/evp.h>

bool sha256Digest(const QByteArray &data, QByteArray &digest)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(data.constData(), size_t(data.size()), out, &length, EVP_sha256(), nullptr) != 1)
        return false;
    // A failed call has returned above, leaving the caller's digest unchanged.
    digest = QByteArray(reinterpret_cast<const char *>(out), int(length));
    return length == 32;
}

void prepareSha256Digest()
{
    QByteArray digest;
    sha256Digest(QByteArray(), digest);
}
