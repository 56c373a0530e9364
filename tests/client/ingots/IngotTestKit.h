#pragma once
// Fixture code the ingot window tests share: the ingot tables emptied, ingot receipts, issues and
// relocations made directly in the tables, the ingot stock rows as the server's rebuild left them,
// and the ingot windows' keys.
#include "client/core/MainClassServer.h"
#include "client/forms/FormKit.h"
#include "client/ingots/frmIngotChangePosList.h"
#include "client/ingots/frmIngotStoreAnaly.h"
#include "client/ingots/frmIngotStoreTotal.h"
#include "client/ingots/frmInstoreIngotExists.h"
#include "tests/client/products/ProductTestKit.h"

namespace ingottest {

using namespace protest;

inline void resetIngots() {
    for (const char* table : {"ingotInDetail", "ingotIn", "ingotOutDetail", "ingotOut",
                              "ingotChangePosDetail", "ingotChangePos", "sto_IngotStoreInfo"})
        cn().execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    FormFactory::registerForm("ingotInStoreChange", "frmIngotChangePosList",
                              &FormFactory::loaded<frmIngotChangePosList>);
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

// An ingot line: specification, batch, alloy, pieces, tonnes, position id.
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

// The ingot stock rows: "<pos> <spec> <batch> <alloy>: <pieces>/<tonnes>", by position and key.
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

}  // namespace ingottest
