// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The printed customer sheet: its fixed geometry, the fields of a live customer with NULLs and
// its rich-text remark, one line per live contact over two pages with "n/m" numbering, a
// missing or voided customer, page setup, Esc, and the PDF; long names, addresses, mail fields,
// remarks and contact fields print whole inside the sheet's ruled block, which grows with them.
#include "client/core/DE.h"
#include "client/core/frmError.h"
#include "client/customers/rptCst.h"
#include "platform/ui/Messages.h"
#include "tests/client/core/ClientTestKit.h"
#include "tests/support/ReportPrintCheck.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QPointer>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

using namespace orvo;
using namespace orvo::client;
using client::rptCst;
using report::Kind;

// Each test drives the single rptCst instance as a client would: it stores rows through DE::cn(),
// sets id, calls setPrintInfo() and then reads the result. The result is checked at three levels:
// the layout with its filled header fields, the paginated document with its placed items, and the
// written PDF. init() unloads the report and rebuilds one area and one customer, so every test
// starts from the same data and adds its own contacts or damage. The database and the temporary
// folder are shared by all tests in the run.
class TestRptCst : public QObject {
    Q_OBJECT
    std::unique_ptr<clienttest::ClientDb> m_db;
    QTemporaryDir m_dir;
    // Id of the customer that init() stores. It changes with each test, so data rows cannot hold
    // it and the tests read it when they run.
    qint32 m_cst = 0;

    // Reads the placed items after pagination, so it shows what lands on a page and in what order.
    // Pages count from 0. It dereferences rptCst::current(), so call it only after setPrintInfo()
    // has produced a document.
    QStringList contactNames(int page) const {
        QStringList names;
        for (const auto& item : rptCst::current()->document()->pageItems(page))
            if (item.band == "Detail" && item.control.name == "dName")
                names << item.text;
        return names;
    }
    // Joins the text of every footer item, so "1/2" matches whether the numbering is one control
    // or several. It needs a loaded report, like contactNames().
    QString footer(int page) const {
        QString text;
        for (const auto& item : rptCst::current()->document()->pageItems(page))
            if (item.band == "PageFooter")
                text += item.text;
        return text;
    }

private slots:
    void initTestCase() { m_db = std::make_unique<clienttest::ClientDb>(); }
    // The report is unloaded while the database still exists.
    void cleanupTestCase() {
        rptCst::end();
        m_db.reset();
    }
    // Resetting the recorded messages and errors lets a test read shown().first() as its own.
    // Tables are emptied from the rows that hold an id to the rows they point to: contacts,
    // customer, area.
    void init() {
        rptCst::end();
        ui::Messages::reset();
        frmError::reset();
        DE::cn().execute("delete from conactor");
        DE::cn().execute("delete from customer");
        DE::cn().execute("delete from area");
        const qint64 area = DE::cn().insert("insert into area (area, topID, visible) values ('华北', 0, 1)");
        // eName, postCode and http are NULL on purpose, and the remark is RTF with a bold word and
        // two paragraphs. Later tests compare against exactly these values.
        m_cst =
            qint32(DE::cn().insert("insert into customer (simpleName, name, eName, chief, address, postCode, "
                                   "phone, fax, http, email, area, "
                                   "bank, bankCode, active, remark, visible) values ('奥维', '奥维铝业', "
                                   "NULL, '王经理', '津南路', NULL, '022-1', "
                                   "'022-2', NULL, 'a@b.cn', ?, '工行', '6222', 1, ?, 1)",
                                   {area, "{\\rtf1\\ansi{\\b Key} client\\par second}"}));
    }

    void designGeometry() {
        const report::ReportLayout l = rptCst::design();
        QCOMPARE(l.pageHeader.height, 4965);
        QCOMPARE(l.detail.height, 420);
        QCOMPARE(l.pageFooter.height, 375);
        QCOMPARE(l.printWidth, 10095);
        const report::Control* title = l.pageHeader.find("title");
        QCOMPARE(title->text, QString("客 户 资 料"));
        QCOMPARE(QRect(title->left, title->top, title->width, title->height), QRect(1863, 0, 5750, 486));
        QCOMPARE(title->font.pointSize, 20.25);
        const report::Control* remark = l.pageHeader.find("fRemark");
        QCOMPARE(remark->kind, Kind::RichText);
        QCOMPARE(remark->font.family, QString("Times New Roman"));
        QCOMPARE(QRect(remark->left, remark->top, remark->width, remark->height),
                 QRect(1296, 3564, 8180, 405));
        int horizontal = 0, vertical = 0;
        for (const report::Control& c : l.pageHeader.controls)
            if (c.kind == Kind::RuleLine) {
                // A rule with no height is horizontal; any other counts as vertical. The vertical
                // ones run from 648 to 3483.
                if (c.height == 0) {
                    ++horizontal;
                    QCOMPARE(c.width, 10043);
                } else {
                    ++vertical;
                    QCOMPARE(c.top, 648);
                    QCOMPARE(c.height, 3483 - 648);
                }
            }
        QCOMPARE(horizontal, 8);
        QCOMPARE(vertical, 3);
        const report::Control* remarkCol = l.detail.find("dRemark");
        // The last column ends at 8099 + 1944 = 10043, which is the width of the horizontal rules,
        // so changing one means changing the other.
        QCOMPARE(QRect(remarkCol->left, remarkCol->top, remarkCol->width, remarkCol->height),
                 QRect(8099, 0, 1944, 405));
        QCOMPARE(remarkCol->dataField, QString("remark"));
    }

