// A1 addresses and formulas: parsing, evaluation with its error values, recalculation on change
// (chains, circles) and how references follow inserted, deleted and copied cells.
#include "platform/sheet/A1.h"
#include "platform/sheet/Formula.h"
#include "platform/sheet/Sheet.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace orvo::sheet;

// Each test whose name has a twin ending in _data runs once per row of that twin's table. QTest
// calls the twin first, and the test then reads its row with QFETCH, by column name and exact
// type. Every test builds its own Sheet or works on parsed values alone, so no state passes from
// one row or test to the next. The tables hold the rules of the formula language; the tests
// without a table follow one sheet through several edits.
class TestFormula : public QObject {
    Q_OBJECT
private slots:
    void addresses_data();
    void addresses();
    void columnLetters_data();
    void columnLetters();
    void evaluation_data();
    void evaluation();
    void blanksEmptyTextsAndTexts_data();
    void blanksEmptyTextsAndTexts();
    void recalculatesDependentsOnChange();
    void longChainsDoNotExhaustTheStack();
    void circularReferencesShowAnErrorUntilBroken();
    void shifted_data();
    void shifted();
    void translated_data();
    void translated();
    void limitsRefuseOverlongFormulas();
};

// An empty canonical address marks input that parseRange must refuse. The zero sizes in those rows
// are placeholders, because the test returns before it reads them.
void TestFormula::addresses_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("canonical");  // empty: refused
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::newRow("cell") << "B3"
                          << "B3" << 1 << 1;
    QTest::newRow("block") << "a1:c5"
                           << "A1:C5" << 5 << 3;
    // Corners may come in either order. C5:A1 is normalized to its top left and bottom right, so
    // the counts come out positive.
    QTest::newRow("reversed block") << "C5:A1"
                                    << "A1:C5" << 5 << 3;
    // Dollar signs are accepted but not written back by rangeAddress; absolute marks matter only
    // inside formulas.
    QTest::newRow("dollars") << "$A$1:$B$2"
                             << "A1:B2" << 2 << 2;
    // Row-only addresses span all columns: 3:5 covers 5 - 3 + 1 = 3 rows of kMaxColumns cells.
    QTest::newRow("whole rows") << "3:5"
                                << "3:5" << 3 << kMaxColumns;
    QTest::newRow("whole columns") << "A:C"
                                   << "A:C" << kMaxRows << 3;
    // The full block is whole rows and whole columns at once. The row form wins in the canonical
    // address, so code comparing addresses must expect 1:65536 here and not A:IV.
    QTest::newRow("whole sheet") << "A1:IV65536"
                                 << "1:65536" << kMaxRows << kMaxColumns;
    QTest::newRow("last column") << "IV1"
                                 << "IV1" << 1 << 1;
    // IW would be column 257. An address past the edge is refused and not clamped to the last
    // column.
    QTest::newRow("beyond the columns") << "IW1"
                                        << "" << 0 << 0;
    QTest::newRow("beyond the rows") << "A65537"
                                     << "" << 0 << 0;
    QTest::newRow("row 0") << "A0"
                           << "" << 0 << 0;
    // Both ends must be of one kind: a cell paired with a bare row number is no range.
    QTest::newRow("mixed kinds") << "A1:3"
                                 << "" << 0 << 0;
    QTest::newRow("garbage") << "A1B"
                             << "" << 0 << 0;
}

void TestFormula::addresses() {
    QFETCH(QString, address);
    QFETCH(QString, canonical);
    const auto r = parseRange(address);
    // Parsing must succeed exactly when a canonical address is given, so a refused address that
    // suddenly parses fails here too.
    QCOMPARE(r.has_value(), !canonical.isEmpty());
    // Without a range there is nothing to compare, and reading the empty optional below would be
    // undefined.
    if (!r)
        return;
    QCOMPARE(rangeAddress(*r), canonical);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QCOMPARE(r->rowCount(), rows);
    QCOMPARE(r->columnCount(), columns);
}

// Column letters count in base 26 without a zero digit: Z is 26, AA is 26 + 1 = 27 and AZ is 26 +
// 26 = 52. The rows sit on both sides of the step from one letter to two.
void TestFormula::columnLetters_data() {
    QTest::addColumn<QString>("letters");
    QTest::addColumn<int>("number");
    QTest::newRow("A") << "A" << 1;
    QTest::newRow("Z") << "Z" << 26;
    QTest::newRow("AA") << "AA" << 27;
    QTest::newRow("AZ") << "AZ" << 52;
    QTest::newRow("IV") << "IV" << 256;
}

