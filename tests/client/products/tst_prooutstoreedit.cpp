// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The issue edit window through its real widgets, against a real connection server: every load
// waits for the stock rebuild and reads the stock pick list again, the stored issue in its fields
// and lines (no stock figures on loaded lines, so no shortage question until the line is picked
// again), the same line checks as the entry window (pieces required), a stored line that emptied
// its own position, an issue another workstation voided meanwhile (not revived), stepping with its
// question and its wait, and a wait given up (no edit window left, whoever opened it).
#include "tests/client/products/IssueTestKit.h"
#include "tests/support/TestMain.h"

using namespace issuetest;

namespace {

// Hands an issue to the shared edit window as the list's `modify` does (id, arrID, FormInit).
frmProOutStoreEdit* openEditProoutstoreedit(qint32 id, const QList<qint32>& list = {}) {
    frmProOutStoreEdit* edit = SharedForm<frmProOutStoreEdit>::instance();
    if (!edit)
        return nullptr;
    edit->id = id;
    edit->arrID = list.isEmpty() ? std::optional<mainClass::IdArray>() : mainClass::makeIdArray(list);
    edit->FormInit();
    return SharedForm<frmProOutStoreEdit>::current();
}

QVariant cell(RecordForm* w, int row, const char* field) {
    return w->lines().valueAt(row + 1, w->lines().fieldIndex(field));
}

}  // namespace

class TestProOutStoreEdit : public IssueTest {
    Q_OBJECT

    // The immediate requests the server received so far.
    int m_waits = 0;
    QObject* m_scope = nullptr;

    // An issue of 6 of the 10 pieces of A区 P100 B1 (and a removed line), whose stock the next
    // wait rebuilds.
    qint32 issueOfSix(const QString& token = QStringLiteral("20240105007")) {
        Line in;
        in.batch = QStringLiteral("B1");
        if (count("SELECT count(*) FROM sto_In") == 0)
            stockIn(in);
        const qint32 id = issue(token, QDateTime(QDate(2024, 1, 5), QTime(15, 30)), m_t.sale, m_l.subDept);
        Line out = in;
        out.pieces = 6;
        outLine(id, out);
        Line removed = out;
        removed.visible = 0;
        outLine(id, removed);
        announce();
        return id;
    }

private slots:
    void init() {
        IssueTest::init();
        m_waits = 0;
        m_scope = new QObject;
        connect(m_server->service(), &orvo::server::ConnectionService::messageArrived, m_scope,
                [this](int, const QString& text) {
                    if (text.startsWith("updateProStoreInfoAtOnce"))
                        ++m_waits;
                });
    }
    void cleanup() {
        delete m_scope;
        IssueTest::cleanup();
    }

