// The sheet model: format layers for whole rows and columns, mixed and uniform blocks, change
// groups with undo, merges, inserted and deleted lines, and the used range.
#include "platform/sheet/Sheet.h"
#include "platform/sheet/SheetHtml.h"
#include "tests/support/TestMain.h"

#include <QSignalSpy>
#include <QTest>

using namespace orvo::sheet;

namespace {

// Sets or clears bold across a block and leaves the other style properties alone, since the
// callback changes one field of the style it is handed.
void bold(Sheet& s, const Range& r, bool on = true) {
    s.format(r, [on](Style& st) { st.bold = on; });
}

// A sheet with a bit of everything, to compare before and after a round of changes.
void fill(Sheet& s) {
    // The group makes a single undo step of all that follows, so tests can count their own steps
    // from a filled sheet.
    s.beginGroup();
    s.setInput(1, 1, "1");
    s.setInput(2, 1, "2");
    s.setInput(3, 1, "3");
    // A4 sums to 6 over rows that the tests later delete from, so its block has to shrink.
    s.setInput(4, 1, "=SUM(A1:A3)");
    s.setInput(2, 2, "text");
    // C5 shows 20. It refers to A2 alone, so deleting row 2 leaves it without its cell.
    s.setInput(5, 3, "=A2*10");
    bold(s, Range{1, 1, 2, 2});
    s.format(Range::cell(3, 3), [](Style& st) { st.fillColor = 255; });
    // An empty merged block below the data shows that merges move with the lines even without
    // content.
    s.merge(Range{6, 1, 7, 2});
    s.setRowHeight(3, 600);
    s.setColumnWidth(2, 2000);
    s.endGroup();
}

}  // namespace

// Each test starts from an empty Sheet, some filled by fill, and checks the model through its
// public calls. Formats may belong to cells, rows or columns, and most tests watch how these
// layers, the merges and the undo steps hold together after a change.
class TestSheet : public QObject {
    Q_OBJECT
private slots:
    void columnAndRowFormatsReachNewCells();
    void mixedAndUniformBlocks();
    void formatThatChangesNothingIsNoChange();
    void undoReversesWholeGroups();
    void deletedAndInsertedLinesMoveEverything();
    void undoOfLinesRestoresTheSheet();
    void insertionThatWouldDropContentIsRefused();
    void mergeKeepsTheTopLeftContent();
    void usedRange();
};

void TestSheet::columnAndRowFormatsReachNewCells() {
    Sheet s;
    s.format(Range::columns(2, 2), [](Style& st) {
        st.bold = true;
        st.fontColor = 255;
    });
    // The cell had no content or format of its own, so its bold can only come from the column.
    s.setInput(7000, 2, "late");
    QVERIFY(s.style(7000, 2).bold);
    QVERIFY(!s.style(7000, 3).bold);
    // A row format over a formatted column keeps the column's format where they cross.
    s.format(Range::rows(3, 3), [](Style& st) { st.italic = true; });
    // The row format has to be merged into the column's where they cross. Replacing it would lose
    // the bold and the colour in B3.
    QVERIFY(s.style(3, 2).bold && s.style(3, 2).italic);
    QCOMPARE(s.style(3, 2).fontColor, 255);
    QVERIFY(s.style(3, 9).italic && !s.style(3, 9).bold);
    // And a later column format reaches into the formatted row.
    s.format(Range::columns(9, 9), [](Style& st) { st.underline = true; });
    QVERIFY(s.style(3, 9).italic && s.style(3, 9).underline);
    // The later column format applies to the full column, while the italic stays in row 3.
    QVERIFY(s.style(60000, 9).underline && !s.style(60000, 9).italic);
}

