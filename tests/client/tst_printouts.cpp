// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// Every printout of the client from a database whose every field is filled to its length with
// Chinese and Latin text and whose numbers are as large as their fields hold: in the PDF, every
// value prints whole inside its box, and nothing lies outside the paper's margins. The stock
// documents print as their detail windows print them, through the windows' own print tool.
#include "client/core/DE.h"
#include "client/core/frmError.h"
#include "client/core/var.h"
#include "client/customers/rptCst.h"
#include "client/dies/rptModelTotal.h"
#include "client/forms/RecordWindow.h"
#include "client/ingots/frmIngotChangePosDetail.h"
#include "client/ingots/frmIngotDetail.h"
#include "client/ingots/frmIngotOutDetail.h"
#include "client/products/frmInstoreDetail.h"
#include "client/products/frmInstoreProChangePosDetail.h"
#include "client/products/frmProOutStoreDetail.h"
#include "client/reports/AutoReport.h"
#include "client/reports/rptAutoReport.h"
#include "client/reports/rptCompanyInfo.h"
#include "client/sales/rptOrderForm.h"
#include "client/sales/rptSaleOrderBack.h"
#include "database/Schema.h"
#include "platform/bar/ActionBar.h"
#include "platform/db/Recordset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Messages.h"
#include "tests/client/core/ClientTestKit.h"
#include "tests/support/ReportPrintCheck.h"
#include "tests/support/TestMain.h"

#include <QTemporaryDir>
#include <QTest>

using namespace orvo;
using namespace orvo::client;

namespace {

// A text of exactly `length` characters, Chinese and Latin mixed, different for every `salt`.
QString filled(int length, int salt) {
    // Six pieces of two to six characters, so a column's width falls at different points of a word
    // from one text to the next.
    static const QString kPieces[] = {QStringLiteral("铝型材"),     QStringLiteral("MC-50"),
                                      QStringLiteral("挤压模具"),   QStringLiteral("6063T5"),
                                      QStringLiteral("成品库东区"), QStringLiteral("Ab")};
    // The salt leads the text, which is what tells two texts apart even when the same pieces
    // follow. A length shorter than the salt's digits cuts into it: filled(3, 1001) is "100", the
    // same as for 1002.
    QString out = QString::number(salt) + QLatin1Char('#');
    // Starting at the salt turns the order of the pieces as well. filled(10, 1) begins as "1#",
    // takes "MC-50" (7 characters) and then "挤压模具" (11), and is cut below to "1#MC-50挤压模".
    for (int i = salt; out.size() < length; ++i)
        out += kPieces[i % 6];
    // The loop adds whole pieces and so can overshoot; the cut makes the length exact.
    return out.left(length);
}

// The largest amount the money format of the printouts holds (ten digits before the point).
constexpr double kLargest = 9999999999.99;

// Inserts a row with every column filled: texts to their length, long texts to 300 characters,
// numbers as large as they go, the flags set; `fixed` gives keys and what else must be so.
qint32 insertFull(const QString& table, const QVariantMap& fixed, QVariantMap* row, int salt) {
    // The schema drives the whole insert, so `table` has to be the name of a table in it. A column
    // added there is filled here without a change to the tests.
    const database::Table* t = database::findTable(table);
    QStringList columns, marks;
    QVariantList values;
    // Counts the text columns only, to give each its own salt: with salt 2 the third text column
    // gets 203. Rows with different salts stay apart as long as a table has fewer than a hundred
    // text columns.
    int n = 0;
    for (const database::Column& c : t->columns) {
        // The row's own key is left to the database and comes back from the insert.
        if (c.type == database::ColumnType::Id)
            continue;
        QVariant v;
        // A name in `fixed` wins over the column's type. A name the table has no column for is
        // ignored, so one map can serve several tables.
        if (fixed.contains(c.name)) {
            v = fixed.value(c.name);
        } else {
            switch (c.type) {
                case database::ColumnType::Text:
                    v = filled(c.size, salt * 100 + ++n);
                    break;
                case database::ColumnType::LongText:
                    v = filled(300, salt * 100 + ++n);
                    break;
                case database::ColumnType::Integer:
                    // A column ending in "ID" is taken for a reference and left null, because the
                    // largest 32-bit number would point to no row. A reference named otherwise,
                    // such as the customer's `area`, gets a real row only through `fixed`.
                    v = c.name.endsWith(QLatin1String("ID")) ? QVariant() : QVariant(2147483647);
                    break;
                case database::ColumnType::SmallInt:
                    v = 1;
                    break;
                case database::ColumnType::Double:
                    v = kLargest;
                    break;
                case database::ColumnType::DateTime:
                    // Month and day both take two digits, and the date does not depend on the day
                    // of the run.
                    v = QDate(2026, 12, 31);
                    break;
                case database::ColumnType::Id:
                    break;
            }
        }
        // The map is overwritten by each call. A caller that passes the same one in a loop ends up
        // with the last row's values, and checks those.
        if (row)
            row->insert(c.name, v);
        columns << c.name;
        marks << QStringLiteral("?");
        values << v;
    }
    // Only values can be bound to the marks; table and column names have to be put into the
    // statement's text. The three lists grow together, so each mark meets its own column's value.
    return qint32(DE::cn().insert(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(", "), marks.join(", ")),
        values));
}