    void loadsAfterTheWait() {
        const qint32 id = issueOfSix();
        cn().execute("UPDATE sto_Out SET totalWeight = 9.5, madeBy = '张三', remark = ? WHERE id = ?",
                     {"{\\rtf1\\ansi 急\\par}", id});
        cn().execute("UPDATE sto_Pos SET visible = 0 WHERE id = ?", {m_l.pos});
        auto* list = qobject_cast<ListForm*>(FormFactory::open("proOutStore"));
        QVERIFY(list);
        list->listView()->setCurrentItem(list->listView()->topLevelItem(0));
        list->bar()->clickTool("functionBand", "modify");
        frmProOutStoreEdit* edit = SharedForm<frmProOutStoreEdit>::current();
        QVERIFY(edit && edit->isVisible());
        QCOMPARE(m_waits, 1);
        QCOMPARE(rebuilds(), 1);
        QCOMPARE(edit->windowTitle(), QString("修改型材出库单-20240105007"));
        QVERIFY(!edit->isChanged());
        SuperList* l1 = edit->fieldList1();
        SuperList* l2 = edit->fieldList2();
        QCOMPARE(l1->getComboKeyByKey("outDept").toString(), QString::number(m_l.subDept));
        QCOMPARE(l1->getValueByKey("outPsn"), QString("张三"));
        QCOMPARE(l1->getComboKeyByKey("outType").toString(), QString::number(m_t.sale));
        QCOMPARE(l1->getValueByKey("madeBy"), QString("王五"));  // whoever saves is the recorder
        QCOMPARE(l1->RtfToText(l1->getValueByKey("remark")).trimmed(), QString("急"));
        QCOMPARE(l2->getValueByKey("totalWeight"), QString("9.5"));  // as stored
        QCOMPARE(l2->getValueByKey("useDept"), QString("华东经销"));
        QCOMPARE(SuperList::textToDate(l2->getValueByKey("madeDate")), QDate(2024, 1, 5));
        // The live line, its deleted position by name, no stock figures.
        QCOMPARE(edit->lines().recordCount(), 1);
        QCOMPARE(cell(edit, 0, "货位").toString(), QString("A区"));
        QCOMPARE(cell(edit, 0, "批号").toString(), QString("B1"));
        QVERIFY(cell(edit, 0, "库存支数").isNull() && cell(edit, 0, "库存重量(t)").isNull());
        // The stock as the wait rebuilt it: 4 pieces left.
        orvo::db::Recordset& stock = edit->parts().stockPick()->rows();
        QCOMPARE(stock.recordCount(), 1);
        QCOMPARE(stock.visibleRows().first().at(6).toInt(), 4);

        // A loaded line is not asked about its stock, however much it takes ...
        DataGrid* g = edit->lineGrid();
        typeInto(g, 0, g->columnIndex("支数"), "50");
        QVERIFY(edit->isChanged());
        QVERIFY(edit->doSave());
        QVERIFY(messages().isEmpty());
        QCOMPARE(column("sto_Out", id, "madeBy").toString(), QString("王五"));
        QCOMPARE(cn().scalar("SELECT branchNum FROM sto_OutDetail WHERE visible = 1").toInt(), 50);
        // ... until its position is picked again: the stock as it now stands, with the save's
        // 50 pieces taken instead of 6.
        QVERIFY(pickStock(g, 0, 0));
        QCOMPARE(cell(edit, 0, "库存支数").toInt(), -40);
        answer({orvo::ui::AnswerNo});
        QVERIFY(!edit->doSave());
        QCOMPARE(messages(), QStringList{"当前货位记录的支数不够,是否继续出库!"});
        QVERIFY(errorProcs().isEmpty());
    }

    // The edit window checks the lines as the entry window does; a stored line whose issue took
    // all its position held still finds its position: the rebuild keeps the emptied stock row.
    void lineChecks() {
        Line in;
        in.batch = QStringLiteral("B1");
        stockIn(in);
        const qint32 id = issue("20240105001", QDate(2024, 1, 5), m_t.sale, m_l.dept);
        const qint32 stored = outLine(id, in);  // all 10 pieces
        // A batch stored with blanks around it (the stock keys ignore them) is saved without them.
        cn().execute("UPDATE sto_OutDetail SET agreeNum = ' B1 ' WHERE id = ?", {stored});
        announce();
        frmProOutStoreEdit* edit = openEditProoutstoreedit(id);
        QVERIFY(edit);
        QCOMPARE(stockRows(), QStringList{"A区 P100 6 银白 6063 B1: 0"});
        QVERIFY(edit->doSave());
        QVERIFY(messages().isEmpty());
        QCOMPARE(column("sto_OutDetail", stored, "agreeNum").toString(), QString("B1"));
        DataGrid* g = edit->lineGrid();
        typeInto(g, 0, g->columnIndex("支数"), "");
        QVERIFY(!edit->doSave());
        QCOMPARE(messages(), QStringList{"请输入支数!"});
        QCOMPARE(cn().scalar("SELECT branchNum FROM sto_OutDetail").toInt(), 10);
        typeInto(g, 0, g->columnIndex("支数"), "4");
        typeInto(g, 0, g->columnIndex("货位"), "B区");
        QVERIFY(!edit->doSave());
        QCOMPARE(messages().last(), QString("您输入的货位不存在!"));
    }

