#pragma once
// DetailForm: the read-only view of one record (customers, documents, dies, persons ...). One
// shared window that lists open by `detail`, Enter or a double-click; a double-click with Shift,
// Ctrl or Alt opens a further, separate window (SharedForm<W>::another()); a list's `print` loads
// a further one of its own that it never shows (setDefaultValue, then doPrint), so the shared
// window keeps what it shows. Nothing in it writes.
//
// Tools: myBand `print` "打印", `bar`, `pre` "上一条", `next` "下一条", `bar`, `edit` "修改";
// mnuBand `pre`, `next`, `bar`, `print`, `bar`, `edit` (and RecordSetup::extraTools after a
// separator in both). The field lists are locked; the line grid takes no edits.
//
// An area's detail window derives from DetailForm, passes its RecordSetup and the caption of a
// missing record, and implements:
//
//   void buildFields() override;        // the elements of SuperList1/SuperList2
//   bool loadRecord(qint32 id, QString* captionText) override;  // live header -> fields; false: none
//   void showMissing() override;        // the fields of a missing record (empty by default)
//   void loadLines(qint32 id) override; // appendLine for each live line
//   bool doPrint() override;            // the print of what the window shows
//   RecordWindow* editWindow() override;  // the shared edit window (tool edit); nullptr: none
//
// setDefaultValue: the header (caption "<caption>-<text>", `print` on) or the missing state
// (missing caption, `print` off, and `edit` too when m_editFollowsRecord or for id 0, empty
// fields), the lines in either case (none for id 0: what a step gives when the record shown has
// no place in the id array, the window shows no record then, never the one shown before), then `pre`/`next`,
// which are also set again each time the window becomes active (the shared window may have been handed
// another record meanwhile). An error shows the error dialog "setDefaultValue" and keeps what was shown.
//
// Tools: `pre`/`next` step through arrID (Null: both off); `edit` hands id and arrID to
// editWindow(), closes this window and shows the edit window; `print` calls doPrint().
#include "client/forms/RecordForm.h"
#include "client/forms/RecordWindow.h"

namespace orvo::client {

class DetailForm : public RecordForm, public RecordWindow {
    Q_OBJECT
public:
    // Opening: caption, layout, the read-only grid, buildFields() with the lists locked,
    // previous/next, the deny-list. Call once after construction.
    virtual void load();

    void setDefaultValue() override;
    QWidget* window() override { return this; }
    void step(bool forward);
    void openEdit();
    // Whether the record shown was live when it was loaded (what a print may print).
    bool isShowingLive() const { return m_shownLive; }

protected:
    DetailForm(RecordSetup setup, QString missingCaption, QWidget* parent = nullptr);

    virtual void buildFields() = 0;
    virtual RecordWindow* editWindow() { return nullptr; }

    void setPreNext();
    void onTool(bar::Tool* tool) override;
    void changeEvent(QEvent* event) override;

    // `edit` is on while a live record is shown and off in the missing state (otherwise `edit`
    // keeps its state).
    bool m_editFollowsRecord = false;

private:
    QString m_missingCaption;
    bool m_shownLive = false;
};

}  // namespace orvo::client
