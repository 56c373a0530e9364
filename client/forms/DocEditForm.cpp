/*
 * Edits a stored document by filling EditForm's steps from a DocumentParts object and the kind's
 * settings. Before a load it waits for the stock rebuild, then reads the stock and the header, and
 * the lines go through loadLines(). After a commit it asks for a new rebuild.
 */
#include "client/forms/DocEditForm.h"

#include "client/core/MainClassUi.h"
#include "client/forms/DocEntryForm.h"

namespace orvo::client {

DocEditForm::DocEditForm(const DocumentKind& kind, QWidget* parent)
    : EditForm(DocumentParts::recordSetup(kind, DocRole::Edit), kind.editMissingCaption,
               kind.editAsksBeforePrint, parent),
      m_kind(kind),
      m_parts(std::make_unique<DocumentParts>(*this, kind, DocRole::Edit)) {
    setPrintQuestion(kind.editPrintQuestion);
}

DocEditForm::~DocEditForm() = default;

void DocEditForm::load() {
    setPreNext();
    openWithFields(true, [this] { buildFields(); });
    m_parts->setupGrid();
    setListsLocked(false);
    if (m_kind.editDenyList)
        mainClass::checkWarrant(this);
}

void DocEditForm::buildFields() {
    m_parts->buildFields();
}

void DocEditForm::FormInit() {
    setDefaultValue();
    showAndFocus();
}

// The inner block ends the hold before close() runs. A wait that did not succeed closes the window
// and returns false; DetailForm::openEdit() checks for such a window and then stays open itself.
bool DocEditForm::beforeLoad() {
    bool waited = false;
    {
        const WaitHold hold(*this);
        waited = waitForStockRebuild(m_kind);
    }
    if (!waited) {
        close();
        return false;
    }
    return true;
}

void DocEditForm::loadStock() {
    m_parts->loadStockPick();
}

bool DocEditForm::loadRecord(qint32 recordId, QString* captionText) {
    // The stock as the wait just had it rebuilt: the lines are checked against it.
    loadStock();
    return m_parts->loadHeader(recordId, captionText);
}

// The member pointer selects which of a field's values is applied, here the one for a missing
// record. The lists are locked because there is no record to edit.
void DocEditForm::showMissing() {
    m_parts->applyValues(&DocField::missing);
    setListsLocked(true);
}

void DocEditForm::loadLines(qint32 recordId) {
    m_parts->loadLines(recordId);
}

bool DocEditForm::checkData() {
    return m_parts->checkData();
}

ColumnValues DocEditForm::headerValues() {
    return m_parts->headerValues();
}

ColumnValues DocEditForm::lineValues(const db::Recordset& line) {
    return m_parts->lineValues(line);
}

// A changed document is refused only if the kind has a notice for it; with an empty notice
// printing goes ahead. printDocument receives just the id, not the values in the fields.
void DocEditForm::printRecord() {
    if (m_changed && !m_kind.editChangedPrintNotice.isEmpty()) {
        mainClass::showAlert(m_kind.editChangedPrintNotice);
        return;
    }
    if (m_kind.printDocument)
        m_kind.printDocument(shownId());
    else
        m_parts->print(m_kind.printItems);
}

void DocEditForm::afterCommit() {
    requestStockRebuild(m_kind.stock);
}

}  // namespace orvo::client
