#pragma once
// RecordForm: what the entry, edit and detail windows of every area share (EntryForm, EditForm
// and DetailForm build on it; an area's window derives from one of those).
//
// The window: the bar `ActiveBar21` with the bands `myBand` (tool bar), `bottomBand` (status line
// "状态栏") and `mnuBand` (pop-up menu, also on the right mouse button over a field list); the
// splitter `SSSplitter1` that holds the header field lists `SuperList1` and, when asked,
// `SuperList2` beside it, over the optional line grid `TDBGrid1`; and the hidden cancel button
// `btnClose` (Esc closes the window). The field lists get caption width 800, right-aligned
// captions, blank height 100, scroll bar and the setup's margin and rich-text height.
//
// The line grid shows a local line store (`lines()`), whose first field is the hidden `id` (0 for
// a line not stored yet). In entry and edit windows the grid takes new lines, changes and
// deletions; its events keep the unsaved-changes flag, give new lines id 0, store an emptied cell
// as Null, remember stored lines that the user deletes (`removedLines()`), disable the cancel
// button while the grid has the focus (Esc then acts on the cell) and show "数据格式不正确!" for a
// value the line cannot take. Detail windows show it read-only.
//
// The save transaction (saveTransaction), the same in every entry and edit window: it reads the
// header's and the lines' values from the window, then writeRecord (RecordWrite.h) begins by
// rolling back whatever the shared connection still has open, writes the header row (insert for a
// new record, update by id otherwise), marks the removed lines `visible = 0`, writes every line
// (insert or update; an update is bound to the header: `WHERE id = ? AND <parent> = ?`), and
// commits. Only after the commit are the new line ids written into the line store and the
// removed-lines list emptied. Any failure rolls back at once, before the error dialog, so that no
// transaction stays open on the shared connection and nothing is half written; the form keeps
// what the user typed and a later save writes everything again.
#include "client/core/MainClassData.h"
#include "client/forms/ChildForm.h"
#include "client/forms/RecordWrite.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QList>
#include <QMainWindow>
#include <QPair>
#include <QPointer>
#include <QSize>

#include <functional>
#include <optional>

class QCloseEvent;
class QPushButton;
class QSplitter;

namespace orvo::controls {
class SuperList;
}
namespace orvo::grid {
class DataGrid;
}

namespace orvo::client {

struct RecordSetup {
    QString formName;  // "frmCstAdd": deny-lists and the window registry name it so
    QString caption;   // the caption once built ("新增客户")
    // What the caption of a shown record starts with ("修改入库单" -> "修改入库单-<number>"); the
    // caption when empty.
    QString recordCaption;
    bool recordCaptionNamesRecord = true;  // false: a shown record's caption is that text alone
    QString toolbarCaption;                // caption of myBand ("客户资料")
    int fieldLists = 1;                    // header field lists side by side: 1 or 2
    int listMargin = 150;                  // SuperList margin (twips)
    int captionWidth = 800;                // SuperList caption width (twips)
    int rtfHeight = 600;                   // height of rich-text elements (twips)
    QSize designSize;                      // the window's size at opening (twips); empty: as Qt decides

    // The line grid: none when lineFields is empty. A first field named `id` is the hidden line id.
    QList<db::Field> lineFields;
    QString gridCaption;                          // " 联系人资料"
    QString gridToolTip;                          // "该客户所有联系人信息"
    int gridColumnWidth = 900;                    // default column width (twips)
    QList<QPair<QString, int>> gridColumnWidths;  // exceptions: {"备注", 1500}
    bool firstLineAfterSave = true;               // a save makes the first line current (or keeps it)
    bool menuPrint = false;                       // entry windows: mnuBand holds `print` too

    // What the save writes (entry and edit windows).
    QString headerTable;                            // "customer"
    QString lineTable;                              // "conactor"
    QString lineParent = QStringLiteral("mainID");  // the line column that names the header
    QString listKey;  // the command key of the list refreshed after a save ("cstList"); empty: none

    // Further tools after the standard ones, in myBand and mnuBand (a separator before them),
    // and further bands (panes); their clicks reach extraTool().
    QList<bar::ToolDef> extraTools;
    QList<bar::BandDef> extraBands;
};

class RecordForm : public ChildForm {
    Q_OBJECT
public:
    ~RecordForm() override;

    const RecordSetup& setup() const { return m_setup; }
    controls::SuperList* fieldList1() const { return SuperList1; }
    controls::SuperList* fieldList2() const { return SuperList2; }
    grid::DataGrid* lineGrid() const { return TDBGrid1; }
    QSplitter* splitter() const { return SSSplitter1; }
    db::Recordset& lines() { return m_lines; }
    // The ids of stored lines deleted in the grid since the last load or successful save.
    const QList<qint32>& removedLines() const { return m_removed; }
    bool isChanged() const { return m_changed; }
    void setChanged(bool changed) { m_changed = changed; }

protected:
    RecordForm(RecordSetup setup, QList<bar::ToolDef> myTools, QList<bar::ToolDef> menuTools,
               QWidget* parent = nullptr);

