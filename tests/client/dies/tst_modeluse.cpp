// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The die use windows through their real windows: the die pick lists (scrap records dated before
// and after now, voided, dies without a number, a scrap record without a die), the entry window's
// writes (thickness blank or 0, no team, two saves one row, a record voided meanwhile not brought
// back), the edit window keeping a press team deleted since, the detail window and the list.
#include "client/dies/DieRecord.h"
#include "client/dies/frmModelUseAdd.h"
#include "client/dies/frmModelUseDetail.h"
#include "client/dies/frmModelUseEdit.h"
#include "client/dies/frmModelUseList.h"
#include "controls/SuperList.h"
#include "tests/client/dies/DieTestKit.h"
#include "tests/support/TestMain.h"

#include <QTreeWidget>

using namespace dietest;
using windowtest::comboItems;

namespace {

// Finds the window through the registration init() makes under the name "modelUse", so it works
// only from inside a test. The cast gives null if the factory hands back a form of another class.
frmModelUseList* openListModeluse() {
    return qobject_cast<frmModelUseList*>(FormFactory::open(QStringLiteral("modelUse")));
}

// Goes through the list's own add tool instead of building the window, so the way the user gets
// there is exercised too. The window is then picked up from SharedForm.
frmModelUseAdd* openAddModeluse() {
    openListModeluse()->bar()->clickTool("functionBand", "add");
    return SharedForm<frmModelUseAdd>::current();
}

// Returns the id of the new row, the value modelUse.useTeam stores. A team counts as deleted when
// visible is 0; the row itself stays.
qint32 team(const QString& name, int visible = 1) {
    return qint32(cn().insert("INSERT INTO team (name, visible) VALUES (?, ?)", {name, visible}));
}

}  // namespace

class TestModelUse : public QObject {
    Q_OBJECT
    std::unique_ptr<Db> m_db;

private slots:
    void initTestCase() { m_db = std::make_unique<Db>(); }
    void cleanupTestCase() {
        resetAll();
        m_db.reset();
    }
    // The registration comes after resetAll() and is repeated for each test, so openListModeluse()
    // finds its window whatever the reset cleared.
    void init() {
        resetAll();
        FormFactory::registerForm("modelUse", "frmModelUseList", &FormFactory::loaded<frmModelUseList>);
    }

    // Which dies the entry window offers and which the edit window offers.
    void diePickLists() {
        // The scrap dates lie a whole day on either side of today, so the time of day at which the
        // test runs does not change what is expected.
        const QDate today = QDate::currentDate();
        scrap(die("S-yesterday"), today.addDays(-1));
        scrap(die("S-tomorrow"), today.addDays(1));
        // The last argument 0 voids the scrap record, not the die: the die has to be offered as if
        // it had never been scrapped.
        scrap(die("S-voided"), today.addDays(-1), 0);
        die("S-plain");
        // A number of blanks only counts as no number; this die is in none of the three lists
        // expected below.
        die("   ");
        // Here the 0 deletes the die itself, which keeps it out even of DiePick::All.
        die("S-deleted", "A系列", QVariant(), 0);
        // A scrap record that older data holds without a die takes nothing from the others.
        scrap(die("S-gone", "A系列", QVariant(), 0), today.addDays(-9));
        // In SQL, NOT IN over a set that contains a NULL is never true, so a pick list written
        // that way without care would come out empty because of this one row. The date nine days
        // back makes it a scrap record already in force.
        cn().execute(
            "UPDATE modelReject SET modelID = NULL WHERE modelID = (SELECT id FROM modelIn WHERE token = "
            "'S-gone')");
        frmModelUseAdd* add = openAddModeluse();
        QVERIFY(add);
        // Only a live scrap record dated in the past takes a die away here: S-yesterday is
        // missing, while S-tomorrow can still be used today.
        QCOMPARE(comboItems(add->fieldList1(), "modelID"),
                 (QStringList{"S-plain", "S-tomorrow", "S-voided"}));
        // Column 1 of the die list holds the die number.
        auto names = [](orvo::db::Recordset rs) {
            QStringList out;
            for (const QVariantList& r : rs.visibleRows())
                out << r.at(1).toString();
            return out;
        };
        // NoScrap is stricter than the entry window: a live scrap record counts whatever its date,
        // so S-tomorrow goes as well. The voided one still does not count.
        QCOMPARE(names(dierecord::dieList(dierecord::DiePick::NoScrap)),
                 (QStringList{"S-plain", "S-voided"}));
        QCOMPARE(names(dierecord::dieList(dierecord::DiePick::All)),
                 (QStringList{"S-plain", "S-tomorrow", "S-voided", "S-yesterday"}));
    }

