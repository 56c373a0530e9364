// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The product balance window through its real widgets: the end date of each page (the last day of
// February in a leap year, 31 December), a movement at 23:59:59 of the end day counted and one at
// 00:00 of the next day not, keys that cancel out kept with 0 pieces, keys stored in several
// spellings shown in the stock's spelling, the book balance without returns, and the month balance
// printed with its two title lines inside the page, titled with the run it shows.
#include "client/forms/FormKit.h"
#include "client/products/frmInstoreProExists.h"
#include "client/reports/rptAutoReport.h"
#include "controls/Editors.h"
#include "database/Routines.h"
#include "tests/client/products/ProductTestKit.h"
#include "tests/support/ReportPrintCheck.h"
#include "tests/support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>

using namespace protest;

namespace {

frmInstoreProExists* openBalance() {
    FormFactory::registerForm("instoreProExists", "frmInstoreProExists",
                              &FormFactory::loaded<frmInstoreProExists>);
    return qobject_cast<frmInstoreProExists*>(FormFactory::open("instoreProExists"));
}

// Chooses a page by its tab, then the year and month as the user picks them.
void choose(frmInstoreProExists* w, const QString& page, int year, int month) {
    for (int i = 0; i < w->pageBar()->count(); ++i)
        if (w->pageBar()->tabData(i).toString() == page)
            w->pageBar()->setCurrentIndex(i);
    if (year)
        w->yearList()->setCurrentIndex(w->yearList()->findText(QString::number(year)));
    if (month)
        w->monthList()->setCurrentIndex(w->monthList()->findText(QString::number(month)));
}

// A receipt of `pieces` pieces of P100 at A区 dated `at`.
void receive(const QDateTime& at, int pieces, const char* token = "R") {
    Line l;
    l.pieces = pieces;
    line(receipt(QString::fromLatin1(token), at), l);
}

QStringList names(const orvo::db::Recordset& rs) {
    QStringList out;
    for (int i = 0; i < rs.fieldCount(); ++i)
        out << rs.field(i).name;
    return out;
}

QStringList rows(frmInstoreProExists* w) {
    return textRows(w->result());
}

}  // namespace

class TestInstoreProExists : public ProductTest {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void init() {
        ProductTest::init();
        for (const char* table : {"sto_OutDetail", "sto_Out", "orderForm", "orderBack"})
            cn().execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    }
    void cleanup() { rptAutoReport::end(); }

    // Opening shows the day balance of the server's day; the lists offer 2000 up to its year.
    void opening() {
        frmInstoreProExists* w = openBalance();
        QVERIFY(w);
        const QDate today = cn().serverDate().date();
        QCOMPARE(w->windowTitle(), QString("型材结存报表"));
        QCOMPARE(w->rptType(), QString("Day report"));
        QCOMPARE(w->endDate(), today);
        QCOMPARE(w->grid()->caption(), mainClass::getChineseDate(today));
        QCOMPARE(w->yearList()->count(), today.year() - 2000 + 1);
        QCOMPARE(w->yearList()->itemText(0), QString("2000"));
        QCOMPARE(w->yearList()->currentText(), QString::number(today.year()));
        QCOMPARE(w->monthList()->itemText(0), QString("1"));
        QCOMPARE(w->monthList()->currentText(), QString::number(today.month()));
        QVERIFY(w->dayPicker()->isEnabled());
        QVERIFY(!w->yearList()->isEnabled() && !w->monthList()->isEnabled());
        QVERIFY(!w->bar()->hasTool("myBand", "advance"));
        QVERIFY(errorProcs().isEmpty());
    }

