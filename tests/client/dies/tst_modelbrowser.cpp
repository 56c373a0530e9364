// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The die browser and the die history through their real windows: a die's throughput and scrap
// state (live uses and scrap records only, two live scrap records listing the die once), the views
// and the series tree (a series name with a quote), header sorting kept across views, the query
// tab, and the history opened by Enter with its views, notices and previous/next over the
// browser's order.
#include "client/dies/frmModelDetail.h"
#include "platform/grid/DataGrid.h"
#include "tests/client/dies/DieTestKit.h"
#include "tests/support/TestMain.h"

#include <QHeaderView>

#include <QTabWidget>
#include <QTreeView>
#include <QTreeWidget>
#include <algorithm>
#include <functional>

using namespace dietest;

using Uses = QList<QPair<double, int>>;
using Scraps = QList<QPair<int, int>>;

namespace {

frmModelList* openBrowser() {
    return qobject_cast<frmModelList*>(FormFactory::open(QStringLiteral("modelExplorer")));
}

QStringList shownTokens(frmModelList* b) {
    QStringList out;
    for (int i = 0; i < b->rowCount(); ++i)
        out << b->value(i, "模具编号").toString();
    return out;
}

QTreeWidgetItem* node(frmModelList* b, const QString& caption) {
    const auto found = b->tree()->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

}  // namespace

class TestModelBrowser : public QObject {
    Q_OBJECT
    std::unique_ptr<Db> m_db;

private slots:
    void initTestCase() { m_db = std::make_unique<Db>(); }
    void cleanupTestCase() {
        resetAll();
        m_db.reset();
    }
    void init() { resetAll(); }

    // One die per row: its registered throughput, its uses (tonnes, live) and scrap records
    // (days from today, live), and what the browser shows for it.
    void derivedValues_data() {
        QTest::addColumn<QVariant>("registered");
        QTest::addColumn<Uses>("uses");
        QTest::addColumn<Scraps>("scraps");
        QTest::addColumn<double>("throughput");
        QTest::addColumn<QString>("scrapped");
        QTest::newRow("registered and a live use")
            << QVariant(100.0) << Uses{{12.5, 1}, {7, 0}} << Scraps{} << 112.5 << "否";
        QTest::newRow("nothing") << QVariant() << Uses{} << Scraps{} << 0.0 << "否";
        QTest::newRow("live scrap next year") << QVariant(5.0) << Uses{} << Scraps{{365, 1}} << 5.0 << "是";
        QTest::newRow("only a deleted scrap") << QVariant() << Uses{{3, 1}} << Scraps{{-3, 0}} << 3.0 << "否";
        QTest::newRow("two live scraps")
            << QVariant(1.0) << Uses{{2, 1}, {2, 1}} << Scraps{{-5, 1}, {-2, 1}} << 5.0 << "是";
    }
    void derivedValues() {
        QFETCH(QVariant, registered);
        QFETCH(Uses, uses);
        QFETCH(Scraps, scraps);
        QFETCH(double, throughput);
        QFETCH(QString, scrapped);
        const qint32 id = die("D1", "A系列", registered);
        die("D2");  // a plain die beside it
        for (const auto& [tonnes, live] : uses)
            use(id, tonnes, live);
        QDate earliest;
        for (const auto& [days, live] : scraps) {
            scrap(id, QDate::currentDate().addDays(days), live);
            if (live && (!earliest.isValid() || QDate::currentDate().addDays(days) < earliest))
                earliest = QDate::currentDate().addDays(days);
        }
        frmModelList* b = openBrowser();
        QVERIFY(b);
        QVERIFY(errorProcs().isEmpty());
        const bool isScrapped = scrapped == QStringLiteral("是");
        // The view of the dies not scrapped, the scrapped ones, all of them.
        QCOMPARE(shownTokens(b).contains("D1"), !isScrapped);
        QCOMPARE(b->statusText(), QString("模具数量:%1").arg(isScrapped ? 1 : 2));
        b->bar()->clickTool("myBand", "rejectModel");
        QCOMPARE(shownTokens(b), isScrapped ? QStringList{"D1"} : QStringList{});
        QCOMPARE(b->bar()->tool("myBand", "detail")->isEnabled(), isScrapped);
        b->bar()->clickTool("myBand", "allModel");
        QCOMPARE(shownTokens(b), (QStringList{"D1", "D2"}));
        QCOMPARE(b->value(0, "通过量").toDouble(), throughput);
        QCOMPARE(b->value(0, "是否报废").toString(), scrapped);
        QCOMPARE(b->value(0, "报废日期").isNull(), !earliest.isValid());
        if (earliest.isValid())
            QCOMPARE(b->value(0, "报废日期").toDateTime().date(), earliest);
        const QModelIndex first = b->listView()->model()->index(0, 0);
        QCOMPARE(first.data(Qt::ForegroundRole).value<QColor>() == QColor(250, 0, 0), isScrapped);
        QCOMPARE(first.data(Qt::FontRole).value<QFont>().bold(), isScrapped);
    }