    void fillsTheSheetAndListsLiveContactsOverTwoPages() {
        // Of 26 contacts, number 3 is voided, which leaves 25: 20 on the first page and 5 on the
        // second. The number is padded to two digits, so ordering by name and by insertion agree.
        for (int i = 0; i < 26; ++i)
            DE::cn().execute(
                "insert into conactor (mainID, name, position, visible) values (?, ?, '经理', ?)",
                {m_cst, QString("联系人%1").arg(i, 2, 10, QChar('0')), i == 3 ? 0 : 1});
        rptCst& r = rptCst::instance();
        r.id = m_cst;
        r.setPrintInfo();
        QVERIFY(frmError::shown().isEmpty());
        const report::Section& h = r.layout().pageHeader;
        QCOMPARE(h.find("fsimpleName")->text, QString("奥维"));
        QCOMPARE(h.find("fCstName")->text, QString("奥维铝业"));
        QCOMPARE(h.find("fArea")->text, QString("华北"));
        QCOMPARE(h.find("fEName")->text, QString());     // NULL prints empty
        QCOMPARE(h.find("fPostCode")->text, QString());  // NULL prints empty
        QCOMPARE(h.find("fBankCode")->text, QString("6222"));
        const QList<report::RichParagraph> remark = h.find("fRemark")->rich;
        // \par splits the remark in two. The bold group makes "Key" a run of its own, apart from "
        // client".
        QCOMPARE(remark.size(), 2);
        QCOMPARE(remark.first().runs.first().text, QString("Key"));
        QVERIFY(remark.first().runs.first().bold);  // the formatting is kept
        // (13958 - 4965 - 375) / 420 = 20 contacts on a page; the voided one is left out.
        QCOMPARE(r.document()->pageCount(), 2);
        const QStringList first = contactNames(0), second = contactNames(1);
        QCOMPARE(first.size(), 20);
        QCOMPARE(second.size(), 5);
        QVERIFY(!(first + second).contains("联系人03"));
        QCOMPARE(first.first(), QString("联系人00"));
        QCOMPARE(footer(0), QString("1/2"));
        QCOMPARE(footer(1), QString("2/2"));
        QCOMPARE(r.preview()->windowTitle(), QString("打印预览"));
        QCOMPARE(r.preview()->toolBar()->actions().last()->text(), QString(" 页面设置"));
        const QString file = m_dir.filePath("cst.pdf");
        QVERIFY(r.document()->writePdf(file));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Latin-1 maps each byte to one character, so binary streams in the PDF do no harm. [^s]
        // skips the /Pages tree node, leaving one match per page object.
        QCOMPARE(QString::fromLatin1(f.readAll()).count(QRegularExpression("/Type\\s*/Page[^s]")), 2);
    }