// Whether every value prints whole, and nothing prints outside the page's margins.
QStringList faultsOf(const report::ReportDocument& doc, const QString& file, const QStringList& values) {
    // The check below works on the written file, so a failed write ends here with a single fault.
    if (!doc.writePdf(file))
        return {QStringLiteral("no PDF")};
    QStringList faults = testsupport::printFaults(doc, file);
    const report::PageSetup& page = doc.layout().page;
    // The part of the sheet within the margins, in the same units as the rectangles of the placed
    // items.
    const QRect paper(page.marginLeft, page.marginTop, page.printableWidth(), page.printableHeight());
    QString printed;
    for (int p = 0; p < doc.pageCount(); ++p)
        for (const report::PlacedItem& item : doc.pageItems(p)) {
            // The line break keeps the texts of two plain items from running together into a value
            // that neither of them holds.
            printed += item.text + QLatin1Char('\n');
            // Rich text is joined without a break, since one value may be split over several runs.
            for (const auto& paragraph : item.control.rich)
                for (const auto& run : paragraph.runs)
                    printed += run.text;
            // With a clip only the part that shows counts, so an item that is too large but
            // clipped at the margin is no fault here.
            const QRect shown = item.clip.isNull() ? item.rect : item.rect.intersected(item.clip);
            // One unit of tolerance on each side: with a left margin of 100 an item starting at 99
            // passes and one at 98 does not. Rule lines are exempt.
            if (item.control.kind != report::Kind::RuleLine && !paper.adjusted(-1, -1, 1, 1).contains(shown))
                faults << QStringLiteral("page %1: %2 lies outside the margins")
                              .arg(p + 1)
                              .arg(item.control.name);
        }
    // The search covers the text of all pages together, so it shows that a value was placed, not
    // where. An empty value is found in any text and checks nothing.
    for (const QString& v : values)
        if (!printed.contains(v))
            faults << QStringLiteral("\"%1\" is not printed").arg(v);
    return faults;
}

// Opens the document in its detail window and prints it with the window's own print tool.
template <class W>
void printFromDetailWindow(qint32 id) {
    // Without a window nothing is printed. The function returns no result, so its caller has to
    // look for the report afterwards.
    W* w = SharedForm<W>::instance();
    if (!w)
        return;
    // The key and the missing list must be in place before setDefaultValue(), which loads the
    // record they name.
    w->id = id;
    w->arrID.reset();
    w->setDefaultValue();
    w->showAndFocus();
    w->bar()->clickTool(QStringLiteral("myBand"), QStringLiteral("print"));
}

