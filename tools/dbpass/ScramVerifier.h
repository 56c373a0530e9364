#pragma once
// The form in which PostgreSQL keeps a login's password: a SCRAM-SHA-256 verifier
// ("SCRAM-SHA-256$<iterations>:<salt>$<StoredKey>:<ServerKey>", base64). Computed here so that a
// new password reaches the server only as such a verifier: ALTER ROLE cannot take a bound value,
// and the password's own text is never written into a statement.
#include <QByteArray>
#include <QString>

namespace orvo::dbpass {

// The verifier of a password with a fresh random salt.
QString scramVerifier(const QString& password);
// The same with a given salt and iteration count (tests compare it with known values).
QString scramVerifier(const QString& password, const QByteArray& salt, int iterations);
// The password as the server prepares it before hashing (SASLprep, RFC 4013): non-ASCII spaces
// become blanks, characters mapped to nothing are dropped, and the text is NFKC-normalised; a
// password holding characters SASLprep prohibits is used as it is, as the server does.
QByteArray saslPrep(const QString& password);

}  // namespace orvo::dbpass
