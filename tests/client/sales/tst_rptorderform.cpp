// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The printed sales order: A5 with its margins, the header block once with long texts grown inside
// their ruled rows, the column titles on every page, the live lines over several pages, the stored
// totals once after the last line, a voided order marked "(作废)", the short name for a blank full
// name, a missing amount or number, and an order that no longer exists; the PDF read back whole.
#include "client/core/DE.h"
#include "client/core/frmError.h"
#include "client/sales/rptOrderForm.h"
#include "platform/ui/Messages.h"
#include "tests/client/core/ClientTestKit.h"
#include "tests/support/ReportPrintCheck.h"
#include "tests/support/TestMain.h"

#include <QTemporaryDir>
#include <QTest>

using namespace orvo;
using namespace orvo::client;
using report::Kind;

namespace {

qint32 addOrder(const QString& token, const QVariant& cstId, int visible, const QVariant& pay) {
    return qint32(DE::cn().insert(
        "INSERT INTO orderForm (token, cstID, transeDate, pickUpPsn, transeWay, transeAddress, totalWeight, "
        "shouldPay, "
        "madeBy, valid, visible) VALUES (?, ?, ?, '欧阳提货人', '汽车运输', ?, 2.5, ?, '王五', 1, ?)",
        {token.isEmpty() ? QVariant() : QVariant(token), cstId, QDate(2024, 1, 5),
         "天津市津南区咸水沽镇津沽公路东侧工业园区十八号院三号楼二单元", pay, visible}));
}

void addLines(qint32 orderId, int n) {
    for (int i = 0; i < n; ++i)
        DE::cn().execute(
            "INSERT INTO orderDetail (mainID, token, fixSize, oxColor, metal, branchNum, weight, unitPrice, "
            "price, "
            "visible) VALUES (?, ?, 6, '银白', '6063', 10, 0.125, 18500.5, 2312.5625, ?)",
            {orderId, QStringLiteral("MC-500%1").arg(i, 2, 10, QLatin1Char('0')), i == 1 ? 0 : 1});
}

QStringList texts(int page, const QString& band, const QString& name = QString()) {
    QStringList out;
    for (const auto& item : rptOrderForm::current()->document()->pageItems(page))
        if (item.band == band && (name.isEmpty() || item.control.name == name))
            out << item.text;
    return out;
}

}  // namespace

class TestRptOrderForm : public QObject {
    Q_OBJECT
    std::unique_ptr<clienttest::ClientDb> m_db;
    QTemporaryDir m_dir;

private slots:
    void initTestCase() { m_db = std::make_unique<clienttest::ClientDb>(); }
    void cleanupTestCase() {
        rptOrderForm::end();
        m_db.reset();
    }
    void init() {
        rptOrderForm::end();
        ui::Messages::reset();
        frmError::reset();
        for (const char* table : {"orderDetail", "orderForm", "customer"})
            DE::cn().execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    }

