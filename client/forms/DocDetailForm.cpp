#include "client/forms/DocDetailForm.h"

#include "platform/ui/Messages.h"

namespace orvo::client {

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

bool DocDetailForm::doPrint() {
    // Only a document shown live prints: one voided or gone meanwhile would print as an empty
    // header over its lines.
    if (!isShowingLive()) {
        ui::Messages::show(m_kind.gonePrintMessage, ui::Buttons::OK, ui::Icon::Information, QString(), 0,
                           this);
        return false;
    }
    m_parts->print(m_kind.detailPrintItems);
    return true;
}

void DocDetailForm::buildFields() {
    m_parts->buildDetailFields();
}

bool DocDetailForm::loadRecord(qint32 recordId, QString* captionText) {
    return m_parts->loadDetail(recordId, captionText);
}

void DocDetailForm::showMissing() {
    m_parts->applyDetailMissing();
}

void DocDetailForm::loadLines(qint32 recordId) {
    m_parts->loadLines(recordId);
}

}  // namespace orvo::client
