// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The pivot analyser and its design window through their real widgets: the design window's load,
// the template pane, opening, saving and save-as of analysis files, files that are refused, the
// close question, copying and the export into a table editor window, and the pivot's totals against the
// database's own grouping of the customer data.
#include "client/core/DE.h"
#include "client/core/FormFactory.h"
#include "client/core/MainClassData.h"
#include "client/core/frmError.h"
#include "client/reports/PivotDefinition.h"
#include "client/reports/TableEditorHandOver.h"
#include "client/reports/analyse.h"
#include "client/reports/cellEdit.h"
#include "client/reports/frmAnalysDesign.h"
#include "client/reports/frmCellEdit.h"
#include "database/Creator.h"
#include "platform/bar/ActionBar.h"
#include "platform/core/Gbk.h"
#include "platform/core/Paths.h"
#include "platform/core/Settings.h"
#include "platform/db/ConnectionString.h"
#include "platform/pivot/AnalysisRun.h"
#include "platform/pivot/PivotGridView.h"
#include "platform/pivot/PivotView.h"
#include "platform/pivot/ReadOnlyQuery.h"
#include "platform/sheet/Sheet.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Messages.h"
#include "tests/client/core/ClientTestKit.h"
#include "tests/client/reports/CellEditKit.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUuid>

#include <memory>

using namespace orvo;
using namespace orvo::client;
using ui::Messages;

namespace {

// Expected message for a file the analyser cannot read as a design: malformed, empty or 100 MB in
// the tests below. A well-formed design whose statement is refused gets pivot::onlySelectMessage()
// instead.
const QString kFormat = QStringLiteral("数据分析文件格式不正确!");

// The customer statistics query with every dimension (the shipped templates carry it too).
const QString kCustomerQuery = QStringLiteral(
    "select simpleName as \"客户简称\", area.area as \"客户区域\", "
    "(CASE WHEN active = 1 THEN '活动' ELSE '非活动' end) as \"当前状态\", conactor.name as \"联系人\", "
    "Count(*) as \"记录数\" from customer "
    "LEFT JOIN conactor on conactor.mainID = customer.id and customer.visible = 1 and conactor.visible = 1 "
    "LEFT JOIN area on customer.area = area.id WHERE customer.visible = 1 "
    "group by simpleName, area.area, active, conactor.name");

// Analysis files are GBK on disk, so the bytes are decoded before a test looks for text in them. A
// file that cannot be opened gives an empty string, the same as an empty file; a check that
// expects some text therefore fails for a missing file too.
QString fileText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? core::Gbk::decode(f.readAll()) : QString();
}

// Writes the bytes as they stand, replacing what the file held, so the caller does any GBK
// encoding. A failing QVERIFY returns from this helper and marks the test failed, but the calling
// test function goes on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The static_cast rests on the registry name: whatever is registered as "frmAnalysDesign" must be
// of that class. Tests take index 1 as the window opened second, so they also need findAll to give
// the windows in the order they were opened.
QList<frmAnalysDesign*> designWindows() {
    QList<frmAnalysDesign*> list;
    for (QWidget* w : ui::FormRegistry::findAll("frmAnalysDesign"))
        list << static_cast<frmAnalysDesign*>(w);
    return list;
}

// The one answer every file dialog gets.
using celltest::answerFileDialogs;

}  // namespace

// Counts the paint events a widget receives.
struct PaintCounter : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++count;
        // False passes the event on, so the watched widget still paints itself. True would swallow
        // the paint and the test would then change what it measures.
        return false;
    }
};

// Qt Test calls initTestCase once, then init and cleanup around each test function and each data
// row. The database and its customers are shared by all tests, so a test that writes rows must
// remove them again; windows, recorded messages and the paste function are reset per test.
// DE::cn() is the connection the fixture and the checks use.
class TestAnalyse : public QObject {
    Q_OBJECT
    std::unique_ptr<clienttest::ClientDb> m_db;
    // Lives as long as the test object, so a file one test or data row writes is still there for
    // the next. Tests use names of their own, overwrite the file, or remove it first as
    // closeQuestion does.
    QTemporaryDir m_dir;

    // Counts hidden customers as well: 5 rows from initTestCase, of which 4 have visible = 1. A
    // changed count therefore shows that a refused statement did reach the table.
    int customerCount() { return DE::cn().scalar("select count(*) from customer").toInt(); }

