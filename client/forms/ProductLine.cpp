/*
 * Builds the descriptions that windows over product lines are assembled from: drop-downs, the
 * stock pick, grid columns, line checks, and the statistics' dimensions, measures and joins. It
 * runs no query and keeps no state; the functions return plain data or fill the setup passed in.
 * The grid parts meet through the Chinese captions, which double as field names, so a caption must
 * be spelled alike in columns, picks and checks. The statistics parts meet in SQL: lineDimensions
 * and lineMeasures name tables and aliases that lineJoins brings in, so the statement's source
 * must contain those joins.
 */
#include "client/forms/ProductLine.h"

#include "client/core/filterDataList.h"
#include "client/forms/DocFields.h"
#include "database/Schema.h"
#include "database/StockSql.h"

namespace orvo::client::productline {

// The getter is handed over uncalled, so building the pick reads no list. typedValueChecks refers
// to this pick by its name, so the two strings must stay equal.
DocPick tokenPick() {
    return {QStringLiteral("tokenDropDown"),
            QStringLiteral("产品编号"),
            &filterDataList::getToken,
            QStringLiteral("token"),
            1755,
            1695};
}

// typedValueChecks has no entry for this pick, so a cut length that is missing from the list
// passes those checks.
DocPick fixSizePick() {
    return {QStringLiteral("fixSizeDropDown"),
            QStringLiteral("定尺"),
            &filterDataList::getFixSize,
            QStringLiteral("fixSize"),
            1125,
            1695};
}

DocPick oxColorPick() {
    return {QStringLiteral("oxColorDropDown"),
            QStringLiteral("颜色"),
            &filterDataList::getOxColor,
            QStringLiteral("oxColor"),
            1335,
            1695};
}

DocPick metalPick() {
    return {QStringLiteral("metalDropDown"),
            QStringLiteral("合金牌"),
            &filterDataList::getMetal,
            QStringLiteral("metal"),
            1335,
            1695};
}

DocPick posPick() {
    return {QStringLiteral("posDropDown"),
            QStringLiteral("货位"),
            &filterDataList::getPos,
            QStringLiteral("pos"),
            1335,
            1695};
}

// Describes how a stock record is chosen for a line: the product keys tie the list to the line,
// and the fills carry the chosen record's values back into it. keysForget decides whether changing
// a product key also discards what an earlier pick filled in.
StockPickSetup stockPick(const QString& name, int defColWidth, QList<StockQuestion> questions,
                         bool keysForget) {
    StockPickSetup s;
    s.name = name;
    s.gridColumn = QStringLiteral("货位");
    s.table = QStringLiteral("sto_proStoreInfo");
    s.columns = {{QStringLiteral("posName"), QStringLiteral("货位")},
                 {QStringLiteral("token"), QStringLiteral("产品编号")},
                 {QStringLiteral("fixSize"), QStringLiteral("定尺")},
                 {QStringLiteral("oxColor"), QStringLiteral("颜色")},
                 {QStringLiteral("metal"), QStringLiteral("合金牌")},
                 {QStringLiteral("agreeNum"), QStringLiteral("批号")},
                 {QStringLiteral("branchNum"), QStringLiteral("支数")},
                 // The theoretical weight: a weight question compares the line's weight with it.
                 {QStringLiteral("calWeight"), QStringLiteral("重量(t)")},
                 // The position itself, which a pick carries into the line: the name alone may
                 // belong to a position removed from the dictionary since.
                 {QStringLiteral("posID"), QStringLiteral("posID"), 0, false}};
    s.orderBy = QStringLiteral("posName");
    s.valueField = QStringLiteral("货位");
    s.defColWidth = defColWidth;
    // A name given alone stands for the same caption in the line and in the stock list. Position
    // and batch are not among the keys, since they are what the pick is there to supply.
    s.match = {{QStringLiteral("产品编号")},
               {QStringLiteral("定尺")},
               {QStringLiteral("颜色")},
               {QStringLiteral("合金牌")}};
    s.needs = {QStringLiteral("货位")};
    using B = StockFill::Blank;
    // The first two fills rename: the record's 重量(t) and 支数 go to the line's stock columns,
    // because the line has its own fields under those captions for the quantities being entered. A
    // record with 40 pieces sets 库存支数 to 40 and leaves 支数 alone.
    s.fills = {{QStringLiteral("库存重量(t)"), QStringLiteral("重量(t)"), B::Zero},
               {QStringLiteral("库存支数"), QStringLiteral("支数"), B::Zero},
               {QStringLiteral("产品编号")},
               {QStringLiteral("定尺")},
               {QStringLiteral("颜色")},
               {QStringLiteral("合金牌")},
               {QStringLiteral("批号")},
               {QStringLiteral("posID")}};
    // A position typed over the picked one is looked up by its name.
    StockReset reset{{QStringLiteral("货位")}, {QStringLiteral("posID")}};
    // There is one reset with merged lists, so every trigger clears every field. With keysForget,
    // a new colour drops posID, batch and stock amounts, and so does typing over the position;
    // without it, only the position is a trigger and only posID is dropped.
    if (keysForget) {
        reset.by << QStringLiteral("产品编号") << QStringLiteral("定尺") << QStringLiteral("颜色")
                 << QStringLiteral("合金牌");
        reset.fields << QStringLiteral("批号") << QStringLiteral("库存支数") << QStringLiteral("库存重量(t)");
    }
    s.resets = {reset};
    s.questions = std::move(questions);
    return s;
}

// The same database column is read and written, at the common code width.
DocColumn codeColumn(const QString& caption, const QString& column, DocLineValue value) {
    return docfields::lineColumn(caption, db::adVarWChar, database::size::Code, column, column, value);
}

// In the lineColumn calls the fourth argument is what is read and the fifth the column written; an
// empty one leaves that direction out. Thus id is read but not written, and the two stock amounts
// are neither, being supplied by the stock pick.
QList<DocColumn> stockLineColumns(const QString& lineTable, int positionSize,
                                  const QList<DocColumn>& beforeRemark) {
    using docfields::lineColumn;
    using LV = DocLineValue;
    // Matches on the id alone. As a subselect it cannot multiply or drop lines: one whose position
    // is not found simply shows no name.
    const QString position =
        QStringLiteral("(SELECT pos FROM sto_Pos WHERE sto_Pos.id = %1.posID)").arg(lineTable);
    const int batch = database::size::Code;  // one width for batches, in every line store and table
    // The batch is stored trimmed by the entry and the edit window alike, as stock keys are.
    DocColumn batchColumn = lineColumn(QStringLiteral("批号"), db::adVarWChar, batch,
                                       QStringLiteral("agreeNum"), QStringLiteral("agreeNum"), LV::Trim);
    batchColumn.readOnly = true;
    DocColumn stockPieces = lineColumn(QStringLiteral("库存支数"), db::adBigInt, 0, {}, {}, LV::AsIs);
    stockPieces.readOnly = true;
    DocColumn stockWeight = lineColumn(QStringLiteral("库存重量(t)"), db::adDouble, 0, {}, {}, LV::AsIs);
    stockWeight.readOnly = true;
    stockWeight.format = QStringLiteral(".######");
    DocColumn weight = lineColumn(QStringLiteral("重量(t)"), db::adDouble, 0, QStringLiteral("weight"),
                                  QStringLiteral("weight"), LV::AsIs);
    weight.format = QStringLiteral(".######");
    // Shown by name but stored as posID. idField points to the hidden column below, which carries
    // the picked id; stockPick's reset empties it once the name is typed over.
    DocColumn place = lineColumn(QStringLiteral("货位"), db::adVarWChar, positionSize, position,
                                 QStringLiteral("posID"), LV::PositionId);
    place.idField = QStringLiteral("posID");
    DocColumn placeId =
        lineColumn(QStringLiteral("posID"), db::adBigInt, 0, QStringLiteral("posID"), {}, LV::AsIs);
    placeId.hidden = true;
    DocColumn lineRemark = lineColumn(QStringLiteral("备注"), db::adVarWChar, 50, QStringLiteral("remark"),
                                      QStringLiteral("remark"), LV::EmptyIfNull);
    lineRemark.width = 1500;
    QList<DocColumn> out{
        lineColumn(QStringLiteral("id"), db::adBigInt, 0, QStringLiteral("id"), {}, LV::AsIs),
        codeColumn(QStringLiteral("产品编号"), QStringLiteral("token"), LV::Trim),
        lineColumn(QStringLiteral("定尺"), db::adDouble, 0, QStringLiteral("fixSize"),
                   QStringLiteral("fixSize"), LV::AsIs),
        codeColumn(QStringLiteral("颜色"), QStringLiteral("oxColor"), LV::Trim),
        codeColumn(QStringLiteral("合金牌"), QStringLiteral("metal"), LV::Trim),
        place,
        batchColumn,
        stockPieces,
        stockWeight,
        lineColumn(QStringLiteral("支数"), db::adBigInt, 0, QStringLiteral("branchNum"),
                   QStringLiteral("branchNum"), LV::AsIs),
        weight,
    };
    // The caller's extra columns land between the weight and the remark, and the hidden posID
    // comes last.
    out << beforeRemark << lineRemark << placeId;
    return out;
}

// Derives the columns of a display list from those of an entry grid, leaving out the ones with
// nothing to read or nothing to show. From stockLineColumns without extras, 13 columns become 9:
// id, the two stock amounts and posID fall away.
QList<DocColumn> detailColumnsOf(const QList<DocColumn>& columns) {
    QList<DocColumn> out;
    for (const DocColumn& c : columns) {
        if (c.field == QStringLiteral("id") || c.load.isEmpty() || c.hidden)
            continue;
        DocColumn shown = c;
        // Changed on the copy only: the grid's own columns keep their write targets and their
        // read-only flags.
        shown.column.clear();
        shown.readOnly = false;
        out << shown;
    }
    return out;
}

// Three of the four product keys are demanded; 合金牌 is left out, so these checks accept a line
// without an alloy.
QList<DocLineCheck> keyChecks() {
    using C = DocLineCheck;
    return {
        {C::Required, QStringLiteral("产品编号"), {}, QStringLiteral("请选择产品编号!")},
        {C::Required, QStringLiteral("定尺"), {}, QStringLiteral("请输入定尺!")},
        {C::Required, QStringLiteral("颜色"), {}, QStringLiteral("请选择颜色!")},
    };
}

// The pick names must equal those set by tokenPick, oxColorPick and metalPick. The position's is a
// parameter because a window may offer either posPick or a stock pick under a name of its own.
QList<DocLineCheck> typedValueChecks(const QString& positionPick) {
    using C = DocLineCheck;
    return {
        {C::NotInList, QStringLiteral("产品编号"), QStringLiteral("tokenDropDown"),
         QStringLiteral("您输入的产品编号不存在!")},
        {C::NotInList, QStringLiteral("颜色"), QStringLiteral("oxColorDropDown"),
         QStringLiteral("您输入的颜色不存在!")},
        {C::NotInList, QStringLiteral("合金牌"), QStringLiteral("metalDropDown"),
         QStringLiteral("您输入的合金牌不存在!")},
        {C::NotInList, QStringLiteral("货位"), positionPick, QStringLiteral("您输入的货位不存在!")},
    };
}

// One column expression serves for selecting and grouping, and for filtering too unless a separate
// filter is given. The texts are copied into QStrings, so the caller's buffers need not outlive
// the call.
StatsDimension dimension(const char* key, const char* caption, bool ticked, const char* filterName,
                         std::function<db::Recordset()> list, const char* listField, const char* column,
                         const char* alias, StatsDimension::Kind kind, const char* filter) {
    using D = StatsDimension;
    const QString c = QString::fromUtf8(column);
    return D{QString::fromLatin1(key),
             QString::fromUtf8(caption),
             ticked,
             QString::fromLatin1(filterName),
             std::move(list),
             QString::fromLatin1(listField),
             c,
             QString::fromUtf8(alias),
             c,
             filter ? QString::fromUtf8(filter) : c,
             kind,
             D::Exact::Equals,
             D::Trim::Never,
             false,
             -1};
}

// Groups by a normalised key, so that differing spellings of one code fall into one row. The empty
// column passed to dimension() is only a filler: select, group and filterExpr are all replaced
// below.
StatsDimension keyDimension(const char* key, const char* caption, bool ticked, const char* filterName,
                            std::function<db::Recordset()> list, const char* listField, const QString& column,
                            const char* alias, const QString& entry) {
    using database::stock::keySpelling;
    StatsDimension d = dimension(key, caption, ticked, filterName, std::move(list), listField, "", alias);
    // One group can hold several spellings, so the selected text has to be an aggregate. With an
    // entry given, the dictionary's spelling wins; MIN over no match is NULL, and COALESCE then
    // falls back to the line's own.
    const QString met = QStringLiteral("MIN(%1)").arg(keySpelling(column));
    d.select = entry.isEmpty() ? met : QStringLiteral("COALESCE(MIN(%1), %2)").arg(keySpelling(entry), met);
    d.group = database::stock::textKey(column);
    d.filterExpr = QStringLiteral("TRIM(%1)").arg(column);
    return d;
}

// For a source whose column is already trimmed. This also gives up the dictionary spelling that
// keyDimension may have selected; the filter expression stays as it was.
StatsDimension overTrimmed(StatsDimension d, const QString& trimmedColumn) {
    d.select = QStringLiteral("MIN(%1)").arg(trimmedColumn);
    d.group = database::stock::trimmedKey(trimmedColumn);
    return d;
}

// Needs the joins of lineJoins: sto_Pos, pro_Catlog, pro_Token and the aliases oxColorEntry and
// metalEntry come from there.
QList<StatsDimension> lineDimensions(const QString& lineTable, bool cutLengthMustBeNumber) {
    const QByteArray t = lineTable.toUtf8();
    // Only the filter reads a missing cut length as 0, so filtering for 0 also finds lines without
    // one. Selecting and grouping use the bare column, where NULL and 0 remain separate rows.
    const QByteArray fixSize = t + ".fixSize", fixSizeFilter = "COALESCE(" + t + ".fixSize, 0)";
    const auto column = [&lineTable](const char* name) {
        return lineTable + QLatin1Char('.') + QLatin1String(name);
    };
    StatsDimension cut = dimension("fixSize", "按定尺", true, "fFixSize", {}, "", fixSize.constData(), "定尺",
                                   StatsDimension::Kind::Number, fixSizeFilter.constData());
    cut.exactNeedsNumber = cutLengthMustBeNumber;
    return {
        dimension("pos", "按货位", false, "fpos", &filterDataList::getPos, "pos", "sto_Pos.pos", "货位"),
        dimension("catlog", "按系列", true, "fCatlog", &filterDataList::getCatlog, "catlog",
                  "pro_Catlog.catlog", "系列"),
        keyDimension("token", "按产品编号", true, "fToken", &filterDataList::getToken, "token",
                     column("token"), "产品编号", QStringLiteral("pro_Token.token")),
        cut,
        keyDimension("oxColor", "按颜色", true, "fOxColor", &filterDataList::getOxColor, "oxColor",
                     column("oxColor"), "颜色", QStringLiteral("oxColorEntry.v")),
        keyDimension("metal", "按合金牌", true, "fmetal", &filterDataList::getMetal, "metal", column("metal"),
                     "合金牌", QStringLiteral("metalEntry.v")),
    };
}

QList<StatsMeasure> lineMeasures(const QString& lineTable) {
    // The theoretical weight is pieces times cut length times unit weight, divided by 1000: 10
    // pieces of 6 at 1.5 give 90, shown as 0.09. A line whose product has no live entry yields
    // NULL, which SUM skips, so it still counts in the first two measures but not here.
    return {
        {QStringLiteral("sum(%1.branchNum)").arg(lineTable), QStringLiteral("支数")},
        {QStringLiteral("sum(%1.weight)").arg(lineTable), QStringLiteral("重量(t)")},
        {QStringLiteral("sum(%1.branchNum * %1.fixSize * pro_Token.unitWeight) / 1000").arg(lineTable),
         QStringLiteral("理论重量(t)")},
    };
}

// Overwrites the source, condition and date fields of the setup and leaves the rest, so dimensions
// and measures may be set before or after.
void documentLines(StatsSetup& s, const QString& header, const QString& line, const QString& joins,
                   const QString& dateColumn, const QString& dateCaption) {
    // The trailing space separates the caller's joins from the ON clause. Although the header is
    // outer-joined, the condition below tests its columns, so a line without a header is dropped.
    s.source =
        QStringLiteral("FROM %2 LEFT JOIN %1 ON %1.id = %2.mainID AND %2.visible = 1 ").arg(header, line) +
        joins;
    s.condition = QStringLiteral("%1.visible = 1 AND %1.valid = 1 AND %2.visible = 1").arg(header, line);
    s.dateColumn = header + QLatin1Char('.') + dateColumn;
    s.dateCaption = dateCaption;
}

// Left joins throughout, so a line whose position, product, colour or alloy is not in the
// dictionaries stays in the totals.
QString lineJoins(const QString& lineTable) {
    using database::stock::textKey;
    // One row per key of the live entries of a dictionary, so that the join adds no line.
    const auto entries = [&lineTable](const char* table, const char* column) {
        const QString c = QLatin1String(column);
        // For oxColor this gives the alias oxColorEntry, with k as the key to join on and v as the
        // spelling to show; lineDimensions relies on both the alias and v.
        return QStringLiteral(
                   " LEFT JOIN (SELECT %1 AS k, MIN(%2) AS v FROM %3 WHERE visible = 1 GROUP BY %1) "
                   "%4Entry ON %4Entry.k = %5")
            .arg(textKey(c), database::stock::keySpelling(c), QLatin1String(table), c,
                 textKey(lineTable + QLatin1Char('.') + c));
    };
    // The visible test of pro_Token belongs in its ON clause: in the WHERE condition it would
    // remove lines of withdrawn products instead of leaving their product columns NULL. pro_Catlog
    // has to follow, since it is reached through pro_Token.catlogID.
    return QStringLiteral(
               "LEFT JOIN sto_Pos ON sto_Pos.id = %1.posID "
               "LEFT JOIN pro_Token ON %2 = %3 AND COALESCE(pro_Token.visible, 0) = 1 "
               "LEFT JOIN pro_Catlog ON pro_Catlog.id = pro_Token.catlogID")
               .arg(lineTable, database::stock::codeKey(QStringLiteral("pro_Token.token")),
                    database::stock::codeKey(lineTable + QStringLiteral(".token"))) +
           entries("pro_OxColor", "oxColor") + entries("pro_Metal", "metal");
}

}  // namespace orvo::client::productline
