#pragma once
// StockPickList: the pick list of current stock that the lines of a stock document draw on (product
// issues, sales orders and product relocations on sto_proStoreInfo, ingot issues on
// sto_IngotStoreInfo). It hangs under one column of the line grid (the position, or the product
// code of a relocation). After a load (after a wait for the server's stock rebuild, or after a
// save, which carries its own lines into the stock) nothing is read until it is used: an opening
// reads the rows of the line's match columns alone, a page of them first in the list's order (and
// the drop-down the next pages as the user scrolls on), and the checks ask the stock for the one
// row or value they look for.
//
// What a kind gives (StockPickSetup, a member of its DocumentKind):
//   - the stock table and the list's columns: each a stock column under a caption, which is the
//     list's field name and column heading, with its width when the list opens and whether it shows;
//     the order of the rows; the field whose value a pick writes into the cell;
//   - the match columns: the line fields that narrow the list when it is about to open. Each one
//     the line holds (neither Null nor the empty text) keeps only the rows whose list field equals
//     the line's value, trimmed; texts compare ignoring letter case and trailing blanks, as stock
//     keys do, and an apostrophe is an ordinary character. A line that holds none of them sees
//     every row. The filter stays until the list opens again or a check looks the value up;
//   - what a pick needs and what it fills: a pick copies nothing while the line's own cell under
//     the list or one of `needs` of the picked row is empty; otherwise it copies the fills in their
//     order, each from a field of the picked row into a line field, a blank value giving 0 (the
//     stock figures), the empty text, or copied as it is. A copy that fails leaves that field and
//     goes on. Neither the totals nor the unsaved-changes flag are touched: the grid's own events
//     do that;
//   - the line fields that, when the user changes them, make the line forget (part of) its picked
//     stock row (`resets`: an ingot issue line whose alloy changed must pick its position again; a
//     position typed over the picked one drops the position id the pick carried);
//   - the row key: the line fields that name one stock row (a relocation's position, code, cut
//     length, colour, alloy and batch), so that a save can refuse a line that is no row of the
//     stock (holds()); keys compare as stock keys do: texts trimmed and ignoring letter case, an
//     empty text as Null, numbers as numbers with Null as 0;
//   - the shortage questions: a line field compared with the stock figure the pick copied into
//     the line (its own line only, never added up over lines). Greater asks the question (Yes/No);
//     a line whose stock figure is empty (never picked in this window) is not asked.
//
// The document windows (DocumentParts) make the list when they set their grid up, load it after
// each stock wait, run the shortage questions where the kind's line checks name them
// (DocLineCheck::Shortage) and check a typed value against the whole list (DocLineCheck::NotInList,
// leaving the list unfiltered).
//
// The one-line use, for a product issue:
//
//   StockPickSetup s;
//   s.name = "posDropDown";  s.gridColumn = "货位";  s.table = "sto_proStoreInfo";
//   s.columns = {{"posName", "货位"}, {"token", "产品编号"}, ..., {"calWeight", "重量(t)"}};
//   s.orderBy = "posName";  s.valueField = "货位";  s.defColWidth = 800;
//   s.match = {{"产品编号"}, {"定尺"}, {"颜色"}, {"合金牌"}};
//   s.needs = {"货位"};
//   s.fills = {{"库存重量(t)", "重量(t)", StockFill::Blank::Zero}, ..., {"批号", "批号"}};
//   s.questions = {{"支数", "库存支数", "当前货位记录的支数不够,是否继续出库!"}, ...};
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Sql.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

namespace orvo::grid {
class DataGrid;
class DropDown;
}  // namespace orvo::grid

