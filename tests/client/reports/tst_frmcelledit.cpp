// The table editor window: a sheet made with the tools and keys, saved as a table file and
// opened again in a new window, identical; the close question; the pivot analyser's hand-over
// through doPaste; the border dialog on its own; and the main window's command "gridEdit".
#include "CellEditKit.h"
#include "tests/support/TestMain.h"

#include "platform/sheet/SheetHtml.h"

#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QPointer>
#include <QStatusBar>
#include <QTemporaryDir>

using namespace celltest;
using namespace orvo::sheet;
using orvo::ui::Messages;

// Drives the table editor through its tools and keys, then checks the sheet, the saved file and
// the messages shown. Dialogs are answered from code: a test sets the answer for the file, border
// or colour dialog, or queues the message answer, before the step that opens it. init() clears
// recorded messages and registered forms and makes a fresh folder; cleanup() closes editor
// windows, so that one left by a failed test is not found by the next.
class TestFrmCellEdit : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void aSheetMadeWithTheToolsReopensIdentical();
    void closeQuestion_data();
    void closeQuestion();
    void closeQuestionNamesTheFile();
    void doPaste_data();
    void doPaste();
    void borderDialog_data();
    void borderDialog();
    void borderDialogEndsCancelledUnlessOk();
    void gridEditShowsOneSharedWindow();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestFrmCellEdit::init() {
    Messages::reset();
    FormFactory::reset();
    m_dir = std::make_unique<QTemporaryDir>();
}

void TestFrmCellEdit::cleanup() {
    closeEditorWindows();
}