    // Every column is as wide as its longest value: a long die number, its date, a long maker.
    void columnsFitTheirValues() {
        const qint32 id = die("GY2026-0001-LONG", "A系列", 1234.5);
        const qint32 pos = position(QStringLiteral("三号库东区第十二排货架"));
        cn().execute("UPDATE modelIn SET madeCorp = ?, metal = ?, gauge = ?, posID = ? WHERE id = ?",
                     {QStringLiteral("广东某某精密模具制造有限公司"), QStringLiteral("H13热作模具钢"),
                      QStringLiteral("Φ228×60 双孔分流"), pos, id});
        frmModelList* b = openBrowser();
        QVERIFY(b);
        b->bar()->clickTool("myBand", "allModel");
        QCOMPARE(shownTokens(b), QStringList{"GY2026-0001-LONG"});
        QCOMPARE(windowtest::cutColumns(b->listView(), b->listView()->header()), QStringList());
    }

    // The tree narrows by series (a quote in its name included), the views by state; a header
    // sort stays in force through later views; the query tab searches every die.
    void treeViewsSortAndQuery() {
        series("O'Neil");
        series("B系列");
        die("Q2", "O'Neil");
        die("Q1", "O'Neil");
        const qint32 gone = die("B1", "B系列");
        scrap(gone, QDate::currentDate().addDays(-1));
        die("B2", "B系列", 9.0);
        die("X1", "无此系列");
        frmModelList* b = openBrowser();
        QCOMPARE(b->tree()->topLevelItem(0)->text(0), QString("所有系列"));
        QCOMPARE(b->tree()->topLevelItem(0)->childCount(), 2);
        QCOMPARE(shownTokens(b), (QStringList{"B2", "Q1", "Q2", "X1"}));
        b->tree()->setCurrentItem(node(b, "O'Neil"));
        QCOMPARE(shownTokens(b), (QStringList{"Q1", "Q2"}));
        b->sortByColumn(0);  // ascending
        b->sortByColumn(0);  // descending
        QCOMPARE(shownTokens(b), (QStringList{"Q2", "Q1"}));
        b->tree()->setCurrentItem(node(b, "B系列"));
        b->bar()->clickTool("myBand", "allModel");
        QCOMPARE(shownTokens(b), (QStringList{"B2", "B1"}));
        b->bar()->clickTool("myBand", "rejectModel");
        QCOMPARE(shownTokens(b), QStringList{"B1"});
        // Collapsing leaves the tree open.
        b->tree()->collapseItem(b->tree()->topLevelItem(0));
        QVERIFY(b->tree()->topLevelItem(0)->isExpanded());

        b->tabs()->setCurrentIndex(1);
        QCOMPARE(b->rowCount(), 0);
        QTest::keyClicks(b->keyWordBox(), "B2");
        b->doQuery();
        QCOMPARE(shownTokens(b), QStringList{"B2"});
        b->keyWordBox()->clear();
        b->doQuery();
        QCOMPARE(b->rowCount(), 5);
        b->tabs()->setCurrentIndex(0);
        QCOMPARE(shownTokens(b), QStringList{"B1"});
    }

