#pragma once
// Fixture code the receipt window tests share: the client's connection on a fresh database of the
// run's engine, a second connection (another workstation), the lookup rows a receipt picks from,
// receipts made directly in the tables, typing into the line grid, and a failure that a line can
// be made to raise inside the save.
#include "client/core/DE.h"
#include "client/core/FormFactory.h"
#include "client/core/frmAlert.h"
#include "client/core/frmError.h"
#include "client/core/var.h"
#include "client/forms/DocNumber.h"
#include "client/forms/FormKit.h"
#include "client/forms/RecordForm.h"
#include "client/products/frmInStoreList.h"
#include "client/products/frmInstoreInTotal.h"
#include "client/reports/rptAutoReport.h"
#include "controls/SuperList.h"
#include "database/Creator.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/DropDown.h"
#include "platform/grid/RecordsetModel.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Messages.h"
#include "tests/client/WindowTestKit.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QStringList>
#include <QTest>

#include <memory>

namespace protest {

using namespace orvo::client;
using orvo::controls::SuperList;
using orvo::grid::DataGrid;

using windowtest::Db;

inline orvo::db::Connection& cn() {
    return DE::cn();
}

// Today's number prefix on the database server.
inline QString today() {
    return docnumber::tokenPrefix(cn().serverDate().date());
}

struct Lookups {
    qint32 typeIn = 0;    // 生产入库
    qint32 typeBack = 0;  // 退货入库
    qint32 workshop = 0;  // 一车间
    qint32 dept = 0;      // 成品库 (the user's)
    qint32 subDept = 0;   // 成品库 / 二库
    qint32 pos = 0;       // A区
    qint32 pos2 = 0;      // B区
    qint32 series = 0;    // 门窗
};

// Every window and report gone, the tables empty, the globals as a user has them, the lookups a
// receipt picks from.
inline Lookups resetAll() {
    const QList<QWidget*> forms = orvo::ui::FormRegistry::forms();
    for (QWidget* w : forms)
        delete w;
    orvo::ui::FormRegistry::clear();
    FormFactory::reset();
    rptAutoReport::end();
    orvo::ui::Messages::reset();
    frmError::reset();
    frmAlert::reset();
    docnumber::setReserveHook({});
    var::warrantLoaded = true;
    var::warrantList.clear();
    var::pageSize = 20;
    var::queryFlag = true;
    var::autoPy = false;
    var::userName = QStringLiteral("王五");
    FormFactory::registerForm("proInStore", "frmInStoreList", &FormFactory::loaded<frmInStoreList>);
    FormFactory::registerForm("proInStoreTotal", "frmInstoreInTotal",
                              &FormFactory::loaded<frmInstoreInTotal>);
    for (const char* table :
         {"sto_InDetail", "sto_In", "sto_InType", "workShop", "person", "department", "sto_Pos", "pro_Token",
          "pro_Catlog", "pro_OxColor", "pro_Metal", "sto_proStoreInfo"})
        cn().execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    Lookups l;
    auto add = [](const QString& sql, const QVariantList& values) {
        return qint32(cn().insert(sql, values));
    };
    l.typeIn = add("INSERT INTO sto_InType (inType) VALUES (?)", {QStringLiteral("生产入库")});
    l.typeBack = add("INSERT INTO sto_InType (inType) VALUES (?)", {QStringLiteral("退货入库")});
    add("INSERT INTO sto_InType (inType, visible) VALUES (?, 0)", {QStringLiteral("作废类型")});
    l.workshop = add("INSERT INTO workShop (name) VALUES (?)", {QStringLiteral("一车间")});
    add("INSERT INTO workShop (name) VALUES (?)", {QStringLiteral("二车间")});
    l.dept = add("INSERT INTO department (deptName, topID) VALUES (?, 0)", {QStringLiteral("成品库")});
    l.subDept =
        add("INSERT INTO department (deptName, topID) VALUES (?, ?)", {QStringLiteral("二库"), l.dept});
    add("INSERT INTO department (deptName, topID) VALUES (?, 0)", {QStringLiteral("财务部")});
    var::userDeptID = l.dept;
    for (const char* name : {"张三", "李四", "王五"})
        add("INSERT INTO person (name, account) VALUES (?, ?)",
            {QString::fromUtf8(name), QStringLiteral("a")});
    add("INSERT INTO person (name, account) VALUES (?, ?)",
        {QStringLiteral("管理员"), QStringLiteral(" admin ")});
    add("INSERT INTO person (name, account) VALUES (?, ?)", {QStringLiteral("  "), QStringLiteral("b")});
    l.pos = add("INSERT INTO sto_Pos (pos) VALUES (?)", {QStringLiteral("A区")});
    l.pos2 = add("INSERT INTO sto_Pos (pos) VALUES (?)", {QStringLiteral("B区")});
    l.series = add("INSERT INTO pro_Catlog (catlog) VALUES (?)", {QStringLiteral("门窗")});
    // Unit weights in kilograms per metre; cut lengths in metres.
    add("INSERT INTO pro_Token (token, catlogID, unitWeight) VALUES (?, ?, ?)",
        {QStringLiteral("P100"), l.series, 2.0});
    add("INSERT INTO pro_Token (token, catlogID, unitWeight) VALUES (?, ?, ?)",
        {QStringLiteral("P200"), l.series, 1.5});
    for (const char* c : {"银白", "古铜"})
        add("INSERT INTO pro_OxColor (oxColor) VALUES (?)", {QString::fromUtf8(c)});
    for (const char* m : {"6063", "6061"})
        add("INSERT INTO pro_Metal (metal) VALUES (?)", {QString::fromLatin1(m)});
    cn().execute(
        "INSERT INTO sto_proStoreInfo (posID, posName, token, fixSize, branchNum) VALUES (?, ?, ?, ?, ?)",
        {l.pos, QStringLiteral("A区"), QStringLiteral("P100"), 6.0, 10});
    return l;
}

// A saved receipt made directly in the tables.
inline qint32 receipt(const QString& token, const QVariant& date = QDate(2024, 1, 5), qint32 typeId = 0,
                      qint32 dept = 0, int visible = 1, int valid = 1) {
    return qint32(cn().insert(
        "INSERT INTO sto_In (token, madeDate, typeID, submitCop, submitPsn, stoInCop, stoInPsn, madeBy, "
        "totalWeight, visible, valid) VALUES (?, ?, ?, '一车间', '张三', ?, '李四', '王五', 0, ?, ?)",
        {token, date, typeId ? QVariant(typeId) : QVariant(), dept ? QVariant(dept) : QVariant(), visible,
         valid}));
}

struct Line {
    QString token = QStringLiteral("P100");
    double fixSize = 6;
    QString color = QStringLiteral("银白");
    QVariant metal = QStringLiteral("6063");
    QVariant batch;
    int pieces = 10;
    QVariant pos;  // A区 when unset
    double weight = 0.5;
    int visible = 1;
};

inline qint32 line(qint32 receiptId, const Line& l) {
    const QVariant pos = l.pos.isValid() ? l.pos : cn().scalar("SELECT id FROM sto_Pos WHERE pos = 'A区'");
    return qint32(cn().insert(
        "INSERT INTO sto_InDetail (mainID, token, fixSize, oxColor, metal, agreeNum, branchNum, bundleNum, "
        "posID, "
        "weight, remark, visible) VALUES (?, ?, ?, ?, ?, ?, ?, 1, ?, ?, '', ?)",
        {receiptId, l.token, l.fixSize, l.color, l.metal, l.batch, l.pieces, pos, l.weight, l.visible}));
}

inline QVariant column(const char* table, qint32 id, const char* name) {
    return cn().scalar(
        QStringLiteral("SELECT %1 FROM %2 WHERE id = ?").arg(QLatin1String(name), QLatin1String(table)),
        {id});
}

inline int count(const QString& sql, const QVariantList& values = {}) {
    return cn().scalar(sql, values).toInt();
}

// Every row of a result, its cells as the grid writes them, joined by blanks.
inline QStringList textRows(const orvo::db::Recordset& rs) {
    QStringList out;
    for (const QVariantList& r : rs.visibleRows()) {
        QStringList cells;
        for (const QVariant& v : r)
            cells << orvo::client::formkit::cellText(v);
        out << cells.join(QLatin1Char(' '));
    }
    return out;
}

using windowtest::answer;
using windowtest::comboItems;
using windowtest::deleteLine;
using windowtest::errorProcs;
using windowtest::messages;
using windowtest::typeInto;

// Hands a stored receipt to the shared window W as a list does: its id, the list's ids (none: a
// window opened without a list), setDefaultValue, then shown with the focus.
template <class W>
W* handOver(qint32 id, const QList<qint32>& list = {}) {
    W* w = SharedForm<W>::instance();
    if (!w)
        return nullptr;
    w->id = id;
    w->arrID = list.isEmpty() ? std::optional<mainClass::IdArray>() : mainClass::makeIdArray(list);
    w->setDefaultValue();
    w->showAndFocus();
    return w;
}

// Whether a tool is enabled in both bands that carry it.
inline bool enabled(RecordForm* w, const char* key) {
    return w->bar()->tool("myBand", key)->isEnabled() && w->bar()->tool("mnuBand", key)->isEnabled();
}
// Whether a tool is disabled in both bands that carry it.
inline bool disabled(RecordForm* w, const char* key) {
    return !w->bar()->tool("myBand", key)->isEnabled() && !w->bar()->tool("mnuBand", key)->isEnabled();
}

// The slots every receipt window test starts from: the database for the whole test, and before
// each test function every window gone, the tables emptied and the lookups made again (m_l).
class ProductTest : public QObject {
    Q_OBJECT

protected:
    std::unique_ptr<Db> m_db;
    Lookups m_l;

