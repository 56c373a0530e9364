#pragma once
// Fixture code the role window tests share: the personnel fixture (PersonTestKit.h), roles made
// directly in the table, and the logged-in user as the role windows' checks read it.
#include "client/core/DefaultWarrant.h"
#include "tests/client/organisation/PersonTestKit.h"

namespace roletest {

using namespace psntest;

inline void resetRoles() {
    resetAll();
    cn().execute(QStringLiteral("DELETE FROM character"));
    var::userAccount = QStringLiteral("admin");
    var::userID = cn().scalar(QStringLiteral("SELECT id FROM person WHERE account = 'admin'")).toInt();
}

// A role; an empty warrant is stored as the empty text (which denies nothing), not as NULL
// (which the login reads as the default deny-list).
inline qint32 role(const QString& name, const QString& warrant = QString(), int visible = 1) {
    const QVariant stored = warrant.isEmpty() ? QVariant(QStringLiteral("")) : QVariant(warrant);
    return qint32(
        cn().insert("INSERT INTO character (name, description, warrant, visible) VALUES (?, ?, ?, ?)",
                    {name, QStringLiteral("说明"), stored, visible}));
}

// The key of a rights tree node.
inline QString key(int node) {
    return DefaultWarrant::rightsTree().at(node - 1).key;
}

// Logs in (as the windows see it) a person holding this role.
inline qint32 userWithRole(const QString& account, const QVariant& roleId) {
    const qint32 id = person({account, account});
    cn().execute(QStringLiteral("UPDATE person SET characterID = ? WHERE id = ?"), {roleId, id});
    var::userID = id;
    var::userAccount = account;
    return id;
}

}  // namespace roletest
