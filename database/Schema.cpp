#include "database/Schema.h"

#include "database/StockSql.h"
#include "platform/db/Sql.h"

#include <QRegularExpression>

namespace orvo::database {

namespace {

using T = ColumnType;

Column id() {
    return {QStringLiteral("id"), T::Id, 0, {}};
}
Column integer(const char* n, const char* def = nullptr) {
    return {QString::fromLatin1(n), T::Integer, 0, def ? QString::fromLatin1(def) : QString()};
}
Column small(const char* n, const char* def = nullptr) {
    return {QString::fromLatin1(n), T::SmallInt, 0, def ? QString::fromLatin1(def) : QString()};
}
Column dbl(const char* n) {
    return {QString::fromLatin1(n), T::Double, 0, {}};
}
Column text(const char* n, int size) {
    return {QString::fromLatin1(n), T::Text, size, {}};
}
Column longText(const char* n) {
    return {QString::fromLatin1(n), T::LongText, 0, {}};
}
Column date(const char* n) {
    return {QString::fromLatin1(n), T::DateTime, 0, {}};
}

// Soft delete: rows are live from their insert on.
Column visible() {
    return small("visible", "1");
}
// A document header is a reserved number until its first save writes 1.
Column valid() {
    return small("valid", "0");
}
Column madeBy() {
    return text("madeBy", size::PersonName);
}
Column docNumber() {
    return text("token", size::DocNumber);
}

Table lookup(const char* name, QList<Column> own) {
    QList<Column> cols{id()};
    cols += own;
    cols += visible();
    return {QString::fromLatin1(name), cols, {}};
}

// A document line table: id, mainID, the kind's columns, visible.
Table lines(const char* name, QList<Column> own) {
    QList<Column> cols{id(), integer("mainID")};
    cols += own;
    cols += visible();
    return {QString::fromLatin1(name), cols, {QStringLiteral("mainID")}};
}

// A document header: id, token, the kind's columns, madeBy, remark, remarkTxt, valid, visible.
Table header(const char* name, QList<Column> own) {
    QList<Column> cols{id(), docNumber()};
    cols += own;
    cols += {madeBy(), longText("remark"), longText("remarkTxt"), valid(), visible()};
    return {QString::fromLatin1(name),
            cols,
            {QStringLiteral("token"), QStringLiteral("visible, valid, token, id")}};
}

QList<Table> buildTables() {
    using namespace size;
    QList<Table> t;

    // Lookup dictionaries.
    t << lookup("workShop", {text("name", Lookup)});
    t << lookup("team", {text("name", Lookup), integer("workShopID")});
    t << lookup("sto_InType", {text("inType", Lookup)});
    t << lookup("sto_OutType", {text("outType", Lookup)});
    t << lookup("modelCatlog", {text("catlog", Lookup)});
    t << lookup("sto_Pos", {text("pos", Lookup), integer("vtID")});
    t << lookup("pro_Catlog", {text("catlog", Lookup)});
    t << lookup("pro_Token", {text("token", Code), integer("catlogID"), dbl("unitWeight"), integer("vtID")});
    t << lookup("pro_OxColor", {text("oxColor", Lookup)});
    t << lookup("pro_Metal", {text("metal", Lookup)});

    // Customers, their contacts, sales areas.
    t << Table{QStringLiteral("customer"),
               {id(), text("simpleName", ShortText), text("name", LongText), text("eName", LongText),
                text("chief", PersonName), text("address", LongText), text("postCode", PostCode),
                text("phone", ShortText), text("fax", ShortText), text("http", LongText),
                text("email", LongText), integer("area"), text("bank", LongText), text("bankCode", ShortText),
                small("active"), longText("remark"), longText("remarkTxt"), visible()},
               {QStringLiteral("visible, active, simpleName, id"),
                // The customer statistics read their groups a block of short names at a time.
                QStringLiteral("visible, simpleName")}};
    t << lines("conactor", {text("name", PersonName), text("position", ShortText), text("phone", ShortText),
                            text("address", ShortText), text("postCode", ShortText), text("email", ShortText),
                            text("fax", ShortText), text("remark", LineRemark)});
    t << Table{QStringLiteral("area"), {id(), text("area", Lookup), integer("topID", "0"), visible()}, {}};

    // Product receipts.
    t << header("sto_In", {date("madeDate"), integer("typeID"), text("submitCop", ShortText),
                           text("submitPsn", PersonName), integer("stoInCop"), text("stoInPsn", PersonName),
                           dbl("totalWeight")});
    t << lines("sto_InDetail",
               {text("token", Code), dbl("fixSize"), text("oxColor", Code), text("metal", Code),
                text("agreeNum", Code), integer("branchNum"), dbl("bundleNum"), integer("posID"),
                dbl("weight"), text("remark", LineRemark)});
    // Product issues.
    t << header("sto_Out", {date("madeDate"), integer("outDept"), integer("outPsn"), integer("outType"),
                            text("useDept", ShortText), text("pickUpPsn", PersonName), dbl("totalWeight")});
    t << lines("sto_OutDetail", {text("token", Code), dbl("fixSize"), text("oxColor", Code),
                                 text("metal", Code), text("agreeNum", Code), integer("branchNum"),
                                 dbl("weight"), integer("posID"), text("remark", LineRemark)});
    // Product relocations.
    t << header("sto_ProStoreChangePos", {date("madeDate"), text("changePsn", PersonName)});
    t << lines("sto_ProStoreChangeDetail",
               {text("token", Code), dbl("fixSize"), text("oxColor", Code), text("metal", Code),
                text("agreeNum", Code), integer("branchNum"), integer("posID"), integer("toPosID"),
                text("remark", LineRemark)});
    // Sales orders.
    t << header("orderForm",
                {integer("cstID"), date("madeDate"), text("pickUpPsn", PersonName), integer("saleID"),
                 integer("outDept"), integer("outPsn"), text("transeWay", ShortText), date("transeDate"),
                 text("transePsn", PersonName), text("transeAddress", LongText),
                 text("transePhone", ShortText), dbl("totalWeight"), dbl("shouldPay")});
    // The customer detail lists a customer's orders (and returns) by it.
    t.last().indexes << QStringLiteral("cstID");
    t << lines("orderDetail",
               {text("token", Code), dbl("fixSize"), text("oxColor", Code), text("metal", Code),
                text("agreeNum", Code), integer("branchNum"), dbl("weight"), dbl("unitPrice"), dbl("price"),
                text("remark", LineRemark), integer("posID")});
    // Sales returns.
    t << header("orderBack", {integer("cstID"), integer("saleID"), integer("inDept"), integer("inPsn"),
                              text("backReason", LongText), date("madeDate"), text("backPsn", PersonName),
                              dbl("totalWeight"), dbl("shouldPay")});
    t.last().indexes << QStringLiteral("cstID");
    t << lines("orderBackDetail",
               {text("token", Code), dbl("fixSize"), text("agreeNum", Code), text("oxColor", Code),
                text("metal", Code), integer("branchNum"), dbl("weight"), dbl("unitPrice"), dbl("price"),
                text("remark", LineRemark), integer("posID")});
    // Ingot receipts, issues, relocations.
    t << header("ingotIn", {date("inDate"), integer("typeID"), text("inCstName", LongText),
                            text("checkPsn", PersonName), integer("inDept"), text("inStoPsn", PersonName)});
    // Its list reads live, saved receipts newest first, and counts them with their receipt type's
    // key from the index alone (a receipt entered out of date order would otherwise cost a visit
    // of its row).
    t.last().indexes << QStringLiteral("visible, valid, inDate, id, typeID");
    t << lines("ingotInDetail",
               {text("metal", Code), text("agreeNum", Code), text("token", Code), integer("branchNum"),
                dbl("weight"), integer("posID"), text("remark", LineRemark)});
    t << header("ingotOut", {integer("outDept"), integer("outPsn"), integer("outType"),
                             text("useDept", ShortText), date("madeDate"), text("pickUpPsn", PersonName),
                             integer("totalBranch"), dbl("totalWeight")});
    t << lines("ingotOutDetail",
               {text("token", Code), text("agreeNum", Code), text("metal", Code), integer("branchNum"),
                dbl("weight"), integer("posID"), text("remark", LineRemark)});
    t << header("ingotChangePos", {date("madeDate"), text("changePsn", PersonName)});
    t << lines("ingotChangePosDetail",
               {text("token", Code), text("agreeNum", Code), text("metal", Code), integer("branchNum"),
                dbl("weight"), integer("posID"), integer("toPosID"), text("remark", LineRemark)});

    // Dies: register, use, trial, scrap, repair.
    t << Table{QStringLiteral("modelIn"),
               {id(),
                text("token", Code),
                text("catLog", Lookup),
                text("madeCorp", LongText),
                date("inDate"),
                text("checkPsn", PersonName),
                text("metal", ShortText),
                text("gauge", ShortText),
                dbl("holeNum"),
                integer("posID"),
                dbl("pinchWeight"),
                madeBy(),
                longText("remark"),
                longText("remarkTxt"),
                visible(),
                small("isOld"),
                // The tonnes of the die's live uses, kept by the rules on modelUse (ruleStatements)
                // in the transaction of every write of a use, so that no read sums the uses again.
                {QStringLiteral("usedWeight"), T::Double, 0, QStringLiteral("0")},
                // What the die browser shows of the die's position and scrap records, kept by the
                // rules on modelIn, sto_Pos and modelReject in the transaction of every write, so
                // that the browser orders by them through an index: the position's name (Null
                // without one), whether a live scrap record exists (1) or not (0), and the earliest
                // live scrap date.
                text("posName", Lookup),
                small("scrapped", "0"),
                date("scrapDate")},
               // The list reads live dies by number, the browser also those of a series (its name
               // ignoring case and trailing blanks); the existence check compares the number
               // trimmed and ignoring case; a position's rename finds its dies by position.
               {QStringLiteral("visible, token, id"), QStringLiteral("lower(trim(token))"),
                QStringLiteral("visible, lower(rtrim(catLog)), token, id"), QStringLiteral("posID")}};
    t << Table{QStringLiteral("modelUse"),
               {id(), text("formNo", ShortText), integer("modelID"), date("useDate"), text("ingotType", Code),
                dbl("ingotLength"), dbl("ingotBranch"), dbl("pinchWeight"), dbl("thick"), integer("useTeam"),
                text("usePsn", PersonName), madeBy(), longText("remark"), longText("remarkTxt"), visible(),
                text("bug", LongText), text("fixPsn", PersonName)},
               {QStringLiteral("modelID")}};
    t << Table{
        QStringLiteral("modelTest"),
        {id(), text("formNo", ShortText), integer("modelID"), date("testTime"), text("operator", PersonName),
         text("checkPsn", PersonName), text("result", ShortText), text("approach", LongText),
         text("fixPsn", PersonName), text("machine", ShortText), text("lostReason", LongText),
         text("lostReasonTxt", LongText), madeBy(), longText("remark"), longText("remarkTxt"), visible()},
        {QStringLiteral("modelID")}};
    t << Table{QStringLiteral("modelReject"),
               {id(), text("formNo", ShortText), integer("modelID"), date("rejectDate"),
                text("rejectReason", LongText), text("rejectPsn", PersonName), madeBy(), longText("remark"),
                longText("remarkTxt"), visible()},
               {QStringLiteral("modelID")}};
    t << Table{QStringLiteral("modelFix"),
               {id(), integer("modelID"), date("madeDate"), text("bug", LongText), text("fixPsn", PersonName),
                text("sendPsn", PersonName), text("fixWay", LongText), madeBy(), longText("remark"),
                longText("remarkTxt"), visible()},
               {QStringLiteral("modelID")}};

    // Persons (the users), departments, the company, roles.
    t << Table{QStringLiteral("person"),
               {id(),
                text("name", PersonName),
                text("account", ShortText),
                text("password", Password),
                text("gender", Gender),
                integer("deptID", "0"),
                integer("characterID"),
                text("job", ShortText),
                text("title", ShortText),
                date("birthday"),
                text("born", ShortText),
                longText("resume"),
                longText("resumeTxt"),
                text("email", LongText),
                text("phone", ShortText),
                text("mobile", ShortText),
                text("address", LongText),
                longText("remark"),
                small("pageSize"),
                small("autoPy"),
                small("isSound"),
                small("queryFlag"),
                visible()},
               {}};
    t << Table{
        QStringLiteral("department"), {id(), text("deptName", Lookup), integer("topID", "0"), visible()}, {}};
    t << Table{QStringLiteral("company"),
               {id(), text("name", LongText), text("simpleName", ShortText), text("eName", LongText),
                text("address", LongText), text("postCode", PostCode), text("chief", PersonName),
                text("phone", ShortText), text("fax", ShortText), text("http", LongText),
                text("bank", LongText), text("bankCode", ShortText), text("email", LongText), visible()},
               {}};
    t << Table{QStringLiteral("character"),
               {id(), text("name", Lookup), text("description", Lookup), longText("warrant"), visible()},
               {}};

    // Current stock, rebuilt by the stock routines only.
    t << Table{QStringLiteral("sto_proStoreInfo"),
               {integer("posID"), text("posName", Lookup), text("catLog", Lookup), text("token", Code),
                dbl("fixSize"), text("oxColor", Code), text("metal", Code), text("agreeNum", Code),
                integer("branchNum"), dbl("weight"), dbl("calWeight")},
               {}};
    t << Table{QStringLiteral("sto_IngotStoreInfo"),
               {text("token", Code), text("agreeNum", Code), text("metal", Code), integer("posID"),
                text("posName", Lookup), integer("branchNum"), dbl("weight")},
               {}};
    // The movements of the live lines summed per key as stock counts it (texts trimmed, an empty
    // text stored as '', no position as -1, no cut length as 0) with the number of lines: what the
    // stock tables are grouped from, kept current by every save (stock::DocumentChange).
    t << Table{
        QStringLiteral("sto_proStoreSum"),
        {integer("posID"), text("token", Code), dbl("fixSize"), text("oxColor", Code), text("metal", Code),
         text("agreeNum", Code), integer("branchNum"), dbl("weight"), integer("lines")},
        {}};
    t << Table{QStringLiteral("sto_IngotStoreSum"),
               {integer("posID"), text("token", Code), text("agreeNum", Code), text("metal", Code),
                integer("branchNum"), dbl("weight"), integer("lines")},
               {}};

    // The version of this schema the database holds (one row), for upgradeSchema().
    t << Table{QStringLiteral("dbVersion"), {integer("version")}, {}};
    return t;
}

QString columnDdl(const Column& c, db::Engine engine) {
    QString s = c.name + QLatin1Char(' ');
    if (c.type == T::Id)
        return s + db::Sql::idColumnDdl(engine);
    s += sqlType(c, engine);
    if (!c.defaultSql.isEmpty())
        s += QStringLiteral(" DEFAULT ") + c.defaultSql;
    if (engine == db::Engine::SQLite) {
        // SQLite does not enforce the declared length; the check makes it refuse what PostgreSQL
        // refuses, so a too-long text fails the same way on both engines.
        if (c.type == T::Text)
            s += QStringLiteral(" CHECK (length(%1) <= %2)").arg(c.name).arg(c.size);
        // A date is kept as the one text "yyyy-MM-dd HH:mm:ss", which datetime() gives back
        // unchanged (the modifier makes it count the days, so that 30 February comes back as
        // 1 March); any other text (another form, a date with milliseconds, no such day, no date at
        // all) is refused, as PostgreSQL refuses what is no timestamp.
        if (c.type == T::DateTime)
            s += QStringLiteral(" CHECK (datetime(%1, '+0 seconds') IS %1)").arg(c.name);
    }
    return s;
}

}  // namespace

const QList<Table>& tables() {
    static const QList<Table> all = buildTables();
    return all;
}

const Table* findTable(const QString& name) {
    for (const Table& t : tables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

const Column* findColumn(const QString& table, const QString& column) {
    const Table* t = findTable(table);
    if (!t)
        return nullptr;
    for (const Column& c : t->columns)
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

int definedSize(const QString& table, const QString& column) {
    const Column* c = findColumn(table, column);
    if (!c)
        return -1;
    return c->type == T::Text ? c->size : 0;
}

QString sqlType(const Column& c, db::Engine) {
    switch (c.type) {
        case T::Id:
        case T::Integer:
            return QStringLiteral("INTEGER");
        case T::SmallInt:
            return QStringLiteral("SMALLINT");
        case T::Double:
            return QString::fromLatin1(db::Sql::kRealType);
        case T::Text:
            return QStringLiteral("VARCHAR(%1)").arg(c.size);
        case T::LongText:
            return QStringLiteral("TEXT");
        case T::DateTime:
            return QStringLiteral("TIMESTAMP");
    }
    return {};
}

QString createTableStatement(const Table& t, db::Engine engine, const QString& name) {
    QStringList cols;
    for (const Column& c : t.columns)
        cols << QStringLiteral("  ") + columnDdl(c, engine);
    return QStringLiteral("CREATE TABLE %1 (\n%2\n)")
        .arg(name.isEmpty() ? t.name : name, cols.join(QStringLiteral(",\n")));
}

QStringList indexStatements(const Table& t) {
    QStringList out;
    for (const QString& columns : t.indexes) {
        // The index's name from its columns or expression: "visible, token" -> visible_token,
        // "lower(trim(token))" -> lower_trim_token.
        QString name;
        for (const QString& part :
             columns.split(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), Qt::SkipEmptyParts))
            name += (name.isEmpty() ? QString() : QStringLiteral("_")) + part;
        out << QStringLiteral("CREATE INDEX IF NOT EXISTS ix_%1_%2 ON %1 (%3)").arg(t.name, name, columns);
    }
    return out;
}

QStringList dieOrderIndexStatements(db::Engine engine) {
    // The die browser lists live dies by a column it shows (texts ignoring letter case and trailing
    // blanks, Null first), then by number and id; each such index gives a block of that order as a
    // short scan, the tonnes, the position's name and the scrap state included, which the rules
    // keep in the die's row. Read backwards, it gives the order reversed. A descending sort keeps
    // the number and id ascending: a column of few values (a date, an alloy, a state) has an index
    // of that order too, or every run of one value would be sorted whole; the number and the
    // tonnes, nearly unique, need none.
    const bool pg = engine == db::Engine::PostgreSQL;
    struct Order {
        const char* name;
        QString expression;
        bool descending;
    };
    // SQLite reads the state through the browser's derived table with the collation of its value
    // named; the index names it too, so that the two expressions are one.
    const QString scrapped = pg ? dieScrappedText() : dieScrappedText() + QStringLiteral(" COLLATE BINARY");
    const QList<Order> orders{
        {"token", QStringLiteral("lower(rtrim(token))"), false},
        {"used", QStringLiteral("(coalesce(pinchWeight, 0) + coalesce(usedWeight, 0))"), false},
        {"inDate", QStringLiteral("inDate"), true},
        {"holeNum", QStringLiteral("holeNum"), true},
        {"madeCorp", QStringLiteral("lower(rtrim(madeCorp))"), true},
        {"metal", QStringLiteral("lower(rtrim(metal))"), true},
        {"gauge", QStringLiteral("lower(rtrim(gauge))"), true},
        {"pos", QStringLiteral("lower(rtrim(posName))"), true},
        {"scrapped", QStringLiteral("lower(rtrim(%1))").arg(scrapped), true},
        {"scrapDate", QStringLiteral("scrapDate"), true},
        {"catLog", QStringLiteral("lower(rtrim(catLog))"), true}};
    QStringList out;
    const QString index =
        QStringLiteral("CREATE INDEX IF NOT EXISTS ix_modelIn_order_%1 ON modelIn (visible, %2, token, id)");
    for (const Order& o : orders) {
        const QString name = QString::fromLatin1(o.name);
        // The series index among the table's own puts Null last on PostgreSQL, where the order
        // asks for it first; SQLite puts Null first in an ascending index, so that index serves
        // there.
        if (name != QLatin1String("catLog") || pg)
            out << index.arg(name, o.expression + (pg ? QStringLiteral(" NULLS FIRST") : QString()));
        // Descending, Null comes last on both engines.
        if (o.descending)
            out << index.arg(
                name + QStringLiteral("_desc"),
                o.expression + (pg ? QStringLiteral(" DESC NULLS LAST") : QStringLiteral(" DESC")));
    }
    return out;
}

QStringList tableStatements(db::Engine engine) {
    QStringList out;
    for (const Table& t : tables()) {
        out << createTableStatement(t, engine);
        out << indexStatements(t);
    }
    return out + stock::indexStatements(engine) + dieOrderIndexStatements(engine);
}

QStringList unreadableColumns() {
    // The password digests: no analysis needs them, and a digest read is one attacked at leisure.
    return {QStringLiteral("person.password")};
}

QStringList viewNames() {
    return {QStringLiteral("view_stoInfo"), QStringLiteral("view_getProTotalWeight"),
            QStringLiteral("view_IngotInfo")};
}

QStringList viewStatements(db::Engine engine) {
    return {QStringLiteral("CREATE VIEW view_stoInfo AS\n") + stock::productMovementsView(engine),
            QStringLiteral("CREATE VIEW view_getProTotalWeight AS\n") + stock::totalWeightView(),
            QStringLiteral("CREATE VIEW view_IngotInfo AS\n") + stock::ingotMovementsView(engine)};
}

QStringList dropStatements(db::Engine engine) {
    QStringList out;
    const QString cascade = engine == db::Engine::PostgreSQL ? QStringLiteral(" CASCADE") : QString();
    for (const QString& v : viewNames())
        out << QStringLiteral("DROP VIEW IF EXISTS %1%2").arg(v, cascade);
    for (auto it = tables().crbegin(); it != tables().crend(); ++it)
        out << QStringLiteral("DROP TABLE IF EXISTS %1%2").arg(it->name, cascade);
    // A table takes its triggers with it; PostgreSQL keeps their functions.
    if (engine == db::Engine::PostgreSQL)
        out << QStringLiteral("DROP FUNCTION IF EXISTS modelReject_dieGiven()")
            << QStringLiteral("DROP FUNCTION IF EXISTS modelUse_used()")
            << QStringLiteral("DROP FUNCTION IF EXISTS modelReject_scrap()")
            << QStringLiteral("DROP FUNCTION IF EXISTS modelIn_posName()")
            << QStringLiteral("DROP FUNCTION IF EXISTS sto_Pos_named()")
            << QStringLiteral("DROP FUNCTION IF EXISTS orvo_reserve_number(TEXT, TEXT)");
    return out;
}

QStringList adminRowStatements() {
    // The administrator: never listed, never restricted. Its password digest is written when the
    // database is installed (the initial password is a setting of the installation).
    return {
        QStringLiteral("INSERT INTO person (name, account, password, deptID, visible) "
                       "VALUES ('系统管理员', 'admin', NULL, 0, 1)")};
}

QStringList versionStatements() {
    return {QStringLiteral("DELETE FROM dbVersion"),
            QStringLiteral("INSERT INTO dbVersion (version) VALUES (%1)").arg(kSchemaVersion)};
}

QString dieScrappedText() {
    return QStringLiteral("CASE WHEN scrapped = 1 THEN '是' ELSE '否' END");
}

QStringList ruleStatements(db::Engine engine) {
    // A die's usedWeight is summed again from its live uses after each write of one of its uses
    // (the die a use leaves and the die it goes to). On PostgreSQL the die's row is locked first,
    // so that the sum, read after the lock, holds every use committed before it: two saves of uses
    // of one die never leave a sum that misses one of them.
    const QString sum = QStringLiteral(
        "UPDATE modelIn SET usedWeight = (SELECT coalesce(sum(pinchWeight), 0) FROM modelUse "
        "WHERE modelUse.modelID = modelIn.id AND modelUse.visible = 1) WHERE id ");
    // A die's scrap state and date follow every write of its scrap records the same way, and its
    // position's name every write of its position or of the position's row.
    const QString scrap = QStringLiteral(
        "UPDATE modelIn SET scrapped = CASE WHEN EXISTS (SELECT 1 FROM modelReject WHERE "
        "modelReject.modelID = modelIn.id AND modelReject.visible = 1) THEN 1 ELSE 0 END, "
        "scrapDate = (SELECT min(rejectDate) FROM modelReject WHERE modelReject.modelID = modelIn.id "
        "AND modelReject.visible = 1) WHERE id ");
    const QString dieNamed = QStringLiteral(
        "UPDATE modelIn SET posName = (SELECT pos FROM sto_Pos WHERE sto_Pos.id = modelIn.posID) ");
    if (engine == db::Engine::SQLite)
        return {
            QStringLiteral("CREATE TRIGGER IF NOT EXISTS modelReject_dieGiven BEFORE INSERT ON modelReject "
                           "WHEN NEW.modelID IS NULL BEGIN SELECT RAISE(ABORT, 'NOT NULL constraint failed: "
                           "modelReject.modelID'); END"),
            QStringLiteral(
                "CREATE TRIGGER IF NOT EXISTS modelUse_usedAdded AFTER INSERT ON modelUse BEGIN ") +
                sum + QStringLiteral("= NEW.modelID; END"),
            QStringLiteral("CREATE TRIGGER IF NOT EXISTS modelUse_usedChanged AFTER UPDATE OF modelID, "
                           "pinchWeight, visible ON modelUse BEGIN ") +
                sum + QStringLiteral("IN (OLD.modelID, NEW.modelID); END"),
            QStringLiteral(
                "CREATE TRIGGER IF NOT EXISTS modelUse_usedRemoved AFTER DELETE ON modelUse BEGIN ") +
                sum + QStringLiteral("= OLD.modelID; END"),
            QStringLiteral(
                "CREATE TRIGGER IF NOT EXISTS modelReject_scrapAdded AFTER INSERT ON modelReject BEGIN ") +
                scrap + QStringLiteral("= NEW.modelID; END"),
            QStringLiteral("CREATE TRIGGER IF NOT EXISTS modelReject_scrapChanged AFTER UPDATE OF modelID, "
                           "rejectDate, visible ON modelReject BEGIN ") +
                scrap + QStringLiteral("IN (OLD.modelID, NEW.modelID); END"),
            QStringLiteral(
                "CREATE TRIGGER IF NOT EXISTS modelReject_scrapRemoved AFTER DELETE ON modelReject BEGIN ") +
                scrap + QStringLiteral("= OLD.modelID; END"),
            QStringLiteral("CREATE TRIGGER IF NOT EXISTS modelIn_posAdded AFTER INSERT ON modelIn BEGIN ") +
                dieNamed + QStringLiteral("WHERE id = NEW.id; END"),
            QStringLiteral(
                "CREATE TRIGGER IF NOT EXISTS modelIn_posMoved AFTER UPDATE OF posID ON modelIn BEGIN ") +
                dieNamed + QStringLiteral("WHERE id = NEW.id; END"),
            QStringLiteral("CREATE TRIGGER IF NOT EXISTS sto_Pos_added AFTER INSERT ON sto_Pos BEGIN ") +
                dieNamed + QStringLiteral("WHERE posID = NEW.id; END"),
            QStringLiteral(
                "CREATE TRIGGER IF NOT EXISTS sto_Pos_renamed AFTER UPDATE OF id, pos ON sto_Pos BEGIN ") +
                dieNamed + QStringLiteral("WHERE posID IN (OLD.id, NEW.id); END"),
            QStringLiteral("CREATE TRIGGER IF NOT EXISTS sto_Pos_removed AFTER DELETE ON sto_Pos BEGIN ") +
                dieNamed + QStringLiteral("WHERE posID = OLD.id; END")};
    // PostgreSQL: a rule's function runs its update for the die a row leaves and the die it goes
    // to, each locked first, in id order.
    const auto perDie = [](const QString& function, const QString& update) {
        return QStringLiteral(
                   "CREATE OR REPLACE FUNCTION %1() RETURNS trigger AS $$ DECLARE "
                   "left_die INTEGER; new_die INTEGER; d INTEGER; BEGIN "
                   "IF TG_OP <> 'INSERT' THEN left_die := OLD.modelID; END IF; "
                   "IF TG_OP <> 'DELETE' THEN new_die := NEW.modelID; END IF; "
                   "FOR d IN SELECT DISTINCT x FROM (VALUES (left_die), (new_die)) AS v(x) "
                   "WHERE x IS NOT NULL ORDER BY x LOOP "
                   "PERFORM 1 FROM modelIn WHERE id = d FOR UPDATE; ")
                   .arg(function) +
               update + QStringLiteral("= d; END LOOP; RETURN NULL; END $$ LANGUAGE plpgsql");
    };
    return {
        perDie(QStringLiteral("modelUse_used"), sum),
        QStringLiteral("DROP TRIGGER IF EXISTS modelUse_used ON modelUse"),
        QStringLiteral("CREATE TRIGGER modelUse_used AFTER INSERT OR DELETE OR UPDATE OF modelID, "
                       "pinchWeight, visible ON modelUse FOR EACH ROW EXECUTE FUNCTION modelUse_used()"),
        QStringLiteral("CREATE OR REPLACE FUNCTION modelReject_dieGiven() RETURNS trigger AS $$ BEGIN IF "
                       "NEW.modelID IS NULL THEN RAISE EXCEPTION 'null value in column \"modelid\" of "
                       "relation \"modelreject\" violates not-null constraint' USING ERRCODE = "
                       "'not_null_violation'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql"),
        QStringLiteral("DROP TRIGGER IF EXISTS modelReject_dieGiven ON modelReject"),
        QStringLiteral("CREATE TRIGGER modelReject_dieGiven BEFORE INSERT ON modelReject FOR EACH ROW "
                       "EXECUTE FUNCTION modelReject_dieGiven()"),
        perDie(QStringLiteral("modelReject_scrap"), scrap),
        QStringLiteral("DROP TRIGGER IF EXISTS modelReject_scrap ON modelReject"),
        QStringLiteral(
            "CREATE TRIGGER modelReject_scrap AFTER INSERT OR DELETE OR UPDATE OF modelID, "
            "rejectDate, visible ON modelReject FOR EACH ROW EXECUTE FUNCTION modelReject_scrap()"),
        // The position's row is read under a share lock: a rename waits for the die's write
        // and then names its dies again, the die's write waits for a rename and reads the new name.
        QStringLiteral("CREATE OR REPLACE FUNCTION modelIn_posName() RETURNS trigger AS $$ BEGIN "
                       "NEW.posName := (SELECT pos FROM sto_Pos WHERE id = NEW.posID FOR SHARE); "
                       "RETURN NEW; END $$ LANGUAGE plpgsql"),
        QStringLiteral("DROP TRIGGER IF EXISTS modelIn_posName ON modelIn"),
        QStringLiteral(
            "CREATE TRIGGER modelIn_posName BEFORE INSERT OR UPDATE OF posID ON modelIn FOR EACH ROW "
            "EXECUTE FUNCTION modelIn_posName()"),
        QStringLiteral("CREATE OR REPLACE FUNCTION sto_Pos_named() RETURNS trigger AS $$ DECLARE "
                       "left_pos INTEGER; new_pos INTEGER; BEGIN "
                       "IF TG_OP <> 'INSERT' THEN left_pos := OLD.id; END IF; "
                       "IF TG_OP <> 'DELETE' THEN new_pos := NEW.id; END IF; ") +
            dieNamed +
            QStringLiteral("WHERE posID IN (left_pos, new_pos); RETURN NULL; END $$ LANGUAGE plpgsql"),
        QStringLiteral("DROP TRIGGER IF EXISTS sto_Pos_named ON sto_Pos"),
        QStringLiteral("CREATE TRIGGER sto_Pos_named AFTER INSERT OR DELETE OR UPDATE OF id, pos ON sto_Pos "
                       "FOR EACH ROW EXECUTE FUNCTION sto_Pos_named()")};
}

QStringList ruleDropStatements(db::Engine engine) {
    if (engine == db::Engine::SQLite)
        return {QStringLiteral("DROP TRIGGER IF EXISTS modelReject_dieGiven"),
                QStringLiteral("DROP TRIGGER IF EXISTS modelUse_usedAdded"),
                QStringLiteral("DROP TRIGGER IF EXISTS modelUse_usedChanged"),
                QStringLiteral("DROP TRIGGER IF EXISTS modelUse_usedRemoved"),
                QStringLiteral("DROP TRIGGER IF EXISTS modelReject_scrapAdded"),
                QStringLiteral("DROP TRIGGER IF EXISTS modelReject_scrapChanged"),
                QStringLiteral("DROP TRIGGER IF EXISTS modelReject_scrapRemoved"),
                QStringLiteral("DROP TRIGGER IF EXISTS modelIn_posAdded"),
                QStringLiteral("DROP TRIGGER IF EXISTS modelIn_posMoved"),
                QStringLiteral("DROP TRIGGER IF EXISTS sto_Pos_added"),
                QStringLiteral("DROP TRIGGER IF EXISTS sto_Pos_renamed"),
                QStringLiteral("DROP TRIGGER IF EXISTS sto_Pos_removed")};
    return {QStringLiteral("DROP TRIGGER IF EXISTS modelReject_dieGiven ON modelReject"),
            QStringLiteral("DROP TRIGGER IF EXISTS modelUse_used ON modelUse"),
            QStringLiteral("DROP TRIGGER IF EXISTS modelReject_scrap ON modelReject"),
            QStringLiteral("DROP TRIGGER IF EXISTS modelIn_posName ON modelIn"),
            QStringLiteral("DROP TRIGGER IF EXISTS sto_Pos_named ON sto_Pos")};
}

QStringList routineStatements(db::Engine engine) {
    if (engine != db::Engine::PostgreSQL)
        return {};
    // Each statement of a plpgsql function takes a snapshot of its own: the read after the lock
    // sees every reservation committed before the lock was granted, which one statement whose
    // snapshot is taken before its lock would not. The commit does not wait for the disk while the
    // lock is held; the caller makes it durable before it hands the number out. The number rule is
    // DocNumber's nextToken for the cases taken here; any other case is left to it (no row).
    return {QStringLiteral(
        "CREATE OR REPLACE FUNCTION orvo_reserve_number(header_table TEXT, day_prefix TEXT)\n"
        "RETURNS TABLE (reserved_id INTEGER, reserved_token VARCHAR) AS $$\n"
        "DECLARE newest TEXT; sequence TEXT; next_token TEXT;\n"
        "BEGIN\n"
        "  PERFORM pg_advisory_xact_lock(hashtext('orvo.docnumber.' || lower(header_table))),\n"
        "          set_config('synchronous_commit', 'off', true);\n"
        "  EXECUTE format('SELECT token FROM %I WHERE visible = 1 ORDER BY id DESC LIMIT 1',\n"
        "                 lower(header_table)) INTO newest;\n"
        "  IF newest IS NULL OR left(newest, 8) <> day_prefix THEN\n"
        "    next_token := day_prefix || '001';\n"
        "  ELSE\n"
        "    sequence := substr(newest, 9);\n"
        "    IF sequence !~ '^[0-9]{1,4}$' OR CAST(sequence AS INTEGER) >= 32767 THEN\n"
        "      RETURN;\n"
        "    END IF;\n"
        "    sequence := CAST(CAST(sequence AS INTEGER) + 1 AS TEXT);\n"
        "    next_token := day_prefix || lpad(sequence, greatest(3, length(sequence)), '0');\n"
        "  END IF;\n"
        "  reserved_token := next_token;\n"
        "  EXECUTE format('INSERT INTO %I (token) VALUES ($1) RETURNING id', lower(header_table))\n"
        "    INTO reserved_id USING next_token;\n"
        "  RETURN NEXT;\n"
        "END $$ LANGUAGE plpgsql")};
}

QStringList schemaStatements(db::Engine engine) {
    return tableStatements(engine) + viewStatements(engine) + ruleStatements(engine) +
           routineStatements(engine) + adminRowStatements() + versionStatements();
}

}  // namespace orvo::database
