// The table editor control driven through its tools and keys: the toolbar following the
// selection, the font boxes, the palettes, auto-sum, merging, borders with their limits, find,
// and the documents (open in place or in a new window, save, save-as, failures).
#include "CellEditKit.h"
#include "tests/support/TestMain.h"

#include "platform/sheet/SheetHtml.h"
#include "platform/ui/Launcher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace celltest;
using namespace orvo::sheet;
using orvo::ui::Messages;

// Qt Test calls init() before and cleanup() after each test function, and again for each data row,
// so every run starts with its own window and folder. The tests press tools through the kit's
// helpers, then compare the sheet, the toolbar and the recorded messages. A slot ending in _data
// only feeds the test of the same name.
class TestCellEdit : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void sizeBoxFollowsTheSelection_data();
    void sizeBoxFollowsTheSelection();
    void formatToolsFollowAndApply();
    void fontBoxesApplyToTheSelection();
    void coloursFromThePalettes();
    void autoSum_data();
    void autoSum();
    void mergeJoinsTextsAndRefusesWholeColumns();
    void bordersThroughTheDialog();
    void borderLimits_data();
    void borderLimits();
    void findFirstAndNext();
    void openInPlaceOrInANewWindow();
    void savingNamedAndUnnamedDocuments();
    void failuresLeaveTheDocumentAlone();
    void savesTakeTheCellBeingTyped();
    void tablesBeyondTheSheetAreRefused();
    void gridToolAndHelp();

private:
    // Looked up through the editor on each call and not kept, so a test that has just opened a
    // document reads the sheet the editor holds at that moment.
    Sheet& sheet() { return *m_edit->sheet(); }
    SheetView* view() { return m_edit->spreadsheet(); }
    QString tempFile(const QString& name) { return m_dir->filePath(name); }
    void writeTable(const QString& path, const QString& a1);
    int editorWindows() const { return int(editorWindowList().size()); }
    static QList<frmCellEdit*> editorWindowList();

    // Both pointers are set again by init() for each run and belong to the window opened there;
    // nothing in this class deletes them.
    frmCellEdit* m_window = nullptr;
    cellEdit* m_edit = nullptr;
    // Replacing the pointer in init() destroys the previous directory together with its files, so
    // no test finds a file that an earlier one saved.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestCellEdit::init() {
    // Messages and launcher calls are recorded outside the test object and would otherwise carry
    // over; several tests compare exact counts. The reset comes before the window opens, so a
    // message shown while opening would be counted as well.
    Messages::reset();
    orvo::ui::Launcher::reset();
    m_dir = std::make_unique<QTemporaryDir>();
    m_window = openWindow();
    m_edit = m_window->cellEdit1;
}

void TestCellEdit::cleanup() {
    closeEditorWindows();
}

// Walks the application's top-level widgets, which include hidden ones. A count therefore says
// only that a window exists, and the tests check isVisible() separately.
QList<frmCellEdit*> TestCellEdit::editorWindowList() {
    QList<frmCellEdit*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<frmCellEdit*>(w))
            out << f;
    return out;
}

void TestCellEdit::writeTable(const QString& path, const QString& a1) {
    Sheet s;
    s.setInput(1, 1, a1);
    // The file is closed when f goes out of scope, so the whole table is on disk before the caller
    // lets the editor open it.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(writeHtml(s).toUtf8());
}

// sizeA goes to A1 and sizeB to B1. Sizes 12, 8 and 10 are expected by name and the others as
// digits, while two different sizes (12 and 14) must leave the box empty.
void TestCellEdit::sizeBoxFollowsTheSelection_data() {
    QTest::addColumn<int>("sizeA");
    QTest::addColumn<int>("sizeB");
    QTest::addColumn<QString>("shown");
    QTest::newRow("12 by its name") << 12 << 12 << "小四";
    QTest::newRow("8 by its name") << 8 << 8 << "六号";
    QTest::newRow("10 by its name") << 10 << 10 << "五号";
    QTest::newRow("11 as a number") << 11 << 11 << "11";
    QTest::newRow("72 as a number") << 72 << 72 << "72";
    QTest::newRow("13 outside the list") << 13 << 13 << "13";
    QTest::newRow("mixed") << 12 << 14 << "";
}