void TestFormula::columnLetters() {
    QFETCH(QString, letters);
    QFETCH(int, number);
    QCOMPARE(columnNumber(letters), number);
    // The namespace has to be written out: inside this class the plain name finds the test method,
    // which hides the function under test.
    QCOMPARE(orvo::sheet::columnLetters(number), letters);
}

// Each row gives what is typed, what the cell shows and what the sheet writes back. A valid
// formula comes back in a normal form, with names and references in capitals; one that cannot be
// parsed comes back as typed.
void TestFormula::evaluation_data() {
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("text");  // the formula as the sheet writes it back
    // Fixture: A1..A3 = 1, 2, 3; A4 = "x"; A5 empty; B1 = the text "12".
    QTest::newRow("precedence") << "=1+2*3"
                                << "7"
                                << "=1+2*3";
    QTest::newRow("parentheses") << "=(1+2)*3"
                                 << "9"
                                 << "=(1+2)*3";
    // The sign binds tighter than the power, as in spreadsheets: (-2)^2 = 4, where common
    // mathematical notation would give -4.
    QTest::newRow("sign before power") << "=-2^2"
                                       << "4"
                                       << "=-2^2";
    QTest::newRow("division") << "=10/4"
                              << "2.5"
                              << "=10/4";
    // In binary floating point this sum is 0.30000000000000004, so the shown text has to be
    // rounded to fewer digits.
    QTest::newRow("decimal sum") << "=0.1+0.2"
                                 << "0.3"
                                 << "=0.1+0.2";
    QTest::newRow("references") << "=a1+A2"
                                << "3"
                                << "=A1+A2";
    QTest::newRow("sum") << "=sum(A1:A3)"
                         << "6"
                         << "=SUM(A1:A3)";
    // A4 holds text and A5 is blank. An aggregate skips both when it reads them through a block,
    // which leaves 1 + 2 + 3.
    QTest::newRow("sum skips text and empty") << "=SUM(A1:A5)"
                                              << "6"
                                              << "=SUM(A1:A5)";
    // The formula stands in C10, outside column A. Inside that column it would read itself and
    // show the circular error.
    QTest::newRow("sum of a whole column") << "=SUM(A:A)"
                                           << "6"
                                           << "=SUM(A:A)";
    // Row 1 holds the number 1 and the text "12". The text is skipped although it looks like a
    // number, so the sum is 1 and not 13.
    QTest::newRow("sum of a whole row") << "=SUM(1:1)"
                                        << "1"
                                        << "=SUM(1:1)";
    QTest::newRow("sum of arguments") << "=SUM(A1,A2,10)"
                                      << "13"
                                      << "=SUM(A1,A2,10)";
    // The divisor is the count of numbers, 3, and not the 5 cells of the block: 6 / 3 = 2.
    QTest::newRow("average") << "=AVERAGE(A1:A5)"
                             << "2"
                             << "=AVERAGE(A1:A5)";
    QTest::newRow("min") << "=MIN(A1:A3)"
                         << "1"
                         << "=MIN(A1:A3)";
    QTest::newRow("max") << "=MAX(A1:A3,-4)"
                         << "3"
                         << "=MAX(A1:A3,-4)";
    // The block has ten cells, but only A1 to A3 are numbers; the text "12" in B1 is not counted.
    QTest::newRow("count numbers only") << "=COUNT(A1:B5)"
                                        << "3"
                                        << "=COUNT(A1:B5)";
    QTest::newRow("empty cell is zero") << "=A5*2"
                                        << "0"
                                        << "=A5*2";
    // An operator converts text that reads as a number, 12 + 1 = 13, while the aggregates above
    // skip the same cell.
    QTest::newRow("numeric text in arithmetic") << "=B1+1"
                                                << "13"
                                                << "=B1+1";
    QTest::newRow("text in arithmetic") << "=A4+1"
                                        << "#VALUE!"
                                        << "=A4+1";
    // The blank A5 counts as zero, so a blank divisor gives the same error as a written 0.
    QTest::newRow("division by zero") << "=1/A5"
                                      << "#DIV/0!"
                                      << "=1/A5";
    // No number is found, so the average would divide by a count of zero.
    QTest::newRow("average of nothing") << "=AVERAGE(A5)"
                                        << "#DIV/0!"
                                        << "=AVERAGE(A5)";
    // Unlike text or blanks, an error is not skipped: it becomes the result of the whole call.
    QTest::newRow("error passes through sum") << "=SUM(A1,1/0)"
                                              << "#DIV/0!"
                                              << "=SUM(A1,1/0)";
    // 10^400 lies beyond the range of a double, about 1.8 * 10^308. The infinite result has to
    // become an error value and must not reach the cell as a number.
    QTest::newRow("overflow") << "=10^400"
                              << "#NUM!"
                              << "=10^400";
    QTest::newRow("unknown function") << "=FOO(1)"
                                      << "#NAME?"
                                      << "=FOO(1)";
    // A block has no single value, so it is only of use as the argument of a function.
    QTest::newRow("block outside a function") << "=A1:A3"
                                              << "#VALUE!"
                                              << "=A1:A3";
    // A doubled quote inside a text literal stands for one quote. The value is a"b, and writing
    // the formula back has to double it again.
    QTest::newRow("text literal") << "=\"a\"\"b\""
                                  << "a\"b"
                                  << "=\"a\"\"b\"";
    // Input that starts as a formula but does not parse still stays in the cell. It shows the name
    // error and keeps its text, so the user can go on editing it.
    QTest::newRow("dangling operator") << "=1+"
                                       << "#NAME?"
                                       << "=1+";
    QTest::newRow("unclosed call") << "=SUM(A1:A3"
                                   << "#NAME?"
                                   << "=SUM(A1:A3";
    // There are no named cells, so a bare word does not parse. The text stays in small letters,
    // since only a parsed formula is rewritten in capitals.
    QTest::newRow("unknown name") << "=total*2"
                                  << "#NAME?"
                                  << "=total*2";
    QTest::newRow("comparison is not supported") << "=1<2"
                                                 << "#NAME?"
                                                 << "=1<2";
}

