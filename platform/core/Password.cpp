/*
 * Makes and checks password digests in two stored forms, both taken over passwordText of the
 * account and password. checkPassword picks the form from the shape of the stored text and reports
 * the outcome; storing a replacement digest is left to the caller.
 */
#include "platform/core/Password.h"

#include "platform/core/Md5.h"
#include "platform/core/Secret.h"

#include <sodium.h>

#include <stdexcept>

namespace orvo::core {

namespace {

// Used for making digests and for judging stored ones, so a change here makes digests with the
// former limits report needsUpgrade.
const unsigned long long kOpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
const std::size_t kMemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

// Accepts hex digits in either case. An Argon2 text starts with "$", so the two forms cannot be
// confused.
bool isLegacyForm(const QString& stored) {
    if (stored.size() != 32)
        return false;
    for (const QChar c : stored)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
              (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'))))
            return false;
    return true;
}

}  // namespace

QString passwordText(const QString& account, const QString& password) {
    // Character by character (simple case mapping), so the text keeps its length: a full mapping
    // such as "ß" -> "SS" would change what the earlier installations digested.
    QString joined = account + password;
    for (QChar& c : joined)
        c = c.toUpper();
    return joined;
}

QString passwordDigest(const QString& account, const QString& password) {
    if (!sodiumReady())
        throw std::runtime_error("libsodium is not available");
    const QByteArray text = passwordText(account, password).toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, text.constData(), std::size_t(text.size()), kOpsLimit, kMemLimit,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("the password digest could not be made (out of memory)");
    // libsodium ends the text with a zero byte, where fromLatin1 stops.
    const QString digest = QString::fromLatin1(out);
    sodium_memzero(out, sizeof out);
    return digest;
}

QString legacyPasswordDigest(const QString& account, const QString& password) {
    return getMD5(passwordText(account, password));
}

PasswordCheck checkPassword(const QString& stored, const QString& account, const QString& password) {
    PasswordCheck check;
    if (stored.isEmpty())
        return check;
    if (isLegacyForm(stored)) {
        const QByteArray expected = legacyPasswordDigest(account, password).toLatin1();
        // getMD5 gives lower-case digits, so the stored text is lowered to match. isLegacyForm has
        // ensured the 32 bytes that the constant-time comparison reads.
        const QByteArray given = stored.toLower().toLatin1();
        check.matches = sodiumReady() && sodium_memcmp(expected.constData(), given.constData(), 32) == 0;
        check.needsUpgrade = check.matches;
        return check;
    }
    if (!sodiumReady() || !stored.startsWith(QLatin1String("$argon2")))
        return check;
    const QByteArray digest = stored.toLatin1();
    const QByteArray text = passwordText(account, password).toUtf8();
    check.matches =
        crypto_pwhash_str_verify(digest.constData(), text.constData(), std::size_t(text.size())) == 0;
    // Asked only after a match, so a wrong password never leads to a replaced digest.
    check.needsUpgrade =
        check.matches && crypto_pwhash_str_needs_rehash(digest.constData(), kOpsLimit, kMemLimit) != 0;
    return check;
}

}  // namespace orvo::core
