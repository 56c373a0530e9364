// Loading: a kind chosen (after the question about unsaved changes), its live rows read into the
// window's own recordset, its pick list and its columns set up.
#include "client/dictionary/frmDicMng.h"

#include "client/core/DE.h"
#include "client/core/MainClassData.h"
#include "client/core/MainClassUi.h"
#include "client/core/SaveWindowKit.h"
#include "client/core/var.h"
#include "client/dictionary/DicRows.h"
#include "client/forms/FormKit.h"
#include "platform/bar/ActionBar.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/DropDown.h"

namespace orvo::client {

using bar::Tool;
using db::Recordset;

void frmDicMng::chooseKind(Tool* tool) {
    if (tool->key() == m_curKind)
        return;
    const bool leave =
        !m_changeFlag || saveWindow::askSaveBeforeClose(this, QStringLiteral("是否保存当前所做修改!"),
                                                        [this] { return doSave(); });
    if (leave) {
        clearDicCheck();
        tool->setChecked(true);
        m_curKind = tool->key();
        m_changeFlag = false;
        showDic();
        m_TDBGrid1->setCaption(tool->caption());
    }
    setRecordCount();
    // What the user types next goes into the list of the kind just chosen.
    m_TDBGrid1->focusGrid();
}

void frmDicMng::showDic() {
    m_rsDic = Recordset();
    m_TDBGrid1->setDataSource(&m_rsDic);
    if (const DicKind* kind = shownKind())
        loadKind(*kind);
    m_delIDs.clear();
}

void frmDicMng::loadKind(const DicKind& kind) {
    m_TDBGrid1->hide();
    formkit::WaitCursor busy;
    m_workShopDropDown->setDataSource(nullptr);
    try {
        m_rsDic = loadDicRows(kind, var::connectionString, DE::cn());
        m_TDBGrid1->setDataSource(&m_rsDic);
        if (kind.reference) {
            m_rsPickList = DE::cn().query(kind.reference->pickSql);
            m_workShopDropDown->setDataSource(&m_rsPickList);
            m_workShopDropDown->setDataField(kind.reference->pickField);
            m_TDBGrid1->setColumnDropDown(kind.reference->column, m_workShopDropDown);
        }
        m_TDBGrid1->setDefColWidth(kColumnWidth);
        for (const QString& key : kind.hiddenColumns()) {
            m_TDBGrid1->setColumnVisible(key, false);
            m_TDBGrid1->setColumnAllowSizing(key, false);
        }
    } catch (const std::exception& e) {
        // What was read is dropped: the grid shows no rows and takes none.
        m_rsDic = Recordset();
        m_TDBGrid1->setDataSource(&m_rsDic);
        m_TDBGrid1->show();
        busy.restore();
        mainClass::showError(e, kind.loadRoutine);
    }
    m_TDBGrid1->show();
    rowChanged();
}

}  // namespace orvo::client
