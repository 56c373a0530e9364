/*
 * Sets up what the ingot stock pick lists share; the caller then adds sorting, matching and
 * resets.
 */
#include "client/ingots/IngotStockPick.h"

namespace orvo::client::ingotline {

StockPickSetup stockPick(const QString& gridColumn, QList<StockPickColumn> columns,
                         const QString& piecesField, const QString& weightField, const QString& verb) {
    StockPickSetup s;
    s.name = QStringLiteral("TDBDropDown1");
    s.gridColumn = s.valueField = gridColumn;
    s.table = QStringLiteral("sto_IngotStoreInfo");
    // The position itself, which a pick carries into the line.
    s.columns = std::move(columns);
    s.columns << StockPickColumn{QStringLiteral("posID"), QStringLiteral("posID"), 0, false};
    s.needs = {gridColumn};
    using B = StockFill::Blank;
    // Each entry names the line column, then the stock field it comes from; blank stock figures
    // count as zero.
    s.fills = {{QStringLiteral("库存重量(t)"), QStringLiteral("重量(t)"), B::Zero},
               {QStringLiteral("库存支数"), QStringLiteral("支数"), B::Zero}};
    // The picking column gets its value from valueField, so it is skipped: picking by 货位 fills
    // batch, size and alloy.
    for (const char* key : {"批号", "铸锭规格", "合金牌", "货位"})
        if (QString::fromUtf8(key) != gridColumn)
            s.fills << StockFill{QString::fromUtf8(key)};
    s.fills << StockFill{QStringLiteral("posID")};
    // The verb replaces %1, so "调拨" gives "是否继续调拨!".
    s.questions = {{piecesField, QStringLiteral("库存支数"),
                    QStringLiteral("当前货位记录的支数不够,是否继续%1!").arg(verb)},
                   {weightField, QStringLiteral("库存重量(t)"),
                    QStringLiteral("当前货位记录的重量不够,是否继续%1!").arg(verb)}};
    return s;
}

}  // namespace orvo::client::ingotline