    // A design window as the main window's command opens it.
    QPointer<frmAnalysDesign> openDesign() {
        // The window is returned as a QPointer because closing it deletes it: a test can then ask
        // whether it is gone instead of holding a dangling pointer. load() comes before show(),
        // and by then it has filled the template pane, so anything that steers the template folder
        // has to be set before this call.
        auto* w = new frmAnalysDesign;
        w->load();
        w->resize(900, 600);
        w->show();
        return w;
    }
    // A design window analysing the customer data by area.
    QPointer<frmAnalysDesign> customerDesign() {
        QPointer<frmAnalysDesign> w = openDesign();
        analyse* a = w->analyser();
        // The query goes first because the layout names its columns; fields the query does not
        // return are taken out of a design. With the fixture's rows the areas count 3 for 华东, 1
        // for 华北 and 1 for the customer without a known area, 5 in total.
        a->setCommandText(kCustomerQuery);
        pivot::Layout l;
        l.rows = {pivot::AxisField("客户区域")};
        l.data = {pivot::DataField("记录数", pivot::Aggregate::Sum)};
        a->pivotTable()->setPivotLayout(l);
        // Building the design must not count as a user's change, so that a test starts from an
        // unchanged document and can tell what sets the flag.
        a->changeFlag = false;
        return w;
    }
    // Clearing changeFlag first keeps close() from asking whether to save, a question no test has
    // queued an answer for at this point. designWindows() returns a list of its own, so closing
    // windows does not disturb the loop.
    static void closeAll() {
        for (frmAnalysDesign* w : designWindows()) {
            w->analyser()->changeFlag = false;
            w->close();
        }
        QApplication::processEvents();
        // processEvents does not deliver deferred deletions when no event loop is running, so they
        // are sent here by hand. Without this a closed window could still be registered and be
        // counted by the next test's designWindows().
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private slots:
    // The rows are chosen so that each join and filter shows in the totals. Joined with their
    // visible contacts, the visible customers give 甲 2 rows, 乙 1, 丙 1 and 丁 1, which makes 5.
    // Changing a row here changes the numbers expected in copyAndExport,
    // pivotTotalsMatchTheDatabase and refusedCommandTextChangesNothing.
    void initTestCase() {
        // Must come before the first DE::cn(), since the fixture provides the database that
        // connection works on.
        m_db = std::make_unique<clienttest::ClientDb>();
        db::Connection& cn = DE::cn();
        cn.execute("insert into area (id, area, topID, visible) values (1, '华东', 0, 1), (2, '华北', 0, 1)");
        const int a =
            int(cn.insert("insert into customer (simpleName, name, area, active, visible) "
                          "values ('甲', '甲公司', 1, 1, 1)"));
        cn.insert(
            "insert into customer (simpleName, name, area, active, visible) values ('乙', '乙公司', 1, 0, "
            "1)");
        // The active column is left out here, so this customer takes whatever the table gives by
        // default.
        const int c =
            int(cn.insert("insert into customer (simpleName, name, area, visible) "
                          "values ('丙', '丙公司', 2, 1)"));
        // Area 99 has no row in table area, so the left join yields a null area name. The pivot
        // shows that group as "(空白)", which copyAndExport expects with a count of 1.
        cn.insert(
            "insert into customer (simpleName, name, area, active, visible) values ('丁', '丁公司', 99, 1, "
            "1)");
        // The hidden customer: it must not appear in any pivot, yet customerCount() includes it.
        cn.insert(
            "insert into customer (simpleName, name, area, active, visible) values ('戊', '戊公司', 1, 1, "
            "0)");
        // 甲 gets two contacts and so appears twice in the joined query, while 丙 gets one. This is
        // why the record count of 华东 is 3 with just two visible customers: 2 for 甲 and 1 for 乙.
        for (const auto& [id, name] : {std::pair{a, "张"}, std::pair{a, "李"}, std::pair{c, "王"}})
            cn.insert("insert into conactor (mainID, name, visible) values (?, ?, 1)",
                      {id, QString::fromUtf8(name)});
        // 2,048 rows: a query over three of them never ends by itself.
        cn.execute("create table big (n integer)");
        cn.execute("insert into big (n) values (1)");
        // Each pass inserts as many rows as the table already holds, so eleven passes turn 1 row
        // into 2 to the power of 11, which is 2048.
        for (int i = 0; i < 11; ++i)
            cn.execute("insert into big (n) select n + 1 from big");
        // The analyser's limits are settings of this test alone.
        qputenv("ORVO_USER_SETTINGS", m_dir.filePath("user.ini").toLocal8Bit());
    }
    void cleanupTestCase() {
        // Windows go before the database, so that none of them outlives the connection it reads
        // from.
        closeAll();
        m_db.reset();
    }
    void init() {
        Messages::reset();
        frmError::reset();
        // Null puts the built-in hand-over back. copyAndExport installs functions that refer to
        // its local variables, which are gone once it returns, and
        // exportShowsThePivotInATableEditorWindow needs the real table editor to open.
        setTableEditorPaste(nullptr);
        // templateListFollowsTheFolder points this variable at a temporary folder that is deleted
        // when that test ends; the other tests need the program's own folder with the shipped
        // templates.
        qunsetenv("ORVO_APP_DIR");
    }
    void cleanup() { closeAll(); }

    void designWindowLoads() {
        QPointer<frmAnalysDesign> w = openDesign();
        analyse* a = w->analyser();
        QCOMPARE(w->windowTitle(), QString("报表分析工具"));
        QVERIFY(a->DisplayFieldList());
        QVERIFY(a->bar()->tool("barStandard", "modelVisible")->isChecked());
        QVERIFY(a->bar()->band("barModel")->isVisible());
        // The shipped templates beside the program.
        QStringList names;
        for (int i = 0; i < a->modelList()->topLevelItemCount(); ++i)
            names << a->modelList()->topLevelItem(i)->text(0);
        QVERIFY2(names.size() >= 3, qPrintable(names.join(',')));
        QVERIFY(names.contains("客户区域分布.mdl"));
        QVERIFY(!a->changeFlag);
        QVERIFY(a->sPath.isEmpty());
        // The analyser gives the engine's provider name alone as its connection string, without
        // server or login, so whatever shows or stores the string carries no password.
        QCOMPARE(a->ConnectionString(), db::ConnectionString::providerName(DE::cn().engine()));
        // The help button sits in the pivot's own toolbar and shows exactly while it does.
        QVERIFY(a->helpButton()->isVisible());
        // Hiding the toolbar is done on the pivot and not on the button, which shows that the
        // button's visibility follows its parent toolbar.
        a->pivotTable()->setToolbarVisible(false);
        QVERIFY(!a->helpButton()->isVisible());
    }

    void shippedTemplatesLoadAndCount() {
        const QDir folder(core::Paths::reportModelDir());
        const QStringList files = folder.entryList({"*.mdl"}, QDir::Files);
        QVERIFY(files.size() >= 3);
        // The total a template must reach, counted by the database itself: one row per visible
        // customer and visible contact, with one row for a customer that has none. For the fixture
        // that is 5.
        const int live =
            DE::cn()
                .scalar(
                    "select count(*) from customer left join conactor on conactor.mainID = customer.id and "
                    "conactor.visible = 1 where customer.visible = 1")
                .toInt();
        for (const QString& file : files) {
            // fromXml gives no value for text it cannot read as a design, and the check below then
            // names the file that failed.
            const std::optional<PivotDefinition> d =
                pivotFile::fromXml(pivotFile::readText(folder.filePath(file)));
            QVERIFY2(d, qPrintable(file));
            QVERIFY(pivotFile::readText(folder.filePath(file))
                        .contains("<x:ConnectionString></x:ConnectionString>"));
            const db::Recordset rs = pivot::runReadOnly(DE::cn(), d->commandText);
            QCOMPARE(rs.recordCount() > 0, true);
            // The pivot is computed directly from the recordset here, with no window involved, so
            // a failure points at the template or the calculation and not at the widgets.
            const pivot::Result r = pivot::compute(pivot::Source::fromRecordset(rs), d->layout);
            QVERIFY2(r.dataCount() == 1 && r.fieldCount(pivot::Axis::Rows) >= 1, qPrintable(file));
            // Node 0 on both axes is the grand total and the last 0 picks the first data field.
            // Templates that measure something else are checked for their shape alone, because
            // their total is not a count of joined rows.
            if (d->layout.data.at(0).name == "记录数")
                QCOMPARE(r.nodeValue(0, 0, 0).toInt(), live);
        }
    }

    void templateListFollowsTheFolder() {
        QTemporaryDir app;
        // mkpath creates ReportModel as well as the subfolder. The subfolder's name ends like a
        // template's on purpose: the list must hold files and leave folders out, whatever they are
        // called.
        QDir(app.path()).mkpath("ReportModel/sub.mdl");
        for (const char* name : {"a.mdl", "B.MDL", "c.mdl.bak", "dmdl", "e.txt"})
            writeFile(app.filePath(QString("ReportModel/") + name), "x");
        // Set before the window is opened, because load() reads the template folder. init()
        // removes the variable again before the next test.
        qputenv("ORVO_APP_DIR", app.path().toLocal8Bit());
        QPointer<frmAnalysDesign> w = openDesign();
        QTreeWidget* list = w->analyser()->modelList();
        QStringList names;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            names << list->topLevelItem(i)->text(0);
        // A name matches when it ends in "mdl", ignoring case and without needing the dot, so
        // "dmdl" is listed. "c.mdl.bak" and "e.txt" end differently, and the folder "sub.mdl" is
        // not a file.
        QCOMPARE(names, QStringList({"a.mdl", "B.MDL", "dmdl"}));
        // The item's text is the bare file name; its key holds the full path, which is what
        // opening the template needs.
        QCOMPARE(mainClass::getListItemKey(list->topLevelItem(0)).toString(),
                 QDir(app.path()).filePath("ReportModel/a.mdl"));
        // The tool flips the pane; the pane's own close button unticks the tool.
        analyse* a = w->analyser();
        QVERIFY(a->bar()->clickTool("barStandard", "modelVisible"));
        QVERIFY(!a->bar()->band("barModel")->isVisible());
        QVERIFY(!a->bar()->tool("barStandard", "modelVisible")->isChecked());
        QVERIFY(a->bar()->clickTool("barStandard", "modelVisible"));
        QVERIFY(a->bar()->band("barModel")->isVisible());
        a->bar()->band("barModel")->dockWidget()->close();
        QVERIFY(!a->bar()->tool("barStandard", "modelVisible")->isChecked());
        // Renaming takes the folder away from under the open window. Showing the pane again reads
        // the folder anew, and a missing folder must give an empty list and not keep the old
        // names.
        QDir(app.path()).rename("ReportModel", "gone");
        a->showModelVisilbe(true);
        QCOMPARE(list->topLevelItemCount(), 0);
    }

    void templateByDoubleClickLoadsHereUnchanged() {
        QPointer<frmAnalysDesign> w = openDesign();
        analyse* a = w->analyser();
        QTreeWidget* list = a->modelList();
        // value(0) gives a null pointer when the list has no such item, so the check after it
        // stops the test before the pointer is used.
        QTreeWidgetItem* item = list->findItems("客户区域分布.mdl", Qt::MatchExactly).value(0);
        QVERIFY(item);
        // Below the last item there is none: nothing happens.
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(5, list->viewport()->height() - 3));
        QVERIFY(a->CommandText().isEmpty());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
        QVERIFY(a->CommandText().contains("from customer"));
        QCOMPARE(a->pivotTable()->pivotLayout().rows.value(0).name, QString("客户区域"));
        // A template loaded into an empty window counts as unchanged, unlike a file opened through
        // the open tool, which sets the flag. Because the window held nothing, no second one is
        // opened either.
        QVERIFY(!a->changeFlag);
        QCOMPARE(designWindows().size(), 1);
    }