    // Another workstation voids the issue while it is open: the save revives nothing, says so and
    // leaves the user's edits on screen, locked, in the deleted state.
    void voidedMeanwhile() {
        const qint32 id = issueOfSix();
        frmProOutStoreEdit* edit = openEditProoutstoreedit(id);
        QVERIFY(edit);
        edit->fieldList2()->setValueByKey("madeDate", "2024-03-01");
        m_db->second().execute("UPDATE sto_Out SET visible = 0 WHERE id = ?", {id});
        edit->fieldList2()->setValueByKey("pickUpPsn", "孙七");
        QVERIFY(!edit->doSave());
        QCOMPARE(messages(), QStringList{"该记录已被其他用户删除，所做修改未保存。"});
        QCOMPARE(column("sto_Out", id, "visible").toInt(), 0);
        QCOMPARE(column("sto_Out", id, "pickUpPsn").toString(), QString("赵六"));
        QCOMPARE(edit->windowTitle(), QString("修改型材出库单-记录已被删除!"));
        QVERIFY(!edit->isChanged());
        QVERIFY(!enabled(edit, "save"));
        SuperList* l1 = edit->fieldList1();
        SuperList* l2 = edit->fieldList2();
        QVERIFY(l1->Locked() && l2->Locked());
        QCOMPARE(l2->getValueByKey("pickUpPsn"), QString("孙七"));
        QCOMPARE(SuperList::textToDate(l2->getValueByKey("madeDate")), QDate(2024, 3, 1));
        QCOMPARE(edit->lines().recordCount(), 1);
    }

    // `next` with unsaved changes asks first; Cancel stays without a wait, No steps after a wait.
    // Loading another issue from the list asks as well.
    void steppingAsksAndWaits() {
        const qint32 a = issueOfSix("20240105001");
        const qint32 b = issueOfSix("20240105002");
        frmProOutStoreEdit* edit = openEditProoutstoreedit(a, {a, b});
        QVERIFY(edit);
        QCOMPARE(m_waits, 1);
        QVERIFY(!enabled(edit, "pre") && enabled(edit, "next"));
        edit->fieldList2()->setValueByKey("pickUpPsn", "孙七");
        answer({orvo::ui::AnswerCancel});
        edit->bar()->clickTool("myBand", "next");
        QCOMPARE(messages(), QStringList{"是否保存当前所做修改!"});
        QCOMPARE(m_waits, 1);
        QCOMPARE(edit->shownId(), a);
        QVERIFY(edit->isChanged());
        answer({orvo::ui::AnswerNo});
        edit->bar()->clickTool("myBand", "next");
        QCOMPARE(m_waits, 2);
        QCOMPARE(edit->windowTitle(), QString("修改型材出库单-20240105002"));
        QVERIFY(enabled(edit, "pre") && !enabled(edit, "next"));
        QCOMPARE(column("sto_Out", a, "pickUpPsn").toString(), QString("赵六"));
        // From the list: with changes, the question first; Yes saves the issue shown.
        edit->fieldList2()->setValueByKey("pickUpPsn", "孙七");
        answer({orvo::ui::AnswerYes});
        QCOMPARE(openEditProoutstoreedit(a, {a, b}), edit);
        QCOMPARE(column("sto_Out", b, "pickUpPsn").toString(), QString("孙七"));
        QCOMPARE(edit->shownId(), a);
        QCOMPARE(m_waits, 3);
    }

    // A wait given up leaves no edit window, whether the list or the detail window opened it; the
    // detail window then stays as it was.
    void givingUpTheWait() {
        const qint32 id = issueOfSix();
        frmProOutStoreDetail* detail = handOver<frmProOutStoreDetail>(id);
        QVERIFY(detail);
        m_server->service()->stopService();
        setPatience(50);
        answer({orvo::ui::AnswerNo, orvo::ui::AnswerNo});
        detail->bar()->clickTool("myBand", "edit");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!SharedForm<frmProOutStoreEdit>::current());
        QCOMPARE(SharedForm<frmProOutStoreDetail>::current(), detail);
        QVERIFY(!openEditProoutstoreedit(id));
        QCOMPARE(messages().size(), 2);
        QVERIFY(errorProcs().isEmpty());
    }
};

ORVO_TEST_MAIN(TestProOutStoreEdit)
#include "tst_prooutstoreedit.moc"