void TestCellEdit::sizeBoxFollowsTheSelection() {
    // At start-up the size shows as a number; names come with the first selection change.
    QCOMPARE(box(m_edit, "fontSize")->currentText(), QString("12"));
    QFETCH(int, sizeA);
    QFETCH(int, sizeB);
    QFETCH(QString, shown);
    // Rows and columns count from 1, and a Range is written as top row, left column, bottom row,
    // right column; {1, 1, 1, 2} below is A1:B1.
    sheet().format(Range::cell(1, 1), [&](Style& s) { s.fontSize = sizeA; });
    sheet().format(Range::cell(1, 2), [&](Style& s) { s.fontSize = sizeB; });
    // Selecting comes after the formatting because the box is refreshed by a selection change.
    view()->select(Range{1, 1, 1, 2});
    QCOMPARE(box(m_edit, "fontSize")->currentText(), shown);
}

void TestCellEdit::formatToolsFollowAndApply() {
    sheet().format(Range::cell(1, 1), [](Style& s) { s.bold = true; });
    view()->select(Range{1, 1, 2, 2});
    // Only A1 of the four cells is bold, and a mixed selection shows the tool as released.
    QVERIFY(!pressed(m_edit, "btnBold"));
    QVERIFY(pressed(m_edit, "btnLeft"));  // the general alignment shows as left
    QVERIFY(pressed(m_edit, "alignBottom"));
    QVERIFY(click(m_edit, "btnBold"));
    QVERIFY(pressed(m_edit, "btnBold"));
    // One press on a mixed selection makes all the cells bold and does not flip each one: A1 stays
    // bold, the other three join it, and a single style is left for the block.
    QCOMPARE(sheet().styleIdsIn(Range{1, 1, 2, 2}).size(), 1);
    QVERIFY(sheet().style(2, 2).bold);

    sheet().format(Range::cell(1, 1), [](Style& s) { s.hAlign = HAlignRight; });
    view()->select(Range{1, 1, 1, 2});
    // A1 is now right-aligned while B1 still has the general alignment, so none of the three tools
    // may claim the selection.
    QVERIFY(!pressed(m_edit, "btnLeft") && !pressed(m_edit, "btnCenter") && !pressed(m_edit, "btnRight"));
    QVERIFY(click(m_edit, "btnCenter"));
    // The alignment tools exclude one another; pressing one has to release the rest, and both
    // cells take the new value whatever they had before.
    QVERIFY(pressed(m_edit, "btnCenter") && !pressed(m_edit, "btnLeft") && !pressed(m_edit, "btnRight"));
    QCOMPARE(sheet().style(1, 1).hAlign, int(HAlignCenter));
    QCOMPARE(sheet().style(1, 2).hAlign, int(HAlignCenter));
    QVERIFY(click(m_edit, "alignTop"));
    QVERIFY(pressed(m_edit, "alignTop") && !pressed(m_edit, "alignBottom"));
    QCOMPARE(sheet().style(1, 2).vAlign, int(VAlignTop));
    QVERIFY(click(m_edit, "btnItalic"));
    QVERIFY(click(m_edit, "btnUnderline"));
    QVERIFY(sheet().style(1, 2).italic && sheet().style(1, 2).underline);
    // All of it is undone step by step with the sheet's own undo.
    QVERIFY(click(m_edit, "mnuUndo"));
    // Underline was the last tool pressed, so it is what a single undo must take away.
    QVERIFY(!sheet().style(1, 2).underline);
    // Undoing does not mark the document as unchanged.
    QVERIFY(m_edit->changeFlag);
}

