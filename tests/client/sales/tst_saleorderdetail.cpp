// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The order detail window: a live order with its names and live lines, a voided one (red, "(作废)",
// edit off, printed as voided), one that is gone (empty, print and edit off, black again), opened
// from the customer detail's list of orders without a list; the list's print of the selected order
// whatever its state; and the edit window's load (a removed salesperson and department kept by
// its save) and deleted state.
#include "tests/client/sales/SalesTestKit.h"
#include "tests/support/TestMain.h"

#include <QTableView>

using namespace salestest;

namespace {

bool isRed(RecordForm* w) {
    const QColor red(255, 0, 0);
    QLineEdit* token = w->fieldList1()->sText(1);
    return token && token->palette().color(QPalette::Text) == red &&
           w->lineGrid()->view()->palette().color(QPalette::Text) == red;
}

}  // namespace

class TestSaleOrderDetail : public IssueTest {
    Q_OBJECT

protected slots:
    void init() {
        IssueTest::init();
        resetOrders();
    }
    void cleanup() {
        rptOrderForm::end();
        IssueTest::cleanup();
    }

private slots:
    void liveVoidedAndGone() {
        const qint32 cst = customer("甲", "  ");
        const qint32 live = order("20240105001", cst);
        cn().execute(
            "UPDATE orderForm SET saleID = (SELECT min(id) FROM person WHERE name = '李四'), outDept = ? "
            "WHERE id = ?",
            {m_l.subDept, live});
        orderLine(live, Line{});
        Line removed;
        removed.visible = 0;
        orderLine(live, removed);
        const qint32 voided = order("20240105002", cst, 0);
        orderLine(voided, Line{});

        frmSaleOrderFormDetail* d = handOver<frmSaleOrderFormDetail>(live, {live, voided});
        QVERIFY(d);
        SuperList* l1 = d->fieldList1();
        SuperList* l2 = d->fieldList2();
        QCOMPARE(d->windowTitle(), QString("销售单详情-20240105001"));
        QCOMPARE(l1->getValueByKey("token"), QString("20240105001"));
        QCOMPARE(l1->getValueByKey("cstID"), QString("甲"));  // a blank full name: the short one
        QCOMPARE(l1->getValueByKey("saleID"), QString("李四"));
        QCOMPARE(l1->getValueByKey("outDept"), QString("二库"));
        QCOMPARE(l1->getValueByKey("madeDate"), QString("2024-01-05"));
        QCOMPARE(l2->getValueByKey("shouldPay"), QString("900"));
        QStringList fields;
        for (const orvo::db::Field& f : d->lines().fields())
            fields << f.name;
        QCOMPARE(fields, (QStringList{"产品编号", "定尺", "颜色", "合金牌", "货位", "批号", "支数", "重量(t)",
                                      "单价", "金额", "备注"}));
        QCOMPARE(d->lines().recordCount(), 1);
        QCOMPARE(d->lineGrid()->column("金额")->numberFormat, QString("￥##########.##"));
        QVERIFY(enabled(d, "print") && enabled(d, "edit") && !isRed(d));

        d->bar()->clickTool("myBand", "next");
        QCOMPARE(d->windowTitle(), QString("销售单详情-20240105002"));
        QCOMPARE(l1->getValueByKey("token"), QString("20240105002(作废)"));
        QVERIFY(isRed(d));
        QVERIFY(enabled(d, "print") && !enabled(d, "edit"));
        QCOMPARE(d->lines().recordCount(), 1);
        d->bar()->clickTool("myBand", "print");
        QVERIFY(rptOrderForm::current() && rptOrderForm::current()->isShowing());
        QCOMPARE(rptOrderForm::current()->layout().reportHeader.find("formNo")->text,
                 QString("No.20240105002(作废)"));

        // Gone meanwhile: the empty state, print and edit off, black again.
        d->bar()->clickTool("myBand", "pre");
        QVERIFY(!isRed(d));
        d->bar()->clickTool("myBand", "next");
        QVERIFY(isRed(d));
        cn().execute("DELETE FROM orderForm WHERE id = ?", {voided});
        d->setDefaultValue();
        QCOMPARE(d->windowTitle(), QString("销售单详情-记录已被删除!"));
        QVERIFY(!enabled(d, "print") && !enabled(d, "edit") && !isRed(d));
        QCOMPARE(l1->getValueByKey("token"), QString());
        QCOMPARE(l1->getValueByKey("madeBy"), QString("王五"));
        QCOMPARE(l2->getValueByKey("totalWeight"), QString("0"));
        QVERIFY(errorProcs().isEmpty());
    }

    // The customer detail's list of orders opens the order in the shared window, without a list:
    // previous and next off, the order's own state.
    void openedFromTheCustomerDetail() {
        const qint32 cst = customer("甲", "甲公司");
        const qint32 a = order("20240105001", cst);
        order("20240105002", cst);
        frmCstDetail* c = handOver<frmCstDetail>(cst);
        QVERIFY(c);
        QCOMPARE(c->orderList()->topLevelItemCount(), 2);
        c->orderList()->setCurrentItem(c->orderList()->topLevelItem(0));
        QTest::keyClick(c->orderList(), Qt::Key_Return);
        frmSaleOrderFormDetail* d = SharedForm<frmSaleOrderFormDetail>::current();
        QVERIFY(d && d->isVisible());
        QCOMPARE(d->id, a);
        QVERIFY(!d->arrID);
        QCOMPARE(d->windowTitle(), QString("销售单详情-20240105001"));
        QCOMPARE(d->fieldList1()->getValueByKey("cstID"), QString("甲公司"));
        QVERIFY(!enabled(d, "pre") && !enabled(d, "next"));
        QVERIFY(enabled(d, "print") && enabled(d, "edit"));
    }

