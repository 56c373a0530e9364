#pragma once
// Fixture code the issue window tests share: the receipt fixture (ProductTestKit.h), the issue
// types, issues made directly in the tables, and a real connection server in this process whose
// product stock rebuild runs on the test's own database, so that every wait of the issue windows
// is answered by the server and the stock they read is what the documents say. Stock is therefore
// made by receipts, never written into sto_proStoreInfo. Picking a stock row goes through the
// position column's real drop-down list.
#include "client/core/MainClassServer.h"
#include "client/core/MainClassUi.h"
#include "client/core/ServerLink.h"
#include "client/forms/FormKit.h"
#include "client/products/frmInstoreOutAnaly.h"
#include "client/products/frmInstoreOutTotal.h"
#include "client/products/frmProOutStoreAdd.h"
#include "client/products/frmProOutStoreDetail.h"
#include "client/products/frmProOutStoreEdit.h"
#include "client/products/frmProOutStoreList.h"
#include "database/Routines.h"
#include "tests/client/LinkedServer.h"
#include "tests/client/products/ProductTestKit.h"

#include <QTableView>
#include <QTreeWidget>

#include <atomic>

namespace issuetest {

using namespace protest;

struct OutTypes {
    qint32 sale = 0;  // 销售出库
    qint32 move = 0;  // 调拨出库
};

// The issue tables empty, the issue types, and the issue windows' keys.
inline OutTypes resetIssues() {
    for (const char* table : {"sto_OutDetail", "sto_Out", "sto_OutType"})
        cn().execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    FormFactory::registerForm("proOutStore", "frmProOutStoreList", &FormFactory::loaded<frmProOutStoreList>);
    FormFactory::registerForm("proOutStoreTotal", "frmInstoreOutTotal",
                              &FormFactory::loaded<frmInstoreOutTotal>);
    FormFactory::registerForm("frmInstoreOutAnaly", "frmInstoreOutAnaly",
                              &FormFactory::loaded<frmInstoreOutAnaly>);
    OutTypes t;
    t.sale =
        qint32(cn().insert("INSERT INTO sto_OutType (outType) VALUES (?)", {QStringLiteral("销售出库")}));
    t.move =
        qint32(cn().insert("INSERT INTO sto_OutType (outType) VALUES (?)", {QStringLiteral("调拨出库")}));
    return t;
}

// A saved issue made directly in the tables.
inline qint32 issue(const QString& token, const QVariant& date = QDate(2024, 1, 5), qint32 typeId = 0,
                    qint32 dept = 0, int visible = 1, int valid = 1) {
    return qint32(cn().insert(
        "INSERT INTO sto_Out (token, madeDate, outDept, outPsn, outType, useDept, pickUpPsn, madeBy, "
        "totalWeight, visible, valid) VALUES (?, ?, ?, (SELECT min(id) FROM person WHERE name = '张三'), ?, "
        "'华东经销', '赵六', '王五', 0, ?, ?)",
        {token, date, dept ? QVariant(dept) : QVariant(), typeId ? QVariant(typeId) : QVariant(), visible,
         valid}));
}

inline qint32 outLine(qint32 issueId, const Line& l) {
    const QVariant pos = l.pos.isValid() ? l.pos : cn().scalar("SELECT id FROM sto_Pos WHERE pos = 'A区'");
    return qint32(cn().insert(
        "INSERT INTO sto_OutDetail (mainID, token, fixSize, oxColor, metal, agreeNum, branchNum, posID, "
        "weight, remark, visible) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, '', ?)",
        {issueId, l.token, l.fixSize, l.color, l.metal, l.batch, l.pieces, pos, l.weight, l.visible}));
}

// A line of `pieces` pieces of the code and batch at the named position (6 m, 银白, 6063).
inline Line lineAt(const char* pos, const char* token, const char* batch, int pieces) {
    Line l;
    l.pos = cn().scalar("SELECT id FROM sto_Pos WHERE pos = ?", {QString::fromUtf8(pos)});
    l.token = QString::fromUtf8(token);
    l.batch = QString::fromUtf8(batch);
    l.pieces = pieces;
    return l;
}

// A saved receipt of one line: stock to issue from.
inline qint32 stockIn(const Line& l, const QString& token = QStringLiteral("R1")) {
    const qint32 r = receipt(token);
    line(r, l);
    return r;
}

// The rows of the product stock as the server's rebuild left them: "<pos> <code> <cut> <colour>
// <alloy> <batch>: <pieces>", by position, code and batch.
inline QStringList stockRows() {
    QStringList out;
    const auto rs = cn().query(
        "SELECT posName, token, fixSize, oxColor, metal, agreeNum, branchNum FROM sto_proStoreInfo "
        "ORDER BY posName, token, fixSize, agreeNum");
    for (const QVariantList& r : rs.visibleRows())
        out << QStringLiteral("%1 %2 %3 %4 %5 %6: %7")
                   .arg(r.at(0).toString(), r.at(1).toString(), orvo::client::formkit::cellText(r.at(2)),
                        r.at(3).toString(), r.at(4).toString(), r.at(5).toString(),
                        orvo::client::formkit::cellText(r.at(6)));
    return out;
}

// How long a wait goes before it asks whether to go on.
inline void setPatience(int ms) {
    orvo::core::UserSettings().setValue("ORVO", "server", "waitMilliseconds", QString::number(ms));
}

// Opens the entry window as the list's `add` does; nullptr when it did not stay open.
inline frmProOutStoreAdd* openAdd() {
    if (frmProOutStoreAdd* add = SharedForm<frmProOutStoreAdd>::instance())
        add->FormInit();
    return SharedForm<frmProOutStoreAdd>::current();
}

// A header that passes every check.
inline void fillHeader(orvo::client::RecordForm* w) {
    w->fieldList1()->setValueByKey("outPsn", "张三");
    w->fieldList1()->setValueByKey("outType", "销售出库");
    w->fieldList2()->setValueByKey("useDept", "华东经销");
    w->fieldList2()->setValueByKey("pickUpPsn", "赵六");
}

// Opens the position pick list on the line `row` as the user does (the cell, then Alt+Down).
// The list as it opened (its rows under the line's narrowing).
inline orvo::grid::DropDown* dropStock(DataGrid* g, int row) {
    const int col = g->columnIndex(QStringLiteral("货位"));
    QTableView* v = g->view();
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(g->model()->index(row, col)).center());
    QTest::keyClick(v, Qt::Key_Down, Qt::AltModifier);
    orvo::grid::DropDown* drop = g->column(QStringLiteral("货位"))->dropDown;
    return drop && drop->isOpen() ? drop : nullptr;
}

