// The main menu's window commands, in the order of the menu, each with the window it opens and
// the function that makes it. This is the one list of the client's windows.
//
// To add a window: include its header and fill in the third column of its row, usually
//     &FormFactory::loaded<frmXxx>      (new frmXxx, then its load())
// or a function of the window's own when it is made another way. A row whose third column is
// nullptr is a command whose window is not built yet: choosing it opens nothing. Windows never
// register themselves; only this table makes them reachable from the menu.
//
// The second table lists the windows that other windows open by key, not the menu: the pivot
// window of each statistics window, under the key its StatsSetup::pivotKey names. The record
// windows that a window of another area opens by form name (RecordWindows) are registered here
// too, when the table is installed.
#include "client/WindowTable.h"

#include "client/core/frmAccountPassword.h"
#include "client/core/frmOption.h"
#include "client/customers/frmAreaSet.h"
#include "client/customers/frmCstAnaly.h"
#include "client/customers/frmCstList.h"
#include "client/customers/frmCstTotal.h"
#include "client/dictionary/frmDicMng.h"
#include "client/dies/frmModelCurAnaly.h"
#include "client/dies/frmModelCurList.h"
#include "client/dies/frmModelCurTotal.h"
#include "client/dies/frmModelFixAnaly.h"
#include "client/dies/frmModelFixList.h"
#include "client/dies/frmModelFixTotal.h"
#include "client/dies/frmModelList.h"
#include "client/dies/frmModelRejectAnaly.h"
#include "client/dies/frmModelRejectList.h"
#include "client/dies/frmModelRejectTotal.h"
#include "client/dies/frmModelTestAnaly.h"
#include "client/dies/frmModelTestList.h"
#include "client/dies/frmModelTestTotal.h"
#include "client/dies/frmModelUseAnaly.h"
#include "client/dies/frmModelUseList.h"
#include "client/dies/frmModelUseTotal.h"
#include "client/ingots/frmIngotChangePosList.h"
#include "client/ingots/frmIngotInAnaly.h"
#include "client/ingots/frmIngotInTotal.h"
#include "client/ingots/frmIngotList.h"
#include "client/ingots/frmIngotStoreAnaly.h"
#include "client/ingots/frmIngotStoreTotal.h"
#include "client/ingots/frmInstoreIngotExists.h"
#include "client/organisation/frmAccountSet.h"
#include "client/organisation/frmCompanySet.h"
#include "client/organisation/frmDeptList.h"
#include "client/organisation/frmPsnList.h"
#include "client/products/frmInStoreList.h"
#include "client/products/frmInstoreAnly.h"
#include "client/products/frmInstoreInAnaly.h"
#include "client/products/frmInstoreInTotal.h"
#include "client/products/frmInstoreOutAnaly.h"
#include "client/products/frmInstoreOutTotal.h"
#include "client/products/frmInstoreProChangePosList.h"
#include "client/products/frmInstoreProExists.h"
#include "client/products/frmInstoreTotal.h"
#include "client/products/frmProOutStoreList.h"
#include "client/reports/frmAnalysDesign.h"
#include "client/reports/frmCellEdit.h"
#include "client/roles/frmCharacterList.h"
#include "client/roles/frmWarrantSet.h"
#include "client/sales/frmOrderBackAnaly.h"
#include "client/sales/frmOrderBackTotal.h"
#include "client/sales/frmOrderFormAnaly.h"
#include "client/sales/frmOrderFormTotal.h"
#include "client/sales/frmSaleOrderBackList.h"
#include "client/sales/frmSaleOrderFormDetail.h"
#include "client/sales/frmSaleOrderFormList.h"

#include <iterator>

