// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The sales return windows through their real widgets, against a real connection server: the
// amount that follows weight x unit price (one table), the customer step with two customers of one
// short name (the second stays the second after an edit save), a salesperson removed since kept by
// the edit save, a return of 3 pieces that adds them at its position and a void that takes them
// away, the detail window's voided state, and the printed return over two pages, inside A4's
// margins, in its PDF.
#include "client/sales/frmOrderBackTotal.h"
#include "client/sales/frmSaleOrderBackAdd.h"
#include "client/sales/frmSaleOrderBackDetail.h"
#include "client/sales/frmSaleOrderBackEdit.h"
#include "client/sales/frmSaleOrderBackList.h"
#include "client/sales/rptSaleOrderBack.h"
#include "tests/client/sales/SalesTestKit.h"
#include "tests/support/ReportPrintCheck.h"
#include "tests/support/TestMain.h"

#include <QTemporaryDir>

using namespace salestest;

namespace {

frmSaleOrderBackAdd* openBackAdd() {
    frmSaleOrderBackAdd* add = SharedForm<frmSaleOrderBackAdd>::instance();
    if (add)
        FormFactory::showChild(add);
    return add;
}

qint32 returnOf(const QString& token, qint32 cstId, int visible = 1) {
    return qint32(
        cn().insert("INSERT INTO orderBack (token, cstID, madeDate, backReason, backPsn, madeBy, "
                    "totalWeight, shouldPay, inDept, "
                    "valid, visible) VALUES (?, ?, ?, '质量问题', '赵六', '王五', 0.5, 900, "
                    "(SELECT min(id) FROM department), 1, ?)",
                    {token, cstId, QDate(2024, 1, 5), visible}));
}

void returnLine(qint32 backId, const Line& l, int n = 1) {
    for (int i = 0; i < n; ++i)
        cn().execute(
            "INSERT INTO orderBackDetail (mainID, token, fixSize, oxColor, metal, agreeNum, branchNum, "
            "posID, "
            "weight, unitPrice, price, remark, visible) VALUES (?, ?, ?, ?, ?, ?, ?, "
            "(SELECT id FROM sto_Pos WHERE pos = 'A区'), ?, 1800, 900, '', 1)",
            {backId, l.token, l.fixSize, l.color, l.metal, l.batch, l.pieces, l.weight});
}

}  // namespace

class TestSaleOrderBack : public IssueTest {
    Q_OBJECT
    QTemporaryDir m_dir;

protected slots:
    void init() {
        IssueTest::init();
        resetOrders();
        for (const char* table : {"orderBackDetail", "orderBack"})
            cn().execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        rptSaleOrderBack::end();
        FormFactory::registerForm("saleOrderBack", "frmSaleOrderBackList",
                                  &FormFactory::loaded<frmSaleOrderBackList>);
    }
    void cleanup() {
        rptSaleOrderBack::end();
        IssueTest::cleanup();
    }

private slots:
    // The amount after each finished edit, in order: "<column>=<text>" then the amount expected
    // ("" for none).
    void amountFollowsWeightAndPrice_data() {
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QStringList>("amounts");
        QTest::newRow("2 x 10.5, then an empty price keeps it")
            << QStringList{"重量(t)=2", "单价=10.5", "单价="} << QStringList{"", "21", "21"};
        QTest::newRow("a typed amount stays until weight or price changes")
            << QStringList{"重量(t)=2", "单价=10.5", "金额=30", "备注=急", "重量(t)=3"}
            << QStringList{"", "21", "30", "30", "31.5"};
        QTest::newRow("an empty weight never computes")
            << QStringList{"单价=10.5", "重量(t)=", "单价=11"} << QStringList{"", "", ""};
    }
    void amountFollowsWeightAndPrice() {
        QFETCH(QStringList, edits);
        QFETCH(QStringList, amounts);
        frmSaleOrderBackAdd* add = openBackAdd();
        QVERIFY(add);
        DataGrid* g = add->lineGrid();
        for (int i = 0; i < edits.size(); ++i) {
            typeInto(g, 0, g->columnIndex(edits.at(i).section('=', 0, 0)), edits.at(i).section('=', 1));
            const QVariant amount = add->lines().visibleRows().first().at(add->lines().fieldIndex("金额"));
            QCOMPARE(orvo::client::formkit::cellText(amount), amounts.at(i));
            QCOMPARE(add->fieldList2()->getValueByKey("shouldPay"),
                     amounts.at(i).isEmpty() ? QString("0") : amounts.at(i));
        }
    }