void TestCellEdit::fontBoxesApplyToTheSelection() {
    view()->select(Range{1, 1, 2, 1});
    // The box accepts a size by name or by number: "五号" stores 10, and "8" stores 8, which the box
    // later shows as "六号".
    choose(m_edit, "fontSize", "五号");
    QCOMPARE(sheet().style(2, 1).fontSize, 10);
    choose(m_edit, "fontSize", "8");
    QCOMPARE(sheet().style(1, 1).fontSize, 8);
    // Moving away and back forces a selection change; selecting the same range again might not
    // refresh the box.
    view()->selectCell(3, 3);
    view()->select(Range{1, 1, 2, 1});
    QCOMPARE(box(m_edit, "fontSize")->currentText(), QString("六号"));

    // A typed size takes effect when the focus leaves the toolbar.
    QLineEdit* sizeText = box(m_edit, "fontSize")->lineEdit();
    sizeText->setFocus();
    // Without selecting the old text first, the digits would be added to it instead of replacing
    // it.
    sizeText->selectAll();
    QTest::keyClicks(sizeText, "13");
    // The model counts from 0, so index (0, 0) is the sheet's cell (1, 1). The click is what takes
    // the focus from the box, since no Enter is sent.
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {},
                      view()->visualRect(view()->model()->index(0, 0)).center());
    QCOMPARE(sheet().style(1, 1).fontSize, 13);
    // The row has to grow with the text: size 13 needs a height of at least 13 * 20 = 260 in the
    // sheet's units.
    QVERIFY(sheet().rowHeight(1) >= 13 * 20);
    sizeText->setFocus();
    sizeText->selectAll();
    // Text that is no number must be dropped when the focus leaves, with the size staying at 13.
    QTest::keyClicks(sizeText, "abc");
    view()->setFocus();
    QCOMPARE(sheet().style(1, 1).fontSize, 13);

    // A font name chosen over mixed sizes leaves the sizes alone.
    sheet().format(Range::cell(2, 1), [](Style& s) { s.fontSize = 20; });
    view()->select(Range{1, 1, 2, 1});
    // A1 has 13 and A2 has 20, so the box is empty. Choosing a font now must not apply that empty
    // text as a size.
    QCOMPARE(box(m_edit, "fontSize")->currentText(), QString());
    // Taking whatever name the box lists first keeps the test independent of the fonts installed
    // on the machine.
    const QString family = box(m_edit, "fontName")->itemText(0);
    choose(m_edit, "fontName", family);
    QCOMPARE(sheet().style(1, 1).fontName, family);
    QCOMPARE(sheet().style(1, 1).fontSize, 13);
    QCOMPARE(sheet().style(2, 1).fontSize, 20);
}

void TestCellEdit::coloursFromThePalettes() {
    view()->select(Range{1, 1, 1, 2});
    QVERIFY(click(m_edit, "miClrRed"));
    QCOMPARE(sheet().style(1, 2).fontColor, 255);
    QVERIFY(click(m_edit, "btnAuto"));
    QCOMPARE(sheet().style(1, 2).fontColor, 0);
    // The colour this tool sets is 192 in each channel, whatever its name suggests.
    QVERIFY(click(m_edit, "miClrGray50"));
    QCOMPARE(sheet().style(1, 1).fontColor, toRgb(QColor(192, 192, 192)));
    QVERIFY(click(m_edit, "bColorRed"));
    QCOMPARE(sheet().style(1, 1).fillColor, 255);
    QVERIFY(click(m_edit, "bColorAuto"));
    // The automatic fill is stored as 16777215, while the automatic font colour above is 0, so the
    // two palettes need different defaults.
    QCOMPARE(sheet().style(1, 1).fillColor, 16777215);

    answerColourDialog(QColor(10, 20, 30));
    QVERIFY(click(m_edit, "btnClrDefined"));
    QCOMPARE(sheet().style(1, 1).fontColor, toRgb(QColor(10, 20, 30)));
    QCOMPARE(Messages::dialogsShown().last().kind, orvo::ui::DialogKind::Colour);
    // An invalid QColor stands for a cancelled dialog. Its channels read as 0, so code that looked
    // only at the value would paint the fill black; the fill must stay 16777215.
    answerColourDialog(QColor());  // cancelled
    QVERIFY(click(m_edit, "bColorDefined"));
    QCOMPARE(sheet().style(1, 1).fillColor, 16777215);
    // The counterpart of the cancelled case: a valid black has to replace the colour (10, 20, 30)
    // set before.
    answerColourDialog(QColor(Qt::black));  // black chosen in the dialog is black
    QVERIFY(click(m_edit, "btnClrDefined"));
    QCOMPARE(sheet().style(1, 1).fontColor, 0);
}