    void templateWithChangesOpensInANewWindow() {
        QPointer<frmAnalysDesign> w = customerDesign();
        analyse* a = w->analyser();
        // Placing a field is a user's change and sets the flag. With unsaved changes the analyser
        // must not replace its design, so the template below has to go into a window of its own.
        a->pivotTable()->placeField("当前状态", pivot::Area::Column);
        QVERIFY(a->changeFlag);
        const QString before = a->XMLData();
        QTreeWidget* list = a->modelList();
        QTreeWidgetItem* item = list->findItems("负责人客户.mdl", Qt::MatchExactly).value(0);
        QVERIFY(item);
        // A right-button release over an item selects it and enables the tool; elsewhere it is disabled.
        QTest::mouseRelease(list->viewport(), Qt::RightButton, {}, QPoint(5, list->viewport()->height() - 3));
        QVERIFY(!a->bar()->tool("mnuModel", "openModel")->isEnabled());
        // The release opened the popup menu. It is hidden before the next mouse event so that this
        // event is handled by the list and not by the open menu.
        a->bar()->hidePopup("mnuModel");
        QTest::mouseRelease(list->viewport(), Qt::RightButton, {}, list->visualItemRect(item).center());
        QVERIFY(a->bar()->tool("mnuModel", "openModel")->isEnabled());
        a->bar()->hidePopup("mnuModel");
        QVERIFY(a->bar()->clickTool("mnuModel", "openModel"));
        QCOMPARE(designWindows().size(), 2);
        frmAnalysDesign* other = designWindows().at(1);
        // The second window is recognised by the template's own layout, which has 客户区域 as a
        // filter; the first window has it as a row field.
        QCOMPARE(other->analyser()->pivotTable()->pivotLayout().filters.value(0).name, QString("客户区域"));
        QVERIFY(!other->analyser()->changeFlag);
        QCOMPARE(a->XMLData(), before);
        QVERIFY(a->changeFlag);
    }

    void userChangesMarkTheDocumentResizingDoesNot() {
        QPointer<frmAnalysDesign> w = customerDesign();
        analyse* a = w->analyser();
        // Resizing, hiding the field list and moving the current cell alter the view and leave the
        // stored design alone, so the flag has to stay clear through all of them. Sorting is part
        // of the design and sets it.
        w->resize(500, 300);
        w->resize(1000, 700);
        QApplication::processEvents();
        a->DispFieldList(false);
        a->pivotTable()->grid()->setCurrentCell(QPoint(0, 2));
        QVERIFY(!a->changeFlag);
        a->pivotTable()->setSortOrder("客户区域", pivot::SortOrder::Descending);
        QVERIFY(a->changeFlag);
    }

    // What the status line says of a tool, here and in the table editor an export opens, is Chinese.
    void toolDescriptionsAreChinese() {
        QPointer<frmAnalysDesign> w = customerDesign();
        // A table editor without a window is enough here, since its toolbars exist as soon as it
        // is constructed. Both sets of tools go through the same loop; tools without an action
        // have no status text and are skipped.
        cellEdit sheet;
        QStringList foreign;
        for (bar::ActionBar* tools : {w->analyser()->bar(), sheet.bar()})
            for (bar::Band* band : tools->bands())
                for (bar::Tool* t : band->tools())
                    if (t->action() && t->action()->statusTip().contains(QRegularExpression("[A-Za-z]")))
                        foreign << t->action()->statusTip();
        QCOMPARE(foreign, QStringList());
        QCOMPARE(w->analyser()->bar()->tool("barStandard", "save")->action()->statusTip(),
                 QString("保存当前文档"));
    }