    // The end date of each page and pick, and what the balance at that end counts.
    void endDates_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QString>("counted");  // the pieces and tonnes the balance shows
        QTest::newRow("February of a leap year")
            << "monthExists" << 2004 << 2 << QDate(2004, 2, 29) << "1 0.012";
        QTest::newRow("December") << "monthExists" << 2004 << 12 << QDate(2004, 12, 31) << "1011 12.132";
        QTest::newRow("a year") << "yearExists" << 2004 << 0 << QDate(2004, 12, 31) << "1011 12.132";
        QTest::newRow("the month first, then another year")
            << "monthExists" << 2003 << 0 << QDate(2003, 12, 31) << "";
    }
    void endDates() {
        QFETCH(QString, page);
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(QDate, end);
        QFETCH(QString, counted);
        receive(QDateTime(QDate(2004, 2, 29), QTime(23, 59, 59)), 1, "R1");
        receive(QDateTime(QDate(2004, 3, 1), QTime(0, 0)), 10, "R2");
        receive(QDateTime(QDate(2004, 12, 31), QTime(23, 59, 59)), 1000, "R3");
        receive(QDateTime(QDate(2005, 1, 1), QTime(0, 0)), 100, "R4");
        frmInstoreProExists* w = openBalance();
        QVERIFY(w);
        if (page == "monthExists" && !month) {
            // December first, then the year: the same month of the new year.
            choose(w, page, 2004, 12);
            choose(w, page, year, 0);
        } else {
            choose(w, page, year, month);
        }
        QCOMPARE(w->endDate(), end);
        // Nothing runs until the user asks.
        QCOMPARE(w->grid()->caption(), mainClass::getChineseDate(cn().serverDate().date()));
        w->runButton()->click();
        QCOMPARE(w->grid()->caption(), mainClass::getChineseDate(end));
        QCOMPARE(rows(w), counted.isEmpty() ? QStringList{} : QStringList{"P100 6 银白 6063 " + counted});
    }

    // A key whose movements cancel out shows 0; with nothing ticked one row sums everything.
    void sums() {
        receive(QDateTime(QDate(2004, 1, 5), QTime(8, 0)), 10, "R1");
        Line gone;
        gone.token = QStringLiteral("P200");
        gone.pieces = 4;
        const qint32 r = receipt(QStringLiteral("R2"), QDate(2004, 1, 6));
        line(r, gone);
        cn().execute(
            "INSERT INTO sto_Out (token, madeDate, totalWeight, visible, valid) VALUES ('O1', ?, 1, 1, 1)",
            {QDate(2004, 1, 7)});
        const QVariant out = cn().scalar("SELECT id FROM sto_Out");
        cn().execute(
            "INSERT INTO sto_OutDetail (mainID, token, fixSize, oxColor, metal, branchNum, posID, weight, "
            "visible) "
            "VALUES (?, 'P200', 6, '银白', '6063', 4, ?, 0.1, 1)",
            {out, m_l.pos});
        frmInstoreProExists* w = openBalance();
        QVERIFY(w);
        QCOMPARE(rows(w), (QStringList{"P100 6 银白 6063 10 0.12", "P200 6 银白 6063 0 0"}));
        for (const char* key : {"token", "fixSize", "oxColor", "metal"})
            w->checkBox(QString::fromLatin1(key))->setChecked(false);
        w->runButton()->click();
        QCOMPARE(rows(w), QStringList{"10 0.12"});
    }

    // Keys stored in several spellings group as the stock compares them and show the stock table's
    // spelling, also on a row whose own lines all spell them otherwise; each stored spelling's
    // pieces weigh by its code.
    void keysInTheStockSpelling() {
        Line a;
        Line b;
        b.token = QStringLiteral("p100 ");
        b.color = QStringLiteral(" 银白");
        b.pieces = 5;
        b.pos = m_l.pos2;
        const qint32 r = receipt(QStringLiteral("R1"), QDate(2004, 1, 5));
        line(r, a);
        line(r, b);
        orvo::database::updateProStoreInfo(cn());
        frmInstoreProExists* w = openBalance();
        QVERIFY(w);
        QCOMPARE(rows(w), QStringList{"P100 6 银白 6063 15 0.18"});
        w->checkBox(QStringLiteral("posName"))->setChecked(true);
        w->runButton()->click();
        QCOMPARE(rows(w), (QStringList{"A区 P100 6 银白 6063 10 0.12", "B区 P100 6 银白 6063 5 0.06"}));
        QVERIFY(errorProcs().isEmpty());
    }

    // The book balance without returns: the returns empty, the total receipts - issues - orders.
    void bookBalanceWithoutReturns() {
        for (double weight : {6.0, 4.0})
            cn().execute(
                "INSERT INTO sto_In (token, madeDate, totalWeight, visible, valid) VALUES ('I', ?, ?, 1, 1)",
                {QDate(2004, 1, 5), weight});
        cn().execute(
            "INSERT INTO sto_In (token, madeDate, totalWeight, visible, valid) VALUES ('V', ?, 50, 0, 1)",
            {QDate(2004, 1, 5)});
        cn().execute(
            "INSERT INTO sto_Out (token, madeDate, totalWeight, visible, valid) VALUES ('O', ?, 3, 1, 1)",
            {QDate(2004, 1, 6)});
        cn().execute(
            "INSERT INTO orderForm (token, madeDate, totalWeight, visible, valid) VALUES ('S', ?, 2, 1, 1)",
            {QDate(2004, 1, 7)});
        frmInstoreProExists* w = openBalance();
        QVERIFY(w);
        auto* fact = w->findChild<QPushButton*>("stoFact");
        QVERIFY(fact);
        fact->click();
        QVERIFY(!w->panel()->isVisible());
        QVERIFY(w->runButton()->isVisible() && w->runButton()->isEnabled());
        QCOMPARE(names(w->result()),
                 (QStringList{"入库总重(t)", "出库总重(t)", "销售总重(t)", "退货总重(t)", "合计重量(t)"}));
        QCOMPARE(rows(w), QStringList{"10 3 2  5"});
        // Before the issue's day only the receipts count.
        choose(w, "dayExists", 0, 0);
        w->dayPicker()->setDate(QDate(2004, 1, 5));
        w->runButton()->click();
        QCOMPARE(rows(w), QStringList{"10    10"});
        w->findChild<QPushButton*>("stoDetail")->click();
        QVERIFY(w->panel()->isVisible());
        QCOMPARE(names(w->result()).first(), QString("产品编号"));
        QVERIFY(errorProcs().isEmpty());
    }

    // The month balance printed: "型材库存月结存报表" and "2004年2月份" on two lines inside the page,
    // also after another page was chosen without a run.
    void monthPrint() {
        receive(QDateTime(QDate(2004, 2, 10), QTime(8, 0)), 7, "R1");
        frmInstoreProExists* w = openBalance();
        QVERIFY(w);
        choose(w, "monthExists", 2004, 2);
        w->runButton()->click();
        choose(w, "yearExists", 2003, 0);
        QCOMPARE(w->rptType(), QString("Year report"));
        QCOMPARE(w->printTitle(), QString("型材库存月结存报表\r2004年2月份"));
        QVERIFY(w->bar()->clickTool("myBand", "print"));
        QVERIFY(rptAutoReport::current());
        const auto doc = rptAutoReport::current()->document();
        const QString file = m_dir.filePath("month.pdf");
        QVERIFY(doc->writePdf(file));
        const QStringList faults = testsupport::printFaults(*doc, file);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        const orvo::report::PlacedItem* title = nullptr;
        const QList<orvo::report::PlacedItem> items = doc->pageItems(0);
        for (const auto& item : items)
            if (item.control.name == "title")
                title = &item;
        QVERIFY(title);
        QMap<int, QString> byLine;
        for (const auto& word : testsupport::pdfWords(file))
            if (word.page == 0 && title->rect.contains(word.box.center().toPoint()))
                byLine[qRound(word.box.center().y())] += word.text;
        QCOMPARE(byLine.size(), 2);
        QVERIFY2(testsupport::detail::sameText(byLine.first(), "型材库存月结存报表"),
                 qPrintable(byLine.first()));
        QVERIFY2(testsupport::detail::sameText(byLine.last(), "2004年2月份"), qPrintable(byLine.last()));
        QVERIFY(title->rect.top() >= doc->layout().page.marginTop);
        QVERIFY(title->rect.bottom() <= doc->layout().page.paperHeight - doc->layout().page.marginBottom);
    }
};

ORVO_TEST_MAIN(TestInstoreProExists)
#include "tst_instoreproexists.moc"
