/*
 * Describes the printed customer sheet as constant tables and gathers them in one plan. The
 * caption, field and rule tables make up the block for the customer's record, while kLine gives
 * the repeated line for a contact. The constructor hands the plan to the shared printout base, and
 * design() builds its layout from the same plan, so a change to a table reaches both. Captions,
 * fields and rules share one coordinate grid and have to be moved together.
 */
#include "client/customers/rptCst.h"

namespace orvo::client {

using namespace printout;
using report::FontDef;

namespace {

const FontDef kText{QStringLiteral("宋体"), 10.5, false, false, false};
const FontDef kTitle{QStringLiteral("宋体"), 20.25, true, false, false};
const FontDef kHeading{QStringLiteral("宋体"), 12, true, false, false};
const FontDef kRemark{QStringLiteral("Times New Roman"), 9.75, false, false, false};
// Equals the right edge of the contact line's last column: 8099 + 1944 = 10043. The horizontal
// rules end here too, inside the plan's width of 10095.
constexpr int kBlockWidth = 10043;

// The numbers are left, top, width and height. Caption rows stand 405 apart (729, 1134, 1539 and
// so on), each 81 below its rule in kRules, so an added row shifts everything under it.
const Caption kCaptions[] = {
    {"title", "客 户 资 料", 1863, 0, 5750, 486, Qt::AlignHCenter, &kTitle},
    {"", "客户名称", 0, 729, 1134, 324},
    {"", "电    话", 4859, 729, 1134, 324},
    {"", "客户全称", 0, 1134, 1134, 324},
    {"", "传    真", 4859, 1134, 1134, 324},
    {"", "英文名称", 0, 1539, 1134, 324},
    {"", "网    址", 4859, 1539, 1134, 324},
    {"", "负 责 人", 0, 1944, 1134, 324},
    {"", "Email", 4859, 1944, 1134, 324},
    {"", "地    址", 0, 2349, 1134, 324},
    {"", "开户银行", 4859, 2349, 1134, 324},
    {"", "邮    编", 0, 2754, 1134, 324},
    {"", "银行帐号", 4859, 2754, 1134, 324},
    {"", "区    域", 0, 3159, 1134, 324},
    {"", "备    注", 0, 3564, 1134, 324},
    {"contactsTitle", " 联 系 人", 0, 4211, kBlockWidth, 324, {}, &kHeading},
    {"", "姓名", 0, 4535, 1215, 405},
    {"", "职位", 1215, 4530, 1455, 405},
    {"", "电话", 2670, 4530, 1545, 405},
    {"", "传真", 4215, 4530, 1545, 405},
    {"", "Email", 5745, 4530, 2355, 405},
    {"", "备注", 8100, 4530, 1950, 405},
};
// The second text names a column of the plan's recordQuery. The area reads the alias areaName
// because customer.area itself holds the id the join uses.
const Field kFields[] = {
    {"fsimpleName", "simpleName", 1275, 735, 3405, 330},
    {"fPhone", "phone", 6155, 729, 3402, 324},
    {"fCstName", "name", 1275, 1140, 3405, 330},
    {"fFax", "fax", 6150, 1140, 3405, 330},
    {"fEName", "eName", 1275, 1545, 3405, 330},
    {"fHttp", "http", 6150, 1545, 3405, 330},
    {"fChief", "chief", 1275, 1950, 3405, 330},
    {"fEmail", "email", 6150, 1950, 3405, 330},
    {"fAddress", "address", 1275, 2355, 3405, 330},
    {"fBank", "bank", 6155, 2349, 3402, 324},
    {"fPostCode", "postCode", 1275, 2760, 3405, 330},
    {"fBankCode", "bankCode", 6155, 2754, 3402, 324},
    {"fArea", "areaName", 1290, 3165, 3405, 330},
    {"fRemark", "remark", 1296, 3564, 8180, 405, Shows::RichText, Qt::AlignLeft, &kRemark},
};
// Eight horizontals run from 648 to 3483 in steps of 405 (648 + 7 * 405 = 3483). The verticals
// stop at the last of them, which leaves the remark below without cell borders.
const Rule kRules[] = {
    {0, 648, kBlockWidth, 648},   {0, 1053, kBlockWidth, 1053}, {0, 1458, kBlockWidth, 1458},
    {0, 1863, kBlockWidth, 1863}, {0, 2268, kBlockWidth, 2268}, {0, 2673, kBlockWidth, 2673},
    {0, 3078, kBlockWidth, 3078}, {0, 3483, kBlockWidth, 3483}, {1215, 648, 1215, 3483},
    {4859, 648, 4859, 3483},      {6074, 648, 6074, 3483},
};
// The height has to cover the lowest contact heading, which ends at 4535 + 405 = 4940.
const Block kBlocks[] = {
    {&report::ReportLayout::pageHeader, 4965, kCaptions, kFields, kRules},
};
// Each column reads a field of linesQuery and keeps the left of its heading in kCaptions, the
// remark to within one unit.
const Column kLine[] = {
    {"dName", "name", 0, 1215},  {"dJob", "position", 1215, 1455}, {"dPhone", "phone", 2670, 1545},
    {"dFax", "fax", 4215, 1545}, {"dEmail", "email", 5745, 2355},  {"dRemark", "remark", 8099, 1944},
};

// The left join keeps a customer without an area on the sheet; an inner join would make it look
// deleted and give missingMessage.
const Plan kPlan{
    .page = {},
    .width = 10095,
    .font = kText,
    .captionAlign = Qt::AlignLeft,
    .blocks = kBlocks,
    .lineHeight = 420,
    .lineBoxHeight = 405,
    .line = kLine,
    .moneyFont = kText,
    .numberedFooterHeight = 375,
    .recordQuery = QStringLiteral("select customer.*, area.area as areaName from customer left join area on "
                                  "area.id = customer.area where customer.id = ? and customer.visible = 1"),
    .missingMessage = QStringLiteral("该客户已被其它用户删除!"),
    .linesQuery = QStringLiteral("select name, position, phone, fax, email, remark from conactor "
                                 "where visible = 1 and mainID = ? order by id"),
};

}  // namespace

rptCst::rptCst() : SharedPrintout(kPlan) {}

report::ReportLayout rptCst::design() {
    return layoutOf(kPlan);
}

}  // namespace orvo::client
