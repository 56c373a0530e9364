// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The receipt detail window and the printed receipt: the stored receipt read-only with the names
// of its type, department and positions (deleted ones too), the deleted state, previous/next by the
// list's order, the print job (title, four rows of header items, the line table), the list's print
// through a hidden window of its own, and the hand-over to the edit window, which a deny-list can forbid.
#include "client/products/frmInstoreDetail.h"
#include "client/products/frmInstoreEdit.h"
#include "platform/report/ReportDocument.h"
#include "tests/client/products/ProductTestKit.h"
#include "tests/support/TestMain.h"

#include <QTreeWidget>

using namespace protest;

namespace {

frmInstoreDetail* openDetail(qint32 id, const QList<qint32>& list = {}) {
    return handOver<frmInstoreDetail>(id, list);
}

}  // namespace

class TestInstoreDetail : public ProductTest {
    Q_OBJECT

private slots:

    void showsTheStoredReceipt() {
        const qint32 id =
            receipt("20240105003", QDateTime(QDate(2024, 1, 5), QTime(9, 0)), m_l.typeBack, m_l.subDept);
        cn().execute("UPDATE sto_In SET totalWeight = 1.25, remark = ? WHERE id = ?",
                     {"{\\rtf1\\ansi 备注内容\\par}", id});
        Line first;
        first.weight = 0.125;
        line(id, first);
        Line second;
        second.token = "P200";
        second.pos = m_l.pos2;
        line(id, second);
        // Names of rows deleted from their dictionaries still show.
        cn().execute("UPDATE sto_InType SET visible = 0 WHERE id = ?", {m_l.typeBack});
        cn().execute("UPDATE department SET visible = 0 WHERE id = ?", {m_l.subDept});
        cn().execute("UPDATE sto_Pos SET visible = 0 WHERE id = ?", {m_l.pos2});

        frmInstoreDetail* detail = openDetail(id);
        SuperList* l = detail->fieldList1();
        QCOMPARE(detail->windowTitle(), QString("入库单详情-20240105003"));
        QCOMPARE(l->captionList().mid(0, l->elementCount()),
                 (QStringList{"单据编号", "入库日期", "入库类型", "交库单位", "交 库 人", "入库单位",
                              "入 库 人", "记 录 人", "总 重(t)", "备    注"}));
        QCOMPARE(l->getValueByKey("madeDate"), QString("2024-01-05"));
        QCOMPARE(l->getValueByKey("typeID"), QString("退货入库"));
        QCOMPARE(l->getValueByKey("stoInCop"), QString("二库"));
        QCOMPARE(l->getValueByKey("madeBy"), QString("王五"));
        QCOMPARE(l->getValueByKey("totalWeight"), QString("1.25"));
        QCOMPARE(l->RtfToText(l->getValueByKey("remark")).trimmed(), QString("备注内容"));
        QVERIFY(l->Locked());
        QVERIFY(enabled(detail, "print"));
        DataGrid* g = detail->lineGrid();
        QVERIFY(!g->allowUpdate() && !g->allowAddNew() && !g->allowDelete());
        QCOMPARE(g->column("捆数")->numberFormat, QString(".######"));
        QCOMPARE(g->column("重量(t)")->numberFormat, QString(".######"));
        QVERIFY(!g->column("重量(t)")->dropDown);
        const QList<QVariantList> rows = detail->lines().visibleRows();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).at(8).toString(), QString("A区"));
        QCOMPARE(rows.at(1).at(8).toString(), QString("B区"));
        QCOMPARE(rows.at(0).at(9).toDouble(), 0.125);
        QVERIFY(errorProcs().isEmpty());
    }

    void voidedReceiptShowsTheDeletedState() {
        const qint32 id = receipt("20240105003", QDate(2024, 1, 5), m_l.typeIn, m_l.dept, 0);
        line(id, Line{});
        frmInstoreDetail* detail = openDetail(id);
        SuperList* l = detail->fieldList1();
        QCOMPARE(detail->windowTitle(), QString("入库单详情-记录已被删除!"));
        QCOMPARE(l->getValueByKey("token"), QString());
        QCOMPARE(l->getValueByKey("typeID"), QString());
        QCOMPARE(l->getValueByKey("madeDate"), QString());
        QCOMPARE(l->getValueByKey("madeBy"), QString("王五"));
        QVERIFY(!enabled(detail, "print"));
        QVERIFY(enabled(detail, "edit"));
        QCOMPARE(detail->lines().recordCount(), 1);
        // The edit tool opens the edit window, which shows its own deleted state.
        detail->bar()->clickTool("myBand", "edit");
        frmInstoreEdit* edit = SharedForm<frmInstoreEdit>::current();
        QVERIFY(edit);
        QCOMPARE(edit->windowTitle(), QString("修改入库单-记录已被删除!"));
        QVERIFY(!SharedForm<frmInstoreDetail>::current());
    }

    void steppingFollowsTheList() {
        const qint32 a = receipt("20240105001", QDate(2024, 1, 5), m_l.typeIn, m_l.dept);
        const qint32 b = receipt("20240105002", QDate(2024, 1, 5), m_l.typeIn, m_l.dept);
        frmInstoreDetail* detail = openDetail(a, {a, b});
        QVERIFY(!enabled(detail, "pre"));
        QVERIFY(enabled(detail, "next"));
        detail->bar()->clickTool("mnuBand", "next");
        QCOMPARE(detail->windowTitle(), QString("入库单详情-20240105002"));
        QVERIFY(enabled(detail, "pre"));
        QVERIFY(!enabled(detail, "next"));
        // A list of one receipt: neither.
        detail->id = a;
        detail->arrID = mainClass::makeIdArray({a});
        detail->setDefaultValue();
        QVERIFY(!enabled(detail, "pre") && !enabled(detail, "next"));
        // Handed a receipt its list's ids no longer hold (voided before the list read them): a step
        // finds no neighbour and shows the deleted state, from which neither step leads anywhere.
        const qint32 c = receipt("20240105003", QDate(2024, 1, 5), m_l.typeIn, m_l.dept);
        detail->id = a;
        detail->arrID = mainClass::makeIdArray({b, c});
        detail->setDefaultValue();
        QVERIFY(enabled(detail, "pre") && enabled(detail, "next"));
        detail->bar()->clickTool("myBand", "next");
        QCOMPARE(detail->id, 0);
        QCOMPARE(detail->windowTitle(), QString("入库单详情-记录已被删除!"));
        QVERIFY(disabled(detail, "pre"));
        QVERIFY(disabled(detail, "next"));
        QVERIFY(disabled(detail, "print"));
    }

    void printedReceipt() {
        var::autoPy = true;
        const qint32 id = receipt("20240105003", QDate(2024, 1, 5), m_l.typeIn, m_l.dept);
        for (int i = 0; i < 7; ++i) {
            Line l;
            l.pieces = i + 1;
            line(id, l);
        }
        frmInstoreDetail* detail = openDetail(id);
        detail->bar()->clickTool("myBand", "print");
        rptAutoReport* report = rptAutoReport::current();
        QVERIFY(report);
        QCOMPARE(report->title, QString("型材入库单"));
        QCOMPARE(report->formCaption, QString("打印预览"));
        QCOMPARE(report->ColCount, 2);
        QCOMPARE(report->sKeyWidth, 1200);
        QStringList items;
        for (int i = 0; i < 7; ++i)
            items << report->dicArray.at(i).first + "=" + report->dicArray.at(i).second;
        QCOMPARE(items,
                 (QStringList{"单据编号=20240105003", "入库日期=2024-01-05", "入库类型=生产入库",
                              "交库单位=一车间", "交 库 人=张三", "入库单位=成品库", "入 库 人=李四"}));
        // Recorder, total weight and remark are not printed; the table has every visible column.
        QStringList captions;
        for (const orvo::report::Control& c : report->layout().pageHeader.controls)
            if (c.name.startsWith("caption"))
                captions << c.text;
        QCOMPARE(captions, (QStringList{"产品编号", "定尺", "颜色", "合金牌", "批号", "支数", "捆数", "货位",
                                        "重量(t)", "备注"}));
        const orvo::report::RowData& data = report->document()->rows();
        QCOMPARE(data.rows.size(), 7);
        QCOMPARE(data.rows.at(6).at(data.fieldIndex("支数")).toInt(), 7);
    }

    // The list prints through a detail window of its own that it never shows: the shared window
    // keeps the receipt it shows, and a receipt voided on another workstation since the list was
    // read prints nothing but a message (not an empty header over its lines).
    void listPrintsThroughAWindowOfItsOwn() {
        const qint32 a = receipt("20240105001", QDate(2024, 1, 5), m_l.typeIn, m_l.dept);
        const qint32 b = receipt("20240105002", QDate(2024, 1, 5), m_l.typeIn, m_l.dept);
        line(b, Line{});
        auto* list = qobject_cast<ListForm*>(FormFactory::open("proInStore"));
        QVERIFY(list);
        list->listView()->setCurrentItem(list->listView()->topLevelItem(0));  // newest first: b
        list->bar()->clickTool("functionBand", "print");
        QVERIFY(!SharedForm<frmInstoreDetail>::current());
        QCOMPARE(rptAutoReport::current()->dicArray.first().second, QString("20240105002"));
        frmInstoreDetail* shown = openDetail(a);
        list->bar()->clickTool("functionBand", "print");
        QCOMPARE(SharedForm<frmInstoreDetail>::current(), shown);
        QCOMPARE(shown->id, a);
        QCOMPARE(shown->windowTitle(), QString("入库单详情-20240105001"));
        QCOMPARE(rptAutoReport::current()->dicArray.first().second, QString("20240105002"));
        QCOMPARE(rptAutoReport::current()->document()->rows().rows.size(), 1);

        m_db->second().execute("UPDATE sto_In SET visible = 0 WHERE id = ?", {b});
        rptAutoReport::end();
        list->bar()->clickTool("functionBand", "print");
        QVERIFY(!rptAutoReport::current());
        QCOMPARE(messages(), QStringList{"该单据已被其它用户删除!"});
        QCOMPARE(shown->windowTitle(), QString("入库单详情-20240105001"));
    }

    void editHandsOverUnlessDenied() {
        const qint32 a = receipt("20240105001", QDate(2024, 1, 5), m_l.typeIn, m_l.dept);
        const qint32 b = receipt("20240105002", QDate(2024, 1, 5), m_l.typeIn, m_l.dept);
        frmInstoreDetail* detail = openDetail(b, {b, a});
        detail->bar()->clickTool("myBand", "edit");
        frmInstoreEdit* edit = SharedForm<frmInstoreEdit>::current();
        QVERIFY(edit && edit->isVisible());
        QCOMPARE(edit->shownId(), b);
        QVERIFY(edit->arrID);
        QCOMPARE(edit->arrID->size(), 3);
        QVERIFY(!SharedForm<frmInstoreDetail>::current());
        // The modify right of the list also denies the detail window's edit tools (the entries
        // spell the form frmInStoreDetail).
        var::warrantList = {"frmInStoreDetail:ActiveBar21:myBand:edit",
                            "frmInStoreDetail:ActiveBar21:mnuBand:edit"};
        detail = openDetail(a);
        QVERIFY(detail);
        QVERIFY(!detail->bar()->tool("myBand", "edit")->isVisible());
        QVERIFY(!detail->bar()->tool("mnuBand", "edit")->isEnabled());
    }
};

ORVO_TEST_MAIN(TestInstoreDetail)
#include "tst_instoredetail.moc"
