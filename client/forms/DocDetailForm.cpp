/*
 * Shows a stored document by joining DetailForm's loading sequence to a DocumentParts object that
 * does the work on fields, lines and grid. DetailForm calls the overrides here, and they pass the
 * call on to m_parts. loadRecord() leaves its finding in m_found, which setDefaultValue() reads
 * after the base load to mark a voided document.
 */
#include "client/forms/DocDetailForm.h"

#include "controls/OleColor.h"
#include "controls/SuperList.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Messages.h"

#include <QTableView>

namespace orvo::client {

// The kind is held by reference, so it must outlive the window.
DocDetailForm::DocDetailForm(const DocumentKind& kind, QWidget* parent)
    : DetailForm(DocumentParts::recordSetup(kind, DocRole::Detail), kind.detailMissingCaption, parent),
      m_kind(kind),
      m_parts(std::make_unique<DocumentParts>(*this, kind, DocRole::Detail)) {
    m_editFollowsRecord = kind.detailMissingEditOff;
}

DocDetailForm::~DocDetailForm() = default;

void DocDetailForm::load() {
    DetailForm::load();
    m_parts->setupGrid();
}

void DocDetailForm::setDefaultValue() {
    // Reset first, so that a load that fails before loadRecord() stores its finding does not leave
    // the last document's Voided behind.
    m_found = DocumentParts::Found::None;
    DetailForm::setDefaultValue();
    if (!m_kind.detailShowsVoided)
        return;
    // A voided document counts as found: loadRecord() returns true, and the base may switch edit
    // on. Hence edit goes off after the base call, while print keeps the state the base gave it.
    // The colour is set for the other findings too, because the same window may have shown a
    // voided document in red before.
    const bool voided = m_found == DocumentParts::Found::Voided;
    if (voided)
        ActiveBar21->setEnabled(QStringLiteral("edit"), false,
                                {QStringLiteral("myBand"), QStringLiteral("mnuBand")});
    const QColor colour = voided ? QColor(255, 0, 0) : QColor(Qt::black);
    for (controls::SuperList* list : {SuperList1, SuperList2})
        if (list)
            list->setForeColor(controls::OleColor::fromColor(colour));
    if (TDBGrid1) {
        QPalette p = TDBGrid1->view()->palette();
        p.setColor(QPalette::Text, colour);
        TDBGrid1->view()->setPalette(p);
    }
}

bool DocDetailForm::doPrint() {
    // Only a document shown as it is stored prints: one voided or gone meanwhile would print as an
    // empty header over its lines. A fixed report reads the document itself again.
    if (!isShowingLive()) {
        ui::Messages::show(m_kind.gonePrintMessage, ui::Buttons::OK, ui::Icon::Information, QString(), 0,
                           this);
        return false;
    }
    if (m_kind.printDocument) {
        m_kind.printDocument(id);
        return true;
    }
    m_parts->print(m_kind.detailPrintItems);
    return true;
}

void DocDetailForm::buildFields() {
    m_parts->buildDetailFields();
}

bool DocDetailForm::loadRecord(qint32 recordId, QString* captionText) {
    m_found = m_parts->loadDetail(recordId, captionText);
    return m_found != DocumentParts::Found::None;
}

void DocDetailForm::showMissing() {
    m_parts->applyDetailMissing();
}

void DocDetailForm::loadLines(qint32 recordId) {
    m_parts->loadLines(recordId);
}

}  // namespace orvo::client
