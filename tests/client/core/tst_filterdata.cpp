// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The pick-list sources on a filled database: trimming, one row per value, deleted and blank
// rows, the administrator, the joined sources, fix sizes as text, the active flag, Chinese order
// and a closed connection.
#include "client/core/DE.h"
#include "client/core/filterDataList.h"
#include "client/core/frmError.h"
#include "tests/client/core/ClientTestKit.h"
#include "tests/support/TestMain.h"

#include <QTest>

#include <memory>

using namespace orvo::client;

using namespace orvo;

namespace {

// Reads the first field of the visible rows, in the order the recordset gives them. A NULL becomes
// the text "<null>", so a NULL that slips into a pick list fails the comparison instead of passing
// for an empty string.
QStringList column(const db::Recordset& rs) {
    QStringList out;
    for (const QVariantList& row : rs.visibleRows())
        out << (row.value(0).isNull() ? QStringLiteral("<null>") : row.value(0).toString());
    return out;
}

// Runs on DE::cn(), the connection the getters read from, so a test sees its own rows at once.
// Values are bound, which lets a test store blanks and NULL exactly as written.
void exec(const QString& sql, const QVariantList& params = {}) {
    DE::cn().execute(sql, params);
}

}  // namespace

// One database serves the whole class, so rows left by one test are seen by the next. That is why
// tests empty their table before filling it, after reading it, or both, and why the test that
// closes the connection has to reopen it. The tests compare whole lists, so a single leftover row
// is enough to fail them.
class TestFilterData : public QObject {
    Q_OBJECT
    std::unique_ptr<clienttest::ClientDb> m_db;

private slots:
    void initTestCase() { m_db = std::make_unique<clienttest::ClientDb>(); }
    void cleanupTestCase() { m_db.reset(); }
    // The recorded errors outlive a test; without this reset the checks on frmError::shown() would
    // count errors of earlier tests.
    void init() { frmError::reset(); }

    void fortySources() {
        // Both totals are fixed on purpose: 40 sources, 33 of them on the common query, which
        // leaves seven with a query of another kind. Adding or removing a source, or moving it to
        // another query, means changing these numbers.
        QCOMPARE(filterDataList::sources().size(), 40);
        int common = 0;
        for (const auto& s : filterDataList::sources())
            common += s.query == filterDataList::Query::Common;
        QCOMPARE(common, 33);
    }

    // Every source that runs the common query, on the same fixture: values trimmed, one row for
    // values that differ in blanks or letter case, no NULL, blank or deleted values, Chinese order.
    void commonSources_data() {
        // The rows come from the source list itself, so a new source on the common query is tested
        // without an edit here.
        QTest::addColumn<QString>("getter");
        for (const auto& s : filterDataList::sources())
            if (s.query == filterDataList::Query::Common)
                QTest::newRow(qPrintable(s.getter)) << s.getter;
    }
    void commonSources() {
        QFETCH(QString, getter);
        // The result is a pointer that is null for an unknown getter, so it is checked before the
        // table and column are read from it.
        const filterDataList::Source* s = filterDataList::findSource(getter);
        QVERIFY(s);
        exec(QStringLiteral("delete from %1").arg(s->table));
        // A scrap record names its die.
        const bool names = s->table == QStringLiteral("modelReject");
        // For modelReject with column c this gives "insert into modelReject (c, visible, modelID)
        // values (?, ?, 1)"; for other tables the third column and its value drop out. Two values
        // are bound in both cases, so the loop below needs no special case.
        const QString insert = QStringLiteral("insert into %1 (%2, visible%3) values (?, ?%4)")
                                   .arg(s->table, s->column, names ? QStringLiteral(", modelID") : QString(),
                                        names ? QStringLiteral(", 1") : QString());
        // Eleven rows have to shrink to five values: the two 乙 merge, "abc" and "ABC " merge,
        // NULL, "" and "   " are dropped, and 丙 is marked deleted.
        const QList<QPair<QVariant, int>> rows{{" 乙 ", 1}, {"乙", 1},   {"门窗", 1}, {"甲  ", 1},
                                               {"abc", 1},  {"ABC ", 1}, {"6063", 1}, {QVariant(), 1},
                                               {"", 1},     {"   ", 1},  {"丙", 0}};
        for (const auto& [value, visible] : rows)
            exec(insert, {value, visible});

        const db::Recordset rs = filterDataList::pickList(getter);
        // Checked before the content because a getter that fails also returns an open recordset
        // with one field; only the recorded error tells the two cases apart.
        QVERIFY(frmError::shown().isEmpty());
        QVERIFY(rs.isOpen());
        QCOMPARE(rs.fieldCount(), 1);
        QCOMPARE(rs.field(0).name, s->column);
        // Digits, then letters (case ignored, the upper-case spelling kept), then Chinese in
        // pinyin order: 甲 jia, 门 men, 乙 yi.
        QCOMPARE(column(rs), (QStringList{"6063", "ABC", "甲", "门窗", "乙"}));
        exec(QStringLiteral("delete from %1").arg(s->table));
    }