// Builds a sheet with one tool after another, saves it, opens it in a second window and compares
// the two sheets. The order matters, as the formula, fill and borders depend on the cells typed
// and selected before them.
void TestFrmCellEdit::aSheetMadeWithTheToolsReopensIdentical() {
    frmCellEdit* window = openWindow();
    cellEdit* e = window->cellEdit1;
    SheetView* view = e->spreadsheet();
    typeAt(e, 1, 1, "型材");
    typeAt(e, 1, 2, "重量");
    typeAt(e, 2, 1, "6063");
    // typeCell() goes on from the cell typed before, one row down: this lands in A3, and the 8.5
    // below in B3.
    typeCell(e, "6061");
    typeAt(e, 2, 2, "12");
    typeCell(e, "8.5");
    typeAt(e, 5, 1, "备注");
    typeAt(e, 5, 2, "x");

    // The selection takes in the empty cell B4, which receives the sum of the numbers above it:
    // =SUM(B2:B3), 12 + 8.5 = 20.5.
    view->select(Range{2, 2, 4, 2});
    QVERIFY(click(e, "sum"));
    view->select(Range{1, 1, 1, 2});
    QVERIFY(click(e, "btnBold"));
    choose(e, "fontSize", "小三");
    view->select(Range{2, 1, 3, 2});
    QVERIFY(click(e, "bColorYellow"));
    // Merging A5:B5 keeps both texts, each followed by a space, so A5 reads "备注 x " with a
    // trailing blank.
    view->select(Range{5, 1, 5, 2});
    QVERIFY(click(e, "mergeCell"));
    view->select(Range{1, 1, 4, 2});
    // The steps are registered before the border tool is clicked, because they run while its
    // dialog is open. Preset 0 picks the edges and the inside lines; weight and colour then apply
    // to them. Colours hold red in the low byte, so 16711680 (0xFF0000) is blue.
    whenBorderDialogOpens([](frmCellBorderSet* d) {
        d->btnBoard(0)->click();
        d->lineWeight(2)->click();
        d->paletteTool(16711680)->trigger();
        d->okButton()->click();
    });
    QVERIFY(click(e, "border"));

    const Sheet& made = *e->sheet();
    QCOMPARE(made.formula(4, 2), QString("=SUM(B2:B3)"));
    QCOMPARE(made.text(4, 2), QString("20.5"));
    QCOMPARE(made.text(5, 1), QString("备注 x "));
    QVERIFY(e->changeFlag);

    const QString path = m_dir->filePath("表格.TBL");
    // The same path answers both the save dialog and the open dialog further down.
    answerFileDialogs(path);
    QVERIFY(click(e, "save"));
    QVERIFY(!e->changeFlag);
    QCOMPARE(window->windowTitle(), QString("表格.TBL"));

    // Opening leaves the first window as it is and uses another one, which is found below as the
    // other frmCellEdit among the top-level widgets.
    QVERIFY(click(e, "open"));
    frmCellEdit* other = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<frmCellEdit*>(w); f && f != window)
            other = f;
    QVERIFY(other);
    QCOMPARE(other->windowTitle(), QString("表格.TBL"));
    QVERIFY(!other->cellEdit1->changeFlag);
    const Sheet& back = *other->cellEdit1->sheet();
    // Equal HTML covers the whole sheet at once, but something writeHtml() left out would be
    // absent on both sides. The checks that follow therefore read values, styles, merges and
    // heights from the reopened sheet itself.
    QCOMPARE(writeHtml(back), writeHtml(made));
    QCOMPARE(back.formula(4, 2), QString("=SUM(B2:B3)"));
    QCOMPARE(back.value(4, 2), Value::fromNumber(20.5));
    QCOMPARE(back.value(3, 2), Value::fromNumber(8.5));
    QVERIFY(back.style(1, 2).bold);
    // The size name "小三" chosen in the tool is stored as 15 points.
    QCOMPARE(back.style(1, 2).fontSize, 15);
    QCOMPARE(back.style(3, 1).fillColor, toRgb(QColor(255, 255, 128)));
    QCOMPARE(back.merges(), QList<Range>{(Range{5, 1, 5, 2})});
    QCOMPARE(back.style(1, 1).borders[EdgeTop], (Border{2, 16711680, LineStyle::Solid}));
    // The bottom of A2 lies inside the bordered block A1:B4, so this checks an inside line, where
    // A1's top checks an edge.
    QCOMPARE(back.style(2, 1).borders[EdgeBottom], (Border{2, 16711680, LineStyle::Solid}));
    QCOMPARE(back.rowHeight(1), made.rowHeight(1));
    // The larger font made row 1 taller than the default. Without this check, two default heights
    // would pass the comparison above.
    QVERIFY(back.rowHeight(1) > kDefaultRowHeight);

    // The file also opens in the editor with the sums worked out again.
    typeAt(other->cellEdit1, 2, 2, "2");
    // 2 + 8.5 = 10.5: the cell came back as a live formula, not as the stored result 20.5.
    QCOMPARE(back.text(4, 2), QString("10.5"));
}

void TestFrmCellEdit::closeQuestion_data() {
    QTest::addColumn<bool>("changed");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("saveAs");  // what the save dialog answers; empty: cancelled
    QTest::addColumn<bool>("closed");
    // With no change there is no question, so the answer 0 is not used.
    QTest::newRow("unchanged: no question") << false << 0 << "" << true;
    QTest::newRow("Cancel keeps it open") << true << int(orvo::ui::AnswerCancel) << "" << false;
    QTest::newRow("No closes unsaved") << true << int(orvo::ui::AnswerNo) << "" << true;
    QTest::newRow("Yes saves and closes") << true << int(orvo::ui::AnswerYes) << "saved.TBL" << true;
    // Cancelling the save dialog after Yes has the effect of Cancel: the window stays open and the
    // sheet stays changed.
    QTest::newRow("Yes, save dialog cancelled") << true << int(orvo::ui::AnswerYes) << "" << false;
}

