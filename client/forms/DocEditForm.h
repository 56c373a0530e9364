#pragma once
// DocEditForm: the edit window of a saved stock or sales document, from its DocumentKind (see
// DocumentKind.h). One shared window; the list's `modify` and the detail window's `edit` hand it a
// document (RecordWindow: id, arrID, setDefaultValue, showAndFocus).
//
// Tools (EditForm): myBand and mnuBand `save` "保存", `print` "打印", `pre` "上一条", `next` "下一条".
//
// Opening (load): caption, layout, previous/next for the id and arrID handed over, the editable
// grid, the header fields (setDateStru), the grid's formats and pick lists, the deny-list when the
// kind applies one. It reserves no number and never removes a header row.
//
// Loading a document (setDefaultValue, previous/next): with unsaved changes of the document shown
// it first asks "是否保存当前所做修改!" (EditForm); for a kind that waits for stock, the immediate
// rebuild (given up: the window closes and nothing further of the load runs); loadStock() (the
// kind's stock pick list read anew: an error ends the load like any failed load, under
// "setDefaultValue"); then the header row while it is live
// (DocumentKind::liveCondition) into the fields by their DocLoad, the caption
// "<editRecordCaption>-<number>", `save` on and the fields open; or the deleted state: the fields
// set to their `missing` values and locked, `save` off, the caption editMissingCaption. The live
// lines are listed in both cases.
//
// Saving writes the document shown (the kind's writes without the entry-only ones), only while it
// is live: a document another user voided meanwhile is not revived; the window shows its deleted
// state instead.
//
// FormInit() is the hand-over of the windows opened that way (the issue-like documents): after
// `id` and `arrID` are set, it loads the document and shows the window, unless the window closed
// itself while it waited; the caller does not show it again.
#include "client/forms/DocumentParts.h"
#include "client/forms/EditForm.h"

#include <memory>

namespace orvo::client {

class DocEditForm : public EditForm {
    Q_OBJECT
public:
    ~DocEditForm() override;

    void load() override;
    // setDefaultValue, then showAndFocus (see above).
    void FormInit();

    const DocumentKind& kind() const { return m_kind; }
    DocumentParts& parts() { return *m_parts; }

protected:
    DocEditForm(const DocumentKind& kind, QWidget* parent = nullptr);

    // After each stock wait (kinds that read stock): reads the stock pick list. Errors reach the
    // caller.
    virtual void loadStock();

    void buildFields() override;
    bool beforeLoad() override;
    bool loadRecord(qint32 recordId, QString* captionText) override;
    void showMissing() override;
    void loadLines(qint32 recordId) override;
    bool checkData() override;
    ColumnValues headerValues() override;
    ColumnValues lineValues(const db::Recordset& line) override;
    void printRecord() override;
    void afterCommit() override;

private:
    const DocumentKind& m_kind;
    std::unique_ptr<DocumentParts> m_parts;
};

}  // namespace orvo::client
