/*
 * Describes the ingot receipt entirely as data: build() fills one DocumentKind value and
 * ingotInKind() hands it out through builtOnce. The parts refer to one another by string, so the
 * key "typeID" links a header field, a write rule, a header check, a print item and a detail
 * field, while the grid captions link columns, pick lists and line checks. A renamed key or
 * caption therefore has to change in each of those lists. Order matters near the end, where the
 * detail columns and detail print items are derived from lists that must already be complete.
 */
#include "client/ingots/IngotInKind.h"

#include "client/core/filterDataList.h"
#include "client/forms/DocFields.h"
#include "client/forms/ProductLine.h"
#include "controls/SuperList.h"
#include "database/Schema.h"

namespace orvo::client {

namespace {

using namespace docfields::shorthand;

// Assembles the kind from top to bottom, with locals for the fields and columns that need more
// than their constructor arguments. The anonymous namespace gives this function internal linkage,
// so a build() in another source file is a different function and a different builtOnce
// instantiation.
DocumentKind build() {
    // The header and line table names return inside SQL text further down, as ingotIn.typeID and
    // ingotInDetail.posID. Those subqueries don't follow a change made here.
    DocumentKind k = docfields::documentKind(QStringLiteral("ingotIn"), QStringLiteral("ingotInDetail"),
                                             QStringLiteral("ingotInStore"), DocumentKind::Stock::Ingot);
    docfields::nameWindows(k, QStringLiteral("frmIngot"), QStringLiteral("铸锭入库单"));
    k.detailCaption = QStringLiteral("铸锭入库详情");
    k.designSize = QSize(9600, 6600);
    k.editAsksBeforePrint = true;
    // The text asks whether the changes made should be saved before printing.
    k.editPrintQuestion = QStringLiteral("打印之前是否保存所做的修改!");

    // --- Header fields of the entry and edit windows ----------------------------------------------
    // The inspector and the receiver are stored by their names, without the pinyin initial.
    const DocItems persons =
        docfields::queryItems(ItemQuery{docfields::personSql(false), false, true, SuperList::Folder_Open});
    DocField token = docfields::tokenField();
    DocField inDate = docfields::dateField(1, QStringLiteral("入库日期"), QStringLiteral("inDate"));
    DocField typeID = field(1, QStringLiteral("入库类型"), QStringLiteral("typeID"), SuperList::kelcombo);
    typeID.comboImage = true;
    // The next receipt after `add` keeps the type.
    typeID.next = V::Keep;
    // The column holds the id of a sto_InType row, not its caption. Loading by ComboKey here and
    // writing with W::ComboKey below belong together and must change together.
    typeID.load = L::ComboKey;
    typeID.storedName = docfields::dictionaryNameOf(QStringLiteral("ingotIn"), QStringLiteral("typeID"),
                                                    QStringLiteral("sto_InType"), QStringLiteral("inType"));
    // Offers only visible types, sorted by name. The detail window's subquery looks the type up by
    // id without the visible condition, so a receipt still shows the name of a type that has been
    // hidden since.
    typeID.items = docfields::queryItems(
        ItemQuery{QStringLiteral("SELECT id, inType FROM sto_InType WHERE visible = 1 ORDER BY inType"), true,
                  true, SuperList::Folder_Open});
    DocField source =
        field(1, QStringLiteral("货品来源"), QStringLiteral("inCstName"), SuperList::kelcombotext);
    source.sized = true;
    // The suggestions are the distinct sources of the live, valid receipts already stored, so no
    // separate dictionary has to be maintained. A source typed for the first time joins the list
    // once its receipt is saved, and NULL sources are left out.
    source.items = docfields::queryItems(
        ItemQuery{QStringLiteral("SELECT DISTINCT inCstName FROM ingotIn WHERE visible = 1 AND valid = 1 "
                                 "AND inCstName IS NOT NULL ORDER BY inCstName"),
                  false, false});
    DocField checkPsn = field(1, QStringLiteral("验 货 人"), QStringLiteral("checkPsn"), SuperList::kelcombo);
    checkPsn.comboImage = true;
    // Counterpart of W::NoPinyin in the writes: the list entry carries an initial that the stored
    // name lacks. Changing only one side would leave the stored name and the list entry in
    // different forms.
    checkPsn.load = L::Pinyin;
    checkPsn.items = persons;
    DocField inDept = field(1, QStringLiteral("入库单位"), QStringLiteral("inDept"), SuperList::kelcombo);
    inDept.comboImage = true;
    inDept.load = L::ComboKey;
    inDept.items = docfields::departmentItems(SuperList::Folder_Close);
    // The same expression is reused for the department in the detail window, so both places
    // resolve the id in the same way.
    inDept.storedName = docfields::departmentOf(QStringLiteral("ingotIn"), QStringLiteral("inDept"));
    DocField inStoPsn = field(1, QStringLiteral("入 库 人"), QStringLiteral("inStoPsn"), SuperList::kelcombo);
    inStoPsn.comboImage = true;
    // The operator receives a new receipt; the next one after `add` starts without a receiver.
    inStoPsn.initial = V::UserNamePinyin;
    inStoPsn.load = L::Pinyin;
    inStoPsn.items = persons;
    DocField remark = field(1, QStringLiteral("备    注"), QStringLiteral("remark"), SuperList::kelRtf);
    // The fields go in as copies, so a setting changed on one of the locals after this point no
    // longer reaches the windows.
    k.fields = {token, inDate, typeID, source, checkPsn, inDept, inStoPsn, remark};

    // Each rule gives the database column, the conversion and the key of the field it reads; the
    // key is empty where the value comes from the user name or a constant. The remark is read
    // twice, once as rich text for remark and once as plain text for remarkTxt. A header field
    // missing from this list would be shown but not stored.
    k.writes = {
        {QStringLiteral("token"), W::Text, QStringLiteral("token")},
        {QStringLiteral("typeID"), W::ComboKey, QStringLiteral("typeID")},
        {QStringLiteral("inDate"), W::Date, QStringLiteral("inDate")},
        {QStringLiteral("inDept"), W::ComboKey, QStringLiteral("inDept")},
        {QStringLiteral("inCstName"), W::Text, QStringLiteral("inCstName")},
        {QStringLiteral("checkPsn"), W::NoPinyin, QStringLiteral("checkPsn")},
        {QStringLiteral("inStoPsn"), W::NoPinyin, QStringLiteral("inStoPsn")},
        {QStringLiteral("remark"), W::Rtf, QStringLiteral("remark")},
        {QStringLiteral("remarkTxt"), W::RtfText, QStringLiteral("remark")},
        {QStringLiteral("madeBy"), W::UserName, {}},
        {QStringLiteral("visible"), W::One, {}},
        // A saved receipt keeps the flag it has; only its first save sets it.
        {QStringLiteral("valid"), W::One, {}, true},
    };

    // Type, source and department are demanded. The inspector, the receiver and the remark have no
    // check here and may stay empty.
    k.headerChecks = {
        {DocHeaderCheck::Required, QStringLiteral("typeID"), QStringLiteral("请选择入库类型!")},
        {DocHeaderCheck::Required, QStringLiteral("inCstName"), QStringLiteral("请选择货品来源!")},
        {DocHeaderCheck::Required, QStringLiteral("inDept"), QStringLiteral("请选择入库单位!")},
    };

    // --- The lines: typed or picked from the ingot lists, never from stock ---------------------------
    k.gridCaption = QStringLiteral(" 铸定收入明细");
    k.editGridCaption = k.detailGridCaption = QStringLiteral(" 铸锭入库产品明细");
    // The alloy, batch and size columns share this schema constant, so their length in the grid
    // follows the one the schema declares.
    const int code = database::size::Code;
    DocColumn weight = lineColumn(QStringLiteral("重量(t)"), db::adDouble, 0, QStringLiteral("weight"),
                                  QStringLiteral("weight"), LV::AsIs);
    // Six decimals of a tonne reach down to one gram.
    weight.format = QStringLiteral(".######");
    // Empty pieces or weight stay Null: such a line counts with what it holds.
    k.columns = {
        lineColumn(QStringLiteral("id"), db::adBigInt, 0, QStringLiteral("id"), {}, LV::AsIs),
        // Stock keys are stored trimmed: the stock and every statistics compare them so.
        lineColumn(QStringLiteral("合金牌"), db::adVarWChar, code, QStringLiteral("metal"),
                   QStringLiteral("metal"), LV::Trim),
        lineColumn(QStringLiteral("批号"), db::adVarWChar, code, QStringLiteral("agreeNum"),
                   QStringLiteral("agreeNum"), LV::Trim),
        lineColumn(QStringLiteral("铸锭规格"), db::adVarWChar, code, QStringLiteral("token"),
                   QStringLiteral("token"), LV::Trim),
        lineColumn(QStringLiteral("支数"), db::adBigInt, 0, QStringLiteral("branchNum"),
                   QStringLiteral("branchNum"), LV::AsIs),
        weight,
        // The name of the position, live or not, that the line names.
        lineColumn(QStringLiteral("货位"), db::adVarWChar, 50,
                   QStringLiteral("(SELECT pos FROM sto_Pos WHERE sto_Pos.id = ingotInDetail.posID)"),
                   QStringLiteral("posID"), LV::PositionId),
        docfields::remarkColumn(),
    };
    // The list names are what the NotInList checks refer to: "metalDropDown" is declared here, and
    // "posDropDown" has to come from posPick(). Renaming a list means renaming it in its check
    // too.
    k.picks = {{QStringLiteral("metalDropDown"), QStringLiteral("合金牌"), &filterDataList::getIngotMetal,
                QStringLiteral("metal")},
               {QStringLiteral("tokenDropDown"), QStringLiteral("铸锭规格"), &filterDataList::getIngotToken,
                QStringLiteral("token")},
               productline::posPick()};
    using C = DocLineCheck;
    // Size and position must be filled, and alloy and position are compared with their lists. The
    // size has a pick list but no NotInList check, so a receipt can bring in a size the list
    // doesn't hold yet. Batch, pieces and weight are not checked at all.
    k.lineChecks = {
        {C::Required, QStringLiteral("铸锭规格"), {}, QStringLiteral("请输入铸锭规格!")},
        {C::Required, QStringLiteral("货位"), {}, QStringLiteral("请选择货位!")},
        {C::NotInList, QStringLiteral("合金牌"), QStringLiteral("metalDropDown"),
         QStringLiteral("您输入的合金牌不存在!")},
        {C::NotInList, QStringLiteral("货位"), QStringLiteral("posDropDown"),
         QStringLiteral("您输入的货位不存在!")},
    };

    // --- The printout ------------------------------------------------------------------------------
    k.printTitle = QStringLiteral("铸锭入库单");
    // The third value is set for exactly the four fields declared with comboImage: type,
    // inspector, department and receiver. The source is a combo as well, but a plain text one, and
    // goes without it.
    k.printItems = {
        {QStringLiteral("单据编号"), QStringLiteral("token")},
        {QStringLiteral("入库日期"), QStringLiteral("inDate")},
        {QStringLiteral("入库类型"), QStringLiteral("typeID"), true},
        {QStringLiteral("货品来源"), QStringLiteral("inCstName")},
        {QStringLiteral("验 货 人"), QStringLiteral("checkPsn"), true},
        {QStringLiteral("入库单位"), QStringLiteral("inDept"), true},
        {QStringLiteral("入 库 人"), QStringLiteral("inStoPsn"), true},
    };

    // --- The detail window -------------------------------------------------------------------------
    DocDetailField detailDate = detailText(1, QStringLiteral("入库日期"), QStringLiteral("inDate"));
    detailDate.date = true;
    // Where the receipt has no date, the server's date is used in its place.
    detailDate.missing = V::ServerDate;
    // Type and department are stored as ids and need an expression that fetches the name.
    // Inspector and receiver are stored by name, so their column is read directly.
    k.detailFields = {
        detailText(1, QStringLiteral("单据编号"), QStringLiteral("token")),
        detailDate,
        detailText(1, QStringLiteral("入库类型"), QStringLiteral("typeID"),
                   QStringLiteral("(SELECT inType FROM sto_InType WHERE sto_InType.id = ingotIn.typeID)")),
        detailText(1, QStringLiteral("货品来源"), QStringLiteral("inCstName")),
        detailText(1, QStringLiteral("验 货 人"), QStringLiteral("checkPsn")),
        detailText(1, QStringLiteral("入库单位"), QStringLiteral("inDept"), inDept.storedName),
        detailText(1, QStringLiteral("入 库 人"), QStringLiteral("inStoPsn")),
        docfields::detailRemark(1),
    };
    // Has to follow the assignment of k.columns, because it works on the columns present at the
    // time of the call. The print items on the next line are likewise a copy taken at that moment.
    k.detailColumns = productline::detailColumnsOf(k.columns);
    k.detailPrintItems = k.printItems;
    return k;
}

}  // namespace

// Callers get a const reference, so the windows read the description and can't adjust it for
// themselves.
const DocumentKind& ingotInKind() {
    return builtOnce<build>();
}

}  // namespace orvo::client