    void saveWritesTheDesignWithoutALogin() {
        QPointer<frmAnalysDesign> w = customerDesign();
        analyse* a = w->analyser();
        a->pivotTable()->placeField("当前状态", pivot::Area::Filter);
        // Typed without its extension: saved with it, so that the open dialog lists the file; the
        // dialog starts among the user's documents.
        const QString path = m_dir.filePath("saved.ANS");
        answerFileDialogs(m_dir.filePath("saved"));
        // The window has no path yet, so save has to ask for one. The answer "saved" comes without
        // extension and the analyser appends ".ANS"; the path, the title and the file on disk must
        // then agree on the longer name.
        QVERIFY(a->bar()->clickTool("barStandard", "save"));
        QCOMPARE(Messages::dialogsShown().value(0).title, QString("保存"));
        QCOMPARE(Messages::dialogsShown().value(0).filter, QString("数据分析文件(*.ANS)"));
        QCOMPARE(Messages::dialogsShown().value(0).directory,
                 QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        QVERIFY(!QFile::exists(m_dir.filePath("saved")));
        QCOMPARE(a->sPath, path);
        QCOMPARE(w->windowTitle(), QString("saved.ANS"));
        QVERIFY(!a->changeFlag);
        const QString text = fileText(path);
        // The element is written empty although ConnectionString() names the provider, so a saved
        // design holds nothing about the database it was made on.
        QVERIFY(text.contains("<x:ConnectionString></x:ConnectionString>"));
        QVERIFY(!text.contains("password", Qt::CaseInsensitive));
        QVERIFY(!a->XMLData().contains("password", Qt::CaseInsensitive));
        QVERIFY(text.contains("from customer"));
        // A second save writes to the same file without asking.
        a->pivotTable()->setSortOrder("客户区域", pivot::SortOrder::Descending);
        // An empty name makes the file dialog answer as cancelled. If this save asked again it
        // would fail, and the dialog count, still 1 from the first save, would rise to 2.
        answerFileDialogs(QString());
        QVERIFY(a->doSave());
        QCOMPARE(Messages::dialogsShown().size(), 1);
        QVERIFY(fileText(path).contains("Descending"));
    }

    void openedFileRestoresTheDesign() {
        const QString path = m_dir.filePath("restore.ANS");
        QString saved;
        {
            // The writing window lives in its own block and is closed and deleted before the
            // reading window opens. Otherwise designWindows() would not be 1 further down.
            QPointer<frmAnalysDesign> w = customerDesign();
            w->analyser()->pivotTable()->placeField("联系人", pivot::Area::Column);
            saved = w->analyser()->XMLData();
            answerFileDialogs(path);
            QVERIFY(w->analyser()->doSave());
            w->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        QPointer<frmAnalysDesign> w = openDesign();
        analyse* a = w->analyser();
        answerFileDialogs(path);
        QVERIFY(a->bar()->clickTool("barStandard", "open"));
        // Compares the whole design as XML, so the query, the row, column and data fields and
        // their settings must all survive the way through the file.
        QCOMPARE(a->XMLData(), saved);
        QCOMPARE(a->sPath, path);
        QCOMPARE(w->windowTitle(), QString("restore.ANS"));
        QVERIFY(a->changeFlag);  // a file opened here counts as changed
        QCOMPARE(designWindows().size(), 1);

        // Holding a file, open uses a new window and leaves this one as it is.
        a->changeFlag = false;
        const QString other = m_dir.filePath("other.ANS");
        QFile::copy(path, other);
        answerFileDialogs(other);
        QVERIFY(a->bar()->clickTool("barStandard", "open"));
        QCOMPARE(designWindows().size(), 2);
        analyse* second = designWindows().at(1)->analyser();
        QCOMPARE(second->sPath, other);
        QVERIFY(second->changeFlag);
        QCOMPARE(a->sPath, path);
        QVERIFY(!a->changeFlag);
    }

    void refusedFilesChangeNothing_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("message");
        // Builds the file with the program's own writer and encoding, so that the statement is the
        // one thing wrong with it and the refusal cannot come from the format.
        auto design = [](const QString& command) {
            PivotDefinition d;
            d.commandText = command;
            d.layout.rows = {pivot::AxisField("id")};
            return core::Gbk::encode(pivotFile::toXml(d, QString()));
        };
        // The values need the exact types of their columns, hence qint64(0) and not a plain 0. A
        // size of 0 leaves the file as written; a larger one makes the test stretch it to that
        // many bytes.
        QTest::newRow("not a select")
            << design("delete from customer") << qint64(0) << pivot::onlySelectMessage();
        QTest::newRow("two statements") << design("select id from customer; delete from customer")
                                        << qint64(0) << pivot::onlySelectMessage();
        // The file is created empty and then resized to 100 * 1024 * 1024 = 104857600 bytes, so no
        // large array has to be held in memory by the test.
        QTest::newRow("100 MB") << QByteArray() << qint64(100) * 1024 * 1024 << kFormat;
        QTest::newRow("malformed") << QByteArray("<x:PivotTable xmlns:x=\"urn:orvo:pivot\"><x:CommandText>")
                                   << qint64(0) << kFormat;
        QTest::newRow("empty") << QByteArray() << qint64(0) << kFormat;
    }
    void refusedFilesChangeNothing() {
        QFETCH(QByteArray, content);
        QFETCH(qint64, size);
        QFETCH(QString, message);
        const QString path = m_dir.filePath("hostile.ANS");
        writeFile(path, content);
        if (size > 0)
            QVERIFY(QFile(path).resize(size));
        const int customers = customerCount();

        // Into an analyser that holds a saved document: through setXMLURL ...
        QPointer<frmAnalysDesign> w = customerDesign();
        analyse* a = w->analyser();
        // Giving the document a path makes the window occupied. A refused file must then leave
        // path and design as they were, and the open tool must not leave a new, empty window
        // behind.
        a->sPath = m_dir.filePath("kept.ANS");
        const QString before = a->XMLData();
        a->setXMLURL(path);
        QCOMPARE(clienttest::messagesShown(), QStringList({message}));
        QCOMPARE(a->sPath, m_dir.filePath("kept.ANS"));
        QCOMPARE(a->XMLData(), before);
        // ... and through the open tool, which would have used a new window.
        Messages::reset();
        answerFileDialogs(path);
        QVERIFY(a->bar()->clickTool("barStandard", "open"));
        QCOMPARE(clienttest::messagesShown(), QStringList({message}));
        QCOMPARE(designWindows().size(), 1);
        QCOMPARE(a->XMLData(), before);
        // The refused designs contain delete statements; an unchanged count shows that none of
        // them was run. The refusal also has to come as an ordinary message and not through the
        // error window.
        QCOMPARE(customerCount(), customers);
        QVERIFY(frmError::shown().isEmpty());
    }

    void refusedCommandTextChangesNothing() {
        QPointer<frmAnalysDesign> w = customerDesign();
        analyse* a = w->analyser();
        const QString before = a->XMLData();
        // Called directly, setCommandText reports by throwing, whereas setXMLURL in the test above
        // turns the same refusal into a message. A statement that is no select is refused by type
        // QueryRefused; a select the database cannot run surfaces as DbError.
        QVERIFY_THROWS_EXCEPTION(pivot::QueryRefused, a->setCommandText("delete from customer"));
        QVERIFY_THROWS_EXCEPTION(db::DbError, a->setCommandText("select nothing from nowhere"));
        QCOMPARE(a->XMLData(), before);
        QCOMPARE(customerCount(), 5);
    }

    void saveAsAsksBeforeReplacing() {
        QPointer<frmAnalysDesign> w = customerDesign();
        analyse* a = w->analyser();
        a->sPath = m_dir.filePath("current.ANS");
        a->changeFlag = true;
        const QString existing = m_dir.filePath("existing.ANS");
        writeFile(existing, "keep");

        // The answer is queued before the click because the question is asked and answered while
        // clickTool runs. No must leave the existing file, the path, and the changed mark
        // untouched.
        Messages::queueAnswers({ui::AnswerNo});
        answerFileDialogs(existing);
        QVERIFY(a->bar()->clickTool("bandSave", "saveAs"));
        QCOMPARE(Messages::dialogsShown().value(0).title, QString("另存为"));
        QCOMPARE(Messages::dialogsShown().value(0).filter, QString("表格文件(*.ANS)"));
        QCOMPARE(Messages::dialogsShown().value(0).directory, m_dir.filePath("current.ANS"));
        // One question has to be enough: the analyser asks about replacing the file, so the file
        // dialog is told not to. If both asked, the user would have to confirm twice.
        QVERIFY(!Messages::dialogsShown().value(0).confirmOverwrite);  // the dialog asks nothing itself
        QCOMPARE(Messages::shown().value(0).text, "文件 " + existing + " 已存在。\n要替换它吗?");
        QCOMPARE(Messages::shown().value(0).title, QString("另存为"));
        QCOMPARE(fileText(existing), QString("keep"));
        QCOMPARE(a->sPath, m_dir.filePath("current.ANS"));
        QVERIFY(a->changeFlag);

        answerFileDialogs(QString());  // cancelled
        QVERIFY(a->bar()->clickTool("bandSave", "saveAs"));
        QCOMPARE(a->sPath, m_dir.filePath("current.ANS"));

        Messages::queueAnswers({ui::AnswerYes});
        answerFileDialogs(existing);
        QVERIFY(a->bar()->clickTool("bandSave", "saveAs"));
        QVERIFY(fileText(existing).contains("<x:PivotTable"));
        QCOMPARE(a->sPath, existing);
        QCOMPARE(w->windowTitle(), QString("existing.ANS"));
        QVERIFY(!a->changeFlag);

        // The first save of an unnamed document asks the same one question, titled "保存".
        a->sPath.clear();
        writeFile(existing, "keep");
        Messages::reset();
        Messages::queueAnswers({ui::AnswerNo});
        answerFileDialogs(existing);
        QVERIFY(!a->doSave());
        QCOMPARE(Messages::dialogsShown().size(), 1);
        QVERIFY(!Messages::dialogsShown().value(0).confirmOverwrite);
        QCOMPARE(Messages::shown().size(), 1);
        QCOMPARE(Messages::shown().value(0).title, QString("保存"));
        QCOMPARE(fileText(existing), QString("keep"));
        QVERIFY(a->sPath.isEmpty());
    }

    void failedWriteKeepsTheDocumentUnsaved() {
        QPointer<frmAnalysDesign> w = customerDesign();
        analyse* a = w->analyser();
        a->changeFlag = true;
        // The folder does not exist, so the file cannot be created. doSave must return false, name
        // the path in its message and keep changeFlag set, so that the close question still
        // protects the work.
        const QString path = m_dir.filePath("no/such/folder/x.ANS");
        a->sPath = path;
        QVERIFY(!a->doSave());
        const ui::MessageRequest shown = Messages::shown().value(0);
        QCOMPARE(shown.text, path + "\n没有打开该文件的权限。\n请向文件所有者或管理员联系以获得相应权限。");
        QCOMPARE(shown.title, QString("另存为"));
        QCOMPARE(shown.icon, ui::Icon::Critical);
        QVERIFY(a->changeFlag);
    }

    void closeQuestion_data() {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<int>("answer");
        // An empty name means the save dialog is cancelled. It matters in the rows that answer
        // Yes, because the document has no path and saving has to ask for one.
        QTest::addColumn<QString>("saveAs");  // the save dialog's answer
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("written");
        QTest::newRow("unchanged: no question") << false << 0 << QString() << true << false;
        QTest::newRow("No closes without saving") << true << int(ui::AnswerNo) << QString() << true << false;
        QTest::newRow("Cancel stays open") << true << int(ui::AnswerCancel) << QString() << false << false;
        QTest::newRow("Yes saves and closes") << true << int(ui::AnswerYes) << "closing.ANS" << true << true;
        QTest::newRow("Yes, save cancelled, stays open")
            << true << int(ui::AnswerYes) << QString() << false << false;
    }
    void closeQuestion() {
        QFETCH(bool, changed);
        QFETCH(int, answer);
        QFETCH(QString, saveAs);
        QFETCH(bool, closes);
        QFETCH(bool, written);
        const QString path = saveAs.isEmpty() ? QString() : m_dir.filePath(saveAs);
        // The directory is shared between tests, so an older file is removed first; otherwise the
        // check for a written file could pass without any save.
        if (!path.isEmpty())
            QFile::remove(path);
        QPointer<frmAnalysDesign> w = customerDesign();
        w->analyser()->changeFlag = changed;
        // Queued for the unchanged row too, where no question is asked and the answer goes unused.
        // The queue is cleared by init().
        Messages::queueAnswers({answer});
        answerFileDialogs(path);
        w->close();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (changed) {
            const ui::MessageRequest asked = Messages::shown().value(0);
            QCOMPARE(asked.text, QString("文件的内容已改变,希望保存文件吗?"));
            QCOMPARE(asked.title, QString("数据分析器"));
            QCOMPARE(asked.buttons, ui::Buttons::YesNoCancel);
            QCOMPARE(asked.icon, ui::Icon::Warning);
        } else {
            QVERIFY(Messages::shown().isEmpty());
        }
        // The QPointer turns null once the deferred deletion above has run, which tells a window
        // that really closed from one that is merely hidden. A window that stayed open must still
        // be marked as changed.
        QCOMPARE(w.isNull(), closes);
        QCOMPARE(!path.isEmpty() && QFile::exists(path), written);
        if (w)
            QVERIFY(w->analyser()->changeFlag);
    }

    void copyAndExport() {
        QPointer<frmAnalysDesign> w = customerDesign();
        analyse* a = w->analyser();
        pivot::PivotGridView* grid = a->pivotTable()->grid();
        // Copy: the selected cells.
        grid->setCurrentCell(QPoint(0, 1));
        // The points are column, then row, and true extends the selection from the cell set
        // before. Columns 0 to 1 and rows 1 to 2 are selected; row 0 is the heading, so the copy
        // holds the blank area and 华东.
        grid->setCurrentCell(QPoint(1, 2), true);
        QVERIFY(a->bar()->clickTool("barStandard", "mnuCopy"));
        QCOMPARE(QApplication::clipboard()->text(), QString("(空白)\t1\n华东\t3\n"));

        // Export: the whole pivot, into one table-editor window reused by every export.
        QStringList captions;
        QList<QWidget*> windows;
        // The analyser passes the same QPointer on each export. The first call finds it null and
        // fills it, the second finds the window and keeps it, which is why both entries in windows
        // must be equal.
        setTableEditorPaste([&](QPointer<QWidget>& window, const QString& caption) {
            if (!window)
                window = new QWidget;
            captions << caption;
            windows << window.data();
        });
        QVERIFY(a->bar()->clickTool("barStandard", "mnuEdit"));
        // The export takes the whole pivot whatever is selected: heading, three areas and the
        // grand total, 1 + 3 + 1 = 5.
        QCOMPARE(QApplication::clipboard()->text(),
                 QString("客户区域\t求和项:记录数\n(空白)\t1\n华东\t3\n华北\t1\n总计\t5\n"));
        QVERIFY(QApplication::clipboard()->mimeData()->html().contains(
            "<td>华东</td><td align=\"right\">3</td>"));
        QVERIFY(QApplication::clipboard()->mimeData()->html().contains(
            "<td><b>总计</b></td><td align=\"right\"><b>5</b>"));
        QVERIFY(a->bar()->clickTool("barStandard", "mnuEdit"));
        QCOMPARE(captions, QStringList({"分析数据编辑", "分析数据编辑"}));
        QCOMPARE(windows.value(0), windows.value(1));
        QCOMPARE(a->tableEditorWindow(), windows.value(0));
        // The window has no parent, so the test deletes it. The analyser's QPointer becomes null
        // by itself.
        delete windows.value(0);
        QVERIFY(Messages::shown().isEmpty());
        QVERIFY(!a->changeFlag);

        setTableEditorPaste(
            [](QPointer<QWidget>&, const QString&) { throw std::runtime_error("paste failed"); });
        // The click still counts as handled: the exception must be caught inside the analyser and
        // become one message, not travel out through the tool's signal.
        QVERIFY(a->bar()->clickTool("barStandard", "mnuEdit"));
        QCOMPARE(clienttest::messagesShown(), QStringList({"数据复制出错!"}));
    }

    void exportShowsThePivotInATableEditorWindow() {
        QPointer<frmAnalysDesign> w = customerDesign();
        analyse* a = w->analyser();
        a->pivotTable()->placeField("当前状态", pivot::Area::Column);
        // copyAll hands over a new object that the caller owns, hence the unique_ptr. Its text is
        // the reference the sheet is compared with.
        const std::unique_ptr<QMimeData> copy(a->pivotTable()->copyAll());
        QStringList lines = copy->text().split('\n', Qt::SkipEmptyParts);
        QVERIFY(lines.size() > 3);
        lines.removeFirst();  // the caption row goes: the sheet starts with the fields' names
        // Line r of the text belongs in sheet row r + 1 and field c in column c + 1, since the
        // sheet counts from 1. The used range must end at the last line, so nothing from an
        // earlier, longer paste may remain below it.
        const auto showsThePivot = [&lines](const frmCellEdit* editor) {
            const sheet::Sheet& s = *editor->cellEdit1->sheet();
            for (int r = 0; r < lines.size(); ++r) {
                const QStringList fields = lines.at(r).split('\t');
                for (int c = 0; c < fields.size(); ++c)
                    QCOMPARE(s.text(r + 1, c + 1), fields.at(c));
            }
            QCOMPARE(s.usedRange().bottom, int(lines.size()));
            QCOMPARE(s.style(1, 1).fillColor, 16777215);
            QCOMPARE(s.style(1, 1).borders[sheet::EdgeTop].weight, 1);
        };

        QVERIFY(a->bar()->clickTool("barStandard", "mnuEdit"));
        QPointer<frmCellEdit> editor = qobject_cast<frmCellEdit*>(a->tableEditorWindow());
        QVERIFY(editor && editor->isVisible());
        QCOMPARE(editor->windowTitle(), QString("分析数据编辑"));
        showsThePivot(editor);
        QVERIFY(Messages::shown().isEmpty());

        // The next export pastes into the same window; once the user has closed it, into a new one.
        QVERIFY(a->bar()->clickTool("barStandard", "mnuEdit"));
        QCOMPARE(a->tableEditorWindow(), editor.data());
        showsThePivot(editor);
        // Pasting has changed the table, so without this the editor would ask whether to save when
        // closed. QTRY_VERIFY then waits until the window is really deleted, which is what makes
        // the next export open a new one.
        editor->cellEdit1->changeFlag = false;
        editor->close();
        QTRY_VERIFY(!editor);
        QVERIFY(a->bar()->clickTool("barStandard", "mnuEdit"));
        QPointer<frmCellEdit> again = qobject_cast<frmCellEdit*>(a->tableEditorWindow());
        QVERIFY(again && again->isVisible());
        showsThePivot(again);
        again->cellEdit1->changeFlag = false;
        delete again.data();
        QVERIFY(Messages::shown().isEmpty());
    }

    void pivotTotalsMatchTheDatabase() {
        QPointer<frmAnalysDesign> w = customerDesign();
        analyse* a = w->analyser();
        a->pivotTable()->placeField("当前状态", pivot::Area::Column);
        // The same join grouped by the database, one row per pair of area and state. 华东 with 活动
        // gives 2, for the two contacts of 甲; 华东 with 非活动 gives 1, for 乙.
        const db::Recordset expected = DE::cn().query(
            "select area.area, (CASE WHEN active = 1 THEN '活动' ELSE '非活动' end), count(*) from customer "
            "LEFT JOIN conactor on conactor.mainID = customer.id and conactor.visible = 1 "
            "LEFT JOIN area on customer.area = area.id WHERE customer.visible = 1 "
            "group by area.area, active");
        const pivot::Result& r = *a->pivotTable()->result();
        QCOMPARE(r.nodeValue(0, 0, 0).toInt(), 5);
        for (const QVariantList& row : expected.visibleRows()) {
            int rowNode = -1, colNode = -1;
            // Areas are matched by key and not by text: the missing area is null in the database
            // but is shown as "(空白)" in the pivot. The state is never null, so its text is enough.
            for (const pivot::AxisItem& item : r.items(pivot::Axis::Rows))
                if (item.kind == pivot::ItemKind::Member &&
                    r.memberKey(pivot::Axis::Rows, item.node) == pivot::memberKey(row.at(0)))
                    rowNode = item.node;
            for (const pivot::AxisItem& item : r.items(pivot::Axis::Columns))
                if (item.kind == pivot::ItemKind::Member &&
                    r.memberText(pivot::Axis::Columns, item.node) == row.at(1).toString())
                    colNode = item.node;
            // Node 0 is the grand total and -1 means that no member matched, so a valid pair has
            // both numbers above 0.
            QVERIFY(rowNode > 0 && colNode > 0);
            QCOMPARE(r.nodeValue(rowNode, colNode, 0).toInt(), row.at(2).toInt());
        }
    }

    // A design naming fields its query does not return loses them, with a notice, however many it
    // names; the field list holds the query's columns.
    void fieldsTheQueryLacksAreTakenOut() {
        QPointer<frmAnalysDesign> w = openDesign();
        analyse* a = w->analyser();
        PivotDefinition d;
        d.commandText = "select simpleName as \"客户简称\", area as \"区域\" from customer";
        for (int i = 0; i < 10000; ++i)
            d.layout.rows << pivot::AxisField(QStringLiteral("无此字段%1").arg(i));
        // The one real row field sits in the middle of the 10000 unknown ones, so taking fields
        // out must neither stop early nor shift past it.
        d.layout.rows.insert(5000, pivot::AxisField("区域"));
        d.layout.data = {pivot::DataField("记录数", pivot::Aggregate::Count),
                         pivot::DataField("客户简称", pivot::Aggregate::Count)};
        a->setXMLData(pivotFile::toXml(d, a->ConnectionString()));
        const pivot::Layout& l = a->pivotTable()->pivotLayout();
        QCOMPARE(l.rows.size(), 1);
        QCOMPARE(l.rows.at(0).name, QString("区域"));
        QCOMPARE(l.data.size(), 1);
        const QStringList shown = clienttest::messagesShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown.at(0).contains("无此字段0、无此字段1"));
        // The notice names the first missing fields and gives the number: 10000 row fields and the
        // data field 记录数 make 10001. 区域 exists in the query and must not be mentioned.
        QVERIFY(shown.at(0).contains("10001 个字段"));
        QVERIFY(!shown.at(0).contains("区域"));
        QCOMPARE(a->pivotTable()->fieldList()->count(), 2);
        QVERIFY(a->pivotTable()->fieldList()->item(1)->font().bold());
        // The pivot shows the field that is left: a line per area and the grand total.
        QCOMPARE(a->pivotTable()->result()->fieldCount(pivot::Axis::Rows), 1);
        // A query of the same columns again tells nothing.
        Messages::reset();
        // The design has already lost its unknown fields, so running the query again finds nothing
        // missing and must stay silent.
        a->setCommandText(d.commandText);
        QVERIFY(clienttest::messagesShown().isEmpty());
    }