// Each entry is a cell address, one space, and the text or formula; everything after the first
// space counts. The entries in "formulas" may also name cells that must keep their value.
void TestCellEdit::autoSum_data() {
    QTest::addColumn<QStringList>("values");  // "A1 5"
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QStringList>("formulas");  // "A5 =SUM(A1:A4)"
    QTest::addColumn<QString>("message");
    QStringList block;
    for (const char* col : {"A", "B", "C"})
        for (int row = 1; row <= 4; ++row)
            block << QStringLiteral("%1%2 %3").arg(col).arg(row).arg(row);
    // Row 5 of the selection is empty, so it receives the sums: column A holds 1 to 4 and A5
    // becomes =SUM(A1:A4).
    QTest::newRow("empty last row") << block << "A1:C5"
                                    << QStringList{"A5 =SUM(A1:A4)", "B5 =SUM(B1:B4)", "C5 =SUM(C1:C4)"}
                                    << "";
    // The last row has values, so the empty column D is used instead. Gaps do not shorten a sum:
    // B2 and C2 are empty, yet D2 still covers A2:C2.
    QTest::newRow("empty last column")
        << QStringList{"A1 1", "B1 2", "C1 3", "A2 1", "A3 1", "C3 4"} << "A1:D3"
        << QStringList{"D1 =SUM(A1:C1)", "D2 =SUM(A2:C2)", "D3 =SUM(A3:C3)"} << "";
    // With no empty line inside the selection the sums go below it. Row 3 is passed over for both
    // columns because A3 holds 9, although B3 is free, and that 9 is not summed: A4 covers only
    // A1:A2.
    QTest::newRow("full block, first free row")
        << QStringList{"A1 1", "B1 2", "A2 3", "B2 4", "A3 9"} << "A1:B2"
        << QStringList{"A4 =SUM(A1:A2)", "B4 =SUM(B1:B2)", "A3 9"} << "";
    // A single filled cell works like a full block of one: B3 is taken, so the sum lands in B4 and
    // covers B2 alone.
    QTest::newRow("one cell with a value")
        << QStringList{"B2 7", "B3 1"} << "B2" << QStringList{"B4 =SUM(B2:B2)", "B3 1"} << "";
    // The entry "B2 " has nothing after the space, so B2 is expected to stay empty and the message
    // is the only result.
    QTest::newRow("one empty cell") << QStringList{} << "B2" << QStringList{"B2 "} << "不能进行运算!";
}

void TestCellEdit::autoSum() {
    QFETCH(QStringList, values);
    QFETCH(QString, selection);
    QFETCH(QStringList, formulas);
    QFETCH(QString, message);
    for (const QString& v : values) {
        // The addresses are dereferenced without a check, so every data row has to hold ones that
        // parseCell and parseRange can read.
        const auto at = parseCell(v.section(' ', 0, 0));
        sheet().setInput(at->row, at->column, v.section(' ', 1));
    }
    view()->select(*parseRange(selection));
    QVERIFY(click(m_edit, "sum"));
    for (const QString& f : formulas) {
        const auto at = parseCell(f.section(' ', 0, 0));
        const QString expected = f.section(' ', 1);
        // A cell without a formula is compared by its text, which lets an entry such as "A3 9"
        // check that an input was not overwritten.
        QCOMPARE(sheet().hasFormula(at->row, at->column) ? sheet().formula(at->row, at->column)
                                                         : sheet().text(at->row, at->column),
                 expected);
    }
    QCOMPARE(messagesShown(), message.isEmpty() ? QStringList() : QStringList{message});
    // The sums are one change: one undo takes them all back.
    if (message.isEmpty()) {
        QVERIFY(view()->undo());
        for (const QString& f : formulas)
            if (f.contains("=SUM")) {
                // Entries that only name kept values are skipped here, since the undo has to empty
                // just the cells that received a sum.
                const auto at = parseCell(f.section(' ', 0, 0));
                QCOMPARE(sheet().text(at->row, at->column), QString());
            }
    }
}

void TestCellEdit::mergeJoinsTextsAndRefusesWholeColumns() {
    sheet().setInput(1, 1, " x ");
    sheet().setInput(1, 2, "y");
    view()->select(Range{1, 1, 1, 2});
    QVERIFY(click(m_edit, "mergeCell"));
    // The inner parentheses keep the preprocessor from splitting the macro argument at the commas
    // of Range{1, 1, 1, 2}.
    QCOMPARE(sheet().merges(), QList<Range>{(Range{1, 1, 1, 2})});
    // The expected text fits trimming each cell and following it with one space: " x " gives "x "
    // and "y" gives "y ", hence the trailing space.
    QCOMPARE(sheet().text(1, 1), QString("x y "));
    QVERIFY(view()->undo());
    // One undo has to bring back both the text that moved and the separate cells.
    QCOMPARE(sheet().text(1, 2), QString("y"));
    QVERIFY(sheet().merges().isEmpty());

    view()->select(Range::columns(1, 2));
    QVERIFY(click(m_edit, "mergeCell"));
    QCOMPARE(messagesShown(), QStringList{"不能合并!"});
    QCOMPARE(Messages::shown().last().icon, orvo::ui::Icon::Information);
    QVERIFY(sheet().merges().isEmpty());

    // Whole rows may be merged where whole columns may not. The cells are empty, and the joined
    // text must stay empty too, without separators piling up.
    view()->select(Range::rows(3, 4));
    QVERIFY(click(m_edit, "mergeCell"));
    QCOMPARE(sheet().merges(), QList<Range>{Range::rows(3, 4)});
    QCOMPARE(sheet().text(3, 1), QString());
    // One cell of a merged area is enough to undo the merge; the whole area need not be selected.
    view()->selectCell(3, 1);
    QVERIFY(click(m_edit, "unMergeCell"));
    QVERIFY(sheet().merges().isEmpty());
}