void TestFrmCellEdit::closeQuestion() {
    QFETCH(bool, changed);
    QFETCH(int, answer);
    QFETCH(QString, saveAs);
    QFETCH(bool, closed);
    // A QPointer, since a closed window is deleted and the test has to notice that without
    // touching a dangling pointer.
    QPointer<frmCellEdit> window = openWindow();
    if (changed)
        typeAt(window->cellEdit1, 1, 1, "7");
    QCOMPARE(window->cellEdit1->changeFlag, changed);
    // An empty path is passed on as a null string, the answer of a cancelled file dialog;
    // otherwise the file goes into the test's own folder.
    const QString path = saveAs.isEmpty() ? QString() : m_dir->filePath(saveAs);
    answerFileDialogs(path);
    Messages::queueAnswers({answer});
    QCOMPARE(window->close(), closed);
    if (!changed) {
        QVERIFY(Messages::shown().isEmpty());
    } else {
        // A sheet without a file is called just "文件"; closeQuestionNamesTheFile() covers the
        // wording with a file name.
        QCOMPARE(messagesShown().first(), QString("文件的内容已改变,希望保存文件吗?"));
        const orvo::ui::MessageRequest& asked = Messages::shown().first();
        QCOMPARE(asked.title, QString("表格编辑器"));
        QCOMPARE(asked.icon, orvo::ui::Icon::Warning);
        QCOMPARE(asked.buttons, orvo::ui::Buttons::YesNoCancel);
    }
    if (!path.isEmpty())
        QVERIFY(QFile::exists(path));
    if (closed) {
        // Deletion follows close() through the event loop, hence the waiting check.
        QTRY_VERIFY(window.isNull());
        return;
    }
    // Still open and still changed: the question comes back on the next close.
    QVERIFY(window->cellEdit1->changeFlag);
    // Clears the first question from the record, so that the count of 1 below belongs to the
    // second close.
    Messages::reset();
    Messages::queueAnswers({orvo::ui::AnswerNo});
    QVERIFY(window->close());
    QCOMPARE(messagesShown().size(), 1);
}

// A sheet opened from a path is named in the question, and Yes writes it back to that path: no
// file dialog answer is set here. Reading the file again shows that the change typed in A2 was
// saved.
void TestFrmCellEdit::closeQuestionNamesTheFile() {
    const QString path = m_dir->filePath("month.TBL");
    Sheet s;
    s.setInput(1, 1, "x");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(writeHtml(s).toUtf8());
    f.close();
    frmCellEdit* window = openWindow();
    QVERIFY(window->cellEdit1->openPath(path));
    typeAt(window->cellEdit1, 2, 1, "y");
    Messages::queueAnswers({orvo::ui::AnswerYes});
    QVERIFY(window->close());
    QCOMPARE(messagesShown(), QStringList{"month.TBL文件的内容已改变,希望保存文件吗?"});
    Sheet back;
    QVERIFY(readHtmlFile(path, back).ok());
    QCOMPARE(back.text(2, 1), QString("y"));
}

// The pasted block's first row, a title, is removed, so the expected block is one row shorter than
// the clipboard content: four HTML rows of three columns end as A1:C3, three text lines as A1:B2.
// An empty clipboard still formats A1.
void TestFrmCellEdit::doPaste_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("block");  // the formatted block after the first row went
    QTest::addColumn<QStringList>("cells");
    QTest::newRow("pivot table as HTML")
        << "<table><tr><td colspan=3>数据透视表</td></tr><tr><th>客户</th><th>重量</th><th>件数</th></tr>"
           "<tr><td>甲</td><td>1.5</td><td>3</td></tr><tr><td>乙</td><td>2</td><td>4</td></tr></table>"
        << ""
        << "A1:C3" << QStringList{"A1=客户", "B2=1.5", "C3=4"};
    QTest::newRow("tab-separated text") << ""
                                        << "标题\n客户\t重量\n甲\t1.5\n"
                                        << "A1:B2" << QStringList{"A1=客户", "B2=1.5"};
    QTest::newRow("empty clipboard") << ""
                                     << ""
                                     << "A1" << QStringList{"A1="};
}

