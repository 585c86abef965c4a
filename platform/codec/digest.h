#pragma once

#include <QByteArray>

// The SHA-256 digest of data as 32 raw bytes; false when the digest could not be made.
bool sha256Digest(const QByteArray &data, QByteArray &digest);

// Sets the library's digests up for the process, as the first digest would;
// from any thread, as often as wanted. The first digest of a process costs a
// millisecond or two (the library reads its configuration and registers its
// algorithms): a short-lived program can have that done on a thread of its
// own while it does other work.
void prepareSha256Digest();