    // Many more dies than the list reads at a time: every row, read from the front and from the
    // back, shows its die's throughput and state in the order asked for, in the views, a series
    // node and a sort on the throughput, with the count and the history's order beside them.
    void readsTheDiesInBlocks() {
        struct Die {
            qint32 id;
            QString token;
            QString series;
            double throughput;
            bool scrapped;
        };
        series("A系列");
        series("B系列");
        QList<Die> dies;
        cn().beginTrans();
        for (int i = 0; i < 530; ++i) {
            // Numbers out of the order they are registered in, two series, some registered with
            // an earlier throughput.
            const QString token = QStringLiteral("P%1").arg((i * 37) % 530, 3, 10, QLatin1Char('0'));
            const QString catLog = i % 3 == 0 ? QStringLiteral("B系列 ") : QStringLiteral("a系列");
            const QVariant earlier = i % 4 == 0 ? QVariant() : QVariant(double(i % 5));
            const qint32 id = die(token, catLog, earlier);
            double used = 0;
            for (int u = 0; u < i % 4; ++u) {
                use(id, 1.5 * u + i % 7);
                used += 1.5 * u + i % 7;
            }
            use(id, 1000, 0);  // a deleted use counts nothing
            const bool scrapped = i % 6 == 1;
            if (scrapped)
                scrap(id, QDate(2026, 3, 1));
            dies << Die{id, token, catLog, earlier.toDouble() + used, scrapped};
        }
        cn().commitTrans();
        auto rows = [](frmModelList* b, bool backwards) {
            QStringList out(b->rowCount());
            for (int k = 0; k < b->rowCount(); ++k) {
                const int i = backwards ? b->rowCount() - 1 - k : k;
                out[i] = QStringLiteral("%1 %2 %3")
                             .arg(b->value(i, "模具编号").toString())
                             .arg(b->value(i, "通过量").toDouble())
                             .arg(b->value(i, "是否报废").toString());
            }
            return out;
        };
        auto expected = [&dies](const std::function<bool(const Die&)>& pass, bool byThroughput) {
            QList<Die> shown;
            for (const Die& d : dies)
                if (pass(d))
                    shown << d;
            std::stable_sort(shown.begin(), shown.end(),
                             [](const Die& a, const Die& b) { return a.token < b.token; });
            if (byThroughput)
                std::stable_sort(shown.begin(), shown.end(),
                                 [](const Die& a, const Die& b) { return a.throughput > b.throughput; });
            QStringList out;
            for (const Die& d : shown)
                out << QStringLiteral("%1 %2 %3")
                           .arg(d.token)
                           .arg(d.throughput)
                           .arg(d.scrapped ? "是" : "否");
            return out;
        };
        const auto live = [](const Die& d) { return !d.scrapped; };
        const auto all = [](const Die&) { return true; };
        const auto bLive = [](const Die& d) { return !d.scrapped && d.series.startsWith(QLatin1Char('B')); };

        frmModelList* b = openBrowser();
        QVERIFY(b);
        QCOMPARE(rows(b, true), expected(live, false));
        QCOMPARE(b->statusText(), QString("模具数量:%1").arg(expected(live, false).size()));
        QCOMPARE(b->rowCount(), int(expected(live, false).size()));
        b->bar()->clickTool("myBand", "allModel");
        QCOMPARE(rows(b, false), expected(all, false));
        b->sortByColumn(1);  // the throughput, ascending
        b->sortByColumn(1);  // descending
        QCOMPARE(rows(b, true), expected(all, true));
        // A series node with the view of the dies not scrapped: the series as the node names it,
        // ignoring case and trailing blanks; the sort stays.
        b->tree()->setCurrentItem(node(b, "B系列"));
        b->bar()->clickTool("myBand", "curUseModel");
        QCOMPARE(rows(b, false), expected(bLive, true));
        QCOMPARE(b->arrID.size(), b->rowCount() + 1);
        QCOMPARE(b->arrID.at(b->rowCount() - 1).value_or(-1), b->value(b->rowCount() - 1, "id").toInt());
        QVERIFY(!b->arrID.last().has_value());
        // The registered dies after the opening stay out until the window opens anew.
        die("P999", "B系列");
        b->tree()->setCurrentItem(node(b, "所有系列"));
        QCOMPARE(b->rowCount(), int(expected(live, false).size()));
        QVERIFY(errorProcs().isEmpty());
    }

