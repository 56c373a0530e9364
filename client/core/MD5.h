#pragma once
// The password digests under the name the client's windows know them by.
#include "platform/core/Md5.h"
#include "platform/core/Password.h"

#include <QString>

namespace orvo::client {

namespace MD5 {

// 32 lower-case hexadecimal digits; the input is taken as given (callers upper-case it).
inline QString getMD5(const QString& text) {
    return orvo::core::getMD5(text);
}

// The value to keep in person.password for an account and a password as typed (the salted form).
inline QString passwordDigest(const QString& account, const QString& password) {
    return orvo::core::passwordDigest(account, password);
}

}  // namespace MD5

}  // namespace orvo::client
