// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The issue entry window through its real widgets, against a real connection server: the two
// waits for the stock rebuild (status text, the answer, a further `add` meanwhile, a silent server
// given up before and after the preparation), the fields and the reserved number, the position
// pick list narrowed by the line (an apostrophe in the code, letter case, a cut length of 0), a
// pick filling the line, the shortage questions with Yes and No, a typed position, save and
// save-and-new, and the printout.
#include "client/core/frmMain.h"
#include "platform/report/ReportDocument.h"
#include "tests/client/products/IssueTestKit.h"
#include "tests/support/TestMain.h"

#include <QMdiSubWindow>
#include <QScopeGuard>
#include <QSplitter>
#include <QTimer>

using namespace issuetest;

namespace {

const QString kBusy = QStringLiteral("服务器正更新数据，请等待...");
const QString kPiecesShort = QStringLiteral("当前货位记录的支数不够,是否继续出库!");
const QString kWeightShort = QStringLiteral("当前货位记录的重量不够,是否继续出库!");

Line stock(const char* pos, const char* token, double fixSize, const char* color, const char* metal,
           const char* batch, int pieces) {
    Line l;
    l.pos = cn().scalar("SELECT id FROM sto_Pos WHERE pos = ?", {QString::fromUtf8(pos)});
    l.token = QString::fromUtf8(token);
    l.fixSize = fixSize;
    l.color = QString::fromUtf8(color);
    l.metal = QString::fromUtf8(metal);
    l.batch = QString::fromUtf8(batch);
    l.pieces = pieces;
    return l;
}

int reserved() {
    return count("SELECT count(*) FROM sto_Out");
}

}  // namespace

class TestProOutStoreAdd : public IssueTest {
    Q_OBJECT

    // Receipts of four stock rows, rebuilt by the server at the next wait: A区 and B区 of P100
    // (batches B1, B2), A区 of P200 (B3) and of the code O'K with a cut length of 0 (B4).
    void someStock() {
        cn().execute("INSERT INTO pro_Token (token, catlogID, unitWeight) VALUES ('O''K', ?, 1)",
                     {m_l.series});
        stockIn(stock("A区", "P100", 6, "银白", "6063", "B1", 10), "R1");
        stockIn(stock("B区", "P100", 6, "银白", "6063", "B2", 5), "R2");
        stockIn(stock("A区", "P200", 5, "古铜", "6061", "B3", 8), "R3");
        stockIn(stock("A区", "O'K", 0, "银白", "6063", "B4", 2), "R4");
        QVERIFY(announce());
    }

private slots:
    void preparationWaitsForTheServer() {
        stockIn(Line{});
        QVERIFY(announce());
        std::unique_ptr<frmMain> main = std::make_unique<frmMain>();
        main->show();
        QStringList statusAtEcho;
        QObject scope;
        connect(&ServerLink::instance(), &ServerLink::messageArrived, &scope,
                [&](const QString&) { statusAtEcho << mainClass::statusText(); });
        auto* list = qobject_cast<ListForm*>(FormFactory::open("proOutStore"));
        QVERIFY(list);
        list->bar()->clickTool("functionBand", "add");
        frmProOutStoreAdd* add = SharedForm<frmProOutStoreAdd>::current();
        QVERIFY(add && add->isVisible());
        // Two waits, each until its echo; the rebuild that the receipt asked for ran at the first.
        QCOMPARE(statusAtEcho, (QStringList{kBusy, kBusy}));
        QCOMPARE(mainClass::statusText(), QString("Ready"));
        QCOMPARE(rebuilds(), 1);
        QCOMPARE(add->windowTitle(), QString("新增型材出库单"));
        SuperList* l1 = add->fieldList1();
        SuperList* l2 = add->fieldList2();
        QCOMPARE(l1->captionList().mid(0, l1->elementCount()),
                 (QStringList{"单据编号", "出库单位", "出 库 人", "出库类型", "登 记 人", "备    注"}));
        QCOMPARE(l2->captionList().mid(0, l2->elementCount()),
                 (QStringList{"货品去向", "出库日期", "提 货 人", "总 重(t)"}));
        QCOMPARE(l1->CaptionWidth(), 900);
        QCOMPARE(l1->getValueByKey("token"), today() + "001");
        QCOMPARE(column("sto_Out", add->id, "token").toString(), today() + "001");
        QVERIFY(column("sto_Out", add->id, "madeBy").isNull());
        QCOMPARE(l1->getComboKeyByKey("outDept").toString(), QString::number(m_l.dept));
        QCOMPARE(l1->getValueByKey("madeBy"), QString("王五"));
        QCOMPARE(l2->getValueByKey("totalWeight"), QString("0"));
        QCOMPARE(SuperList::textToDate(l2->getValueByKey("madeDate")), cn().serverDate().date());
        QCOMPARE(comboItems(l1, "outPsn"), (QStringList{"李四", "王五", "张三"}));
        QCOMPARE(comboItems(l1, "outType"), (QStringList{"调拨出库", "销售出库"}));
        QVERIFY(!add->isChanged());
        DataGrid* g = add->lineGrid();
        QCOMPARE(g->caption(), QString(" 型材出库明细"));
        for (const char* shaded : {"批号", "库存支数", "库存重量(t)"})
            QVERIFY(g->column(shaded)->locked && g->column(shaded)->shaded);
        QCOMPARE(g->column("库存重量(t)")->numberFormat, QString(".######"));
        QCOMPARE(g->column("货位")->dropDown->objectName(), QString("posDropDown"));
        QCOMPARE(g->column("货位")->dropDown->defColWidth(), 800);
        QCOMPARE(add->parts().stockPick()->rows().recordCount(), 1);

        // `add` of the list again, with changes: a wait, then the same window to the front, its
        // number, content and pick list as they were (the stock rebuilt meanwhile is not read).
        l2->setValueByKey("pickUpPsn", "赵六");
        QVERIFY(add->isChanged());
        stockIn(stock("B区", "P200", 5, "古铜", "6061", "", 3), "R2");
        QVERIFY(announce());
        list->bar()->clickTool("functionBand", "add");
        QCOMPARE(SharedForm<frmProOutStoreAdd>::current(), add);
        QCOMPARE(rebuilds(), 2);
        QCOMPARE(count("SELECT count(*) FROM sto_proStoreInfo"), 2);
        QCOMPARE(add->parts().stockPick()->rows().recordCount(), 1);
        QCOMPARE(l1->getValueByKey("token"), today() + "001");
        QCOMPARE(l2->getValueByKey("pickUpPsn"), QString("赵六"));
        QCOMPARE(reserved(), 1);

        // Closing with changes, No: the reservation goes.
        answer({orvo::ui::AnswerNo});
        QVERIFY(add->close());
        QCOMPARE(messages(), QStringList{"是否保存当前记录!"});
        QCOMPARE(reserved(), 0);
        QVERIFY(errorProcs().isEmpty());
    }