void TestFrmCellEdit::doPaste() {
    QFETCH(QString, html);
    QFETCH(QString, text);
    QFETCH(QString, block);
    QFETCH(QStringList, cells);
    // The clipboard takes ownership of the mime data, so it is not deleted here.
    auto* mime = new QMimeData;
    if (!html.isEmpty())
        mime->setHtml(html);
    if (!text.isEmpty())
        mime->setText(text);
    QApplication::clipboard()->setMimeData(mime);

    frmCellEdit* window = frmCellEdit::createWindow();
    // E1 lies to the right of what is pasted. It must be empty afterwards, which proves that the
    // whole first row goes and not just the pasted cells.
    window->cellEdit1->sheet()->setInput(1, 5, "row one goes");
    window->doPaste();
    QVERIFY(window->isVisible());
    const Sheet& s = *window->cellEdit1->sheet();
    for (const QString& c : cells) {
        // An entry splits at its first "=" into address and expected text; "A1=" expects an empty
        // cell.
        const auto at = parseCell(c.section('=', 0, 0));
        QCOMPARE(s.text(at->row, at->column), c.section('=', 1));
    }
    QCOMPARE(s.text(1, 5), QString());
    QCOMPARE(window->cellEdit1->spreadsheet()->selectionAddress(), block);
    const Range r = *parseRange(block);
    for (int row = r.top; row <= r.bottom; ++row)
        for (int col = r.left; col <= r.right; ++col) {
            const Style& st = s.style(row, col);
            QCOMPARE(st.fillColor, 16777215);
            for (const Border& b : st.borders)
                QCOMPARE(b, (Border{1, 0, LineStyle::Solid}));
        }
    // The formatting stops at the block: the cell below its first column has no top border of its
    // own.
    QVERIFY(s.style(r.bottom + 1, r.left).borders[EdgeTop].isNone());
    const QMimeData* left = QApplication::clipboard()->mimeData();
    // doPaste() empties the clipboard. Depending on the platform, an empty clipboard gives either
    // no mime data or data without formats, and both are accepted.
    QVERIFY(!left || (!left->hasHtml() && !left->hasText()));
}

// Steps run in order on a new dialog. A preset picks lines; a weight or colour changes the lines
// picked last and is also kept for the next preset. The twelve numbers expected are weight and
// colour for top, left, right, bottom, horizontal and vertical.
void TestFrmCellEdit::borderDialog_data() {
    QTest::addColumn<QStringList>("steps");  // "preset N", "weight N", "colour V"
    QTest::addColumn<QColor>("dialogColour");
    QTest::addColumn<QList<int>>("pairs");  // t, l, r, b, h, v as weight, colour
    // Preset 6 picks the four edges, which get 2 and 255. Preset 9 then picks the two inside
    // lines, and their 1 and 0 must leave the edges alone.
    QTest::newRow("edges, then inside lines")
        << QStringList{"preset 6", "weight 2", "colour 255", "preset 9", "weight 1", "colour 0"} << QColor()
        << QList<int>{2, 255, 2, 255, 2, 255, 2, 255, 1, 0, 1, 0};
    QTest::newRow("no weight hides the top line")
        << QStringList{"preset 1", "weight 0"} << QColor() << QList<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Entry -1 asks the colour dialog. QColor(1, 2, 3) becomes 1 + 2 * 256 + 3 * 65536 = 197121,
    // red in the low byte.
    QTest::newRow("all in a custom colour")
        << QStringList{"colour -1", "preset 0", "weight 3"} << QColor(1, 2, 3)
        << QList<int>{3, 197121, 3, 197121, 3, 197121, 3, 197121, 3, 197121, 3, 197121};
    // An invalid QColor is the answer of a cancelled colour dialog, so 65280 from the step before
    // stays in force.
    QTest::newRow("custom colour cancelled keeps the colour")
        << QStringList{"colour 65280", "colour -1", "weight 2", "preset 2"} << QColor()
        << QList<int>{2, 65280, 2, 65280, 2, 65280, 2, 65280, 2, 65280, 2, 65280};
    // Preset 5 clears the six lines but not the weight chosen earlier: preset 4 then shows the
    // right line, the third pair, with weight 2.
    QTest::newRow("preset 5 hides all, the weight stays")
        << QStringList{"weight 2", "preset 0", "preset 5", "preset 4"} << QColor()
        << QList<int>{0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0};
}