// The fixture fills A1 to A4 and B1 and leaves A5 blank on purpose. Cells are addressed as row,
// then column, both counted from 1.
void TestFormula::evaluation() {
    Sheet sheet;
    sheet.setValue(1, 1, Value::fromNumber(1));
    sheet.setValue(2, 1, Value::fromNumber(2));
    sheet.setValue(3, 1, Value::fromNumber(3));
    sheet.setValue(4, 1, Value::fromText("x"));
    sheet.setValue(1, 2, Value::fromText("12"));
    QFETCH(QString, formula);
    QFETCH(QString, shown);
    QFETCH(QString, text);
    // C10 lies outside every block, row and column that the table's formulas read, so none of them
    // refers to itself. setInput takes broken formulas too, as a user's typing.
    sheet.setInput(10, 3, formula);
    QCOMPARE(sheet.text(10, 3), shown);
    QCOMPARE(sheet.formula(10, 3), text);
    // The edit text is the formula and not its result, so opening a cell and leaving it unchanged
    // keeps the formula.
    QCOMPARE(sheet.editText(10, 3), text);
    // Only valid formulas are taken when a formula is set on purpose.
    QCOMPARE(sheet.setFormula(11, 3, formula), Formula::parse(formula)->isValid());
}

// Blanks, empty texts and texts as spreadsheets treat them (the values LibreOffice Calc and
// the common office suites give for the same cells): a formula ending on a blank shows 0 and is a
// number; "" is text, not a blank; a reference keeps its cell's text out of an aggregate even in
// parentheses.
void TestFormula::blanksEmptyTextsAndTexts_data() {
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("shown");
    // Fixture: A1 = 1; A4 = "x"; A5 blank; B1 = the text "12"; C1 "=A5"; C2 "=\"\"".
    QTest::newRow("blank through a reference") << "=A5"
                                               << "0";
    // C1 already turned the blank into the number 0, so this row passes on a number and not a
    // blank.
    QTest::newRow("blank through two references") << "=C1"
                                                  << "0";
    // Negating a floating point zero gives -0.0; the cell has to show it without the sign.
    QTest::newRow("blank negated") << "=-A5"
                                   << "0";
    QTest::newRow("empty text") << "=\"\""
                                << "";
    QTest::newRow("empty text through a reference") << "=C2"
                                                    << "";
    // An empty text does not count as zero in arithmetic. Only a real blank does.
    QTest::newRow("empty text in arithmetic") << "=\"\"+1"
                                              << "#VALUE!";
    QTest::newRow("empty text negated") << "=-\"\""
                                        << "#VALUE!";
    QTest::newRow("cell of an empty text in arithmetic") << "=C2+1"
                                                         << "#VALUE!";
    // C1 shows 0 because it refers to a blank, and it calculates as that 0: 0 + 1 = 1.
    QTest::newRow("formula of a blank in arithmetic") << "=C1+1"
                                                      << "1";
    QTest::newRow("numeric text in arithmetic") << "=B1*1"
                                                << "12";
    QTest::newRow("text in arithmetic") << "=A4*1"
                                        << "#VALUE!";
    // The text "12" is skipped because it comes from a cell, although B1*1 two rows above gives
    // 12.
    QTest::newRow("sum of a text cell") << "=SUM(B1)"
                                        << "0";
    // Parentheses must not turn the reference into a plain value. If they did, the text would be
    // converted or refused and not skipped.
    QTest::newRow("sum of a text cell in parentheses") << "=SUM((B1))"
                                                       << "0";
    QTest::newRow("sum of a text cell in double parentheses") << "=SUM(((B1)),A1)"
                                                              << "1";
    QTest::newRow("sum of a block in parentheses") << "=SUM((A1:B1))"
                                                   << "1";
    // The addition makes a number before SUM sees it, so the argument is the calculated 12 and no
    // longer a reference to text.
    QTest::newRow("sum of a text cell's number") << "=SUM(B1+0)"
                                                 << "12";
    // A text given directly as an argument is an error. The skipping holds only for texts read
    // from cells.
    QTest::newRow("sum of an empty text") << "=SUM(\"\")"
                                          << "#VALUE!";
    QTest::newRow("sum over formula cells") << "=SUM(C1:C2)"
                                            << "0";
    // C1 counts, as its result is the number 0; C2 does not, as its result is an empty text.
    QTest::newRow("count of formula cells") << "=COUNT(C1:C2)"
                                            << "1";
    QTest::newRow("count of a formula of a blank") << "=COUNT(C1)"
                                                   << "1";
    QTest::newRow("count of an empty text") << "=COUNT(C2)"
                                            << "0";
    // The blank itself is not counted, while a formula that refers to it is: COUNT(A5) is 0 and
    // COUNT(C1) is 1.
    QTest::newRow("count of a blank") << "=COUNT(A5)"
                                      << "0";
    // C1 gives 0, C2 is skipped and A1 gives 1, so the average is (0 + 1) / 2 = 0.5.
    QTest::newRow("average over formula cells") << "=AVERAGE(C1:C2,A1)"
                                                << "0.5";
    // The skipped text must not enter as 0 either, which would make the minimum 0.
    QTest::newRow("min with a text cell in parentheses") << "=MIN((B1),A1)"
                                                         << "1";
}

