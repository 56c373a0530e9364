#pragma once
// What the three windows of a document kind do from its DocumentKind: the header fields and their
// values, the line grid's columns, pick lists and totals, the checks before a save, the values a
// save writes, reading a stored document, and the print job. One object per window
// (DocEntryForm, DocEditForm, DocDetailForm own one); areas reach it through the window's
// parts() for what their own hooks need (pick(), setPickRows(), stockPick()).
#include "client/forms/DocumentKind.h"
#include "client/forms/RecordForm.h"

#include <QHash>
#include <QPair>
#include <QString>

#include <list>
#include <memory>

namespace orvo::controls {
class SuperList;
}
namespace orvo::grid {
class DropDown;
}

namespace orvo::client {

class DocumentParts {
public:
    DocumentParts(RecordForm& form, const DocumentKind& kind, DocRole role);
    ~DocumentParts();
    DocumentParts(const DocumentParts&) = delete;
    DocumentParts& operator=(const DocumentParts&) = delete;

    // The RecordSetup of the kind's window of that role.
    static RecordSetup recordSetup(const DocumentKind& kind, DocRole role);

    const DocumentKind& kind() const { return m_kind; }
    DocRole role() const { return m_role; }
    // The field list that holds the element `key` (either list); SuperList1 when none does.
    controls::SuperList* listOf(const QString& key) const;
    QString text(const QString& key) const;  // the element's text as shown

    // --- Building ----------------------------------------------------------------------------------
    // The header fields of the entry and edit windows (setDateStru): every DocField with its
    // maximum length, items and value at opening. Errors reach the caller.
    void buildFields();
    // The detail window's plain fields.
    void buildDetailFields();
    // The line grid beyond what RecordForm binds: widths, number formats, read-only columns and,
    // in entry and edit windows, the pick lists (read now, in the kind's order), the totals and
    // the key sounds.
    void setupGrid();

    // --- Field values ------------------------------------------------------------------------------
    void setValue(const QString& key, DocValue value);
    // One DocValue of every field: &DocField::next, &DocField::missing ...
    void applyValues(DocValue DocField::*which);
    // The detail fields' deleted state.
    void applyDetailMissing();

    // --- Saving ------------------------------------------------------------------------------------
    bool checkData();
    ColumnValues headerValues();
    ColumnValues lineValues(const db::Recordset& line);
    // Writes every DocTotal from the lines.
    void calcTotal();
    // The kind's DocProduct of the current line, after a finished edit of the grid column `column`.
    void followFactors(int column);

    // --- Reading a stored document -----------------------------------------------------------------
    // The live header row into the entry/edit fields; false when there is none. *token: its number.
    bool loadHeader(qint32 id, QString* token);
    // The header row into the detail fields: the live one, or a voided one too when the kind's
    // detail window shows those (its number then followed by "(作废)").
    enum class Found { None, Live, Voided };
    Found loadDetail(qint32 id, QString* token);
    // Appends the live lines of the document (the window's line store; in the order stored).
    void loadLines(qint32 id);

    // --- Printing ----------------------------------------------------------------------------------
    // A print job of the line grid with the header items, titled by the kind.
    void print(const QList<DocPrintItem>& items);

    // --- Pick lists ---------------------------------------------------------------------------------
    // A pick list by name: the kind's lookup pick lists and its stock pick list.
    grid::DropDown* pick(const QString& name) const;
    db::Recordset* pickRows(const QString& name);
    // Replaces a pick list's rows (a pick list whose rows the window loads itself).
    void setPickRows(const QString& name, db::Recordset rows);
    // The stock pick list of the window (made by setupGrid); nullptr when the kind has none.
    StockPickList* stockPick() const { return m_stock.get(); }
    // Reads the stock pick list anew (nothing without one). Errors reach the caller.
    void loadStockPick();

private:
    const QList<DocColumn>& columns() const;
    bool failLine(const QString& message);
    QString pickValueField(const QString& name) const;
    // The question when the line's `field` exceeds its `other`; false when the user answered No.
    bool askExceeds(const db::Recordset& line, const QString& field, const QString& other,
                    const QString& question);

    struct Pick {
        DocPick setup;
        grid::DropDown* dropDown = nullptr;
        db::Recordset rows;
    };

    RecordForm& m_form;
    const DocumentKind& m_kind;
    DocRole m_role;
    std::list<Pick> m_picks;  // stable addresses: the drop-downs hold the rows by pointer
    std::unique_ptr<StockPickList> m_stock;
};

}  // namespace orvo::client
