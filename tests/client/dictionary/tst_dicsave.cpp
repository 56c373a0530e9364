// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The ten kinds of the dictionary window through its grid and tools: the load (live rows only,
// their order, hidden keys, pick lists), rows added and deleted, the save and a reload; a failure
// in the middle of a save; references refused; duplicate names within the grid and against the
// database, including a second workstation saving the same kind.
#include "DicTestKit.h"
#include "tests/support/TestMain.h"

#include "client/core/MainClassData.h"

using namespace dictest;
using orvo::db::DbError;
using orvo::ui::Messages;

namespace {

// The list comes from dicKinds(), so a kind added there gets its own run of the failed-save test;
// newRow() must then know which values it needs.
QStringList keys() {
    QStringList out;
    for (const DicKind& k : dicKinds())
        out << k.key;
    return out;
}

// A new row of a kind as typed: its name, and the reference and weight the kind needs.
QStringList newRow(const QString& key, const QString& name) {
    // Values stand in the order of the visible columns, as the headings in the load test show:
    // name first, then the workshop or series, then the weight.
    if (key == "team")
        return {name, "二车间"};
    if (key == "token")
        return {name, "S1", "3.25"};
    // The other kinds need a name alone. A kind with a further mandatory column needs its own
    // branch above, or its save is refused with an empty-value notice.
    return {name};
}

// The key column's value of every grid row.
QList<QVariant> keysOf(frmDicMng* w, const DicKind& k) {
    // Record positions run from 1 up to and including recordCount(), whereas grid rows count from
    // 0: grid row 0 is record 1.
    QList<QVariant> out;
    const int f = w->rows().fieldIndex(k.keyColumn());
    for (int p = 1; p <= w->rows().recordCount(); ++p)
        out << w->rows().valueAt(p, f);
    return out;
}

}  // namespace