    // An empty message means that the save must succeed, and only then is storedThick looked at. A
    // null QVariant there stands for NULL in the column.
    void entryWrites_data() {
        QTest::addColumn<QString>("thick");
        QTest::addColumn<QString>("weight");
        QTest::addColumn<bool>("withTeam");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QVariant>("storedThick");
        QTest::newRow("thickness blank, no team") << " "
                                                  << "12.5" << false << "" << QVariant();
        // 0 is a thickness of its own and is stored as 0, unlike the blank above, which becomes
        // NULL. The tonnes only have to be a number, so -3 passes.
        QTest::newRow("thickness 0, a team") << "0"
                                             << "-3" << true << "" << QVariant(0.0);
        QTest::newRow("thickness letters") << "ab"
                                           << "1" << false << "壁厚应为数字!" << QVariant();
        // Tonnes have no blank form: where an empty thickness is stored as NULL, empty tonnes stop
        // the save.
        QTest::newRow("tonnes blank") << "1"
                                      << "" << false << "通过量应为数字!" << QVariant();
    }
    void entryWrites() {
        QFETCH(QString, thick);
        QFETCH(QString, weight);
        QFETCH(bool, withTeam);
        QFETCH(QString, message);
        QFETCH(QVariant, storedThick);
        const qint32 d = die("U1");
        const qint32 t = team("一班");
        frmModelUseAdd* add = openAddModeluse();
        // The first save is made with no die chosen. Its message is reset afterwards, so the later
        // checks see only what the filled-in saves show.
        add->bar()->clickTool("myBand", "save");
        QCOMPARE(messages(), QStringList{"请选择模具!"});
        orvo::ui::Messages::reset();
        // The combos are set by the row's id as text, not by the caption the user sees.
        add->fieldList1()->setComboKeyByKey("modelID", QString::number(d));
        if (withTeam)
            add->fieldList1()->setComboKeyByKey("useTeam", QString::number(t));
        add->fieldList1()->setValueByKey("thick", thick);
        add->fieldList1()->setValueByKey("pinchWeight", weight);
        add->bar()->clickTool("myBand", "save");
        if (!message.isEmpty()) {
            QCOMPARE(messages(), QStringList{message});
            QCOMPARE(cn().scalar("SELECT count(*) FROM modelUse").toInt(), 0);
            return;
        }
        // A window that inserted on each save would leave two rows; the count of 1 shows that the
        // second click wrote to the record of the first.
        add->bar()->clickTool("myBand", "save");  // the same record again
        QVERIFY(messages().isEmpty());
        QCOMPARE(cn().scalar("SELECT count(*) FROM modelUse").toInt(), 1);
        const auto row = cn().query("SELECT thick, useTeam, pinchWeight, modelID, madeBy FROM modelUse");
        QCOMPARE(row.value(0).isNull(), storedThick.isNull());
        if (!storedThick.isNull())
            QCOMPARE(row.value(0).toDouble(), storedThick.toDouble());
        // Without a team the column has to be NULL, not 0 or an empty text.
        QCOMPARE(row.value(1).isNull(), !withTeam);
        QCOMPARE(row.value(2).toDouble(), weight.toDouble());
        QCOMPARE(row.value(3).toInt(), d);
        QCOMPARE(row.value(4).toString(), QString("王工"));
        // Voided in the list meanwhile: the window's next save does not bring it back.
        cn().execute("UPDATE modelUse SET visible = 0");
        // Counting the live rows catches both ways of bringing the use back: the old row made
        // visible again and a new row inserted in its place.
        add->bar()->clickTool("myBand", "save");
        QCOMPARE(cn().scalar("SELECT count(*) FROM modelUse WHERE visible = 1").toInt(), 0);
    }

