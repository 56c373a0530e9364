// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The one-row lookups and existence checks on the shared connection: bound values, blanks, letter
// case, deleted rows, the record being edited, and the errors they report themselves.
#include "client/core/DE.h"
#include "client/core/MainClassData.h"
#include "client/core/frmError.h"
#include "platform/db/Recordset.h"
#include "tests/client/core/ClientTestKit.h"
#include "tests/support/TestMain.h"

#include <QTest>

#include <memory>

using namespace orvo::client;

using namespace orvo;
using Op = std::function<QVariant()>;
// Makes the function type usable as a test data column. A row then carries a call that has not run
// yet, and the test decides when it runs, which closedConnection needs in order to close the
// connection first.
Q_DECLARE_METATYPE(Op)

namespace {
// Turns a missing id into a null QVariant, so "not found" stays different from an id of 0 and can
// share a column with the text results.
QVariant opt(const std::optional<qint32>& v) {
    return v ? QVariant(*v) : QVariant();
}
}  // namespace

// The rows are written once, in initTestCase, and the tests only read them, so no test depends on
// another. Those that close the shared connection reopen it before the next one starts. Most tests
// run a lookup, then compare its result and the errors recorded by frmError.
class TestLookups : public QObject {
    Q_OBJECT
    std::unique_ptr<clienttest::ClientDb> m_db;

    static void exec(const QString& sql, const QVariantList& params = {}) { DE::cn().execute(sql, params); }

private slots:
    void initTestCase() {
        m_db = std::make_unique<clienttest::ClientDb>();
        // The ids start at 101, so the count further down, limited to ids above 100, sees these
        // five rows and no others.
        const QString person = "insert into person (id, name, account, visible) values (?, ?, ?, ?)";
        exec(person, {101, "张三", "zhang", 1});
        // A quote in the name and in the account would break a statement put together from text,
        // so these rows show that the values are bound.
        exec(person, {102, "O'Brien", "o'brien", 1});
        exec(person, {103, "李四", "lisi", 0});
        // The trailing blanks are stored on purpose: "王五" and "wang" must find this row, so the
        // blanks of the stored value have to be ignored as well as those of the searched one.
        exec(person, {104, "王五  ", "Wang  ", 1});
        exec(person, {105, "赵 六", "zhao", 1});
        // The shared client connection is a connection like any other.
        QCOMPARE(DE::cn().scalar("select count(*) from person where id > 100").toInt(), 5);
        const QString cst = "insert into customer (id, name, simpleName, visible) values (?, ?, ?, ?)";
        exec(cst, {1, "甲公司", "甲", 1});
        exec(cst, {2, "乙公司", "乙", 0});
        exec(cst, {3, "Bing's Co", "BING", 1});
        exec("insert into modelIn (id, token, visible) values (?, ?, ?)", {1, "M-001", 1});
        exec("insert into modelIn (id, token, visible) values (?, ?, ?)", {2, "M-002", 0});
        exec("insert into workShop (id, name, visible) values (?, ?, ?)", {7, "一车间", 1});
        exec("insert into workShop (id, name, visible) values (?, ?, ?)", {8, "二车间", 0});
        exec("insert into pro_Catlog (id, catlog, visible) values (?, ?, ?)", {4, "门窗'型材", 1});
        exec("insert into sto_Pos (id, pos, visible) values (?, ?, ?)", {1, "A区", 1});
        exec("insert into sto_Pos (id, pos, visible) values (?, ?, ?)", {2, "B区", 0});
        // Blanks and the deleted mark in one row: getInType must trim the text and still find it.
        // The department and area rows are marked deleted for the same reason, as looking up a
        // name by id does not leave out deleted rows.
        exec("insert into sto_InType (id, inType, visible) values (?, ?, ?)", {1, " 生产入库 ", 0});
        exec("insert into department (id, deptName, visible) values (?, ?, ?)", {1, "生产部", 0});
        exec("insert into area (id, area, visible) values (?, ?, ?)", {1, "华东", 0});
    }
    void cleanupTestCase() { m_db.reset(); }
    void init() { frmError::reset(); }