    // A silent server: the user gives up the first wait (no window, nothing reserved) or the
    // second (the shown window closes and removes its reservation).
    void givingUpTheWait_data() {
        QTest::addColumn<bool>("second");
        QTest::newRow("before the preparation") << false;
        QTest::newRow("after the preparation") << true;
    }
    void givingUpTheWait() {
        QFETCH(bool, second);
        setPatience(100);
        QObject scope;
        bool shown = false;
        if (second) {
            // The first echo comes; then the service stops and the second wait hears nothing.
            connect(&ServerLink::instance(), &ServerLink::messageArrived, &scope, [&](const QString&) {
                if (m_server->serviceRunning())
                    m_server->service()->stopService();
            });
        } else {
            m_server->service()->stopService();
        }
        QStringList asked;
        orvo::ui::Messages::setAnswerer([&](const orvo::ui::MessageRequest& r) {
            asked << r.text;
            if (frmProOutStoreAdd* add = SharedForm<frmProOutStoreAdd>::current())
                shown = shown || (add->isVisible() && reserved() == 1);
            return int(m_server->serviceRunning() ? orvo::ui::AnswerYes : orvo::ui::AnswerNo);
        });
        QPointer<frmProOutStoreAdd> add = SharedForm<frmProOutStoreAdd>::instance();
        QVERIFY(add);
        add->FormInit();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!SharedForm<frmProOutStoreAdd>::current());
        QVERIFY(add.isNull() || isUnloadedWindow(add));
        QCOMPARE(asked, QStringList{"服务器仍没有返回执行结果，是否仍继续等待？"});
        QCOMPARE(shown, second);
        QCOMPARE(reserved(), 0);
        QVERIFY(errorProcs().isEmpty());
    }

    // Inside the main window: the header fields take the height they need and the lines the rest,
    // growing with the window; the lines and the stock pick list show their texts whole.
    void linesTakeTheRoomAndShowTheirContent() {
        someStock();
        auto main = std::make_unique<frmMain>();
        main->resize(1024, 768);
        main->show();
        frmProOutStoreAdd* add = issuetest::openAdd();
        QVERIFY(add);
        auto* splitter = add->findChild<QSplitter*>("SSSplitter1");
        QVERIFY(splitter);
        QWidget* header = splitter->widget(0);
        DataGrid* g = add->lineGrid();
        QCOMPARE(splitter->widget(1), static_cast<QWidget*>(g));
        const int headerHeight = header->height();
        QVERIFY2(headerHeight <= header->sizeHint().height() + 2,
                 qPrintable(QStringLiteral("%1 > %2").arg(headerHeight).arg(header->sizeHint().height())));
        QCOMPARE(g->height(), splitter->height() - headerHeight - splitter->handleWidth());
        QMdiSubWindow* frame = main->subWindowOf(add);
        const int gridHeight = g->height();
        frame->resize(frame->width(), frame->height() + 150);
        QCoreApplication::processEvents();
        QCOMPARE(header->height(), headerHeight);
        QCOMPARE(g->height(), gridHeight + 150);

        orvo::grid::DropDown* drop = dropStock(g, 0);
        QVERIFY(drop);
        QTableView* list = drop->listView();
        QCOMPARE(windowtest::cutColumns(list, list->horizontalHeader()), QStringList());
        drop->close();
        QVERIFY(pickStock(g, 0, 0));
        QCOMPARE(windowtest::cutColumns(g->view(), g->view()->horizontalHeader()), QStringList());
        answer({orvo::ui::AnswerNo});
        add->close();
    }

    // A rebuild that fails on the server: the window goes on with the stock as the run left it,
    // having said so once with the server's reason; after a rebuild that succeeds, nothing is said.
    void aFailedRebuildIsSaid() {
        stockIn(stock("A区", "P100", 6, "银白", "6063", "B1", 10), "R1");
        QVERIFY(announce());
        orvo::db::Connection::registerRoutine("updateProStoreInfo", [](orvo::db::Connection& c) {
            c.execute("UPDATE sto_proStoreInfo SET no_such_column = 1");
        });
        auto mended = qScopeGuard([] { orvo::database::installRoutines(); });
        const int before = count("SELECT count(*) FROM sto_proStoreInfo");
        frmError::reset();
        frmProOutStoreAdd* add = issuetest::openAdd();
        QVERIFY(add && add->isVisible());
        QCOMPARE(frmError::shown().size(), 1);
        const ShownError notice = frmError::shown().first();
        QCOMPARE(notice.message, QString("库存数据更新失败，当前显示的库存可能不是最新数据。"));
        QCOMPARE(notice.procName, QString("updateProStoreInfoAtOnce"));
        QVERIFY2(notice.description.contains("no_such_column"), qPrintable(notice.description));
        // The stock as the failed run left it.
        QCOMPARE(add->parts().stockPick()->rows().recordCount(), before);
        QVERIFY(add->close());

        orvo::database::installRoutines();
        QVERIFY(announce());
        frmError::reset();
        add = issuetest::openAdd();
        QVERIFY(add && add->isVisible());
        QVERIFY(frmError::shown().isEmpty());
        QCOMPARE(add->parts().stockPick()->rows().recordCount(), 1);
        QVERIFY(messages().isEmpty());
    }

    // The list's `add` used again while the first preparation waits: the second runs its own wait,
    // and the first still hears its echo, which arrives meanwhile; one window, one number.
    void addAgainWhileWaiting() {
        stockIn(Line{});
        QVERIFY(announce());
        kit::Gate gate;
        m_gate = &gate;
        int questions = 0;
        orvo::ui::Messages::setAnswerer([&](const orvo::ui::MessageRequest&) {
            ++questions;
            return int(orvo::ui::AnswerNo);
        });
        frmProOutStoreAdd* inner = nullptr;
        QTimer::singleShot(0, this, [&] {
            // The rebuild holds the first echo back; the second request goes out behind it.
            if (!gate.waitEntered())
                return;
            QTimer::singleShot(50, this, [&] { gate.release(); });
            inner = issuetest::openAdd();
        });
        frmProOutStoreAdd* outer = issuetest::openAdd();
        m_gate = nullptr;
        QVERIFY(outer);
        QCOMPARE(inner, outer);
        QCOMPARE(questions, 0);
        QCOMPARE(reserved(), 1);
        QCOMPARE(outer->parts().stockPick()->rows().recordCount(), 1);
        QCOMPARE(rebuilds(), 1);
    }

    // What the list shows when it is about to open, for the line's keys.
    void pickListNarrowsToTheLine_data() {
        QTest::addColumn<QStringList>("cells");  // "<column>=<text>"
        QTest::addColumn<QStringList>("rows");   // "<position> <code> <batch>"
        QTest::newRow("no keys") << QStringList{"备注=x"}
                                 << QStringList{"A区 O'K B4", "A区 P100 B1", "A区 P200 B3", "B区 P100 B2"};
        QTest::newRow("code") << QStringList{"产品编号=P100"} << QStringList{"A区 P100 B1", "B区 P100 B2"};
        QTest::newRow("apostrophe, case, blanks")
            << QStringList{"产品编号=o'k  "} << QStringList{"A区 O'K B4"};
        QTest::newRow("cut length 0") << QStringList{"定尺=0"} << QStringList{"A区 O'K B4"};
        QTest::newRow("colour only") << QStringList{"颜色=古铜"} << QStringList{"A区 P200 B3"};
        QTest::newRow("code and cut length")
            << QStringList{"产品编号=P100", "定尺=6"} << QStringList{"A区 P100 B1", "B区 P100 B2"};
        QTest::newRow("alloy") << QStringList{"合金牌=6061"} << QStringList{"A区 P200 B3"};
        QTest::newRow("nothing matches") << QStringList{"产品编号=P100", "定尺=5"} << QStringList{};
    }
    void pickListNarrowsToTheLine() {
        QFETCH(QStringList, cells);
        QFETCH(QStringList, rows);
        someStock();
        frmProOutStoreAdd* add = issuetest::openAdd();
        QVERIFY(add);
        DataGrid* g = add->lineGrid();
        for (const QString& cell : cells)
            typeInto(g, 0, g->columnIndex(cell.section('=', 0, 0)), cell.section('=', 1));
        orvo::grid::DropDown* drop = dropStock(g, 0);
        QVERIFY(drop);
        QCOMPARE(listed(drop), rows);
        int shownColumns = 0;
        for (int c = 0; c < drop->model()->columnCount(); ++c)
            shownColumns += drop->listView()->isColumnHidden(c) ? 0 : 1;
        QCOMPARE(shownColumns, 8);  // the position's id travels hidden
        drop->close();
        // The position check asks the stock; the rows the opening read stay as they were.
        typeLine(g, 0, goodLine("0.1"));
        fillHeader(add);
        QVERIFY(add->doSave());
        QCOMPARE(add->parts().stockPick()->rows().recordCount(), rows.size());
    }

    // A pick writes the position and copies the row's keys, batch and figures into the line,
    // over what the line held; the pieces, weight and remark stay.
    void pickFillsTheLine() {
        someStock();
        frmProOutStoreAdd* add = issuetest::openAdd();
        QVERIFY(add);
        DataGrid* g = add->lineGrid();
        typeLine(
            g, 0,
            {{"产品编号", "p200"}, {"颜色", "银白"}, {"支数", "2"}, {"重量(t)", "0.01"}, {"备注", "急"}});
        add->setChanged(false);
        QVERIFY(!pickStock(g, 0, 0));  // narrowed to nothing: P200 is 古铜 only
        typeInto(g, 0, g->columnIndex("颜色"), "");
        QVERIFY(pickStock(g, 0, 0));
        const QVariantList line = add->lines().visibleRows().first();
        auto value = [&](const char* field) { return line.at(add->lines().fieldIndex(field)); };
        QCOMPARE(value("货位").toString(), QString("A区"));
        QCOMPARE(value("产品编号").toString(), QString("P200"));
        QCOMPARE(value("定尺").toDouble(), 5.0);
        QCOMPARE(value("颜色").toString(), QString("古铜"));
        QCOMPARE(value("合金牌").toString(), QString("6061"));
        QCOMPARE(value("批号").toString(), QString("B3"));
        QCOMPARE(value("库存支数").toInt(), 8);
        QVERIFY(qAbs(value("库存重量(t)").toDouble() - 8 * 5 * 1.5 / 1000) < 1e-12);
        QCOMPARE(value("支数").toInt(), 2);
        QCOMPARE(value("重量(t)").toDouble(), 0.01);
        QCOMPARE(value("备注").toString(), QString("急"));
        QVERIFY(add->isChanged());  // the grid's own events: the pick is an edit of the cell
    }

    // The shortage questions compare each picked line with what its stock row held: strictly
    // greater asks; No stops the save, Yes goes on (to the weight question of the same line).
    void shortageQuestions_data() {
        QTest::addColumn<QStringList>("pieces");  // one line per entry, all picked from A区 P100 B1
        QTest::addColumn<QString>("weight");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<bool>("saved");
        const int yes = orvo::ui::AnswerYes, no = orvo::ui::AnswerNo;
        // A区 P100 B1 holds 10 pieces and 10 x 6 m x 2 kg/m = 0.12 t.
        QTest::newRow("exactly the stock")
            << QStringList{"10"} << "0.12" << QList<int>{} << QStringList{} << true;
        QTest::newRow("pieces, No") << QStringList{"11"} << "0.12" << QList<int>{no}
                                    << QStringList{kPiecesShort} << false;
        QTest::newRow("pieces Yes, weight No") << QStringList{"11"} << "0.13" << QList<int>{yes, no}
                                               << QStringList{kPiecesShort, kWeightShort} << false;
        QTest::newRow("both Yes") << QStringList{"11"} << "0.13" << QList<int>{yes, yes}
                                  << QStringList{kPiecesShort, kWeightShort} << true;
        QTest::newRow("two lines within, more together")
            << QStringList{"6", "6"} << "0.1" << QList<int>{} << QStringList{} << true;
    }
    void shortageQuestions() {
        QFETCH(QStringList, pieces);
        QFETCH(QString, weight);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, asked);
        QFETCH(bool, saved);
        someStock();
        frmProOutStoreAdd* add = issuetest::openAdd();
        QVERIFY(add);
        fillHeader(add);
        DataGrid* g = add->lineGrid();
        for (int i = 0; i < pieces.size(); ++i) {
            typeInto(g, i, g->columnIndex("产品编号"), "P100");
            QVERIFY(pickStock(g, i, 0));
            typeLine(g, i, {{"支数", pieces.at(i)}, {"重量(t)", weight}});
        }
        answer(answers);
        QCOMPARE(add->doSave(), saved);
        QCOMPARE(messages().mid(0, asked.size()), asked);
        QCOMPARE(count("SELECT count(*) FROM sto_OutDetail"), saved ? int(pieces.size()) : 0);
        if (!saved) {
            QVERIFY(column("sto_Out", add->id, "madeBy").isNull());
            QCOMPARE(g->row(), 0);
            return;
        }
        // The next save asks again.
        orvo::ui::Messages::reset();
        answer(answers);
        QVERIFY(add->doSave());
        QCOMPARE(messages().mid(0, asked.size()), asked);
    }

    // A typed position is never asked about its stock, but it must be a position of the stock.
    void typedPosition() {
        someStock();
        frmProOutStoreAdd* add = issuetest::openAdd();
        QVERIFY(add);
        fillHeader(add);
        DataGrid* g = add->lineGrid();
        QList<QPair<QString, QString>> cells = goodLine("9");
        cells << qMakePair(QString("支数"), QString("999"));
        typeLine(g, 0, cells);
        QVERIFY(add->doSave());
        QVERIFY(messages().filter("不够").isEmpty());
        typeLine(g, 1, goodLine("0.1"));
        typeInto(g, 1, g->columnIndex("货位"), "C区");
        QVERIFY(!add->doSave());
        QCOMPARE(messages().last(), QString("您输入的货位不存在!"));
        QCOMPARE(g->row(), 1);
        QCOMPARE(count("SELECT count(*) FROM sto_OutDetail"), 1);
    }

    // A pick carries the stock row's position into the line: a position removed from the
    // dictionary after the stock was read still gives up the pieces it holds. Typed instead, a name
    // that no live position has refuses the save.
    void positionRemovedAfterTheStockWasRead_data() {
        QTest::addColumn<bool>("picked");
        QTest::newRow("picked") << true;
        QTest::newRow("typed") << false;
    }
    void positionRemovedAfterTheStockWasRead() {
        QFETCH(bool, picked);
        someStock();
        frmProOutStoreAdd* add = issuetest::openAdd();
        QVERIFY(add);
        fillHeader(add);
        DataGrid* g = add->lineGrid();
        typeInto(g, 0, g->columnIndex("产品编号"), "P200");
        if (picked)
            QVERIFY(pickStock(g, 0, 0));
        else
            typeLine(g, 0, {{"定尺", "5"}, {"颜色", "古铜"}, {"合金牌", "6061"}, {"货位", "A区"}});
        typeLine(g, 0, {{"支数", "1"}, {"重量(t)", "0.001"}});
        m_db->second().execute("UPDATE sto_Pos SET visible = 0 WHERE id = ?", {m_l.pos});
        QCOMPARE(add->doSave(), picked);
        if (picked) {
            QCOMPARE(cn().scalar("SELECT posID FROM sto_OutDetail").toInt(), m_l.pos);
            QVERIFY(messages().isEmpty());
        } else {
            QCOMPARE(messages(), QStringList{"您输入的货位不存在!"});
            QCOMPARE(count("SELECT count(*) FROM sto_OutDetail"), 0);
            QVERIFY(column("sto_Out", add->id, "madeBy").isNull());
        }
        QVERIFY(errorProcs().isEmpty());
    }

    // 保存并新增 takes the saved issue out of the window before it waits for the next stock, and
    // the window's tools and its closing wait with it: a save meanwhile stores nothing and issues
    // nothing a second time.
    void toolsWaitWhileTheNextIssueWaits() {
        someStock();
        frmProOutStoreAdd* add = issuetest::openAdd();
        QVERIFY(add);
        fillHeader(add);
        DataGrid* g = add->lineGrid();
        typeInto(g, 0, g->columnIndex("产品编号"), "P100");
        QVERIFY(pickStock(g, 0, 0));
        typeLine(g, 0, {{"支数", "2"}, {"重量(t)", "0.01"}});
        const int stock = count("SELECT SUM(branchNum) FROM sto_proStoreInfo");
        const auto [linesMeanwhile, closedMeanwhile] = saveAndCloseWhileTheNextWaits(add);
        // The save carried its line into the stock: the next issue begins without a rebuild.
        QCOMPARE(linesMeanwhile, -1);
        QCOMPARE(count("SELECT SUM(branchNum) FROM sto_proStoreInfo"), stock - 2);
        QVERIFY(add->isVisible());
        QCOMPARE(add->lines().recordCount(), 0);
        QCOMPARE(SharedForm<frmProOutStoreAdd>::current(), add);
        QCOMPARE(count("SELECT count(*) FROM sto_Out WHERE valid = 1"), 1);
        QCOMPARE(count("SELECT count(*) FROM sto_OutDetail"), 1);
        QCOMPARE(add->fieldList1()->getValueByKey("token"), today() + "002");
        QCOMPARE(frmAlert::shown(), QStringList{"保存成功!"});
        QVERIFY(errorProcs().isEmpty());
    }

    // The checks in their order, each with its message.
    void checksInTheirOrder_data() {
        QTest::addColumn<QString>("broken");
        QTest::addColumn<QString>("message");
        QTest::newRow("department") << "outDept="
                                    << "请选择出库单位!";
        QTest::newRow("issuer") << "outPsn="
                                << "请选择或输入出库人!";
        QTest::newRow("type") << "outType="
                              << "请选择出库类型!";
        QTest::newRow("destination") << "useDept="
                                     << "请选择或输入货品去向!";
        QTest::newRow("total") << "totalWeight=abc"
                               << "总重应为数字!";
        QTest::newRow("code") << "产品编号"
                              << "请选择产品编号!";
        QTest::newRow("cut length") << "定尺"
                                    << "请输入定尺!";
        QTest::newRow("colour") << "颜色"
                                << "请选择颜色!";
        QTest::newRow("weight") << "重量(t)"
                                << "请输入重量!";
        QTest::newRow("pieces") << "支数"
                                << "请输入支数!";
        QTest::newRow("position") << "货位"
                                  << "请选择货位!";
        QTest::newRow("unknown code") << "产品编号=X9"
                                      << "您输入的产品编号不存在!";
        QTest::newRow("unknown colour") << "颜色=紫"
                                        << "您输入的颜色不存在!";
        QTest::newRow("unknown alloy") << "合金牌=7075"
                                       << "您输入的合金牌不存在!";
    }
    void checksInTheirOrder() {
        QFETCH(QString, broken);
        QFETCH(QString, message);
        someStock();
        frmProOutStoreAdd* add = issuetest::openAdd();
        QVERIFY(add);
        fillHeader(add);
        DataGrid* g = add->lineGrid();
        typeLine(g, 0, goodLine("0.1"));
        const QString key = broken.section('=', 0, 0);
        const QString value = broken.section('=', 1);
        if (add->lines().fieldIndex(key) >= 0)
            typeInto(g, 0, g->columnIndex(key), value);
        else if (key == "outDept" || key == "outPsn" || key == "outType")
            add->fieldList1()->setComboKeyByKey(key, QString());
        else
            add->fieldList2()->setValueByKey(key, value);
        QVERIFY(!add->doSave());
        QCOMPARE(messages(), QStringList{message});
        QVERIFY(column("sto_Out", add->id, "madeBy").isNull());
    }

    // Save: the header, the lines from the picked stock row, the number untouched; save-and-new:
    // a wait, the stock read again, the next number and an empty issue keeping the date.
    void saveAndSaveAndNew() {
        someStock();
        auto* list = qobject_cast<ListForm*>(FormFactory::open("proOutStore"));
        QVERIFY(list);
        frmProOutStoreAdd* add = issuetest::openAdd();
        QVERIFY(add);
        const qint32 id = add->id;
        fillHeader(add);
        add->fieldList2()->setValueByKey("madeDate", "2024-02-03");
        DataGrid* g = add->lineGrid();
        typeInto(g, 0, g->columnIndex("产品编号"), "P100");
        QVERIFY(pickStock(g, 0, 0));
        typeLine(g, 0, {{"支数", "6"}, {"重量(t)", "0.07"}});
        QCOMPARE(add->fieldList2()->getValueByKey("totalWeight"), QString("0.07"));
        add->bar()->clickTool("myBand", "save");
        QCOMPARE(messages(), QStringList());
        QVERIFY(!add->isChanged());
        QCOMPARE(add->id, id);
        QCOMPARE(column("sto_Out", id, "token").toString(), today() + "001");
        QCOMPARE(column("sto_Out", id, "outPsn").toInt(),
                 cn().scalar("SELECT id FROM person WHERE name = '张三'").toInt());
        QCOMPARE(column("sto_Out", id, "outType").toInt(), m_t.sale);
        QCOMPARE(column("sto_Out", id, "outDept").toInt(), m_l.dept);
        QCOMPARE(column("sto_Out", id, "useDept").toString(), QString("华东经销"));
        QCOMPARE(column("sto_Out", id, "pickUpPsn").toString(), QString("赵六"));
        QCOMPARE(column("sto_Out", id, "madeBy").toString(), QString("王五"));
        QCOMPARE(column("sto_Out", id, "totalWeight").toDouble(), 0.07);
        QCOMPARE(column("sto_Out", id, "valid").toInt(), 1);
        QCOMPARE(column("sto_Out", id, "madeDate").toDateTime().date(), QDate(2024, 2, 3));
        const auto rows = cn().query(
            "SELECT token, fixSize, oxColor, metal, agreeNum, branchNum, weight, posID, remark, visible "
            "FROM sto_OutDetail WHERE mainID = ?",
            {id});
        QCOMPARE(rows.recordCount(), 1);
        const QVariantList r = rows.visibleRows().first();
        QCOMPARE(r.at(0).toString() + r.at(2).toString() + r.at(3).toString() + r.at(4).toString(),
                 QString("P100银白6063B1"));
        QCOMPARE(r.at(1).toDouble(), 6.0);
        QCOMPARE(r.at(5).toInt(), 6);
        QCOMPARE(r.at(6).toDouble(), 0.07);
        QCOMPARE(r.at(7).toInt(), m_l.pos);
        QCOMPARE(r.at(8).toString(), QString(""));
        QCOMPARE(r.at(9).toInt(), 1);
        QCOMPARE(add->lines().value(0).toInt(), cn().scalar("SELECT id FROM sto_OutDetail").toInt());
        QVERIFY(
            m_server->schedule(orvo::server::StockKind::Product).isPending() ||
            QTest::qWaitFor(
                [this] { return m_server->schedule(orvo::server::StockKind::Product).isPending(); }, 5000));
        // The open list shows it.
        QCOMPARE(list->listView()->topLevelItemCount(), 1);
        // Saved again with a second line while the first is current: the grid stays on the first.
        typeInto(g, 1, g->columnIndex("产品编号"), "P200");
        QVERIFY(pickStock(g, 1, 0));
        typeLine(g, 1, {{"支数", "1"}, {"重量(t)", "0.01"}});
        g->setCurrentCell(0, g->columnIndex("支数"));
        add->bar()->clickTool("mnuBand", "save");
        QCOMPARE(messages(), QStringList());
        QCOMPARE(count("SELECT count(*) FROM sto_OutDetail WHERE mainID = ?", {id}), 2);
        QCOMPARE(g->row(), 0);
        // The pop-up menu prints too.
        QVERIFY(add->bar()->tool("mnuBand", "print"));

        // The save carries its lines into the stock: the next issue begins without a rebuild.
        const int before = rebuilds();
        add->bar()->clickTool("myBand", "add");
        QCOMPARE(rebuilds(), before);
        QCOMPARE(add->fieldList1()->getValueByKey("token"), today() + "002");
        QVERIFY(add->id != id);
        QCOMPARE(add->fieldList1()->getValueByKey("outDept"), QString());
        QCOMPARE(add->fieldList1()->getValueByKey("outPsn"), QString());
        QCOMPARE(add->fieldList2()->getValueByKey("useDept"), QString());
        QCOMPARE(add->fieldList2()->getValueByKey("totalWeight"), QString("0"));
        QCOMPARE(add->fieldList1()->getValueByKey("madeBy"), QString("王五"));
        QCOMPARE(SuperList::textToDate(add->fieldList2()->getValueByKey("madeDate")), QDate(2024, 2, 3));
        QCOMPARE(add->lines().recordCount(), 0);
        QVERIFY(!add->isChanged());
        // The stock read again: the issue took 6 of B1's 10 pieces.
        const orvo::db::Recordset& stockRows = add->parts().stockPick()->rows();
        QCOMPARE(stockRows.recordCount(), 4);
        for (const QVariantList& r : stockRows.visibleRows())
            if (r.at(5).toString() == "B1")
                QCOMPARE(r.at(6).toInt(), 4);
        // Closing at once removes the new reservation, keeps the saved issue.
        add->close();
        QCOMPARE(reserved(), 1);
        // The destination typed is offered the next time.
        add = issuetest::openAdd();
        QVERIFY(add);
        QCOMPARE(comboItems(add->fieldList2(), "useDept"), QStringList{"华东经销"});
        QVERIFY(errorProcs().isEmpty());
    }

    // The print of the window as it stands: the items without pinyin initials, the stock columns.
    void printout() {
        var::autoPy = true;
        someStock();
        frmProOutStoreAdd* add = issuetest::openAdd();
        QVERIFY(add);
        fillHeader(add);
        add->fieldList1()->setComboKeyByKey("outPsn",
                                            cn().scalar("SELECT id FROM person WHERE name = '李四'"));
        QCOMPARE(add->fieldList1()->getValueByKey("outPsn"), QString("L|李四"));
        DataGrid* g = add->lineGrid();
        typeInto(g, 0, g->columnIndex("产品编号"), "P100");
        QVERIFY(pickStock(g, 0, 0));
        add->bar()->clickTool("myBand", "print");
        rptAutoReport* report = rptAutoReport::current();
        QVERIFY(report);
        QCOMPARE(report->title, QString("型材出库单"));
        QStringList items;
        for (const auto& item : report->dicArray)
            items << item.first + "=" + item.second;
        QCOMPARE(items, (QStringList{"单据编号=" + today() + "001",
                                     "出库日期=" + add->fieldList2()->getValueByKey("madeDate"),
                                     "出库单位=成品库", "出 库 人=李四", "出库类型=销售出库",
                                     "货品去向=华东经销", "提 货 人=赵六", "总 重(t)=0"}));
        QStringList captions;
        for (const orvo::report::Control& c : report->layout().pageHeader.controls)
            if (c.name.startsWith("caption"))
                captions << c.text;
        QCOMPARE(captions, (QStringList{"产品编号", "定尺", "颜色", "合金牌", "货位", "批号", "库存支数",
                                        "库存重量(t)", "支数", "重量(t)", "备注"}));
    }
};

ORVO_TEST_MAIN(TestProOutStoreAdd)
#include "tst_prooutstoreadd.moc"
