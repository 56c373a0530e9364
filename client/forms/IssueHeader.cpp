/*
 * Fills a DocumentKind with the common header of an issue document by assigning its lists of
 * fields, writes, checks, print items and detail fields. The field descriptions are made first as
 * locals; two of them later lend their stored-name expressions to the detail fields, so both views
 * name the stored department and person the same way. Entries are tied across the lists by key
 * text such as outDept, so a renamed key must change wherever it is used. The lists are assigned,
 * not appended to, so a kind's own additions must follow this call.
 */
#include "client/forms/IssueHeader.h"

#include "client/forms/DocFields.h"
#include "controls/SuperList.h"

namespace orvo::client::issueheader {

using namespace docfields::shorthand;

// The table name is put into SQL text while this runs, so setting k.headerTable afterwards leaves
// the queries on the earlier name. With pieces off the result is 10 fields, 12 writes, 6 checks
// and 10 detail fields; with pieces on it is 11, 13, 7 and 11.
void build(DocumentKind& k, const Options& options) {
    const QString& table = k.headerTable;
    DocField token = docfields::tokenField();
    DocField outDept = field(1, QStringLiteral("出库单位"), QStringLiteral("outDept"), SuperList::kelcombo);
    outDept.comboImage = true;
    // The caller's department applies to the opening state alone; next and missing stay as field()
    // leaves them.
    outDept.initial = options.deptAtOpening;
    outDept.load = L::ComboKey;
    outDept.items = docfields::departmentItems(SuperList::Folder_Close);
    outDept.storedName = docfields::departmentOf(table, QStringLiteral("outDept"));
    DocField outPsn = field(1, QStringLiteral("出 库 人"), QStringLiteral("outPsn"), SuperList::kelcombo);
    outPsn.comboImage = true;
    outPsn.load = L::ComboKey;
    outPsn.storedName = docfields::personOf(table, QStringLiteral("outPsn"));
    // The issuers with their initials; the edit window shows them with another picture.
    outPsn.items = docfields::byRole(
        docfields::queryItems(ItemQuery{docfields::personSql(true), true, true, SuperList::Folder_Open}),
        docfields::queryItems(ItemQuery{docfields::personSql(true), true, true, SuperList::Folder_Close}));
    DocField outType = field(1, QStringLiteral("出库类型"), QStringLiteral("outType"), SuperList::kelcombo);
    outType.comboImage = true;
    outType.load = L::ComboKey;
    outType.storedName = docfields::dictionaryNameOf(
        table, QStringLiteral("outType"), QStringLiteral("sto_OutType"), QStringLiteral("outType"));
    // A type that has no name or whose visible is not 1 is not offered; when a document still
    // holds such a key, its text has to come from storedName.
    outType.items = docfields::queryItems(ItemQuery{
        QStringLiteral("SELECT id, outType FROM sto_OutType WHERE visible = 1 AND outType IS NOT NULL "
                       "ORDER BY outType"),
        true, true, SuperList::Folder_Open});
    DocField madeBy = field(1, QStringLiteral("登 记 人"), QStringLiteral("madeBy"), SuperList::kelText);
    madeBy.sized = madeBy.locked = true;
    madeBy.initial = madeBy.next = madeBy.missing = V::UserName;
    // Whoever saves becomes the recorder.
    madeBy.load = L::UserName;
    DocField remark = field(1, QStringLiteral("备    注"), QStringLiteral("remark"), SuperList::kelRtf);

    // No key stands behind the destination: chosen or typed, the text itself is stored, so it has
    // neither the ComboKey load nor the stored name of the three combos above.
    DocField useDept =
        field(2, QStringLiteral("货品去向"), QStringLiteral("useDept"), SuperList::kelcombotext);
    useDept.sized = true;
    // The choices come from the header table itself: a destination on five live documents is
    // listed once, and one found only on documents with either flag not 1 is left out.
    useDept.items = docfields::queryItems(
        ItemQuery{QStringLiteral("SELECT DISTINCT useDept FROM %1 WHERE visible = 1 AND valid = 1 "
                                 "AND useDept IS NOT NULL ORDER BY useDept")
                      .arg(table),
                  false, false});
    DocField madeDate = field(2, QStringLiteral("出库日期"), QStringLiteral("madeDate"), SuperList::kelDate);
    madeDate.initial = V::ServerDate;
    // The next issue and the deleted state keep the date shown (a date field cannot be emptied).
    madeDate.next = madeDate.missing = V::Keep;
    madeDate.load = L::Date;
    DocField pickUpPsn =
        field(2, QStringLiteral("提 货 人"), QStringLiteral("pickUpPsn"), SuperList::kelText);
    pickUpPsn.sized = true;
    // Makes a total that reads zero, not blank, in the opening, next and missing states. The
    // caption holds Chinese text and so is decoded as UTF-8.
    const auto total = [](const char* caption, const char* key) {
        DocField f = field(2, QString::fromUtf8(caption), QString::fromLatin1(key), SuperList::kelText);
        f.initial = f.next = f.missing = V::Zero;
        return f;
    };
    // The descriptions are copied here, so changing one of the locals further down would not reach
    // k.
    k.fields = {token, outDept, outPsn, outType, madeBy, remark, useDept, madeDate, pickUpPsn};
    if (options.pieces)
        k.fields << total("总支数(t)", "totalBranch");
    k.fields << total("总 重(t)", "totalWeight");

    // The remark field feeds two columns, its rich text and its plain text, which must be written
    // together or they drift apart. madeBy names no source field, so the box's text plays no part
    // in what is stored. The token field has no entry here.
    k.writes = {
        {QStringLiteral("outPsn"), W::ComboKey, QStringLiteral("outPsn")},
        {QStringLiteral("outDept"), W::ComboKey, QStringLiteral("outDept")},
        {QStringLiteral("madeBy"), W::UserName, {}},
        {QStringLiteral("outType"), W::ComboKey, QStringLiteral("outType")},
        {QStringLiteral("remark"), W::Rtf, QStringLiteral("remark")},
        {QStringLiteral("remarkTxt"), W::RtfText, QStringLiteral("remark")},
        {QStringLiteral("madeDate"), W::Date, QStringLiteral("madeDate")},
        {QStringLiteral("pickUpPsn"), W::Text, QStringLiteral("pickUpPsn")},
        {QStringLiteral("useDept"), W::Text, QStringLiteral("useDept")},
        {QStringLiteral("totalWeight"), W::Number, QStringLiteral("totalWeight")},
    };
    // Depends on the same switch as the field: without it, this write would name a key that
    // k.fields lacks.
    if (options.pieces)
        k.writes << DocWrite{QStringLiteral("totalBranch"), W::Number, QStringLiteral("totalBranch")};
    // Constants with no source field. Both flags at 1 also bring the saved destination into the
    // choices queried for useDept.
    k.writes << DocWrite{QStringLiteral("valid"), W::One, {}}
             << DocWrite{QStringLiteral("visible"), W::One, {}};

    using H = DocHeaderCheck;
    // Collector and remark have no check, so either may be left empty.
    k.headerChecks = {
        {H::Required, QStringLiteral("outDept"), QStringLiteral("请选择出库单位!")},
        {H::Required, QStringLiteral("outPsn"), QStringLiteral("请选择或输入出库人!")},
        {H::Required, QStringLiteral("outType"), QStringLiteral("请选择出库类型!")},
        {H::Required, QStringLiteral("useDept"), QStringLiteral("请选择或输入货品去向!")},
        {H::Required, QStringLiteral("madeDate"), QStringLiteral("请输入出库日期!")},
        {H::Number, QStringLiteral("totalWeight"), QStringLiteral("总重应为数字!")},
    };
    // The pieces total is stored in a 32-bit column: a total beyond it is refused, not wrapped.
    if (options.pieces)
        k.headerChecks << H{H::Count, QStringLiteral("totalBranch"), QStringLiteral("总支数应为数字!")};

    // The printed header's first items; the kind adds its totals and the collector in its order.
    k.printItems = {
        {QStringLiteral("单据编号"), QStringLiteral("token")},
        {QStringLiteral("出库日期"), QStringLiteral("madeDate")},
        {QStringLiteral("出库单位"), QStringLiteral("outDept"), true},
        {QStringLiteral("出 库 人"), QStringLiteral("outPsn"), true},
        {QStringLiteral("出库类型"), QStringLiteral("outType"), true},
        {QStringLiteral("货品去向"), QStringLiteral("useDept")},
    };

    DocDetailField detailDate = detailText(2, QStringLiteral("出库日期"), QStringLiteral("madeDate"));
    detailDate.date = true;
    // Takes the caption as a QString because the weight's comes from the options; zero is set for
    // the missing state alone.
    const auto detailTotal = [](const QString& caption, const char* key) {
        DocDetailField f = detailText(2, caption, QString::fromLatin1(key));
        f.missing = V::Zero;
        return f;
    };
    // The names are read with the row, whether or not the department, person or type is still live.
    k.detailFields = {
        detailText(1, QStringLiteral("单据编号"), QStringLiteral("token")),
        detailText(1, QStringLiteral("出库单位"), QStringLiteral("outDept"), outDept.storedName),
        detailText(1, QStringLiteral("出 库 人"), QStringLiteral("outPsn"), outPsn.storedName),
        detailText(
            1, QStringLiteral("出库类型"), QStringLiteral("outType"),
            QStringLiteral("(SELECT outType FROM sto_OutType WHERE sto_OutType.id = %1.outType)").arg(table)),
        docfields::detailRecorder(1),
        docfields::detailRemark(1),
        detailText(2, QStringLiteral("货品去向"), QStringLiteral("useDept")),
        detailDate,
        detailText(2, QStringLiteral("提 货 人"), QStringLiteral("pickUpPsn")),
        detailTotal(options.detailWeightCaption, "totalWeight"),
    };
    // Pieces follow the weight here, while the header fields put them before it.
    if (options.pieces)
        k.detailFields << detailTotal(QStringLiteral("总支数(t)"), "totalBranch");
}

}  // namespace orvo::client::issueheader