namespace orvo::client {

// A column of the list: a column of the stock table under its caption.
struct StockPickColumn {
    QString column{};   // "posName"
    QString caption{};  // "货位": the list's field and heading
    int width = 0;      // twips when the list opens; 0: the list's default width
    bool visible = true;
};

// A line field that narrows the list to the rows whose `listField` equals it.
struct StockMatch {
    QString lineField{};  // "产品编号"
    QString listField{};  // the list's field; lineField when empty
};

// What a pick copies from the picked row into the line.
struct StockFill {
    QString lineField{};  // "库存支数"
    QString listField{};  // "支数"; lineField when empty
    // A Null value or a text of blanks in the row: copied as it is, or as 0, or as the empty text.
    enum class Blank { AsIs, Zero, EmptyText } blank = Blank::AsIs;
};

// Line fields that a user's change of any of `by` sets to Null.
struct StockReset {
    QStringList by{};
    QStringList fields{};
};

// A question before a save: the line's `lineField` is greater than its `stockField`.
struct StockQuestion {
    QString lineField{};   // "支数"
    QString stockField{};  // "库存支数", filled by a pick
    QString question{};    // "当前货位记录的支数不够,是否继续出库!"
};

struct StockPickSetup {
    QString name{};        // the drop-down's name ("posDropDown"), as line checks name it
    QString gridColumn{};  // the line column it serves ("货位")
    QString table{};       // "sto_proStoreInfo"; empty: the kind has no stock pick list
    QList<StockPickColumn> columns{};
    QString orderBy{};     // the stock columns the rows come in ("posName", "posName, agreeNum")
    QString valueField{};  // the field whose value a pick writes into the cell ("货位")
    int defColWidth = 0;   // twips; 0: the drop-down's own default
    QList<StockMatch> match{};
    QStringList needs{};  // fields of the picked row that must hold a value for the pick to fill
    QList<StockFill> fills{};
    QList<StockReset> resets{};  // what a user's change of a line field forgets
    QList<StockQuestion> questions{};
    QList<StockMatch> rowKey{};  // the line fields that name one stock row (see above)

    bool isSet() const { return !table.isEmpty(); }
};

class StockPickList : public QObject {
    Q_OBJECT
public:
    // A list for the grid's column setup.gridColumn; `lines` is the grid's line store.
    StockPickList(StockPickSetup setup, grid::DataGrid* grid, db::Recordset* lines, QObject* parent);
    ~StockPickList() override;

    const StockPickSetup& setup() const { return m_setup; }
    grid::DropDown* dropDown() const { return m_dropDown; }
    // Every row of the last read (all of its pages), read now if they were not yet (empty and
    // closed before the first load).
    db::Recordset& rows();

    // Makes the next use of the rows (an opening, a check, rows()) read every row of the stock
    // anew from `cn` (setDropList), which must outlive the list. An error of that read is shown
    // (mainClass::showError) and the read tried again at the next use; the rows held before stay.
    void load(db::Connection& cn);
    // The statement that reads the rows, narrowed by `where` (none: every row), in the list's
    // order and then by every other column, so that pages of it follow each other.
    QString statement(const QString& where = QString()) const;

    // Narrows the rows to a line: the rows of the match columns the line holds (see above), read
    // from the stock as it is now after a load, else filtered from the rows held. `value` gives a
    // line field's value (an invalid QVariant: not readable, counted as empty).
    void narrow(const std::function<QVariant(const QString& lineField)>& value);
    // The filter text narrow() sets for these values ("" for none).
    QString filterFor(const std::function<QVariant(const QString& lineField)>& value) const;

    // Whether a row of the stock has the line's row key (see above); true without a row key; false
    // before the first load. The stock is asked, the rows held stay as they are.
    bool holds(const std::function<QVariant(const QString& lineField)>& value);
    // Whether a row of the stock holds `value` in the value field, compared as the match columns
    // compare (a blank value: true); true before the first load, when there is nothing to ask.
    bool hasValue(const QVariant& value);

    // Copies the rows' current row into the line store's current line (what a pick does).
    void take();

private:
    QVariant currentLineValue(const QString& field) const;
    void layOut();
    void forget(int column);
    // A list field equal to a line's value: no condition for a blank value; `cannot` for a value
    // the field cannot hold.
    struct Condition {
        db::Sql::Fragment where;
        bool cannot = false;
    };
    Condition equals(const QString& field, const QVariant& value) const;
    QString columnOf(const QString& field) const;
    bool read(const db::Sql::Fragment& where);

    StockPickSetup m_setup;
    QPointer<grid::DataGrid> m_grid;
    db::Recordset* m_lines = nullptr;
    grid::DropDown* m_dropDown = nullptr;
    db::Recordset m_rows;
    db::Connection* m_cn = nullptr;  // the connection of the last load
    bool m_pending = false;          // loaded, not read since
};

}  // namespace orvo::client