void TestFormula::blanksEmptyTextsAndTexts() {
    Sheet sheet;
    sheet.setValue(1, 1, Value::fromNumber(1));
    sheet.setValue(4, 1, Value::fromText("x"));
    sheet.setValue(1, 2, Value::fromText("12"));
    // C1 and C2 go in as formulas and not as values, because the rows test how a formula's result
    // differs from a blank or a stored text.
    sheet.setInput(1, 3, QStringLiteral("=A5"));
    sheet.setInput(2, 3, QStringLiteral("=\"\""));
    QFETCH(QString, formula);
    QFETCH(QString, shown);
    // D10 keeps the formula under test out of column C, whose first two cells belong to the
    // fixture here.
    sheet.setInput(10, 4, formula);
    QCOMPARE(sheet.text(10, 4), shown);
}

// C1 reads A1, C2 reads C1 and C3 reads both, so C3 is only right if it is calculated after the
// other two. With A1 = 2 the cells are 4, 5 and 9.
void TestFormula::recalculatesDependentsOnChange() {
    Sheet sheet;
    sheet.setInput(1, 1, "2");
    sheet.setInput(1, 3, "=A1*2");
    sheet.setInput(2, 3, "=C1+1");
    sheet.setInput(3, 3, "=SUM(C1:C2)");
    QCOMPARE(sheet.text(3, 3), QString("9"));
    // With A1 = 10 the cells become 20, 21 and 41. If C3 ran before C2 it would show 20 + 5 = 25.
    sheet.setInput(1, 1, "10");
    QCOMPARE(sheet.text(1, 3), QString("20"));
    QCOMPARE(sheet.text(2, 3), QString("21"));
    QCOMPARE(sheet.text(3, 3), QString("41"));
    // Empty input clears the cell, and the dependents then read a blank as zero: C1 = 0, C2 = 1,
    // C3 = 1.
    sheet.setInput(1, 1, "");
    QCOMPARE(sheet.text(3, 3), QString("1"));
}

