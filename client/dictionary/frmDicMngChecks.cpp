// Checks: a stored row is locked and every attempt to type into it is refused with a word; before
// a save the grid's rows are checked (DicRows.h finds the fault) and the window stands on the row
// and says what is wrong.
#include "client/dictionary/frmDicMng.h"

#include "client/core/MainClassUi.h"
#include "client/dictionary/DicRows.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Messages.h"

#include <QKeyEvent>
#include <QTableView>

namespace orvo::client {

bool frmDicMng::currentRowStored() const {
    const DicKind* kind = shownKind();
    const int row = m_TDBGrid1->row();
    if (!kind || !m_rsDic.isOpen() || row < 0 || row >= m_rsDic.recordCount())
        return false;
    return isStoredRow(*kind, m_rsDic, row + 1);
}

void frmDicMng::rowChanged() {
    const bool stored = currentRowStored();
    showInfo(stored ? kOnlyAddOrDelete : QString());
    m_TDBGrid1->setAllColumnsLocked(stored);
}

void frmDicMng::refuseEdit() {
    mainClass::showAlert(kOnlyAddOrDelete);
}

bool frmDicMng::eventFilter(QObject* watched, QEvent* event) {
    // A stored row's cells are locked; an attempt to type into one (or to open it for editing)
    // says why nothing happens.
    const bool onGrid = watched == m_TDBGrid1->view() || watched == m_TDBGrid1->view()->viewport();
    if (onGrid && (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonDblClick) &&
        !m_TDBGrid1->isEditing() && currentRowStored()) {
        bool attempt = event->type() == QEvent::MouseButtonDblClick;
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const QString text = key->text();
            attempt =
                key->key() == Qt::Key_F2 || (!text.isEmpty() && text.at(0).isPrint() &&
                                             !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)));
        }
        if (attempt) {
            refuseEdit();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmDicMng::standOn(int position, const QString& column) {
    const int col = m_TDBGrid1->columnIndex(column);
    m_TDBGrid1->setCurrentCell(position - 1, col < 0 ? 0 : col);
    m_rsDic.setAbsolutePosition(position);
    m_TDBGrid1->focusGrid();
}

bool frmDicMng::checkGridData(const QString& nameColumn, const QString& kind) {
    const DicKind* shown = shownKind();
    if (!shown || !m_rsDic.isOpen() || m_rsDic.recordCount() == 0)
        return true;
    const DicKind* referring = findDicKindByCheck(kind);
    const DicReference* reference = referring ? &*referring->reference : nullptr;
    // The grid would follow every move of the check; it is shown again before anything is said.
    m_TDBGrid1->hide();
    const std::optional<DicFault> fault = checkDicRows(*shown, m_rsDic, nameColumn, reference, m_rsPickList);
    m_TDBGrid1->show();
    if (!fault)
        return true;
    standOn(fault->position, fault->column);
    switch (fault->what) {
        case DicFault::Empty:
            mainClass::showAlert(fault->column + QStringLiteral("不能为空!"));
            break;
        case DicFault::NotInList:
            ui::Messages::show(reference->missingMessage, ui::Buttons::OK, ui::Icon::Information, QString(),
                               0, this);
            m_TDBGrid1->focusGrid();
            break;
        case DicFault::Duplicate:
            sayDuplicate(nameColumn);
            break;
    }
    return false;
}

void frmDicMng::sayDuplicate(const QString& nameColumn) {
    ui::Messages::show(nameColumn + QStringLiteral("不能有重名!"), ui::Buttons::OK, ui::Icon::Information,
                       QStringLiteral("提示"), 0, this);
}

}  // namespace orvo::client