namespace orvo::client {

namespace {

using W = FormFactory::WindowEntry;

QWidget* makeCellEdit() {
    return new frmCellEdit;
}

constexpr W kWindows[] = {
    // 客户
    W{"cstList", "frmCstList", &FormFactory::loaded<frmCstList>},
    W{"cstArea", "frmAreaSet", &FormFactory::loaded<frmAreaSet>},
    W{"cstTotal", "frmCstTotal", &FormFactory::loaded<frmCstTotal>},
    // 销售
    W{"saleOrderForm", "frmSaleOrderFormList", &FormFactory::loaded<frmSaleOrderFormList>},
    W{"saleOrderBack", "frmSaleOrderBackList", &FormFactory::loaded<frmSaleOrderBackList>},
    W{"orderFormTotal", "frmOrderFormTotal", &FormFactory::loaded<frmOrderFormTotal>},
    W{"orderBackTotal", "frmOrderBackTotal", &FormFactory::loaded<frmOrderBackTotal>},
    // 库存
    W{"proInStore", "frmInStoreList", &FormFactory::loaded<frmInStoreList>},
    W{"proOutStore", "frmProOutStoreList", &FormFactory::loaded<frmProOutStoreList>},
    W{"proStoreChange", "frmInstoreProChangePosList", &FormFactory::loaded<frmInstoreProChangePosList>},
    W{"ingotInStore", "frmIngotList", &FormFactory::loaded<frmIngotList>},
    W{"ingotOutStore", "frmIngotOutList", nullptr},
    W{"ingotInStoreChange", "frmIngotChangePosList", &FormFactory::loaded<frmIngotChangePosList>},
    //   结存报表
    W{"instoreProExists", "frmInstoreProExists", &FormFactory::loaded<frmInstoreProExists>},
    W{"instoreIngotExists", "frmInstoreIngotExists", &FormFactory::loaded<frmInstoreIngotExists>},
    //   出入库报表
    W{"proInStoreTotal", "frmInstoreInTotal", &FormFactory::loaded<frmInstoreInTotal>},
    W{"proOutStoreTotal", "frmInstoreOutTotal", &FormFactory::loaded<frmInstoreOutTotal>},
    W{"ingotInStoreTotal", "frmIngotInTotal", &FormFactory::loaded<frmIngotInTotal>},
    W{"ingotOutStoreTotal", "frmIngotOutTotal", nullptr},
    //   库存货品统计
    W{"proStoreTotal", "frmInstoreTotal", &FormFactory::loaded<frmInstoreTotal>},
    W{"ingotStoreTotal", "frmIngotStoreTotal", &FormFactory::loaded<frmIngotStoreTotal>},
    // 模具
    W{"modelExplorer", "frmModelList", &FormFactory::loaded<frmModelList>},
    W{"modelIn", "frmModelCurList", &FormFactory::loaded<frmModelCurList>},
    W{"modelTest", "frmModelTestList", &FormFactory::loaded<frmModelTestList>},
    W{"modelUse", "frmModelUseList", &FormFactory::loaded<frmModelUseList>},
    W{"modelFix", "frmModelFixList", &FormFactory::loaded<frmModelFixList>},
    W{"modelReject", "frmModelRejectList", &FormFactory::loaded<frmModelRejectList>},
    //   模具统计
    W{"curModelTotal", "frmModelCurTotal", &FormFactory::loaded<frmModelCurTotal>},
    W{"rejectModelTotal", "frmModelRejectTotal", &FormFactory::loaded<frmModelRejectTotal>},
    W{"modelUseTotal", "frmModelUseTotal", &FormFactory::loaded<frmModelUseTotal>},
    W{"modelFixTotal", "frmModelFixTotal", &FormFactory::loaded<frmModelFixTotal>},
    W{"modelTestTotal", "frmModelTestTotal", &FormFactory::loaded<frmModelTestTotal>},
    // 报表工具
    W{"queryAnaly", "frmAnalysDesign", &FormFactory::loaded<frmAnalysDesign>},
    W{"gridEdit", "frmCellEdit", &makeCellEdit},
    // 个人设置
    W{"accountSet", "frmAccountSet", &FormFactory::loaded<frmAccountSet>},
    W{"accountPassword", "frmAccountPassword", &FormFactory::loaded<frmAccountPassword>},
    W{"option", "frmOption", &FormFactory::loaded<frmOption>},
    // 系统设置
    W{"deptMng", "frmDeptList", &FormFactory::loaded<frmDeptList>},
    W{"psnMng", "frmPsnList", &FormFactory::loaded<frmPsnList>},
    W{"companySet", "frmCompanySet", &FormFactory::loaded<frmCompanySet>},
    W{"dicMng", "frmDicMng", &FormFactory::loaded<frmDicMng>},
    W{"characterSet", "frmCharacterList", &FormFactory::loaded<frmCharacterList>},
    W{"warrantSet", "frmWarrantSet", &FormFactory::loaded<frmWarrantSet>},
};

constexpr W kOpenedByWindows[] = {
    // 客户资料统计 -> 自定义分析
    W{"frmCstAnaly", "frmCstAnaly", &FormFactory::loaded<frmCstAnaly>},
    // 型材入库情况统计 -> 自定义分析
    W{"frmInstoreInAnaly", "frmInstoreInAnaly", &FormFactory::loaded<frmInstoreInAnaly>},
    // 型材出库情况统计 -> 自定义分析
    W{"frmInstoreOutAnaly", "frmInstoreOutAnaly", &FormFactory::loaded<frmInstoreOutAnaly>},
    // 型材销售情况统计 -> 自定义分析
    W{"frmOrderFormAnaly", "frmOrderFormAnaly", &FormFactory::loaded<frmOrderFormAnaly>},
    // 型材退货情况统计 -> 自定义分析
    W{"frmOrderBackAnaly", "frmOrderBackAnaly", &FormFactory::loaded<frmOrderBackAnaly>},
    // 库存模具情况统计 -> 自定义分析
    W{"frmModelCurAnaly", "frmModelCurAnaly", &FormFactory::loaded<frmModelCurAnaly>},
    // 模具报废情况统计, 模具使用情况统计, 修模情况统计, 试模情况统计 -> 自定义分析
    W{"frmModelRejectAnaly", "frmModelRejectAnaly", &FormFactory::loaded<frmModelRejectAnaly>},
    W{"frmModelUseAnaly", "frmModelUseAnaly", &FormFactory::loaded<frmModelUseAnaly>},
    W{"frmModelFixAnaly", "frmModelFixAnaly", &FormFactory::loaded<frmModelFixAnaly>},
    W{"frmModelTestAnaly", "frmModelTestAnaly", &FormFactory::loaded<frmModelTestAnaly>},
    // 型材库存情况统计 -> 自定义分析
    W{"frmInstoreAnly", "frmInstoreAnly", &FormFactory::loaded<frmInstoreAnly>},
    // 铸锭入库情况统计 -> 自定义分析
    W{"frmIngotInAnaly", "frmIngotInAnaly", &FormFactory::loaded<frmIngotInAnaly>},
    // 铸锭库存情况统计 -> 自定义分析
    W{"frmIngotStoreAnaly", "frmIngotStoreAnaly", &FormFactory::loaded<frmIngotStoreAnaly>},
};

}  // namespace

QList<FormFactory::WindowEntry> windowTable() {
    return QList<W>(std::begin(kWindows), std::end(kWindows));
}

QList<FormFactory::WindowEntry> openedByWindowsTable() {
    return QList<W>(std::begin(kOpenedByWindows), std::end(kOpenedByWindows));
}

void installWindowTable() {
    FormFactory::setWindowTable(windowTable(), openedByWindowsTable());
    // Record windows that windows of another area open by form name (the customer detail's orders).
    RecordWindows::registerShared<frmSaleOrderFormDetail>(QStringLiteral("frmSaleOrderFormDetail"));
}

}  // namespace orvo::client