// Every cell adds 1 to the one above it. An evaluation that calls itself for each reference would
// nest about 20000 calls deep, so this guards against a return to plain recursion.
void TestFormula::longChainsDoNotExhaustTheStack() {
    Sheet sheet;
    const int n = 20000;
    // The group makes one change of the 20000 inputs, and each beginGroup needs its endGroup.
    sheet.beginGroup();
    sheet.setInput(1, 1, "1");
    for (int row = 2; row <= n; ++row)
        sheet.setInput(row, 1, QStringLiteral("=A%1+1").arg(row - 1));
    sheet.endGroup();
    QCOMPARE(sheet.text(n, 1), QString::number(n));
    // A change at the head has to travel the whole chain: 5 + 19999 = 20004, which is n + 4.
    sheet.setInput(1, 1, "5");
    QCOMPARE(sheet.text(n, 1), QString::number(n + 4));
}

// Three cases share the error: A1 and B1 read each other, C1 is outside the circle but reads it,
// and A2 lies within its own block.
void TestFormula::circularReferencesShowAnErrorUntilBroken() {
    Sheet sheet;
    sheet.setInput(1, 1, "=B1+1");
    sheet.setInput(1, 2, "=A1+1");
    sheet.setInput(1, 3, "=A1*2");
    sheet.setInput(2, 1, "=SUM(A1:A2)");
    // The first element names its type so the list's type can be deduced; the other pairs follow
    // it.
    for (const auto& [row, col] : {std::pair{1, 1}, {1, 2}, {1, 3}, {2, 1}})
        QCOMPARE(sheet.text(row, col), errors::kCircular);
    // A plain number in B1 opens the circle. A1 becomes 4 + 1 = 5 and C1 becomes 10, so the error
    // must not stick to cells that have recovered.
    sheet.setInput(1, 2, "4");
    QCOMPARE(sheet.text(1, 1), QString("5"));
    QCOMPARE(sheet.text(1, 3), QString("10"));
    QCOMPARE(sheet.text(2, 1), errors::kCircular);  // still reads itself
}

void TestFormula::shifted_data() {
    QTest::addColumn<QString>("formula");
    QTest::addColumn<bool>("rows");
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("count");  // > 0 inserted, < 0 deleted
    QTest::addColumn<QString>("expected");
    QTest::newRow("insert row moves refs below") << "=A1+A3" << true << 2 << 1 << "=A1+A4";
    // Two rows go in at row 3, between the block's ends. The start stays and the end moves from 5
    // to 7, so the new rows join the sum.
    QTest::newRow("insert row widens a block") << "=SUM(A1:A5)" << true << 3 << 2 << "=SUM(A1:A7)";
    // Rows inserted at the block's first row push the whole block down, so the new row stays
    // outside it.
    QTest::newRow("insert at the top edge moves a block") << "=SUM(A3:A5)" << true << 3 << 1 << "=SUM(A4:A6)";
    QTest::newRow("insert below leaves alone") << "=SUM(A1:A5)" << true << 6 << 1 << "=SUM(A1:A5)";
    QTest::newRow("delete row under a ref") << "=A2*2" << true << 2 << -1 << "=#REF!*2";
    // Rows 2 and 3 go, both inside the block, and its end moves up from 5 to 3.
    QTest::newRow("delete rows inside a block") << "=SUM(A1:A5)" << true << 2 << -2 << "=SUM(A1:A3)";
    // Rows 2 to 4 go, taking the block's rows 3 and 4. The remaining rows 5 and 6 move up by
    // three, so the block becomes rows 2 to 3.
    QTest::newRow("delete the block's first rows") << "=SUM(B3:B6)" << true << 2 << -3 << "=SUM(B2:B3)";
    // Nothing of the block remains, so the reference itself becomes the error. A block that lost
    // only some of its rows shrinks.
    QTest::newRow("delete a whole block") << "=SUM(A2:A3)" << true << 2 << -2 << "=SUM(#REF!)";
    QTest::newRow("whole columns ignore rows") << "=SUM(A:B)" << true << 1 << -5 << "=SUM(A:B)";
    // Dollar signs fix a reference when it is copied, not when its cell moves: $B$1 follows its
    // cell to $C$1.
    QTest::newRow("insert column") << "=A1+$B$1" << false << 1 << 1 << "=B1+$C$1";
    QTest::newRow("delete column inside a block") << "=SUM(A1:C1)" << false << 2 << -1 << "=SUM(A1:B1)";
    QTest::newRow("whole rows ignore columns") << "=SUM(2:3)" << false << 1 << 3 << "=SUM(2:3)";
}

