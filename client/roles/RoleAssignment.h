#pragma once
// Writing the role assignment's changes: each changed person's role, looked up among the live roles
// inside the transaction that writes, and written only while the person still holds what the
// window read. The window finds the changes and says what was refused.
#include "platform/db/Connection.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

namespace orvo::client {

// A grid row whose role name (trimmed, ignoring letter case) differs from what the window read.
struct RoleChange {
    int row;  // 1-based
    qint32 person;
    QString role;  // empty: the person holds no role any more
};

// Writes `changes` in one transaction on `cn`; `readRole` holds the role id each person held when
// the window read it (null for none). A role no live role bears, a user other than the
// administrator changing his own role or handing out a role that allows what his own denies, and
// a person whose role another user changed meanwhile throw SaveRefused naming the row; any failure
// rolls back before it reaches the caller. Returns the role id written for each change (0 for none).
QList<QVariant> writeRoleChanges(db::Connection& cn, const QList<RoleChange>& changes,
                                 const QHash<qint32, QVariant>& readRole);

}  // namespace orvo::client