    // The orders by position, scrap state and scrap date, each way and in every view, read a block
    // at a time from the front and from the back, give the rows of the whole sorted statement over
    // the die's position row and live scrap records: names alike but for case and trailing blanks,
    // a die without a position or with one that is gone, dies of one number (ties by id), several
    // live scrap records, one without a date, voided ones. After a rename, a move and scrap
    // records voided and added, the orders follow.
    void sortsByPositionAndScrapInBlocks() {
        const QList<qint32> positions{position(QStringLiteral("A库")), position(QStringLiteral("a库 ")),
                                      position(QStringLiteral("B库")), position(QStringLiteral("10号"))};
        QList<qint32> dies;
        cn().beginTrans();
        for (int i = 0; i < 530; ++i) {
            const QString token = QStringLiteral("S%1").arg((i * 37) % 400, 3, 10, QLatin1Char('0'));
            const qint32 id = die(token);
            dies << id;
            const QVariant pos = i % 7 == 0   ? QVariant()
                                 : i % 7 == 1 ? QVariant(9999)
                                              : QVariant(positions.at(i % positions.size()));
            cn().execute(QStringLiteral("UPDATE modelIn SET posID = ? WHERE id = ?"), {pos, id});
            if (i % 5 == 1)
                scrap(id, QDate(2026, 1, 1).addDays(i % 23));
            if (i % 10 == 1)
                scrap(id, QDate(2025, 12, 1).addDays(i % 3));
            if (i % 11 == 2)
                cn().insert("INSERT INTO modelReject (modelID, visible) VALUES (?, 1)", {id});
            if (i % 13 == 3)
                scrap(id, QDate(2020, 1, 1), 0);
        }
        cn().commitTrans();
        // The whole sorted statement: the values as the position row and the live scrap records
        // give them, in the browser's order (texts ignoring case and trailing blanks, Null first
        // ascending and last descending, then the die number and id ascending).
        const auto whole = [](const QString& column, bool desc, const QString& view) {
            const QString scrapOf =
                QStringLiteral("FROM modelReject r WHERE r.modelID = modelIn.id AND r.visible = 1");
            const QString rows =
                QStringLiteral(
                    "SELECT modelIn.id AS id, modelIn.token AS token, sto_Pos.pos AS pos, CASE WHEN EXISTS "
                    "(SELECT 1 ") +
                scrapOf + QStringLiteral(") THEN '是' ELSE '否' END AS scrapped, (SELECT min(rejectDate) ") +
                scrapOf +
                QStringLiteral(
                    ") AS scrapDate FROM modelIn LEFT JOIN sto_Pos ON sto_Pos.id = modelIn.posID WHERE "
                    "modelIn.visible = 1");
            const QString where =
                view == QLatin1String("curUseModel")   ? QStringLiteral(" WHERE scrapped = '否'")
                : view == QLatin1String("rejectModel") ? QStringLiteral(" WHERE scrapped = '是'")
                                                       : QString();
            const QString key = column == QLatin1String("scrapDate")
                                    ? column
                                    : QStringLiteral("lower(rtrim(%1))").arg(column);
            QStringList out;
            for (const QVariantList& r :
                 cn().query(QStringLiteral("SELECT id, pos, scrapped, scrapDate FROM (") + rows +
                            QStringLiteral(") list") + where + QStringLiteral(" ORDER BY ") + key +
                            (desc ? QStringLiteral(" DESC NULLS LAST") : QStringLiteral(" ASC NULLS FIRST")) +
                            QStringLiteral(", token ASC, id ASC"))
                     .visibleRows())
                out << QStringLiteral("%1|%2|%3|%4")
                           .arg(r.at(0).toString(), r.at(1).toString(), r.at(2).toString(),
                                r.at(3).toString().left(10));
            return out;
        };
        const auto shown = [](frmModelList* b, bool backwards) {
            QStringList out(b->rowCount());
            for (int k = 0; k < b->rowCount(); ++k) {
                const int i = backwards ? b->rowCount() - 1 - k : k;
                out[i] =
                    QStringLiteral("%1|%2|%3|%4")
                        .arg(b->value(i, "id").toString(), b->value(i, "货位").toString(),
                             b->value(i, "是否报废").toString(), b->value(i, "报废日期").toString().left(10));
            }
            return out;
        };
        const struct {
            int header;
            const char* column;
        } orders[] = {{7, "pos"}, {9, "scrapped"}, {10, "scrapDate"}};
        const auto compareEveryOrder = [&] {
            frmModelList* b = openBrowser();
            QVERIFY(b);
            for (const char* view : {"allModel", "curUseModel", "rejectModel"}) {
                b->bar()->clickTool("myBand", view);
                for (const auto& order : orders) {
                    // A header's clicks sort ascending, descending, ascending ...; each sort reads
                    // its blocks anew, first from the back, then from the front.
                    for (const bool backwards : {true, false}) {
                        for (const bool desc : {false, true}) {
                            b->sortByColumn(order.header);
                            const QString what = QStringLiteral("%1 %2 %3 %4")
                                                     .arg(view, order.column, desc ? "desc" : "asc",
                                                          backwards ? "from the back" : "from the front");
                            const QStringList expected =
                                whole(QLatin1String(order.column), desc, QLatin1String(view));
                            QVERIFY2(!expected.isEmpty(), qPrintable(what));
                            QVERIFY2(shown(b, backwards) == expected, qPrintable(what));
                        }
                    }
                }
            }
            delete b;
        };
        compareEveryOrder();
        cn().execute(QStringLiteral("UPDATE sto_Pos SET pos = 'Z库' WHERE id = ?"), {positions.at(0)});
        cn().execute(QStringLiteral("UPDATE modelIn SET posID = ? WHERE id = ?"),
                     {positions.at(2), dies.at(0)});
        cn().execute(QStringLiteral("UPDATE modelReject SET visible = 0 WHERE modelID IN (?, ?)"),
                     {dies.at(1), dies.at(11)});
        scrap(dies.at(2), QDate(2024, 5, 1));
        compareEveryOrder();
        QVERIFY(errorProcs().isEmpty());
    }

