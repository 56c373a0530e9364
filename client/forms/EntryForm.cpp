#include "client/forms/EntryForm.h"

#include "client/core/MainClassUi.h"
#include "client/forms/FormKit.h"
#include "controls/SuperList.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Messages.h"

#include <QCloseEvent>

namespace orvo::client {

namespace {

QList<bar::ToolDef> menuTools(bool print) {
    QList<bar::ToolDef> tools{bar::button(QStringLiteral("save"), QStringLiteral("保存")), bar::separator(),
                              bar::button(QStringLiteral("add"), QStringLiteral("保存并新增"))};
    if (print)
        tools << bar::separator() << bar::button(QStringLiteral("print"), QStringLiteral("打印"));
    return tools;
}

}  // namespace

EntryForm::EntryForm(RecordSetup setup, QWidget* parent)
    : RecordForm(setup,
                 {bar::button(QStringLiteral("save"), QStringLiteral("保存")),
                  bar::button(QStringLiteral("add"), QStringLiteral("保存并新增")), bar::separator(),
                  bar::button(QStringLiteral("print"), QStringLiteral("打印"))},
                 menuTools(setup.menuPrint), parent) {}

void EntryForm::load() {
    id = 0;
    openWithFields(true, [this] { buildFields(); });
    mainClass::checkWarrant(this);
}

bool EntryForm::doSave() {
    // Ends an edit in progress in a field or cell, so that it is saved too.
    setFocus();
    if (refusedValueStops())
        return false;
    try {
        if (!checkData())
            return false;
    } catch (const std::exception& e) {
        mainClass::showError(e, QStringLiteral("doSave"));
        return false;
    }
    if (!beforeSave())
        return false;
    const SaveOutcome outcome = saveTransaction(id);
    if (outcome.gone) {
        // Voided by another user after this window stored it: not brought back (a document's
        // number may have gone to another one since). The window goes on as with a record never
        // stored; its stored lines are stored anew under the new record.
        ui::Messages::show(QStringLiteral("该记录已被其他用户删除，所做修改未保存。"), ui::Buttons::OK,
                           ui::Icon::Information, QString(), 0, this);
        id = 0;
        m_removed.clear();
        m_changed = true;
        return false;
    }
    if (!outcome.saved)
        return false;
    id = outcome.headerId;
    finishSave();
    return true;
}

void EntryForm::saveAndNew() {
    if (!doSave())
        return;
    id = 0;
    const bool gate = editEvents();
    setEditEvents(false);
    formkit::ignoringErrors([&] { clearData(); });
    setEditEvents(gate);
    clearLines();
    m_changed = false;
}

void EntryForm::onTool(bar::Tool* tool) {
    const QString key = tool->key();
    if (key.compare(QLatin1String("save"), Qt::CaseInsensitive) == 0)
        doSave();
    else if (key.compare(QLatin1String("add"), Qt::CaseInsensitive) == 0)
        saveAndNew();
    else if (key.compare(QLatin1String("print"), Qt::CaseInsensitive) == 0)
        printRecord();
}

void EntryForm::closeEvent(QCloseEvent* event) {
    if (closeRefusedWhileWaiting(event))
        return;
    setFocus();
    const Settled settled =
        m_changed ? askSaveChanges(QStringLiteral("是否保存当前记录!"), [this] { return doSave(); })
                  : Settled::Dropped;
    if (settled == Settled::Stay) {
        event->ignore();
        return;
    }
    if (settled == Settled::Dropped)
        formkit::ignoringErrors([&] { abandon(); });
    QMainWindow::closeEvent(event);
}

}  // namespace orvo::client
