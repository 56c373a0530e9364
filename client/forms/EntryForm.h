#pragma once
// EntryForm: the entry window of a new record (customers, and the documents of the stock areas,
// which add their numbering on top). One shared window, opened by its list's `add` tool.
//
// Tools: myBand `save` "保存", `add` "保存并新增", separator `bar`, `print` "打印"; mnuBand
// `save`, `bar`, `add` (and RecordSetup::extraTools). After a save the window keeps the stored
// record on screen, so that a further save updates the same rows; `add` saves and, when that
// worked, empties the window for the next record (clearData) with `id` 0.
//
// An area's entry window derives from EntryForm, passes its RecordSetup and implements:
//
//   void buildFields() override;            // the fields of SuperList1/SuperList2 (setDateStru)
//   bool checkData() override;              // messages and focus on the first failing check
//   ColumnValues headerValues() override;   // the header row's columns, in write order
//   ColumnValues lineValues(const db::Recordset&) override;  // one line's columns
//   void clearData() override;              // empty the window for the next record
//   void printRecord() override;            // tool print
//   void afterCommit() override;            // e.g. mainClass::updateProStoreInfo()
//   void abandon() override;                // closing without a save (drop a reserved row)
//
// Saving (doSave): checkData, beforeSave, then the save transaction of RecordForm (insert while
// `id` is 0, update afterwards), then the list refresh (RecordSetup::listKey), the focus back here, no
// unsaved changes, `id` = the stored id and the notice "保存成功!". A failure shows the error
// dialog "doSave" and leaves the window, `id` and its lines as they were.
//
// A stored record that another user voided meanwhile is never brought back: the save writes
// nothing and says so once, in words ("该记录已被其他用户删除，所做修改未保存。"); the window then
// forgets it (`id` 0, as a record never stored), keeps what was typed and its unsaved changes, so
// that the next save (or `add`) stores the record anew.
//
// Closing with unsaved changes asks "是否保存当前记录!" (Yes/No/Cancel, the caption as title):
// Yes saves and closes only when the save worked, No closes (abandon()), Cancel stays.
#include "client/forms/RecordForm.h"

namespace orvo::client {

class EntryForm : public RecordForm {
    Q_OBJECT
public:
    // The record shown: 0 while it has never been stored, then the stored record's id.
    qint32 id = 0;

    // Opening: caption, field-list layout, id 0, the editable line grid, buildFields(), no
    // unsaved changes, the deny-list. Call once after construction.
    virtual void load();
    bool doSave();
    // Tool `add`: save, then start the next record.
    virtual void saveAndNew();

protected:
    explicit EntryForm(RecordSetup setup, QWidget* parent = nullptr);

    virtual void buildFields() = 0;
    virtual void clearData() {}
    // After the checks, before the save transaction (a document reserves its number here when it
    // has none); false stops the save.
    virtual bool beforeSave() { return true; }
    virtual void printRecord() {}
    virtual void abandon() {}

    void onTool(bar::Tool* tool) override;
    void closeEvent(QCloseEvent* event) override;
};

}  // namespace orvo::client