    // In the existence checks the last argument is the id of the record being edited, whose row is
    // left out; with 0 no row is left out. A true result means the value is taken.
    void lookups_data() {
        QTest::addColumn<Op>("op");
        QTest::addColumn<QVariant>("expected");
        using namespace mainClass;
        // Existence checks.
        QTest::newRow("name exists") << Op([] { return QVariant(checkNameExist("张三", 0)); })
                                     << QVariant(true);
        QTest::newRow("name, blanks around")
            << Op([] { return QVariant(checkNameExist("  张三 ", 0)); }) << QVariant(true);
        // Only blanks at the ends are ignored. "张 三" is a different name from "张三".
        QTest::newRow("name, blanks inside matter")
            << Op([] { return QVariant(checkNameExist("张 三", 0)); }) << QVariant(false);
        QTest::newRow("name stored with trailing blanks")
            << Op([] { return QVariant(checkNameExist("王五", 0)); }) << QVariant(true);
        QTest::newRow("name with a quote")
            << Op([] { return QVariant(checkNameExist("O'Brien", 0)); }) << QVariant(true);
        QTest::newRow("name, other case")
            << Op([] { return QVariant(checkNameExist("o'brien", 0)); }) << QVariant(true);
        QTest::newRow("name, deleted row")
            << Op([] { return QVariant(checkNameExist("李四", 0)); }) << QVariant(false);
        // Saving person 101 under an unchanged name must not count as a duplicate. With 102 in the
        // next row the same name belongs to somebody else and is taken.
        QTest::newRow("name, own row left out")
            << Op([] { return QVariant(checkNameExist("张三", 101)); }) << QVariant(false);
        QTest::newRow("name, other row's id")
            << Op([] { return QVariant(checkNameExist("张三", 102)); }) << QVariant(true);
        QTest::newRow("account") << Op([] { return QVariant(checkAccountExist("ZHANG", 0)); })
                                 << QVariant(true);
        QTest::newRow("account with quote")
            << Op([] { return QVariant(checkAccountExist(" o'brien", 0)); }) << QVariant(true);
        QTest::newRow("account, trailing blanks stored")
            << Op([] { return QVariant(checkAccountExist("wang", 0)); }) << QVariant(true);
        QTest::newRow("account, own")
            << Op([] { return QVariant(checkAccountExist("zhang", 101)); }) << QVariant(false);
        QTest::newRow("account, deleted")
            << Op([] { return QVariant(checkAccountExist("lisi", 0)); }) << QVariant(false);
        // 40000 does not fit a signed 16-bit number. It belongs to no row here, so nothing is left
        // out and "zhang" is found.
        QTest::newRow("account, above 16 bits")
            << Op([] { return QVariant(checkAccountExist("zhang", 40000)); }) << QVariant(true);
        // The arguments are the full name, the short name and the id. Each name is compared with
        // both columns: here the short name meets a stored full name, and two rows further on the
        // full name meets a stored short name.
        QTest::newRow("cst, short name as name")
            << Op([] { return QVariant(checkCstExist("", "甲公司", 0)); }) << QVariant(true);
        QTest::newRow("cst, short name as short name")
            << Op([] { return QVariant(checkCstExist("", " 甲 ", 0)); }) << QVariant(true);
        // Only the full name can match here, since no customer is called 丁.
        QTest::newRow("cst, full name matches short")
            << Op([] { return QVariant(checkCstExist("甲", "丁", 0)); }) << QVariant(true);
        QTest::newRow("cst, none") << Op([] { return QVariant(checkCstExist("丁公司", "丁", 0)); })
                                   << QVariant(false);
        // Both names match customer 2 exactly, so only its deleted mark makes them free again.
        QTest::newRow("cst, deleted")
            << Op([] { return QVariant(checkCstExist("乙公司", "乙", 0)); }) << QVariant(false);
        QTest::newRow("cst, own left out")
            << Op([] { return QVariant(checkCstExist("甲公司", "甲", 1)); }) << QVariant(false);
        QTest::newRow("cst, quote and case")
            << Op([] { return QVariant(checkCstExist("bing's co", "x", 0)); }) << QVariant(true);
        QTest::newRow("die") << Op([] { return QVariant(checkModelExist(" m-001 ", 0)); }) << QVariant(true);
        QTest::newRow("die, deleted")
            << Op([] { return QVariant(checkModelExist("M-002", 0)); }) << QVariant(false);
        QTest::newRow("die, own") << Op([] { return QVariant(checkModelExist("M-001", 1)); })
                                  << QVariant(false);
        // Name to id.
        QTest::newRow("workshop") << Op([] { return opt(getWorkShopByName(" 一车间 ")); }) << QVariant(7);
        // Going from name to id skips deleted rows, the reverse of the lookups from id to name
        // below.
        QTest::newRow("workshop, deleted")
            << Op([] { return opt(getWorkShopByName("二车间")); }) << QVariant();
        // A null name gives no id and no error, so a caller may pass an empty field as it is.
        QTest::newRow("workshop, null")
            << Op([] { return opt(getWorkShopByName(QVariant())); }) << QVariant();
        QTest::newRow("series with quote")
            << Op([] { return opt(getCatLogByName("门窗'型材")); }) << QVariant(4);
        // The stored text is "A区", so letter case is ignored here too.
        QTest::newRow("position") << Op([] { return opt(getPosIDByName("a区")); }) << QVariant(1);
        QTest::newRow("position, deleted") << Op([] { return opt(getPosIDByName("B区")); }) << QVariant();
        // Id to name: deleted rows count.
        QTest::newRow("position name, deleted row")
            << Op([] { return QVariant(getPosNameByID(2)); }) << QVariant("B区");
        QTest::newRow("position name, none")
            << Op([] { return QVariant(getPosNameByID(99)); }) << QVariant("");
        QTest::newRow("position name, null")
            << Op([] { return QVariant(getPosNameByID(QVariant())); }) << QVariant("");
        QTest::newRow("in type trimmed") << Op([] { return QVariant(getInType(1)); }) << QVariant("生产入库");
        // An id that arrives as text works like the number 1.
        QTest::newRow("in type, text id")
            << Op([] { return QVariant(getInType("1")); }) << QVariant("生产入库");
        QTest::newRow("in type, 0") << Op([] { return QVariant(getInType(0)); }) << QVariant("");
        QTest::newRow("in type, -1") << Op([] { return QVariant(getInType(-1)); }) << QVariant("");
        QTest::newRow("in type, null") << Op([] { return QVariant(getInType(QVariant())); }) << QVariant("");
        QTest::newRow("department, deleted row")
            << Op([] { return QVariant(getDeptNameByID(1)); }) << QVariant("生产部");
        QTest::newRow("department, none") << Op([] { return QVariant(getDeptNameByID(5)); }) << QVariant("");
        QTest::newRow("area, deleted row") << Op([] { return QVariant(getAreaByID(1)); }) << QVariant("华东");
        QTest::newRow("die number, deleted die")
            << Op([] { return getModelTokenByID(2); }) << QVariant("M-002");
        // A missing die gives a null value, where the other lookups by id give an empty text; a
        // caller has to tell the two apart.
        QTest::newRow("die number, none") << Op([] { return getModelTokenByID(3); }) << QVariant();
    }
    void lookups() {
        QFETCH(Op, op);
        QFETCH(QVariant, expected);
        const QVariant got = op();
        // Null is compared first because a null value and an empty text both turn into "" in the
        // next comparison. Comparing as text then lets an id match whatever integer type it comes
        // in.
        QCOMPARE(got.isNull(), expected.isNull());
        if (!expected.isNull())
            QCOMPARE(got.toString(), expected.toString());
        // Finding nothing is an ordinary answer and must not open the error dialog.
        QVERIFY(frmError::shown().isEmpty());
    }

