// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The order entry window through its real widgets, against a real connection server: one stock
// wait after the prepared window shows; the customer step (short name, full name, a text that is
// one customer's short name and another's full name, a new name with Yes and No, the limit of a
// short name, the add right denied, a step that fails, two workstations adding the same new name, a
// known customer found beside a save that adds one);
// the stock pick and what a changed key makes the line forget; the two totals; printing with and
// without changes; save-and-new; and the stock after a mixed run of receipts, orders and a void.
#include "client/core/frmMain.h"
#include "client/forms/CustomerStep.h"
#include "client/forms/RecordWrite.h"
#include "tests/client/sales/SalesTestKit.h"
#include "tests/support/TestMain.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QThread>

#include <atomic>

using namespace salestest;

namespace {

const QString kBusy = QStringLiteral("服务器正更新数据，请等待...");
const QString kNewCustomer = QStringLiteral("客户表中没有您输入的客户,是否继续!");

// The customer field's own line edit.
QLineEdit* customerEdit(RecordForm* w) {
    SuperList* l = w->fieldList1();
    auto* combo = qobject_cast<QComboBox*>(l->editorAt(int(l->keyList().indexOf("cstID"))));
    return combo ? combo->lineEdit() : nullptr;
}

// A customer insert that fails on the database.
void armCustomerFailure(orvo::db::Engine engine) {
    if (engine == orvo::db::Engine::SQLite) {
        cn().execute(
            "CREATE TRIGGER cst_boom BEFORE INSERT ON customer BEGIN SELECT RAISE(ABORT, 'boom'); END");
    } else {
        cn().execute(
            "CREATE OR REPLACE FUNCTION cst_boom() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'boom'; "
            "END $$ LANGUAGE plpgsql");
        cn().execute(
            "CREATE TRIGGER cst_boom BEFORE INSERT ON customer FOR EACH ROW EXECUTE FUNCTION cst_boom()");
    }
}

void disarmCustomerFailure(orvo::db::Engine engine) {
    cn().execute(engine == orvo::db::Engine::SQLite ? "DROP TRIGGER IF EXISTS cst_boom"
                                                    : "DROP TRIGGER IF EXISTS cst_boom ON customer");
}

}  // namespace

class TestSaleOrderAdd : public IssueTest {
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

    // Stock of two rows, rebuilt at the next wait: A区 P100 6 银白 6063 B1 (10 pieces) and
    // A区 P200 5 古铜 6061 B3 (5 pieces).
    void someStock() {
        Line a;
        a.batch = QStringLiteral("B1");
        stockIn(a, "R1");
        Line b;
        b.token = "P200";
        b.fixSize = 5;
        b.color = "古铜";
        b.metal = "6061";
        b.batch = QStringLiteral("B3");
        b.pieces = 5;
        stockIn(b, "R2");
        QVERIFY(announce());
    }

