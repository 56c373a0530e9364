// The sheet on screen, driven through its keys: typing, Enter, Delete, the clipboard keys with
// formulas that move with a pasted block, undo, whole rows picked by their header, the selection
// following deleted rows, and painting only what is in view.
#include "platform/sheet/Sheet.h"
#include "platform/sheet/SheetView.h"
#include "platform/ui/Messages.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QMimeData>
#include <QTest>

#include <cmath>

using namespace orvo::sheet;

namespace {

// Sends key and mouse events to a SheetView in a real window and checks both the view (selection,
// shown text, paint count) and the Sheet behind it. init() builds window, sheet and view afresh
// before each test and each data row, so cells and undo steps do not carry over. Typed keys follow
// the application's focus, which is why init() waits for the window and then focuses the view.
// Sheet rows and columns count from 1, while Qt's model, header sections and column widths count
// from 0, so calls into Qt take one less.
QPoint cellCentre(SheetView& v, int row, int col) {
    return v.visualRect(v.model()->index(row - 1, col - 1)).center();
}

// Keys as a user types them: the first opens the cell's editor, the rest go to it.
void type(SheetView* view, const QString& text) {
    // The focus is looked up again for each key, because the first one opens an editor that takes
    // the focus from the view. The text must be Latin-1, as toLatin1() turns other characters into
    // 0.
    for (QChar c : text)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : view, c.toLatin1());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

}  // namespace

// Qt Test runs the private slots in turn, apart from init() and the _data slots. A _data slot
// feeds the test of the same name, which then runs once per row.
class TestSheetView : public QObject {
    Q_OBJECT
private slots:
    void init();
    void typingEntersValuesAndEnterMovesDown();
    void clipboardKeysCopyCutPasteAndUndo();
    void pastesTabSeparatedText();
    void headerPicksWholeRowsAndSelectionFollowsDeletion();
    void paintsOnlyTheCellsInView();
    void numbersTooWideShowRoundedNeverCut_data();
    void numbersTooWideShowRoundedNeverCut();
    void pastingPastTheLastRowTellsWhatWasLeftOut_data();
    void pastingPastTheLastRowTellsWhatWasLeftOut();

private:
    // Both are created with m_window as parent and deleted along with it, so they must not be
    // deleted here.
    Sheet* m_sheet = nullptr;
    SheetView* m_view = nullptr;
    std::unique_ptr<QWidget> m_window;
};

void TestSheetView::init() {
    // The record of shown messages outlives a single test, and the paste test reads its last
    // entry.
    orvo::ui::Messages::reset();
    // Replacing the window destroys the previous one with its children, so the two pointers are
    // stale until they are set again just below.
    m_window = std::make_unique<QWidget>();
    m_sheet = new Sheet(m_window.get());
    m_view = new SheetView(m_sheet, m_window.get());
    m_window->resize(500, 300);
    // There is no layout, so the view does not follow the window's size and needs its own.
    m_view->resize(500, 300);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_view->setFocus();
}

void TestSheetView::typingEntersValuesAndEnterMovesDown() {
    type(m_view, "12");
    // QTRY_COMPARE keeps processing events until the editor has closed and the active cell has
    // moved on from A1.
    QTRY_COMPARE(m_view->activeCell(), (CellRef{2, 1}));
    QCOMPARE(m_sheet->value(1, 1), Value::fromNumber(12));
    // A lower-case reference must work too: 12 * 3 = 36.
    type(m_view, "=a1*3");
    QTRY_COMPARE(m_sheet->text(2, 1), QString("36"));
    QCOMPARE(m_view->activeCell(), (CellRef{3, 1}));
    m_view->selectCell(1, 1);
    QTest::keyClick(m_view, Qt::Key_Delete);
    QCOMPARE(m_sheet->text(1, 1), QString());
    // The cleared A1 counts as 0 in =a1*3, so A2 shows 0 and not an error.
    QCOMPARE(m_sheet->text(2, 1), QString("0"));
}