    void metalAndIngotMetalAgree() {
        // The table has to be empty at this point, since nothing is deleted first. "6061 " must
        // come back trimmed and 7075, marked deleted, must stay out.
        exec("insert into pro_Metal (metal, visible) values ('6063', 1), ('6061 ', 1), ('7075', 0)");
        QCOMPARE(column(filterDataList::getMetal()), (QStringList{"6061", "6063"}));
        // The two getters are compared with each other, so both have to read the same table under
        // the same rules.
        QCOMPARE(column(filterDataList::getIngotMetal()), column(filterDataList::getMetal()));
        exec("delete from pro_Metal");
    }

    void persons() {
        exec("delete from person");
        // Each row below that must stay out breaks one condition alone: no account, an
        // administrator account, the deleted mark or a blank name. A failure therefore points to
        // the condition that was lost.
        const QString insert = "insert into person (name, account, visible) values (?, ?, ?)";
        exec(insert, {"张三", "zhang", 1});
        exec(insert, {" 李四", "lisi", 1});
        exec(insert, {"王五", QVariant(), 1});  // no account: never offered
        exec(insert, {"赵六", " ADMIN ", 1});   // the administrator, in any case and blanks
        exec(insert, {"系统管理员", "admin", 1});
        exec(insert, {"钱七", "qian", 0});  // deleted
        exec(insert, {"", "blank", 1});
        // 李 (li) sorts before 张 (zhang), and the blank stored before 李四 is gone.
        QCOMPARE(column(filterDataList::getPsn()), (QStringList{"李四", "张三"}));
        QCOMPARE(filterDataList::getPsn().field(0).name, QString("name"));
    }

    void fixSizes() {
        exec("delete from sto_proStoreInfo");
        // Seven rows give four entries: 6000 appears once although stored twice, zero and NULL are
        // left out, and whole numbers carry no decimals while 5.5 keeps its own.
        for (const QVariant& v : {QVariant(6000.0), QVariant(10.0), QVariant(6.0), QVariant(0.0), QVariant(),
                                  QVariant(6000.0), QVariant(5.5)})
            exec("insert into sto_proStoreInfo (token, fixSize) values ('x', ?)", {v});
        const db::Recordset rs = filterDataList::getFixSize();
        QCOMPARE(rs.field(0).name, QString("fixSize"));
        // Text order: "10" before "6".
        QCOMPARE(column(rs), (QStringList{"10", "5.5", "6", "6000"}));
    }