void TestCellEdit::bordersThroughTheDialog() {
    // A1 lies directly above the block A2:B3 selected next, so its bottom line and the top line of
    // A2 are the same line on screen.
    sheet().format(Range::cell(1, 1), [](Style& s) {
        s.borders[EdgeBottom] = Border{3, 0, LineStyle::Solid};
    });
    view()->select(Range{2, 1, 3, 2});
    // The steps are handed over before the tool is pressed because they have to run while the
    // dialog is open.
    whenBorderDialogOpens([](frmCellBorderSet* d) {
        d->btnBoard(6)->click();  // the four edges
        d->lineWeight(2)->click();
        d->paletteTool(255)->trigger();
        // Weight and colour go to the lines picked last. The edges keep weight 2 and colour 255
        // although the inside lines then get weight 1 and colour 0.
        d->btnBoard(9)->click();  // the inside lines
        d->lineWeight(1)->click();
        d->paletteTool(0)->trigger();
        d->okButton()->click();
    });
    QVERIFY(click(m_edit, "border"));
    const Border edge{2, 255, LineStyle::Solid};
    const Border inside{1, 0, LineStyle::Solid};
    QCOMPARE(sheet().style(2, 1).borders[EdgeTop], edge);
    QCOMPARE(sheet().style(2, 2).borders[EdgeTop], edge);
    QCOMPARE(sheet().style(3, 1).borders[EdgeLeft], edge);
    QCOMPARE(sheet().style(2, 2).borders[EdgeRight], edge);
    QCOMPARE(sheet().style(3, 2).borders[EdgeBottom], edge);
    // Inside lines are read from the cell above or to the left of them: the bottom of A2, and the
    // right sides of A2 and A3.
    QCOMPARE(sheet().style(2, 1).borders[EdgeBottom], inside);
    QCOMPARE(sheet().style(2, 1).borders[EdgeRight], inside);
    QCOMPARE(sheet().style(3, 1).borders[EdgeRight], inside);
    // The line above the block is one line: the cell above gives up its own edge there.
    QVERIFY(sheet().style(1, 1).borders[EdgeBottom].isNone());

    // Cancelled: nothing changes; "none" clears.
    whenBorderDialogOpens([](frmCellBorderSet* d) {
        // A weight is picked before cancelling, so that an edit which leaked out of the dialog
        // would show on the edge checked below.
        d->lineWeight(3)->click();
        d->cancelButton()->click();
    });
    QVERIFY(click(m_edit, "border"));
    QCOMPARE(sheet().style(2, 1).borders[EdgeTop], edge);
    whenBorderDialogOpens([](frmCellBorderSet* d) {
        d->btnBoard(5)->click();
        d->okButton()->click();
    });
    QVERIFY(click(m_edit, "border"));
    for (int e = 0; e < 4; ++e)
        QVERIFY(sheet().style(2, 1).borders[size_t(e)].isNone());
    QVERIFY(m_edit->changeFlag);
}

// 500 rows pass with 10 columns, so the row count alone does not decide. 200 x 60 (12000 cells) is
// still applied and 201 x 61 (12261 cells) is refused.
void TestCellEdit::borderLimits_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<bool>("applied");
    QTest::newRow("500 x 10") << 500 << 10 << true;
    QTest::newRow("200 x 60") << 200 << 60 << true;
    QTest::newRow("201 x 61") << 201 << 61 << false;
}

void TestCellEdit::borderLimits() {
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(bool, applied);
    view()->select(Range{1, 1, rows, columns});
    whenBorderDialogOpens([](frmCellBorderSet* d) {
        d->btnBoard(0)->click();
        d->okButton()->click();
    });
    QVERIFY(click(m_edit, "border"));
    // The far corner is read, so borders that stopped part-way through the block would be noticed;
    // a weight of 0 means no line was set.
    QCOMPARE(sheet().style(rows, columns).borders[EdgeBottom].weight, applied ? 1 : 0);
    QCOMPARE(messagesShown(), applied ? QStringList() : QStringList{"选择的表格过多,不能进行操作!"});
}

