#pragma once

#include <QString>

namespace orvo::core {

// The password digest: 32 lower-case hexadecimal digits. A text of characters
// below 128 gives the RFC 1321 MD5 digest of its bytes. Every character is one
// message unit holding its code-page-936 code as a signed 16-bit number widened
// to 32 bits and OR-ed into the word array, and the length counts one byte per
// character, so texts with Chinese characters keep the digests stored by the
// plant's earlier installations. The input is used as given (no case change).
QString getMD5(const QString& text);

// The value kept in person.password: getMD5 of the account joined with the
// password, the joined text upper-cased as a whole.
QString passwordDigest(const QString& account, const QString& password);

}  // namespace orvo::core