    void activeFlag() {
        exec("delete from customer");
        const QString insert = "insert into customer (name, active, visible) values (?, ?, ?)";
        // Flag 1 reads as 活动 and 0 as 非活动. The NULL flag of 丙 must not add a third entry.
        exec(insert, {"甲", 1, 1});
        exec(insert, {"乙", 0, 1});
        exec(insert, {"丙", QVariant(), 1});
        exec(insert, {"丁", 1, 0});  // deleted customers count too
        const db::Recordset rs = filterDataList::getActive();
        QCOMPARE(rs.field(0).name, QString("active"));
        // Sorted here because the order of the two texts is not part of what this test fixes.
        QStringList values = column(rs);
        values.sort();
        QCOMPARE(values, (QStringList{"活动", "非活动"}));
        exec("delete from customer");
        // The first set cannot show that deleted customers count, as 甲 already supplies 活动. Here
        // the only row is a deleted one, so its 非活动 proves it, and the missing 活动 proves that the
        // list is read from the rows and is not a fixed pair.
        exec(insert, {"甲", 0, 0});
        QCOMPARE(column(filterDataList::getActive()), QStringList{"非活动"});
        exec("delete from customer");
    }

    void ingotTokens() {
        // insert returns the id of the new row, which the lines below use as mainID. The three
        // heads differ only in their flags: one with both set, one with visible 0 and one with
        // valid 0.
        const qint64 live = DE::cn().insert("insert into ingotIn (token, visible, valid) values ('1', 1, 1)");
        const qint64 voided =
            DE::cn().insert("insert into ingotIn (token, visible, valid) values ('2', 0, 1)");
        const qint64 unsaved =
            DE::cn().insert("insert into ingotIn (token, visible, valid) values ('3', 1, 0)");
        const QString line = "insert into ingotInDetail (mainID, token, visible) values (?, ?, ?)";
        // The first two lines differ in blanks and letter case and become one entry in the
        // upper-case spelling. The lines of the other two heads are visible themselves, so only
        // the state of their head can keep them out.
        exec(line, {live, "AL99.70", 1});
        exec(line, {live, " al99.70 ", 1});
        exec(line, {live, "A00", 1});
        exec(line, {live, "DELETED", 0});
        exec(line, {live, QVariant(), 1});
        exec(line, {live, "  ", 1});
        exec(line, {voided, "VOIDED", 1});
        exec(line, {unsaved, "UNSAVED", 1});
        const db::Recordset rs = filterDataList::getIngotToken();
        QCOMPARE(rs.field(0).name, QString("token"));
        QCOMPARE(column(rs), (QStringList{"A00", "AL99.70"}));
    }

    void ingotDestinations() {
        const QString head = "insert into ingotOut (token, useDept, visible, valid) values (?, ?, ?, ?)";
        const QString line = "insert into ingotOutDetail (mainID, visible) values (?, ?)";
        const qint64 a = DE::cn().insert(head, {"1", " 一车间 ", 1, 1});
        // Two lines under one head: the join meets 一车间 twice, yet the list may show it once.
        exec(line, {a, 1});
        exec(line, {a, 1});
        const qint64 b = DE::cn().insert(head, {"2", "二车间", 1, 1});
        exec(line, {b, 0});  // only a deleted line
        const qint64 c = DE::cn().insert(head, {"3", "三车间", 0, 1});
        exec(line, {c, 1});
        // Saved lines hang on this head, so it is valid = 0 alone that keeps 四车间 out.
        const qint64 d = DE::cn().insert(head, {"4", "四车间", 1, 0});
        exec(line, {d, 1});
        const qint64 e = DE::cn().insert(head, {"5", "  ", 1, 1});
        exec(line, {e, 1});
        const db::Recordset rs = filterDataList::getUseDept();
        QCOMPARE(rs.field(0).name, QString("useDept"));
        QCOMPARE(column(rs), QStringList{"一车间"});
    }