void TestCellEdit::findFirstAndNext() {
    sheet().setInput(1, 3, "Alpha");
    sheet().setInput(2, 1, "beta");
    sheet().setInput(2, 2, "ALPHABET");
    sheet().setInput(4, 2, "other");
    QLineEdit* findText = m_edit->bar()->tool("barStandard", "FindText")->lineEdit();
    findText->setText("alpha");
    // Starting at C3, after both matches, shows that "Find" searches from the top and not from the
    // active cell.
    view()->selectCell(3, 3);
    QVERIFY(click(m_edit, "Find"));
    // C1 comes before B2, so the search runs along each row before going down. "ALPHABET" matches
    // next, which shows that case is ignored and part of a cell is enough.
    QCOMPARE(view()->selectionAddress(), QString("C1"));
    QVERIFY(click(m_edit, "FindNext"));
    QCOMPARE(view()->selectionAddress(), QString("B2"));
    QVERIFY(click(m_edit, "FindNext"));
    QCOMPARE(messagesShown(), QStringList{"查找结束!"});
    // A search that finds nothing further reports it and leaves the selection on the last match.
    QCOMPARE(view()->selectionAddress(), QString("B2"));

    // An empty search text finds the next cell that shows anything.
    findText->clear();
    view()->selectCell(2, 2);
    QVERIFY(click(m_edit, "FindNext"));
    QCOMPARE(view()->selectionAddress(), QString("B4"));
    // Beyond the used range there is nothing to find; find first then keeps A1.
    view()->selectCell(9, 1);
    findText->setText("zzz");
    QVERIFY(click(m_edit, "FindNext"));
    QVERIFY(click(m_edit, "Find"));
    // One message came from the earlier search for "alpha" and two from "zzz"; the empty search
    // found B4 and added none.
    QCOMPARE(messagesShown().size(), 3);
    QCOMPARE(view()->selectionAddress(), QString("A1"));
}

void TestCellEdit::openInPlaceOrInANewWindow() {
    const QString path = tempFile("stock.TBL");
    writeTable(path, "库存");
    // An empty path stands for a cancelled file dialog: no name is taken and no window opens.
    answerFileDialogs(QString());
    QVERIFY(click(m_edit, "open"));
    QVERIFY(m_edit->sPath.isEmpty());
    QCOMPARE(editorWindows(), 1);

    answerFileDialogs(path);
    QVERIFY(click(m_edit, "open"));
    QCOMPARE(m_edit->sPath, path);
    QCOMPARE(m_window->windowTitle(), QString("stock.TBL"));
    QCOMPARE(sheet().text(1, 1), QString("库存"));
    // Loading a file fills the sheet but must not count as an edit.
    QVERIFY(!m_edit->changeFlag);
    QCOMPARE(Messages::dialogsShown().last().kind, orvo::ui::DialogKind::OpenFile);

    // A named document stays; the same file opens a second time in a window of its own.
    QVERIFY(click(m_edit, "open"));
    // The dialog answer given earlier still holds, so this second open gets the same path again.
    QCOMPARE(editorWindows(), 2);
    frmCellEdit* second = nullptr;
    // The new window is found by leaving out the known ones, as the order of the top-level widgets
    // is not defined.
    for (frmCellEdit* w : editorWindowList())
        if (w != m_window)
            second = w;
    QVERIFY(second && second->isVisible());
    QCOMPARE(second->cellEdit1->sPath, path);
    QCOMPARE(second->windowTitle(), QString("stock.TBL"));
    QVERIFY(!second->cellEdit1->changeFlag);

    // "new" opens a further empty window even beside an empty one.
    QVERIFY(click(second->cellEdit1, "new"));
    QCOMPARE(editorWindows(), 3);
    frmCellEdit* third = nullptr;
    for (frmCellEdit* w : editorWindowList())
        if (w != m_window && w != second)
            third = w;
    QVERIFY(third && third->isVisible());
    QCOMPARE(third->windowTitle(), QString("数据格式编辑器"));
    QVERIFY(third->cellEdit1->sPath.isEmpty() && third->cellEdit1->sheet()->isEmpty());
}

