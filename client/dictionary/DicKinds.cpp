/*
 * Holds the lookup kinds as data and does their database work: reading a kind's live rows and
 * writing one save. The builder functions fill a list once, and the find functions return pointers
 * into it. The route chosen for a kind decides which connection reads it, which fields its rows
 * have and which field takes the key of a newly stored row. Column captions tie the parts
 * together, since grid fields, the name column and the reference column are all looked up by
 * caption. Saving hides deleted rows by clearing their visible flag and inserts the new ones
 * within one transaction.
 */
#include "client/dictionary/DicKinds.h"

#include "client/core/MainClassData.h"
#include "platform/db/Sql.h"

#include <QStringList>

namespace orvo::client {

using db::Connection;
using db::Recordset;

namespace {

// The text fields of the copied layout hold what the tables' lookup columns hold.
constexpr int kTextSize = 50;

// A kind of one text column, copied: its table's live rows ordered by that column.
DicKind oneColumn(const char* key, const char* caption, const char* table, const char* tableColumn,
                  const char* gridCaption, const char* routine) {
    DicKind k;
    k.key = QLatin1String(key);
    k.caption = QString::fromUtf8(caption);
    k.table = QLatin1String(table);
    k.route = DicRoute::Copied;
    // One suffix gives both names: "Team" yields "showTeam" and "doSaveTeam".
    k.loadRoutine = QStringLiteral("show") + QLatin1String(routine);
    k.saveRoutine = QStringLiteral("doSave") + QLatin1String(routine);
    // For the alloys this gives "SELECT * FROM pro_Metal WHERE visible = 1 ORDER BY metal". The
    // star also brings the id that loadDicRows copies.
    k.loadSql = QStringLiteral("SELECT * FROM %1 WHERE visible = 1 ORDER BY %2")
                    .arg(k.table, QLatin1String(tableColumn));
    k.columns = {
        DicColumn{QString::fromUtf8(gridCaption), QLatin1String(tableColumn), QLatin1String(tableColumn)}};
    // This is the caption, not the table column. It must stay equal to a caption in columns,
    // because writeDicChanges looks the column up by it and uses the result unchecked.
    k.nameColumn = k.columns.first().caption;
    return k;
}

DicKind team() {
    DicKind k = oneColumn("team", "班组信息", "team", "name", "班组名称", "Team");
    // A workshop deleted since still shows its name; a missing one sorts first, as it always did.
    k.loadSql = QStringLiteral(
        "SELECT *, (SELECT name FROM workShop WHERE workShop.id = team.workShopID) AS \"workShop\""
        " FROM team WHERE visible = 1 ORDER BY \"workShop\" NULLS FIRST, name");
    // The grid shows the name from the query's alias, while a new row writes the workshop's id to
    // workShopID.
    k.columns << DicColumn{QStringLiteral("所属车间"), QStringLiteral("workShop"),
                           QStringLiteral("workShopID")};
    // The check text differs from the kind's own caption, so findDicKindByCheck finds this kind
    // only by the text given here.
    k.reference = DicReference{QStringLiteral("所属车间"),
                               QStringLiteral("班组管理"),
                               QStringLiteral("SELECT name FROM workShop WHERE visible = 1 ORDER BY name"),
                               QStringLiteral("name"),
                               QStringLiteral("您输入的所属车间不存在!"),
                               &mainClass::getWorkShopByName};
    return k;
}

DicKind positions() {
    DicKind k = oneColumn("pos", "货位设置", "sto_Pos", "pos", "货位", "Pos");
    k.route = DicRoute::Detached;
    // Detached rows are shown as they were read, so the alias has to equal the column's caption
    // for lookups by caption to find the field.
    k.loadSql = QStringLiteral(
        "SELECT id, vtID AS \"vtID\", pos AS \"货位\" FROM sto_Pos WHERE visible = 1 ORDER BY pos");
    return k;
}

DicKind productCodes() {
    DicKind k = oneColumn("token", "产品编号", "pro_Token", "token", "产品编号", "Token");
    k.route = DicRoute::Detached;
    // A code whose series row is missing shows no series and sorts first.
    k.loadSql = QStringLiteral(
        "SELECT pro_Token.id, pro_Token.vtID AS \"vtID\", pro_Token.token AS \"产品编号\","
        " pro_Catlog.catlog AS \"所属系列\", pro_Token.unitWeight AS \"单重(公斤)\""
        " FROM pro_Token LEFT JOIN pro_Catlog ON pro_Catlog.id = pro_Token.catlogID"
        " WHERE pro_Token.visible = 1"
        " ORDER BY \"所属系列\" NULLS FIRST, \"产品编号\", \"单重(公斤)\" NULLS FIRST");
    // The sources stay empty because loadDicRows returns detached rows before it uses them. The
    // last flag marks the weight as a number, which newDicRows passes on without trimming.
    k.columns << DicColumn{QStringLiteral("所属系列"), QString(), QStringLiteral("catlogID")}
              << DicColumn{QStringLiteral("单重(公斤)"), QString(), QStringLiteral("unitWeight"), true};
    k.reference =
        DicReference{QStringLiteral("所属系列"),
                     QStringLiteral("产品编号"),
                     QStringLiteral("SELECT catlog FROM pro_Catlog WHERE visible = 1 ORDER BY catlog"),
                     QStringLiteral("catlog"),
                     QStringLiteral("您输入的所属系列不存在!"),
                     &mainClass::getCatLogByName};
    return k;
}

QList<DicKind> buildKinds() {
    return {
        oneColumn("workShop", "车间信息", "workShop", "name", "车间名称", "WorkShop"),
        team(),
        oneColumn("stoInType", "入库类型", "sto_InType", "inType", "入库类型", "StoInType"),
        oneColumn("stoOutType", "出库类型", "sto_OutType", "outType", "出库类型", "StoOutType"),
        oneColumn("modelCatlog", "模具系列", "modelCatlog", "catlog", "系列名称", "ModelCatlog"),
        positions(),
        oneColumn("catlog", "产品系列", "pro_Catlog", "catlog", "系列名称", "Catlog"),
        productCodes(),
        oneColumn("oxColor", "颜色设置", "pro_OxColor", "oxColor", "颜色", "OxColor"),
        oneColumn("metal", "合 金 牌", "pro_Metal", "metal", "合金牌", "Metal"),
    };
}

// Turns a missing field into a DbError, so that a negative index never reaches valueAt.
int fieldOf(const Recordset& rows, const QString& name) {
    const int index = rows.fieldIndex(name);
    if (index < 0)
        throw db::DbError(db::DbError::BadArgument, QStringLiteral("ORVO"),
                          QStringLiteral("The rows have no field %1.").arg(name));
    return index;
}

// Null, text that is no number, zero and negative values all come back as 0, the mark of a row not
// yet stored.
qint32 positiveId(const QVariant& v) {
    bool ok = false;
    const qint32 id = v.toInt(&ok);
    return ok && id > 0 ? id : 0;
}

}  // namespace

QString DicKind::keyColumn() const {
    return route == DicRoute::Copied ? QStringLiteral("ID") : QStringLiteral("vtID");
}

QStringList DicKind::hiddenColumns() const {
    return route == DicRoute::Copied ? QStringList{QStringLiteral("ID")}
                                     : QStringList{QStringLiteral("id"), QStringLiteral("vtID")};
}

const DicColumn* DicKind::column(const QString& caption) const {
    for (const DicColumn& c : columns)
        if (c.caption == caption)
            return &c;
    return nullptr;
}

// The order here must match the one in which loadDicRows appends values: the data columns first,
// the key last.
QList<db::Field> DicKind::copiedFields() const {
    QList<db::Field> fields;
    for (const DicColumn& c : columns)
        fields << (c.number ? db::Field{c.caption, db::adDouble, 8}
                            : db::Field{c.caption, db::adVarWChar, kTextSize});
    fields << db::Field{QStringLiteral("ID"), db::adInteger, 4};
    return fields;
}

// Built on the first call and kept until the program ends, so the pointers handed out by the find
// functions stay valid.
const QList<DicKind>& dicKinds() {
    static const QList<DicKind> kinds = buildKinds();
    return kinds;
}

const DicKind* findDicKind(const QString& key) {
    for (const DicKind& k : dicKinds())
        if (k.key == key)
            return &k;
    return nullptr;
}

const DicKind* findDicKindByCheck(const QString& checkKind) {
    for (const DicKind& k : dicKinds())
        if (k.reference && k.reference->checkKind == checkKind)
            return &k;
    return nullptr;
}

// Copied rows have no vtID field, so the function must return before asking for it, or fieldOf
// would throw. In a detached row stored by this window the id is empty and vtID holds, say, 57, so
// the result is 57.
qint32 storedId(const DicKind& kind, const Recordset& rows, int position) {
    const qint32 id = positiveId(rows.valueAt(position, fieldOf(rows, QStringLiteral("ID"))));
    if (id > 0 || kind.route == DicRoute::Copied)
        return id;
    return positiveId(rows.valueAt(position, fieldOf(rows, QStringLiteral("vtID"))));
}

bool isStoredRow(const DicKind& kind, const Recordset& rows, int position) {
    return storedId(kind, rows, position) > 0;
}

Recordset loadDicRows(const DicKind& kind, const QString& connectionString, Connection& shared) {
    if (kind.route == DicRoute::Detached)
        return shared.query(kind.loadSql);
    Connection own;
    own.open(connectionString);
    const Recordset result = own.query(kind.loadSql);
    // Field positions are resolved once before the loop, so a query lacking a column fails even
    // when it returns no rows.
    QList<int> sources;
    for (const DicColumn& c : kind.columns)
        sources << fieldOf(result, c.source);
    sources << fieldOf(result, QStringLiteral("id"));
    Recordset rows(kind.copiedFields());
    for (int p = 1; p <= result.recordCount(); ++p) {
        QVariantList values;
        for (int f : sources)
            values << result.valueAt(p, f);
        rows.appendRaw(values);
    }
    // Leaves the copied recordset on its first row instead of the last one appended; an empty one
    // has no row to move to.
    if (rows.recordCount() > 0)
        rows.moveFirst();
    return rows;
}

DicWriteResult writeDicChanges(Connection& cn, const DicKind& kind, const QList<qint32>& deletedIds,
                               const QList<DicNewRow>& rows) {
    QStringList columns, marks;
    for (const DicColumn& c : kind.columns) {
        columns << c.tableColumn;
        marks << QStringLiteral("?");
    }
    // For a team this reads "INSERT INTO team (name, workShopID, visible) VALUES (?, ?, 1)".
    // Values must therefore arrive in the order of the kind's columns.
    const QString insertSql =
        QStringLiteral("INSERT INTO %1 (%2, visible) VALUES (%3, 1)")
            .arg(kind.table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    // The parameter is only lowered, not trimmed, because newDicRows has already trimmed the name.
    const QString liveNameSql =
        QStringLiteral("SELECT id FROM %1 WHERE visible = 1 AND lower(trim(%2)) = lower(?)")
            .arg(kind.table, kind.column(kind.nameColumn)->tableColumn) +
        db::Sql::limit(1);

    DicWriteResult result;
    // Begun outside the try block, so a failure to begin does not lead to a rollback.
    cn.beginTrans();
    try {
        // Two workstations saving the same kind one after the other: the second sees what the
        // first stored before it checks its names.
        cn.execute(db::Sql::lockForWrite(kind.table, cn.engine()));
        // An empty list would produce "IN ()", which is not standard SQL. The update comes before
        // the name checks so that a name freed by this save can be used again.
        if (!deletedIds.isEmpty()) {
            QStringList idMarks;
            QVariantList ids;
            for (qint32 id : deletedIds) {
                idMarks << QStringLiteral("?");
                ids << id;
            }
            cn.execute(QStringLiteral("UPDATE %1 SET visible = 0 WHERE id IN (%2)")
                           .arg(kind.table, idMarks.join(QStringLiteral(", "))),
                       ids);
        }
        for (int i = 0; i < rows.size(); ++i) {
            // Also sees rows inserted earlier in this loop: of two new rows with the same name,
            // the second is reported, with its index in rows.
            if (cn.query(liveNameSql, {rows.at(i).name}).recordCount() > 0) {
                cn.rollbackTrans();
                // The ids collected so far belong to inserts that were just rolled back.
                result.ids.clear();
                result.duplicate = i;
                return result;
            }
            result.ids << qint32(cn.insert(insertSql, rows.at(i).values));
        }
        cn.commitTrans();
    } catch (...) {
        cn.rollbackTrans();
        throw;
    }
    return result;
}

}  // namespace orvo::client
