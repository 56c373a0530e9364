#pragma once
// The administrator: the one built-in account "admin". An account is his whatever its letter case
// and the blanks around it, the way the login finds an account (lower(trim(account))), so that
// the windows that never list or pick him, the rights that never restrict him and the windows
// that let him change only his password all tell him apart by this one rule: an account that
// logs in as the administrator is never shown as an ordinary person, and the other way round.
#include <QString>

namespace orvo::client::administrator {

// Whether the account is the administrator's: "admin" once the blanks (spaces) around it are
// removed, each letter compared as the database's lower() gives it.
bool isAccount(const QString& account);
// Whether the logged-in user (var::userAccount) is the administrator.
bool isUser();
// The SQL condition that the row's account (in the column named) is not the administrator's; a
// row without an account passes neither.
QString notAdministrator(const QString& column = QStringLiteral("account"));

}  // namespace orvo::client::administrator