    void productDestinations() {
        const QString head = "insert into sto_Out (token, useDept, visible, valid) values (?, ?, ?, ?)";
        // No detail rows are written, so this source has to work from the heads alone, unlike the
        // ingot destinations above, where a visible line is required.
        exec(head, {"1", "挤压车间", 1, 1});
        exec(head, {"2", " 挤压车间 ", 1, 1});
        exec(head, {"3", "氧化车间", 1, 0});
        exec(head, {"4", "包装车间", 0, 1});
        exec(head, {"5", QVariant(), 1, 1});
        QCOMPARE(column(filterDataList::getProUseDept()), QStringList{"挤压车间"});
    }

    // Names alike in their first four characters (eight code bytes) are ordered and told apart by
    // the rest: a shorter one first, letter case ignored past the fourth character too.
    void namesAlikeInTheirFirstCharacters() {
        exec("delete from customer");
        // Six names give five entries: "B1" and "b1 " merge into the upper-case spelling, while
        // "b2" has no upper-case twin and stays as stored.
        for (const char* name :
             {"客户简称b2", "客户简称B1", "客户简称b1 ", "客户简称a", "客户简称", "客户简"})
            exec("insert into customer (simpleName, visible) values (?, 1)", {QString::fromUtf8(name)});
        QCOMPARE(column(filterDataList::getCstSimpleName()),
                 (QStringList{"客户简", "客户简称", "客户简称a", "客户简称B1", "客户简称b2"}));
        exec("delete from customer");
    }

    void gaugesKeepTheirBlanks() {
        exec("delete from modelIn");
        const QString insert = "insert into modelIn (token, gauge, visible) values ('m', ?, ?)";
        exec(insert, {" 100x50", 1});
        exec(insert, {"100x50", 1});
        exec(insert, {"100X50  ", 1});  // same as 100x50 for the database's comparison
        exec(insert, {"   ", 1});
        exec(insert, {QVariant(), 1});
        exec(insert, {"200x50", 0});
        // A leading blank makes a different gauge, so " 100x50" stands apart and sorts first.
        // "100x50" and "100X50  " count as equal; the upper-case one is kept with its trailing
        // blanks. Blank, NULL and deleted gauges are dropped.
        QCOMPARE(column(filterDataList::getModelGauge()), (QStringList{" 100x50", "100X50  "}));
        exec("delete from modelIn");
    }

    // A failing getter names itself in the error dialog; its caller gets an empty pick list.
    void closedConnection_data() {
        QTest::addColumn<QString>("getter");
        QTest::newRow("common") << "getModelRejectReason";
        QTest::newRow("fix size") << "getFixSize";
        QTest::newRow("persons") << "getPsn";
        QTest::newRow("active") << "getActive";
    }
    void closedConnection() {
        QFETCH(QString, getter);
        DE::cn().close();
        const db::Recordset rs = filterDataList::pickList(getter);
        // Reopened before the first check, because a failing QCOMPARE leaves the function at once
        // and later tests would then find the connection closed.
        m_db->reopen();
        QCOMPARE(frmError::shown().size(), 1);
        QCOMPARE(frmError::shown().first().procName, getter);
        QVERIFY(rs.isOpen());
        QCOMPARE(rs.recordCount(), 0);
        QCOMPARE(rs.fieldCount(), 1);
        // Even after a failure the one field carries the column name of the source, so code that
        // looks the field up by name still finds it.
        QCOMPARE(rs.field(0).name, filterDataList::findSource(getter)->column);
    }

    void namedGettersUseTheirSource() {
        exec("delete from sto_Pos");
        exec("insert into sto_Pos (pos, visible) values ('B区', 1), ('A区', 1)");
        const db::Recordset rs = filterDataList::getPos();
        QCOMPARE(rs.field(0).name, QString("pos"));
        QCOMPARE(column(rs), (QStringList{"A区", "B区"}));
        // An unknown getter name gives a closed recordset, in contrast to a known getter that
        // fails, which gives an open, empty one.
        QVERIFY(!filterDataList::pickList(QString("getNothing")).isOpen());
    }
};

ORVO_TEST_MAIN(TestFilterData)
#include "tst_filterdata.moc"
