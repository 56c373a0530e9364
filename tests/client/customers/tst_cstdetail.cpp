// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The customer detail window: a customer's fields and live contacts read-only, the missing state,
// previous/next at both ends of the id array and without one, the orders pane with the live saved
// orders, opening an order in the sales order detail window (once one is registered), printing
// and the hand-over to the edit window.
#include "client/customers/frmCstDetail.h"
#include "client/customers/frmCstEdit.h"
#include "controls/SuperList.h"
#include "platform/grid/DataGrid.h"
#include "tests/client/customers/CustomerTestKit.h"
#include "tests/support/TestMain.h"

#include <QTreeWidget>

using namespace csttest;

namespace {

frmCstDetail* openDetail(qint32 id, const std::optional<QList<qint32>>& list) {
    frmCstDetail* detail = SharedForm<frmCstDetail>::instance();
    detail->id = id;
    detail->arrID = list ? std::optional<mainClass::IdArray>(mainClass::makeIdArray(*list)) : std::nullopt;
    detail->setDefaultValue();
    detail->showAndFocus();
    return detail;
}

QString preNext(frmCstDetail* d) {
    QString s;
    for (const char* band : {"myBand", "mnuBand"})
        for (const char* key : {"pre", "next"})
            s += d->bar()->tool(band, key)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

qint32 order(qint32 customerId, const QString& token, int visible, int valid, QVariant salesPerson = {}) {
    return qint32(
        cn().insert("INSERT INTO orderForm (token, cstID, saleID, totalWeight, shouldPay, visible, valid) "
                    "VALUES (?, ?, ?, 1.5, 3000, ?, ?)",
                    {token, customerId, salesPerson, visible, valid}));
}

// A stand-in for the sales order detail window of the sales area.
class OrderWindow : public QWidget, public RecordWindow {
public:
    static inline int setDefaultValueCalls = 0;
    OrderWindow() { setAttribute(Qt::WA_DeleteOnClose); }
    void load() {}
    void setDefaultValue() override { ++setDefaultValueCalls; }
    QWidget* window() override { return this; }
};

}  // namespace

class TestCstDetail : public QObject {
    Q_OBJECT
    std::unique_ptr<Db> m_db;

private slots:
    void initTestCase() { m_db = std::make_unique<Db>(); }
    void cleanupTestCase() {
        resetAll();
        RecordWindows::unregisterWindow("frmSaleOrderFormDetail");
        m_db.reset();
    }
    void init() { resetAll(); }

    void showsTheCustomerReadOnly() {
        const qint32 north = area("华北");
        const qint32 full = customer(Customer{"恒通", "恒通铝业", "王经理", "010-1", "津南路", north, 1});
        cn().execute("UPDATE customer SET remark = ? WHERE id = ?", {"{\\rtf1\\ansi 老客户\\par}", full});
        contact(full, "张三");
        contact(full, "已删", 0);
        contact(full, "李四");
        const qint32 bare = customer(Customer{"空户", {}, {}, {}, {}, 0, 0});

        frmCstDetail* d = openDetail(full, QList<qint32>{full, bare});
        QCOMPARE(d->windowTitle(), QString("客户详情-恒通"));
        QCOMPARE(d->fieldList1()->getValueByKey("chief"), QString("王经理"));
        QCOMPARE(d->fieldList2()->getValueByKey("areaName"), QString("华北"));
        QCOMPARE(d->fieldList2()->getValueByKey("active"), QString("活动"));
        QVERIFY(d->fieldList2()->RtfToText(d->fieldList2()->getValueByKey("remark")).contains("老客户"));
        QVERIFY(d->fieldList1()->Locked());
        QVERIFY(d->fieldList2()->Locked());
        QVERIFY(!d->lineGrid()->allowUpdate());
        QVERIFY(!d->lineGrid()->allowAddNew());
        QCOMPARE(d->lineGrid()->caption(), QString(" 联系人资料"));
        QStringList names;
        for (const QVariantList& row : d->lines().visibleRows())
            names << row.at(1).toString();
        QCOMPARE(names, (QStringList{"张三", "李四"}));

        // A customer whose columns are Null, after one that had them: all empty.
        d->bar()->clickTool("myBand", "next");
        QCOMPARE(d->windowTitle(), QString("客户详情-空户"));
        QCOMPARE(d->fieldList1()->getValueByKey("chief"), QString());
        QCOMPARE(d->fieldList2()->getValueByKey("areaName"), QString());
        QCOMPARE(d->fieldList2()->getValueByKey("active"), QString("非活动"));
        QCOMPARE(d->lines().recordCount(), 0);
        QVERIFY(d->bar()->tool("myBand", "print")->isEnabled());

        // A customer voided meanwhile: empty fields, no print, its contacts still listed.
        cn().execute("UPDATE customer SET visible = 0 WHERE id = ?", {full});
        d->bar()->clickTool("mnuBand", "pre");
        QCOMPARE(d->windowTitle(), QString("客户详情-记录已被删除!"));
        QCOMPARE(d->fieldList1()->getValueByKey("simpleName"), QString());
        QVERIFY(!d->bar()->tool("myBand", "print")->isEnabled());
        QVERIFY(!d->bar()->tool("mnuBand", "print")->isEnabled());
        QCOMPARE(d->lines().recordCount(), 2);

        // Id 0 changes nothing.
        d->id = 0;
        d->setDefaultValue();
        QCOMPARE(d->windowTitle(), QString("客户详情-记录已被删除!"));
        QVERIFY(errorProcs().isEmpty());
    }