    // A query runs off the window's thread: the window paints and takes the cancel button while it
    // runs. A cancelled run, one past the time limit and one past the limit of rows each end with
    // their message, leave the design as it was, and the analyser runs the next query as before.
    void runsThatEnd_data() {
        QTest::addColumn<QString>("setting");  // of section "analyse"; empty: none
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("why");
        // Joins 2048 * 2048 * 2048 rows, about 8.6 billion combinations, far more than get counted
        // within the test. The result would be a single row, so the limit of rows cannot be what
        // ends it.
        const QString endless = "select count(*) as n from big a, big b, big c";
        QTest::newRow("cancelled") << ""
                                   << "" << endless << int(pivot::QueryStopped::Why::Cancelled);
        QTest::newRow("time limit") << "timeLimit"
                                    << "1" << endless << int(pivot::QueryStopped::Why::TimeLimit);
        // The customer table has 5 rows, hidden one included, against a limit of 3.
        QTest::newRow("more rows than allowed")
            << "maxRows"
            << "3"
            << "select simpleName from customer" << int(pivot::QueryStopped::Why::TooLarge);
    }
    void runsThatEnd() {
        QFETCH(QString, setting);
        QFETCH(QString, value);
        QFETCH(QString, sql);
        QFETCH(int, why);
        QPointer<frmAnalysDesign> w = customerDesign();
        analyse* a = w->analyser();
        const QString before = a->XMLData();
        const QVariant total = a->pivotTable()->result()->nodeValue(0, 0, 0);
        // Written to the settings file named in initTestCase. The limit has to be stored before
        // setCommandText runs, and is blanked again near the end of the test.
        core::UserSettings settings;
        if (!setting.isEmpty())
            QVERIFY(settings.setValue("ORVO", "analyse", setting, value));
        auto* cancel = a->runPanel()->findChild<QPushButton*>("btnCancel");
        QVERIFY(cancel);
        // The filter is a local object; Qt drops it from the panel when it is destroyed at the end
        // of the test.
        PaintCounter painted;
        a->runPanel()->installEventFilter(&painted);
        bool heldDuringRun = false;
        if (why == int(pivot::QueryStopped::Why::Cancelled))
            QTimer::singleShot(300, a, [&] {
                // Runs while setCommandText below has not yet returned, which shows that events
                // are handled during the query. The state is stored in a variable and checked
                // afterwards, because a failing check in here would leave only this function and
                // the cancel click would not happen.
                heldDuringRun = a->isRunning() && a->runPanel()->isVisible() &&
                                !a->bar()->band("barStandard")->widget()->isEnabled() &&
                                !a->pivotTable()->isEnabled();
                QTest::mouseClick(cancel, Qt::LeftButton);
            });
        // The run must end with QueryStopped. Coming back normally means that the query finished,
        // which fails the test.
        try {
            a->setCommandText(sql);
            QFAIL("the query ran to its end");
        } catch (const pivot::QueryStopped& stopped) {
            QCOMPARE(int(stopped.why), why);
        }
        if (why == int(pivot::QueryStopped::Why::Cancelled)) {
            QVERIFY(heldDuringRun);
            QVERIFY(painted.count > 0);
        }
        // However the run ended, the panel has to be hidden and the toolbar and the pivot enabled
        // again, with the design as before; otherwise the window would stay locked.
        QVERIFY(!a->isRunning());
        QVERIFY(a->runPanel()->isHidden());
        QVERIFY(a->bar()->band("barStandard")->widget()->isEnabled() && a->pivotTable()->isEnabled());
        QCOMPARE(a->XMLData(), before);
        // A design file with that query tells why it did not load.
        PivotDefinition d;
        d.commandText = sql;
        const QString path = m_dir.filePath("stopped.ANS");
        // The same query once more, now from a file: setXMLURL catches the stop and shows it as a
        // message instead of throwing. The cancelled case needs a second timer, since the first
        // has already fired.
        QVERIFY(pivotFile::writeText(path, pivotFile::toXml(d, QString())));
        if (why == int(pivot::QueryStopped::Why::Cancelled))
            QTimer::singleShot(300, a, [cancel] { QTest::mouseClick(cancel, Qt::LeftButton); });
        Messages::reset();
        a->setXMLURL(path);
        // The numbers in the messages are the limits this row has set: 1 for the time limit, 3 for
        // the rows.
        const QStringList expected = {why == int(pivot::QueryStopped::Why::Cancelled)
                                          ? pivot::cancelledMessage()
                                      : why == int(pivot::QueryStopped::Why::TimeLimit)
                                          ? pivot::timeLimitMessage(1)
                                          : pivot::tooLargeMessage(pivot::RunLimits{300, 3, 1024})};
        QCOMPARE(clienttest::messagesShown(), expected);
        QCOMPARE(a->XMLData(), before);
        // The limit must be gone before the last query: it returns 5 rows, one per customer and
        // contact, and would be stopped by a limit of 3. The total must then be the same as before
        // the stopped runs.
        if (!setting.isEmpty())
            QVERIFY(settings.setValue("ORVO", "analyse", setting, QString()));
        a->setCommandText(kCustomerQuery);
        QCOMPARE(a->pivotTable()->result()->nodeValue(0, 0, 0), total);
    }

