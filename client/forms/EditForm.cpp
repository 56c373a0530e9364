#include "client/forms/EditForm.h"

#include "client/core/MainClassUi.h"
#include "client/forms/FormKit.h"
#include "controls/SuperList.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Messages.h"

#include <QCloseEvent>

namespace orvo::client {

namespace {

const QString kAskSave = QStringLiteral("是否保存当前所做修改!");

QList<bar::ToolDef> editTools() {
    return {bar::button(QStringLiteral("save"), QStringLiteral("保存")),
            bar::separator(),
            bar::button(QStringLiteral("print"), QStringLiteral("打印")),
            bar::separator(),
            bar::button(QStringLiteral("pre"), QStringLiteral("上一条")),
            bar::button(QStringLiteral("next"), QStringLiteral("下一条"))};
}

}  // namespace

EditForm::EditForm(RecordSetup setup, QString missingCaption, bool askBeforePrint, QWidget* parent)
    : RecordForm(std::move(setup), editTools(), editTools(), parent),
      m_missingCaption(std::move(missingCaption)),
      m_askBeforePrint(askBeforePrint) {}

void EditForm::load() {
    setPreNext();
    openWithFields(true, [this] { buildFields(); });
    setListsLocked(false);
    mainClass::checkWarrant(this);
}

bool EditForm::settleChanges() {
    if (!m_changed)
        return true;
    const Settled settled = askSaveChanges(kAskSave, [this] { return doSave(); });
    if (settled == Settled::Dropped)
        m_changed = false;
    return settled != Settled::Stay;
}

void EditForm::setDefaultValue() {
    if (m_everLoaded && m_changed) {
        const qint32 requested = id;
        const std::optional<mainClass::IdArray> requestedArr = arrID;
        // The question and a save concern the record shown.
        id = m_shownId;
        arrID = m_shownArr;
        if (!settleChanges())
            return;
        id = requested;
        arrID = requestedArr;
    }
    if (!beforeLoad())
        return;
    loadShown(id);
}

void EditForm::setEditable(bool editable) {
    setListsLocked(!editable);
    if (TDBGrid1) {
        TDBGrid1->setAllowAddNew(editable);
        TDBGrid1->setAllowDelete(editable);
        TDBGrid1->setAllowUpdate(editable);
    }
    ActiveBar21->setEnabled(QStringLiteral("save"), editable,
                            {QStringLiteral("myBand"), QStringLiteral("mnuBand")});
}

void EditForm::loadShown(qint32 recordId) {
    setEditEvents(false);
    setEditable(true);
    m_shownId = recordId;
    m_shownArr = arrID;
    m_everLoaded = true;
    try {
        // A missing record keeps its lines editable, but has no save.
        m_shownLive = false;
        m_shownLive = readRecord(recordId, m_missingCaption);
        if (!m_shownLive)
            ActiveBar21->setEnabled(QStringLiteral("save"), false,
                                    {QStringLiteral("myBand"), QStringLiteral("mnuBand")});
        m_removed.clear();
        m_loadFailed = false;
        setEditEvents(true);
    } catch (const std::exception& e) {
        mainClass::showError(e, QStringLiteral("setDefaultValue"));
        // What was read so far stays on screen, but nothing of it can be edited or saved: an edit
        // of a half-loaded record must not be stored over the record.
        m_loadFailed = true;
        setEditable(false);
    }
    setPreNext();
}

bool EditForm::doSave() {
    setFocus();
    if (m_loadFailed)
        return false;
    if (refusedValueStops())
        return false;
    try {
        if (!checkData())
            return false;
    } catch (const std::exception& e) {
        mainClass::showError(e, QStringLiteral("doSave"));
        return false;
    }
    SaveOutcome outcome;
    if (m_shownId != 0)
        outcome = saveTransaction(m_shownId);
    else
        outcome.gone = true;
    if (outcome.gone) {
        // Another user voided the record meanwhile: it is not brought back. The user is told, and
        // what he typed stays on screen (to copy into a new record); the window is the missing
        // record's, with nothing left to save.
        ui::Messages::show(QStringLiteral("该记录已被其他用户删除，所做修改未保存。"), ui::Buttons::OK,
                           ui::Icon::Information, QString(), 0, this);
        m_changed = false;
        m_shownLive = false;
        setWindowTitle(m_missingCaption);
        setEditable(false);
        return false;
    }
    if (!outcome.saved)
        return false;
    id = m_shownId = outcome.headerId;
    finishSave();
    return true;
}

void EditForm::step(bool forward) {
    if (!settleChanges())
        return;
    if (!arrID)
        return;
    const std::optional<qint32> next =
        forward ? mainClass::getNextID(m_shownId, *arrID) : mainClass::getPreID(m_shownId, *arrID);
    id = next.value_or(0);
    setPreNext();
    if (!beforeLoad())
        return;
    loadShown(id);
}

void EditForm::print() {
    // The deleted state (or a load that failed) shows no record: there is nothing to print.
    if (!m_shownLive)
        return;
    // No prints the stored record and keeps the changes.
    if (m_askBeforePrint && m_changed &&
        askSaveChanges(m_printQuestion, [this] { return doSave(); }) == Settled::Stay)
        return;
    formkit::ignoringErrors([&] { printRecord(); });
}

void EditForm::setPreNext() {
    setPreNextTools(id, arrID);
}

void EditForm::onTool(bar::Tool* tool) {
    const QString key = tool->key();
    if (key.compare(QLatin1String("save"), Qt::CaseInsensitive) == 0)
        doSave();
    else if (key.compare(QLatin1String("print"), Qt::CaseInsensitive) == 0)
        print();
    else if (key.compare(QLatin1String("pre"), Qt::CaseInsensitive) == 0)
        step(false);
    else if (key.compare(QLatin1String("next"), Qt::CaseInsensitive) == 0)
        step(true);
}

void EditForm::closeEvent(QCloseEvent* event) {
    if (closeRefusedWhileWaiting(event))
        return;
    setFocus();
    if (m_changed && askSaveChanges(kAskSave, [this] { return doSave(); }) == Settled::Stay) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

}  // namespace orvo::client