    QVariant lineValue(frmSaleOrderFormAdd* add, int row, const char* field) {
        return add->lines().visibleRows().at(row).at(add->lines().fieldIndex(field));
    }

private slots:
    // The list's `add` prepares and shows the window, then waits once; a further `add` only brings
    // it to the front, without a wait.
    void openingWaitsOnceAfterTheWindowShows() {
        someStock();
        customer("甲", "甲公司");
        customer("  ");
        std::unique_ptr<frmMain> main = std::make_unique<frmMain>();
        main->show();
        QStringList atEcho;
        QObject scope;
        connect(&ServerLink::instance(), &ServerLink::messageArrived, &scope, [&](const QString&) {
            frmSaleOrderFormAdd* w = SharedForm<frmSaleOrderFormAdd>::current();
            atEcho << QStringLiteral("%1 %2").arg(mainClass::statusText()).arg(w && w->isVisible());
        });
        auto* list = qobject_cast<ListForm*>(FormFactory::open("saleOrderForm"));
        QVERIFY(list);
        QCOMPARE(list->windowTitle(), QString("销售单列表"));
        list->bar()->clickTool("functionBand", "add");
        frmSaleOrderFormAdd* add = SharedForm<frmSaleOrderFormAdd>::current();
        QVERIFY(add && add->isVisible());
        QCOMPARE(atEcho, QStringList{kBusy + " 1"});
        // The pop-up menu prints as the toolbar does.
        QVERIFY(add->bar()->hasTool("mnuBand", "print"));
        QCOMPARE(add->bar()->tool("mnuBand", "print")->caption(), QString("打印"));
        QCOMPARE(rebuilds(), 1);
        QCOMPARE(add->windowTitle(), QString("新增销售单"));
        SuperList* l1 = add->fieldList1();
        SuperList* l2 = add->fieldList2();
        QCOMPARE(l1->captionList().mid(0, l1->elementCount()),
                 (QStringList{"单据编号", "客户名称", "订货日期", "提 货 人", "销售负责人", "出库单位",
                              "出 库 人", "登 记 人", "备    注"}));
        QCOMPARE(l2->captionList().mid(0, l2->elementCount()),
                 (QStringList{"货运方式", "提货日期", "送 货 人", "货运地址", "客户方电话", "总 重(t)",
                              "总 金 额"}));
        QCOMPARE(l1->getValueByKey("token"), today() + "001");
        QCOMPARE(comboItems(l1, "cstID"), QStringList{"甲"});
        // Persons in the order of their names' code page 936 bytes, as every header list.
        QCOMPARE(comboItems(l1, "saleID"), (QStringList{"李四", "王五", "张三"}));
        QCOMPARE(comboItems(l2, "transePsn"), (QStringList{"李四", "王五", "张三"}));
        QCOMPARE(l1->getComboKeyByKey("outDept").toString(), QString::number(m_l.dept));
        QCOMPARE(l2->getValueByKey("totalWeight"), QString("0"));
        QCOMPARE(l2->getValueByKey("shouldPay"), QString("0"));
        DataGrid* g = add->lineGrid();
        QCOMPARE(g->caption(), QString(" 销售产品明细"));
        QCOMPARE(g->column("单价")->numberFormat, QString("￥##########.##"));
        QCOMPARE(g->column("金额")->numberFormat, QString("￥##########.##"));
        QCOMPARE(g->column("货位")->dropDown->objectName(), QString("TDBDropDown1"));
        QCOMPARE(g->column("货位")->dropDown->defColWidth(), 1200);
        QCOMPARE(add->parts().stockPick()->rows().recordCount(), 2);

        l2->setValueByKey("pickUpPsn", "赵六");
        list->bar()->clickTool("functionBand", "add");
        QCOMPARE(SharedForm<frmSaleOrderFormAdd>::current(), add);
        QCOMPARE(atEcho.size(), 1);
        QCOMPARE(l1->getValueByKey("token"), today() + "001");
        QCOMPARE(count("SELECT count(*) FROM orderForm"), 1);
        QVERIFY(errorProcs().isEmpty());
    }

