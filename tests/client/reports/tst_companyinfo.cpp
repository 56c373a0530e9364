// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The company letterhead from the first company row: its three or four lines, NULL columns,
// an empty table and a failing read.
#include "client/core/DE.h"
#include "client/core/frmError.h"
#include "client/reports/rptCompanyInfo.h"
#include "tests/client/core/ClientTestKit.h"

#include <QTest>

using namespace orvo;
using namespace orvo::client;
using client::rptCompanyInfo;

class TestCompanyInfo : public QObject {
    Q_OBJECT
    std::unique_ptr<clienttest::ClientDb> m_db;

private slots:
    void initTestCase() { m_db = std::make_unique<clienttest::ClientDb>(); }
    void cleanupTestCase() { m_db.reset(); }
    void init() {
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
        QTest::newRow("blank web address")
            << QVariant("300384") << QVariant("   ") << "地址:津南路1号\t邮编:300384"
            << "" << 1305;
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
        DE::cn().execute("insert into company (name, visible) values ('第二行', 1)");
        rptCompanyInfo r;
        const report::Section& d = r.layout().detail;
        QCOMPARE(d.find("companyName")->text, QString("奥维铝业"));
        QCOMPARE(d.find("address")->text, address);
        QCOMPARE(d.find("phone")->text, QString("电话:022-1\t传真:"));
        QCOMPARE(d.find("http")->text, web);
        QCOMPARE(d.height, height);
        QCOMPARE(d.find("phone")->top, 810);
        QCOMPARE(d.find("phone")->font.pointSize, 9.75);
        QVERIFY(frmError::shown().isEmpty());
    }

    void emptyTablePrintsOnlyHeaderAndFooter() {
        rptCompanyInfo r;
        QCOMPARE(r.layout().detail.height, 0);
        r.show();
        QCOMPARE(r.preview()->windowTitle(), QString("打印预览"));
        QCOMPARE(r.document()->pageCount(), 1);
        for (const auto& item : r.document()->pageItems(0))
            QVERIFY(item.band != "Detail");
    }

    void failingReadGoesToTheErrorDialog() {
        DE::cn().close();
        rptCompanyInfo r;
        m_db->reopen();
        QCOMPARE(frmError::shown().size(), 1);
        QCOMPARE(frmError::shown().first().procName, QString("ActiveReport_Initialize"));
    }
};

QTEST_MAIN(TestCompanyInfo)
#include "tst_companyinfo.moc"
