#pragma once
// The SQL of current stock: the movements every live document line makes, the views built on them
// and the statements that rebuild the two stock tables.
//
// Counting rules:
//  - a document counts when its header has valid = 1 and visible = 1, a line when visible = 1;
//  - a line whose quantities are all NULL moves nothing (and makes no movement row); a NULL
//    quantity beside a non-NULL one counts as 0;
//  - products: receipts (sto_In) and sales returns (orderBack) add at posID; issues (sto_Out) and
//    sales orders (orderForm) take away at posID; a relocation line takes its pieces away at posID
//    and adds them at toPosID (a relocation records no weight);
//  - ingots: receipts (ingotIn, dated by inDate) add, issues (ingotOut) take away, relocations move
//    pieces and weight from posID to toPosID;
//  - stock keys are normalised: every text key trimmed with an empty text read as NULL, a NULL cut
//    length read as 0, because the document kinds store "empty" differently;
//  - text keys (product code, colour, alloy, batch, ingot token) compare ignoring letter case, as
//    everywhere else in the system: "p100" and "P100 " are one key. The stock row shows one spelling
//    per key: the live dictionary row's (product codes in pro_Token, colours in pro_OxColor, alloys
//    in pro_Metal; the newest when there are several), else the first of the spellings met in code
//    point order (upper case before lower case), so that it stays the same from rebuild to rebuild;
//  - calWeight (theoretical tonnes) = pieces x cut length x the code's unitWeight (kg) / 1000, 0 when
//    the code is unknown; catLog is the series of the code. A code that was deleted and entered again
//    takes its live row (the newest one when there are several), else its newest deleted row;
//  - no date limit in the stock tables; the views carry each movement's document date and show each
//    key in the spelling of the stock table as last rebuilt (a key it does not know yet keeps the
//    line's own, trimmed spelling), so that the views' sums per key match the tables' rows.
#include "platform/db/Connection.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace orvo::database::stock {

// How a movement row carries its key columns: trimmed (empty read as NULL), or as the line stores
// them (the rebuild first adds up per stored key, which is cheap, and normalises only the sums).
enum class Keys { Normalised, Raw };

// One row per product movement: madeDate, posID, token, fixSize, oxColor, metal, agreeNum,
// branchNum, weight (signed). A SELECT without a trailing semicolon.
QString productMovements(Keys keys = Keys::Normalised);
// One row per ingot movement: madeDate, posID, token, agreeNum, metal, branchNum, weight (signed).
QString ingotMovements(Keys keys = Keys::Normalised);
// The key by which product codes compare: the text trimmed (empty read as NULL) and in lower case.
// An index of pro_Token is on it, so a join `<codeKey(pro_Token.token)> = <codeKey(line.token)>`
// finds a line's code without scanning the codes.
QString codeKey(const QString& column);
// The same key for any text key (colour, alloy, batch, ingot token), and the text a key shows as
// its spelling: trimmed, an empty text read as NULL. Statistics group by the one and show the other,
// so that their rows are the stock's rows.
QString textKey(const QString& column);
QString keySpelling(const QString& column);
// textKey of a column that already holds keySpelling of a key (the balances' <key>Text columns).
QString trimmedKey(const QString& trimmedColumn);
// The key by which a column of a stock table is looked up: in lower case, trailing blanks
// ignored. Each text key of the stock tables has an index on it.
QString stockKey(const QString& column);
// One row per product code, by its key (trimmed, lower case): token (the key), name (the live
// row's trimmed spelling, NULL when only deleted rows have the code), catLog, unitWeight.
QString productCodeInfo();
// The indexes the stock statements rely on: the one that finds a code's rows by its key (used by
// the lookup on SQLite) and, on SQLite, one per text key of the stock tables that ignores letter
// case (used by the views).
QStringList indexStatements(db::Engine engine);
QStringList indexNames(db::Engine engine);

// A text key of a stock table and the dictionary whose live rows give its spelling, if any.
struct KeyColumn {
    QString name;
    QString dictionary;  // the dictionary table, empty when the key has none
    QString entry;       // the dictionary's column that holds the key
};

// A stock table: its text keys (besides posID), whether it keys on the cut length too, and its
// sums table: the movements of the live lines summed per key with texts trimmed ('' for none),
// posID -1 for none and fixSize 0 for none, with the number of lines summed. The stock table is
// grouped from the sums (keys compared ignoring case), and a save keeps both current
// (database/StockChange.h).
struct StockShape {
    QString table;  // "sto_proStoreInfo"
    QString sums;   // "sto_proStoreSum"
    QList<KeyColumn> keys;
    bool fixSize = false;
};
const StockShape& productShape();
const StockShape& ingotShape();
// The stock whose movements a document header table makes; nullptr for any other table.
const StockShape* shapeOf(const QString& headerTable);
// One document's movements summed per key as the sums table keeps them: posID, the text keys,
// fixSize (products), branchNum, weight, lines. The header id is bound `placeholders` times.
QString documentSums(const QString& headerTable, int* placeholders);
// The statements that fill the emptied sums tables from the lines.
QString fillProductSums();
QString fillIngotSums();
// The joins that find the product code row `ti` (and its series `tc`) of a code key expression.
QString codeLookup(const QString& key);
// COALESCE(pieces x fixSize x ti.unitWeight / 1000, 0): the theoretical weight, as the stock has it.
QString theoreticalWeight(const QString& pieces, const QString& fixSize);

// The bodies of the three views (SELECT statements).
QString productMovementsView(db::Engine engine);  // view_stoInfo
QString totalWeightView();                        // view_getProTotalWeight
QString ingotMovementsView(db::Engine engine);    // view_IngotInfo

// The product movements dated before a day, summed per position and key as the lines store them
// (no key grouped trimmed or folded: a balance groups these few sums by the keys as the stock
// compares them): posID, catLog, token, fixSize (0 for none), oxColor, metal, agreeNum, branchNum
// and calWeight, the theoretical weight of those pieces as the stock table has it; beside each
// text key <key>Text, its keySpelling (tokenText, oxColorText, metalText, agreeNumText), trimmed
// once per sum so that the grouping over them trims nothing again; the day bound as its one
// placeholder.
QString productBalance(db::Engine engine);
// The same for ingots: the ingot movements that move something, dated before the bound day, summed
// per position and key as the lines store them: posID, token, agreeNum, metal, branchNum, weight,
// and tokenText, agreeNumText, metalText.
QString ingotBalance(db::Engine engine);
// The spelling a balance shows for a grouped key of the key column `column` of `stock`, given as
// `value` (one of its trimmed spellings) and `key` (textKey of it): the stock table's, as the
// movements views spell a key, else `value` itself. `join` (empty on SQLite) joins the spellings
// under the name `alias`; `value` reads them.
struct BalanceSpelling {
    QString join;
    QString value;
};
BalanceSpelling balanceSpelling(db::Engine engine, const StockShape& stock, const QString& column,
                                const QString& value, const QString& key, const QString& alias);

// The statements that fill the emptied stock tables from the filled sums tables (INSERT ...
// SELECT, led by WITH).
QString fillProductStock(db::Engine engine);
QString fillIngotStock(db::Engine engine);

}  // namespace orvo::database::stock