    // Two customers of one short name: picked in the entry window and saved, the return is the
    // second's, and stays the second's after an edit save; its salesperson, removed since, too. The
    // totals are captioned as returns in the entry window and as totals in the edit window.
    void customerAndSalespersonKeptByTheEditSave() {
        customer("甲", "甲一公司");
        const qint32 second = customer("甲", "甲二公司");
        stockIn(Line{});
        QVERIFY(announce());
        frmSaleOrderBackAdd* add = openBackAdd();
        QVERIFY(add);
        SuperList* l1 = add->fieldList1();
        l1->setComboKeyByKey("cstID", second);
        l1->setValueByKey("saleID", "李四");
        l1->setComboKeyByKey("inDept", m_l.dept);
        typeLine(add->lineGrid(), 0, goodLine("0.1"));
        QCOMPARE(add->fieldList2()->getValueByCaption("退货重量(t)").toString(), QString("0.1"));
        QCOMPARE(add->fieldList2()->getValueByCaption("总 重(t)").toString(), QString());
        QVERIFY2(add->doSave(), qPrintable(messages().join('|')));
        const qint32 id = add->id;
        QCOMPARE(column("orderBack", id, "cstID").toInt(), second);
        const QVariant seller = column("orderBack", id, "saleID");
        QCOMPARE(seller, cn().scalar("SELECT min(id) FROM person WHERE name = '李四'"));
        QVERIFY(add->close());

        cn().execute("UPDATE person SET visible = 0 WHERE id = ?", {seller});
        frmSaleOrderBackEdit* edit = handOver<frmSaleOrderBackEdit>(id);
        QVERIFY(edit);
        QCOMPARE(edit->windowTitle(), QString("修改退货单-") + column("orderBack", id, "token").toString());
        QCOMPARE(edit->fieldList1()->getValueByKey("cstID"), QString("甲"));
        QCOMPARE(edit->fieldList1()->getValueByKey("saleID"), QString("李四"));
        QCOMPARE(edit->fieldList2()->getValueByCaption("总 重(t)").toString(), QString("0.1"));
        QCOMPARE(edit->fieldList2()->getValueByCaption("退货重量(t)").toString(), QString());
        edit->fieldList2()->setValueByCaption("总 金 额", "88");
        edit->fieldList2()->setValueByKey("backReason", "包装破损");
        QVERIFY2(edit->doSave(), qPrintable(messages().join('|')));
        QCOMPARE(column("orderBack", id, "cstID").toInt(), second);
        QCOMPARE(column("orderBack", id, "saleID").toInt(), seller.toInt());
        QCOMPARE(column("orderBack", id, "backReason").toString(), QString("包装破损"));
        QCOMPARE(column("orderBack", id, "shouldPay").toDouble(), 88.0);
        QVERIFY(errorProcs().isEmpty());
    }