    // Protected, so that a test's own init() can run it before its own steps.
protected slots:
    void initTestCase() { m_db = std::make_unique<Db>(); }
    void cleanupTestCase() {
        resetAll();
        m_db.reset();
    }
    void init() { m_l = resetAll(); }
};

// Types a whole line into row `row`: the cells by their column heading.
inline void typeLine(DataGrid* g, int row, const QList<QPair<QString, QString>>& cells) {
    for (const auto& [field, text] : cells)
        typeInto(g, row, g->columnIndex(field), text);
}

// A line that passes every check: P100, 6 m, 银白, 6063, A区, with the weight given.
inline QList<QPair<QString, QString>> goodLine(const QString& weight, const QString& remark = QString()) {
    QList<QPair<QString, QString>> cells{{QStringLiteral("产品编号"), QStringLiteral("P100")},
                                         {QStringLiteral("定尺"), QStringLiteral("6")},
                                         {QStringLiteral("颜色"), QStringLiteral("银白")},
                                         {QStringLiteral("合金牌"), QStringLiteral("6063")},
                                         {QStringLiteral("支数"), QStringLiteral("10")},
                                         {QStringLiteral("货位"), QStringLiteral("A区")}};
    if (!weight.isEmpty())
        cells << qMakePair(QStringLiteral("重量(t)"), weight);
    if (!remark.isEmpty())
        cells << qMakePair(QStringLiteral("备注"), remark);
    return cells;
}

// A receipt line whose remark is "boom" cannot be written: the failure inside a save.
inline void armFailure(orvo::db::Engine engine) {
    if (engine == orvo::db::Engine::SQLite) {
        cn().execute(
            "CREATE TRIGGER boom_ins BEFORE INSERT ON sto_InDetail WHEN NEW.remark = 'boom' "
            "BEGIN SELECT RAISE(ABORT, 'boom'); END");
    } else {
        cn().execute(
            "CREATE OR REPLACE FUNCTION boom() RETURNS trigger AS $$ BEGIN "
            "IF NEW.remark = 'boom' THEN RAISE EXCEPTION 'boom'; END IF; RETURN NEW; END $$ LANGUAGE "
            "plpgsql");
        cn().execute(
            "CREATE TRIGGER boom BEFORE INSERT ON sto_InDetail FOR EACH ROW EXECUTE FUNCTION boom()");
    }
}

inline void disarmFailure(orvo::db::Engine engine) {
    if (engine == orvo::db::Engine::SQLite)
        cn().execute("DROP TRIGGER IF EXISTS boom_ins");
    else
        cn().execute("DROP TRIGGER IF EXISTS boom ON sto_InDetail");
}

}  // namespace protest
