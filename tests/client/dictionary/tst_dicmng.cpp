// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The dictionary window driven through its tools and grid: opening, switching kinds and closing
// with unsaved changes (Yes, No, Cancel), the editing rules of stored and new rows, the pick
// list, the status line, a failed load, saves without additions, and printing a kind.
#include "DicTestKit.h"
#include "tests/support/TestMain.h"

#include "tests/client/WindowTestKit.h"

#include "client/reports/rptAutoReport.h"
#include "platform/report/PreviewWindow.h"
#include "platform/report/ReportDocument.h"

#include <QAction>
#include <QFile>
#include <QPrinter>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTemporaryDir>

using namespace dictest;
using orvo::ui::AnswerCancel;
using orvo::ui::AnswerNo;
using orvo::ui::AnswerYes;
using orvo::ui::Messages;

namespace {

const QString kOnlyAddOrDelete = "对基本信息只能进行删除和新增操作，不允许修改！";

QString statusOf(frmDicMng* w, const QString& tool) {
    return w->bar()->tool("bottomBand", tool)->text();
}

// The window as the user leaves it with unsaved changes on the workshops: the first workshop
// deleted, and two added (the second a duplicate when `failing`, so that saving is refused).
void changeWorkshops(frmDicMng* w, bool failing) {
    deleteRow(w->grid(), 0);
    typeRow(w->grid(), {"三车间"});
    typeRow(w->grid(), {failing ? "三车间" : "四车间"});
    resetServices();
}

}  // namespace

class TestDicMng : public QObject {
    Q_OBJECT

private slots:
    void init() {
        resetServices();
        var::warrantList.clear();
    }
    void cleanup() { rptAutoReport::end(); }

    void opensOnTheWorkshops() {
        DicDb db;
        var::warrantList = QStringList{"frmDicMng:ActiveBar21:myBand:print"};
        QPointer<frmDicMng> w = openWindow();
        QCOMPARE(w->curKind(), QString("workShop"));
        QVERIFY(w->bar()->tool("dicMng", "workShop")->isChecked());
        QCOMPARE(w->grid()->caption(), QString("车间信息"));
        QCOMPARE(statusOf(w, "recordCount"), QString("记录数:2"));
        QVERIFY(!w->bar()->tool("myBand", "print")->isVisible());  // the deny-list applies
        QVERIFY(frmError::shown().isEmpty());

        // The kind already shown is neither asked about nor loaded again.
        typeRow(w->grid(), {"三车间"});
        QVERIFY(w->bar()->clickTool("dicMng", "workShop"));
        QVERIFY(Messages::shown().isEmpty());
        QCOMPARE(w->rows().recordCount(), 3);
        QVERIFY(w->changeFlag());
        QCOMPARE(statusOf(w, "recordCount"), QString("记录数:2"));  // written at switches only
        Messages::queueAnswers({AnswerYes});
        w->close();
        QTRY_VERIFY(w.isNull());
        QCOMPARE(liveNames(*findDicKind("workShop")), (QStringList{"一车间", "三车间", "二车间"}));
    }

