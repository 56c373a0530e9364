// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The ingot balance window through its real widgets: over a fixture of receipts (one voided, one
// reserved, one line removed), an issue, a relocation without pieces, a movement of nothing and
// one at a position gone from the dictionary, the day balance by position and key; the month of
// February 2004 ending on the 29th; no book balance.
#include "tests/client/ingots/IngotTestKit.h"
#include "tests/support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTabBar>

using namespace ingottest;

class TestInstoreIngotExists : public ProductTest {
    Q_OBJECT

private slots:
    void init() {
        ProductTest::init();
        resetIngots();
    }

    void dayBalance() {
        const QVariant a = posId("A区"), b = posId("B区");
        const QVariant gone = cn().insert("INSERT INTO sto_Pos (pos) VALUES ('C区')");
        const QDateTime day(QDate(2004, 2, 10), QTime(8, 0));
        IngotLine l;
        l.pos = a;
        const qint32 in = ingotHeader("ingotIn", "R1", day);
        ingotLine("ingotInDetail", in, l);
        IngotLine removed = l;
        removed.visible = 0;
        ingotLine("ingotInDetail", in, removed);
        ingotLine("ingotInDetail", ingotHeader("ingotIn", "R2", day, 0, 1), l);  // voided
        ingotLine("ingotInDetail", ingotHeader("ingotIn", "R3", day, 1, 0), l);  // reserved
        IngotLine atGone = l;
        atGone.pos = gone;
        atGone.pieces = 5;
        atGone.weight = 0.5;
        ingotLine("ingotInDetail", ingotHeader("ingotIn", "R4", day), atGone);
        cn().execute("DELETE FROM sto_Pos WHERE id = ?", {gone});
        IngotLine nothing = l;
        nothing.token = QStringLiteral("φ200");
        nothing.pieces = 0;
        nothing.weight = 0.0;
        ingotLine("ingotInDetail", ingotHeader("ingotIn", "R5", day), nothing);
        IngotLine out = l;
        out.pieces = 30;
        out.weight = 3.0;
        ingotLine("ingotOutDetail", ingotHeader("ingotOut", "O1", day.addDays(1)), out);
        IngotLine moved = l;
        moved.pieces = QVariant();
        moved.weight = 2.0;
        ingotLine("ingotChangePosDetail", ingotHeader("ingotChangePos", "M1", day.addDays(2)), moved, b);
        // After the end of the month: not counted.
        ingotLine("ingotOutDetail", ingotHeader("ingotOut", "O2", QDateTime(QDate(2004, 3, 1), QTime(0, 0))),
                  out);

        auto* w = qobject_cast<frmInstoreIngotExists*>(FormFactory::open("instoreIngotExists"));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("铸锭结存报表"));
        QCOMPARE(w->runButton()->text(), QString("执  行"));
        QVERIFY(!w->findChild<QPushButton*>("stoFact"));
        w->checkBox("pos")->setChecked(true);
        for (int i = 0; i < w->pageBar()->count(); ++i)
            if (w->pageBar()->tabData(i).toString() == "monthExists")
                w->pageBar()->setCurrentIndex(i);
        w->yearList()->setCurrentIndex(w->yearList()->findText("2004"));
        w->monthList()->setCurrentIndex(w->monthList()->findText("2"));
        w->runButton()->click();
        QCOMPARE(w->grid()->caption(), QString("2004年2月29日"));
        QStringList rows = textRows(w->result());
        rows.sort();
        // The position gone from the dictionary shows empty.
        QCOMPARE(rows, (QStringList{" φ178 6063 5 0.5", "A区 φ178 6063 70 5", "B区 φ178 6063 0 2"}));
        QCOMPARE(w->printTitle(), QString("铸锭库存月结存报表\r2004年2月份"));
        QVERIFY(errorProcs().isEmpty());
    }
};

ORVO_TEST_MAIN(TestInstoreIngotExists)
#include "tst_instoreingotexists.moc"