    // Enter opens the history of the selected die; the views, the notice of a die not scrapped,
    // and previous/next through the browser's order with the view kept.
    void history() {
        series("A系列");
        const qint32 a = die("H1", "A系列", 100.0);
        const qint32 b2 = die("H2");
        use(a, 12.5);
        cn().insert(
            "INSERT INTO modelFix (modelID, madeDate, bug, fixWay, visible) VALUES (?, ?, '裂纹', "
            "'补焊', 1)",
            {a, QStringLiteral("2026-03-01")});
        scrap(b2, QDate(2026, 4, 1));
        frmModelList* b = openBrowser();
        b->bar()->clickTool("myBand", "allModel");
        b->listView()->setCurrentIndex(b->listView()->model()->index(0, 0));
        QTest::keyClick(b->listView(), Qt::Key_Return);
        frmModelDetail* h = SharedForm<frmModelDetail>::current();
        QVERIFY(h);
        QCOMPARE(h->grid()->caption(), QString("模具基本信息-(模具编号:H1)"));
        auto detail = [h](const QString& name) {
            orvo::db::Recordset& rs = h->shown();
            for (const QVariantList& row : rs.visibleRows())
                if (row.at(0).toString() == name)
                    return row.at(1).toString();
            return QString("<none>");
        };
        QCOMPARE(detail("通过量").toDouble(), 112.5);
        QCOMPARE(detail("是否报废"), QString("否"));
        QCOMPARE(detail("id"), QString("<none>"));
        QVERIFY(!h->bar()->tool("myBand", "pre")->isEnabled());
        QVERIFY(h->bar()->tool("myBand", "next")->isEnabled());

        h->bar()->clickTool("modelInfo", "modelReject");
        QCOMPARE(frmAlert::shown(), QStringList{"没有报废记录,该模具尚未报废!"});
        QCOMPARE(h->grid()->caption(), QString("模具报废记录-(模具编号:H1)"));
        h->bar()->clickTool("modelInfo", "modelFix");
        QCOMPARE(h->shown().recordCount(), 1);
        QStringList repairColumns;
        for (const orvo::db::Field& f : h->shown().fields())
            repairColumns << f.name;
        QCOMPARE(repairColumns,
                 (QStringList{"修模日期", "模具编号", "送修人", "修模人", "处理方法", "记录人"}));
        QCOMPARE(h->shown().value("处理方法").toString(), QString("补焊"));
        h->bar()->clickTool("modelInfo", "modelReject");
        h->bar()->clickTool("myBand", "next");
        QCOMPARE(h->id, b2);
        QCOMPARE(h->grid()->caption(), QString("模具报废记录-(模具编号:H2)"));
        QCOMPARE(detail("报废日期").left(10), QString("2026-04-01"));
        QVERIFY(!h->bar()->tool("myBand", "next")->isEnabled());
        QVERIFY(h->bar()->tool("myBand", "pre")->isEnabled());
        // A die the browser's ids no longer hold: a step finds none (id 0), and from there neither
        // step leads anywhere.
        frmModelDetail::showDie(QStringLiteral("H1"), a, mainClass::makeIdArray({b2}));
        QVERIFY(h->bar()->tool("myBand", "pre")->isEnabled());
        h->bar()->clickTool("myBand", "pre");
        QCOMPARE(h->id, 0);
        for (const char* band : {"myBand", "mnuBand"})
            for (const char* tool : {"pre", "next"})
                QVERIFY2(!h->bar()->tool(band, tool)->isEnabled(), tool);
        QVERIFY(errorProcs().isEmpty());
    }
};

ORVO_TEST_MAIN(TestModelBrowser)
#include "tst_modelbrowser.moc"
