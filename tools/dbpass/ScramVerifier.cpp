/*
 * Turns a password into the text PostgreSQL stores for SCRAM-SHA-256 logins. The short
 * scramVerifier draws a salt and calls the long one, which normalises the password, stretches it
 * with many HMAC rounds and derives two keys from the result. Only the iteration count, the salt
 * and those keys appear in the output.
 */
#include "tools/dbpass/ScramVerifier.h"

#include <QCryptographicHash>
#include <QList>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace orvo::dbpass {

namespace {

constexpr int kIterations = 4096;  // the server's own default
constexpr int kSaltBytes = 16;

// Qt takes the message before the key, the reverse of this helper's order.
QByteArray hmac(const QByteArray& key, const QByteArray& message) {
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256);
}

// PBKDF2 with HMAC-SHA-256, one block (32 bytes).
QByteArray saltedPassword(const QByteArray& password, const QByteArray& salt, int iterations) {
    // The four bytes are block number 1, and the explicit length keeps their zeros.
    QByteArray u = hmac(password, salt + QByteArray("\x00\x00\x00\x01", 4));
    QByteArray result = u;
    // Round one is done above, so 4096 iterations mean 4095 passes here.
    for (int i = 1; i < iterations; ++i) {
        u = hmac(password, u);
        for (int j = 0; j < result.size(); ++j)
            result[j] = char(result[j] ^ u[j]);
    }
    return result;
}

bool nonAsciiSpace(char32_t c) {
    return c == 0x00A0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200B) || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

bool mappedToNothing(char32_t c) {
    return c == 0x00AD || c == 0x034F || c == 0x1806 || (c >= 0x180B && c <= 0x180D) ||
           (c >= 0x200C && c <= 0x200D) || c == 0x2060 || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF;
}

// The last test looks at the low 16 bits and catches the two final code points of each plane, such
// as 0x1FFFF.
bool prohibited(char32_t c) {
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F) || (c >= 0xE000 && c <= 0xF8FF) ||
           (c >= 0xFFF9 && c <= 0xFFFD) || (c >= 0xD800 && c <= 0xDFFF) || c >= 0xF0000 ||
           (c >= 0x2FF0 && c <= 0x2FFB) || (c >= 0x200E && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x206A && c <= 0x206F) || (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
}

}  // namespace

QByteArray saslPrep(const QString& password) {
    QString mapped;
    for (char32_t c : password.toUcs4()) {
        if (mappedToNothing(c))
            continue;
        if (nonAsciiSpace(c))
            c = U' ';
        mapped += QString::fromUcs4(&c, 1);
    }
    const QString normal = mapped.normalized(QString::NormalizationForm_KC);
    // Checked after normalising; one hit discards the mapping and returns the original text.
    for (char32_t c : normal.toUcs4())
        if (prohibited(c))
            return password.toUtf8();
    return normal.toUtf8();
}

QString scramVerifier(const QString& password, const QByteArray& salt, int iterations) {
    const QByteArray salted = saltedPassword(saslPrep(password), salt, iterations);
    const QByteArray storedKey =
        QCryptographicHash::hash(hmac(salted, QByteArrayLiteral("Client Key")), QCryptographicHash::Sha256);
    const QByteArray serverKey = hmac(salted, QByteArrayLiteral("Server Key"));
    return QStringLiteral("SCRAM-SHA-256$%1:%2$%3:%4")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(storedKey.toBase64()),
             QString::fromLatin1(serverKey.toBase64()));
}

QString scramVerifier(const QString& password) {
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    // The count is in 32-bit words: 16 bytes are 4 words, so kSaltBytes must stay a multiple of 4.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), kSaltBytes / 4);
    return scramVerifier(password, salt, kIterations);
}

}  // namespace orvo::dbpass