// A stock document: its header and line tables and how its detail window prints it.
struct StockDocument {
    const char* name;
    // Also names the PDF file of the document's test run.
    const char* header;
    const char* lines;
    // A plain function pointer, so that windows of different classes fit in one table; each entry
    // holds its own instance of the template.
    void (*print)(qint32 id);
};
// The position in this table is the test's data value and also sets the salts of the rows it
// inserts.
const StockDocument kStockDocuments[] = {
    {"product receipt", "sto_In", "sto_InDetail", &printFromDetailWindow<frmInstoreDetail>},
    {"product issue", "sto_Out", "sto_OutDetail", &printFromDetailWindow<frmProOutStoreDetail>},
    {"product relocation", "sto_ProStoreChangePos", "sto_ProStoreChangeDetail",
     &printFromDetailWindow<frmInstoreProChangePosDetail>},
    {"ingot receipt", "ingotIn", "ingotInDetail", &printFromDetailWindow<frmIngotDetail>},
    {"ingot issue", "ingotOut", "ingotOutDetail", &printFromDetailWindow<frmIngotOutDetail>},
    {"ingot relocation", "ingotChangePos", "ingotChangePosDetail",
     &printFromDetailWindow<frmIngotChangePosDetail>},
};

}  // namespace

// Each test inserts its own rows, prints them and hands the document with the expected values to
// faultsOf(). The database is shared by all of them and rows stay in it, so the tests use salts of
// their own to keep their texts apart.
class TestPrintouts : public QObject {
    Q_OBJECT
    std::unique_ptr<clienttest::ClientDb> m_db;
    QTemporaryDir m_dir;
    // A member because the grid is given its address: it has to outlive the grid and the report
    // made from it.
    db::Recordset m_rs;

private slots:
    void initTestCase() { m_db = std::make_unique<clienttest::ClientDb>(); }
    // The database goes last, after the reports and windows that may still use its connection.
    void cleanupTestCase() {
        rptOrderForm::end();
        rptSaleOrderBack::end();
        rptCst::end();
        rptModelTotal::end();
        rptAutoReport::end();
        for (QWidget* w : ui::FormRegistry::forms())
            delete w;
        // Leaves no pointer to a deleted window in the registry.
        ui::FormRegistry::clear();
        m_db.reset();
    }
    // Runs before every data row too, so the errors and messages a test reads are its own.
    void init() {
        ui::Messages::reset();
        frmError::reset();
    }

