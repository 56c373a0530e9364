#include "client/forms/EntryForm.h"

#include "client/core/MainClassUi.h"
#include "client/forms/FormKit.h"
#include "controls/SuperList.h"
#include "platform/grid/DataGrid.h"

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
    const SaveOutcome outcome = saveTransaction(id, m_reviveVoided);
    if (outcome.gone)
        mainClass::showError(
            db::DbError(db::DbError::Failed, QStringLiteral("ORVO"), QStringLiteral("记录已被删除")),
            QStringLiteral("doSave"));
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
