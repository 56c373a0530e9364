/*
 * Works out which warrant limits the logged-in user and measures another warrant against it. The
 * user's role and its warrant are read from the database at every call, so a change made since the
 * login counts at once.
 */
#include "client/roles/RoleRights.h"

#include "client/core/Administrator.h"
#include "client/core/DefaultWarrant.h"
#include "client/core/var.h"
#include "client/roles/RightsTree.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Sql.h"

namespace orvo::client::rolerights {

QString warrantMeaning(const QVariant& stored) {
    // Only NULL is replaced; an empty text passes through and denies nothing.
    return stored.isNull() ? DefaultWarrant::oneLine() : stored.toString();
}

QVariant ownRoleId(db::Connection& cn) {
    return cn.scalar(QStringLiteral("SELECT characterID FROM person WHERE id = ?"), {var::userID});
}

QString ownWarrant(db::Connection& cn) {
    const QVariant role = ownRoleId(cn);
    if (!role.isNull()) {
        const db::Recordset row = cn.query(
            QStringLiteral("SELECT warrant FROM character WHERE id = ?") + db::Sql::limit(1), {role});
        if (row.recordCount() > 0)
            return warrantMeaning(row.value(0));
    }
    return DefaultWarrant::oneLine();
}

QString refusalOf(const QString& warrant, db::Connection& cn) {
    if (administrator::isUser())
        return QString();
    // Node numbers start at 1 and list indexes at 0: for {9, 12} the message names the caption at
    // index 8, the first node only.
    const QList<int> beyond = RightsTree::allowedBeyond(warrant, ownWarrant(cn));
    if (beyond.isEmpty())
        return QString();
    return QStringLiteral("不能授予您自己没有的权限:") +
           DefaultWarrant::rightsTree().at(beyond.first() - 1).caption + QStringLiteral("!");
}

}  // namespace orvo::client::rolerights
