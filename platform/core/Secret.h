#pragma once

#include <QByteArray>
#include <QString>

namespace orvo::core {

// Protection of secrets kept in the machine store (the database password).
// A protected value is the marker "ORVOPROT1:" followed by the Base64 of a
// random nonce and the authenticated ciphertext of the UTF-8 text
// (XSalsa20-Poly1305 secret box). The key is 32 random bytes in a file that
// only the owning account may read (mode 0600), created on first use in the
// machine configuration folder as "ORVO-secret.key"; the environment variable
// ORVO_SECRET_KEY_FILE names another file.
class Secret {
public:
    static QString marker();  // "ORVOPROT1:"

    // The protected form of the text (the empty text too). On failure (no key
    // can be read or created) the result is empty and *ok is false.
    static QString protect(const QString& plain, bool* ok = nullptr);

    // The text back. A value without the marker is a plain value stored by an
    // earlier installation: it comes back unchanged with *ok true. A value with
    // the marker that cannot be opened (damaged, or protected under another
    // key) gives the empty text with *ok false, never garbage.
    static QString unprotect(const QString& stored, bool* ok = nullptr);

    static bool isProtected(const QString& stored);

    // `bytes` random bytes as lower-case hexadecimal text (2 * bytes digits).
    static QString randomKeyHex(int bytes);
    static QByteArray randomBytes(int bytes);

    // Where the key is (or will be) kept.
    static QString keyFilePath();
};

// Initialises libsodium once for the process; false when the library cannot run here.
bool sodiumReady();

}  // namespace orvo::core
