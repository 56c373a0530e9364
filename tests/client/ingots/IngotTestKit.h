#pragma once
// Fixture code the ingot window tests share: the ingot tables emptied, ingot receipts, issues and
// relocations made directly in the tables, the ingot stock rows as the server's rebuild left them,
// and the ingot windows' keys.
#include "client/core/MainClassServer.h"
#include "client/forms/FormKit.h"
#include "client/ingots/frmIngotChangePosList.h"
#include "client/ingots/frmIngotOutAnaly.h"
#include "client/ingots/frmIngotOutList.h"
#include "client/ingots/frmIngotOutTotal.h"
#include "client/ingots/frmIngotStoreAnaly.h"
#include "client/ingots/frmIngotStoreTotal.h"
#include "client/ingots/frmInstoreIngotExists.h"
#include "server/FrmMain.h"
#include "tests/client/products/ProductTestKit.h"

#include <QCheckBox>
#include <QPushButton>

namespace ingottest {

using namespace protest;

inline void resetIngots() {
    for (const char* table : {"ingotInDetail", "ingotIn", "ingotOutDetail", "ingotOut",
                              "ingotChangePosDetail", "ingotChangePos", "sto_IngotStoreInfo"})
        cn().execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    FormFactory::registerForm("ingotInStoreChange", "frmIngotChangePosList",
                              &FormFactory::loaded<frmIngotChangePosList>);
    FormFactory::registerForm("ingotOutStore", "frmIngotOutList", &FormFactory::loaded<frmIngotOutList>);
    FormFactory::registerForm("ingotOutStoreTotal", "frmIngotOutTotal",
                              &FormFactory::loaded<frmIngotOutTotal>);
    FormFactory::registerForm("frmIngotOutAnaly", "frmIngotOutAnaly", &FormFactory::loaded<frmIngotOutAnaly>);
    FormFactory::registerForm("ingotStoreTotal", "frmIngotStoreTotal",
                              &FormFactory::loaded<frmIngotStoreTotal>);
    FormFactory::registerForm("frmIngotStoreAnaly", "frmIngotStoreAnaly",
                              &FormFactory::loaded<frmIngotStoreAnaly>);
    FormFactory::registerForm("instoreIngotExists", "frmInstoreIngotExists",
                              &FormFactory::loaded<frmInstoreIngotExists>);
}

inline QVariant posId(const char* name) {
    return cn().scalar("SELECT id FROM sto_Pos WHERE pos = ?", {QString::fromUtf8(name)});
}

// An ingot line: size, batch, alloy, pieces, tonnes, position id.
struct IngotLine {
    QString token = QStringLiteral("φ178");
    QString batch = QStringLiteral("B1");
    QString metal = QStringLiteral("6063");
    QVariant pieces = 100;
    QVariant weight = 10.0;
    QVariant pos;
    int visible = 1;
};

// A header of an ingot document table ("ingotIn" is dated by inDate, the others by madeDate).
inline qint32 ingotHeader(const char* table, const QString& token, const QDateTime& at, int visible = 1,
                          int valid = 1) {
    const QString date = QLatin1String(table) == QLatin1String("ingotIn") ? QStringLiteral("inDate")
                                                                          : QStringLiteral("madeDate");
    return qint32(
        cn().insert(QStringLiteral("INSERT INTO %1 (token, %2, madeBy, visible, valid) VALUES (?, ?, "
                                   "'王五', ?, ?)")
                        .arg(QLatin1String(table), date),
                    {token, at, visible, valid}));
}

// A line of an ingot document; toPos only for relocations.
inline void ingotLine(const char* table, qint32 mainId, const IngotLine& l, const QVariant& toPos = {}) {
    const bool move = toPos.isValid();
    cn().execute(
        QStringLiteral("INSERT INTO %1 (mainID, token, agreeNum, metal, branchNum, weight, posID, remark, "
                       "visible%2) VALUES (?, ?, ?, ?, ?, ?, ?, '', ?%3)")
            .arg(QLatin1String(table), move ? QStringLiteral(", toPosID") : QString(),
                 move ? QStringLiteral(", ?") : QString()),
        QVariantList{mainId, l.token, l.batch, l.metal, l.pieces, l.weight, l.pos, l.visible} +
            (move ? QVariantList{toPos} : QVariantList{}));
}

// The ingot stock rows: "<pos> <size> <batch> <alloy>: <pieces>/<tonnes>", by position and key.
inline QStringList ingotStockRows() {
    QStringList out;
    const auto rs = cn().query(
        "SELECT posName, token, agreeNum, metal, branchNum, weight FROM sto_IngotStoreInfo "
        "ORDER BY posName, token, agreeNum, metal");
    for (const QVariantList& r : rs.visibleRows())
        out << QStringLiteral("%1 %2 %3 %4: %5/%6")
                   .arg(r.at(0).toString(), r.at(1).toString(), r.at(2).toString(), r.at(3).toString(),
                        orvo::client::formkit::cellText(r.at(4)), orvo::client::formkit::cellText(r.at(5)));
    return out;
}

// Receipts of these lines, each its own, dated 2004-02-10.
inline void receive(const QList<IngotLine>& lines) {
    for (const IngotLine& l : lines)
        ingotLine("ingotInDetail",
                  ingotHeader("ingotIn", "R" + l.batch, QDateTime(QDate(2004, 2, 10), QTime(8, 0))), l);
}

// An ingot line of the default size and alloy at the named position.
inline IngotLine ingotAt(const char* pos, const char* batch, const QVariant& pieces, const QVariant& weight) {
    IngotLine l;
    l.pos = posId(pos);
    l.batch = QString::fromLatin1(batch);
    l.pieces = pieces;
    l.weight = weight;
    return l;
}

// The ingot balance at a late end date, by position and every key, in the form of ingotStockRows().
inline QStringList ingotBalanceRows() {
    auto* w = qobject_cast<orvo::client::frmInstoreIngotExists*>(FormFactory::open("instoreIngotExists"));
    if (!w)
        return {};
    for (const char* key : {"pos", "token", "agreeNum", "metal"})
        w->checkBox(QString::fromLatin1(key))->setChecked(true);
    w->dayPicker()->setDate(QDate(2099, 12, 31));
    w->runButton()->click();
    QStringList out;
    for (const QVariantList& r : w->result().visibleRows())
        out << QStringLiteral("%1 %2 %3 %4: %5/%6")
                   .arg(r.at(0).toString(), r.at(1).toString(), r.at(2).toString(), r.at(3).toString(),
                        orvo::client::formkit::cellText(r.at(4)), orvo::client::formkit::cellText(r.at(5)));
    out.sort();
    return out;
}

// Tells the server that ingot stock changed, as a save does: the next wait has it rebuilt.
inline bool announceIngot(orvo::server::FrmMain& server) {
    return orvo::client::mainClass::updateIngotStoreInfo() &&
           QTest::qWaitFor([&server] { return server.schedule(orvo::server::StockKind::Ingot).isPending(); },
                           5000);
}

// Receipts of these lines (each its own, dated 2004-02-10), announced, and the entry window `Add`
// opened from the list `listKey` over them; nullptr when it did not stay open.
template <class Add>
Add* entryOver(orvo::server::FrmMain& server, const char* listKey, const QList<IngotLine>& stock) {
    receive(stock);
    if (!announceIngot(server))
        return nullptr;
    auto* list = qobject_cast<orvo::client::ListForm*>(FormFactory::open(listKey));
    if (!list)
        return nullptr;
    list->bar()->clickTool("functionBand", "add");
    return SharedForm<Add>::current();
}

// The ingot stock after a rebuild, and the balance at a late end date, are both `expected`.
inline void stockAndBalanceAre(const QStringList& expected) {
    QVERIFY(orvo::client::mainClass::updateIngotStoreInfoAtOnce());
    QCOMPARE(ingotStockRows(), expected);
    QCOMPARE(ingotBalanceRows(), expected);
}

}  // namespace ingottest
