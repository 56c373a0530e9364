#pragma once
// The reading login of a PostgreSQL installation, kept in the machine store under the server's key
// (SOFTWARE\Veltracon\ORVOSERVER): ReadUser, its name, and ReadPassword, its password in protected
// form (core::Secret). orvo-createdb writes it when it makes the login; the server reads it at every
// service start and hands its connection string to proved workstations for the pivot analyser.
#include <QString>

namespace orvo::regedit {

struct ReadLogin {
    QString user;
    QString password;
};

// The stored login; an empty user when none is stored or its password cannot be read.
ReadLogin readLogin();
// Writes the login; false when the store cannot be written or the password not protected.
bool storeReadLogin(const ReadLogin& login);

}  // namespace orvo::regedit
