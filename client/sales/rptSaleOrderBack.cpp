/*
 * Describes the printed sales return as constant tables and hands them to the shared printout as
 * one plan. Unlike the printed order, it has a single block, the page header, which holds the
 * return's data and the column titles alike, so both repeat on every page. Fields and columns take
 * their values by name from the plan's two queries, and the totals shown are the stored ones, not
 * sums of the printed lines.
 */
#include "client/sales/rptSaleOrderBack.h"

#include "client/sales/SalesFields.h"

namespace orvo::client {

using namespace printout;
using report::FontDef;

namespace {

const FontDef kTextSaleOrderBack{QStringLiteral("宋体"), 10.5, false, false, false};
const FontDef kTitleSaleOrderBack{QStringLiteral("宋体"), 20.25, true, false, false};
const FontDef kHeading{QStringLiteral("宋体"), 12, true, false, false};
const FontDef kRemark{QStringLiteral("Times New Roman"), 9.75, false, false, false};
const FontDef kMoney{QStringLiteral("宋体"), 9, false, false, false};
// Used for both the page margins and the plan's width, which must agree. A4 is 11906 twips wide,
// so 1661 remain for the two sides together.
constexpr int kLayoutWidth = 10245;

// A4 portrait; the sides narrowed so that the layout's width fits between them.
report::PageSetup pageOf() {
    report::PageSetup page;
    page.fitWidth(kLayoutWidth);
    return page;
}

// The column titles stand at the bottom of this block, at 3402, directly under the "明细" bar (3118
// + 284); moving the rows above means moving both.
const Caption kCaptions[] = {
    {"Label13", "销 售 退 单", 1863, 0, 5750, 486, {}, &kTitleSaleOrderBack},
    {"Label2", "单据编号", 0, 729, 1134, 324},
    {"Label3", "客户名称", 0, 1134, 1134, 324},
    {"Label4", "负 责 人", 0, 1539, 1134, 324},
    {"Label5", "退货原因", 0, 1944, 1134, 324},
    {"Label6", "退货日期", 0, 2349, 1134, 324},
    {"Label8", "退 货 人", 5386, 709, 1134, 283},
    {"Label9", "登 记 人", 5386, 1134, 1134, 283},
    {"Label10", "总 重(t)", 5386, 1559, 1134, 284},
    {"Label11", "总 金 额", 5386, 1984, 1134, 284},
    {"Label12", "备    注", 0, 2835, 1134, 283},
    {"Label18", "产品编号", 0, 3402, 1276, 425},
    {"Label19", "定尺", 1276, 3402, 567, 425},
    {"Label20", "颜色", 1843, 3402, 1559, 425},
    {"Label25", "合金牌", 3402, 3402, 850, 425},
    {"Label23", "货位", 4252, 3402, 992, 425},
    {"Label26", "支数", 5244, 3402, 850, 425},
    {"Label27", "重量(t)", 6094, 3402, 1134, 425},
    {"Label28", "单价(元)", 7228, 3402, 1276, 425},
    {"Label29", "金额", 8504, 3402, 1559, 425},
    {"Label24", "明细", 0, 3118, 10063, 284, Qt::AlignLeft, &kHeading},
};
// cstShown and saleName are aliases made in recordQuery; the other fields read columns of
// orderBack.
const Field kFields[] = {
    {"fToken", "token", 1276, 709, 4110, 425},
    {"fCstName", "cstShown", 1276, 1134, 4110, 283},
    {"fSaleName", "saleName", 1276, 1559, 4110, 284},
    {"fBackReason", "backReason", 1276, 1984, 4110, 284},
    {"fMadeDate", "madeDate", 1276, 2409, 4110, 284, Shows::Date},
    {"fBackPsn", "backPsn", 6661, 709, 3402, 283},
    {"fMadeby", "madeBy", 6661, 1134, 3402, 283},
    {"fTotalWeight", "totalWeight", 6661, 1559, 3402, 284},
    {"fShouldPay", "shouldPay", 6661, 1984, 3402, 284},
    {"fRemark", "remark", 1276, 2835, 8787, 283, Shows::RichText, Qt::AlignLeft, &kRemark},
};
// Six horizontal rules, 405 twips apart from 648 to 2673, frame the five rows of return data; the
// remark lies below them.
const Rule kRules[] = {
    {0, 648, 10043, 648},    {0, 1053, 10043, 1053},  {0, 1458, 10043, 1458},
    {0, 1863, 10043, 1863},  {0, 2268, 10043, 2268},  {0, 2673, 10043, 2673},
    {1215, 645, 1215, 2700}, {5386, 709, 5386, 2693}, {6661, 709, 6661, 2693},
};
// The height must cover the column titles, which end at 3402 + 425 = 3827.
const Block kBlocksSaleOrderBack[] = {
    {&report::ReportLayout::pageHeader, 3855, kCaptions, kFields, kRules},
};
// Each column repeats the position and width of its title in kCaptions, so change both together.
// The position, for example, starts at 4252 and is 992 wide, so the pieces start at 5244. The last
// column ends at 10063, inside the layout's 10245.
const Column kLineSaleOrderBack[] = {
    {"dToken", "token", 0, 1276, Qt::AlignHCenter},
    {"dFixSize", "fixSize", 1276, 567, Qt::AlignRight},
    {"dColor", "oxColor", 1843, 1559, Qt::AlignHCenter},
    {"dMetal", "metal", 3402, 850, Qt::AlignHCenter},
    {"dPosName", "posName", 4252, 992, Qt::AlignHCenter},
    {"dBranchNum", "branchNum", 5244, 850, Qt::AlignRight},
    {"dWeight", "weight", 6094, 1134, Qt::AlignRight},
    {"dUnitPrice", "unitPrice", 7228, 1276, Qt::AlignRight, true},
    {"dPrice", "price", 8504, 1559, Qt::AlignRight, true},
};

// The void mark goes to the field named here, which must exist in kFields. Both queries take the
// return's id as their one parameter. A line without a matching sto_Pos row still prints, with no
// position name, because the name comes from a subquery and not from a join.
const Plan kPlanSaleOrderBack{
    .page = pageOf(),
    .width = kLayoutWidth,
    .font = kTextSaleOrderBack,
    .blocks = kBlocksSaleOrderBack,
    .lineHeight = 285,
    .lineBoxHeight = 260,
    .line = kLineSaleOrderBack,
    .moneyFont = kMoney,
    .numberedFooterHeight = 360,
    .recordQuery = QStringLiteral("SELECT orderBack.*, %1 AS cstShown, "
                                  "(SELECT name FROM person WHERE person.id = orderBack.saleID) AS saleName "
                                  "FROM orderBack WHERE id = ?")
                       .arg(salesfields::customerNameOf(QStringLiteral("orderBack"))),
    .voidMarkField = "fToken",
    .missingMessage = QStringLiteral("未找到相关记录，请确认是否已保存记录。"),
    .linesQuery =
        QStringLiteral("SELECT token, fixSize, oxColor, metal, "
                       "(SELECT pos FROM sto_Pos WHERE sto_Pos.id = orderBackDetail.posID) AS posName, "
                       "branchNum, weight, unitPrice, price FROM orderBackDetail "
                       "WHERE visible = 1 AND mainID = ? ORDER BY id"),
};

}  // namespace

rptSaleOrderBack::rptSaleOrderBack() : SharedPrintout(kPlanSaleOrderBack) {}

// Uses the plan given to the constructor, so the geometry read here is the geometry printed.
report::ReportLayout rptSaleOrderBack::design() {
    return layoutOf(kPlanSaleOrderBack);
}

}  // namespace orvo::client