    // A return whose customer was deleted since is saved again by its edit window with that
    // customer: nothing asked, no customer added, whether or not the user may add customers.
    void deletedCustomerKeptByTheEditSave_data() {
        QTest::addColumn<bool>("denied");
        QTest::newRow("may add customers") << false;
        QTest::newRow("add right denied") << true;
    }
    void deletedCustomerKeptByTheEditSave() {
        QFETCH(bool, denied);
        const qint32 cst = customer("甲", "甲一公司");
        stockIn(Line{});
        QVERIFY(announce());
        frmSaleOrderBackAdd* add = openBackAdd();
        QVERIFY(add);
        SuperList* l1 = add->fieldList1();
        l1->setComboKeyByKey("cstID", cst);
        l1->setValueByKey("saleID", "李四");
        l1->setComboKeyByKey("inDept", m_l.dept);
        typeLine(add->lineGrid(), 0, goodLine("0.1"));
        QVERIFY2(add->doSave(), qPrintable(messages().join('|')));
        const qint32 id = add->id;
        QVERIFY(add->close());

        cn().execute("UPDATE customer SET visible = 0 WHERE id = ?", {cst});
        if (denied)
            var::warrantList = {"frmCstList:ActiveBar21:functionBand:add",
                                "frmCstList:ActiveBar21:mnuBand:add"};
        frmSaleOrderBackEdit* edit = handOver<frmSaleOrderBackEdit>(id);
        QVERIFY(edit);
        QCOMPARE(edit->fieldList1()->getValueByKey("cstID"), QString("甲"));
        edit->fieldList2()->setValueByKey("backReason", "包装破损");
        QVERIFY2(edit->doSave(), qPrintable(messages().join('|')));
        QCOMPARE(messages(), QStringList{});
        QCOMPARE(column("orderBack", id, "cstID").toInt(), cst);
        QCOMPARE(column("orderBack", id, "backReason").toString(), QString("包装破损"));
        QCOMPARE(cn().scalar("SELECT count(*) FROM customer").toInt(), 1);
        QVERIFY(errorProcs().isEmpty());
    }

