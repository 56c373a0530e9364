// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The issue detail window and the printed issue: the stored issue read-only in two lists with the
// names of its department, issuer and type (deleted ones too), a batch of 30 characters loaded and
// printed whole, the deleted state (print and edit off), the list's print through the hidden
// window, and the hand-over to the edit window, which waits for the stock rebuild.
#include "platform/report/ReportDocument.h"
#include "tests/client/products/IssueTestKit.h"
#include "tests/support/TestMain.h"

using namespace issuetest;

// Checks the issue detail window end to end: the slots store issues with issue() and outLine(),
// open the window, then compare its fields, its line grid and its tools with the stored rows.
// Stored rows have to be complete before handOver(), because the window is compared as it was
// loaded then. Printing is checked on the report object that rptAutoReport::current() returns
// after the tool is clicked, so the click has to come first. The last slot follows an issue from
// the list to the detail window and on to the edit window, using the shared-window slots to tell
// which one is open.
class TestProOutStoreDetail : public IssueTest {
    Q_OBJECT

private slots:
    void showsAndPrintsTheStoredIssue() {
        var::autoPy = true;
        const qint32 id =
            issue("20240105003", QDateTime(QDate(2024, 1, 5), QTime(9, 0)), m_t.move, m_l.subDept);
        // The recorder is set apart from 王五, which this window shows for a voided issue, so a
        // match on 李四 proves the name came from the stored row.
        cn().execute("UPDATE sto_Out SET totalWeight = 1.25, madeBy = '李四' WHERE id = ?", {id});
        // The literal is exactly 30 characters long (2+1+4+1+4+1+2+1+3+1+10), so left(30) drops
        // nothing; the size check fails if an edit shortens it.
        const QString batch = QStringLiteral("批号-2024-0105-甲班-第三炉-0000123456").left(30);
        QCOMPARE(batch.size(), 30);
        Line first;
        first.batch = batch;
        first.weight = 0.125;
        outLine(id, first);
        Line second;
        second.token = "P200";
        second.pos = m_l.pos2;
        outLine(id, second);
        // Stored but invisible: with it the issue has three lines, and both the grid and the
        // printed report must show two.
        Line removed;
        removed.visible = 0;
        outLine(id, removed);
        // Names of rows deleted from their tables still show.
        cn().execute("UPDATE sto_OutType SET visible = 0 WHERE id = ?", {m_t.move});
        cn().execute("UPDATE department SET visible = 0 WHERE id = ?", {m_l.subDept});
        cn().execute("UPDATE person SET visible = 0 WHERE name = '张三'");
        cn().execute("UPDATE sto_Pos SET visible = 0 WHERE id = ?", {m_l.pos2});

        frmProOutStoreDetail* detail = handOver<frmProOutStoreDetail>(id);
        QVERIFY(detail);
        SuperList* l1 = detail->fieldList1();
        SuperList* l2 = detail->fieldList2();
        QCOMPARE(detail->windowTitle(), QString("型材出库单详情-20240105003"));
        // Only the first elementCount() captions are compared, so entries of captionList() beyond
        // that count do not matter.
        QCOMPARE(l1->captionList().mid(0, l1->elementCount()),
                 (QStringList{"单据编号", "出库单位", "出 库 人", "出库类型", "登 记 人", "备    注"}));
        QCOMPARE(l2->captionList().mid(0, l2->elementCount()),
                 (QStringList{"货品去向", "出库日期", "提 货 人", "总 重(t)"}));
        QCOMPARE(l1->getValueByKey("outDept"), QString("二库"));
        QCOMPARE(l1->getValueByKey("outPsn"), QString("张三"));
        QCOMPARE(l1->getValueByKey("outType"), QString("调拨出库"));
        QCOMPARE(l1->getValueByKey("madeBy"), QString("李四"));
        QCOMPARE(l2->getValueByKey("madeDate"), QString("2024-01-05"));
        QCOMPARE(l2->getValueByKey("totalWeight"), QString("1.25"));
        QVERIFY(l1->Locked() && l2->Locked());
        QVERIFY(enabled(detail, "print") && enabled(detail, "edit"));
        DataGrid* g = detail->lineGrid();
        QVERIFY(!g->allowUpdate() && !g->allowAddNew() && !g->allowDelete());
        // The order matters as well as the names: the row checks below read 货位 at index 4 and 批号
        // at index 5, and the printed column captions are compared with this same list.
        QStringList fields;
        for (const orvo::db::Field& f : detail->lines().fields())
            fields << f.name;
        QCOMPARE(fields, (QStringList{"产品编号", "定尺", "颜色", "合金牌", "货位", "批号", "支数", "重量(t)",
                                      "备注"}));
        QCOMPARE(g->column("重量(t)")->numberFormat, QString(".######"));
        QCOMPARE(g->column("备注")->width, 1500);
        const QList<QVariantList> rows = detail->lines().visibleRows();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).at(5).toString(), batch);
        QCOMPARE(rows.at(1).at(4).toString(), QString("B区"));

        detail->bar()->clickTool("myBand", "print");
        rptAutoReport* report = rptAutoReport::current();
        QVERIFY(report);
        QCOMPARE(report->title, QString("型材出库单"));
        QCOMPARE(report->ColCount, 2);
        // Joining caption and value checks text, pairing and order in one comparison. The report
        // takes eight of the window's ten fields, leaving out 登 记 人 and 备    注, and puts 出库日期 from
        // the second list right after 单据编号.
        QStringList items;
        for (const auto& item : report->dicArray)
            items << item.first + "=" + item.second;
        QCOMPARE(items,
                 (QStringList{"单据编号=20240105003", "出库日期=2024-01-05", "出库单位=二库", "出 库 人=张三",
                              "出库类型=调拨出库", "货品去向=华东经销", "提 货 人=赵六", "总 重(t)=1.25"}));
        QStringList captions;
        // The page header can hold other controls, so the column captions are picked out by their
        // name prefix.
        for (const orvo::report::Control& c : report->layout().pageHeader.controls)
            if (c.name.startsWith("caption"))
                captions << c.text;
        QCOMPARE(captions, fields);
        // The report's data is read by field name, and the weight as a number: 0.125 must arrive
        // unrounded, whatever the column's display format.
        const orvo::report::RowData& data = report->document()->rows();
        QCOMPARE(data.rows.size(), 2);
        QCOMPARE(data.rows.at(0).at(data.fieldIndex("批号")).toString(), batch);
        QCOMPARE(data.rows.at(0).at(data.fieldIndex("重量(t)")).toDouble(), 0.125);
        QVERIFY(errorProcs().isEmpty());
    }

    void voidedIssueShowsTheDeletedState() {
        // The final 0 stores the issue as voided, while its line stays visible.
        const qint32 id = issue("20240105003", QDate(2024, 1, 5), m_t.sale, m_l.dept, 0);
        outLine(id, Line{});
        frmProOutStoreDetail* detail = handOver<frmProOutStoreDetail>(id);
        QVERIFY(detail);
        QCOMPARE(detail->windowTitle(), QString("型材出库单详情-记录已被删除!"));
        QVERIFY(!enabled(detail, "print"));
        QVERIFY(!enabled(detail, "edit"));
        for (const char* key : {"token", "outDept", "outPsn", "outType"})
            QCOMPARE(detail->fieldList1()->getValueByKey(key), QString());
        for (const char* key : {"useDept", "madeDate", "pickUpPsn"})
            QCOMPARE(detail->fieldList2()->getValueByKey(key), QString());
        // The deleted state does not blank everything: the recorder and a total weight of "0"
        // remain, and the issue's line is still loaded.
        QCOMPARE(detail->fieldList1()->getValueByKey("madeBy"), QString("王五"));
        QCOMPARE(detail->fieldList2()->getValueByKey("totalWeight"), QString("0"));
        QCOMPARE(detail->lines().recordCount(), 1);
        // A live issue turns both on again.
        detail->id = issue("20240105004", QDate(2024, 1, 5), m_t.sale, m_l.dept);
        // Loads the live issue into the same window, so the id has to be set first; this shows
        // that the disabled tools do not outlast the voided issue.
        detail->setDefaultValue();
        QVERIFY(enabled(detail, "print") && enabled(detail, "edit"));
    }

    // The list prints the selected issue through a detail window of its own, leaving the shared
    // one alone; the detail window's edit hands the issue to the edit window, which waits and
    // loads it.
    void listPrintAndEdit() {
        const qint32 a = issue("20240105001", QDate(2024, 1, 5), m_t.sale, m_l.dept);
        const qint32 b = issue("20240105002", QDate(2024, 1, 5), m_t.sale, m_l.dept);
        auto* list = qobject_cast<ListForm*>(FormFactory::open("proOutStore"));
        QVERIFY(list);
        list->listView()->setCurrentItem(list->listView()->topLevelItem(1));  // newest first: a
        list->bar()->clickTool("functionBand", "print");
        // Checked before handOver() below, which fills the shared slot itself.
        QVERIFY(!SharedForm<frmProOutStoreDetail>::current());
        // The first printed pair is the issue number, so it tells which issue was printed: the
        // selected second row, not the first.
        QCOMPARE(rptAutoReport::current()->dicArray.first().second, QString("20240105001"));
        Q_UNUSED(a);

        // The id list puts b first and a second, which is why the edit window must later offer
        // "next" but not "pre".
        frmProOutStoreDetail* detail = handOver<frmProOutStoreDetail>(b, {b, a});
        // Taken as a baseline so that only rebuilds caused from here on count.
        const int before = rebuilds();
        // Leaves a stock rebuild due, so the wait in the edit window has exactly one to run; it
        // must precede the click on "edit".
        QVERIFY(announce());
        detail->bar()->clickTool("mnuBand", "edit");
        frmProOutStoreEdit* edit = SharedForm<frmProOutStoreEdit>::current();
        QVERIFY(edit && edit->isVisible());
        QCOMPARE(rebuilds(), before + 1);
        QCOMPARE(edit->windowTitle(), QString("修改型材出库单-20240105002"));
        QVERIFY(enabled(edit, "next") && !enabled(edit, "pre"));
        // After a successful hand-over the shared detail slot is empty, so the detail pointer is
        // not used again after the click.
        QVERIFY(!SharedForm<frmProOutStoreDetail>::current());
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the generated .moc has to be included after
// it; without that include its meta-object code would be missing at link time.
ORVO_TEST_MAIN(TestProOutStoreDetail)
#include "tst_prooutstoredetail.moc"
