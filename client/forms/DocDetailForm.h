#pragma once
// DocDetailForm: the read-only view of a saved stock or sales document and its printout, from its
// DocumentKind (see DocumentKind.h). The list opens the shared window by `detail`, Enter or a
// double-click, a further one by a double-click with Shift, Ctrl or Alt, and prints the selected
// document through a further window of its own that it never shows (setDefaultValue, then doPrint).
//
// Tools (DetailForm): myBand `print` "打印", `pre` "上一条", `next` "下一条", `edit` "修改"; mnuBand
// `pre`, `next`, `print`, `edit`. Nothing in it writes.
//
// Fields: the kind's detailFields, plain text (or rich text) elements, locked. Loading (id 0:
// nothing): the header row while it is live (or voided, for a kind whose detail shows those: the
// number followed by "(作废)", every text red, `edit` off; black again for any other state), each field from
// its expression ("yyyy-MM-dd" for a date), the caption "<detailRecordCaption>-<number>", `print` on; or the
// deleted state: the fields set to their `missing` values, the caption detailMissingCaption, `print` off
// (`edit` keeps its state, or goes off too with DocumentKind::detailMissingEditOff). The live lines are
// listed in both cases (detailColumns; their number formats).
//
// doPrint: the kind's printDocument of the id shown, or a print job of the grid, the kind's
// printTitle and detailPrintItems (the texts the fields show); only while a document is shown as
// it was found; otherwise the kind's gonePrintMessage and no preview. An area gives the window its edit
// window:
//
//   RecordWindow* editWindow() override { return SharedForm<frmInstoreEdit>::instance(); }
#include "client/forms/DetailForm.h"
#include "client/forms/DocumentParts.h"

#include <memory>

namespace orvo::client {

class DocDetailForm : public DetailForm {
    Q_OBJECT
public:
    ~DocDetailForm() override;

    void load() override;
    void setDefaultValue() override;
    bool doPrint() override;

    const DocumentKind& kind() const { return m_kind; }
    DocumentParts& parts() { return *m_parts; }

protected:
    DocDetailForm(const DocumentKind& kind, QWidget* parent = nullptr);

    void buildFields() override;
    bool loadRecord(qint32 recordId, QString* captionText) override;
    void showMissing() override;
    void loadLines(qint32 recordId) override;

private:
    const DocumentKind& m_kind;
    std::unique_ptr<DocumentParts> m_parts;
    DocumentParts::Found m_found = DocumentParts::Found::None;
};

}  // namespace orvo::client
