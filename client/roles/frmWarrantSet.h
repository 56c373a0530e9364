#pragma once
// Role assignment "权限设置": a grid of the live persons (the administrator never) with the name of
// the role each holds; the role column picks from the live roles. A save writes, in one
// transaction on the client's connection, only the persons whose role was changed in this window,
// each role looked up among the live roles inside that transaction (role names compare trimmed and
// ignoring letter case, here as in the check); a cell opened and left naming the same role is no
// change, and closing without a change asks nothing. A person whose role another
// user changed since the window read it is reported and nothing is written. A user other than the
// administrator cannot change his own role, nor hand out a role that allows what his own denies.
// Opened by the command "warrantSet".
#include "client/forms/ChildForm.h"
#include "client/roles/RoleAssignment.h"
#include "platform/db/Recordset.h"

#include <QHash>
#include <QVariant>

namespace orvo::grid {
class DataGrid;
class DropDown;
}  // namespace orvo::grid

namespace orvo::client {

class frmWarrantSet : public ChildForm {
    Q_OBJECT
public:
    explicit frmWarrantSet(QWidget* parent = nullptr);
    ~frmWarrantSet() override;
    void load();

    bool checkData();
    bool doSave();
    void doPrint();

    bool isChanged() const { return m_changed; }
    // Room for every column whole and a page of persons, besides the bars.
    QSize sizeHint() const override;
    grid::DataGrid* grid() const { return TDBGrid1; }
    db::Recordset& rows() { return m_rows; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The rows whose role differs from what the window read.
    QList<RoleChange> changedRows() const;
    // A refusal: its message, and the row (1-based) made current.
    void refuse(const QString& message, int row);

    grid::DataGrid* TDBGrid1 = nullptr;
    grid::DropDown* characterDropDown = nullptr;
    db::Recordset m_rows;   // 用户名称, 角色名称, ID
    db::Recordset m_roles;  // name, description of the live roles
    // What each person held when the window read it: the stored role id and the role name shown.
    QHash<qint32, QVariant> m_readRole;
    QHash<qint32, QString> m_readName;
    bool m_changed = false;
};

}  // namespace orvo::client