void TestSheet::mixedAndUniformBlocks() {
    Sheet s;
    // An untouched sheet has a single style, so the answer for the whole sheet is one id.
    QCOMPARE(s.styleIdsIn(Range::wholeSheet()).size(), 1);
    bold(s, Range{1, 1, 1, 2});
    QCOMPARE(s.styleIdsIn(Range{1, 1, 1, 2}).size(), 1);
    // Row 1 of the block is bold and row 2 is plain. Cells with equal styles share an id, so four
    // cells give two.
    QCOMPARE(s.styleIdsIn(Range{1, 1, 2, 2}).size(), 2);
    bold(s, Range::columns(4, 5));
    QCOMPARE(s.styleIdsIn(Range::columns(4, 5)).size(), 1);
    // Column 3 is plain and column 4 is bold, so the block is mixed though no cell has been
    // filled.
    QCOMPARE(s.styleIdsIn(Range::columns(3, 4)).size(), 2);
    // A row format shows through where the row crosses the block.
    s.format(Range::rows(10, 10), [](Style& st) { st.italic = true; });
    // Column 6 has no format of its own, but F10 takes the italic of row 10, which makes two
    // styles.
    QCOMPARE(s.styleIdsIn(Range::columns(6, 6)).size(), 2);
    QCOMPARE(s.styleIdsIn(Range{10, 6, 10, 8}).size(), 1);
}

void TestSheet::formatThatChangesNothingIsNoChange() {
    Sheet s;
    s.setInput(1, 1, "x");
    // The input left an undo step. It is cleared so that canUndo answers for the two format calls
    // alone.
    s.clearUndo();
    QSignalSpy changed(&s, &Sheet::changed);
    // The callback sets what the cells already have. That must not send a signal, leave an undo
    // step or create any of the 2500 cells, which the null cell at the end confirms.
    s.format(Range{1, 1, 50, 50}, [](Style& st) { st.fontName = kDefaultFontName; });
    s.format(Range::columns(1, 3), [](Style& st) { st.fontSize = kDefaultFontSize; });
    QCOMPARE(changed.count(), 0);
    QVERIFY(!s.canUndo());
    QCOMPARE(s.cell(2, 2), nullptr);
}

void TestSheet::undoReversesWholeGroups() {
    Sheet s;
    s.setInput(1, 1, "5");
    s.setInput(2, 1, "=A1*2");
    {
        // The group closes when g leaves the braces, so everything inside them becomes one undo
        // step.
        Sheet::Group g(s);
        s.setInput(1, 1, "7");
        bold(s, Range{1, 1, 2, 1});
        s.merge(Range{1, 2, 2, 3});
    }
    QCOMPARE(s.text(2, 1), QString("14"));
    // One call takes back the input, the bold and the merge together, and A2 is recalculated from
    // 14 to 10.
    QVERIFY(s.undo());
    QCOMPARE(s.text(1, 1), QString("5"));
    QCOMPARE(s.text(2, 1), QString("10"));
    QVERIFY(!s.style(1, 1).bold);
    QVERIFY(s.merges().isEmpty());
    // Two more steps remain, one for each of the single inputs before the group.
    QVERIFY(s.undo());
    QVERIFY(s.undo());
    QVERIFY(s.isEmpty());
    // With nothing left to take back, undo reports false.
    QVERIFY(!s.undo());
}

void TestSheet::deletedAndInsertedLinesMoveEverything() {
    Sheet s;
    fill(s);
    // Row 2 goes and the rows below move up. A1:A3 shrinks to A1:A2 and sums 1 + 3 = 4, and the
    // formula that read A2 loses its reference.
    QVERIFY(s.deleteRows(2, 1));
    QCOMPARE(s.text(2, 1), QString("3"));
    QCOMPARE(s.formula(3, 1), QString("=SUM(A1:A2)"));
    QCOMPARE(s.text(3, 1), QString("4"));
    QCOMPARE(s.formula(4, 3), QString("=#REF!*10"));
    QCOMPARE(s.text(4, 3), errors::kRef);
    // The inner parentheses keep the macro from splitting its arguments at the commas between the
    // braces.
    QCOMPARE(s.merges(), QList<Range>{(Range{5, 1, 6, 2})});
    QCOMPARE(s.rowHeight(2), 600);
    QCOMPARE(s.style(2, 3).fillColor, 255);

    // Two columns go in before A, so every column number grows by 2: the width of column 2 is now
    // at 4 and the merge starts at column 3.
    QVERIFY(s.insertColumns(1, 2));
    QCOMPARE(s.text(2, 3), QString("3"));
    QCOMPARE(s.formula(3, 3), QString("=SUM(C1:C2)"));
    QCOMPARE(s.columnWidth(4), 2000);
    QCOMPARE(s.merges(), QList<Range>{(Range{5, 3, 6, 4})});
    QVERIFY(s.style(1, 3).bold);
}