    void salesOrder() {
        QVariantMap customer, order, line;
        const qint32 cst = insertFull("customer", {{"visible", 1}}, &customer, 1);
        const qint32 id = insertFull("orderForm", {{"cstID", cst}}, &order, 2);
        // `line` ends up holding the third row (salt 12), whose texts are the ones looked for
        // below.
        for (int i = 0; i < 3; ++i)
            insertFull("orderDetail", {{"mainID", id}}, &line, 10 + i);
        rptOrderForm& r = rptOrderForm::instance();
        // The key is set first; setPrintInfo() takes no argument and prints the order the report's
        // `id` names.
        r.id = id;
        r.setPrintInfo();
        QVERIFY(r.isShowing());
        // The amount is kLargest in the money format. Its twelve digits are within the precision
        // of a double, so it prints without rounding.
        QStringList values{customer["name"].toString(), "￥9999999999.99", "2147483647"};
        for (const char* c : {"token", "pickUpPsn", "transeWay", "transeAddress"})
            values << order[c].toString();
        for (const char* c : {"token", "oxColor", "metal"})
            values << line[c].toString();
        const QStringList faults = faultsOf(*r.document(), m_dir.filePath("order.pdf"), values);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    void salesReturn() {
        QVariantMap pos, back, line;
        const qint32 posId = insertFull("sto_Pos", {}, &pos, 20);
        // The customer's texts are not checked in this test, so they are not kept.
        const qint32 cst = insertFull("customer", {{"visible", 1}}, nullptr, 21);
        const qint32 id = insertFull("orderBack", {{"cstID", cst}}, &back, 22);
        // `posID` must be given: by its name it would be left null, and the location's text would
        // have nothing to come from.
        for (int i = 0; i < 3; ++i)
            insertFull("orderBackDetail", {{"mainID", id}, {"posID", posId}}, &line, 30 + i);
        rptSaleOrderBack& r = rptSaleOrderBack::instance();
        r.id = id;
        r.setPrintInfo();
        QVERIFY(r.isShowing());
        QStringList values{pos["pos"].toString(), "￥9999999999.99", "2147483647"};
        for (const char* c : {"token", "backReason", "backPsn", "madeBy"})
            values << back[c].toString();
        for (const char* c : {"token", "oxColor", "metal"})
            values << line[c].toString();
        const QStringList faults = faultsOf(*r.document(), m_dir.filePath("return.pdf"), values);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    void customerCard() {
        QVariantMap area, customer, contact;
        // `topID` would be null by its name as well, so it is given as 0.
        const qint32 areaId = insertFull("area", {{"topID", 0}}, &area, 40);
        const qint32 cst = insertFull("customer", {{"area", areaId}, {"visible", 1}}, &customer, 41);
        for (int i = 0; i < 3; ++i)
            insertFull("conactor", {{"mainID", cst}}, &contact, 50 + i);
        rptCst& r = rptCst::instance();
        r.id = cst;
        r.setPrintInfo();
        QVERIFY(r.isShowing());
        QStringList values{area["area"].toString(), customer["remark"].toString()};
        for (const char* c : {"simpleName", "name", "eName", "chief", "address", "postCode", "phone", "fax",
                              "http", "email", "bank", "bankCode"})
            values << customer[c].toString();
        for (const char* c : {"name", "position", "phone", "fax", "email", "remark"})
            values << contact[c].toString();
        const QStringList faults = faultsOf(*r.document(), m_dir.filePath("customer.pdf"), values);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    void dieLedger() {
        // The ledger prints from a recordset filled in memory; this test inserts nothing into the
        // database.
        m_rs.open({db::Field{"系列", db::adVarWChar, 50}, db::Field{"模具编号", db::adVarWChar, 50}});
        QStringList values;
        for (int i = 0; i < 30; ++i) {
            // i / 10 gives the first column one text for ten rows running (salts 60, 61 and 62),
            // while the second differs in every row (70 to 99).
            values << filled(50, 60 + i / 10) << filled(50, 70 + i);
            m_rs.addNew({values.at(values.size() - 2), values.last()});
        }
        rptModelTotal& r = rptModelTotal::instance();
        r.print(m_rs, "库存模具台帐");
        const QStringList faults = faultsOf(*r.document(), m_dir.filePath("ledger.pdf"), values);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    void letterhead() {
        QVariantMap company;
        insertFull("company", {{"visible", 1}}, &company, 80);
        // A local object, not a shared instance, and it is given no key: show() finds the company
        // by itself.
        rptCompanyInfo r;
        r.show();
        QStringList values{company["name"].toString()};
        for (const char* c : {"address", "postCode", "phone", "fax", "http"})
            values << company[c].toString();
        const QStringList faults = faultsOf(*r.document(), m_dir.filePath("letterhead.pdf"), values);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        // cleanupTestCase() knows nothing of this local report, so its preview is closed here.
        r.closePreview();
    }

    void documentLinesOnTheGridPrint() {
        // A receipt's lines as its window prints them: every column filled to its length.
        QVariantMap pos, receipt, line;
        const qint32 posId = insertFull("sto_Pos", {}, &pos, 90);
        const qint32 id = insertFull("sto_In", {}, &receipt, 91);
        for (int i = 0; i < 5; ++i)
            insertFull("sto_InDetail", {{"mainID", id}, {"posID", posId}}, &line, 92 + i);
        // The aliases become the field names the grid takes its columns from. The left join keeps
        // a line even if its location is missing.
        m_rs = DE::cn().query(
            "SELECT d.token AS 产品编号, d.fixSize AS 定尺, d.oxColor AS 颜色, d.metal AS 合金牌, d.agreeNum "
            "AS 批号, "
            "d.branchNum AS 支数, d.weight AS 重量, p.pos AS 货位, d.remark AS 备注 FROM sto_InDetail d "
            "LEFT JOIN sto_Pos p ON p.id = d.posID WHERE d.mainID = ? ORDER BY d.id",
            {id});
        grid::DataGrid grid;
        grid.setDataSource(&m_rs);
        AutoReport job;
        job.DBGrid = &grid;
        job.title = "产品入库单";
        job.ColCount = 2;
        job.AddHeadItem("单据编号", receipt["token"].toString());
        job.AddHeadItem("备注", receipt["remarkTxt"].toString());
        job.ShowReport();
        // Taken while the report is current, and checked before end() below.
        const auto doc = rptAutoReport::current()->document();
        // The weight is expected as a bare number, without the currency sign of the sales
        // printouts.
        QStringList values{pos["pos"].toString(), receipt["token"].toString(),
                           receipt["remarkTxt"].toString(), "9999999999.99", "2147483647"};
        for (const char* c : {"token", "oxColor", "metal", "agreeNum", "remark"})
            values << line[c].toString();
        const QStringList faults = faultsOf(*doc, m_dir.filePath("receipt.pdf"), values);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        rptAutoReport::end();
    }

    void stockDocumentsFromTheirDetailWindows_data() {
        QTest::addColumn<int>("document");
        // The index is passed instead of the entry, since int needs no registration as a test data
        // type.
        for (int i = 0; i < int(std::size(kStockDocuments)); ++i)
            QTest::newRow(kStockDocuments[i].name) << i;
    }

    // Every stock document as its detail window prints it: the names its keys stand for, its
    // header and its lines filled to their length.
    void stockDocumentsFromTheirDetailWindows() {
        QFETCH(int, document);
        const StockDocument& d = kStockDocuments[document];
        // Global state is set before any window opens, so that the result does not depend on what
        // ran earlier in the process.
        var::warrantLoaded = true;
        var::warrantList.clear();
        var::autoPy = false;
        // Each document uses ten salts, from salt to salt + 9, out of a step of twenty: the second
        // one takes 120 to 129, clear of the first one's 100 to 109.
        const int salt = 100 + 20 * document;
        QVariantMap inType, outType, dept, person, pos, toPos, header, line;
        const QVariantMap keys{
            {"typeID", insertFull("sto_InType", {{"visible", 1}}, &inType, salt)},
            {"outType", insertFull("sto_OutType", {{"visible", 1}}, &outType, salt + 1)},
            {"person", insertFull("person", {{"visible", 1}}, &person, salt + 2)},
        };
        const qint32 deptId = insertFull("department", {{"topID", 0}, {"visible", 1}}, &dept, salt + 3);
        const qint32 posId = insertFull("sto_Pos", {{"visible", 1}}, &pos, salt + 4);
        // A second location with its own text, so that source and target can be told apart in the
        // printout.
        const qint32 toPosId = insertFull("sto_Pos", {{"visible", 1}}, &toPos, salt + 5);
        // One map for all six header tables; insertFull() drops the names a table lacks. The
        // department keys do not end in "ID" and would otherwise hold a number that names no
        // department.
        const qint32 id = insertFull(d.header,
                                     {{"typeID", keys["typeID"]},
                                      {"outType", keys["outType"]},
                                      {"outPsn", keys["person"]},
                                      {"stoInCop", deptId},
                                      {"outDept", deptId},
                                      {"inDept", deptId},
                                      {"visible", 1},
                                      {"valid", 1}},
                                     &header, salt + 6);
        for (int i = 0; i < 3; ++i)
            insertFull(d.lines, {{"mainID", id}, {"posID", posId}, {"toPosID", toPosId}}, &line,
                       salt + 7 + i);
        // Ends any earlier report first, so that the one found after printing comes from this
        // window.
        rptAutoReport::end();
        d.print(id);
        QVERIFY(frmError::shown().isEmpty());
        QVERIFY(rptAutoReport::current());
        const auto doc = rptAutoReport::current()->document();
        QStringList values{header["token"].toString(), pos["pos"].toString()};
        // The header items the window handed to the report, among them the names looked up for the
        // keys. Each one that is not empty has to print whole.
        for (const auto& item : rptAutoReport::current()->dicArray)
            if (!item.second.isEmpty())
                values << item.second;
        // A line table may lack some of these columns; insertFull() records just the ones it has.
        for (const char* c : {"token", "oxColor", "metal", "agreeNum", "remark"})
            if (line.contains(c))
                values << line[c].toString();
        // The column's presence marks a relocation, whose target location has to print besides the
        // source.
        if (line.contains("toPosID"))
            values << toPos["pos"].toString();
        const QStringList faults =
            faultsOf(*doc, m_dir.filePath(QStringLiteral("%1.pdf").arg(d.header)), values);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        rptAutoReport::end();
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// here as well.
ORVO_TEST_MAIN(TestPrintouts)
#include "tst_printouts.moc"
