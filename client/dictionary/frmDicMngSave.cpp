// Saving: the open cell edit finished, the grid checked, the deletions and the new rows written in
// one transaction on a connection of the window's own, the new ids written back into the grid;
// and the question about unsaved changes when the window closes.
#include "client/dictionary/frmDicMng.h"

#include "client/core/FormFactory.h"
#include "client/core/MainClassUi.h"
#include "client/core/SaveWindowKit.h"
#include "client/core/var.h"
#include "client/dictionary/DicRows.h"
#include "client/forms/FormKit.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PendingEdit.h"

#include <QCloseEvent>

namespace orvo::client {

bool frmDicMng::doSave() {
    // What is typed into a cell not yet left is saved too (a save may come from the close).
    ui::finishPendingEdit(this);
    const DicKind* kind = shownKind();
    return kind ? saveKind(*kind) : false;
}

bool frmDicMng::saveKind(const DicKind& kind) {
    DicNewRows fresh;
    try {
        if (!checkGridData(kind.nameColumn, kind.reference ? kind.reference->checkKind : QString()))
            return false;
        fresh = newDicRows(kind, m_rsDic);
    } catch (const std::exception& e) {
        m_TDBGrid1->show();
        mainClass::showError(e, kind.saveRoutine);
        return false;
    }
    if (fresh.unknownReference > 0) {
        standOn(fresh.unknownReference, kind.reference->column);
        ui::Messages::show(kind.reference->missingMessage, ui::Buttons::OK, ui::Icon::Information, QString(),
                           0, this);
        return false;
    }

    formkit::WaitCursor busy;
    DicWriteResult written;
    try {
        db::Connection cn;
        cn.open(var::connectionString);
        written = writeDicChanges(cn, kind, m_delIDs, fresh.rows);
    } catch (const std::exception& e) {
        // Rolled back and released already: the grid keeps what it held before the attempt.
        busy.restore();
        mainClass::showError(e, kind.saveRoutine);
        return false;
    }
    busy.restore();
    if (!written.saved()) {
        standOn(fresh.positions.at(written.duplicate), kind.nameColumn);
        sayDuplicate(kind.nameColumn);
        return false;
    }

    markDicRowsStored(kind, m_rsDic, fresh.positions, written.ids);
    m_TDBGrid1->refresh();
    rowChanged();
    m_changeFlag = false;
    m_delIDs.clear();
    mainClass::showConfirmation(QStringLiteral("保存成功!"));
    return true;
}

void frmDicMng::closeEvent(QCloseEvent* event) {
    // An edit still open is a change to ask about. The close may come from the main window: the
    // question stands over this window.
    ui::finishPendingEdit(this);
    if (m_changeFlag)
        FormFactory::showChild(this);
    saveWindow::answerClose(event, this, m_changeFlag, QStringLiteral("是否保存当前记录!"),
                            [this] { return doSave(); });
}

}  // namespace orvo::client