    // With the connection closed, each lookup names itself in the error dialog and gives its
    // neutral result, the person and die checks "taken" (they fail closed); the getModelTokenByID error
    // goes to the caller.
    void closedConnection_data() {
        QTest::addColumn<Op>("op");
        QTest::addColumn<QString>("procName");
        QTest::addColumn<QVariant>("neutral");
        using namespace mainClass;
        QTest::newRow("checkNameExist")
            << Op([] { return QVariant(checkNameExist("张三", 0)); }) << "checkNameExist" << QVariant(true);
        QTest::newRow("checkAccountExist") << Op([] { return QVariant(checkAccountExist("zhang", 0)); })
                                           << "checkAccountExist" << QVariant(true);
        // The customer check is the exception among the existence checks: on an error it answers
        // false, so the customer counts as not taken.
        QTest::newRow("checkCstExist") << Op([] { return QVariant(checkCstExist("甲公司", "甲", 0)); })
                                       << "checkCstExist" << QVariant(false);
        QTest::newRow("checkModelExist") << Op([] { return QVariant(checkModelExist("M-001", 0)); })
                                         << "checkModelExist" << QVariant(true);
        QTest::newRow("getWorkShopByName")
            << Op([] { return opt(getWorkShopByName("一车间")); }) << "getWorkShopByName" << QVariant();
        QTest::newRow("getCatLogByName")
            << Op([] { return opt(getCatLogByName("x")); }) << "getCatLogByName" << QVariant();
        QTest::newRow("getPosIDByName")
            << Op([] { return opt(getPosIDByName("A区")); }) << "getPosIDByName" << QVariant();
        QTest::newRow("getPosNameByID")
            << Op([] { return QVariant(getPosNameByID(1)); }) << "getPosNameByID" << QVariant("");
        QTest::newRow("getInType") << Op([] { return QVariant(getInType(1)); }) << "getInType"
                                   << QVariant("");
        QTest::newRow("getDeptNameByID")
            << Op([] { return QVariant(getDeptNameByID(1)); }) << "getDeptNameByID" << QVariant("");
        QTest::newRow("getAreaByID") << Op([] { return QVariant(getAreaByID(1)); }) << "getAreaByID"
                                     << QVariant("");
    }
    void closedConnection() {
        QFETCH(Op, op);
        QFETCH(QString, procName);
        QFETCH(QVariant, neutral);
        DE::cn().close();
        const QVariant got = op();
        // The connection comes back before anything is compared, since a failed comparison ends
        // the function and would leave it closed for the tests that follow.
        m_db->reopen();
        QCOMPARE(got.isNull(), neutral.isNull());
        QCOMPARE(got.toString(), neutral.toString());
        QCOMPARE(frmError::shown().size(), 1);
        // The name in the error must be that of the lookup the caller used, not of a helper
        // beneath it.
        QCOMPARE(frmError::shown().first().procName, procName);
    }