    // The list prints the selected order as it is stored: a live one, a voided one marked so, and
    // one deleted meanwhile only says so.
    void listPrintsTheStoredOrder() {
        const qint32 cst = customer("甲");
        const qint32 a = order("20240105001", cst);
        const qint32 b = order("20240105002", cst);
        auto* list = qobject_cast<ListForm*>(FormFactory::open("saleOrderForm"));
        QVERIFY(list);
        QCOMPARE(list->listView()->topLevelItem(0)->text(1), QString("甲"));
        list->listView()->setCurrentItem(list->listView()->topLevelItem(0));  // newest first: b
        m_db->second().execute("UPDATE orderForm SET visible = 0 WHERE id = ?", {b});
        list->bar()->clickTool("functionBand", "print");
        QCOMPARE(rptOrderForm::current()->id, b);
        QCOMPARE(rptOrderForm::current()->layout().reportHeader.find("formNo")->text,
                 QString("No.20240105002(作废)"));
        QVERIFY(!SharedForm<frmSaleOrderFormDetail>::current());
        rptOrderForm::end();
        list->listView()->setCurrentItem(list->listView()->topLevelItem(1));
        m_db->second().execute("DELETE FROM orderForm WHERE id = ?", {a});
        list->bar()->clickTool("functionBand", "print");
        QCOMPARE(messages(), QStringList{"该订货单已被其它用户删除!"});
        QVERIFY(!rptOrderForm::current() || !rptOrderForm::current()->isShowing());
        // The voided view lists it struck through.
        list->chooseStatus(QStringLiteral("作废单据"));
        QCOMPARE(list->recordCount, 1);
        QVERIFY(list->listView()->topLevelItem(0)->font(0).strikeOut());
    }

    // The edit window loads a live order after its stock wait, the customer by its short name; a
    // voided order shows its deleted state and prints nothing; a save writes the customer the
    // field names.
    void editWindowLoadsAndSaves() {
        // Two customers of one short name: the order stays the second's.
        customer("甲", "甲一公司");
        const qint32 cst = customer("甲", "甲公司");
        customer("乙");
        const qint32 a = order("20240105001", cst);
        // Its salesperson and issuing department were removed since: the save keeps them.
        const QVariant seller = cn().scalar("SELECT min(id) FROM person WHERE name = '李四'");
        cn().execute("UPDATE orderForm SET outDept = ?, saleID = ? WHERE id = ?", {m_l.subDept, seller, a});
        cn().execute("UPDATE person SET visible = 0 WHERE id = ?", {seller});
        cn().execute("UPDATE department SET visible = 0 WHERE id = ?", {m_l.subDept});
        orderLine(a, Line{});
        const qint32 v = order("20240105002", cst, 0);
        stockIn(Line{});
        frmSaleOrderFormDetail* d = handOver<frmSaleOrderFormDetail>(a, {a, v});
        QVERIFY(d);
        const int before = rebuilds();
        QVERIFY(announce());
        d->bar()->clickTool("myBand", "edit");
        frmSaleOrderFormEdit* edit = SharedForm<frmSaleOrderFormEdit>::current();
        QVERIFY(edit && edit->isVisible());
        QCOMPARE(rebuilds(), before + 1);
        QCOMPARE(edit->windowTitle(), QString("修改销售单-20240105001"));
        QCOMPARE(edit->fieldList1()->getValueByKey("cstID"), QString("甲"));
        QCOMPARE(edit->lines().recordCount(), 1);
        QVERIFY(!SharedForm<frmSaleOrderFormDetail>::current());
        edit->fieldList2()->setValueByKey("transeAddress", "北京");
        QVERIFY(edit->doSave());
        QCOMPARE(column("orderForm", a, "cstID").toInt(), cst);
        QCOMPARE(edit->fieldList1()->getValueByKey("saleID"), QString("李四"));
        QCOMPARE(edit->fieldList1()->getValueByKey("outDept"), QString("二库"));
        QVERIFY(!comboItems(edit->fieldList1(), "saleID").contains("李四"));
        setCustomer(edit, "乙");
        QVERIFY2(edit->doSave(), qPrintable(messages().join('|')));
        QCOMPARE(column("orderForm", a, "cstID").toInt(), qint32(cn().scalar("SELECT id FROM customer WHERE "
                                                                             "simpleName = '乙'")
                                                                     .toInt()));
        QCOMPARE(column("orderForm", a, "saleID").toInt(), seller.toInt());
        QCOMPARE(column("orderForm", a, "outDept").toInt(), m_l.subDept);
        // Another choice is written as chosen.
        edit->fieldList1()->setValueByKey("saleID", "张三");
        QVERIFY(edit->doSave());
        QCOMPARE(column("orderForm", a, "saleID").toInt(),
                 cn().scalar("SELECT min(id) FROM person WHERE name = '张三'").toInt());
        QVERIFY(!edit->fieldList2()->getValueByKey("transeDate").isEmpty());
        edit->bar()->clickTool("myBand", "next");
        QCOMPARE(edit->windowTitle(), QString("修改销售单-记录已被删除!"));
        QVERIFY(!enabled(edit, "save"));
        // The deleted state names no pick-up date, not the one of the order shown before.
        QCOMPARE(edit->fieldList2()->getValueByKey("transeDate"), QString());
        QCOMPARE(edit->fieldList2()->getValueByKey("totalWeight"), QString("0"));
        edit->bar()->clickTool("myBand", "print");
        QVERIFY(!rptOrderForm::current());
        QVERIFY(errorProcs().isEmpty());
    }
};

ORVO_TEST_MAIN(TestSaleOrderDetail)
#include "tst_saleorderdetail.moc"