    // A design file beyond the limit of data fields is refused with a message before its query
    // runs, and the window keeps its design; one at the limit opens.
    void dataFieldsBeyondTheLimit_data() {
        QTest::addColumn<int>("fields");
        QTest::newRow("100,000") << 100000;
        // Taken from the analyser's own constant, so the rows stay on either side of the limit if
        // it is changed.
        QTest::newRow("one too many") << analyse::kMaxDataFields + 1;
        QTest::newRow("at the limit") << analyse::kMaxDataFields;
    }
    void dataFieldsBeyondTheLimit() {
        QFETCH(int, fields);
        QPointer<frmAnalysDesign> w = customerDesign();
        analyse* a = w->analyser();
        const QString before = a->XMLData();
        PivotDefinition d;
        d.commandText = "select n from big";
        d.layout.rows = {pivot::AxisField("n")};
        for (int i = 0; i < fields; ++i)
            d.layout.data.append(pivot::DataField("n", pivot::Aggregate::Count));
        const QString path = m_dir.filePath("fields.ANS");
        QVERIFY(pivotFile::writeText(path, pivotFile::toXml(d, QString())));
        Messages::reset();
        a->setXMLURL(path);
        // One field over the limit refuses the design with a message that gives the number found,
        // and the customer design stays. Exactly at the limit the file loads with each of its
        // fields, although they are all the same column.
        if (fields > analyse::kMaxDataFields) {
            QCOMPARE(clienttest::messagesShown(), QStringList{analyse::tooManyDataFieldsText(fields)});
            QCOMPARE(a->XMLData(), before);
        } else {
            QVERIFY(clienttest::messagesShown().isEmpty());
            QCOMPARE(a->pivotTable()->pivotLayout().data.size(), fields);
        }
        a->changeFlag = false;
    }

