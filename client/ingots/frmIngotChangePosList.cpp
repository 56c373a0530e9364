#include "client/ingots/frmIngotChangePosList.h"

#include "client/core/FormFactory.h"
#include "client/ingots/frmIngotChangePosAdd.h"
#include "client/ingots/frmIngotChangePosDetail.h"
#include "client/ingots/frmIngotChangePosEdit.h"

namespace orvo::client {

ListSetup frmIngotChangePosList::listSetup() {
    ListSetup s;
    s.formName = QStringLiteral("frmIngotChangePosList");
    s.windowKey = QStringLiteral("ingotInStoreChange");
    s.caption = QStringLiteral("铸锭调拨列表");
    s.baseQuery = QStringLiteral(
        "SELECT id, token AS \"单据编号\", madeDate AS \"调拨日期\", changePsn AS \"调拨人\", "
        "madeBy AS \"记录人\" FROM ingotChangePos WHERE visible = 1 AND valid = 1");
    s.columns = {{QStringLiteral("单据编号"), {}, 1400},
                 {QStringLiteral("调拨日期"), {}, 1200},
                 {QStringLiteral("调拨人"), {}, 1000},
                 {QStringLiteral("记录人"), {}, 1000}};
    s.orderBy = QStringLiteral("token");
    s.orderDir = QStringLiteral(" DESC");
    s.statuses = {};
    s.queryCaption = QStringLiteral("查询铸锭调拨");
    s.listTool = ListSetup::ListTool::ClearFilter;
    s.voidStatement = QStringLiteral("UPDATE ingotChangePos SET visible = 0 WHERE id = ?");
    s.stockRequest = ListSetup::StockRequest::Ingot;
    return s;
}

frmIngotChangePosList::frmIngotChangePosList(QWidget* parent) : ListForm(listSetup(), parent) {}

void frmIngotChangePosList::openAdd() {
    if (auto* add = SharedForm<frmIngotChangePosAdd>::instance()) {
        FormFactory::showChild(add);
        add->setFocus();
    }
}

RecordWindow* frmIngotChangePosList::editWindow() {
    return SharedForm<frmIngotChangePosEdit>::instance();
}

RecordWindow* frmIngotChangePosList::detailWindow(bool another) {
    return another ? SharedForm<frmIngotChangePosDetail>::another()
                   : SharedForm<frmIngotChangePosDetail>::instance();
}

}  // namespace orvo::client
