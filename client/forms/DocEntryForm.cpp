#include "client/forms/DocEntryForm.h"

#include "client/core/DE.h"
#include "client/core/FormFactory.h"
#include "client/core/MainClassServer.h"
#include "client/core/MainClassUi.h"
#include "client/forms/DocNumber.h"
#include "client/forms/FormKit.h"
#include "controls/SuperList.h"

namespace orvo::client {

void requestStockRebuild(DocumentKind::Stock stock) {
    switch (stock) {
        case DocumentKind::Stock::Product:
            mainClass::updateProStoreInfo();
            break;
        case DocumentKind::Stock::Ingot:
            mainClass::updateIngotStoreInfo();
            break;
        case DocumentKind::Stock::None:
            break;
    }
}

bool waitForStockRebuild(const DocumentKind& kind) {
    if (!kind.waitForStock)
        return true;
    switch (kind.stock) {
        case DocumentKind::Stock::Product:
            return mainClass::updateProStoreInfoAtOnce();
        case DocumentKind::Stock::Ingot:
            return mainClass::updateIngotStoreInfoAtOnce();
        case DocumentKind::Stock::None:
            break;
    }
    return true;
}

DocEntryForm::DocEntryForm(const DocumentKind& kind, QWidget* parent)
    : EntryForm(DocumentParts::recordSetup(kind, DocRole::Entry), parent),
      m_kind(kind),
      m_parts(std::make_unique<DocumentParts>(*this, kind, DocRole::Entry)) {}

DocEntryForm::~DocEntryForm() = default;

void DocEntryForm::load() {
    if (m_kind.formInit)
        return;
    prepare(QStringLiteral("setNewToken"));
    if (!waitForStock(this))
        return;
    readStock(QStringLiteral("FormInit"));
    if (m_kind.entryDenyList)
        mainClass::checkWarrant(this);
}

void DocEntryForm::FormInit() {
    const QPointer<DocEntryForm> self(this);
    // A window not prepared yet closes unseen; a prepared one through its close handling.
    if (m_kind.formInitWaitsFirst && !waitForStock(self))
        return;
    if (m_prepared) {
        if (isVisible()) {
            FormFactory::showChild(this);
            setFocus();
        }
        return;
    }
    prepare(QStringLiteral("FormInit"));
    FormFactory::showChild(this);
    setFocus();
    if (!waitForStock(self))
        return;
    readStock(QStringLiteral("FormInit"));
    if (m_kind.entryDenyList)
        mainClass::checkWarrant(this);
}

void DocEntryForm::prepare(const QString& tokenProc) {
    m_prepared = true;
    id = 0;
    openWithFields(true, [this] { buildFields(); });
    m_parts->setupGrid();
    setNewToken(tokenProc);
    m_changed = false;
}

bool DocEntryForm::waitForStock(const QPointer<DocEntryForm>& self) {
    bool waited = false;
    {
        const WaitHold hold(*this);
        waited = waitForStockRebuild(m_kind);
    }
    // The wait ran other handlers: the window may have gone meanwhile.
    if (!self)
        return false;
    if (waited)
        return true;
    close();
    return false;
}

void DocEntryForm::loadStock() {
    m_parts->loadStockPick();
}

void DocEntryForm::readStock(const QString& procName) {
    try {
        loadStock();
    } catch (const std::exception& e) {
        mainClass::showError(e, procName);
    }
}

bool DocEntryForm::setNewToken(const QString& procName) {
    return takeNumber(
        [this] {
            const QDate today = QDate::fromString(mainClass::getServerDate(), QStringLiteral("yyyy-M-d"));
            return docnumber::reserveToken(DE::cn(), m_kind.headerTable, docnumber::tokenPrefix(today));
        },
        procName);
}

bool DocEntryForm::takeNumber(const std::function<docnumber::Reserved()>& reserve, const QString& procName) {
    const bool gate = editEvents();
    setEditEvents(false);
    id = 0;
    formkit::ignoringErrors(
        [&] { m_parts->listOf(QStringLiteral("token"))->setValueByKey(QStringLiteral("token"), QString()); });
    bool reserved = false;
    try {
        const docnumber::Reserved r = reserve();
        id = r.id;
        m_parts->listOf(QStringLiteral("token"))->setValueByKey(QStringLiteral("token"), r.token);
        reserved = true;
    } catch (const std::exception& e) {
        mainClass::showError(e, procName);
    }
    setEditEvents(gate);
    return reserved;
}

bool DocEntryForm::beforeSave() {
    // A document is never stored without its number.
    return id != 0 || setNewToken();
}

void DocEntryForm::saveAndNew() {
    // Where the engine allows, the next number is reserved in the save's own transaction: one
    // commit for both, and a save that fails reserves nothing.
    m_next = {};
    m_nextPrefix.clear();
    if (docnumber::reservesInSave(DE::cn().engine()))
        m_nextPrefix =
            docnumber::tokenPrefix(QDate::fromString(mainClass::getServerDate(), QStringLiteral("yyyy-M-d")));
    const bool saved = doSave();
    const bool reservedInSave = !m_nextPrefix.isEmpty();
    m_nextPrefix.clear();
    if (!saved)
        return;
    id = 0;
    // The saved document leaves the window before the wait: nothing of it can be saved again.
    clearLines();
    m_changed = false;
    // The save carried its lines into the stock in its own transaction (as every save does): the
    // stock is current without waiting for the server's rebuild, which stays as the periodic check.
    readStock(QStringLiteral("setDefaultValue"));
    const bool gate = editEvents();
    setEditEvents(false);
    try {
        m_parts->applyValues(&DocField::next);
    } catch (const std::exception& e) {
        mainClass::showError(e, QStringLiteral("setDefaultValue"));
    }
    setEditEvents(gate);
    clearLines();
    if (reservedInSave)
        takeNumber([this] {
            if (m_next.failure)
                std::rethrow_exception(m_next.failure);
            return m_next.reserved;
        });
    else
        setNewToken();
    m_next = {};
    m_changed = false;
}

void DocEntryForm::beforeCommit(db::Connection& cn, qint32 headerId) {
    Q_UNUSED(headerId);
    if (!m_nextPrefix.isEmpty())
        m_next = docnumber::reserveInSave(cn, m_kind.headerTable, m_nextPrefix);
}

void DocEntryForm::buildFields() {
    m_parts->buildFields();
}

bool DocEntryForm::checkData() {
    return m_parts->checkData();
}

ColumnValues DocEntryForm::headerValues() {
    return m_parts->headerValues();
}

ColumnValues DocEntryForm::lineValues(const db::Recordset& line) {
    return m_parts->lineValues(line);
}

void DocEntryForm::clearData() {
    m_parts->applyValues(&DocField::next);
}

void DocEntryForm::printRecord() {
    if (m_changed && !m_kind.entryChangedPrintNotice.isEmpty()) {
        mainClass::showAlert(m_kind.entryChangedPrintNotice);
        return;
    }
    // Before anything was saved this is the reserved number alone.
    if (m_kind.printDocument)
        m_kind.printDocument(id);
    else
        m_parts->print(m_kind.printItems);
}

void DocEntryForm::afterCommit() {
    requestStockRebuild(m_kind.stock);
}

void DocEntryForm::abandon() {
    try {
        docnumber::removeUnsaved(DE::cn(), m_kind.headerTable, id);
    } catch (const std::exception& e) {
        mainClass::showError(e, QStringLiteral("doDel"));
    }
}

}  // namespace orvo::client
