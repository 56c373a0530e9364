#pragma once
// The pick list of current ingot stock that the ingot issue and relocation lines draw on: the
// "TDBDropDown1" under `gridColumn` over sto_IngotStoreInfo, its columns as the kind lists them
// (each a stock column under its caption and width) and the hidden position id; a pick needs the
// cell's own value and fills the stock figures "库存支数" and "库存重量(t)" (0 for a blank), the
// other keys of the row (size, batch, alloy, position) and the position id; more pieces
// or more weight than the row held asks "当前货位记录的支数不够,是否继续<verb>!" and the weight's
// question. The kind adds its order, its narrowing and what a change forgets.
#include "client/forms/StockPickList.h"

namespace orvo::client::ingotline {

StockPickSetup stockPick(const QString& gridColumn, QList<StockPickColumn> columns,
                         const QString& piecesField, const QString& weightField, const QString& verb);

}  // namespace orvo::client::ingotline
