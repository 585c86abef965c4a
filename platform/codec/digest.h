#pragma once

#include <QByteArray>

// The SHA-256 digest of data as 32 raw bytes; false when the digest could not be made.
bool sha256Digest(const QByteArray &data, QByteArray &digest);
