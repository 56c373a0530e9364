/*
 * Builds the tree of rights and turns warrants, the texts that list what is denied, into entries
 * that can be compared with a window's tools. A constant table is converted once into a list of
 * RightsNode, and the full denial text is derived from that list, so a node added to the table
 * reaches both. In the other direction a warrant is stripped of line breaks, brought to the
 * present keys, split at its commas and, for one window, split again at the colons. An entry has
 * four parts, form:control:band:tool, and the code that writes entries and the code that reads
 * them both depend on that shape.
 */
#include "client/core/DefaultWarrant.h"

#include "database/WarrantTexts.h"

namespace orvo::client {

namespace {

// One row of the tree as plain constant data. The rows are filled by position, so the order of the
// fields must stay as it is. The pointers refer to string literals, which live as long as the
// program, so nothing here is owned or freed.
struct RawNode {
    // Numbers run from 1 without gaps in table order, and children name their parent by this
    // number, so renumbering a row means changing the parent of each row below it in the tree too.
    int number;
    // Depth in the tree, one more than the parent's: node 4 (level 3) hangs under node 3 (level
    // 2), which hangs under node 2 (level 1), which hangs under the root (level 0).
    int level;
    // Not unique: 新增, 修改 and 删除 come back under many parents, so a node can be told apart only by
    // its number or key, never by its caption.
    const char16_t* caption;
    // The parent's number, 0 for the root. A parent always stands above its children in the table,
    // so a reader going from top to bottom has met the parent before it needs it.
    int parent;
    // The entries this node denies, each followed by a comma, the last one too; only the root's
    // key has neither comma nor colon. One node may cover several bands and windows: node 5
    // carries four entries, two for frmCstList and two for frmCstDetail. In an entry for a menu
    // command the last part is the command's key in the window table, as cstList in node 3. Long
    // keys are cut into adjacent literals that the compiler joins, sometimes in the middle of an
    // entry, so a comma or colon at a cut must not be lost.
    const char* key;
};

// Each node denies exactly what its place in the tree means. Three places differ from the
// lists of earlier installations, whose entries there could never work as meant:
//  - 销售开票 also denies the customer detail's order pane, in both of its bands (the old
//    entry for it had a dot for a colon and a misspelt control, so it was never applied);
//  - 修改 under 铸锭调拨 denies the edit tool of the ingot relocation detail's tool bar (the
//    old entry named the ingot issue detail instead);
//  - the five items under 模具统计 deny the main window's die-statistics items in its band
//    mnuModelTotal (the old entries named the die repair list, which has no such band, and
//    made that list refuse to open).
const RawNode kTree[] = {
    {1, 0, u"角色权限", 0, "headContent"},
    {2, 1, u"客户", 1, "frmMain:mainBar:bandMnu:mnuCstMng,"},
    {3, 2, u"客户资料", 2, "frmMain:mainBar:mnuCstMng:cstList,"},
    {4, 3, u"新增", 3, "frmCstList:ActiveBar21:functionBand:add,frmCstList:ActiveBar21:mnuBand:add,"},
    {5, 3, u"修改", 3,
     "frmCstList:ActiveBar21:functionBand:modify,frmCstList:ActiveBar21:mnuBand:modify,frmCstDetail:"
     "ActiveBar21:myBand:edit,frmCstDetail:ActiveBar21:mnuBand:edit,"},
    {6, 3, u"删除", 3, "frmCstList:ActiveBar21:functionBand:del,frmCstList:ActiveBar21:mnuBand:del,"},
    {7, 2, u"客户区域", 2, "frmMain:mainBar:mnuCstMng:cstArea,"},
    {8, 3, u"新增同级区域", 7,
     "frmAreaSet:ActiveBar21:functionBand:addSameLevel,frmAreaSet:ActiveBar21:mnuBand:addSameLevel,"},
    {9, 3, u"新增下级区域", 7,
     "frmAreaSet:ActiveBar21:functionBand:addSubLevel,frmAreaSet:ActiveBar21:mnuBand:addSubLevel,"},
    {10, 3, u"修改区域", 7,
     "frmAreaSet:ActiveBar21:functionBand:modify,frmAreaSet:ActiveBar21:mnuBand:modify,"},
    {11, 3, u"删除区域", 7, "frmAreaSet:ActiveBar21:functionBand:del,frmAreaSet:ActiveBar21:mnuBand:del,"},
    {12, 2, u"客户资料统计", 2, "frmMain:mainBar:mnuCstMng:cstTotal,"},
    {13, 1, u"销售", 1, "frmMain:mainBar:bandMnu:mnuSelMng,"},
    {14, 2, u"销售开票", 13,
     "frmCstDetail:ActiveBar21:myBand:order,frmCstDetail:ActiveBar21:mnuBand:order,frmMain:mainBar:mnuSelMng:"
     "saleOrderForm,"},
    {15, 3, u"新增", 14,
     "frmSaleOrderFormList:ActiveBar21:functionBand:add,frmSaleOrderFormList:ActiveBar21:mnuBand:add,"},
    {16, 3, u"修改", 14,
     "frmSaleOrderFormList:ActiveBar21:functionBand:modify,frmSaleOrderFormList:ActiveBar21:mnuBand:modify,"
     "frmSaleOrderFormDetail:ActiveBar21:myBand:edit,frmSaleOrderFormDetail:ActiveBar21:mnuBand:edit,"},
    {17, 3, u"删除", 14,
     "frmSaleOrderFormList:ActiveBar21:functionBand:del,frmSaleOrderFormList:ActiveBar21:mnuBand:del,"},
    {18, 2, u"退货处理", 13, "frmMain:mainBar:mnuSelMng:saleOrderBack,"},
    {19, 3, u"新增", 18,
     "frmSaleOrderBackList:ActiveBar21:functionBand:add,frmSaleOrderBackList:ActiveBar21:mnuBand:add,"},
    {20, 3, u"修改", 18,
     "frmSaleOrderBackList:ActiveBar21:functionBand:modify,frmSaleOrderBackList:ActiveBar21:mnuBand:modify,"
     "frmSaleOrderBackDetail:ActiveBar21:myBand:edit,frmSaleOrderBackDetail:ActiveBar21:mnuBand:edit,"},
    {21, 3, u"删除", 18,
     "frmSaleOrderBackList:ActiveBar21:functionBand:del,frmSaleOrderBackList:ActiveBar21:mnuBand:del,"},
    {22, 2, u"订单统计", 13, "frmMain:mainBar:mnuSelMng:orderFormTotal,"},
    {23, 2, u"退货统计", 13, "frmMain:mainBar:mnuSelMng:orderBackTotal,"},
    {24, 1, u"库存", 1, "frmMain:mainBar:bandMnu:mnuStoMng,"},
    {25, 2, u"型材入库", 24, "frmMain:mainBar:mnuStoMng:proInStore,"},
    {26, 3, u"新增", 25,
     "frmInStoreList:ActiveBar21:functionBand:add,frmInStoreList:ActiveBar21:mnuBand:add,"},
    {27, 3, u"修改", 25,
     "frmInStoreList:ActiveBar21:functionBand:modify,frmInStoreList:ActiveBar21:mnuBand:modify,"
     "frmInStoreDetail:ActiveBar21:myBand:edit,frmInStoreDetail:ActiveBar21:mnuBand:edit,"},
    {28, 3, u"删除", 25,
     "frmInStoreList:ActiveBar21:functionBand:del,frmInStoreList:ActiveBar21:mnuBand:del,"},
    {29, 2, u"型材出库", 24, "frmMain:mainBar:mnuStoMng:proOutStore,"},
    {30, 3, u"新增", 29,
     "frmProOutStoreList:ActiveBar21:functionBand:add,frmProOutStoreList:ActiveBar21:mnuBand:add,"},
    {31, 3, u"修改", 29,
     "frmProOutStoreList:ActiveBar21:functionBand:modify,frmProOutStoreList:ActiveBar21:mnuBand:modify,"
     "frmProOutStoreDetail:ActiveBar21:myBand:edit,frmProOutStoreDetail:ActiveBar21:mnuBand:edit,"},
    {32, 3, u"删除", 29,
     "frmProOutStoreList:ActiveBar21:functionBand:del,frmProOutStoreList:ActiveBar21:mnuBand:del,"},
    {33, 2, u"型材调拨", 24, "frmMain:mainBar:mnuStoMng:proStoreChange,"},
    {34, 3, u"新增", 33,
     "frmInstoreProChangePosList:ActiveBar21:functionBand:add,frmInstoreProChangePosList:ActiveBar21:mnuBand:"
     "add,"},
    {35, 3, u"修改", 33,
     "frmInstoreProChangePosList:ActiveBar21:functionBand:modify,frmInstoreProChangePosList:ActiveBar21:"
     "mnuBand:modify,frmInstoreProChangePosDetail:ActiveBar21:myBand:edit,frmInstoreProChangePosDetail:"
     "ActiveBar21:mnuBand:edit,"},
    {36, 3, u"删除", 33,
     "frmInstoreProChangePosList:ActiveBar21:functionBand:del,frmInstoreProChangePosList:ActiveBar21:mnuBand:"
     "del,"},
    {37, 2, u"铸锭入库", 24, "frmMain:mainBar:mnuStoMng:ingotInStore,"},
    {38, 3, u"新增", 37, "frmIngotList:ActiveBar21:functionBand:add,frmIngotList:ActiveBar21:mnuBand:add,"},
    {39, 3, u"修改", 37,
     "frmIngotList:ActiveBar21:functionBand:modify,frmIngotList:ActiveBar21:mnuBand:modify,frmIngotDetail:"
     "ActiveBar21:myBand:edit,frmIngotDetail:ActiveBar21:mnuBand:edit,"},
    {40, 3, u"删除", 37, "frmIngotList:ActiveBar21:functionBand:del,frmIngotList:ActiveBar21:mnuBand:del,"},
    {41, 2, u"铸锭出库", 24, "frmMain:mainBar:mnuStoMng:ingotOutStore,"},
    {42, 3, u"新增", 41,
     "frmIngotOutList:ActiveBar21:functionBand:add,frmIngotOutList:ActiveBar21:mnuBand:add,"},
    {43, 3, u"修改", 41,
     "frmIngotOutList:ActiveBar21:functionBand:modify,frmIngotOutList:ActiveBar21:mnuBand:modify,"
     "frmIngotOutDetail:ActiveBar21:myBand:edit,frmIngotOutDetail:ActiveBar21:mnuBand:edit,"},
    {44, 3, u"删除", 41,
     "frmIngotOutList:ActiveBar21:functionBand:del,frmIngotOutList:ActiveBar21:mnuBand:del,"},
    {45, 2, u"铸锭调拨", 24, "frmMain:mainBar:mnuStoMng:ingotInStoreChange,"},
    {46, 3, u"新增", 45,
     "frmIngotChangePosList:ActiveBar21:functionBand:add,frmIngotChangePosList:ActiveBar21:mnuBand:add,"},
    {47, 3, u"修改", 45,
     "frmIngotChangePosList:ActiveBar21:functionBand:modify,frmIngotChangePosList:ActiveBar21:mnuBand:modify,"
     "frmIngotChangePosDetail:ActiveBar21:myBand:edit,frmIngotChangePosDetail:ActiveBar21:mnuBand:edit,"},
    {48, 3, u"删除", 45,
     "frmIngotChangePosList:ActiveBar21:functionBand:del,frmIngotChangePosList:ActiveBar21:mnuBand:del,"},
    {49, 2, u"结存报表", 24, "frmMain:mainBar:mnuStoMng:instoreExistsReport,"},
    {50, 3, u"型材结存报表", 49, "frmMain:mainBar:instoreExistsReport:instoreProExists,"},
    {51, 3, u"铸锭结存报表", 49, "frmMain:mainBar:instoreExistsReport:instoreIngotExists,"},
    {52, 2, u"出入库报表", 24, "frmMain:mainBar:mnuStoMng:instoreOutInReport,"},
    {53, 3, u"型材入库报表", 52, "frmMain:mainBar:instoreOutInReport:proInStoreTotal,"},
    {54, 3, u"型材出库报表", 52, "frmMain:mainBar:instoreOutInReport:proOutStoreTotal,"},
    {55, 3, u"铸锭入库报表", 52, "frmMain:mainBar:instoreOutInReport:ingotInStoreTotal,"},
    {56, 3, u"铸锭出库报表", 52, "frmMain:mainBar:instoreOutInReport:ingotOutStoreTotal,"},
    {57, 2, u"库存货品统计", 24, "frmMain:mainBar:mnuStoMng:storeTotal,"},
    {58, 3, u"型材库存统计分析", 57, "frmMain:mainBar:storeTotal:proStoreTotal,"},
    {59, 3, u"铸锭库存统计分析", 57, "frmMain:mainBar:storeTotal:ingotStoreTotal,"},
    {60, 1, u"模具", 1, "frmMain:mainBar:bandMnu:mnuModelMng,"},
    {61, 2, u"模具资源浏览", 60, "frmMain:mainBar:mnuModelMng:modelExplorer,"},
    {62, 2, u"模具登记", 60, "frmMain:mainBar:mnuModelMng:modelIn,"},
    {63, 3, u"新增", 62,
     "frmModelCurList:ActiveBar21:functionBand:add,frmModelCurList:ActiveBar21:mnuBand:add,"},
    {64, 3, u"修改", 62,
     "frmModelCurList:ActiveBar21:functionBand:modify,frmModelCurList:ActiveBar21:mnuBand:modify,"
     "frmModelCurDetail:ActiveBar21:myBand:edit,frmModelCurDetail:ActiveBar21:mnuBand:edit,"},
    {65, 3, u"删除", 62,
     "frmModelCurList:ActiveBar21:functionBand:del,frmModelCurList:ActiveBar21:mnuBand:del,"},
    {66, 2, u"试模登记", 60, "frmMain:mainBar:mnuModelMng:modelTest,"},
    {67, 3, u"新增", 66,
     "frmModelTestList:ActiveBar21:functionBand:add,frmModelTestList:ActiveBar21:mnuBand:add,"},
    {68, 3, u"修改", 66,
     "frmModelTestList:ActiveBar21:functionBand:modify,frmModelTestList:ActiveBar21:mnuBand:modify,"
     "frmModelTestDetail:ActiveBar21:myBand:edit,frmModelTestDetail:ActiveBar21:mnuBand:edit,"},
    {69, 3, u"删除", 66,
     "frmModelTestList:ActiveBar21:functionBand:del,frmModelTestList:ActiveBar21:mnuBand:del,"},
    {70, 2, u"使用登记", 60, "frmMain:mainBar:mnuModelMng:modelUse,"},
    {71, 3, u"新增", 70,
     "frmModelUseList:ActiveBar21:functionBand:add,frmModelUseList:ActiveBar21:mnuBand:add,"},
    {72, 3, u"修改", 70,
     "frmModelUseList:ActiveBar21:functionBand:modify,frmModelUseList:ActiveBar21:mnuBand:modify,"
     "frmModelUseDetail:ActiveBar21:myBand:edit,frmModelUseDetail:ActiveBar21:mnuBand:edit,"},
    {73, 3, u"删除", 70,
     "frmModelUseList:ActiveBar21:functionBand:del,frmModelUseList:ActiveBar21:mnuBand:del,"},
    {74, 2, u"报废登记", 60, "frmMain:mainBar:mnuModelMng:modelReject,"},
    {75, 3, u"新增", 74,
     "frmmodelRejectList:ActiveBar21:functionBand:add,frmmodelRejectList:ActiveBar21:mnuBand:add,"},
    {76, 3, u"修改", 74,
     "frmmodelRejectList:ActiveBar21:functionBand:modify,frmmodelRejectList:ActiveBar21:mnuBand:modify,"
     "frmModelRejectDetail:ActiveBar21:myBand:edit,frmModelRejectDetail:ActiveBar21:mnuBand:edit,"},
    {77, 3, u"删除", 74,
     "frmmodelRejectList:ActiveBar21:functionBand:del,frmmodelRejectList:ActiveBar21:mnuBand:del,"},
    {78, 2, u"修模登记", 60, "frmMain:mainBar:mnuModelMng:modelFix,"},
    {79, 3, u"新增", 78,
     "frmmodelFixList:ActiveBar21:functionBand:add,frmmodelFixList:ActiveBar21:mnuBand:add,"},
    {80, 3, u"修改", 78,
     "frmmodelFixList:ActiveBar21:functionBand:modify,frmmodelFixList:ActiveBar21:mnuBand:modify,"
     "frmModelFixDetail:ActiveBar21:myBand:edit,frmModelFixDetail:ActiveBar21:mnuBand:edit,"},
    {81, 3, u"删除", 78,
     "frmmodelFixList:ActiveBar21:functionBand:del,frmmodelFixList:ActiveBar21:mnuBand:del,"},
    {82, 2, u"模具统计", 60, "frmMain:mainBar:mnuModelMng:modelTotal,"},
    {83, 3, u"库存模具统计", 82, "frmMain:mainBar:mnuModelTotal:curModelTotal,"},
    {84, 3, u"报废模具统计", 82, "frmMain:mainBar:mnuModelTotal:rejectModelTotal,"},
    {85, 3, u"模具使用统计", 82, "frmMain:mainBar:mnuModelTotal:modelUseTotal,"},
    {86, 3, u"模具修理统计", 82, "frmMain:mainBar:mnuModelTotal:modelFixTotal,"},
    {87, 3, u"试模统计", 82, "frmMain:mainBar:mnuModelTotal:modelTestTotal,"},
    {88, 1, u"报表工具", 1, "frmMain:mainBar:bandMnu:reportTool,"},
    {89, 2, u"报表分析工具", 88, "frmMain:mainBar:mnuReportTool:queryAnaly,"},
    {90, 2, u"报表编辑工具", 88, "frmMain:mainBar:mnuReportTool:gridEdit,"},
    {91, 1, u"系统设置", 1, "frmMain:mainBar:bandMnu:mnuSysMng,"},
    {92, 2, u"部门设置", 91, "frmMain:mainBar:mnuSysMng:deptMng,"},
    {93, 3, u"新增同级部门", 92,
     "frmDeptList:ActiveBar21:functionBand:addSameLevel,frmDeptList:ActiveBar21:mnuBand:addSameLevel,"},
    {94, 3, u"新增下级部门", 92,
     "frmDeptList:ActiveBar21:functionBand:addSubLevel,frmDeptList:ActiveBar21:mnuBand:addSubLevel,"},
    {95, 3, u"修改部门", 92,
     "frmDeptList:ActiveBar21:functionBand:modify,frmDeptList:ActiveBar21:mnuBand:modify,"},
    {96, 3, u"删除部门", 92, "frmDeptList:ActiveBar21:functionBand:del,frmDeptList:ActiveBar21:mnuBand:del,"},
    {97, 2, u"人员管理", 91, "frmMain:mainBar:mnuSysMng:psnMng,"},
    {98, 3, u"新增", 97, "frmPsnList:ActiveBar21:functionBand:add,frmPsnList:ActiveBar21:mnuBand:add,"},
    {99, 3, u"修改", 97,
     "frmPsnList:ActiveBar21:functionBand:modify,frmPsnList:ActiveBar21:mnuBand:modify,frmPsnDetail:"
     "ActiveBar21:myBand:edit,frmPsnDetail:ActiveBar21:mnuBand:edit,"},
    {100, 3, u"删除", 97, "frmPsnList:ActiveBar21:functionBand:del,frmPsnList:ActiveBar21:mnuBand:del,"},
    {101, 2, u"基础信息设置", 91, "frmMain:mainBar:mnuSysMng:dicMng,"},
    {102, 2, u"角色设置", 91, "frmMain:mainBar:mnuSysMng:characterSet,"},
    {103, 2, u"权限设置", 91, "frmMain:mainBar:mnuSysMng:warrantSet,"},
};

}  // namespace

// Returns the same list on each call, in table order. The reference stays valid until the
// program's statics are destroyed, so callers may keep it while the program runs.
const QList<RightsNode>& DefaultWarrant::rightsTree() {
    // Filled on the first call and not at program start; C++ guarantees that a local static is
    // initialised once, even if several threads arrive together.
    static const QList<RightsNode> tree = [] {
        QList<RightsNode> nodes;
        // Captions are UTF-16 because they are Chinese, while keys are plain ASCII, for which the
        // Latin-1 conversion is exact. A key with other characters would come out garbled here.
        for (const RawNode& n : kTree)
            nodes.append(
                {n.number, n.level, QString::fromUtf16(n.caption), n.parent, QString::fromLatin1(n.key)});
        return nodes;
    }();
    return tree;
}

// Repeats the key of node 1 in the table, and the two literals must stay equal. Having no colons,
// this key is one part long and can never be returned by entriesFor().
QString DefaultWarrant::rootKey() {
    return QStringLiteral("headContent");
}

// Joins the entries of all nodes below the root, in tree order, one per line: the warrant that
// denies everything the tree can deny. Node 4 alone gives two lines, one for functionBand and one
// for mnuBand, each ending in a comma, CR and LF.
QString DefaultWarrant::text() {
    // Built once from the constant tree. Callers get a QString of their own, so changing it, as
    // oneLine() does, leaves this one untouched.
    static const QString lines = [] {
        QString out;
        for (const RightsNode& node : rightsTree()) {
            // Leaves out the root, whose key names no tool of any window.
            if (node.number < 2)
                continue;
            // Each key ends in a comma, so a plain split would add an empty last part, and the
            // text would gain a line holding nothing but a comma for each node.
            const QStringList parts = node.key.split(QLatin1Char(','), Qt::SkipEmptyParts);
            // The comma that the split took away is put back before the line break, so the entries
            // remain separated once the breaks are removed.
            for (const QString& entry : parts)
                out += entry + QStringLiteral(",\r\n");
        }
        return out;
    }();
    return lines;
}

// The same entries as text() without the line breaks. The commas stay, including the one after the
// last entry, so entries() reads both forms alike.
QString DefaultWarrant::oneLine() {
    QString line = text();
    line.remove(QLatin1Char('\n'));
    line.remove(QLatin1Char('\r'));
    return line;
}

// Splits a whole warrant into its entries, whether it is written on one line or many. The order is
// kept, and so are duplicates.
QStringList DefaultWarrant::entries(const QString& warrant) {
    QString text = warrant;
    // The breaks go before the split, since otherwise every entry after the first would begin with
    // CR and LF and its form name would match no window. CR and LF are removed separately, so a
    // text with only one of them works too.
    text.remove(QLatin1Char('\n'));
    text.remove(QLatin1Char('\r'));
    // A warrant stored before the keys of nodes 14, 47 and 83 to 87 were mended denies what those
    // nodes mean today, and never a band the window lacks.
    text = database::withTodaysKeys(text);
    // Splitting an empty string gives a list with one empty entry, not an empty list. The test
    // comes after the keys are rewritten, so it judges the text that is really split.
    if (text.isEmpty())
        return {};
    // Empty parts are kept here: "a:b:c:d," gives "a:b:c:d" and an empty string. Code that goes
    // through this list must expect the empty last entry; entriesFor() drops it by its count of
    // parts.
    return text.split(QLatin1Char(','));
}

// Picks the entries of one window out of a warrant, each already split into form, control, band
// and tool at indexes 0 to 3. A window the warrant does not mention gets an empty list. The whole
// warrant is parsed anew on each call.
QList<QStringList> DefaultWarrant::entriesFor(const QString& formName, const QString& warrant) {
    QList<QStringList> out;
    for (const QString& entry : entries(warrant)) {
        const QStringList parts = entry.split(QLatin1Char(':'));
        // The count is tested first, which drops empty or malformed entries and makes the other
        // indexes valid for the caller. The form name is compared without regard to case because
        // the tree itself writes frmmodelRejectList and frmmodelFixList where the window table has
        // frmModelRejectList and frmModelFixList; an exact comparison would lose those rights. The
        // other three parts are handed on as written. Blanks are not trimmed, so " frmCstList"
        // would not match frmCstList.
        if (parts.size() == 4 && parts.at(0).compare(formName, Qt::CaseInsensitive) == 0)
            out.append(parts);
    }
    return out;
}

}  // namespace orvo::client
