// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The company letterhead from the first company row: its three or four lines, NULL columns,
// an empty table and a failing read; its lines print whole, on paper of any resolution.
#include "client/core/DE.h"
#include "client/core/frmError.h"
#include "client/reports/rptCompanyInfo.h"
#include "tests/client/core/ClientTestKit.h"
#include "tests/support/ReportPrintCheck.h"
#include "tests/support/TestMain.h"

#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

using namespace orvo;
using namespace orvo::client;
using client::rptCompanyInfo;

// Checks the letterhead report against rows in a database. init() empties the company table, a
// test inserts the rows it needs, and rptCompanyInfo reads them while it is constructed, so the
// rows must be in place first. The layout can be examined straight away, while the document and
// the preview are used after show(). The connection is opened once for the class and shared
// through DE::cn(), so a test that closes it has to reopen it.
class TestCompanyInfo : public QObject {
    Q_OBJECT
    std::unique_ptr<clienttest::ClientDb> m_db;

private slots:
    void initTestCase() { m_db = std::make_unique<clienttest::ClientDb>(); }
    void cleanupTestCase() { m_db.reset(); }
    void init() {
        // A row left by an earlier test would come first and be taken for the letterhead.
        DE::cn().execute("delete from company");
        frmError::reset();
    }

    void lines_data() {
        QTest::addColumn<QVariant>("postCode");
        QTest::addColumn<QVariant>("http");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("web");
        QTest::addColumn<int>("height");
        QTest::newRow("four lines") << QVariant("300384") << QVariant("www.orvo.cn")
                                    << "地址:津南路1号\t邮编:300384"
                                    << "网址:www.orvo.cn" << 1605;
        QTest::newRow("no web address: 300 lower")
            << QVariant("300384") << QVariant() << "地址:津南路1号\t邮编:300384"
            << "" << 1305;
        // Three spaces count as no web address: the line goes and the height is 1605 - 300 = 1305,
        // as for NULL.
        QTest::newRow("blank web address")
            << QVariant("300384") << QVariant("   ") << "地址:津南路1号\t邮编:300384"
            << "" << 1305;
        // A NULL postal code leaves its label with nothing after it and does not remove the
        // address line, so the height stays 1605.
        QTest::newRow("postal code NULL") << QVariant() << QVariant("w") << "地址:津南路1号\t邮编:"
                                          << "网址:w" << 1605;
    }
    void lines() {
        QFETCH(QVariant, postCode);
        QFETCH(QVariant, http);
        QFETCH(QString, address);
        QFETCH(QString, web);
        QFETCH(int, height);
        DE::cn().execute(
            "insert into company (name, address, postCode, phone, fax, http, visible) "
            "values (?, ?, ?, ?, ?, ?, 1)",
            {"奥维铝业", "津南路1号", postCode, "022-1", QVariant(), http});
        // A second row that must leave no trace: the name checked below is still that of the
        // first.
        DE::cn().execute("insert into company (name, visible) values ('第二行', 1)");
        rptCompanyInfo r;
        const report::Section& d = r.layout().detail;
        QCOMPARE(d.find("companyName")->text, QString("奥维铝业"));
        QCOMPARE(d.find("address")->text, address);
        QCOMPARE(d.find("phone")->text, QString("电话:022-1\t传真:"));
        QCOMPARE(d.find("http")->text, web);
        QCOMPARE(d.height, height);
        // The phone line keeps its place whether or not the web line below it is dropped.
        QCOMPARE(d.find("phone")->top, 810);
        QCOMPARE(d.find("phone")->font.pointSize, 9.75);
        // The NULL fax, and in some rows the NULL postal code or web address, must not count as a
        // read error.
        QVERIFY(frmError::shown().isEmpty());
    }

    void linesPrintWholeAtEveryResolution_data() {
        QTest::addColumn<int>("resolution");  // 0: the report's own PDF
        QTest::addColumn<QString>("address");
        QTest::newRow("PDF") << 0 << "津南路1号";
        QTest::newRow("printer at 300 dpi") << 300 << "津南路1号";
        QTest::newRow("printer at 1200 dpi") << 1200 << "津南路1号";
        QTest::newRow("an address longer than its line")
            << 0 << "天津市津南区咸水沽镇津沽公路东侧工业园区十八号院";
    }
    void linesPrintWholeAtEveryResolution() {
        QFETCH(int, resolution);
        QFETCH(QString, address);
        DE::cn().execute(
            "insert into company (name, address, postCode, phone, fax, http, visible) "
            "values ('天津奥维铝业有限公司', ?, '300350', '022-28391234', '022-28391235', 'www.orvo.cn', 1)",
            {address});
        rptCompanyInfo r;
        r.show();
        QTemporaryDir dir;
        const QString file = dir.filePath("letterhead.pdf");
        if (resolution == 0) {
            QVERIFY(r.document()->writePdf(file));
        } else {
            // The printer path also writes a PDF, so it needs no device and the same check can
            // read the result at 300 and 1200 dpi.
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            printer.setResolution(resolution);
            QVERIFY(r.document()->print(printer));
        }
        const QStringList faults = testsupport::printFaults(*r.document(), file);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        // The lines under each other, none over the next.
        QList<QRect> lines;
        for (const auto& item : r.document()->pageItems(0))
            if (item.band == "Detail" && item.control.kind == report::Kind::Field)
                lines << item.rect;
        QCOMPARE(lines.size(), 4);
        // QRect::bottom() is top + height - 1, so lines may touch but not share a row: a line with
        // top 0 and height 270 ends at 269, and the next may start at 270.
        for (int i = 1; i < lines.size(); ++i)
            QVERIFY(lines.at(i).top() > lines.at(i - 1).bottom());
    }

    // With no row the detail band shrinks to height 0, yet the document still has one page, which
    // must hold no item of that band.
    void emptyTablePrintsOnlyHeaderAndFooter() {
        rptCompanyInfo r;
        QCOMPARE(r.layout().detail.height, 0);
        r.show();
        QCOMPARE(r.preview()->windowTitle(), QString("打印预览"));
        QCOMPARE(r.document()->pageCount(), 1);
        for (const auto& item : r.document()->pageItems(0))
            QVERIFY(item.band != "Detail");
    }

    // The connection is closed before the report is built, since the constructor does the reading.
    // It is reopened before the checks, because a failing check returns at once and would leave
    // later tests without a database.
    void failingReadGoesToTheErrorDialog() {
        DE::cn().close();
        rptCompanyInfo r;
        m_db->reopen();
        QCOMPARE(frmError::shown().size(), 1);
        QCOMPARE(frmError::shown().first().procName, QString("ActiveReport_Initialize"));
    }
};

ORVO_TEST_MAIN(TestCompanyInfo)
#include "tst_companyinfo.moc"
