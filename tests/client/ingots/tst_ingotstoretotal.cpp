// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The ingot stock statistics and pivot through their real widgets against a real connection
// server: No to the wait opens neither; the statistics of the rebuilt stock with the dimension
// columns in query order; the pivot of every stock row.
#include "tests/client/ingots/IngotTestKit.h"
#include "tests/client/products/IssueTestKit.h"
#include "tests/support/TestMain.h"

#include <QCheckBox>
#include <QPushButton>

using namespace ingottest;

class TestIngotStoreTotal : public issuetest::IssueTest {
    Q_OBJECT

private slots:
    void init() {
        issuetest::IssueTest::init();
        resetIngots();
    }

    void givingUpTheWaitOpensNothing_data() {
        QTest::addColumn<QString>("key");
        QTest::newRow("statistics") << "ingotStoreTotal";
        QTest::newRow("pivot") << "frmIngotStoreAnaly";
    }
    void givingUpTheWaitOpensNothing() {
        QFETCH(QString, key);
        issuetest::setPatience(100);
        m_server->service()->stopService();
        answer({orvo::ui::AnswerNo});
        QVERIFY(!FormFactory::open(key));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!FormFactory::openWindow(key));
        QCOMPARE(messages(), QStringList{"服务器仍没有返回执行结果，是否仍继续等待？"});
    }

    void statisticsAndPivot() {
        const QDateTime day(QDate(2004, 2, 10), QTime(8, 0));
        IngotLine a;
        a.pos = posId("A区");
        ingotLine("ingotInDetail", ingotHeader("ingotIn", "R1", day), a);
        IngotLine b = a;
        b.pos = posId("B区");
        b.batch = QStringLiteral("B2");
        b.pieces = 5;
        b.weight = 0.5;
        ingotLine("ingotInDetail", ingotHeader("ingotIn", "R2", day), b);
        QVERIFY(mainClass::updateIngotStoreInfo());
        auto* w = qobject_cast<frmIngotStoreTotal*>(FormFactory::open("ingotStoreTotal"));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("铸锭库存情况统计"));
        // 铸锭规格, 批号, 合金牌 ticked at opening.
        QCOMPARE(textRows(w->result()), (QStringList{"φ178 B1 6063 100 10", "φ178 B2 6063 5 0.5"}));
        // Every dimension: the columns in query order, whatever the panel's order.
        w->checkBox("pos")->setChecked(true);
        w->runButton()->click();
        QStringList columns;
        for (int i = 0; i < w->result().fieldCount(); ++i)
            columns << w->result().field(i).name;
        QCOMPARE(columns, (QStringList{"货位", "铸锭规格", "批号", "合金牌", "支数", "重量(t)"}));
        QVERIFY(w->checkBox("metal")->y() < w->checkBox("agreeNum")->y());

        QVERIFY(w->bar()->clickTool("myBand", "advance"));
        auto* pivot = qobject_cast<frmIngotStoreAnaly*>(FormFactory::openWindow("frmIngotStoreAnaly"));
        QVERIFY(pivot);
        QCOMPARE(textRows(cn().query(pivot->statement())),
                 (QStringList{"A区 φ178 B1 6063 100 10", "B区 φ178 B2 6063 5 0.5"}));
        QVERIFY(errorProcs().isEmpty());
    }
};

ORVO_TEST_MAIN(TestIngotStoreTotal)
#include "tst_ingotstoretotal.moc"