    // The customer step: which customer a text names, when a new one is added, who may add it.
    void customerStep_data() {
        QTest::addColumn<QStringList>("customers");  // "<short>|<full>"; a leading "-" for a voided one
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("denied");  // the add right denied
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QStringList>("told");
        QTest::addColumn<int>("found");  // the index of the customer the order gets; -1 a new one; -2 no save
        const int yes = orvo::ui::AnswerYes, no = orvo::ui::AnswerNo;
        const QString denied = QStringLiteral("客户表中没有您输入的客户!");
        QTest::newRow("short name") << QStringList{"甲|甲公司"} << "甲" << false << QList<int>{}
                                    << QStringList{} << 0;
        QTest::newRow("full name only") << QStringList{"乙|乙公司", "甲|甲公司"} << "甲公司" << false
                                        << QList<int>{} << QStringList{} << 1;
        QTest::newRow("blanks around")
            << QStringList{"甲|"} << "  甲 " << false << QList<int>{} << QStringList{} << 0;
        QTest::newRow("one's short name, another's full name")
            << QStringList{"乙|甲", "甲|甲有限公司"} << "甲" << false << QList<int>{} << QStringList{} << 1;
        QTest::newRow("new, Yes") << QStringList{"甲|甲公司"} << "丙" << false << QList<int>{yes}
                                  << QStringList{kNewCustomer} << -1;
        QTest::newRow("new, No") << QStringList{} << "丙" << false << QList<int>{no}
                                 << QStringList{kNewCustomer} << -2;
        QTest::newRow("only a voided one")
            << QStringList{"-丙|"} << "丙" << false << QList<int>{yes} << QStringList{kNewCustomer} << -1;
        QTest::newRow("add right denied")
            << QStringList{} << "丙" << true << QList<int>{} << QStringList{denied} << -2;
        QTest::newRow("denied, known")
            << QStringList{"丙|"} << "丙" << true << QList<int>{} << QStringList{} << 0;
        QTest::newRow("empty") << QStringList{"甲|"} << "  " << false << QList<int>{}
                               << QStringList{"请选择或输入客户名称!"} << -2;
        QTest::newRow("other letter case")
            << QStringList{"Acme|"} << " ACME " << false << QList<int>{} << QStringList{} << 0;
        QTest::newRow("full name, other letter case")
            << QStringList{"乙|Acme Ltd"} << "acme LTD" << false << QList<int>{} << QStringList{} << 0;
        QTest::newRow("denied, other letter case")
            << QStringList{"Acme|"} << "acme" << true << QList<int>{} << QStringList{} << 0;
    }

    // A lookup that fails stops the save with its error dialog alone: no question about adding.
    void failedCustomerLookupRefusesAlone() {
        customer("甲");
        frmSaleOrderFormAdd* add = openOrderAdd();
        QVERIFY(add);
        setCustomer(add, "丙");
        cn().execute("ALTER TABLE customer RENAME TO customer_gone");
        answer({orvo::ui::AnswerYes});
        const bool saved = add->doSave();
        cn().execute("ALTER TABLE customer_gone RENAME TO customer");
        QVERIFY(!saved);
        QCOMPARE(messages(), QStringList{});
        QCOMPARE(errorProcs(), QStringList{"checkCstExists"});
        QCOMPARE(count("SELECT count(*) FROM orderDetail"), 0);
        QCOMPARE(count("SELECT count(*) FROM customer"), 1);
    }