void TestSheetView::clipboardKeysCopyCutPasteAndUndo() {
    m_sheet->setInput(1, 1, "1");
    m_sheet->setInput(2, 1, "2");
    m_sheet->setInput(3, 1, "=SUM(A1:A2)");
    m_sheet->format(Range::cell(3, 1), [](Style& s) { s.bold = true; });
    m_view->select(Range{1, 1, 3, 1});
    QTest::keyClick(m_view, Qt::Key_C, Qt::ControlModifier);
    // The clipboard text carries results, not formulas: A3 gives 3, not =SUM(A1:A2). Each row ends
    // with a newline, the last one included.
    QCOMPARE(QApplication::clipboard()->text(), QString("1\n2\n3\n"));

    m_view->selectCell(4, 3);
    QTest::keyClick(m_view, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(m_view->selectionAddress(), QString("C4:C6"));
    // The block moved from A1 to C4, three rows down and two columns right, so A1:A2 in the
    // formula becomes C4:C5.
    QCOMPARE(m_sheet->formula(6, 3), QString("=SUM(C4:C5)"));
    QCOMPARE(m_sheet->text(6, 3), QString("3"));
    QVERIFY(m_sheet->style(6, 3).bold);

    QTest::keyClick(m_view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_sheet->text(6, 3), QString());

    m_view->select(Range{1, 1, 2, 1});
    QTest::keyClick(m_view, Qt::Key_X, Qt::ControlModifier);
    // The cut empties its cells at once, before any paste. A3 was not part of it and keeps its
    // formula, which now sums two empty cells to 0.
    QCOMPARE(m_sheet->text(1, 1), QString());
    QCOMPARE(m_sheet->text(3, 1), QString("0"));
    m_view->selectCell(1, 2);
    QTest::keyClick(m_view, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(m_sheet->text(2, 2), QString("2"));
}

void TestSheetView::pastesTabSeparatedText() {
    auto* mime = new QMimeData;
    // Covers the quoting of tab-separated text: a tab inside quotes belongs to the field, a
    // doubled quote stands for one, and the final line break adds no fourth row.
    mime->setText("名称\t数量\r\n\"a\tb\"\t5\r\n\"say \"\"hi\"\"\"\t=B2*2\r\n");
    // The clipboard takes ownership of the mime object, so it is not deleted here.
    QApplication::clipboard()->setMimeData(mime);
    m_view->selectCell(2, 2);
    QVERIFY(m_view->paste());
    QCOMPARE(m_view->selectionAddress(), QString("B2:C4"));
    QCOMPARE(m_sheet->text(2, 2), QString("名称"));
    QCOMPARE(m_sheet->text(3, 2), QString("a\tb"));
    QCOMPARE(m_sheet->value(3, 3), Value::fromNumber(5));
    QCOMPARE(m_sheet->text(4, 2), QString("say \"hi\""));
    QCOMPARE(m_sheet->text(4, 3), QString("#VALUE!"));  // B2 is the text "名称"
}

void TestSheetView::headerPicksWholeRowsAndSelectionFollowsDeletion() {
    QHeaderView* rows = m_view->verticalHeader();
    // Section 2 is row 3. The click goes to the middle of the section, away from the edges where a
    // header lets rows be resized.
    const int y = rows->sectionViewportPosition(2) + rows->sectionSize(2) / 2;
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, QPoint(5, y));
    QCOMPARE(m_view->selectionAddress(), QString("3:3"));
    QHeaderView* cols = m_view->horizontalHeader();
    QTest::mouseClick(cols->viewport(), Qt::LeftButton, {}, QPoint(cols->sectionViewportPosition(1) + 5, 5));
    QCOMPARE(m_view->selectionAddress(), QString("B:B"));

    m_view->select(Range{2, 1, 6, 3});
    m_sheet->deleteRows(1, 2);
    // Of the selected rows 2 to 6, row 2 is deleted and rows 3 to 6 move up by two, which leaves 1
    // to 4.
    QCOMPARE(m_view->selectionAddress(), QString("A1:C4"));
    m_sheet->insertRows(1, 1);
    QCOMPARE(m_view->selectionAddress(), QString("A2:C5"));
    QVERIFY(m_sheet->undo());
    QCOMPARE(m_view->selectionAddress(), QString("A1:C4"));
}

void TestSheetView::paintsOnlyTheCellsInView() {
    m_sheet->beginGroup();
    for (int row = 1; row <= 20000; ++row)
        for (int col = 1; col <= 10; ++col)
            m_sheet->setValue(row, col, Value::fromNumber(row * col));
    m_sheet->endGroup();
    const QRect area = m_view->viewport()->rect();
    // The division drops a partly shown row, and the 2 allows for one cut off at the top and one
    // at the bottom: 290 pixels with rows of 20 would give 14 + 2 = 16.
    const int visibleRows = area.height() / m_view->rowHeight(0) + 2;
    const int visibleColumns = area.width() / m_view->columnWidth(0) + 2;
    for (int row : {1, 10000, 19990}) {
        m_view->scrollTo(m_view->model()->index(row - 1, 0), QAbstractItemView::PositionAtTop);
        // Reset after scrolling, so that painting done by the scroll is not counted. repaint()
        // then paints at once, without waiting for the event loop.
        m_view->resetPaintedCells();
        m_view->viewport()->repaint();
        // Without this check, a view that painted nothing would pass the upper limit below.
        QVERIFY(m_view->paintedCells() > 0);
        QVERIFY2(m_view->paintedCells() <= visibleRows * visibleColumns,
                 qPrintable(QString::number(m_view->paintedCells())));
        const QPoint p = cellCentre(*m_view, row, 1);
        QVERIFY(area.contains(p));
    }
}

void TestSheetView::numbersTooWideShowRoundedNeverCut_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("room");  // the cell is just wide enough for this text
    QTest::addColumn<QString>("shown");
    // A1:A3 = 12.5, 8.4, =SUM(A1:A2); B1 is the input, B3 = 2
    QTest::newRow("a quotient rounds to the width") << "=A1/A3"
                                                    << "0.598086"
                                                    << "0.598086";
    // 12.5 / 20.9, written out to 15 significant digits.
    QTest::newRow("the same, wide enough") << "=A1/A3"
                                           << "0.598086124401914"
                                           << "0.598086124401914";
    QTest::newRow("a large number rounds its decimals") << "1234568.25"
                                                        << "1234568"
                                                        << "1234568";
    QTest::newRow("rounding up") << "1234567.75"
                                 << "1234568"
                                 << "1234568";
    // A whole number has no decimals to drop, so the exponent form is used, with as many digits as
    // the width takes.
    QTest::newRow("in powers of ten when its digits do not fit") << "123456789012"
                                                                 << "1.23E+11"
                                                                 << "1.23E+11";
    QTest::newRow("a cell too narrow for any shows #") << "1234568.25"
                                                       << "##"
                                                       << "##";
    QTest::newRow("a short number as it is") << "=B3*2"
                                             << "4"
                                             << "4";
    QTest::newRow("a text is not touched") << "abcdefghijklmnopqrstuvwxyz"
                                           << "ab"
                                           << "abcdefghijklmnopqrstuvwxyz";
}