    void previousAndNext() {
        const qint32 a = customer("甲"), b = customer("乙"), c = customer("丙");
        frmCstDetail* d = openDetail(a, QList<qint32>{a, b, c});
        QCOMPARE(preNext(d), QString("0101"));
        d->bar()->clickTool("myBand", "next");
        QCOMPARE(preNext(d), QString("1111"));
        d->bar()->clickTool("myBand", "next");
        QCOMPARE(d->id, c);
        QCOMPARE(preNext(d), QString("1010"));
        // Another hand-over to the open window sets the tools for the new customer.
        openDetail(b, QList<qint32>{a, b});
        QCOMPARE(preNext(d), QString("1010"));
        // Without a list (the area tree) both are off; a list of one too.
        openDetail(a, std::nullopt);
        QCOMPARE(preNext(d), QString("0000"));
        openDetail(a, QList<qint32>{a});
        QCOMPARE(preNext(d), QString("0000"));
    }

    void ordersPaneAndOpeningAnOrder() {
        const qint32 id = customer("恒通");
        const qint32 sales = qint32(cn().insert(
            "INSERT INTO person (name, account, password, visible) VALUES ('赵销售', 'zhao', '', 1)"));
        const qint32 live = order(id, "20240101001", 1, 1, sales);
        order(id, "20240101002", 0, 1);  // voided
        order(id, "20240101003", 1, 0);  // reserved, never saved
        frmCstDetail* d = openDetail(id, std::nullopt);
        orvo::bar::Band* pane = d->bar()->band("bandOrder");
        QVERIFY(!pane->isVisible());
        d->bar()->clickTool("myBand", "order");
        QVERIFY(pane->isVisible());
        QVERIFY(d->bar()->tool("myBand", "order")->isChecked());
        QVERIFY(!d->bar()->tool("mnuBand", "order")->isChecked());
        QCOMPARE(d->orderList()->topLevelItemCount(), 1);
        QTreeWidgetItem* row = d->orderList()->topLevelItem(0);
        QCOMPARE(row->text(0), QString("20240101001"));
        QCOMPARE(row->text(1), QString("1.5"));
        QCOMPARE(row->text(2), QString("3000"));
        QCOMPARE(row->text(4), QString("赵销售"));

        // No sales order window yet: Enter opens nothing, and nothing fails.
        QTest::keyClick(d->orderList(), Qt::Key_Return);
        QVERIFY(errorProcs().isEmpty());

        // Once the sales area registers its window, the order opens there without a list; a window
        // already open is closed first.
        RecordWindows::registerShared<OrderWindow>("frmSaleOrderFormDetail");
        QPointer<OrderWindow> first = SharedForm<OrderWindow>::instance();
        QTest::keyClick(d->orderList(), Qt::Key_Return);
        OrderWindow* shown = SharedForm<OrderWindow>::current();
        QVERIFY(shown);
        QVERIFY(shown != first.data());
        QCOMPARE(shown->id, live);
        QVERIFY(!shown->arrID);
        QCOMPARE(OrderWindow::setDefaultValueCalls, 1);

        // A double-click over the row opens it as well; one off the rows opens nothing.
        QWidget* viewport = d->orderList()->viewport();
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, d->orderList()->visualItemRect(row).center());
        QCOMPARE(OrderWindow::setDefaultValueCalls, 2);
        const QPoint below(5, d->orderList()->visualItemRect(row).bottom() + 4);
        QVERIFY(below.y() < viewport->height());
        QVERIFY(!d->orderList()->itemAt(below));
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, below);
        QCOMPARE(OrderWindow::setDefaultValueCalls, 2);

        // The pane's own close button unchecks the tool bar's order tool.
        pane->dockWidget()->close();
        QVERIFY(!d->bar()->tool("myBand", "order")->isChecked());
    }

    void printAndEdit() {
        const qint32 a = customer("甲"), b = customer("乙");
        frmCstDetail* d = openDetail(b, QList<qint32>{a, b});
        d->bar()->clickTool("myBand", "print");
        QCOMPARE(rptCst::current()->id, b);
        QPointer<frmCstDetail> guard(d);
        d->bar()->clickTool("myBand", "edit");
        frmCstEdit* edit = SharedForm<frmCstEdit>::current();
        QVERIFY(edit);
        QCOMPARE(edit->shownId(), b);
        QCOMPARE(edit->windowTitle(), QString("修改客户-乙"));
        QVERIFY(edit->bar()->tool("myBand", "pre")->isEnabled());
        QVERIFY(!edit->bar()->tool("myBand", "next")->isEnabled());
        QVERIFY(!SharedForm<frmCstDetail>::current());  // the detail window closed itself
        // A deny-list without the edit right hides both edit tools.
        var::warrantList = {"frmCstDetail:ActiveBar21:myBand:edit", "frmCstDetail:ActiveBar21:mnuBand:edit"};
        frmCstDetail* denied = openDetail(a, std::nullopt);
        QVERIFY(!denied->bar()->tool("myBand", "edit")->isVisible());
        QVERIFY(!denied->bar()->tool("mnuBand", "edit")->isVisible());
    }
};

ORVO_TEST_MAIN(TestCstDetail)
#include "tst_cstdetail.moc"