    void longFieldsPrintWholeInsideTheSheet() {
        DE::cn().execute(
            "update customer set simpleName = ?, name = ?, address = ?, email = ?, http = ?, remark = ? "
            "where id = ?",
            {"天津奥维铝业型材销售有限公司", "天津市奥维铝业型材销售有限公司第二分公司华北区营业部",
             "天津市津南区咸水沽镇津沽公路东侧工业园区十八号院三号楼",
             "purchasing.department@aowei-aluminium.com.cn",
             "http://www.aowei-aluminium.com.cn/products/index.html",
             "{\\rtf1\\ansi 长期客户，每月结算一次。发货前请电话确认收货地址与收货人，节假日不收货，"
             "大批量订单需提前一周通知生产部门安排挤压与氧化。\\par 第二段备注。}",
             m_cst});
        for (int i = 0; i < 3; ++i)
            DE::cn().execute(
                "insert into conactor (mainID, name, position, phone, email, remark, visible) "
                "values (?, ?, '采购部经理', '022-28391234-8001', ?, ?, 1)",
                {m_cst, QString("欧阳联系人%1").arg(i), QString("contact%1@aowei-aluminium.com.cn").arg(i),
                 "周一至周五上午九点到下午五点可以联系"});
        rptCst& r = rptCst::instance();
        r.id = m_cst;
        r.setPrintInfo();
        const QString file = m_dir.filePath("long.pdf");
        QVERIFY(r.document()->writePdf(file));
        // The check takes the document and the file together, so the PDF must be written first.
        const QStringList faults = testsupport::printFaults(*r.document(), file);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        // The ruled block grows with its rows: each field lies between the rules around its row.
        QList<report::PlacedItem> items = r.document()->pageItems(0);
        QList<int> rules;
        for (const auto& item : items)
            if (item.control.kind == Kind::RuleLine && item.rect.height() == 0)
                rules << item.rect.top();
        // std::upper_bound below needs the rules in ascending order, and items need not come that
        // way.
        std::sort(rules.begin(), rules.end());
        QCOMPARE(rules.size(), 8);
        for (const auto& item : items) {
            // The remark is RichText, so this loop passes over it along with the labels and rules.
            if (item.band != "PageHeader" || item.control.kind != Kind::Field)
                continue;
            // Finds the first rule strictly below the field's top; a field starting exactly on a
            // rule belongs to the row under it. The end check must come before *below is read.
            const auto below = std::upper_bound(rules.begin(), rules.end(), item.rect.top());
            QVERIFY2(below != rules.end(), qPrintable(item.control.name));
            // A field may pass its lower rule by up to 19 units; 20 fails.
            QVERIFY2(item.rect.bottom() - *below < 20,
                     qPrintable(item.control.name));  // as the design overlaps
        }
    }

    void customerWithoutContactsOrAreaPrintsOnePage() {
        // No area row has id 0, so this shows that a customer without a matching area is still
        // found and printed.
        DE::cn().execute("update customer set area = 0 where id = ?", {m_cst});
        rptCst& r = rptCst::instance();
        r.id = m_cst;
        r.setPrintInfo();
        QCOMPARE(r.layout().pageHeader.find("fArea")->text, QString());
        QCOMPARE(r.document()->pageCount(), 1);
        QVERIFY(contactNames(0).isEmpty());
    }

    void missingOrVoidedCustomerIsReported_data() {
        QTest::addColumn<bool>("voided");
        QTest::newRow("voided by another user") << true;
        QTest::newRow("never existed") << false;
    }
    void missingOrVoidedCustomerIsReported() {
        QFETCH(bool, voided);
        if (voided)
            DE::cn().execute("update customer set visible = 0 where id = ?", {m_cst});
        rptCst& r = rptCst::instance();
        // init() leaves a single customer, so m_cst + 1000 cannot exist.
        r.id = voided ? m_cst : m_cst + 1000;
        r.setPrintInfo();
        QCOMPARE(clienttest::messagesShown(), QStringList{"该客户已被其它用户删除!"});
        QCOMPARE(ui::Messages::shown().first().icon, ui::Icon::Information);
        QVERIFY(!r.preview());
    }

    void databaseErrorGoesToTheErrorDialog() {
        rptCst& r = rptCst::instance();
        r.id = m_cst;
        DE::cn().close();
        r.setPrintInfo();
        // Reopened before the first check, because a failed QCOMPARE returns at once and would
        // leave the next init() with a closed connection.
        m_db->reopen();
        QCOMPARE(frmError::shown().size(), 1);
        QCOMPARE(frmError::shown().first().procName, QString("setPrintInfo"));
        QVERIFY(!r.preview());
    }

    void pageSetupRunsAgainAndEscUnloads() {
        rptCst& r = rptCst::instance();
        r.id = m_cst;
        r.setPrintInfo();
        ui::Messages::setDialogAnswerer([](const ui::DialogRequest& req) {
            QPageLayout l = req.printer->pageLayout();
            // pageLayout() returns a copy, so the change counts only once it is set back on the
            // printer.
            l.setOrientation(QPageLayout::Landscape);
            req.printer->setPageLayout(l);
            return ui::DialogAnswer{true, {}, {}, {}, {}, {}};
        });
        // Changed after the first fill, so the new name can appear only if page setup reads the
        // customer again.
        DE::cn().execute("update customer set simpleName = '新名' where id = ?", {m_cst});
        r.preview()->toolBar()->actions().last()->trigger();
        // 16840 - 2880 = 13960, wider than the design's 10095.
        QCOMPARE(r.layout().printWidth, 842 * 20 - 2880);                            // A4 across: 842 points
        QCOMPARE(r.layout().pageHeader.find("fsimpleName")->text, QString("新名"));  // filled again
        // The QPointer turns null when the window is deleted. The report is gone right after Esc,
        // but the window may go later through the event loop, so that check waits.
        QPointer<report::PreviewWindow> w = r.preview();
        QTest::keyClick(w, Qt::Key_Escape);
        QCOMPARE(rptCst::current(), nullptr);
        QTRY_VERIFY(!w);
    }
};

ORVO_TEST_MAIN(TestRptCst)
#include "tst_rptcst.moc"