// Covers inserted and deleted lines, where references follow their cells. The translated test
// covers copying, where relative references move with the formula.
void TestFormula::shifted() {
    QFETCH(QString, formula);
    QFETCH(bool, rows);
    QFETCH(int, at);
    QFETCH(int, count);
    QFETCH(QString, expected);
    const auto f = Formula::parse(formula);
    const auto moved = f->shifted(rows, at, count);
    // The result may be empty, as for a formula the change does not touch. The original text is
    // then the one to compare.
    QCOMPARE(moved ? moved->text() : f->text(), expected);
}

// The offsets are the distance from the copied cell to its target, in rows and columns.
void TestFormula::translated_data() {
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("dRow");
    QTest::addColumn<int>("dColumn");
    QTest::addColumn<QString>("expected");
    // A dollar sign holds only the part it precedes. One row down and one column right, A1 becomes
    // B2, $B$1 stays, C$2 changes its column alone and $D3 its row alone.
    QTest::newRow("relative and absolute") << "=A1+$B$1+C$2+$D3" << 1 << 1 << "=B2+$B$1+D$2+$D4";
    QTest::newRow("block") << "=SUM(A1:A4)" << 0 << 1 << "=SUM(B1:B4)";
    // Row 1 moved up by one would be row 0, which does not exist, so the reference becomes an
    // error and does not wrap around or stop at the edge.
    QTest::newRow("off the sheet") << "=A1" << -1 << 0 << "=#REF!";
}

void TestFormula::translated() {
    QFETCH(QString, formula);
    QFETCH(int, dRow);
    QFETCH(int, dColumn);
    QFETCH(QString, expected);
    const auto moved = Formula::parse(formula)->translated(dRow, dColumn);
    // Each row contains a relative reference that moves, so a result is required. The check also
    // guards the access on the next line.
    QVERIFY(moved);
    QCOMPARE(moved->text(), expected);
}

// Two limits bound the parser's work: how deep an expression nests and how long its text is.
void TestFormula::limitsRefuseOverlongFormulas() {
    // Ordinary nesting has to stay within the depth limit. With 200 parentheses, the same
    // expression is refused.
    QVERIFY(Formula::parse("=" + QString(30, '(') + "1" + QString(30, ')'))->isValid());
    QVERIFY(!Formula::parse("=" + QString(200, '(') + "1" + QString(200, ')'))->isValid());
    // Signs nest as well, without any parentheses, so a long run of them has to count towards the
    // depth.
    QVERIFY(!Formula::parse("=" + QString(Formula::kMaxDepth * 2, '-') + "1")->isValid());
    QString longSum = "=1";
    // Two characters are added per turn until the text is just past the limit. Every step is a
    // correct sum, so only the length can be the reason for the refusal.
    while (longSum.size() <= Formula::kMaxLength)
        longSum += "+1";
    Sheet sheet;
    sheet.setInput(1, 1, longSum);
    // Typed into a cell, an overlong formula is stored like any other that does not parse and
    // shows the name error.
    QCOMPARE(sheet.text(1, 1), errors::kName);
}

// The test class is declared in a source file, so the moc output has to be included after it for
// the Q_OBJECT code to be built.
ORVO_TEST_GUILESS_MAIN(TestFormula)
#include "tst_formula.moc"
