#pragma once
// Who may raise which rights. A user other than the administrator cannot raise his own rights:
// not by changing the warrant of his own role, not by changing his own role, not by saving a role
// whose warrant allows what his own role denies, not by giving anyone such a role. The role
// windows ask here in their saves; hiding tools would not be enough.
#include <QString>
#include <QVariant>

namespace orvo::db {
class Connection;
}

namespace orvo::client::rolerights {

// The warrant a stored `character.warrant` means, as the login reads it: NULL (a role of an
// earlier installation) is the default deny-list, any text itself.
QString warrantMeaning(const QVariant& stored);
// The role id the logged-in user holds now (Null without one), read on the connection.
QVariant ownRoleId(db::Connection& cn);
// The warrant that restricts the logged-in user now: the own role's, or the default deny-list
// without a role (or with a role without warrant), as the login gives it.
QString ownWarrant(db::Connection& cn);
// The refusal of a role warrant the user may not store or hand out (empty: allowed): a warrant that
// allows a node the user's own warrant denies.
QString refusalOf(const QString& warrant, db::Connection& cn);

}  // namespace orvo::client::rolerights