void TestSheetView::numbersTooWideShowRoundedNeverCut() {
    QFETCH(QString, input);
    QFETCH(QString, room);
    QFETCH(QString, shown);
    m_sheet->setInput(1, 1, "12.5");
    m_sheet->setInput(2, 1, "8.4");
    m_sheet->setInput(3, 1, "=SUM(A1:A2)");
    m_sheet->setInput(3, 2, "2");
    m_sheet->setInput(1, 2, input);
    // Measured with the cell's own font, since the width of a text depends on it.
    const QFontMetricsF metrics(m_sheet->style(1, 2).font());
    // Column 1 of the view is B. The width is rounded up, as cutting off the fraction could leave
    // the column too narrow for the text.
    m_view->setColumnWidth(1, int(std::ceil(metrics.horizontalAdvance(room))) + 4);
    QCOMPARE(m_view->shownText(1, 2), shown);
    m_view->viewport()->repaint();
}

void TestSheetView::pastingPastTheLastRowTellsWhatWasLeftOut_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("at");
    QTest::addColumn<QString>("filled");
    QTest::addColumn<QString>("message");
    // The last row used is 65527 + 10 - 1 = 65536, exactly the end of the sheet, so no message is
    // due.
    QTest::newRow("a block that fits") << 10 << 65527 << "A65527:C65536"
                                       << "";
    // Rows 65530 to 65536 take 7 of the 10, and 3 are left out.
    QTest::newRow("ten rows three from the end")
        << 10 << 65530 << "A65530:C65536"
        << "粘贴的内容有 10 行 3 列,超出了表格的范围(65536 行 256 列),后面的 3 行没有粘贴。";
    // 70000 - 65536 = 4464 rows are left out. A selection over the full height is written A:C,
    // without row numbers.
    QTest::newRow("70000 rows at A1")
        << 70000 << 1 << "A:C"
        << "粘贴的内容有 70000 行 3 列,超出了表格的范围(65536 行 256 列),后面的 4464 行没有粘贴。";
}

void TestSheetView::pastingPastTheLastRowTellsWhatWasLeftOut() {
    QFETCH(int, rows);
    QFETCH(int, at);
    QFETCH(QString, filled);
    QFETCH(QString, message);
    QString text;
    for (int i = 1; i <= rows; ++i)
        text += QString("%1\ta\tb\n").arg(i);
    QMimeData mime;
    mime.setText(text);
    m_view->selectCell(at, 1);
    QVERIFY(m_view->pasteFrom(mime));
    QCOMPARE(m_view->selectionAddress(), filled);
    // Column A holds the running number of each pasted line, so the last sheet row tells which
    // line landed there: 10, 7 and 65536 for the three cases. This shows that lines are dropped
    // from the end of the block.
    QCOMPARE(m_sheet->text(65536, 1), QString::number(65536 - at + 1));
    const auto& shown = orvo::ui::Messages::shown();
    // last() must not be called on an empty list, so no message is compared as an empty string.
    QCOMPARE(shown.isEmpty() ? QString() : shown.last().text, message);
}

ORVO_TEST_MAIN(TestSheetView)
#include "tst_sheetview.moc"