    // --- Building ------------------------------------------------------------------------------
    // The opening steps of entry, edit and detail windows: the caption, the field-list layout,
    // the line store and its grid (editable: it takes new lines, changes and deletions), the
    // fields built by buildFields while changes do not count (a failure goes to the error dialog
    // as "setDateStru"), and no unsaved changes. The caller applies the deny-list afterwards.
    void openWithFields(bool editable, const std::function<void()>& buildFields);
    // The field-list layout, the line store and the grid binding (widths, hidden id, caption,
    // bold headings), as openWithFields does them.
    void buildCommon(bool editable);
    // Whether changes in the field lists count as the user's edits (off while the window fills
    // them). Also switches the lists' EditEventEnabled.
    void setEditEvents(bool on);
    bool editEvents() const { return m_trackEdits; }
    void setListsLocked(bool locked);
    // Empties the line store and the removed-lines list and refreshes the grid.
    void clearLines();
    // Appends a line (values in field order, id first) without marking a change.
    void appendLine(const QVariantList& values);

    // --- Showing a stored record (edit and detail windows) -------------------------------------------
    // Reads the record through the hooks below: the caption "<caption>-<text>" when it is live,
    // otherwise showMissing() and the missing caption; then its lines, in either case. True when
    // the record is live. Errors go to the caller.
    bool readRecord(qint32 recordId, const QString& missingCaption);
    // The live header row into the fields; false when there is none (voided or missing).
    // captionText: what follows "<caption>-" in the caption.
    virtual bool loadRecord(qint32 recordId, QString* captionText) {
        Q_UNUSED(recordId);
        Q_UNUSED(captionText);
        return false;
    }
    // The fields of a missing record (empty them, lock what it locks).
    virtual void showMissing() {}
    // Appends the record's live lines (appendLine).
    virtual void loadLines(qint32 recordId) { Q_UNUSED(recordId); }
    // `pre` and `next` of myBand and mnuBand by the record's place in the id array (none, an empty
    // array or one of the end slot alone, or id 0: both off).
    void setPreNextTools(qint32 recordId, const std::optional<mainClass::IdArray>& arr);

    // --- Unsaved changes ---------------------------------------------------------------------------
    enum class Settled {
        Saved,    // Yes, and the save worked
        Dropped,  // No: go on without saving
        Stay,     // Cancel, or Yes and the save failed
    };
    // Asks the question (Yes/No/Cancel, question icon, the caption as title) and saves on Yes.
    Settled askSaveChanges(const QString& question, const std::function<bool()>& save);

    // --- The save transaction ----------------------------------------------------------------------
    struct SaveOutcome {
        bool saved = false;   // committed
        bool gone = false;    // the header row to update is no longer live (nothing written)
        qint32 headerId = 0;  // the saved header's id
    };
    // headerId 0 inserts a new header row, otherwise updates that row, only while it is live (a
    // voided record is never brought back: `gone`). Shows the error dialog ("doSave") itself;
    // never leaves a transaction open. On success the line ids and the removed-lines list are
    // brought up to date.
    SaveOutcome saveTransaction(qint32 headerId);
    // The steps after a successful commit: afterCommit(), the list refresh, the focus back to this
    // window, no unsaved changes, the notice "保存成功!".
    void finishSave();
    // A value the line grid refused and the user has not corrected: says so, opens the cell with
    // the refused text and returns true (the save does not go on).
    bool refusedValueStops();
    // A refusal found inside the save: its message, then the focus on the line or field concerned.
    void showRefusal(const SaveRefused& refused);

    // --- Waits for the server -----------------------------------------------------------------------
    // While one lives, the window's own tools do nothing and the window does not close (the wait
    // keeps the window responsive, and what it shows is about to change).
    class WaitHold {
    public:
        explicit WaitHold(RecordForm& form);
        ~WaitHold();
        WaitHold(const WaitHold&) = delete;
        WaitHold& operator=(const WaitHold&) = delete;

    private:
        QPointer<RecordForm> m_form;
    };
    bool isWaiting() const { return m_waits > 0; }
    // In closeEvent: refuses the close while a wait runs (true: ignored).
    bool closeRefusedWhileWaiting(QCloseEvent* event);

    // --- Hooks ----------------------------------------------------------------------------------
    // The checks before a save (messages and focus are the hook's); false stops the save.
    virtual bool checkData() { return true; }
    // The header columns to write, in order.
    virtual ColumnValues headerValues() { return {}; }
    // The columns of the line store's current line (the parent column is written by the save).
    virtual ColumnValues lineValues(const db::Recordset& line) {
        Q_UNUSED(line);
        return {};
    }
    // Inside the save transaction, after everything is written and before the commit, on the
    // writing connection (RecordWrite::beforeCommit); what it throws fails the save.
    virtual void beforeCommit(db::Connection& cn, qint32 headerId) {
        Q_UNUSED(cn);
        Q_UNUSED(headerId);
    }
    // After the commit, before the list refresh (the stock request of the area).
    virtual void afterCommit() {}
    // A tool of RecordSetup::extraTools or a tool of an extra band.
    virtual void extraTool(bar::Tool* tool) { Q_UNUSED(tool); }
    // A tool of this window's own (save, add, print, pre, next, edit ...).
    virtual void onTool(bar::Tool* tool) = 0;

    void changeEvent(QEvent* event) override;

    QSplitter* SSSplitter1 = nullptr;
    controls::SuperList* SuperList1 = nullptr;
    controls::SuperList* SuperList2 = nullptr;
    grid::DataGrid* TDBGrid1 = nullptr;
    db::Recordset m_lines;
    QList<qint32> m_removed;
    bool m_changed = false;
    bool m_trackEdits = false;
    int m_waits = 0;

private:
    void connectGrid();
    void dispatchTool(bar::Tool* tool);
    bool isExtraTool(const bar::Tool* tool) const;

    RecordSetup m_setup;
};

}  // namespace orvo::client