    // A return of 3 pieces adds them at its position after the rebuild; voiding it in the list
    // takes them away; the detail window shows it voided.
    // The checks of a return before its save, each reached by a line or header that passes every
    // check but one: the message, and nothing stored.
    void checks_data() {
        QTest::addColumn<QString>("field");  // a line cell, or "header:<key>"
        QTest::addColumn<QString>("text");   // what is typed there ("" empties it)
        QTest::addColumn<QString>("message");
        QTest::newRow("no customer") << "header:cstID"
                                     << ""
                                     << "请选择或输入客户名称!";
        QTest::newRow("no code") << "产品编号"
                                 << ""
                                 << "请选择产品编号!";
        QTest::newRow("no cut length") << "定尺"
                                       << ""
                                       << "请输入定尺!";
        QTest::newRow("no colour") << "颜色"
                                   << ""
                                   << "请选择颜色!";
        QTest::newRow("no position") << "货位"
                                     << ""
                                     << "请选择货位!";
        QTest::newRow("no weight") << "重量(t)"
                                   << ""
                                   << "请输入重量!";
        QTest::newRow("unknown code") << "产品编号"
                                      << "P999"
                                      << "您输入的产品编号不存在!";
        QTest::newRow("unknown colour") << "颜色"
                                        << "紫红"
                                        << "您输入的颜色不存在!";
        QTest::newRow("unknown alloy") << "合金牌"
                                       << "9999"
                                       << "您输入的合金牌不存在!";
        QTest::newRow("unknown position") << "货位"
                                          << "Z区"
                                          << "您输入的货位不存在!";
    }
    void checks() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        customer("甲");
        stockIn(Line{});
        QVERIFY(announce());
        frmSaleOrderBackAdd* add = openBackAdd();
        QVERIFY(add);
        add->fieldList1()->setValueByKey("cstID", "甲");
        add->fieldList1()->setComboKeyByKey("inDept", m_l.dept);
        QList<QPair<QString, QString>> cells = goodLine("0.03");
        if (field.startsWith(QLatin1String("header:")))
            add->fieldList1()->setValueByKey(field.mid(7), text);
        for (auto& cell : cells)
            if (cell.first == field)
                cell.second = text;
        DataGrid* g = add->lineGrid();
        typeLine(g, 0, cells);
        QVERIFY(!add->doSave());
        QCOMPARE(messages(), QStringList{message});
        QCOMPARE(count("SELECT count(*) FROM orderBackDetail"), 0);
        QCOMPARE(count("SELECT count(*) FROM orderBack WHERE madeBy IS NOT NULL"), 0);
        QVERIFY(errorProcs().isEmpty());
    }

    void stockFollowsTheReturn() {
        customer("甲");
        stockIn(Line{});
        QVERIFY(announce());
        QVERIFY(mainClass::updateProStoreInfoAtOnce());
        QCOMPARE(stockRows(), QStringList{"A区 P100 6 银白 6063 : 10"});
        frmSaleOrderBackAdd* add = openBackAdd();
        QVERIFY(add);
        add->fieldList1()->setValueByKey("cstID", "甲");
        add->fieldList1()->setComboKeyByKey("inDept", m_l.dept);
        QList<QPair<QString, QString>> cells = goodLine("0.03");
        cells.removeIf([](const auto& c) { return c.first == QLatin1String("支数"); });
        cells << qMakePair(QStringLiteral("支数"), QStringLiteral("3"));
        typeLine(add->lineGrid(), 0, cells);
        QVERIFY2(add->doSave(), qPrintable(messages().join('|')));
        const qint32 id = add->id;
        QVERIFY(mainClass::updateProStoreInfoAtOnce());
        QCOMPARE(stockRows(), QStringList{"A区 P100 6 银白 6063 : 13"});

        auto* list = qobject_cast<ListForm*>(FormFactory::open("saleOrderBack"));
        QVERIFY(list);
        QCOMPARE(list->windowTitle(), QString("退货单列表"));
        QCOMPARE(list->recordCount, 1);
        list->listView()->setCurrentItem(list->listView()->topLevelItem(0));
        answer({orvo::ui::AnswerYes});
        list->doDel();
        QVERIFY(mainClass::updateProStoreInfoAtOnce());
        QCOMPARE(stockRows(), QStringList{"A区 P100 6 银白 6063 : 10"});

        frmSaleOrderBackDetail* d = handOver<frmSaleOrderBackDetail>(id);
        QVERIFY(d);
        QVERIFY(d->fieldList1()->getValueByKey("token").endsWith("(作废)"));
        QVERIFY(enabled(d, "print") && !enabled(d, "edit"));
        d->bar()->clickTool("myBand", "print");
        QVERIFY(rptSaleOrderBack::current() && rptSaleOrderBack::current()->isShowing());
        QVERIFY(rptSaleOrderBack::current()->layout().pageHeader.find("fToken")->text.endsWith("(作废)"));
    }

    // Two pages of lines: the block and the titles on both, "n/m" at the foot, every text whole and
    // inside the margins of A4.
    void printedReturnOverTwoPages() {
        const qint32 cst = customer("奥维", "天津市奥维铝业型材销售有限公司第二分公司华北区营业部");
        const qint32 id = returnOf("20240105001", cst);
        returnLine(id, Line{}, 45);
        rptSaleOrderBack& r = rptSaleOrderBack::instance();
        r.id = id;
        r.setPrintInfo();
        QVERIFY(r.isShowing());
        const auto& doc = *r.document();
        QCOMPARE(doc.pageCount(), 2);
        const orvo::report::PageSetup& page = r.layout().page;
        QCOMPARE(page.paperWidth, 11906);
        QVERIFY(page.printableWidth() >= 10245);
        for (int p = 0; p < 2; ++p) {
            QStringList titles, footer;
            for (const auto& item : doc.pageItems(p)) {
                if (item.control.name == QLatin1String("Label13"))
                    titles << item.text;
                if (item.band == QLatin1String("PageFooter"))
                    footer << item.text;
                QVERIFY2(item.rect.right() <= page.paperWidth - page.marginRight + 1,
                         qPrintable(item.control.name));
            }
            QCOMPARE(titles, QStringList{"销 售 退 单"});
            QCOMPARE(footer.join(QString()), QString("%1/2").arg(p + 1));
        }
        const QString file = m_dir.filePath("back.pdf");
        QVERIFY(doc.writePdf(file));
        const QStringList faults = testsupport::printFaults(doc, file);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        // Gone: the message and no preview.
        rptSaleOrderBack::end();
        rptSaleOrderBack& gone = rptSaleOrderBack::instance();
        gone.id = 4711;
        gone.setPrintInfo();
        QVERIFY(!gone.isShowing());
        QCOMPARE(messages(), QStringList{"未找到相关记录，请确认是否已保存记录。"});
    }
};

ORVO_TEST_MAIN(TestSaleOrderBack)
#include "tst_saleorderback.moc"
