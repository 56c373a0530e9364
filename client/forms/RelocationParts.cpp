/*
 * Builds the parts of a document kind and a list that record moves between positions. setHeader
 * writes straight into the kind it is given, while the line functions return columns, checks and a
 * pick that the caller has to place itself. These pieces find each other by text: 货位, 调至货位, posID
 * and posDropDown must be spelled the same in columns, pick and checks.
 */
#include "client/forms/RelocationParts.h"

#include "client/core/filterDataList.h"
#include "client/forms/DocFields.h"
#include "controls/SuperList.h"

namespace orvo::client::relocation {

using namespace docfields::shorthand;

// Assigns whole lists such as fields, writes and printItems, so whatever a kind adds of its own
// has to come after this call.
void setHeader(DocumentKind& k) {
    k.liveCondition = QStringLiteral("visible = 1 AND valid = 1");
    k.waitForStock = true;
    k.captionWidth = 900;
    k.listMargin = 150;
    k.rtfHeight = 600;
    k.designSize = QSize(10800, 6600);
    k.editAsksBeforePrint = true;

    DocField token = docfields::tokenField();
    DocField madeDate = docfields::dateField(1, QStringLiteral("调拨日期"), QStringLiteral("madeDate"));
    DocField changePsn =
        field(1, QStringLiteral("调 拨 人"), QStringLiteral("changePsn"), SuperList::kelcombotext);
    changePsn.sized = true;
    changePsn.items = docfields::queryItems(docfields::ItemQuery{docfields::personSql(false), false, false});
    DocField madeBy = field(1, QStringLiteral("登 记 人"), QStringLiteral("madeBy"), SuperList::kelText);
    madeBy.sized = madeBy.locked = true;
    madeBy.initial = madeBy.next = madeBy.missing = V::UserName;
    DocField remark = field(1, QStringLiteral("备    注"), QStringLiteral("remark"), SuperList::kelRtf);
    k.fields = {token, madeDate, changePsn, madeBy, remark};

    // The third entry is the key of the header field a value is taken from; it is empty where the
    // value does not come from a field. The one remark field feeds two columns, remark and
    // remarkTxt. Writing valid and visible with every save keeps the row within liveCondition.
    k.writes = {
        {QStringLiteral("madeDate"), W::Date, QStringLiteral("madeDate")},
        {QStringLiteral("changePsn"), W::Text, QStringLiteral("changePsn")},
        {QStringLiteral("madeBy"), W::UserName, {}},
        {QStringLiteral("remark"), W::Rtf, QStringLiteral("remark")},
        {QStringLiteral("remarkTxt"), W::RtfText, QStringLiteral("remark")},
        {QStringLiteral("valid"), W::One, {}},
        {QStringLiteral("visible"), W::One, {}},
    };
    k.headerChecks = {
        {DocHeaderCheck::Required, QStringLiteral("madeDate"), QStringLiteral("请输入调拨日期!")},
    };
    k.printItems = {
        {QStringLiteral("单据编号"), QStringLiteral("token")},
        {QStringLiteral("调拨日期"), QStringLiteral("madeDate")},
        {QStringLiteral("调 拨 人"), QStringLiteral("changePsn")},
    };
    // This is a copy, so an item added to printItems later does not reach the detail print.
    k.detailPrintItems = k.printItems;

    DocDetailField detailDate = detailText(1, QStringLiteral("调拨日期"), QStringLiteral("madeDate"));
    detailDate.date = true;
    detailDate.missing = V::ServerDate;
    k.detailFields = {
        detailText(1, QStringLiteral("单据编号"), QStringLiteral("token")),
        detailDate,
        detailText(1, QStringLiteral("调 拨 人"), QStringLiteral("changePsn")),
        docfields::detailRecorder(1),
        docfields::detailRemark(1),
    };
}

ListSetup listSetup(const QString& headerTable, const QString& formName, const QString& windowKey,
                    const QString& document, ListSetup::StockRequest stock) {
    ListSetup s;
    s.formName = formName;
    s.windowKey = windowKey;
    s.caption = document + QStringLiteral("调拨列表");
    // The quoted aliases are the names s.columns uses below, so change both together. 调拨人 has no
    // spaces here, unlike the header field's caption.
    s.baseQuery = QStringLiteral(
                      "SELECT id, token AS \"单据编号\", madeDate AS \"调拨日期\", changePsn AS \"调拨人\", "
                      "madeBy AS \"记录人\" FROM %1 WHERE visible = 1 AND valid = 1")
                      .arg(headerTable);
    s.columns = {{QStringLiteral("单据编号"), {}, 1400},
                 dayColumn(QStringLiteral("调拨日期"), 1200),
                 {QStringLiteral("调拨人"), {}, 1000},
                 {QStringLiteral("记录人"), {}, 1000}};
    s.orderBy = QStringLiteral("token");
    s.orderDir = QStringLiteral(" DESC");
    s.statuses = {};
    s.queryCaption = QStringLiteral("查询") + document + QStringLiteral("调拨");
    s.listTool = ListSetup::ListTool::ClearFilter;
    // A void keeps the row and only hides it from baseQuery. The table name is filled in now, the
    // question mark stays for the id.
    s.voidStatement = QStringLiteral("UPDATE %1 SET visible = 0 WHERE id = ?").arg(headerTable);
    s.stockRequest = stock;
    return s;
}

namespace {

// Gives a subquery tied to the outer line row: for table T and posID it reads sto_Pos.id =
// T.posID. It does not test whether the position is live, so a line on a removed one still shows
// its name.
QString positionName(const QString& lineTable, const char* idColumn) {
    return QStringLiteral("(SELECT pos FROM sto_Pos WHERE sto_Pos.id = %1.%2)")
        .arg(lineTable, QLatin1String(idColumn));
}

}  // namespace

DocColumn sourceColumn(const QString& lineTable) {
    DocColumn c =
        docfields::lineColumn(QStringLiteral("货位"), db::adVarWChar, 50, positionName(lineTable, "posID"),
                              QStringLiteral("posID"), DocLineValue::PositionId);
    // Names the hidden column from sourceIdColumn, so a kind that uses this column needs that one
    // too. The target column has no such link.
    c.idField = QStringLiteral("posID");
    return c;
}

DocColumn targetColumn(const QString& lineTable) {
    return docfields::lineColumn(QStringLiteral("调至货位"), db::adVarWChar, 50,
                                 positionName(lineTable, "toPosID"), QStringLiteral("toPosID"),
                                 DocLineValue::PositionId);
}

// Its write column is left empty because sourceColumn already writes posID.
DocColumn sourceIdColumn() {
    DocColumn c = docfields::lineColumn(QStringLiteral("posID"), db::adBigInt, 0, QStringLiteral("posID"), {},
                                        DocLineValue::AsIs);
    c.hidden = true;
    return c;
}

DocPick positionPick() {
    return {QStringLiteral("posDropDown"),
            QStringLiteral("货位"),
            &filterDataList::getPos,
            QStringLiteral("pos"),
            1335,
            1695,
            {QStringLiteral("调至货位")}};
}

// The kind's own required field is checked between source and target, so keyField must be the name
// of one of its line columns.
QList<DocLineCheck> requiredChecks(const QString& keyField, const QString& keyMessage) {
    using C = DocLineCheck;
    return {
        {C::Required, QStringLiteral("货位"), {}, QStringLiteral("请选择货位!")},
        {C::Required, keyField, {}, keyMessage},
        {C::Required, QStringLiteral("调至货位"), {}, QStringLiteral("请选择调至货位!")},
    };
}

DocLineCheck sourceExists() {
    return {DocLineCheck::NotInList,
            QStringLiteral("货位"),
            QStringLiteral("posDropDown"),
            QStringLiteral("您输入的货位不存在!"),
            false,
            QStringLiteral("posID")};
}

DocLineCheck targetExists() {
    return {DocLineCheck::NotInList, QStringLiteral("调至货位"), QStringLiteral("posDropDown"),
            QStringLiteral("您输入的调至货位不存在!")};
}

// The order follows fields, not columns: columns A, B, C with fields C, X, A give C, A. A name
// without a column is skipped silently.
QList<DocColumn> detailColumns(const QList<DocColumn>& columns, const QStringList& fields) {
    QList<DocColumn> out;
    for (const QString& name : fields)
        for (const DocColumn& c : columns)
            if (c.field == name) {
                // Works on a copy, so the columns passed in keep their write targets.
                DocColumn shown = c;
                shown.column.clear();
                shown.readOnly = false;
                out << shown;
            }
    return out;
}

}  // namespace orvo::client::relocation