    // Opened at the size it asks for (as the main window opens its children, room allowing): the
    // whole notice of the status line shows. After a kind is chosen by a
    // click, what the user types goes into its list.
    void opensAtTheSizeOfItsContent() {
        DicDb db;
        auto* w = new frmDicMng;
        QVERIFY(w->load());
        w->resize(w->sizeHint());
        w->show();
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        for (const char* kind : {"team", "token", "workShop"}) {
            windowtest::click(w->bar()->tool("dicMng", kind)->widget());
            QCOMPARE(w->curKind(), QString(kind));
            orvo::grid::DataGrid* g = w->grid();
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(g->view()));
            if (w->rows().recordCount() == 0)
                continue;
            g->setCurrentCell(0, g->col() < 0 ? 0 : g->col());
            QCOMPARE(statusOf(w, "info"), kOnlyAddOrDelete);
            QWidget* status = w->bar()->band("bottomBand")->widget();
            QCoreApplication::processEvents();
            QVERIFY2(
                status->width() >= status->sizeHint().width(),
                qPrintable(QStringLiteral("%1 < %2").arg(status->width()).arg(status->sizeHint().width())));
        }
        // A new row, typed at once after the switch.
        windowtest::click(w->bar()->tool("dicMng", "team")->widget());
        orvo::grid::DataGrid* g = w->grid();
        g->setCurrentCell(g->model()->rowCount() - 1, 0);
        windowtest::typeText("x");
        QVERIFY(g->isEditing());
        QCOMPARE(g->editor()->text(), QString("x"));
        QTest::keyClick(g->editor(), Qt::Key_Escape);
        QTest::keyClick(g->view(), Qt::Key_Escape);
        Messages::queueAnswers({AnswerNo});
        w->close();
    }

    void switchingWithUnsavedChanges_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("failing");
        QTest::addColumn<QString>("shownAfter");
        QTest::addColumn<QStringList>("storedAfter");
        const QStringList untouched{"一车间", "二车间"};
        QTest::newRow("Cancel keeps the kind and its changes")
            << int(AnswerCancel) << false << "workShop" << untouched;
        QTest::newRow("No drops the changes") << int(AnswerNo) << false << "team" << untouched;
        QTest::newRow("Yes saves, then switches")
            << int(AnswerYes) << false << "team" << QStringList{"三车间", "二车间", "四车间"};
        QTest::newRow("Yes with a refused save stays") << int(AnswerYes) << true << "workShop" << untouched;
    }
    void switchingWithUnsavedChanges() {
        QFETCH(int, answer);
        QFETCH(bool, failing);
        QFETCH(QString, shownAfter);
        QFETCH(QStringList, storedAfter);
        DicDb db;
        QPointer<frmDicMng> w = openWindow();
        changeWorkshops(w, failing);
        const QString pending = w->delIDList();
        Messages::queueAnswers({answer});
        QVERIFY(w->bar()->clickTool("dicMng", "team"));
        const orvo::ui::MessageRequest& asked = Messages::shown().first();
        QCOMPARE(asked.text, QString("是否保存当前所做修改!"));
        QCOMPARE(asked.buttons, orvo::ui::Buttons::YesNoCancel);
        QCOMPARE(asked.icon, orvo::ui::Icon::Question);
        QCOMPARE(asked.title, QString("基础信息管理"));
        QCOMPARE(w->curKind(), shownAfter);
        QCOMPARE(w->bar()->tool("dicMng", "team")->isChecked(), shownAfter == "team");
        QCOMPARE(w->bar()->tool("dicMng", "workShop")->isChecked(), shownAfter == "workShop");
        QCOMPARE(liveNames(*findDicKind("workShop")), storedAfter);
        if (shownAfter == "team") {
            QCOMPARE(w->grid()->caption(), QString("班组信息"));
            QCOMPARE(shownRows(w->grid()), filledRows("team"));
            QVERIFY(!w->changeFlag());
            QCOMPARE(w->delIDList(), QString());
            QCOMPARE(statusOf(w, "recordCount"), QString("记录数:3"));
        } else {
            // The kind, its rows, its pending deletions and the flag stay; the count is rewritten.
            QCOMPARE(w->grid()->caption(), QString("车间信息"));
            QCOMPARE(w->rows().recordCount(), 3);
            QCOMPARE(w->delIDList(), pending);
            QVERIFY(w->changeFlag());
            QCOMPARE(statusOf(w, "recordCount"), QString("记录数:3"));
        }
        delete w.data();
    }

    void closingWithUnsavedChanges_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("failing");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QStringList>("storedAfter");
        const QStringList untouched{"一车间", "二车间"};
        QTest::newRow("Yes saves and closes")
            << int(AnswerYes) << false << true << QStringList{"三车间", "二车间", "四车间"};
        QTest::newRow("Yes with a refused save stays open") << int(AnswerYes) << true << false << untouched;
        QTest::newRow("No closes without saving") << int(AnswerNo) << false << true << untouched;
        QTest::newRow("Cancel stays open") << int(AnswerCancel) << false << false << untouched;
    }
    void closingWithUnsavedChanges() {
        QFETCH(int, answer);
        QFETCH(bool, failing);
        QFETCH(bool, closes);
        QFETCH(QStringList, storedAfter);
        DicDb db;
        QPointer<frmDicMng> w = openWindow();
        changeWorkshops(w, failing);
        Messages::queueAnswers({answer});
        w->close();
        QCOMPARE(Messages::shown().first().text, QString("是否保存当前记录!"));
        QCOMPARE(Messages::shown().first().buttons, orvo::ui::Buttons::YesNoCancel);
        if (closes) {
            QTRY_VERIFY(w.isNull());
        } else {
            QVERIFY(w->isVisible());
            QVERIFY(w->changeFlag());
        }
        QCOMPARE(liveNames(*findDicKind("workShop")), storedAfter);
        delete w.data();

        // Without unsaved changes the window closes at once.
        resetServices();
        w = openWindow("team");
        w->close();
        QTRY_VERIFY(w.isNull());
        QVERIFY(Messages::shown().isEmpty());
    }

    // A name typed into the blank row and not yet confirmed with Enter is the user's change: the
    // save stores it, and closing or switching the kind asks about it.
    void anEditStillOpenCounts_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("question");
        QTest::newRow("saved by the tool") << "save" << QString();
        QTest::newRow("closing asks") << "close"
                                      << "是否保存当前记录!";
        QTest::newRow("switching the kind asks") << "switch"
                                                 << "是否保存当前所做修改!";
    }
    void anEditStillOpenCounts() {
        QFETCH(QString, way);
        QFETCH(QString, question);
        DicDb db;
        QPointer<frmDicMng> w = openWindow();
        orvo::grid::DataGrid* g = w->grid();
        QTableView* v = g->view();
        const QRect blank = v->visualRect(g->model()->index(g->model()->recordCount(), 0));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, blank.center());
        typeChar(v, QChar(u'五'));
        for (QChar c : QStringLiteral("车间"))
            typeChar(g->editor(), c);
        QVERIFY(g->isEditing());
        QVERIFY(w->changeFlag());
        Messages::queueAnswers({AnswerYes});
        if (way == "save")
            QVERIFY(w->bar()->clickTool("myBand", "save"));
        else if (way == "close")
            w->close();
        else
            QVERIFY(w->bar()->clickTool("dicMng", "team"));
        QStringList asked;
        for (const auto& m : Messages::shown())
            asked << m.text;
        QCOMPARE(asked, question.isEmpty() ? QStringList() : QStringList{question});
        QCOMPARE(frmAlert::shown(), QStringList{"保存成功!"});
        QCOMPARE(liveNames(*findDicKind("workShop")), (QStringList{"一车间", "二车间", "五车间"}));
        delete w.data();
    }

    // The window taken down while a new row's cell is being typed into: the edit goes with it,
    // nothing is stored and nothing is asked.
    void deletedWithACellOpen() {
        DicDb db;
        QPointer<frmDicMng> w = openWindow();
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        orvo::grid::DataGrid* g = w->grid();
        QTableView* v = g->view();
        const QRect blank = v->visualRect(g->model()->index(g->model()->recordCount(), 0));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, blank.center());
        typeChar(v, QChar(u'五'));
        QVERIFY(g->isEditing());
        delete w.data();
        QCoreApplication::processEvents();
        QVERIFY(w.isNull());
        QVERIFY(Messages::shown().isEmpty());
        QCOMPARE(liveNames(*findDicKind("workShop")), (QStringList{"一车间", "二车间"}));
    }

    void storedRowsAreOnlyDeletedNewRowsEdited() {
        DicDb db;
        QPointer<frmDicMng> w = openWindow("team");
        orvo::grid::DataGrid* g = w->grid();
        QTableView* v = g->view();
        // A stored row: the notice in the status line, every column locked, every edit refused.
        g->setCurrentCell(1, g->columnIndex("班组名称"));
        QCOMPARE(statusOf(w, "info"), kOnlyAddOrDelete);
        QVERIFY(w->bar()->tool("bottomBand", "bmp")->isVisible());
        typeInto(g, 1, g->columnIndex("班组名称"), "x");
        QTest::keyClick(v, Qt::Key_F2);
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, {},
                           v->visualRect(g->model()->index(1, g->columnIndex("所属车间"))).center());
        QTest::keyClick(v, Qt::Key_F4);  // nor through the pick list
        QCOMPARE(frmAlert::shown(), QStringList(3, kOnlyAddOrDelete));
        QVERIFY(!g->isEditing());
        QVERIFY(!w->pickList()->isOpen());
        QCOMPARE(shownRows(g), filledRows("team"));
        QVERIFY(!w->changeFlag());

        // A new row: no notice, and its cells take edits, the workshop picked from the list.
        typeRow(g, {"四班"});
        QCOMPARE(statusOf(w, "info"), QString());
        QVERIFY(!w->bar()->tool("bottomBand", "bmp")->isVisible());
        typeInto(g, 3, g->columnIndex("班组名称"), "五班");
        g->setCurrentCell(3, g->columnIndex("所属车间"));
        QTest::keyClick(v, Qt::Key_F4);
        QVERIFY(w->pickList()->isOpen());
        QTest::keyClick(w->pickList()->listView(), Qt::Key_Down);
        QTest::keyClick(w->pickList()->listView(), Qt::Key_Return);
        QCOMPARE(shownRows(g).last(), (QStringList{"五班", "二车间"}));
        QCOMPARE(frmAlert::shown().size(), 3);
        QVERIFY(w->changeFlag());

        // Deleting the new row records nothing; deleting a stored one records its id.
        deleteRow(g, 3);
        QCOMPARE(w->delIDList(), QString());
        const qint32 stored = storedId(*findDicKind("team"), w->rows(), 2);
        deleteRow(g, 1);
        QCOMPARE(w->delIDList(), QString("%1,").arg(stored));
        QCOMPARE(statusOf(w, "recordCount"), QString("记录数:3"));  // not rewritten by edits
        delete w.data();
    }

    void lettersInTheUnitWeightAreNotTaken() {
        DicDb db;
        QPointer<frmDicMng> w = openWindow("token");
        typeRow(w->grid(), {"T4", "S1", "1a"});
        QCOMPARE(frmAlert::shown(), QStringList{"数据格式不正确!"});
        QCOMPARE(shownRows(w->grid()).last(), (QStringList{"T4", "S1", ""}));
        delete w.data();
    }

    void aPositionSavedMeanwhileCountsAsStored() {
        DicDb db;
        const DicKind& k = *findDicKind("pos");
        QPointer<frmDicMng> w = openWindow("pos");
        orvo::grid::DataGrid* g = w->grid();
        typeRow(g, {"P1"});
        QVERIFY(w->doSave());
        const int last = w->rows().recordCount();
        QVERIFY(w->rows().valueAt(last, w->rows().fieldIndex("id")).isNull());
        const qint32 id = w->rows().valueAt(last, w->rows().fieldIndex("vtID")).toInt();
        QCOMPARE(id, idOf("sto_Pos", "pos", "P1"));
        // Saved again without changes: nothing more is stored.
        QVERIFY(w->doSave());
        QCOMPARE(liveNames(k).count("P1"), 1);
        // It is locked like every stored row, and deleting it records its id.
        g->setCurrentCell(last - 1, g->columnIndex("货位"));
        QCOMPARE(statusOf(w, "info"), kOnlyAddOrDelete);
        deleteRow(g, last - 1);
        QCOMPARE(w->delIDList(), QString("%1,").arg(id));
        QVERIFY(w->doSave());
        QCOMPARE(cn().scalar("SELECT visible FROM sto_Pos WHERE id = ?", {id}).toInt(), 0);
        QCOMPARE(frmAlert::shown(), QStringList(3, "保存成功!"));
        delete w.data();
    }

    // Right after 保存成功! the clerk clicks the next kind and types on: the click reaches the kind
    // (the notice takes nothing for itself), and what is typed then is saved under the kind clicked.
    void theKindClickedRightAfterASaveTakesTheTyping_data() {
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("name");
        QTest::newRow("colour") << "oxColor"
                                << "香槟";
        QTest::newRow("alloy") << "metal"
                               << "6061-T6";
    }
    void theKindClickedRightAfterASaveTakesTheTyping() {
        QFETCH(QString, next);
        QFETCH(QString, name);
        DicDb db;
        QPointer<frmDicMng> w = openWindow("catlog");
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        typeRow(w->grid(), {"S3"});
        QWidget* save = w->bar()->tool("myBand", "save")->widget();
        windowtest::click(save);
        QCOMPARE(frmAlert::shown(), QStringList{"保存成功!"});
        QVERIFY(frmAlert::current());
        windowtest::click(w->bar()->tool("dicMng", next)->widget());
        QVERIFY(!frmAlert::current());
        QCOMPARE(w->curKind(), next);
        typeRow(w->grid(), {name});
        windowtest::click(save);
        QVERIFY(Messages::shown().isEmpty());
        QCOMPARE(frmAlert::shown(), QStringList(2, "保存成功!"));
        QVERIFY(liveNames(*findDicKind(next)).contains(name));
        QCOMPARE(liveNames(*findDicKind("catlog")), (QStringList{"S1", "S2", "S3"}));
        delete w.data();
    }

    // At the size it asks for, every kind's columns show whole, the last one included, with no
    // scrolling sideways, in the font of the screen's size too.
    void everyColumnShowsWithoutScrolling_data() {
        QTest::addColumn<int>("pointSize");
        QTest::newRow("the usual font") << 0;
        QTest::newRow("a large font") << 14;
    }
    void everyColumnShowsWithoutScrolling() {
        QFETCH(int, pointSize);
        DicDb db;
        const QFont before = QApplication::font();
        if (pointSize > 0) {
            QFont large = before;
            large.setPointSize(pointSize);
            QApplication::setFont(large);
        }
        const auto restore = qScopeGuard([&] { QApplication::setFont(before); });
        cn().execute("UPDATE pro_Token SET unitWeight = 12345.678 WHERE token = 'T2'");
        auto* w = new frmDicMng;
        QVERIFY(w->load());
        w->resize(w->sizeHint());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        for (const DicKind& k : dicKinds()) {
            w->bar()->clickTool("dicMng", k.key);
            QCoreApplication::processEvents();
            QTableView* v = w->grid()->view();
            QCOMPARE(k.key + ": " + windowtest::cutColumns(v, v->horizontalHeader()).join(","), k.key + ": ");
            QCOMPARE(k.key + ": " + QString::number(v->horizontalScrollBar()->maximum()), k.key + ": 0");
        }
        delete w;
    }

    void savesWithoutNewRows() {
        DicDb db;
        cn().execute("DELETE FROM pro_Metal");
        QPointer<frmDicMng> w = openWindow("metal");
        QCOMPARE(statusOf(w, "recordCount"), QString("记录数:0"));
        QCOMPARE(w->grid()->model()->rowCount(), 1);  // only the blank row
        QVERIFY(w->doSave());                         // nothing at all to save
        // Every stored row of a kind deleted: only the deletion runs.
        w->bar()->clickTool("dicMng", "oxColor");
        for (int i = 0; i < 3; ++i)
            deleteRow(w->grid(), 0);
        QCOMPARE(w->rows().recordCount(), 0);
        QVERIFY(w->doSave());
        QVERIFY(liveNames(*findDicKind("oxColor")).isEmpty());
        QCOMPARE(frmAlert::shown(), QStringList(2, "保存成功!"));
        QVERIFY(frmError::shown().isEmpty());
        delete w.data();
    }

    void aFailedLoadShowsAnEmptyGrid_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("breakIt");
        QTest::newRow("positions, read on the shared connection") << "pos"
                                                                  << "DROP TABLE sto_Pos";
        QTest::newRow("alloys, read on a connection of the window's own") << "metal"
                                                                          << "DROP TABLE pro_Metal";
        QTest::newRow("teams, without the workshops they name") << "team"
                                                                << "DROP TABLE workShop";
    }
    void aFailedLoadShowsAnEmptyGrid() {
        QFETCH(QString, key);
        QFETCH(QString, breakIt);
        DicDb db;
        QPointer<frmDicMng> w = openWindow("catlog");
        cn().execute(breakIt);
        QVERIFY(w->bar()->clickTool("dicMng", key));
        QCOMPARE(errorsShown(), QStringList{findDicKind(key)->loadRoutine});
        // The kind counts as shown, with no rows and no blank row to start one in.
        QCOMPARE(w->curKind(), key);
        QVERIFY(w->bar()->tool("dicMng", key)->isChecked());
        QCOMPARE(w->grid()->caption(), findDicKind(key)->caption);
        QVERIFY(w->grid()->isVisible());
        QCOMPARE(w->grid()->model()->rowCount(), 0);
        QCOMPARE(statusOf(w, "recordCount"), QString("记录数:0"));
        QVERIFY(w->bar()->clickTool("dicMng", "oxColor"));
        QCOMPARE(shownRows(w->grid()), filledRows("oxColor"));
        delete w.data();
    }

    void printsTheShownKind() {
        DicDb db;
        QPointer<frmDicMng> w = openWindow("token");
        w->bar()->clickTool("dicMng", "team");
        QVERIFY(w->bar()->clickTool("myBand", "print"));
        rptAutoReport* report = rptAutoReport::current();
        QVERIFY(report && report->isShowing());
        QCOMPARE(report->preview()->windowTitle(), QString("打印预览"));
        QCOMPARE(report->layout().pageHeader.find("title")->text, QString("班组信息"));
        QStringList captions;
        for (const orvo::report::Control& c : report->layout().pageHeader.controls)
            if (c.name.startsWith("caption"))
                captions << c.text;
        QCOMPARE(captions, (QStringList{"班组名称", "所属车间"}));  // the hidden key does not print
        QCOMPARE(report->document()->rows().rows.size(), 3);
        // The preview's print tool, with the printer told to write a PDF file.
        QTemporaryDir dir;
        Messages::setDialogAnswerer([&](const orvo::ui::DialogRequest& r) {
            r.printer->setOutputFormat(QPrinter::PdfFormat);
            r.printer->setOutputFileName(dir.filePath("team.pdf"));
            return orvo::ui::DialogAnswer{true, {}, {}, {}, {}, {}};
        });
        report->preview()->tool(2)->trigger();
        QFile pdf(dir.filePath("team.pdf"));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.readAll().startsWith("%PDF"));
        QVERIFY(frmError::shown().isEmpty());
        delete w.data();
    }
};

ORVO_TEST_MAIN(TestDicMng)
#include "tst_dicmng.moc"