    // A use whose team and die were deleted since keeps both on an edit save; the list and the
    // detail window still name them.
    void deletedTeamAndDieKept() {
        const qint32 d = die("K1");
        const qint32 t = team("夜班");
        const qint32 rec =
            qint32(cn().insert("INSERT INTO modelUse (formNo, modelID, useDate, ingotLength, ingotBranch, "
                               "pinchWeight, useTeam, visible) "
                               "VALUES ('F-1', ?, ?, 1, 2, 3, ?, 1)",
                               {d, QStringLiteral("2026-05-01"), t}));
        // The team and the die are deleted after the use was stored and before the list opens, so
        // the names below have to come from rows that are no longer visible.
        cn().execute("UPDATE team SET visible = 0 WHERE id = ?", {t});
        cn().execute("UPDATE modelIn SET visible = 0 WHERE id = ?", {d});
        frmModelUseList* list = openListModeluse();
        QCOMPARE(list->listView()->topLevelItem(0)->text(1), QString("K1"));
        QCOMPARE(list->listView()->topLevelItem(0)->text(5), QString("夜班"));
        // The modify tool works on the list's current item, so the row is selected before the
        // click.
        list->listView()->setCurrentItem(list->listView()->topLevelItem(0));
        list->bar()->clickTool("functionBand", "modify");
        frmModelUseEdit* edit = SharedForm<frmModelUseEdit>::current();
        QVERIFY(edit);
        QCOMPARE(edit->windowTitle(), QString("修改模具使用单-F-1"));
        // getValueByKey gives the text shown, here the team's name; the id behind it is checked in
        // the table after the save.
        QCOMPARE(edit->fieldList1()->getValueByKey("useTeam"), QString("夜班"));
        // Only the form number changes. A save that rebuilt the team or the die from lists of live
        // rows would lose them here.
        edit->fieldList1()->setValueByKey("formNo", "F-2");
        edit->bar()->clickTool("myBand", "save");
        QVERIFY(messages().isEmpty());
        const auto row = cn().query("SELECT useTeam, modelID, formNo FROM modelUse WHERE id = ?", {rec});
        QCOMPARE(row.value(0).toInt(), t);
        QCOMPARE(row.value(1).toInt(), d);
        QCOMPARE(row.value(2).toString(), QString("F-2"));
        edit->close();

        // The item is fetched again instead of being kept from before, so the test holds no
        // pointer to a list row across the save.
        list->listView()->setCurrentItem(list->listView()->topLevelItem(0));
        list->bar()->clickTool("functionBand", "detail");
        frmModelUseDetail* detail = SharedForm<frmModelUseDetail>::current();
        QVERIFY(detail);
        // The new number F-2 in the title shows that the detail window has the record as the edit
        // saved it.
        QCOMPARE(detail->windowTitle(), QString("模具使用详情-F-2"));
        QCOMPARE(detail->fieldList1()->getValueByKey("modelID"), QString("K1"));
        QCOMPARE(detail->fieldList1()->getValueByKey("useTeam"), QString("夜班"));
        // Printing leaves its title and its pairs of caption and value in the shared
        // rptAutoReport, where the test can read them. The positions 1 and 8 checked below are
        // part of the printed order.
        detail->bar()->clickTool("myBand", "print");
        const auto& items = rptAutoReport::instance().dicArray;
        QCOMPARE(rptAutoReport::instance().title, QString("模具使用单"));
        QCOMPARE(items.size(), 10);
        QCOMPARE(items.at(1), qMakePair(QString("模具编号"), QString("K1")));
        QCOMPARE(items.at(8), qMakePair(QString("使用班组"), QString("夜班")));
        QVERIFY(errorProcs().isEmpty());
    }
};

ORVO_TEST_MAIN(TestModelUse)
#include "tst_modeluse.moc"