// Each window test builds its DicDb before it opens the window, changes rows through the grid or
// the recordset, saves, and then compares the grid and the tables. Direct SQL through cn() after
// the window is open plays the part of another workstation.
class TestDicSave : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and each data row. The error handler must go as
    // well: the one set in the failed-save test captures locals by reference and would outlive
    // them.
    void init() {
        resetServices();
        frmError::setTestHandler(nullptr);
    }

    void everyKindLoadsAddsDeletesAndSaves_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("headings");
        QTest::addColumn<QStringList>("picks");
        // Rows are listed in the order the reload returns them, which need not put the new row
        // last.
        QTest::addColumn<QList<QStringList>>("reloaded");  // first row deleted, "新" added
        const QStringList one{"车间名称"};
        QTest::newRow("workShop") << "workShop"
                                  << "车间信息" << one << QStringList{}
                                  << QList<QStringList>{{"二车间"}, {"新"}};
        QTest::newRow("team") << "team"
                              << "班组信息" << QStringList{"班组名称", "所属车间"}
                              << QStringList{"一车间", "二车间"}
                              << QList<QStringList>{{"二班", "一车间"}, {"一班", "二车间"}, {"新", "二车间"}};
        // Six kinds with a single visible column share the same expected rows, so one loop covers
        // them. The workshops and series have rows of their own because teams and product codes
        // refer to them by name.
        for (const auto& [key, caption, heading] :
             QList<std::tuple<QString, QString, QString>>{{"stoInType", "入库类型", "入库类型"},
                                                          {"stoOutType", "出库类型", "出库类型"},
                                                          {"modelCatlog", "模具系列", "系列名称"},
                                                          {"pos", "货位设置", "货位"},
                                                          {"oxColor", "颜色设置", "颜色"},
                                                          {"metal", "合 金 牌", "合金牌"}})
            QTest::newRow(qPrintable(key)) << key << caption << QStringList{heading} << QStringList{}
                                           << QList<QStringList>{{"C"}, {"a"}, {"新"}};
        QTest::newRow("catlog") << "catlog"
                                << "产品系列" << QStringList{"系列名称"} << QStringList{}
                                << QList<QStringList>{{"S2"}, {"新"}};
        // Codes come back grouped by series, so the new one with S1 stands between T2 (S1) and T1
        // (S2).
        QTest::newRow("token") << "token"
                               << "产品编号" << QStringList{"产品编号", "所属系列", "单重(公斤)"}
                               << QStringList{"S1", "S2"}
                               << QList<QStringList>{
                                      {"T2", "S1", "1.5"}, {"新", "S1", "3.25"}, {"T1", "S2", "2"}};
    }
    void everyKindLoadsAddsDeletesAndSaves() {
        QFETCH(QString, key);
        QFETCH(QString, caption);
        QFETCH(QStringList, headings);
        QFETCH(QStringList, picks);
        QFETCH(QList<QStringList>, reloaded);
        DicDb db;
        const DicKind& k = *findDicKind(key);
        // QPointer turns null if the window is destroyed, so no dangling pointer is left after
        // close().
        QPointer<frmDicMng> w = openWindow(key);
        orvo::grid::DataGrid* g = w->grid();

        // The load: live rows in order, keys hidden, the kind's tool alone checked.
        QCOMPARE(w->windowTitle(), QString("基础信息管理"));
        QCOMPARE(g->caption(), caption);
        QCOMPARE(shownRows(g), filledRows(key));
        QCOMPARE(visibleHeadings(g), headings);
        for (const QString& hidden : k.hiddenColumns())
            QVERIFY(g->view()->isColumnHidden(g->columnIndex(hidden)));
        QCOMPARE(w->bar()->tool("bottomBand", "recordCount")->text(),
                 QString("记录数:%1").arg(filledRows(key).size()));
        // Every tool of the band is compared, so a second checked tool fails the test just as a
        // missing check does.
        for (orvo::bar::Tool* t : w->bar()->band("dicMng")->tools())
            QCOMPARE(t->isChecked(), t->key() == key && t->category() == "dicMng");
        // Team and token refer to another kind: their reference column must drop down the window's
        // own pick list, and column 0 of that list holds the names offered.
        if (k.reference) {
            QCOMPARE(g->column(k.reference->column)->dropDown.data(), w->pickList());
            QStringList offered;
            for (const QVariantList& row : w->pickList()->dataSource()->visibleRows())
                offered << row.value(0).toString();
            QCOMPARE(offered, picks);
        }

        // One stored row deleted, one added by typing; then saved.
        const qint32 deleted = storedId(k, w->rows(), 1);
        deleteRow(g, 0);
        // Each pending id is followed by a comma, so one deletion of id 7 reads "7,". The id was
        // read before deleteRow() because record 1 is another row afterwards.
        QCOMPARE(w->delIDList(), QString("%1,").arg(deleted));
        typeRow(g, newRow(key, "新"));
        QVERIFY(w->changeFlag());
        // The typed row is the last record and has no stored id yet; the same check turns true
        // after the save.
        QVERIFY(!isStoredRow(k, w->rows(), w->rows().recordCount()));
        QVERIFY(w->bar()->clickTool("myBand", "save"));
        QCOMPARE(frmAlert::shown(), QStringList{"保存成功!"});
        QVERIFY(frmError::shown().isEmpty());
        QVERIFY(!w->changeFlag());
        QCOMPARE(w->delIDList(), QString());
        // A deletion keeps the record and sets visible to 0, so the id can still be looked up
        // here.
        QCOMPARE(cn().scalar(QString("SELECT visible FROM %1 WHERE id = ?").arg(k.table), {deleted}).toInt(),
                 0);
        // The new row's id is in the grid's key column; the grid was not reloaded.
        const qint32 added = idOf(k.table, k.column(k.nameColumn)->tableColumn, "新");
        QVERIFY(added > 0);
        // The id found by name in the table must equal the key the save wrote back into the last
        // grid row. Without it the next save would insert the row again.
        QCOMPARE(keysOf(w, k).last().toInt(), added);
        QVERIFY(isStoredRow(k, w->rows(), w->rows().recordCount()));
        // One row went and one came, so the count equals the one at the load: three rows, less
        // one, plus one, is three.
        QCOMPARE(w->bar()->tool("bottomBand", "recordCount")->text(),
                 QString("记录数:%1").arg(filledRows(key).size()));

        // A reload shows what the database now holds, the reference resolved again.
        w->bar()->clickTool("dicMng", key == "metal" ? "workShop" : "metal");
        // Going to another kind and back makes the window read this kind again. Metal cannot be
        // its own detour, so it goes by way of workShop. The same grid object serves both kinds,
        // which keeps g valid.
        w->bar()->clickTool("dicMng", key);
        QCOMPARE(shownRows(g), reloaded);
        QVERIFY(Messages::shown().isEmpty());
        w->close();
    }

    void aFailedSaveLeavesDatabaseAndGridAsBefore_data() {
        QTest::addColumn<QString>("key");
        for (const QString& key : keys())
            QTest::newRow(qPrintable(key)) << key;
    }
    // Makes a save break halfway, looks at the database while the error is being reported, then
    // mends the row and saves again. Both the tables and the window's pending changes must survive
    // the failure, or the second save would lose or double something.
    void aFailedSaveLeavesDatabaseAndGridAsBefore() {
        QFETCH(QString, key);
        DicDb db;
        const DicKind& k = *findDicKind(key);
        QPointer<frmDicMng> w = openWindow(key);
        orvo::grid::DataGrid* g = w->grid();
        const qint32 deleted = storedId(k, w->rows(), 1);
        deleteRow(g, 0);
        for (int i = 1; i <= 5; ++i)
            typeRow(g, newRow(key, QString("新%1").arg(i)));
        // The third new row holds a name longer than the table takes: its insert fails after the
        // deletion and two inserts have run.
        const int third = w->rows().recordCount() - 2;
        // With two stored rows left, records 3 to 7 hold 新1 to 新5, and 7 - 2 = 5 is the record of
        // 新3. setValue() writes to the current record, so the position is set first.
        w->rows().setAbsolutePosition(third);
        w->rows().setValue(k.nameColumn, QString(51, QChar('x')));
        // Taken after the edits but before the save, so it still holds the name of the row deleted
        // in the grid.
        const QStringList before = liveNames(k);
        const QList<QVariant> keysBefore = keysOf(w, k);

        QStringList seenWhileReported;
        // The handler runs inside doSave(). It only records what it sees, because a failing
        // QCOMPARE in here would return from the handler and not from the test.
        frmError::setTestHandler([&](frmError&) {
            // Rolled back and released before the error shows: another connection writes at once.
            cn().setCommandTimeout(2);
            try {
                // The condition matches no row, but the statement still needs write access to the
                // table, so a lock left by the failed save would show. The short timeout makes
                // that an error instead of a long wait.
                cn().execute(QString("UPDATE %1 SET id = id WHERE 1 = 0").arg(k.table));
                seenWhileReported = liveNames(k);
            } catch (const DbError& e) {
                // The error text takes the place of the names, so the comparison after the save
                // fails and prints the reason.
                seenWhileReported = {e.description};
            }
            cn().setCommandTimeout(30);
        });
        QVERIFY(!w->doSave());
        QCOMPARE(errorsShown(), QStringList{k.saveRoutine});
        // This also proves that the handler ran: otherwise the list would be empty, while before
        // holds at least the stored names.
        QCOMPARE(seenWhileReported, before);
        QCOMPARE(liveNames(k), before);
        QCOMPARE(keysOf(w, k), keysBefore);  // no id of a rolled-back insert
        // The deletion was rolled back in the table, so its id must stay pending for the next
        // save.
        QCOMPARE(w->delIDList(), QString("%1,").arg(deleted));
        QVERIFY(w->changeFlag());
        QVERIFY(frmAlert::shown().isEmpty());

        // Mended, the next save stores every new row once and the deletion.
        w->rows().setAbsolutePosition(third);
        w->rows().setValue(k.nameColumn, "新3");
        QVERIFY(w->doSave());
        QStringList expected = before;
        // Row 0 was deleted in the grid, and its name is the first cell of the first filled row.
        expected.removeOne(filledRows(key).first().first());
        for (int i = 1; i <= 5; ++i)
            expected << QString("新%1").arg(i);
        // Both lists are sorted because the new names were simply appended here, while liveNames()
        // has its own order.
        expected.sort();
        QStringList now = liveNames(k);
        now.sort();
        QCOMPARE(now, expected);
        QVERIFY(w->doSave());  // every row is stored now: nothing more is added
        QCOMPARE(liveNames(k).size(), expected.size());
        w->close();
    }

    // Each case fills either message or notice. An unknown or deleted reference is reported in a
    // message box; an empty mandatory value is reported through frmAlert.
    void referencesRefused_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<int>("failingRow");  // the grid stands on it afterwards
        QTest::newRow("unknown workshop")
            << "team" << QStringList{"四班", "无此车间"} << "您输入的所属车间不存在!"
            << "" << 3;
        // A workshop that is deleted is refused with the same words as one that never existed.
        QTest::newRow("deleted workshop")
            << "team" << QStringList{"四班", "旧车间"} << "您输入的所属车间不存在!"
            << "" << 3;
        QTest::newRow("unknown series")
            << "token" << QStringList{"T4", "S9", "1"} << "您输入的所属系列不存在!"
            << "" << 3;
        QTest::newRow("empty workshop") << "team" << QStringList{"四班"} << ""
                                        << "所属车间不能为空!" << 3;
        // A name made of blanks counts as empty.
        QTest::newRow("blank name") << "workShop" << QStringList{"  "} << ""
                                    << "车间名称不能为空!" << 3;
        // Typing stops after the series, which leaves the weight cell empty.
        QTest::newRow("no unit weight") << "token" << QStringList{"T4", "S1"} << ""
                                        << "单重(公斤)不能为空!" << 3;
    }
    void referencesRefused() {
        QFETCH(QString, key);
        QFETCH(QStringList, typed);
        QFETCH(QString, message);
        QFETCH(QString, notice);
        QFETCH(int, failingRow);
        DicDb db;
        // A stored row without its reference is refused by the same check, so such rows are
        // removed first; the refusal then belongs to the typed row.
        deleteRowsWithoutReference();
        const DicKind& k = *findDicKind(key);
        const QStringList before = liveNames(k);
        QPointer<frmDicMng> w = openWindow(key);
        typeRow(w->grid(), typed);
        QVERIFY(!w->doSave());
        QCOMPARE(clienttest::messagesShown(), message.isEmpty() ? QStringList{} : QStringList{message});
        if (!message.isEmpty())
            QCOMPARE(Messages::shown().first().icon, orvo::ui::Icon::Information);
        QCOMPARE(frmAlert::shown(), notice.isEmpty() ? QStringList{} : QStringList{notice});
        // failingRow counts from 1 and row() from 0: the typed row follows two stored ones, so 3
        // is compared as 2.
        QCOMPARE(w->grid()->row(), failingRow - 1);
        QVERIFY(w->grid()->isVisible());
        QVERIFY(w->changeFlag());
        QCOMPARE(liveNames(k), before);
        w->close();
    }

    void storedRowsFailingTheCheckBlockTheirKind_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("breakIt");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("team whose workshop was deleted")
            << "team"
            << "UPDATE workShop SET visible = 0 WHERE name = '二车间'"
            << "您输入的所属车间不存在!";
        QTest::newRow("code stored without a unit weight")
            << "token"
            << "UPDATE pro_Token SET unitWeight = NULL WHERE token = 'T1'"
            << "单重(公斤)不能为空!";
        // No statement is needed here: the fixture already holds a team without a workshop.
        QTest::newRow("team without a workshop") << "team"
                                                 << ""
                                                 << "所属车间不能为空!";
    }
    void storedRowsFailingTheCheckBlockTheirKind() {
        QFETCH(QString, key);
        QFETCH(QString, breakIt);
        QFETCH(QString, refusal);
        DicDb db;
        if (!breakIt.isEmpty())
            cn().execute(breakIt);
        // Hides the stored rows that would be refused for another reason. Token cases lose the
        // codes without a series, and the deleted-workshop case loses the teams without a
        // workshop. With breakIt empty the codes are hidden instead, so the team under test stays.
        if (breakIt.isEmpty() || key == "token")
            cn().execute("UPDATE pro_Token SET visible = 0 WHERE catlogID IS NULL");
        else
            cn().execute("UPDATE team SET visible = 0 WHERE workShopID IS NULL");
        QPointer<frmDicMng> w = openWindow(key);
        QVERIFY(!w->doSave());
        // The refusal may come through either channel, so both lists are joined; an extra message
        // in the other one would fail the comparison.
        QCOMPARE(clienttest::messagesShown() + frmAlert::shown(), QStringList{refusal});
        // Once the user deletes that row, the kind saves again.
        deleteRow(w->grid(), w->grid()->row());
        resetServices();
        // The refused save left the grid on the failing row, so deleting the current row removed
        // the cause.
        QVERIFY(w->doSave());
        w->close();
    }

    // The workshop is still live when the row is typed and is hidden only afterwards. The window's
    // loaded pick list still offers it, so the save has to check the reference against the
    // database.
    void aReferenceDeletedElsewhereIsRefusedAtTheSave() {
        DicDb db;
        deleteRowsWithoutReference();
        QPointer<frmDicMng> w = openWindow("team");
        typeRow(w->grid(), {"四班", "二车间"});
        cn().execute("UPDATE workShop SET visible = 0 WHERE name = '二车间'");  // another workstation
        const QStringList before = liveNames(*findDicKind("team"));
        QVERIFY(!w->doSave());
        QCOMPARE(clienttest::messagesShown(), QStringList{"您输入的所属车间不存在!"});
        QCOMPARE(liveNames(*findDicKind("team")), before);
        QVERIFY(w->changeFlag());
        w->close();
    }

    void duplicateNames_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("elsewhere");  // stored by another workstation after the load
        QTest::addColumn<bool>("deleteFirst");   // the first stored row is deleted in the same save
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<int>("liveCount");  // live rows of the first new name afterwards
        QTest::newRow("new name equals a stored one, case and blanks aside")
            << "stoInType"
            << "" << false << QStringList{" b "} << "入库类型不能有重名!" << 1;
        // The two names differ only by a trailing blank. Neither is stored, hence a live count of
        // 0.
        QTest::newRow("two new rows alike")
            << "workShop"
            << "" << false << QStringList{"三车间", "三车间 "} << "车间名称不能有重名!" << 0;
        QTest::newRow("teams are unique across workshops")
            << "team"
            << "" << false << QStringList{"二班"} << "班组名称不能有重名!" << 1;
        QTest::newRow("stored by another workstation meanwhile")
            << "pos"
            << "新货位" << false << QStringList{"新货位"} << "货位不能有重名!" << 1;
        // Deleting T2 and adding t2 in one save is allowed, so the row being deleted must not
        // count as a duplicate.
        QTest::newRow("deleted and added again: one live code") << "token"
                                                                << "" << true << QStringList{"t2"} << "" << 1;
        // The pending deletion names the id of the old T2. The other workstation's T2 has a new
        // id, stays live and still collides.
        QTest::newRow("another workstation replaced the code first")
            << "token"
            << "T2" << true << QStringList{"T2"} << "产品编号不能有重名!" << 1;
    }
    void duplicateNames() {
        QFETCH(QString, key);
        QFETCH(QString, elsewhere);
        QFETCH(bool, deleteFirst);
        QFETCH(QStringList, added);
        QFETCH(QString, refusal);
        QFETCH(int, liveCount);
        DicDb db;
        deleteRowsWithoutReference();
        const DicKind& k = *findDicKind(key);
        const QString nameColumn = k.column(k.nameColumn)->tableColumn;
        QPointer<frmDicMng> w = openWindow(key);
        if (deleteFirst)
            deleteRow(w->grid(), 0);
        for (const QString& name : added)
            typeRow(w->grid(), newRow(key, name));
        // This runs after the window has loaded, so the grid knows nothing of it. For 新货位 the
        // update matches no row and only the insert takes effect.
        if (!elsewhere.isEmpty()) {
            // The other workstation's save: the stored row of that name replaced by a new one.
            cn().execute(QString("UPDATE %1 SET visible = 0 WHERE %2 = ?").arg(k.table, nameColumn),
                         {elsewhere});
            insertRow(k.table, {nameColumn, "visible"}, {elsewhere, 1});
        }
        // Read after the other workstation's write, so a refused save must leave that write in
        // place too.
        const QStringList before = liveNames(k);
        QCOMPARE(w->doSave(), refusal.isEmpty());
        QCOMPARE(clienttest::messagesShown(), refusal.isEmpty() ? QStringList{} : QStringList{refusal});
        if (!refusal.isEmpty()) {
            QCOMPARE(Messages::shown().first().title, QString("提示"));
            QCOMPARE(liveNames(k), before);
            QVERIFY(w->changeFlag());
        }
        const QString first = added.first().trimmed();
        // Compares without regard to case, so a live "T2" and a live "t2" would count as two.
        QCOMPARE(cn().scalar(QString("SELECT count(*) FROM %1 WHERE visible = 1 AND lower(%2) = lower(?)")
                                 .arg(k.table, nameColumn),
                             {first})
                     .toInt(),
                 liveCount);
        w->close();
    }

    // Calls writeDicChanges() on two connections without a window, to show that the duplicate
    // check cannot run while another save is under way.
    void aSecondWorkstationWaitsAndThenSeesTheFirstSave() {
        DicDb db;
        const DicKind& k = *findDicKind("metal");
        orvo::db::Connection first, second;
        first.open(db.connectionString());
        second.open(db.connectionString());
        second.setCommandTimeout(1);
        // The first save holds the kind's table until it ends; the second cannot write meanwhile.
        first.beginTrans();
        first.execute(orvo::db::Sql::lockForWrite(k.table, first.engine()));
        first.insert("INSERT INTO pro_Metal (metal, visible) VALUES ('6063', 1)");
        QVERIFY_THROWS_EXCEPTION(DbError, writeDicChanges(second, k, {}, {DicNewRow{{"6063"}, "6063"}}));
        // The timed-out write must have ended its own transaction, since the same connection is
        // used for the next attempt.
        QVERIFY(!second.inTransaction());
        first.commitTrans();
        const DicWriteResult r = writeDicChanges(second, k, {}, {DicNewRow{{"6063 "}, "6063"}});
        QCOMPARE(r.duplicate, 0);
        // The first save is committed by now, so "6063 " is recognised as a duplicate: no id comes
        // back and one live 6063 remains.
        QVERIFY(r.ids.isEmpty());
        QCOMPARE(liveNames(k).count("6063"), 1);
    }
};

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// below it.
ORVO_TEST_MAIN(TestDicSave)
#include "tst_dicsave.moc"
