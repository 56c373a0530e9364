#pragma once
// EditForm: the edit window of a stored record (customers, the stock and sales documents, dies,
// persons ...). One shared window: a list's `modify` or a detail window's `edit` hands it a record
// (RecordWindow: id, arrID, setDefaultValue, then showAndFocus); `pre` and `next` step through the
// list's order as it was at the hand-over.
//
// Tools: myBand and mnuBand `save` "保存", `bar`, `print` "打印", `bar`, `pre` "上一条",
// `next` "下一条" (and RecordSetup::extraTools).
//
// An area's edit window derives from EditForm, passes its RecordSetup, the caption of a missing
// record and whether printing asks first, and implements:
//
//   void buildFields() override;      // the fields (setDateStru), once while the window opens
//   bool loadRecord(qint32 id, QString* captionText) override;
//                                     // reads the live header row and fills the fields; false when
//                                     // there is none (voided or missing). captionText: what
//                                     // follows "<caption>-" in the caption.
//   void showMissing() override;      // empties the fields and locks what a missing record locks
//   void loadLines(qint32 id) override;  // appends the record's live lines (appendLine)
//   bool checkData() override; ColumnValues headerValues() override;
//   ColumnValues lineValues(const db::Recordset&) override;  // as in EntryForm
//   void printRecord() override;      // the print itself
//   void afterCommit() override;      // e.g. the stock request
//
// setDefaultValue (a hand-over, or a step): when the window holds unsaved changes of the record
// shown, it first asks "是否保存当前所做修改!" (Yes saves, and a failed save keeps the record
// shown; No drops the changes; Cancel keeps the record shown and the caller's id and arrID are
// put back). Then it loads `id`: header, lines, caption "<caption>-<text>" or the missing caption
// with `save` disabled. A failed load shows the error dialog "setDefaultValue" and leaves the
// window locked (field lists, grid and `save`) until a load gets through. `pre`/`next` are set
// after every load.
//
// Saving (doSave) runs RecordForm's save transaction on the record shown, updating the header
// only while it is live: a record that another user voided meanwhile is not brought back; the
// window says so ("该记录已被其他用户删除，所做修改未保存。") and keeps the user's edits on screen
// under the missing caption, locked and with nothing to save. A line that another user removed
// meanwhile is reported the same way (RecordWrite.h) and nothing is written.
//
// Stepping and closing ask "是否保存当前所做修改!" when there are unsaved changes (Yes saves and
// stops on a failed save, No drops them, Cancel stays). Printing asks "打印之前是否保存所做的修改?"
// first when askBeforePrint is set; the deleted state (and a failed load) prints nothing.
#include "client/forms/RecordForm.h"
#include "client/forms/RecordWindow.h"

namespace orvo::client {

class EditForm : public RecordForm, public RecordWindow {
    Q_OBJECT
public:
    // Opening: caption, layout, the editable grid, buildFields(), previous/next for the id and
    // arrID set before, the deny-list. Call once after construction.
    virtual void load();

    void setDefaultValue() override;
    QWidget* window() override { return this; }
    bool doSave();
    void step(bool forward);
    void print();

    // The record the window shows (what a save writes).
    qint32 shownId() const { return m_shownId; }
    bool loadFailed() const { return m_loadFailed; }

protected:
    EditForm(RecordSetup setup, QString missingCaption, bool askBeforePrint, QWidget* parent = nullptr);

    virtual void buildFields() = 0;
    virtual void printRecord() {}
    // Before every load of a record (a hand-over or a step), after the unsaved-changes question:
    // false stops the load (a window that waits for the stock rebuild and was given up closes).
    virtual bool beforeLoad() { return true; }

    void setPreNext();
    // The question before printing unsaved changes (when the window asks one).
    void setPrintQuestion(const QString& question) { m_printQuestion = question; }
    void onTool(bar::Tool* tool) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void loadShown(qint32 recordId);
    // Field lists, grid and `save` open for edits, or all of them shut.
    void setEditable(bool editable);
    // Asks about unsaved changes before the record shown goes: false when it must stay.
    bool settleChanges();

    QString m_missingCaption;
    bool m_askBeforePrint = false;
    QString m_printQuestion = QStringLiteral("打印之前是否保存所做的修改?");
    qint32 m_shownId = 0;
    std::optional<mainClass::IdArray> m_shownArr;
    bool m_everLoaded = false;
    bool m_loadFailed = false;
    bool m_shownLive = false;  // the record shown was live when it was loaded
};

}  // namespace orvo::client
