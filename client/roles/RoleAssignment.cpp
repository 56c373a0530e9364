/*
 * Stores a batch of role changes as a whole or not at all. Each change passes the role lookup,
 * then the limits for users other than the administrator, then a conditional update whose row
 * count shows whether the person was still as read. All reads and writes go through the same
 * connection, so the checks belong to the transaction that the updates belong to.
 */
#include "client/roles/RoleAssignment.h"

#include "client/core/Administrator.h"
#include "client/core/MainClassData.h"
#include "client/core/var.h"
#include "client/forms/FormKit.h"
#include "client/forms/RecordWrite.h"
#include "client/roles/RoleRights.h"
#include "platform/db/Sql.h"

namespace orvo::client {

QList<QVariant> writeRoleChanges(db::Connection& cn, const QList<RoleChange>& changes,
                                 const QHash<qint32, QVariant>& readRole) {
    QList<QVariant> written;
    try {
        mainClass::rollbackTrans(cn);
        cn.beginTrans();
        const bool restricted = !administrator::isUser();
        for (const RoleChange& c : changes) {
            // The role among the live roles, found inside the transaction that writes.
            QVariant roleId = 0;
            QString warrant;
            // An empty name skips the lookup, so roleId stays 0, and 0 rather than NULL is stored
            // for a person without a role.
            if (!c.role.isEmpty()) {
                // Trimmed and ignoring letter case; a role spelt exactly so comes first.
                const db::Recordset role = cn.query(
                    QStringLiteral(
                        "SELECT id, warrant FROM character WHERE visible = 1 AND lower(trim(name)) = "
                        "lower(?) ORDER BY CASE WHEN name = ? THEN 0 ELSE 1 END, id") +
                        db::Sql::limit(1),
                    {c.role, c.role});
                // With live roles "Clerk" (id 4) and "clerk" (id 7), the name "clerk" finds 7 and
                // "CLERK" finds 4, the lower id. The name must arrive trimmed, as only the column
                // is trimmed in the query.
                if (role.recordCount() == 0)
                    throw SaveRefused(QStringLiteral("您输入的角色名称不存在!"), c.row);
                roleId = role.value(0);
                warrant = formkit::cellText(role.value(1));
            }
            if (restricted) {
                if (c.person == var::userID)
                    throw SaveRefused(QStringLiteral("不能修改自己的角色!"), c.row);
                if (!c.role.isEmpty()) {
                    const QString refusal = rolerights::refusalOf(warrant, cn);
                    if (!refusal.isEmpty())
                        throw SaveRefused(refusal, c.row);
                }
            }
            // Written only while the person still holds what the window read: a change another
            // user made meanwhile is reported, not overwritten.
            const QVariant read = readRole.value(c.person);
            // A null read value needs its own statement, because "characterID = NULL" matches no
            // row in SQL. A person absent from readRole counts as null too.
            const int n = cn.execute(
                read.isNull()
                    ? QStringLiteral("UPDATE person SET characterID = ? WHERE id = ? AND visible = 1 AND "
                                     "characterID IS NULL")
                    : QStringLiteral("UPDATE person SET characterID = ? WHERE id = ? AND visible = 1 AND "
                                     "characterID = ?"),
                read.isNull() ? QVariantList{roleId, c.person} : QVariantList{roleId, c.person, read});
            if (n == 0)
                throw SaveRefused(QStringLiteral("该人员的角色已被其他用户修改,请重新打开本窗口!"), c.row);
            // Appended in the order of the changes, so the caller can pair the two lists by index.
            written.append(roleId);
        }
        cn.commitTrans();
    } catch (...) {
        // A refusal at the third change also undoes the first two; the exception then goes on
        // unchanged to the caller.
        mainClass::rollbackTrans(cn);
        throw;
    }
    return written;
}

}  // namespace orvo::client
