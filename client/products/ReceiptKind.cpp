#include "client/products/ReceiptKind.h"

#include "client/core/filterDataList.h"
#include "client/forms/DocFields.h"
#include "controls/SuperList.h"
#include "database/Schema.h"

namespace orvo::client {

namespace {

using controls::SuperList;
using docfields::ItemQuery;
using V = DocValue;
using L = DocLoad;
using W = DocWrite;
using LV = DocLineValue;

DocumentKind build() {
    DocumentKind k;
    k.headerTable = QStringLiteral("sto_In");
    k.lineTable = QStringLiteral("sto_InDetail");
    k.liveCondition = QStringLiteral("visible = 1");
    k.listKey = QStringLiteral("proInStore");
    k.stock = DocumentKind::Stock::Product;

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
    const DocItems workshops = docfields::queryItems(
        ItemQuery{QStringLiteral("SELECT name FROM workShop WHERE visible = 1 ORDER BY name"), false, false});
    const DocItems plainPersons = docfields::queryItems(ItemQuery{docfields::personSql(false), false, false});
    // The receiver: with the pinyin initial; the edit window's items also carry the person's id.
    const DocItems receivers = docfields::byRole(
        docfields::queryItems(ItemQuery{docfields::personSql(false), false, true, SuperList::Folder_Close}),
        docfields::queryItems(ItemQuery{docfields::personSql(true), true, true, SuperList::Folder_Open}));

    auto field = [](QString caption, QString key, int kind) {
        DocField f;
        f.caption = std::move(caption);
        f.key = std::move(key);
        f.kind = kind;
        return f;
    };
    DocField token = field(QStringLiteral("单据编号"), QStringLiteral("token"), SuperList::kelText);
    token.sized = token.locked = true;
    DocField madeDate = field(QStringLiteral("入库日期"), QStringLiteral("madeDate"), SuperList::kelDate);
    madeDate.initial = madeDate.next = madeDate.missing = V::ServerDate;
    madeDate.load = L::Date;
    DocField typeID = field(QStringLiteral("入库类型"), QStringLiteral("typeID"), SuperList::kelcombo);
    typeID.comboImage = true;
    typeID.load = L::ComboKey;
    typeID.items = types;
    DocField submitCop =
        field(QStringLiteral("交库单位"), QStringLiteral("submitCop"), SuperList::kelcombotext);
    submitCop.sized = true;
    submitCop.items = workshops;
    DocField submitPsn =
        field(QStringLiteral("交 库 人"), QStringLiteral("submitPsn"), SuperList::kelcombotext);
    submitPsn.sized = true;
    submitPsn.items = plainPersons;
    DocField stoInCop = field(QStringLiteral("入库单位"), QStringLiteral("stoInCop"), SuperList::kelcombo);
    stoInCop.comboImage = true;
    stoInCop.initial = stoInCop.next = stoInCop.missing = V::UserDept;
    stoInCop.load = L::ComboKey;
    stoInCop.items = docfields::departmentItems(SuperList::Folder_Close);
    DocField stoInPsn = field(QStringLiteral("入 库 人"), QStringLiteral("stoInPsn"), SuperList::kelcombo);
    stoInPsn.comboImage = true;
    stoInPsn.items = receivers;
    DocField madeBy = field(QStringLiteral("登 记 人"), QStringLiteral("madeBy"), SuperList::kelText);
    madeBy.sized = madeBy.locked = true;
    madeBy.initial = madeBy.next = madeBy.missing = V::UserName;
    DocField totalWeight =
        field(QStringLiteral("总 重(t)"), QStringLiteral("totalWeight"), SuperList::kelText);
    totalWeight.sized = true;
    totalWeight.next = V::Zero;
    DocField remark = field(QStringLiteral("备    注"), QStringLiteral("remark"), SuperList::kelRtf);
    k.fields = {token,    madeDate, typeID, submitCop,   submitPsn,
                stoInCop, stoInPsn, madeBy, totalWeight, remark};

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
    k.columns = {
        {QStringLiteral("id"), db::adBigInt, 0, 0, {}, false, QStringLiteral("id"), {}, LV::AsIs},
        {QStringLiteral("产品编号"),
         db::adVarWChar,
         50,
         0,
         {},
         false,
         QStringLiteral("token"),
         QStringLiteral("token"),
         LV::Trim},
        {QStringLiteral("定尺"),
         db::adDouble,
         0,
         0,
         {},
         false,
         QStringLiteral("fixSize"),
         QStringLiteral("fixSize"),
         LV::ZeroIfNull},
        {QStringLiteral("颜色"),
         db::adVarWChar,
         20,
         0,
         {},
         false,
         QStringLiteral("oxColor"),
         QStringLiteral("oxColor"),
         LV::Trim},
        {QStringLiteral("合金牌"),
         db::adVarWChar,
         20,
         0,
         {},
         false,
         QStringLiteral("metal"),
         QStringLiteral("metal"),
         LV::TrimOrNull},
        {QStringLiteral("批号"),
         db::adVarWChar,
         batch,
         0,
         {},
         false,
         QStringLiteral("agreeNum"),
         QStringLiteral("agreeNum"),
         LV::TrimOrNull},
        {QStringLiteral("支数"),
         db::adBigInt,
         0,
         0,
         {},
         false,
         QStringLiteral("branchNum"),
         QStringLiteral("branchNum"),
         LV::ZeroIfNull},
        {QStringLiteral("捆数"),
         db::adDouble,
         0,
         0,
         {},
         false,
         QStringLiteral("bundleNum"),
         QStringLiteral("bundleNum"),
         LV::ZeroIfNull},
        {QStringLiteral("货位"),
         db::adVarWChar,
         50,
         0,
         {},
         false,
         position,
         QStringLiteral("posID"),
         LV::PositionId},
        {QStringLiteral("重量(t)"), db::adDouble, 0, 0, QStringLiteral(".######"), false,
         QStringLiteral("weight"), QStringLiteral("weight"), LV::ZeroIfNull},
        {QStringLiteral("备注"),
         db::adVarWChar,
         50,
         1500,
         {},
         false,
         QStringLiteral("remark"),
         QStringLiteral("remark"),
         LV::EmptyIfNull},
    };
    k.picks = {
        {QStringLiteral("metalDropDown"), QStringLiteral("合金牌"), &filterDataList::getMetal,
         QStringLiteral("metal"), 1335, 1695},
        {QStringLiteral("oxColorDropDown"), QStringLiteral("颜色"), &filterDataList::getOxColor,
         QStringLiteral("oxColor"), 1335, 1695},
        {QStringLiteral("tokenDropDown"), QStringLiteral("产品编号"), &filterDataList::getToken,
         QStringLiteral("token"), 1755, 1695},
        {QStringLiteral("fixSizeDropDown"), QStringLiteral("定尺"), &filterDataList::getFixSize,
         QStringLiteral("fixSize"), 1125, 1695},
        {QStringLiteral("posDropDown"), QStringLiteral("货位"), &filterDataList::getPos,
         QStringLiteral("pos"), 1335, 1695},
    };
    using C = DocLineCheck;
    k.lineChecks = {
        {C::Required, QStringLiteral("产品编号"), {}, QStringLiteral("请选择产品编号!")},
        {C::Required, QStringLiteral("定尺"), {}, QStringLiteral("请输入定尺!")},
        {C::Required, QStringLiteral("颜色"), {}, QStringLiteral("请选择颜色!")},
        {C::Required, QStringLiteral("货位"), {}, QStringLiteral("请选择货位!")},
        {C::NotInList, QStringLiteral("产品编号"), QStringLiteral("tokenDropDown"),
         QStringLiteral("您输入的产品编号不存在!")},
        {C::NotInList, QStringLiteral("颜色"), QStringLiteral("oxColorDropDown"),
         QStringLiteral("您输入的颜色不存在!")},
        {C::NotInList, QStringLiteral("合金牌"), QStringLiteral("metalDropDown"),
         QStringLiteral("您输入的合金牌不存在!")},
        {C::NotInList, QStringLiteral("货位"), QStringLiteral("posDropDown"),
         QStringLiteral("您输入的货位不存在!")},
    };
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
    auto detail = [](QString caption, QString key, QString expr = {}) {
        DocDetailField f;
        f.caption = std::move(caption);
        f.key = std::move(key);
        f.kind = SuperList::kelText;
        f.expr = std::move(expr);
        return f;
    };
    DocDetailField detailDate = detail(QStringLiteral("入库日期"), QStringLiteral("madeDate"));
    detailDate.date = true;
    DocDetailField recorder = detail(QStringLiteral("记 录 人"), QStringLiteral("madeBy"));
    recorder.missing = V::UserName;
    DocDetailField detailRemark = detail(QStringLiteral("备    注"), QStringLiteral("remark"));
    detailRemark.kind = SuperList::kelRtf;
    k.detailFields = {
        detail(QStringLiteral("单据编号"), QStringLiteral("token")),
        detailDate,
        detail(QStringLiteral("入库类型"), QStringLiteral("typeID"),
               QStringLiteral("(SELECT inType FROM sto_InType WHERE sto_InType.id = sto_In.typeID)")),
        detail(QStringLiteral("交库单位"), QStringLiteral("submitCop")),
        detail(QStringLiteral("交 库 人"), QStringLiteral("submitPsn")),
        detail(QStringLiteral("入库单位"), QStringLiteral("stoInCop"),
               QStringLiteral("(SELECT deptName FROM department WHERE department.id = sto_In.stoInCop)")),
        detail(QStringLiteral("入 库 人"), QStringLiteral("stoInPsn")),
        recorder,
        detail(QStringLiteral("总 重(t)"), QStringLiteral("totalWeight")),
        detailRemark,
    };
    k.detailColumns = k.columns;
    for (DocColumn& c : k.detailColumns) {
        c.column.clear();
        if (c.field == QStringLiteral("捆数"))
            c.format = QStringLiteral(".######");
    }
    for (const DocPrintItem& item : k.printItems)
        k.detailPrintItems << DocPrintItem{item.caption, item.key};
    return k;
}

}  // namespace

const DocumentKind& receiptKind() {
    static const DocumentKind kind = build();
    return kind;
}

}  // namespace orvo::client