    void serverDate() {
        const QDate today = DE::cn().serverDate().date();
        // Month and day have no leading zeros: 5 March 2024 reads "2024-3-5".
        const QString expected = QString("%1-%2-%3").arg(today.year()).arg(today.month()).arg(today.day());
        QCOMPARE(mainClass::getServerDate(), expected);
        QVERIFY(frmError::shown().isEmpty());
        // Without the database: the error dialog (no procedure name), then the local date.
        DE::cn().close();
        // Taken while the connection is closed, so this text can only come from the local clock.
        const QString local = mainClass::getServerDate();
        m_db->reopen();
        const QDate d = QDate::currentDate();
        QCOMPARE(local, QString("%1-%2-%3").arg(d.year()).arg(d.month()).arg(d.day()));
        QCOMPARE(frmError::shown().size(), 1);
        QCOMPARE(frmError::shown().first().procName, QString());
    }

    void modelTokenErrorGoesToCaller() {
        DE::cn().close();
        // This lookup throws instead of giving a neutral result, so its callers need their own
        // handler. The check after it makes sure that the error is not shown in the dialog as
        // well.
        QVERIFY_THROWS_EXCEPTION(db::DbError, mainClass::getModelTokenByID(1));
        m_db->reopen();
        QVERIFY(frmError::shown().isEmpty());
    }

    // A null id or one below 1 is answered without the database: no error even when it is closed.
    void smallIdsNeedNoDatabase() {
        DE::cn().close();
        // The connection is closed, so a query would record an error. Null, 0 and -1 are spread
        // over three lookups, and the empty error list at the end shows that none of them asked
        // the database.
        QCOMPARE(mainClass::getInType(QVariant()), QString(""));
        QCOMPARE(mainClass::getInType(0), QString(""));
        QCOMPARE(mainClass::getDeptNameByID(-1), QString(""));
        QCOMPARE(mainClass::getAreaByID(QVariant()), QString(""));
        m_db->reopen();
        QVERIFY(frmError::shown().isEmpty());
    }

    void notInComboList_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("listField");
        QTest::addColumn<bool>("missing");
        QTest::newRow("listed") << QVariant("A区") << "pos" << false;
        QTest::newRow("listed, blanks around") << QVariant(" A区 ") << "pos" << false;
        // An empty field name selects the first column of the list, which is pos here.
        QTest::newRow("listed, first column") << QVariant("B区") << "" << false;
        // The quote must not upset the search for the value; "C'区" is in the list and has to be
        // found.
        QTest::newRow("quote") << QVariant("C'区") << "pos" << false;
        QTest::newRow("not listed") << QVariant("D区") << "pos" << true;
        QTest::newRow("blanks match the empty row") << QVariant("   ") << "pos" << false;
        // A null or empty value counts as nothing entered, so it is not reported as missing.
        QTest::newRow("null") << QVariant() << "pos" << false;
        QTest::newRow("empty") << QVariant("") << "pos" << false;
        // "A区" is in the list, but under pos. The search looks at the named column only, so under
        // note it is missing.
        QTest::newRow("other column") << QVariant("A区") << "note" << true;
    }
    void notInComboList() {
        QFETCH(QVariant, value);
        QFETCH(QString, listField);
        QFETCH(bool, missing);
        // Built in memory without the database, with the columns in this order because the empty
        // field name depends on it.
        db::Recordset rows({db::Field{"pos", db::adVarWChar, 50}, db::Field{"note", db::adVarWChar, 50}});
        rows.addNew({"A区", "x"});
        rows.addNew({"B区", "y"});
        rows.addNew({"C'区", "z"});
        // The row with the empty pos is what the value of three blanks matches in the data above.
        rows.addNew({"", "w"});
        QCOMPARE(mainClass::notInComboList(value, rows, listField), missing);
        // The recordset belongs to the caller, for example as the source of a combo box, so the
        // search must leave no filter behind; the count of four confirms that no row is hidden or
        // lost.
        QCOMPARE(rows.filter(), QString());
        QCOMPARE(rows.recordCount(), 4);
    }
};

ORVO_TEST_MAIN(TestLookups)
#include "tst_lookups.moc"