void TestCellEdit::savingNamedAndUnnamedDocuments() {
    typeAt(m_edit, 1, 1, "42");
    QVERIFY(m_edit->changeFlag);
    answerFileDialogs(QString());
    // A cancelled dialog makes doSave() return false, and the document stays unnamed and changed,
    // so a caller can tell that nothing was written.
    QVERIFY(!m_edit->doSave());
    QVERIFY(m_edit->sPath.isEmpty());
    QVERIFY(m_edit->changeFlag);
    QCOMPARE(Messages::dialogsShown().last().title, QString("另存为"));
    // The file dialog is told not to ask about replacing a file, because the editor asks that
    // itself, as the save-as part below checks.
    QVERIFY(!Messages::dialogsShown().last().confirmOverwrite);

    // The dialog starts among the user's documents; a name typed without its extension is saved
    // with it, where the program's own open dialog lists it.
    QCOMPARE(Messages::dialogsShown().last().directory,
             QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    const QString bare = tempFile("report.TBL");
    answerFileDialogs(tempFile("report"));
    QVERIFY(click(m_edit, "save"));
    QVERIFY(QFile::exists(bare));
    QVERIFY(!QFile::exists(tempFile("report")));
    QCOMPARE(m_edit->sPath, bare);
    QCOMPARE(m_window->windowTitle(), QString("report.TBL"));
    QVERIFY(!m_edit->changeFlag);
    QVERIFY(QDir::match(QStringLiteral("*.TBL *.tbl"), QFileInfo(bare).fileName()));

    // A named document is written again without a question.
    typeAt(m_edit, 2, 1, "43");
    // The recorder keeps every dialog since init(), so "no new dialog" is checked against the
    // count taken here.
    const int dialogs = Messages::dialogsShown().size();
    QVERIFY(click(m_edit, "save"));
    QCOMPARE(Messages::dialogsShown().size(), dialogs);
    QVERIFY(Messages::shown().isEmpty());
    // Reading into a separate sheet compares what is on disk, not what the editor still holds in
    // memory.
    Sheet back;
    QVERIFY(readHtmlFile(bare, back).ok());
    QCOMPARE(back.text(2, 1), QString("43"));

    // Save-as onto an existing file asks; No keeps everything.
    const QString other = tempFile("other.TBL");
    writeTable(other, "old");
    typeAt(m_edit, 3, 1, "44");
    answerFileDialogs(other);
    // The answer has to be queued before the click, since the question comes up during the save.
    // No uses it up, and Yes is queued separately for the second try.
    Messages::queueAnswers({orvo::ui::AnswerNo});
    QVERIFY(click(m_edit, "saveAs"));
    QCOMPARE(messagesShown(), QStringList{"文件 " + other + " 已存在。\r要替换它吗?"});
    QCOMPARE(Messages::shown().last().title, QString("另存为"));
    QCOMPARE(m_edit->sPath, bare);
    QVERIFY(m_edit->changeFlag);
    Messages::queueAnswers({orvo::ui::AnswerYes});
    QVERIFY(m_edit->saveAs());
    QCOMPARE(m_edit->sPath, other);
    QVERIFY(!m_edit->changeFlag);
}

void TestCellEdit::failuresLeaveTheDocumentAlone() {
    const QString bad = tempFile("no/such/folder/x.TBL");
    typeAt(m_edit, 1, 1, "1");
    answerFileDialogs(bad);
    QVERIFY(!m_edit->doSave());
    QCOMPARE(messagesShown(),
             QStringList{bad + "\r没有打开该文件的权限。\r请向文件所有者或管理员联系以获得相应权限。"});
    QCOMPARE(Messages::shown().last().icon, orvo::ui::Icon::Critical);
    // The name is taken over only after a successful write; a failed save must leave the document
    // unnamed and still marked as changed.
    QVERIFY(m_edit->sPath.isEmpty());
    QVERIFY(m_edit->changeFlag);

    // A file that cannot be read changes nothing, so a later save cannot overwrite it with
    // what the editor held.
    const QString good = tempFile("good.TBL");
    writeTable(good, "kept");
    QVERIFY(m_edit->setHTMLURL(good));
    QVERIFY(m_edit->changeFlag);  // left to the caller
    // Cleared by hand so that the check after the failed opens can tell whether one of them set it
    // again.
    m_edit->changeFlag = false;
    const QString notATable = tempFile("notes.htm");
    QFile f(notATable);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("<p>no table</p>");
    // f lives until the end of the test, so it is closed here to get the text to disk before the
    // editor reads it.
    f.close();
    // Drops the message of the failed save above, leaving the count of 2 to the two failed opens
    // below.
    Messages::reset();
    QVERIFY(!m_edit->setHTMLURL(notATable));
    QVERIFY(!m_edit->openPath(tempFile("missing.TBL")));
    QCOMPARE(messagesShown().size(), 2);
    QVERIFY(messagesShown().first().startsWith(notATable + "\r"));
    QCOMPARE(m_edit->sPath, good);
    QVERIFY(!m_edit->changeFlag);
    QCOMPARE(sheet().text(1, 1), QString("kept"));
    // The document already had a name when openPath() ran; a failed open must not leave an extra
    // window behind.
    QCOMPARE(editorWindows(), 1);
}

// A save while a cell is still being typed into writes what was typed: by the tool, and by the
// program's own save (closing with a save) alike.
void TestCellEdit::savesTakeTheCellBeingTyped() {
    const QString file = tempFile("typed.TBL");
    answerFileDialogs(file);
    view()->selectCell(2, 2);
    // The target is asked for again at each key: the first one opens the cell editor, which then
    // has to receive the second. No Enter is sent, so the text is still uncommitted.
    for (QChar c : QString("77"))
        QTest::keyClick(keyTarget(m_edit), c.toLatin1());
    QVERIFY(keyTarget(m_edit) != view());  // the cell editor is open
    QVERIFY(click(m_edit, "save"));
    Sheet back;
    QVERIFY(readHtmlFile(file, back).ok());
    QCOMPARE(back.text(2, 2), QString("77"));
    // The save takes in the typed text without moving on to the next row, as Enter might.
    QCOMPARE(view()->activeCell().row, 2);

    view()->selectCell(3, 1);
    for (QChar c : QString("88"))
        QTest::keyClick(keyTarget(m_edit), c.toLatin1());
    QVERIFY(keyTarget(m_edit) != view());  // the cell editor is open
    // The document has a name by now, so doSave() writes to the same file; it must close the cell
    // editor itself, without the tool's help.
    QVERIFY(m_edit->doSave());
    QVERIFY(keyTarget(m_edit) == view());
    Sheet again;
    QVERIFY(readHtmlFile(file, again).ok());
    QCOMPARE(again.text(3, 1), QString("88"));
}

// A table larger than the sheet is refused with its size, so that it is never cut and saved
// over.
void TestCellEdit::tablesBeyondTheSheetAreRefused() {
    const QString wide = tempFile("wide.TBL");
    QFile f(wide);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The first row holds only two cells, but the second spans 299 columns: 1 + 299 = 300, beyond
    // the 256 the sheet has.
    f.write("<table><tr><td>a</td><td colspan=299>b</td></tr><tr><td>c</td></tr></table>");
    f.close();
    typeAt(m_edit, 1, 1, "mine");
    m_edit->changeFlag = false;
    QVERIFY(!m_edit->setHTMLURL(wide));
    QCOMPARE(messagesShown(),
             QStringList{wide + "\r文件中的表格有 2 行 300 列,超出了表格的范围(65536 行 256 列),不能打开。"});
    QCOMPARE(sheet().text(1, 1), QString("mine"));
    QVERIFY(m_edit->sPath.isEmpty());
}

void TestCellEdit::gridToolAndHelp() {
    QVERIFY(m_edit->showGridLine());
    QVERIFY(m_edit->bar()->tool("barStandard", "grid")->isChecked());
    QVERIFY(click(m_edit, "grid"));
    QVERIFY(!m_edit->showGridLine());
    QVERIFY(!m_edit->bar()->tool("barStandard", "grid")->isChecked());
    // Setting the property from code has to move the tool as well, just as pressing the tool
    // changed the property above.
    m_edit->setShowGridLine(true);
    QVERIFY(m_edit->bar()->tool("barStandard", "grid")->isChecked());

    // Help opens the editor's own page when the installation has one, else nothing.
    orvo::ui::Launcher::setInstallationFolder(m_dir->path());
    m_edit->helpButton()->click();
    QVERIFY(orvo::ui::Launcher::calls().isEmpty());
    QVERIFY(QDir(m_dir->path()).mkpath("help"));
    QFile page(m_dir->filePath("help/" + cellEdit::kHelpFile));
    // Opening for writing creates the page; it stays empty, as only its existence matters here.
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.close();
    m_edit->helpButton()->click();
    QCOMPARE(orvo::ui::Launcher::calls().size(), 1);
    QCOMPARE(orvo::ui::Launcher::calls().first().kind, orvo::ui::LaunchCall::OpenHelp);
    QVERIFY(!m_edit->bar()->tool("barStandard", "replace")->isEnabled());
}

// The class is declared in a .cpp file, so the moc output for its Q_OBJECT has to be included
// after it, at the end.
ORVO_TEST_MAIN(TestCellEdit)
#include "tst_celledit.moc"
