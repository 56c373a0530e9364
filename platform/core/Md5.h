#pragma once

#include <QString>

namespace orvo::core {

// The MD5 digest, the password digest of earlier installations (Password.h): 32
// lower-case hexadecimal digits. A text of characters below 128 gives the RFC 1321 MD5 digest of its bytes.
// Every character is one message unit holding its code-page-936 code as a signed 16-bit number widened to 32
// bits and OR-ed into the word array, and the length counts one byte per character, so texts with Chinese
// characters keep the digests stored by the plant's earlier installations. The input is used as given (no
// case change).
QString getMD5(const QString& text);

}  // namespace orvo::core
