#pragma once
// DocEntryForm: the entry window of a new stock or sales document, from its DocumentKind (see
// DocumentKind.h). One shared window, opened by its list's `add`.
//
// Tools (EntryForm): myBand `save` "保存", `add` "保存并新增", `print` "打印"; mnuBand `save`,
// `add`. The header fields, the line grid with its pick lists and totals, the checks and the
// columns a save writes all come from the kind.
//
// Opening (load): caption, field-list layout, id 0, the editable line grid, the header fields
// (setDateStru: an error goes to the error dialog), the grid's formats and pick lists, the number
// (setNewToken), no unsaved changes; for a kind that waits for stock, the immediate stock rebuild
// (given up: the window closes and removes its reservation) and loadStock(); the user's deny-list
// when the kind applies one.
//
// The number (setNewToken): reserves the next number of the header table (DocNumber.h) and shows
// it in the field `token`; `id` is the reserved row. A reservation that fails shows the error
// dialog ("setNewToken") and leaves `id` 0 and the number empty; the window stays open, and its
// save reserves first (a save that cannot reserve stores nothing).
//
// Saving (doSave): the checks of the kind, the reservation when there is none yet, then the save
// transaction on the reserved row (RecordForm), which writes the header only while it is live: a
// document another user voided after this window saved it is not revived (its number may have
// gone to another document); the window says so (EntryForm) and its next save reserves a new
// number and stores the document anew. After the commit: the kind's
// stock request, the list refresh, the focus back here, no unsaved changes, "保存成功!". Work after
// the commit never undoes it: a later save updates the same rows.
//
// `add` (saveAndNew): saves; on success `id` 0, loadStock(), the fields set to their `next`
// values, no lines, a new number, no unsaved changes. On SQLite the new number is reserved inside
// the save's transaction (DocNumber.h reserveInSave): both commit together, a save that fails
// reserves nothing, and a reservation that fails shows the error dialog ("setNewToken") after the
// save with no number, as setNewToken does.
//
// Closing without unsaved changes, or answering No to "是否保存当前记录!", removes the reserved row
// while it was never saved (doDel; an error goes to the error dialog "doDel" and the window closes
// anyway).
//
// A kind that is opened through FormInit (DocumentKind::formInit: the issue-like documents, whose
// lines are picked from stock) is only made by load(); its list calls FormInit(), which
//   1. waits for the immediate stock rebuild (unless the kind waits only once, after the window
//      shows: DocumentKind::formInitWaitsFirst); given up: a prepared window closes (as the close
//      handling says), an unprepared one closes unseen; nothing further;
//   2. brings a prepared window to the front and ends (a further `add` of the list: the number,
//      the fields, the lines and the stock pick list stay as they are);
//   3. otherwise prepares it: caption, layout, id 0, the grid, the header fields, the number (an
//      error shows the error dialog "FormInit"), no unsaved changes; shows it; waits a second time
//      (given up: the window closes and removes its reservation); reads the stock pick list (an
//      error: "FormInit"); the deny-list when the kind applies one.
// A FormInit that starts while another one waits runs its own wait first (each wait keeps the
// echoes of its own token, so neither loses its answer) and then finds the window prepared.
//
// The stock pick list (DocumentKind::stockPick) is read again after every stock wait
// (loadStock(), which a window may replace); `add` reports its failure as "setDefaultValue".
//
// Printing: with unsaved changes and a kind's entryChangedPrintNotice, only that notice; otherwise
// the kind's printDocument of `id` (the reserved number alone before a save), or the grid print.
#include "client/forms/DocNumber.h"
#include "client/forms/DocumentParts.h"
#include "client/forms/EntryForm.h"

#include <QPointer>

#include <memory>

namespace orvo::client {

class DocEntryForm : public EntryForm {
    Q_OBJECT
public:
    ~DocEntryForm() override;

    void load() override;
    // Opens the window of a kind opened through FormInit (see above).
    void FormInit();
    void saveAndNew() override;
    // Reserves the next number for the window (see above); false when it failed. The error dialog
    // names `procName`.
    bool setNewToken(const QString& procName = QStringLiteral("setNewToken"));
    // Whether the window has been prepared (the built flag of a window opened through FormInit).
    bool isPrepared() const { return m_prepared; }

    const DocumentKind& kind() const { return m_kind; }
    DocumentParts& parts() { return *m_parts; }

protected:
    DocEntryForm(const DocumentKind& kind, QWidget* parent = nullptr);

    // After each stock wait: reads the kind's stock pick list. Errors reach the caller.
    virtual void loadStock();

    void buildFields() override;
    bool checkData() override;
    ColumnValues headerValues() override;
    ColumnValues lineValues(const db::Recordset& line) override;
    void clearData() override;
    bool beforeSave() override;
    void printRecord() override;
    void beforeCommit(db::Connection& cn, qint32 headerId) override;
    void afterCommit() override;
    void abandon() override;

private:
    // Shows the number `reserve` gives as the window's (`id` its row), or the error dialog under
    // `procName` with no number when it throws; false then.
    bool takeNumber(const std::function<docnumber::Reserved()>& reserve,
                    const QString& procName = QStringLiteral("setNewToken"));
    // The kind's immediate stock rebuild; false when the user gave it up (the window then closes)
    // or the window went meanwhile (`self` null: touch nothing).
    bool waitForStock(const QPointer<DocEntryForm>& self);
    // The opening steps up to the number (see above).
    void prepare(const QString& tokenProc);
    // loadStock(), an error shown under `procName`.
    void readStock(const QString& procName);

    const DocumentKind& m_kind;
    std::unique_ptr<DocumentParts> m_parts;
    bool m_prepared = false;
    // During 保存并新增 on an engine that reserves in the save: the day's prefix of the next
    // number, and the number the save's transaction reserved.
    QString m_nextPrefix;
    docnumber::NextNumber m_next;
};

// The stock request of a kind after a save or a void.
void requestStockRebuild(DocumentKind::Stock stock);
// The immediate rebuild of a kind's stock; true when it is done or the kind reads no stock.
bool waitForStockRebuild(const DocumentKind& kind);

}  // namespace orvo::client