    // A design's query never reads the password digests: on PostgreSQL the reading login is not
    // granted the column, on SQLite the analyser's connection refuses it. The other columns of
    // the person table stay readable.
    void passwordDigestsCannotBeRead() {
        const QString before = var::readConnectionString;
        // Stays empty on SQLite, where no login is made; the clean-up below uses that to decide
        // whether there is one to drop.
        QString role;
        db::Connection& cn = DE::cn();
        if (cn.engine() == db::Engine::PostgreSQL) {
            // Roles belong to the whole PostgreSQL server and not to one database, so a random
            // part keeps test runs that share a server from using the same name.
            role = "orvo_analyse_" + QUuid::createUuid().toString(QUuid::Id128).left(12);
            database::makeReadLogin(cn, role, "Rd-pw 1", 30);
            // Set before the window is opened, so that the analyser's queries use the new login.
            // The former value is put back at the end because the variable is global.
            var::readConnectionString = db::ConnectionString::build(
                db::Engine::PostgreSQL, role, "Rd-pw 1", qEnvironmentVariable("PGHOST"),
                cn.scalar("SELECT current_database()").toString(), qEnvironmentVariable("PGPORT").toInt());
        }
        cn.execute("insert into person (name, account, password, visible) values ('甲', 'jia', 'digest', 1)");
        QPointer<frmAnalysDesign> w = openDesign();
        analyse* a = w->analyser();
        // The column is reached in four ways: by name, through the star, in a condition without
        // being shown, and under another name from a subquery. The refusal therefore cannot rest
        // on the names of the result's columns.
        for (const char* sql : {"SELECT account, password FROM person", "select * from person",
                                "select account from person where password = 'digest'",
                                "select account from (select account, password as p from person) t"}) {
            bool refused = false;
            try {
                a->setCommandText(QString::fromLatin1(sql));
            } catch (const db::DbError&) {
                refused = true;
            }
            QVERIFY2(refused, sql);
        }
        // Shows that the refusals concern the column and not the table: the same person is found,
        // with 1 row and 2 columns.
        a->setCommandText("select account, name from person where account = 'jia'");
        QCOMPARE(a->pivotTable()->result()->source().rowCount(), 1);
        QCOMPARE(a->pivotTable()->result()->source().columnCount(), 2);
        a->changeFlag = false;
        w->close();
        // The database is shared with the other tests, so the person added above is removed again.
        cn.execute("delete from person where account = 'jia'");
        var::readConnectionString = before;
        if (!role.isEmpty()) {
            // PostgreSQL does not drop a role that still holds privileges, so DROP OWNED takes
            // back what it was granted first.
            cn.execute("DROP OWNED BY " + role);
            cn.execute("DROP ROLE " + role);
        }
    }

    void queryAnalyOpensTheDesignWindow() {
        // As the window table registers it.
        FormFactory::registerForm("queryAnaly", "frmAnalysDesign", &FormFactory::loaded<frmAnalysDesign>);
        QWidget* w = FormFactory::open("queryAnaly");
        QVERIFY(qobject_cast<frmAnalysDesign*>(w));
        QCOMPARE(w->windowTitle(), QString("报表分析工具"));
        // Opening the same key again must return the window that is already open and not create a
        // second one.
        QCOMPARE(FormFactory::open("queryAnaly"), w);
        FormFactory::reset();
    }
};

// The include after this line is needed because a class with Q_OBJECT is defined in a .cpp file;
// without it the class's meta-object code would be missing when linking.
ORVO_TEST_MAIN(TestAnalyse)
#include "tst_analyse.moc"