// The "货位 产品编号 批号" of every row the open list shows, sorted (the list orders by position only).
inline QStringList listed(orvo::grid::DropDown* drop) {
    QStringList out;
    const orvo::db::Recordset& rows = *drop->dataSource();
    for (const QVariantList& r : rows.visibleRows())
        out << QStringLiteral("%1 %2 %3").arg(r.at(0).toString(), r.at(1).toString(), r.at(5).toString());
    out.sort();
    return out;
}

// Opens the list on line `row` and picks the row it shows at `index`; false (the list closed
// again) when it shows no such row.
inline bool pickStock(DataGrid* g, int row, int index) {
    orvo::grid::DropDown* drop = dropStock(g, row);
    if (drop && index >= drop->model()->rowCount())
        drop->close();
    if (!drop || !drop->isOpen())
        return false;
    drop->listView()->setCurrentIndex(drop->model()->index(index, 0));
    QTest::keyClick(drop->listView(), Qt::Key_Return);
    QCoreApplication::processEvents();
    return true;
}

// Opens the stock pick list under `column` on line `row` as the user does (the cell, then
// Alt+Down) and picks the row it shows at `index` (none when it shows no such row); the rows it
// showed, each "<货位> <column> <批号>".
inline QStringList pickUnder(DataGrid* g, const QString& column, int row, int index) {
    QTableView* v = g->view();
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {},
                      v->visualRect(g->model()->index(row, g->columnIndex(column))).center());
    QTest::keyClick(v, Qt::Key_Down, Qt::AltModifier);
    orvo::grid::DropDown* drop = g->column(column)->dropDown;
    if (!drop || !drop->isOpen())
        return {};
    QStringList shown;
    const orvo::db::Recordset& rows = *drop->dataSource();
    const int pos = rows.fieldIndex(QStringLiteral("货位")), key = rows.fieldIndex(column),
              batch = rows.fieldIndex(QStringLiteral("批号"));
    for (const QVariantList& r : rows.visibleRows())
        shown << QStringLiteral("%1 %2 %3")
                     .arg(r.at(pos).toString(), r.at(key).toString(), r.at(batch).toString());
    if (index >= drop->model()->rowCount()) {
        drop->close();
        return shown;
    }
    drop->listView()->setCurrentIndex(drop->model()->index(index, 0));
    QTest::keyClick(drop->listView(), Qt::Key_Return);
    QCoreApplication::processEvents();
    return shown;
}

// The slots every issue window test starts from: the database for the whole test; before each test
// function every window gone, the tables emptied, the lookups made again (m_l, m_t), and a server
// listening, linked and answering; after it the server gone.
class IssueTest : public QObject {
    Q_OBJECT

protected:
    std::unique_ptr<Db> m_db;
    Lookups m_l;
    OutTypes m_t;
    std::unique_ptr<kit::Env> m_env;
    std::unique_ptr<orvo::server::FrmMain> m_server;

    // While set, each rebuild waits at this gate before it runs (and so does every echo after it).
    std::atomic<kit::Gate*> m_gate{nullptr};

    // The rebuilds the server ran so far.
    int rebuilds() const { return m_env->runCount(QStringLiteral("updateProStoreInfo")); }
    // Tells the server that stock changed, as a save does: the next wait has it rebuilt.
    bool announce() {
        return mainClass::updateProStoreInfo() &&
               QTest::qWaitFor(
                   [this] { return m_server->schedule(orvo::server::StockKind::Product).isPending(); }, 5000);
    }

    // Protected, so that a test's own init() and cleanup() can run these around their own steps.
protected slots:
    void initTestCase() {
        m_db = std::make_unique<Db>();
        orvo::database::installRoutines();
    }
    void cleanupTestCase() {
        resetAll();
        m_db.reset();
    }
    void init() {
        m_l = resetAll();
        m_t = resetIssues();
        m_env = std::make_unique<kit::Env>();
        m_server = kit::linkedServer(*m_env, m_db->connectionString(), &m_gate);
        QVERIFY(m_server);
        setPatience(10000);
    }
    void cleanup() {
        resetAll();
        ServerLink::instance().close();
        m_server.reset();
        m_env.reset();
        m_gate = nullptr;
    }
};

}  // namespace issuetest
