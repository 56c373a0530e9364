/*
 * Shows the persons with their role names in a grid and saves the names that were altered. load
 * fills m_rows for the grid and keeps, per person id, the role id and role name as read in
 * m_readRole and m_readName. changedRows compares the grid with the names, and writeRoleChanges
 * uses the ids to notice changes by other users. After a successful save both maps take the new
 * values, so they stand for what the database last held as far as this window knows.
 */
#include "client/roles/frmWarrantSet.h"

#include "client/core/Administrator.h"
#include "client/core/DE.h"
#include "client/core/MainClassData.h"
#include "client/core/MainClassUi.h"
#include "client/core/SaveWindowKit.h"
#include "client/forms/FormKit.h"
#include "client/forms/RecordWrite.h"
#include "client/reports/AutoReport.h"
#include "client/roles/RoleAssignment.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/DropDown.h"
#include "platform/grid/RecordsetModel.h"
#include "platform/ui/Messages.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QSet>
#include <QStyle>
#include <QTableView>

#include <utility>

namespace orvo::client {

namespace {

const QString kUser = QStringLiteral("用户名称");
const QString kRole = QStringLiteral("角色名称");
const QString kId = QStringLiteral("ID");

// Positions count from 1 and columns from 0, in the order in which the fields or the query name
// them.
QString cell(const db::Recordset& rs, int position, int column) {
    return formkit::cellText(rs.valueAt(position, column)).trimmed();
}

// Role names compare trimmed and ignoring letter case, as the database's lower() does.
QString nameKey(const QString& name) {
    return name.trimmed().toLower();
}

}  // namespace

frmWarrantSet::frmWarrantSet(QWidget* parent) : ChildForm(QStringLiteral("frmWarrantSet"), parent) {
    setWindowTitle(QStringLiteral("权限设置"));
    buildToolbar(QStringLiteral("functionBand"), QStringLiteral("权限设置"),
                 {bar::button(QStringLiteral("save"), QStringLiteral("保存")), bar::separator(),
                  bar::button(QStringLiteral("print"), QStringLiteral("打印"))},
                 [this](const QString& key) {
                     if (key.compare(QLatin1String("save"), Qt::CaseInsensitive) == 0)
                         doSave();
                     else if (key.compare(QLatin1String("print"), Qt::CaseInsensitive) == 0)
                         doPrint();
                 });
    TDBGrid1 = new grid::DataGrid;
    TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    ActiveBar21->setClientWidget(TDBGrid1);
    characterDropDown = new grid::DropDown(this);
    characterDropDown->setObjectName(QStringLiteral("characterDropDown"));
    // Text typed in a cell counts until the edit ends; then the rows say whether a person's role
    // differs from what the window read (a cell opened and left as it was is no change).
    connect(TDBGrid1, &grid::DataGrid::change, this, [this] { m_changed = true; });
    connect(TDBGrid1, &grid::DataGrid::afterColEdit, this,
            [this](int) { m_changed = !changedRows().isEmpty(); });
}

frmWarrantSet::~frmWarrantSet() {
    // The grid goes with the window's children, after the rows it shows and this part of the
    // window: an edit still open then (the window closing takes its focus) is dropped by the grid,
    // and nothing it announces on its way reaches the window.
    TDBGrid1->disconnect(this);
}

void frmWarrantSet::load() {
    formkit::WaitCursor wait;
    TDBGrid1->hide();
    // The order of the fields matters: checkData and changedRows read the role name at column 1
    // and the person id at column 2.
    m_rows.open({db::Field{kUser, db::adVarWChar, 50}, db::Field{kRole, db::adVarWChar, 50},
                 db::Field{kId, db::adInteger, 4}});
    TDBGrid1->setDefColWidth(2000);
    TDBGrid1->setDataSource(&m_rows);
    // The id stays in the row though hidden, since names need not be unique and the save has to
    // find the person.
    TDBGrid1->setColumnVisible(kId, false);
    TDBGrid1->setColumnLocked(kUser, true);
    TDBGrid1->setAllowAddNew(false);
    TDBGrid1->setAllowDelete(false);
    try {
        db::Connection& cn = DE::cn();
        // The role name comes from a subquery, so that a person without a role still gets a row,
        // with a null name. The administrator is kept out by the condition filled in for %1.
        const db::Recordset persons = cn.query(
            QStringLiteral("SELECT id, name, characterID, (SELECT name FROM character WHERE character.id = "
                           "person.characterID) AS roleName FROM person WHERE visible = 1 AND %1 "
                           "ORDER BY name, id")
                .arg(administrator::notAdministrator()));
        for (const QVariantList& p : persons.visibleRows()) {
            const qint32 personId = p.at(0).toInt();
            m_rows.addNew({p.at(1), p.at(3), personId});
            // The id is stored as the variant read, null included, because writeRoleChanges picks
            // its statement by that null.
            m_readRole.insert(personId, p.at(2));
            m_readName.insert(personId, formkit::cellText(p.at(3)).trimmed());
        }
        if (m_rows.recordCount() > 0)
            m_rows.moveFirst();
        // Blank names are left out, as an empty cell already means no role. The result is kept in
        // a member because the drop-down and checkData go on using it after load.
        m_roles =
            cn.query(QStringLiteral("SELECT name, description FROM character WHERE name IS NOT NULL AND "
                                    "TRIM(name) <> '' AND visible = 1 ORDER BY name"));
        characterDropDown->setDataSource(&m_roles);
        characterDropDown->setDataField(QStringLiteral("name"));
        // The list's headings in the words of the role windows, not the columns' names.
        for (const auto& [field, caption] : {std::pair{"name", "角色名称"}, std::pair{"description", "描述"}})
            if (grid::Column* c = characterDropDown->model()->column(QString::fromLatin1(field)))
                c->caption = QString::fromUtf8(caption);
        characterDropDown->model()->columnsChanged();
        TDBGrid1->setColumnDropDown(kRole, characterDropDown);
    } catch (const std::exception& e) {
        // A failed read is shown and the window still opens, with whatever rows were added before
        // the failure.
        mainClass::showError(e, QStringLiteral("Form_Load"));
    }
    TDBGrid1->refresh();
    TDBGrid1->show();
    // Reset only after the filling, so that nothing announced on the way counts as the user's
    // change.
    m_changed = false;
    mainClass::checkWarrant(this);
}

// Asks for room for all columns and 15 rows. If the layout wants 300 x 250 and the view 256 x 192
// of it, the surroundings take 44 x 58; a wanted grid of 500 x 400 then gives 544 x 458.
// expandedTo keeps the layout's own figure wherever that is larger.
QSize frmWarrantSet::sizeHint() const {
    const QSize laidOut = ChildForm::sizeHint();
    const QTableView* view = TDBGrid1->view();
    const int frame = 2 * view->frameWidth();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    const QSize wanted(frame + view->verticalHeader()->sizeHint().width() +
                           view->horizontalHeader()->length() + scrollBar + 2,
                       frame + view->horizontalHeader()->sizeHint().height() +
                           15 * view->verticalHeader()->defaultSectionSize() + scrollBar);
    // The bars and margins around the grid come on top.
    const QSize around = laidOut - view->sizeHint();
    return laidOut.expandedTo(wanted + around);
}

void frmWarrantSet::refuse(const QString& message, int row) {
    ui::Messages::show(message, ui::Buttons::OK, ui::Icon::Information, QString(), 0, this);
    // Moving to the row and focusing the grid are only a help to the user, so a failure there must
    // not hide the refusal he has just been shown.
    formkit::ignoringErrors([&] { m_rows.setAbsolutePosition(row); });
    TDBGrid1->refresh();
    formkit::ignoringErrors([&] { TDBGrid1->focusGrid(); });
}

bool frmWarrantSet::checkData() {
    // An edit in progress in a cell ends first, so that it is checked and saved too.
    setFocus();
    // Without persons there is nothing to save, and doSave ends here without a message.
    if (m_rows.recordCount() == 0)
        return false;
    // This check uses the roles read by load and spares a trip to the database for a mistyped
    // name; a role deleted since then is caught by the lookup in writeRoleChanges.
    QSet<QString> offered;
    for (int r = 1; r <= m_roles.recordCount(); ++r)
        offered.insert(nameKey(cell(m_roles, r, 0)));
    for (int r = 1; r <= m_rows.recordCount(); ++r) {
        const QString name = cell(m_rows, r, 1);
        // An empty name passes, since it takes the role away. The first unknown name ends the
        // check, so one row is reported at a time.
        if (!name.isEmpty() && !offered.contains(nameKey(name))) {
            refuse(QStringLiteral("您输入的角色名称不存在!"), r);
            return false;
        }
    }
    return true;
}

bool frmWarrantSet::doSave() {
    if (!checkData())
        return false;
    formkit::WaitCursor wait;
    db::Connection& cn = DE::cn();
    // Collected after checkData, which has ended an open cell edit; earlier, the text being typed
    // could be missed. An empty list is no error and still leads to the confirmation.
    const QList<RoleChange> changes = changedRows();
    QList<QVariant> written;
    try {
        written = writeRoleChanges(cn, changes, m_readRole);
    } catch (const SaveRefused& refused) {
        // The normal cursor comes back before the message opens, or the user would answer it under
        // the wait cursor.
        wait.restore();
        refuse(refused.message, refused.line);
        return false;
    } catch (const std::exception& e) {
        wait.restore();
        mainClass::showError(e, QStringLiteral("doSave"));
        return false;
    }
    for (int i = 0; i < changes.size(); ++i) {
        // Without this step a second change to the same person would be compared with the old role
        // id and refused as another user's change. After moving person 12 from role 3 to 5, the
        // next save expects 5.
        m_readRole.insert(changes.at(i).person, written.at(i));
        m_readName.insert(changes.at(i).person, changes.at(i).role);
    }
    m_changed = false;
    wait.restore();
    if (m_rows.recordCount() > 0)
        m_rows.moveFirst();
    TDBGrid1->refresh();
    mainClass::showConfirmation(QStringLiteral("保存成功!"));
    return true;
}

QList<RoleChange> frmWarrantSet::changedRows() const {
    QList<RoleChange> changes;
    for (int r = 1; r <= m_rows.recordCount(); ++r) {
        const qint32 person = m_rows.valueAt(r, 2).toInt();
        const QString role = cell(m_rows, r, 1);
        // "clerk" against a read "Clerk" is no change, while a cleared cell against "Clerk" is
        // one, with an empty role. The comparison goes by person id and not by row position.
        if (nameKey(role) != nameKey(m_readName.value(person)))
            changes.append({r, person, role});
    }
    return changes;
}

void frmWarrantSet::doPrint() {
    AutoReport::printGrid(TDBGrid1, QStringLiteral("权限设置"));
}

void frmWarrantSet::closeEvent(QCloseEvent* event) {
    // Taking the focus ends an open cell edit, and afterColEdit then settles m_changed before it
    // is handed on below.
    setFocus();
    saveWindow::answerClose(event, this, m_changed, QStringLiteral("是否保存当前记录!"),
                            [this] { return doSave(); });
}

}  // namespace orvo::client
