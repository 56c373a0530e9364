#pragma once
// OneRecordForm: a thin window over one record that no list hands it (the company data, the
// user's own details). The record is read when the window opens; the only tool, `save`, writes it
// (the window decides whether that inserts or updates); closing with unsaved changes asks
// "是否保存所做的修改!".
//
// Parts: the bar `ActiveBar21` with `myBand` (tool bar, holding `save` "保存(&S)") and
// `bottomBand` (status line); the field list `SuperList1` filling the bar's client area; the
// hidden cancel button `btnClose` (Esc closes).
//
// An area's window derives from OneRecordForm, passes a OneRecordSetup and implements:
//
//   void setDefaultValue() override;  // appends the fields with the record's values
//   bool checkData() override;        // messages and focus on a refusal
//   bool writeRecord() override;      // the write (throws on a failure); false: the record is
//                                     // gone (deleted by another user), nothing was written
//
// Opening (load): caption, field-list layout, setDefaultValue with edit events off (a failure goes
// to the error dialog "setDefaultValue" and edits then never count), no unsaved changes, the
// deny-list when the setup asks for it. Saving (doSave): checkData, then writeRecord under the
// hourglass; a failure shows the error dialog "doSave" and keeps the fields and the unsaved
// changes; success clears them and shows "保存成功!". A record another user deleted meanwhile is
// not brought back: the window says so ("该记录已被其他用户删除，所做修改未保存。"), drops the
// unsaved changes and locks its fields and `save`.
#include "client/forms/ChildForm.h"

namespace orvo::controls {
class SuperList;
}

namespace orvo::client {

struct OneRecordSetup {
    QString formName;        // "frmCompanySet"
    QString caption;         // "本公司信息设置"
    QString toolbarCaption;  // myBand's caption
    int rtfHeight = 600;     // height of rich-text elements (twips)
    bool checkWarrant = true;
};

class OneRecordForm : public ChildForm {
    Q_OBJECT
public:
    void load();
    bool doSave();

    controls::SuperList* fields() const { return SuperList1; }
    bool isChanged() const { return m_changed; }

protected:
    OneRecordForm(OneRecordSetup setup, QWidget* parent = nullptr);

    virtual void setDefaultValue() = 0;
    virtual bool checkData() { return true; }
    virtual bool writeRecord() = 0;

    void closeEvent(QCloseEvent* event) override;

    controls::SuperList* SuperList1 = nullptr;

private:
    OneRecordSetup m_setup;
    bool m_changed = false;
    bool m_trackEdits = false;
};

}  // namespace orvo::client