    // An order line without a batch stores the empty text, as the order's other lines do.
    void lineWithoutBatchStoresTheEmptyText() {
        stockIn(Line{}, "R1");  // no batch
        QVERIFY(announce());
        customer("甲");
        frmSaleOrderFormAdd* add = openOrderAdd();
        QVERIFY(add);
        setCustomer(add, "甲");
        DataGrid* g = add->lineGrid();
        QVERIFY(pickCode(g, 0, "P100"));
        typeLine(g, 0, {{"支数", "2"}, {"重量(t)", "0.1"}, {"金额", "300"}});
        QVERIFY2(add->doSave(), qPrintable(messages().join('|')));
        const QVariant batch = cn().scalar("SELECT agreeNum FROM orderDetail");
        QVERIFY(!batch.isNull());
        QCOMPARE(batch.toString(), QString());
    }
    void customerStep() {
        QFETCH(QStringList, customers);
        QFETCH(QString, text);
        QFETCH(bool, denied);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, told);
        QFETCH(int, found);
        QList<qint32> ids;
        for (const QString& c : customers) {
            const bool voided = c.startsWith('-');
            const QString shortName = c.mid(voided ? 1 : 0).section('|', 0, 0);
            const QString full = c.section('|', 1);
            ids << customer(shortName, full.isEmpty() ? QVariant() : QVariant(full), voided ? 0 : 1);
        }
        if (denied)
            var::warrantList = {"frmCstList:ActiveBar21:functionBand:add",
                                "frmCstList:ActiveBar21:mnuBand:add"};
        frmSaleOrderFormAdd* add = openOrderAdd();
        QVERIFY(add);
        setCustomer(add, text);
        answer(answers);
        QCOMPARE(add->doSave(), found != -2);
        QCOMPARE(messages(), told);
        const int before = int(ids.size());
        if (found == -2) {
            QVERIFY(column("orderForm", add->id, "madeBy").isNull());
            QCOMPARE(count("SELECT count(*) FROM customer"), before);
            return;
        }
        const qint32 cst = column("orderForm", add->id, "cstID").toInt();
        if (found >= 0) {
            QCOMPARE(cst, ids.at(found));
            QCOMPARE(count("SELECT count(*) FROM customer"), before);
        } else {
            QCOMPARE(count("SELECT count(*) FROM customer"), before + 1);
            QCOMPARE(column("customer", cst, "simpleName").toString(), text.trimmed());
            QCOMPARE(column("customer", cst, "name").toString(), text.trimmed());
            QCOMPARE(column("customer", cst, "area").toInt(), 0);
            QCOMPARE(column("customer", cst, "active").toInt(), 1);
            QCOMPARE(column("customer", cst, "visible").toInt(), 1);
        }
        // Saved again: the same customer, nothing asked, no second row.
        orvo::ui::Messages::reset();
        add->setChanged(true);
        QVERIFY(add->doSave());
        QVERIFY(messages().isEmpty());
        QCOMPARE(column("orderForm", add->id, "cstID").toInt(), cst);
        QCOMPARE(count("SELECT count(*) FROM customer"), before + (found == -1 ? 1 : 0));
        QVERIFY(errorProcs().isEmpty());
    }

    // The field takes no more than a short name holds: text committed past it is refused with a
    // word, and a customer of 50 characters is stored whole on both engines.
    void customerTextStopsAtTheShortNameSize() {
        frmSaleOrderFormAdd* add = openOrderAdd();
        QVERIFY(add);
        QLineEdit* edit = customerEdit(add);
        QVERIFY(edit);
        // As an input method commits typed text.
        QInputMethodEvent tooLong;
        tooLong.setCommitString(QString(60, QChar(u'客')));
        QApplication::sendEvent(edit, &tooLong);
        QCOMPARE(messages(), QStringList{"客户名称最多只能输入50个字符!"});
        QCOMPARE(add->fieldList1()->getValueByKey("cstID"), QString());
        QInputMethodEvent typed;
        typed.setCommitString(QString(50, QChar(u'客')));
        QApplication::sendEvent(edit, &typed);
        QCOMPARE(add->fieldList1()->getValueByKey("cstID"), QString(50, QChar(u'客')));
        answer({orvo::ui::AnswerYes});
        QVERIFY(add->doSave());
        QCOMPARE(cn().scalar("SELECT simpleName FROM customer").toString(), QString(50, QChar(u'客')));
        QVERIFY(errorProcs().isEmpty());
    }

    // A customer step that fails on the database fails the save: the error names the step, and
    // neither the order nor its lines nor a customer are stored.
    void failingCustomerStepFailsTheSave() {
        someStock();
        frmSaleOrderFormAdd* add = openOrderAdd();
        QVERIFY(add);
        setCustomer(add, "丙");
        DataGrid* g = add->lineGrid();
        QVERIFY(pickCode(g, 0, "P100"));
        typeInto(g, 0, g->columnIndex("支数"), "1");
        armCustomerFailure(m_db->engine());
        answer({orvo::ui::AnswerYes});
        QVERIFY(!add->doSave());
        disarmCustomerFailure(m_db->engine());
        QCOMPARE(errorProcs(), QStringList{"getCstID"});
        QVERIFY(column("orderForm", add->id, "madeBy").isNull());
        QCOMPARE(count("SELECT count(*) FROM orderDetail"), 0);
        QCOMPARE(count("SELECT count(*) FROM customer"), 0);
        QVERIFY(add->isChanged());
        // Once the database takes it, the same window saves.
        answer({orvo::ui::AnswerYes});
        QVERIFY(add->doSave());
        QCOMPARE(count("SELECT count(*) FROM customer"), 1);
    }

    // Two workstations saving orders for the same new customer at the same moment add it once.
    void twoWorkstationsAddOneCustomer() {
        const QString cs = m_db->connectionString();
        std::atomic<int> failures{0};
        QList<qint32> customers[2];
        auto work =
            [&](int who) {
                orvo::db::Connection c;
                c.open(cs);
                for (int i = 0; i < 10; ++i) {
                    RecordWrite w;
                    w.headerTable = QStringLiteral("orderForm");
                    w.lineTable = QStringLiteral("orderDetail");
                    const QString name = QStringLiteral("新客户%1").arg(i);
                    w.header = {{QStringLiteral("token"), QStringLiteral("%1-%2").arg(who).arg(i)},
                                {QStringLiteral("cstID"), resolvedValue([name](orvo::db::Connection& cn) {
                                     return QVariant(getCstID(cn, name));
                                 })},
                                {QStringLiteral("valid"), 1}};
                    try {
                        const RecordWritten done = writeRecord(c, w);
                        customers[who]
                            << c.scalar("SELECT cstID FROM orderForm WHERE id = ?", {done.headerId}).toInt();
                    } catch (const std::exception&) {
                        ++failures;
                    }
                }
            };
        QThread* a = QThread::create(work, 0);
        QThread* b = QThread::create(work, 1);
        a->start();
        b->start();
        QVERIFY(a->wait(60000) && b->wait(60000));
        delete a;
        delete b;
        QCOMPARE(failures.load(), 0);
        QCOMPARE(count("SELECT count(*) FROM customer"), 10);
        QCOMPARE(count("SELECT count(DISTINCT simpleName) FROM customer"), 10);
        QCOMPARE(customers[0], customers[1]);
    }

    // A second workstation typing the same new name while the first's save is still open waits for
    // that save, then finds the customer it added instead of adding another.
    void aNewNameWaitsForTheSaveThatAddsIt() {
        orvo::db::Connection first;
        first.open(m_db->connectionString());
        first.beginTrans();
        const qint32 added = getCstID(first, "新客户");
        std::atomic<bool> done{false};
        qint32 found = 0;
        QString failure;
        QThread* second = QThread::create([&] {
            orvo::db::Connection c;
            c.open(m_db->connectionString());
            try {
                c.beginTrans();
                found = getCstID(c, " 新客户 ");
                c.commitTrans();
            } catch (const std::exception& e) {
                failure = QString::fromUtf8(e.what());
            }
            done = true;
        });
        second->start();
        // Until the second waits for a lock (or, had it not waited, is done).
        if (m_db->engine() == orvo::db::Engine::PostgreSQL) {
            QElapsedTimer waited;
            waited.start();
            while (!done && waited.elapsed() < 20000 &&
                   first.scalar("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                                "AND pid <> pg_backend_pid() AND wait_event_type = 'Lock'")
                           .toInt() == 0)
                QThread::msleep(5);
        } else {
            QThread::msleep(200);  // the database's write lock holds it at its transaction's start
        }
        first.commitTrans();
        QVERIFY(second->wait(60000));
        delete second;
        QCOMPARE(failure, QString());
        QCOMPARE(found, added);
        QCOMPARE(count("SELECT count(*) FROM customer"), 1);
    }

    // A customer that exists is found without waiting, even while another save adds a new one.
    void aKnownCustomerWaitsForNoOtherSave() {
        const qint32 known = customer("甲", "甲公司");
        orvo::db::Connection adding, other;
        adding.open(m_db->connectionString());
        other.open(m_db->connectionString());
        other.setCommandTimeout(1);
        adding.beginTrans();
        getCstID(adding, "新客户");
        // On SQLite a save holds the database's write lock from its start: there the lookup runs
        // as a reader beside the adding save.
        if (other.engine() == orvo::db::Engine::PostgreSQL)
            other.beginTrans();
        const auto found = [&](const QString& name) {
            try {
                return getCstID(other, name);
            } catch (const std::exception&) {
                return -1;  // it waited past its time
            }
        };
        QCOMPARE(found("甲"), known);
        QCOMPARE(found("甲公司"), known);
        other.rollbackTrans();
        adding.commitTrans();
        QCOMPARE(count("SELECT count(*) FROM customer"), 2);
    }

    // A pick fills the line from the stock row; changing one of its keys afterwards makes the line
    // forget the row (batch and stock figures), and the position stays.
    void changedKeyForgetsThePickedRow_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::newRow("code") << "产品编号"
                              << "P200";
        QTest::newRow("cut length") << "定尺"
                                    << "5";
        QTest::newRow("colour") << "颜色"
                                << "古铜";
        QTest::newRow("alloy") << "合金牌"
                               << "6061";
    }
    void changedKeyForgetsThePickedRow() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        someStock();
        frmSaleOrderFormAdd* add = openOrderAdd();
        QVERIFY(add);
        DataGrid* g = add->lineGrid();
        QVERIFY(pickCode(g, 0, "P100"));
        QCOMPARE(lineValue(add, 0, "批号").toString(), QString("B1"));
        QCOMPARE(lineValue(add, 0, "库存支数").toInt(), 10);
        QVERIFY(lineValue(add, 0, "库存重量(t)").toDouble() > 0);
        QVERIFY(lineValue(add, 0, "支数").isNull());
        QVERIFY(lineValue(add, 0, "金额").isNull());
        typeInto(g, 0, g->columnIndex(field), text);
        for (const char* forgotten : {"批号", "库存支数", "库存重量(t)", "posID"})
            QVERIFY2(lineValue(add, 0, forgotten).isNull(), forgotten);
        QCOMPARE(lineValue(add, 0, "货位").toString(), QString("A区"));
        // Without the stock figure there is no pieces question; the line saves by the typed keys.
        setCustomer(add, "甲");
        customer("甲");
        typeInto(g, 0, g->columnIndex("支数"), "99");
        QVERIFY(add->doSave());
        QVERIFY(messages().isEmpty());
        QCOMPARE(cn().scalar("SELECT agreeNum FROM orderDetail").toString(), QString(""));
    }

    // The pieces question compares a picked line with its stock row; Yes saves what was typed.
    void piecesQuestion() {
        someStock();
        customer("甲");
        frmSaleOrderFormAdd* add = openOrderAdd();
        QVERIFY(add);
        setCustomer(add, "甲");
        DataGrid* g = add->lineGrid();
        QVERIFY(pickCode(g, 0, "P200"));
        typeInto(g, 0, g->columnIndex("支数"), "8");
        answer({orvo::ui::AnswerNo});
        QVERIFY(!add->doSave());
        QCOMPARE(messages(), QStringList{"当前货位记录的支数不够,是否继续出库!"});
        orvo::ui::Messages::reset();
        answer({orvo::ui::AnswerYes});
        QVERIFY(add->doSave());
        QCOMPARE(cn().scalar("SELECT branchNum FROM orderDetail").toInt(), 8);
        QCOMPARE(cn().scalar("SELECT posID FROM orderDetail").toInt(), m_l.pos);
        QCOMPARE(cn().scalar("SELECT agreeNum FROM orderDetail").toString(), QString("B3"));
    }

    // The header's two totals follow every finished cell and every deleted line; the amount is
    // what the user types, never weight times price.
    void totalsFollowTheLines() {
        frmSaleOrderFormAdd* add = openOrderAdd();
        QVERIFY(add);
        DataGrid* g = add->lineGrid();
        SuperList* l2 = add->fieldList2();
        typeLine(g, 0, {{"重量(t)", "1.2"}, {"单价", "1000"}, {"金额", "1234.5"}});
        typeLine(g, 1, {{"重量(t)", "0.35"}});
        QCOMPARE(l2->getValueByKey("totalWeight"), QString("1.55"));
        QCOMPARE(l2->getValueByKey("shouldPay"), QString("1234.5"));
        typeInto(g, 0, g->columnIndex("单价"), "2000");
        QCOMPARE(lineValue(add, 0, "金额").toDouble(), 1234.5);
        QCOMPARE(g->model()->index(0, g->columnIndex("金额")).data().toString(), QString("￥1234.5"));
        deleteLine(g, 1);
        QCOMPARE(l2->getValueByKey("totalWeight"), QString("1.2"));
        deleteLine(g, 0);
        QCOMPARE(l2->getValueByKey("totalWeight"), QString("0"));
        QCOMPARE(l2->getValueByKey("shouldPay"), QString("0"));
    }

    // Printing: unsaved changes print nothing but the notice; a saved order prints the order read
    // anew; the entry window's print before a save prints the reserved number alone.
    void printingAsksForASaveFirst() {
        customer("甲", "甲公司");
        frmSaleOrderFormAdd* add = openOrderAdd();
        QVERIFY(add);
        add->bar()->clickTool("myBand", "print");
        QVERIFY(rptOrderForm::current() && rptOrderForm::current()->isShowing());
        QCOMPARE(rptOrderForm::current()->id, add->id);
        rptOrderForm::end();
        setCustomer(add, "甲");
        add->bar()->clickTool("myBand", "print");
        QCOMPARE(frmAlert::shown(), QStringList{"记录已改变，请保存后再打印"});
        QVERIFY(!rptOrderForm::current());
        QVERIFY(add->doSave());
        add->bar()->clickTool("myBand", "print");
        QVERIFY(rptOrderForm::current() && rptOrderForm::current()->isShowing());
        QCOMPARE(rptOrderForm::current()->layout().reportHeader.find("fCstName")->text, QString("甲公司"));

        // The edit window likewise, with its own notice.
        rptOrderForm::end();
        frmSaleOrderFormEdit* edit = handOver<frmSaleOrderFormEdit>(add->id);
        QVERIFY(edit);
        edit->fieldList2()->setValueByKey("transeAddress", "北京");
        edit->bar()->clickTool("myBand", "print");
        QCOMPARE(frmAlert::shown().last(), QString("记录已修改，请先做保存再打印!"));
        QVERIFY(!rptOrderForm::current());
        QVERIFY(edit->doSave());
        edit->bar()->clickTool("myBand", "print");
        QVERIFY(rptOrderForm::current() && rptOrderForm::current()->isShowing());
        QCOMPARE(rptOrderForm::current()->layout().reportHeader.find("fTranseAddress")->text,
                 QString("北京"));
        QVERIFY(errorProcs().isEmpty());
    }

    // Save-and-new: the next order starts empty under the next number, without a department, with
    // the server's date and the user as recorder.
    void saveAndNewStartsTheNextOrder() {
        someStock();
        customer("甲");
        frmSaleOrderFormAdd* add = openOrderAdd();
        QVERIFY(add);
        setCustomer(add, "甲");
        add->fieldList2()->setValueByKey("transeWay", "汽运");
        DataGrid* g = add->lineGrid();
        QVERIFY(pickCode(g, 0, "P100"));
        typeLine(g, 0, {{"支数", "2"}, {"重量(t)", "0.1"}, {"金额", "300"}});
        add->bar()->clickTool("myBand", "add");
        QCOMPARE(count("SELECT count(*) FROM orderForm WHERE valid = 1"), 1);
        QCOMPARE(cn().scalar("SELECT shouldPay FROM orderForm WHERE valid = 1").toDouble(), 300.0);
        SuperList* l1 = add->fieldList1();
        SuperList* l2 = add->fieldList2();
        QCOMPARE(l1->getValueByKey("token"), today() + "002");
        QCOMPARE(l1->getValueByKey("cstID"), QString());
        QCOMPARE(l1->getValueByKey("outDept"), QString());
        QCOMPARE(l1->getValueByKey("madeBy"), QString("王五"));
        QCOMPARE(SuperList::textToDate(l1->getValueByKey("madeDate")), cn().serverDate().date());
        QCOMPARE(l2->getValueByKey("transeWay"), QString());
        QCOMPARE(l2->getValueByKey("totalWeight"), QString("0"));
        QCOMPARE(l2->getValueByKey("shouldPay"), QString("0"));
        QCOMPARE(add->lines().recordCount(), 0);
        QVERIFY(!add->isChanged());
        // Closing without a change removes the new reservation and keeps the saved order.
        QVERIFY(add->close());
        QCOMPARE(count("SELECT count(*) FROM orderForm"), 1);
    }

    // The order after a save-and-new keeps every line typed into it, the first included.
    void theNextOrderKeepsAllItsLines() {
        someStock();
        customer("甲");
        frmSaleOrderFormAdd* add = openOrderAdd();
        QVERIFY(add);
        setCustomer(add, "甲");
        DataGrid* g = add->lineGrid();
        QVERIFY(pickCode(g, 0, "P100"));
        typeInto(g, 0, g->columnIndex("支数"), "3");
        QVERIFY(pickCode(g, 1, "P200"));
        typeInto(g, 1, g->columnIndex("支数"), "1");
        add->bar()->clickTool("myBand", "add");
        QCOMPARE(count("SELECT count(*) FROM orderDetail"), 2);
        setCustomer(add, "甲");
        add->fieldList1()->setComboKeyByKey("outDept", m_l.dept);
        QVERIFY(pickCode(g, 0, "P100"));
        typeInto(g, 0, g->columnIndex("支数"), "2");
        QVERIFY(pickCode(g, 1, "P200"));
        typeInto(g, 1, g->columnIndex("支数"), "2");
        QVERIFY(add->doSave());
        QCOMPARE(messages(), QStringList{});
        QCOMPARE(count("SELECT count(*) FROM orderDetail"), 4);
        QCOMPARE(count("SELECT sum(branchNum) FROM orderDetail"), 8);
        QVERIFY(!add->isChanged());
        QVERIFY(add->close());
    }

    // The stock after receipts, orders saved in the window and a void in the list is what the
    // documents say.
    void stockAfterAMixedRun() {
        someStock();
        customer("甲");
        frmSaleOrderFormAdd* add = openOrderAdd();
        QVERIFY(add);
        DataGrid* g = add->lineGrid();
        setCustomer(add, "甲");
        QVERIFY(pickCode(g, 0, "P100"));
        typeInto(g, 0, g->columnIndex("支数"), "3");
        QVERIFY(pickCode(g, 1, "P200"));
        typeInto(g, 1, g->columnIndex("支数"), "1");
        QVERIFY(add->doSave());
        QVERIFY(mainClass::updateProStoreInfoAtOnce());
        QCOMPARE(stockRows(), (QStringList{"A区 P100 6 银白 6063 B1: 7", "A区 P200 5 古铜 6061 B3: 4"}));
        // The list voids the first order: its pieces come back.
        auto* list = qobject_cast<ListForm*>(FormFactory::open("saleOrderForm"));
        QVERIFY(list);
        QCOMPARE(list->recordCount, 1);
        list->listView()->setCurrentItem(list->listView()->topLevelItem(0));
        answer({orvo::ui::AnswerYes});
        list->doDel();
        QCOMPARE(list->recordCount, 0);
        QVERIFY(mainClass::updateProStoreInfoAtOnce());
        QCOMPARE(stockRows(), (QStringList{"A区 P100 6 银白 6063 B1: 10", "A区 P200 5 古铜 6061 B3: 5"}));
        QVERIFY(errorProcs().isEmpty());
    }
};

ORVO_TEST_MAIN(TestSaleOrderAdd)
#include "tst_saleorderadd.moc"
