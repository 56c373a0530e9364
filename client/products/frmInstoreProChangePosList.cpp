#include "client/products/frmInstoreProChangePosList.h"

#include "client/core/FormFactory.h"
#include "client/products/frmInstoreProChangePosAdd.h"
#include "client/products/frmInstoreProChangePosDetail.h"
#include "client/products/frmInstoreProChangePosEdit.h"

namespace orvo::client {

ListSetup frmInstoreProChangePosList::listSetup() {
    ListSetup s;
    s.formName = QStringLiteral("frmInstoreProChangePosList");
    s.windowKey = QStringLiteral("proStoreChange");
    s.caption = QStringLiteral("型材调拨列表");
    s.baseQuery = QStringLiteral(
        "SELECT id, token AS \"单据编号\", madeDate AS \"调拨日期\", changePsn AS \"调拨人\", "
        "madeBy AS \"记录人\" FROM sto_ProStoreChangePos WHERE visible = 1 AND valid = 1");
    s.columns = {{QStringLiteral("单据编号"), {}, 1400},
                 {QStringLiteral("调拨日期"), {}, 1200},
                 {QStringLiteral("调拨人"), {}, 1000},
                 {QStringLiteral("记录人"), {}, 1000}};
    s.orderBy = QStringLiteral("token");
    s.orderDir = QStringLiteral(" DESC");
    s.statuses = {};
    s.queryCaption = QStringLiteral("查询型材调拨");
    s.listTool = ListSetup::ListTool::ClearFilter;
    s.voidStatement = QStringLiteral("UPDATE sto_ProStoreChangePos SET visible = 0 WHERE id = ?");
    s.stockRequest = ListSetup::StockRequest::Product;
    return s;
}

frmInstoreProChangePosList::frmInstoreProChangePosList(QWidget* parent) : ListForm(listSetup(), parent) {}

void frmInstoreProChangePosList::openAdd() {
    if (auto* add = SharedForm<frmInstoreProChangePosAdd>::instance()) {
        FormFactory::showChild(add);
        add->setFocus();
    }
}

RecordWindow* frmInstoreProChangePosList::editWindow() {
    return SharedForm<frmInstoreProChangePosEdit>::instance();
}

RecordWindow* frmInstoreProChangePosList::detailWindow(bool another) {
    return another ? SharedForm<frmInstoreProChangePosDetail>::another()
                   : SharedForm<frmInstoreProChangePosDetail>::instance();
}

}  // namespace orvo::client
