/*
 * Keeps a login as two values under one key of the machine store, with the regedit helpers doing
 * the storage and core::Secret the password's protection, and treats the pair as a unit when
 * reading.
 */
#include "server/registry/ReadLogin.h"

#include "platform/core/Secret.h"
#include "server/registry/RegEdit.h"

namespace orvo::regedit {

namespace {

const QString kServerKey = QStringLiteral("SOFTWARE\\Veltracon\\ORVOSERVER");
const QString kUser = QStringLiteral("ReadUser");
const QString kPassword = QStringLiteral("ReadPassword");

}  // namespace

ReadLogin readLogin() {
    ReadLogin login;
    const QString user = getKeyValue(Root::LocalMachine, kServerKey, kUser).trimmed();
    const QString stored = getKeyValue(Root::LocalMachine, kServerKey, kPassword);
    bool ok = false;
    const QString password = core::Secret::unprotect(stored, &ok);
    if (user.isEmpty() || !ok)
        return {};
    login.user = user;
    login.password = password;
    return login;
}

bool storeReadLogin(const ReadLogin& login) {
    bool ok = false;
    const QString stored = core::Secret::protect(login.password, &ok);
    // Protection comes before any write, so a password that cannot be protected leaves the stored
    // login as it was.
    if (!ok || !createKey(Root::LocalMachine, kServerKey))
        return false;
    setKeyValue(Root::LocalMachine, kServerKey, kUser, login.user);
    setKeyValue(Root::LocalMachine, kServerKey, kPassword, stored);
    // setKeyValue returns nothing, so reading the login back is how a failed write shows.
    return readLogin().user == login.user;
}

}  // namespace orvo::regedit