void TestFrmCellEdit::borderDialog() {
    QFETCH(QStringList, steps);
    QFETCH(QColor, dialogColour);
    QFETCH(QList<int>, pairs);
    answerColourDialog(dialogColour);
    frmCellBorderSet d;
    d.show();
    QCOMPARE(d.windowTitle(), QString("表格"));
    // Cancel is true from the start, so a dialog that ends in some way other than OK reads as
    // cancelled.
    QVERIFY(d.Cancel);
    for (int l = 0; l < 6; ++l)
        QVERIFY(!d.previewLine(frmCellBorderSet::Line(l)).visible);
    for (const QString& step : steps) {
        const int n = step.section(' ', 1).toInt();
        if (step.startsWith("preset"))
            d.btnBoard(n)->click();
        else if (step.startsWith("weight"))
            d.lineWeight(n)->click();
        else
            d.paletteTool(n)->trigger();
    }
    d.okButton()->click();
    QVERIFY(!d.Cancel);
    QCOMPARE(d.result(), int(QDialog::Accepted));
    // Same order as the expected pairs: top, left, right, bottom, horizontal, vertical.
    const QList<int> got = {d.tBorder[0], d.tBorder[1], d.lBorder[0], d.lBorder[1],
                            d.rBorder[0], d.rBorder[1], d.bBorder[0], d.bBorder[1],
                            d.hBorder[0], d.hBorder[1], d.vBorder[0], d.vBorder[1]};
    QCOMPARE(got, pairs);
}

// A preset is clicked first in both dialogs to show that having made a choice does not count as
// acceptance, whether the dialog ends by its Cancel button or by closing the window.
void TestFrmCellEdit::borderDialogEndsCancelledUnlessOk() {
    frmCellBorderSet viaCancel;
    viaCancel.show();
    viaCancel.btnBoard(0)->click();
    viaCancel.cancelButton()->click();
    QVERIFY(viaCancel.Cancel);
    QVERIFY(!viaCancel.isVisible());
    frmCellBorderSet viaClose;
    viaClose.show();
    viaClose.btnBoard(0)->click();
    viaClose.close();
    QVERIFY(viaClose.Cancel);
    QCOMPARE(viaClose.objectName(), QString("frmCellBorderSet"));
}

// While the window is open, a second open() returns the same one. After it is closed and deleted,
// open() has to create a window again instead of returning the old pointer.
void TestFrmCellEdit::gridEditShowsOneSharedWindow() {
    // As the window table registers it.
    FormFactory::registerForm("gridEdit", "frmCellEdit", [] { return new frmCellEdit; });
    QPointer<QWidget> first = FormFactory::open("gridEdit");
    QVERIFY(qobject_cast<frmCellEdit*>(first));
    QCOMPARE(first->windowTitle(), QString("报表编辑工具"));
    QVERIFY(first->findChild<QStatusBar*>("StatusBar1"));
    QCOMPARE(FormFactory::open("gridEdit"), first.data());
    QVERIFY(first->close());
    QTRY_VERIFY(first.isNull());
    QWidget* again = FormFactory::open("gridEdit");
    QVERIFY(again);
    QVERIFY(again != first.data());
}

ORVO_TEST_MAIN(TestFrmCellEdit)
#include "tst_frmcelledit.moc"
