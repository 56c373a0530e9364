/*
 * Builds the description of the product receipt that the entry, edit and detail windows share.
 * Header fields, writes and checks refer to each other by field key, and line columns, picks and
 * totals by column title, so a renamed key or title has to change everywhere it is used. The item
 * lists come first because the fields take them over, and the detail columns and detail print
 * items come last because they are derived from the finished lists. Callers receive the result
 * through receiptKind as a constant reference.
 */
#include "client/products/ReceiptKind.h"

#include "client/forms/DocFields.h"
#include "client/forms/ProductLine.h"
#include "controls/SuperList.h"
#include "database/Schema.h"

namespace orvo::client {

namespace {

using namespace docfields::shorthand;

DocumentKind buildReceiptKind() {
    DocumentKind k = docfields::documentKind(QStringLiteral("sto_In"), QStringLiteral("sto_InDetail"),
                                             QStringLiteral("proInStore"), DocumentKind::Stock::Product);
    // This looks at visible alone, while the receipt list also asks for valid = 1. A header with
    // visible = 1 and valid = 0 therefore meets this condition but is not listed.
    k.liveCondition = QStringLiteral("visible = 1");

    // Names and captions are set one by one because the window and its record are worded
    // differently, as in "修改型材入库单" and "修改入库单".
    k.entryForm = QStringLiteral("frmInstoreAdd");
    k.editForm = QStringLiteral("frmInstoreEdit");
    k.detailForm = QStringLiteral("frmInstoreDetail");
    k.entryCaption = QStringLiteral("新增型材入库单");
    k.editCaption = QStringLiteral("修改型材入库单");
    k.editRecordCaption = QStringLiteral("修改入库单");
    k.editMissingCaption = QStringLiteral("修改入库单-记录已被删除!");
    k.detailCaption = QStringLiteral("型材入库单详情");
    k.detailRecordCaption = QStringLiteral("入库单详情");
    k.detailMissingCaption = QStringLiteral("入库单详情-记录已被删除!");
    k.toolbarCaption = QStringLiteral("型材入库单");
    k.captionWidth = 800;
    k.listMargin = 150;
    k.rtfHeight = 600;
    k.designSize = QSize(9600, 6600);

    // --- Header fields of the entry and edit windows ----------------------------------------------
    const DocItems types = docfields::queryItems(
        ItemQuery{QStringLiteral("SELECT id, inType FROM sto_InType WHERE visible = 1 ORDER BY inType"), true,
                  true, SuperList::Folder_Open});
    // The first flag after the statement tells whether the query selects an id, so it must agree
    // with the column list: true for the types above, false here, where the name is the only
    // column.
    const DocItems workshops = docfields::queryItems(
        ItemQuery{QStringLiteral("SELECT name FROM workShop WHERE visible = 1 ORDER BY name"), false, false});
    const DocItems plainPersons = docfields::queryItems(ItemQuery{docfields::personSql(false), false, false});
    // The receiver: with the pinyin initial; the edit window's items also carry the person's id.
    const DocItems receivers = docfields::byRole(
        docfields::queryItems(ItemQuery{docfields::personSql(false), false, true, SuperList::Folder_Close}),
        docfields::queryItems(ItemQuery{docfields::personSql(true), true, true, SuperList::Folder_Open}));

    DocField token = docfields::tokenField();
    DocField madeDate = docfields::dateField(1, QStringLiteral("入库日期"), QStringLiteral("madeDate"));
    // The receipt stores the id of the type, not its name. Load and write therefore both go by the
    // combo key: a type with id 3 is saved as 3 and found again by 3. The items hold visible types
    // only, so storedName points at the dictionary table for the name of a stored id.
    DocField typeID = field(1, QStringLiteral("入库类型"), QStringLiteral("typeID"), SuperList::kelcombo);
    typeID.comboImage = true;
    typeID.load = L::ComboKey;
    typeID.items = types;
    typeID.storedName = docfields::dictionaryNameOf(QStringLiteral("sto_In"), QStringLiteral("typeID"),
                                                    QStringLiteral("sto_InType"), QStringLiteral("inType"));
    DocField submitCop =
        field(1, QStringLiteral("交库单位"), QStringLiteral("submitCop"), SuperList::kelcombotext);
    // The delivering unit and person are saved as plain text, so a later change of name in the
    // workshop or person table leaves existing receipts as they were.
    submitCop.sized = true;
    submitCop.items = workshops;
    DocField submitPsn =
        field(1, QStringLiteral("交 库 人"), QStringLiteral("submitPsn"), SuperList::kelcombotext);
    submitPsn.sized = true;
    submitPsn.items = plainPersons;
    DocField stoInCop = field(1, QStringLiteral("入库单位"), QStringLiteral("stoInCop"), SuperList::kelcombo);
    stoInCop.comboImage = true;
    // One chained assignment gives all three cases the user's department, so the required check on
    // this field normally finds a value.
    stoInCop.initial = stoInCop.next = stoInCop.missing = V::UserDept;
    stoInCop.load = L::ComboKey;
    stoInCop.items = docfields::departmentItems(SuperList::Folder_Close);
    stoInCop.storedName = docfields::departmentOf(QStringLiteral("sto_In"), QStringLiteral("stoInCop"));
    DocField stoInPsn = field(1, QStringLiteral("入 库 人"), QStringLiteral("stoInPsn"), SuperList::kelcombo);
    stoInPsn.comboImage = true;
    // Although this is a combo, the write below stores the name with its pinyin initial removed,
    // not a key. The id in the edit window's items never reaches the table through this field.
    stoInPsn.items = receivers;
    DocField madeBy = field(1, QStringLiteral("登 记 人"), QStringLiteral("madeBy"), SuperList::kelText);
    // Locked because the write for madeBy takes the user name itself and names no source field;
    // text typed here would not be saved.
    madeBy.sized = madeBy.locked = true;
    madeBy.initial = madeBy.next = madeBy.missing = V::UserName;
    DocField totalWeight =
        field(1, QStringLiteral("总 重(t)"), QStringLiteral("totalWeight"), SuperList::kelText);
    totalWeight.sized = true;
    // The next receipt starts at zero, so the weight of the one just saved is not carried over.
    totalWeight.next = V::Zero;
    DocField remark = field(1, QStringLiteral("备    注"), QStringLiteral("remark"), SuperList::kelRtf);
    k.fields = {token,    madeDate, typeID, submitCop,   submitPsn,
                stoInCop, stoInPsn, madeBy, totalWeight, remark};

    // Each entry gives the table column, the way its value is made and the field it comes from.
    // The field remark feeds two columns, remark with the formatted text and remarkTxt with the
    // plain text. Entries with an empty source take their value from the kind of write alone.
    k.writes = {
        {QStringLiteral("token"), W::Text, QStringLiteral("token")},
        {QStringLiteral("madeDate"), W::Date, QStringLiteral("madeDate")},
        {QStringLiteral("typeID"), W::ComboKey, QStringLiteral("typeID")},
        {QStringLiteral("submitCop"), W::Text, QStringLiteral("submitCop")},
        {QStringLiteral("submitPsn"), W::Text, QStringLiteral("submitPsn")},
        {QStringLiteral("stoInCop"), W::ComboKey, QStringLiteral("stoInCop")},
        {QStringLiteral("stoInPsn"), W::NoPinyin, QStringLiteral("stoInPsn")},
        {QStringLiteral("madeBy"), W::UserName, {}},
        {QStringLiteral("totalWeight"), W::Number, QStringLiteral("totalWeight")},
        {QStringLiteral("remark"), W::Rtf, QStringLiteral("remark")},
        {QStringLiteral("remarkTxt"), W::RtfText, QStringLiteral("remark")},
        {QStringLiteral("visible"), W::One, {}},
        // A saved receipt keeps the flag it has; only its first save sets it.
        {QStringLiteral("valid"), W::One, {}, true},
    };

    // The receiver has no entry here, so these checks let it stay empty, unlike the delivering
    // person. The total weight is checked for being a number, not for being filled in.
    k.headerChecks = {
        {DocHeaderCheck::Required, QStringLiteral("typeID"), QStringLiteral("请选择入库类型!")},
        {DocHeaderCheck::Required, QStringLiteral("submitCop"), QStringLiteral("请输入交库单位!")},
        {DocHeaderCheck::Required, QStringLiteral("submitPsn"), QStringLiteral("请输入交库人!")},
        {DocHeaderCheck::Required, QStringLiteral("stoInCop"), QStringLiteral("请选择入库单位!")},
        {DocHeaderCheck::Number, QStringLiteral("totalWeight"), QStringLiteral("总重应为数字格式!")},
    };

    // --- The lines ----------------------------------------------------------------------------------
    const QString position =
        QStringLiteral("(SELECT pos FROM sto_Pos WHERE sto_Pos.id = sto_InDetail.posID)");
    const int batch = database::size::Code;  // one width for batches, in every line store and table
    k.gridCaption = QStringLiteral(" 入库产品明细");
    DocColumn weight = lineColumn(QStringLiteral("重量(t)"), db::adDouble, 0, QStringLiteral("weight"),
                                  QStringLiteral("weight"), LV::ZeroIfNull);
    // Shows at most six decimals, without padding: 1.25 is not filled up with zeros.
    weight.format = QStringLiteral(".######");
    DocColumn lineRemark = lineColumn(QStringLiteral("备注"), db::adVarWChar, 50, QStringLiteral("remark"),
                                      QStringLiteral("remark"), LV::EmptyIfNull);
    lineRemark.width = 1500;
    // The fourth argument is what is read and the fifth the column written. The id is read but has
    // no column to write. The position reads the name through the subquery and writes posID, and
    // since that subquery does not test visible, a position hidden since still shows its name.
    // Blank alloy and batch cells are stored as null, while missing numbers become 0.
    k.columns = {
        lineColumn(QStringLiteral("id"), db::adBigInt, 0, QStringLiteral("id"), {}, LV::AsIs),
        productline::codeColumn(QStringLiteral("产品编号"), QStringLiteral("token"), LV::Trim),
        lineColumn(QStringLiteral("定尺"), db::adDouble, 0, QStringLiteral("fixSize"),
                   QStringLiteral("fixSize"), LV::ZeroIfNull),
        productline::codeColumn(QStringLiteral("颜色"), QStringLiteral("oxColor"), LV::Trim),
        productline::codeColumn(QStringLiteral("合金牌"), QStringLiteral("metal"), LV::TrimOrNull),
        lineColumn(QStringLiteral("批号"), db::adVarWChar, batch, QStringLiteral("agreeNum"),
                   QStringLiteral("agreeNum"), LV::TrimOrNull),
        lineColumn(QStringLiteral("支数"), db::adBigInt, 0, QStringLiteral("branchNum"),
                   QStringLiteral("branchNum"), LV::ZeroIfNull),
        lineColumn(QStringLiteral("捆数"), db::adDouble, 0, QStringLiteral("bundleNum"),
                   QStringLiteral("bundleNum"), LV::ZeroIfNull),
        lineColumn(QStringLiteral("货位"), db::adVarWChar, 50, position, QStringLiteral("posID"),
                   LV::PositionId),
        weight,
        lineRemark,
    };
    k.picks = {productline::metalPick(), productline::oxColorPick(), productline::tokenPick(),
               productline::fixSizePick(), productline::posPick()};
    k.lineChecks = productline::keyChecks();
    // Of the quantities and the position, only the position is made required here. An empty weight
    // is no obstacle in this list, as the column turns it into 0.
    k.lineChecks << DocLineCheck{
        DocLineCheck::Required, QStringLiteral("货位"), {}, QStringLiteral("请选择货位!")};
    k.lineChecks << productline::typedValueChecks();
    // The weights of the lines add up to the header's totalWeight: lines of 1.2 and 0.8 give 2.
    // The column title must match the one in k.columns exactly, brackets included.
    k.totals = {{QStringLiteral("重量(t)"), QStringLiteral("totalWeight")}};

    // --- The printed receipt -------------------------------------------------------------------------
    k.printTitle = QStringLiteral("型材入库单");
    k.printItems = {
        {QStringLiteral("单据编号"), QStringLiteral("token")},
        {QStringLiteral("入库日期"), QStringLiteral("madeDate")},
        {QStringLiteral("入库类型"), QStringLiteral("typeID"), true},
        {QStringLiteral("交库单位"), QStringLiteral("submitCop"), true},
        {QStringLiteral("交 库 人"), QStringLiteral("submitPsn")},
        {QStringLiteral("入库单位"), QStringLiteral("stoInCop"), true},
        {QStringLiteral("入 库 人"), QStringLiteral("stoInPsn"), true},
    };

    // --- The detail window -------------------------------------------------------------------------
    DocDetailField detailDate = detailText(1, QStringLiteral("入库日期"), QStringLiteral("madeDate"));
    detailDate.date = true;
    DocDetailField recorder = detailText(1, QStringLiteral("记 录 人"), QStringLiteral("madeBy"));
    // A missing record shows the current user's name here, as the header field madeBy does.
    recorder.missing = V::UserName;
    DocDetailField detailRemark = detailText(1, QStringLiteral("备    注"), QStringLiteral("remark"));
    detailRemark.kind = SuperList::kelRtf;
    // A fourth argument replaces the stored key by a name; without it the type and the receiving
    // unit would appear as bare ids. The receiver needs none, since its name is what the receipt
    // stores. Neither subquery tests visible, so an old receipt keeps showing a type that has
    // since been hidden.
    k.detailFields = {
        detailText(1, QStringLiteral("单据编号"), QStringLiteral("token")),
        detailDate,
        detailText(1, QStringLiteral("入库类型"), QStringLiteral("typeID"),
                   QStringLiteral("(SELECT inType FROM sto_InType WHERE sto_InType.id = sto_In.typeID)")),
        detailText(1, QStringLiteral("交库单位"), QStringLiteral("submitCop")),
        detailText(1, QStringLiteral("交 库 人"), QStringLiteral("submitPsn")),
        detailText(1, QStringLiteral("入库单位"), QStringLiteral("stoInCop"),
                   QStringLiteral("(SELECT deptName FROM department WHERE department.id = sto_In.stoInCop)")),
        detailText(1, QStringLiteral("入 库 人"), QStringLiteral("stoInPsn")),
        recorder,
        detailText(1, QStringLiteral("总 重(t)"), QStringLiteral("totalWeight")),
        detailRemark,
    };
    // A copy, so the changes in the loop leave the columns of the entry and edit windows alone. It
    // has to follow the last change to k.columns.
    k.detailColumns = k.columns;
    // The reference is needed: with a loop variable by value the changes would be lost.
    for (DocColumn& c : k.detailColumns) {
        c.column.clear();
        // The bundle count is a double, so a value such as 2.5 needs decimals here. The weight
        // brings its own format along with the copy.
        if (c.field == QStringLiteral("捆数"))
            c.format = QStringLiteral(".######");
    }
    // Derived from printItems, so it must stay below the list of printed items.
    k.detailPrintItems = docfields::detailPrintItems(k.printItems);
    return k;
}

}  // namespace

const DocumentKind& receiptKind() {
    return builtOnce<buildReceiptKind>();
}

}  // namespace orvo::client
