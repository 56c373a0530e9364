/*
 * Describes the die register list to the shared document list (query, columns, order and void
 * statement) and adds one tool of its own, the batch registration. The setup goes to the base
 * constructor; load() then lets the base open the list before it fits the batch tool to the `add`
 * tool. The same test is made again when the tool is used.
 */
#include "client/dies/frmModelCurList.h"

#include "client/core/FormFactory.h"
#include "client/dies/frmModelCurBatchAdd.h"

namespace orvo::client {

namespace {

const QStringList kBothBands{QStringLiteral("functionBand"), QStringLiteral("mnuBand")};

}  // namespace

ListSetup frmModelCurList::listSetup() {
    ListSetup s;
    s.formName = QStringLiteral("frmModelCurList");
    s.windowKey = QStringLiteral("modelIn");
    s.caption = QStringLiteral("模具列表");
    s.toolbarCaption = QString();
    s.extraTools = {bar::button(QStringLiteral("batchAdd"), QStringLiteral("批量登记"))};
    // The quoted aliases are the names by which the columns below find their fields, so an alias
    // and its column entry have to change together. The id is selected but has no column entry.
    s.baseQuery = QStringLiteral(
        "SELECT id, token AS \"模具编号\", catLog AS \"系列\", madeCorp AS \"制造单位\", inDate AS "
        "\"进模日期\", "
        "(SELECT pos FROM sto_Pos WHERE sto_Pos.id = modelIn.posID) AS \"货位\", metal AS \"材料\", "
        "gauge AS \"规格\", holeNum AS \"模孔数\", pinchWeight AS \"以前通过量\", madeBy AS \"记录人\" "
        "FROM modelIn WHERE visible = 1");
    s.columns = {{QStringLiteral("模具编号"), {}, 1600},
                 {QStringLiteral("系列"), {}, 1000},
                 {QStringLiteral("货位"), {}, 800},
                 {QStringLiteral("以前通过量"), QStringLiteral("以前通过量(t)"), 1400},
                 {QStringLiteral("制造单位"), {}, 1500},
                 dayColumn(QStringLiteral("进模日期"), 1200),
                 {QStringLiteral("材料"), {}, 1500},
                 {QStringLiteral("规格"), {}, 1500},
                 {QStringLiteral("模孔数"), {}, 800},
                 {QStringLiteral("记录人"), {}, 1000}};
    s.orderBy = QStringLiteral("token");
    s.orderDir = QStringLiteral(" DESC");
    s.statuses = {};
    s.queryCaption = QStringLiteral("查询模具");
    s.listTool = ListSetup::ListTool::ClearFilter;
    // Deleting a die only clears its visible flag: the row stays for records that refer to it by
    // modelID, and drops out of this list through the condition visible = 1.
    s.voidStatement = QStringLiteral("UPDATE modelIn SET visible = 0 WHERE id = ?");
    return s;
}

frmModelCurList::frmModelCurList(QWidget* parent) : DocListForm(listSetup(), parent) {}

void frmModelCurList::load() {
    ListForm::load();
    // The base load can end with the window unloaded; its tools are then left alone.
    if (isUnloadedWindow(this))
        return;
    // The rights know no batch registration of its own: whoever may not register a die may not
    // register a batch either.
    const bool allowed = batchAllowed();
    for (const QString& band : kBothBands) {
        // A band without the tool gives null and is skipped.
        if (bar::Tool* tool = ActiveBar21->tool(band, QStringLiteral("batchAdd"))) {
            tool->setVisible(allowed);
            tool->setEnabled(allowed);
        }
    }
}

// Reads the visibility of the `add` tool, so the answer counts only once the base load has run. A
// missing tool means not allowed.
bool frmModelCurList::batchAllowed() const {
    const bar::Tool* add = ActiveBar21->tool(QStringLiteral("functionBand"), QStringLiteral("add"));
    return add && add->isVisible();
}

void frmModelCurList::extraTool(const QString& key) {
    // The right is tested here as well, so hiding the tool is not the only thing that keeps the
    // window closed.
    if (key.compare(QLatin1String("batchAdd"), Qt::CaseInsensitive) != 0 || !batchAllowed())
        return;
    showShared<frmModelCurBatchAdd>();
}

}  // namespace orvo::client
