#pragma once
// The password digests kept in person.password. One set of functions for every writer and reader:
// the login, the own-password window, the person windows, orvo-createdb's first administrator and
// the installer.
//
// What is digested is the account joined with the password, the joined text upper-cased as a
// whole (passwordText), so that letter case in the account or the password makes no difference and
// a password is valid only together with the account it was set with.
//
// New and changed passwords are stored salted and slow: libsodium's crypto_pwhash_str (Argon2id,
// its interactive limits), the text "$argon2id$v=19$m=...,t=...,p=...$<salt>$<hash>", 97 characters
// with the present limits. Databases of earlier installations hold the unsalted MD5 form (32
// lower-case hex digits, getMD5 of the same text); checkPassword still accepts it and says that
// the digest must be replaced, which the login does at once.
#include <QString>

namespace orvo::core {

// The text a digest covers: the account joined with the password, every character upper-cased on
// its own (simple case mapping, so the text keeps its length).
QString passwordText(const QString& account, const QString& password);

// The stored form of a new or changed password: a fresh salt each call, so two digests of one
// password differ. Throws std::runtime_error when libsodium cannot give one (out of memory).
QString passwordDigest(const QString& account, const QString& password);

// The digest of earlier installations: getMD5 of passwordText (32 lower-case hex digits).
QString legacyPasswordDigest(const QString& account, const QString& password);

struct PasswordCheck {
    bool matches = false;
    // The stored digest matched but is of the old form (or of weaker limits than the present
    // ones): store passwordDigest of the same account and password in its place.
    bool needsUpgrade = false;
};

// Whether a stored digest (either form) belongs to this account and password. A null, empty or
// unreadable digest matches nothing.
PasswordCheck checkPassword(const QString& stored, const QString& account, const QString& password);

}  // namespace orvo::core
