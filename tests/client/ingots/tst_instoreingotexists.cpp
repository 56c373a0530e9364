// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The ingot balance window through its real widgets: over a fixture of receipts (one voided, one
// reserved, one line removed), an issue, a relocation without pieces, a movement of nothing and
// one at a position gone from the dictionary, the day balance by position and key; the month of
// February 2004 ending on the 29th; no book balance; keys stored in several spellings.
#include "database/Routines.h"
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

    // Keys stored in several spellings group as the stock compares them and show the stock table's
    // spelling, also on a row whose own lines all spell it otherwise; a key the stock has not met
    // yet shows the first of its own trimmed spellings. A filter in another case finds the key.
    void keysInTheStockSpelling() {
        const QVariant a = posId("A区"), b = posId("B区");
        const QDateTime day(QDate(2004, 2, 10), QTime(8, 0));
        const auto at = [](const QVariant& pos, const char* token, const char* batch, const char* metal,
                           int pieces, double weight) {
            IngotLine l;
            l.pos = pos;
            l.token = QString::fromLatin1(token);
            l.batch = QString::fromLatin1(batch);
            l.metal = QString::fromLatin1(metal);
            l.pieces = pieces;
            l.weight = weight;
            return l;
        };
        const qint32 in = ingotHeader("ingotIn", "R1", day);
        ingotLine("ingotInDetail", in, at(a, "D178", "B1", "6063", 20, 2.0));
        ingotLine("ingotInDetail", in, at(a, "d178 ", "b1", " 6063", 10, 1.0));
        ingotLine("ingotInDetail", in, at(b, "d178", "b1 ", "6063", 5, 0.5));
        orvo::database::updateIngotStoreInfo(cn());
        // Saved since the rebuild.
        const qint32 later = ingotHeader("ingotIn", "R2", day.addDays(1));
        ingotLine("ingotInDetail", later, at(a, "x9 ", "b2", "6063", 3, 0.3));
        ingotLine("ingotInDetail", later, at(b, "X9", "b2", "6063", 1, 0.1));

        QCOMPARE(ingotBalanceRows(), (QStringList{"A区 D178 B1 6063: 30/3", "A区 x9 b2 6063: 3/0.3",
                                                  "B区 D178 B1 6063: 5/0.5", "B区 X9 b2 6063: 1/0.1"}));
        auto* w = qobject_cast<frmInstoreIngotExists*>(FormFactory::open("instoreIngotExists"));
        QVERIFY(w);
        for (const char* key : {"pos", "agreeNum"})
            w->checkBox(QString::fromLatin1(key))->setChecked(false);
        w->runButton()->click();
        QCOMPARE(textRows(w->result()), (QStringList{"D178 6063 35 3.5", "X9 6063 4 0.4"}));
        w->setFilterText(QStringLiteral("token"), QStringLiteral("d178"));
        w->runButton()->click();
        QCOMPARE(textRows(w->result()), QStringList{"D178 6063 35 3.5"});
        QVERIFY(errorProcs().isEmpty());
    }

    // A key the stock table spells in several ways shows the one spelling the movements view gives
    // it (SQLite: the first row of the table that matches; PostgreSQL: the least), on every row
    // of the key and in every grouping.
    void keySpelledSeveralWaysByTheStock() {
        const QVariant a = posId("A区"), b = posId("B区");
        const QDateTime day(QDate(2004, 2, 10), QTime(8, 0));
        IngotLine l;
        l.pos = a;
        l.token = QStringLiteral("tK");
        l.pieces = 10;
        l.weight = 1.0;
        const qint32 in = ingotHeader("ingotIn", "R1", day);
        ingotLine("ingotInDetail", in, l);
        l.pos = b;
        l.token = QStringLiteral("tk ");
        ingotLine("ingotInDetail", in, l);
        orvo::database::updateIngotStoreInfo(cn());
        // Further spellings after the rebuild's own: neither the first nor the last of them in code
        // order, nor the last row, is the first row.
        for (const char* token : {"TK", "tk"})
            cn().execute(
                "INSERT INTO sto_IngotStoreInfo (token, agreeNum, metal, posID, posName, branchNum, weight) "
                "VALUES (?, NULL, NULL, ?, 'B区', 0, 0)",
                {QString::fromLatin1(token), b});
        const QString viewSpelling =
            cn().scalar("SELECT MIN(token) FROM view_IngotInfo WHERE lower(token) = 'tk'").toString();
        QCOMPARE(viewSpelling, cn().engine() == orvo::db::Engine::SQLite ? QString("tK") : QString("TK"));
        QCOMPARE(cn().scalar("SELECT COUNT(DISTINCT token) FROM view_IngotInfo").toInt(), 1);

        QCOMPARE(ingotBalanceRows(), (QStringList{QStringLiteral("A区 %1 B1 6063: 10/1").arg(viewSpelling),
                                                  QStringLiteral("B区 %1 B1 6063: 10/1").arg(viewSpelling)}));
        auto* w = qobject_cast<frmInstoreIngotExists*>(FormFactory::open("instoreIngotExists"));
        QVERIFY(w);
        for (const char* key : {"pos", "agreeNum"})
            w->checkBox(QString::fromLatin1(key))->setChecked(false);
        w->runButton()->click();
        QCOMPARE(textRows(w->result()), QStringList{viewSpelling + QStringLiteral(" 6063 20 2")});
        QVERIFY(errorProcs().isEmpty());
    }
};

ORVO_TEST_MAIN(TestInstoreIngotExists)
#include "tst_instoreingotexists.moc"
