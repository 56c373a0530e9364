/*
 * Describes the printed sales order as constant tables and hands them to the shared printout as
 * one plan. Captions, fields and rules form blocks, each tied to a band of the layout; the plan
 * adds the line columns and the two queries. Fields and columns find their values by column name,
 * so the tables and the SELECT lists must change together. Positions are in twips, counted within
 * their block.
 */
#include "client/sales/rptOrderForm.h"

#include "client/sales/SalesFields.h"

namespace orvo::client {

using namespace printout;
using report::FontDef;

namespace {

const FontDef kText{QStringLiteral("宋体"), 10.5, false, false, false};
const FontDef kBold{QStringLiteral("宋体"), 10.5, true, false, false};
const FontDef kTitle{QStringLiteral("宋体"), 15.75, true, false, false};
const FontDef kArial{QStringLiteral("Arial"), 9, false, false, false};

// A5 portrait, and the margins the printed order is laid out between.
const report::PageSetup kPage{8391, 11906, 500, 700, 500, 700, false};

const Caption kHeaderCaptions[] = {
    {"Label13", "销 售 单", 2106, 0, 2996, 324, {}, &kTitle},
    {"Label2", "客户名称", 0, 486, 1134, 243},
    {"Label10", "货运地址", 0, 891, 1134, 243},
    {"Label9", "提货日期", 0, 1296, 1134, 243},
    {"Label8", "货运方式", 2349, 1296, 1134, 243},
    {"Label4", "提货人", 5264, 1296, 891, 243},
};
// The second string is the record column to show. cstShown is no column of orderForm but the alias
// made in recordQuery.
const Field kHeaderFields[] = {
    {"formNo", "token", 5183, 81, 2106, 243, Shows::Text, Qt::AlignRight, &kBold, "No."},
    {"fCstName", "cstShown", 1215, 486, 6074, 243},
    {"fTranseAddress", "transeAddress", 1215, 891, 6074, 243},
    {"fTranseDate", "transeDate", 1215, 1296, 1215, 243, Shows::Date},
    {"fTranseWay", "transeWay", 3564, 1296, 1619, 243},
    {"fPickupPsn", "pickUpPsn", 6074, 1296, 1215, 243},
};
// Rows are 405 twips apart: the last runs from 1215 to 1620, and its captions, at 1296 and 243
// high, end at 1539.
const Rule kHeaderRules[] = {
    {0, 405, 7365, 405},      {0, 810, 7370, 810},      {0, 1215, 7370, 1215},
    {0, 1620, 7370, 1620},    {1134, 405, 1134, 1620},  {2430, 1215, 2430, 1620},
    {3570, 1215, 3570, 1620}, {5190, 1215, 5190, 1620}, {6074, 1215, 6074, 1620},
};
// Each title starts where the one before it ends: 单价 at 5588, 891 wide, ends at 6479, where 金额
// begins and runs to 7370.
const Caption kColumnTitles[] = {
    {"Label24", " 货品明细", 0, 0, 7370, 243, Qt::AlignLeft, &kBold},
    {"Label18", "产品编号", 0, 243, 1053, 324},
    {"Label19", "定尺", 1053, 243, 810, 324},
    {"Label20", "颜色", 1863, 243, 1296, 324},
    {"Label25", "合金牌", 3159, 243, 810, 324},
    {"Label23", "支数", 3969, 243, 728, 324},
    {"Label29", "重量(t)", 4697, 243, 891, 324},
    {"Label30", "单价", 5588, 243, 891, 324},
    {"Label31", "金额", 6479, 243, 891, 324},
};
const Caption kTotalCaptions[] = {
    {"Label28", "总重(吨):", 2754, 0, 1295, 324},
    {"Label27", "总金额(元):", 5102, 0, 1296, 324},
};
const Field kTotals[] = {
    {"totalWeight", "totalWeight", 4049, 0, 1053, 324},
    // Ends with the ruled block: as drawn (1053 wide) it would pass A5's right margin.
    {"totalPrice", "shouldPay", 6398, 0, 972, 324, Shows::Amount, Qt::AlignLeft, &kArial},
};
// A block's height must hold its lowest item: the column titles end at 243 + 324 = 567, within
// 585.
const Block kBlocks[] = {
    {&report::ReportLayout::reportHeader, 1665, kHeaderCaptions, kHeaderFields, kHeaderRules},
    {&report::ReportLayout::pageHeader, 585, kColumnTitles},
    {&report::ReportLayout::reportFooter, 345, kTotalCaptions, kTotals},
};
// The second string must be a column of linesQuery; the positions follow the titles above to
// within a few twips.
const Column kLine[] = {
    {"dToken", "token", 0, 1050, Qt::AlignHCenter},
    {"dFixSize", "fixSize", 1050, 810, Qt::AlignHCenter},
    {"dOxColor", "oxColor", 1860, 1290, Qt::AlignHCenter},
    {"dMetal", "metal", 3165, 810, Qt::AlignHCenter},
    {"dBranchNum", "branchNum", 3975, 735, Qt::AlignRight},
    {"dWeight", "weight", 4695, 885, Qt::AlignRight},
    {"dUnitPrice", "unitPrice", 5595, 885, Qt::AlignRight, true},
    {"dPrice", "price", 6480, 885, Qt::AlignRight, true},
};

// The width is the paper less both side margins, 8391 - 1000 = 7391, just enough for the ruled
// block's 7370. voidMarkField must name an entry of kHeaderFields. The record query has no test
// for voided orders, so these print too, while visible = 1 leaves out removed lines.
const Plan kPlan{
    .page = kPage,
    .width = 8391 - 2 * 500,
    .font = kText,
    .blocks = kBlocks,
    .lineHeight = 360,
    .lineBoxHeight = 330,
    .line = kLine,
    .moneyFont = kArial,
    .recordQuery = QStringLiteral("SELECT orderForm.*, %1 AS cstShown FROM orderForm WHERE id = ?")
                       .arg(salesfields::customerNameOf(QStringLiteral("orderForm"))),
    .voidMarkField = "formNo",
    .missingMessage = QStringLiteral("该订货单已被其它用户删除!"),
    .linesQuery = QStringLiteral("SELECT token, fixSize, oxColor, metal, branchNum, weight, unitPrice, price "
                                 "FROM orderDetail WHERE visible = 1 AND mainID = ? ORDER BY id"),
};

}  // namespace

rptOrderForm::rptOrderForm() : SharedPrintout(kPlan) {}

// Lays out the same plan the report prints from, without reading an order.
report::ReportLayout rptOrderForm::design() {
    return layoutOf(kPlan);
}

}  // namespace orvo::client
