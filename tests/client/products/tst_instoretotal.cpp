// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The current product stock statistics through their real widgets against a real connection
// server: opening waits for the stock rebuild (No to the question opens nothing), the grouped
// statistics agree with the stock rows, the second view "库存实际重量" and the way back, and the
// stock pivot opened from "自定义分析".
#include "client/products/frmInstoreAnly.h"
#include "client/products/frmInstoreTotal.h"
#include "tests/client/products/IssueTestKit.h"
#include "tests/support/TestMain.h"

#include <QCheckBox>
#include <QPushButton>

using namespace issuetest;

namespace {

void registerStock() {
    FormFactory::registerForm("proStoreTotal", "frmInstoreTotal", &FormFactory::loaded<frmInstoreTotal>);
    FormFactory::registerForm("frmInstoreAnly", "frmInstoreAnly", &FormFactory::loaded<frmInstoreAnly>);
}

}  // namespace

class TestInstoreTotal : public IssueTest {
    Q_OBJECT

private slots:
    void init() {
        IssueTest::init();
        registerStock();
    }

    // A silent server and No to the question: neither the window nor a run.
    void givingUpTheWaitOpensNothing() {
        setPatience(100);
        m_server->service()->stopService();
        answer({orvo::ui::AnswerNo});
        QVERIFY(!FormFactory::open("proStoreTotal"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!FormFactory::openWindow("proStoreTotal"));
        QCOMPARE(messages(), QStringList{"服务器仍没有返回执行结果，是否仍继续等待？"});
        QVERIFY(errorProcs().isEmpty());
    }

    void statisticsAndActualWeight() {
        for (const char* table : {"sto_OutDetail", "sto_Out", "orderForm", "orderBack"})
            cn().execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        const qint32 r1 = stockIn(lineAt("A区", "P100", "B1", 10), "R1");
        const qint32 r2 = stockIn(lineAt("B区", "P100", "B2", 5), "R2");
        // The documents' total weights, which the second view adds up: receipts in, issues and
        // orders out, returns in; voided documents count nothing.
        cn().execute("UPDATE sto_In SET totalWeight = 1.5 WHERE id = ?", {r1});
        cn().execute("UPDATE sto_In SET totalWeight = 0.75 WHERE id = ?", {r2});
        cn().execute("UPDATE sto_Out SET totalWeight = 0.25 WHERE id = ?", {issue("O1")});
        cn().execute("UPDATE sto_Out SET totalWeight = 9 WHERE id = ?",
                     {issue("O2", QDate(2024, 1, 5), 0, 0, 0)});
        cn().execute(
            "INSERT INTO orderForm (token, madeDate, totalWeight, valid, visible) VALUES ('S1', ?, 0.5, 1, "
            "1)",
            {QDate(2024, 1, 5)});
        cn().execute(
            "INSERT INTO orderBack (token, madeDate, totalWeight, valid, visible) VALUES ('T1', ?, 0.125, 1, "
            "1)",
            {QDate(2024, 1, 5)});
        QVERIFY(announce());
        auto* w = qobject_cast<frmInstoreTotal*>(FormFactory::open("proStoreTotal"));
        QVERIFY(w);
        QCOMPARE(rebuilds(), 1);
        QCOMPARE(w->windowTitle(), QString("型材库存情况统计"));
        // 系列, 产品编号, 定尺, 颜色, 合金牌 ticked at opening: one group, 15 pieces of 6 m at 2 kg/m.
        QCOMPARE(textRows(w->result()), QStringList{"门窗 P100 6 银白 6063 15 0.18"});
        // By position and batch, as the stock rows are.
        for (const char* key : {"pos", "agreeNum"})
            w->checkBox(QString::fromLatin1(key))->setChecked(true);
        w->checkBox("catlog")->setChecked(false);
        w->setFilterText("pos", "b区");
        w->runButton()->click();
        QCOMPARE(textRows(w->result()), QStringList{"B区 P100 6 银白 6063 B2 5 0.06"});

        auto* detail = w->findChild<QPushButton*>("stoDetail");
        auto* fact = w->findChild<QPushButton*>("stoFact");
        QVERIFY(detail && fact && detail->isChecked());
        QCOMPARE(fact->text(), QString("库存实际重量"));
        fact->click();
        QVERIFY(!w->bar()->band("groupBand")->isVisible());
        QVERIFY(!w->runButton()->isEnabled());
        const QStringList view{"2.25 0.25 0.5 0.125 1.625"};
        QCOMPARE(textRows(w->result()), view);
        // Enter runs the view again, not the statistics.
        QTest::keyClick(w, Qt::Key_Return);
        QCOMPARE(textRows(w->result()), view);
        detail->click();
        QVERIFY(w->bar()->band("groupBand")->isVisible());
        QVERIFY(w->runButton()->isEnabled());
        QCOMPARE(textRows(w->result()), QStringList{"B区 P100 6 银白 6063 B2 5 0.06"});
        QVERIFY(errorProcs().isEmpty());

        // The pivot: every stock row, ungrouped, no wait.
        QVERIFY(w->bar()->clickTool("myBand", "advance"));
        auto* pivot = qobject_cast<frmInstoreAnly*>(FormFactory::openWindow("frmInstoreAnly"));
        QVERIFY(pivot);
        QCOMPARE(pivot->windowTitle(), QString("型材库存情况分析"));
        QCOMPARE(textRows(cn().query(pivot->statement())),
                 (QStringList{"A区 门窗 P100 6 银白 6063 B1 10", "B区 门窗 P100 6 银白 6063 B2 5"}));
        QCOMPARE(rebuilds(), 1);
    }
};

ORVO_TEST_MAIN(TestInstoreTotal)
#include "tst_instoretotal.moc"