    // A voided order of 41 live lines with long texts: A5, the block once, the titles on every
    // page, the totals once after the last line, every text whole inside its box in the PDF.
    void longOrderOverSeveralPages() {
        const qint32 cst = qint32(DE::cn().insert(
            "INSERT INTO customer (simpleName, name, visible) VALUES ('奥维', ?, 1)",
            {"天津市奥维铝业型材销售有限公司第二分公司华北区营业部（原天津奥维铝材经销处）"}));
        const qint32 id = addOrder("20240105001", cst, 0, 96187.25);
        addLines(id, 42);
        rptOrderForm& r = rptOrderForm::instance();
        r.id = id;
        r.setPrintInfo();
        QVERIFY(r.isShowing());
        const report::ReportLayout& l = r.layout();
        QCOMPARE(l.page.paperWidth, 8391);
        QCOMPARE(l.page.paperHeight, 11906);
        QCOMPARE(l.page.marginLeft, 500);
        QCOMPARE(l.page.marginTop, 700);
        QCOMPARE(l.printWidth, 7391);
        QCOMPARE(l.reportHeader.find("formNo")->text, QString("No.20240105001(作废)"));
        const auto& doc = *r.document();
        const int pages = doc.pageCount();
        QVERIFY(pages >= 2);
        int lines = 0;
        for (int p = 0; p < pages; ++p) {
            QCOMPARE(texts(p, "ReportHeader", "Label13").size(), p == 0 ? 1 : 0);
            QCOMPARE(texts(p, "PageHeader", "Label18"), QStringList{"产品编号"});
            QCOMPARE(texts(p, "ReportFooter", "totalPrice").size(), p == pages - 1 ? 1 : 0);
            lines += int(texts(p, "Detail", "dToken").size());
        }
        QCOMPARE(lines, 41);
        QCOMPARE(texts(pages - 1, "ReportFooter", "totalPrice"), QStringList{"￥96187.25"});
        QCOMPARE(texts(pages - 1, "ReportFooter", "totalWeight"), QStringList{"2.5"});
        QCOMPARE(texts(0, "Detail", "dPrice").first(), QString("￥2312.56"));
        QCOMPARE(texts(0, "Detail", "dToken").mid(0, 2), (QStringList{"MC-50000", "MC-50002"}));
        QCOMPARE(texts(0, "ReportHeader", "fCstName"),
                 QStringList{"天津市奥维铝业型材销售有限公司第二分公司华北区营业部（原天津奥维铝材经销处）"});
        const QString file = m_dir.filePath("order.pdf");
        QVERIFY(doc.writePdf(file));
        QCOMPARE(testsupport::pdfPages(file), pages);
        const QStringList faults = testsupport::printFaults(doc, file);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        // Nothing passes the right margin.
        for (int p = 0; p < pages; ++p)
            for (const auto& item : doc.pageItems(p))
                QVERIFY2(item.rect.right() <= 8391 - 500 + 1, qPrintable(item.control.name));
    }

    // What the header and the footer show for a sparse order.
    void sparseOrders_data() {
        QTest::addColumn<QString>("simpleName");
        QTest::addColumn<QVariant>("name");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QVariant>("pay");
        QTest::addColumn<QString>("customerShown");
        QTest::addColumn<QString>("numberShown");
        QTest::addColumn<QString>("payShown");
        QTest::newRow("blank full name")
            << "奥维" << QVariant("  ") << "20240105002" << QVariant(12.5) << "奥维"
            << "No.20240105002"
            << "￥12.5";
        QTest::newRow("no amount, no number")
            << "奥维" << QVariant("奥维铝业") << "" << QVariant() << "奥维铝业"
            << "No."
            << "￥";
    }
    void sparseOrders() {
        QFETCH(QString, simpleName);
        QFETCH(QVariant, name);
        QFETCH(QString, token);
        QFETCH(QVariant, pay);
        const qint32 cst = qint32(DE::cn().insert(
            "INSERT INTO customer (simpleName, name, visible) VALUES (?, ?, 1)", {simpleName, name}));
        rptOrderForm& r = rptOrderForm::instance();
        r.id = addOrder(token, cst, 1, pay);
        r.setPrintInfo();
        QCOMPARE(r.document()->pageCount(), 1);
        QTEST(texts(0, "ReportHeader", "fCstName").value(0), "customerShown");
        QTEST(texts(0, "ReportHeader", "formNo").value(0), "numberShown");
        QTEST(texts(0, "ReportFooter", "totalPrice").value(0), "payShown");
        QCOMPARE(texts(0, "PageHeader", "Label31"), QStringList{"金额"});
    }

    void unknownOrderSaysSo() {
        rptOrderForm& r = rptOrderForm::instance();
        r.id = 4711;
        r.setPrintInfo();
        QVERIFY(!r.isShowing());
        QCOMPARE(ui::Messages::shown().size(), 1);
        QCOMPARE(ui::Messages::shown().first().text, QString("该订货单已被其它用户删除!"));
        QVERIFY(frmError::shown().isEmpty());
    }
};

ORVO_TEST_MAIN(TestRptOrderForm)
#include "tst_rptorderform.moc"