void TestSheet::undoOfLinesRestoresTheSheet() {
    Sheet s;
    fill(s);
    // The written HTML serves as a snapshot of the sheet, so one comparison covers values,
    // formulas, formats, merges and sizes.
    const QString before = writeHtml(s);
    QVERIFY(s.deleteRows(1, 2));
    QVERIFY(s.insertColumns(2, 3));
    QVERIFY(s.deleteColumns(1, 1));
    QVERIFY(s.insertRows(3, 4));
    QVERIFY(writeHtml(s) != before);
    // Each insertion or deletion is an undo step of its own, taken back in reverse order.
    for (int i = 0; i < 4; ++i)
        QVERIFY(s.undo());
    QCOMPARE(writeHtml(s), before);
    // C5 lost its reference when row 2 was deleted. Undo has to bring back the formula and its
    // live result, 2 * 10.
    QCOMPARE(s.text(5, 3), QString("20"));
}

void TestSheet::insertionThatWouldDropContentIsRefused() {
    Sheet s;
    s.setInput(kMaxRows, 1, "last");
    // One column is left free at the right edge, so a single insertion fits and the second does
    // not.
    s.setInput(1, kMaxColumns - 1, "right");
    // The insertion would push the last row's content off the sheet, so it is refused as a whole.
    QVERIFY(!s.insertRows(1, 1));
    QVERIFY(s.insertColumns(1, 1));
    QVERIFY(!s.insertColumns(1, 1));
    // Both texts moved by exactly one column, which shows that the refused calls changed nothing.
    QCOMPARE(s.text(kMaxRows, 2), QString("last"));
    QCOMPARE(s.text(1, kMaxColumns), QString("right"));
}

void TestSheet::mergeKeepsTheTopLeftContent() {
    Sheet s;
    s.setInput(1, 1, "a");
    s.setInput(1, 2, "b");
    s.setInput(2, 2, "c");
    // Only the top left cell keeps its content, so the "b" is dropped.
    s.merge(Range{1, 1, 1, 2});
    QCOMPARE(s.text(1, 1), QString("a"));
    QCOMPARE(s.text(1, 2), QString());
    // A block that cuts a merged block grows over it, and the two become one.
    s.merge(Range{1, 2, 2, 2});
    QCOMPARE(s.merges(), QList<Range>{(Range{1, 1, 2, 2})});
    QCOMPARE(s.text(2, 2), QString());
    QCOMPARE(s.mergeAt(2, 2), std::optional<Range>(Range{1, 1, 2, 2}));
    // Any cell of the block is enough to undo the merge. A second call finds none there and
    // reports false.
    QVERIFY(s.unmerge(Range::cell(2, 1)));
    QVERIFY(!s.unmerge(Range::cell(2, 1)));
    QVERIFY(s.merges().isEmpty());
}

void TestSheet::usedRange() {
    Sheet s;
    // An empty sheet still gives a range, the cell A1, so callers need no special case.
    QCOMPARE(s.usedRange(), Range::cell(1, 1));
    s.setInput(5, 3, "x");
    // The range starts at the first used cell and not at A1.
    QCOMPARE(s.usedRange(), Range::cell(5, 3));
    bold(s, Range::cell(20, 20));  // an invisible format on an empty cell does not count
    QCOMPARE(s.usedRange(), Range::cell(5, 3));
    // A border is visible without content, so B8 widens the range to rows 5 to 8 and columns 2 to
    // 3.
    s.format(Range::cell(8, 2), [](Style& st) { st.borders[EdgeTop].weight = 1; });
    QCOMPARE(s.usedRange(), (Range{5, 2, 8, 3}));
    // A merged block counts as used even when it is empty, here up to row 10 and column 5.
    s.merge(Range{9, 4, 10, 5});
    QCOMPARE(s.usedRange(), (Range{5, 2, 10, 5}));
}

ORVO_TEST_GUILESS_MAIN(TestSheet)
#include "tst_sheet.moc"
