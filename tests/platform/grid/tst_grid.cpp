// The data grid through its real widgets: typing into cells with the typed check, the blank row
// for new records, deleting selected records, header clicks, Tab, the drop-down pick list; the
// table model under Qt's model checker.
#include "platform/bar/ActionBar.h"
#include "platform/db/Recordset.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/DropDown.h"
#include "platform/grid/RecordsetModel.h"
#include "tests/support/TestMain.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace orvo;
using db::Field;
using db::Recordset;
using grid::DataGrid;

namespace {

// Two records with the cursor on the first. Tests name columns by this field order: 0 id, 1 产品编号,
// 2 支数, 3 重量(t). Grid rows count from 0 but recordset positions from 1, so grid row 1 is position
// 2, the record with id 12.
Recordset lines() {
    // 产品编号 holds 5 characters, which is what makes the 7 letters of "ABCDEFG" too long in the
    // typed check test.
    Recordset rs({Field{"id", db::adBigInt, 8}, Field{"产品编号", db::adVarWChar, 5},
                  Field{"支数", db::adBigInt, 8}, Field{"重量(t)", db::adDouble, 8}});
    rs.addNew({11, "A1", 3, 1.5});
    rs.addNew({12, "B2", 4, 0.25});
    rs.moveFirst();
    return rs;
}

// Clicks a cell and types text into it, then Enter.
void typeInto(DataGrid& g, int row, int col, const QString& text) {
    QTableView* v = g.view();
    const QRect cell = v->visualRect(g.model()->index(row, col));
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, cell.center());
    // The target is looked up again for each character. With no editor open the key goes to the
    // view, which starts the edit; once an editor exists the following keys must go there. If the
    // edit is refused or the column locked, no editor appears and the keys keep going to the view.
    for (QChar c : text)
        QTest::keyClicks(g.editor() ? static_cast<QWidget*>(g.editor()) : v, QString(c));
    QTest::keyClick(g.editor() ? static_cast<QWidget*>(g.editor()) : v, Qt::Key_Return);
    QCoreApplication::processEvents();  // the cell editor stores its text once the key is through
}

// A key as the user presses it: to the widget that has the keyboard focus.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    // Unlike typeInto, which chooses its target itself, this follows the real focus. Callers must
    // first have an active window with a focused widget, because focusWidget() is null otherwise.
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

// A window as the client's windows are: its rows (and its pick list's rows) are members, which go
// before its child widgets, the grid among them, are taken down.
class RowsWindow : public QWidget {
public:
    Recordset rows = lines();
    Recordset picks;
    DataGrid* grid = nullptr;
    grid::DropDown* list = nullptr;

    RowsWindow() : picks({Field{"产品编号", db::adVarWChar, 20}}) {
        picks.addNew({"A1"});
        picks.addNew({"B2"});
        picks.moveFirst();
        // The grid and the list are children of this window, so QWidget's destructor deletes them
        // after rows and picks have been destroyed. Both were given the addresses of those
        // members, which is the order of destruction the takedown test is about.
        grid = new DataGrid(this);
        grid->setGeometry(0, 0, 600, 200);
        grid->setDataSource(&rows);
        grid->setDefColWidth(1200);
        list = new grid::DropDown(this);
        list->setDataSource(&picks);
        list->setDataField("产品编号");
        grid->setColumnDropDown("产品编号", list);
        resize(640, 240);
    }
};

}  // namespace

// Qt Test runs the private slots as tests and feeds a slot from the slot of the same name ending
// in _data. Most tests start with shown(), which refills the members, so a test that uses it does
// not depend on what an earlier one left in the records or the log.
class TestGrid : public QObject {
    Q_OBJECT
    Recordset m_rs;
    // Declared after m_rs so that it is destroyed before it: members go in reverse order, and the
    // grid holds the address of m_rs as its data source.
    std::unique_ptr<DataGrid> m_grid;
    // The signals in the order they arrived, with the column number, such as "beforeColEdit 2".
    // Tests compare it as a whole where an extra event would also be wrong.
    QStringList m_events;

    // Builds a new grid over fresh records and returns a reference that is good until the next
    // call replaces m_grid. Adding and deleting are left for the test to switch on.
    DataGrid& shown() {
        m_rs = lines();
        m_grid = std::make_unique<DataGrid>();
        m_grid->resize(700, 300);
        m_grid->setDataSource(&m_rs);
        m_grid->setDefColWidth(1200);
        // Hiding the column does not renumber the others: 产品编号 stays column 1, and the tests can
        // still read the id through the recordset as column 0.
        m_grid->setColumnVisible("id", false);
        m_grid->show();
        // Mouse clicks at cell positions need a window that is on screen. QVERIFY returns without
        // a value and so cannot stand in a function that returns a reference; a warning takes its
        // place.
        if (!QTest::qWaitForWindowExposed(m_grid.get()))
            qWarning("the grid was not shown");
        // The log is emptied and the signals connected after the grid is set up, so nothing from
        // the setup gets into the expected event lists.
        m_events.clear();
        DataGrid* g = m_grid.get();
        connect(g, &DataGrid::beforeColEdit, this,
                [this](int c, bool*) { m_events << QString("beforeColEdit %1").arg(c); });
        // Changes that follow one another are logged as one entry, so the expected lists do not
        // depend on the number of characters typed. With an empty log the index is -1, for which
        // value() returns a default string instead of reading out of range.
        connect(g, &DataGrid::change, this, [this] {
            if (m_events.value(m_events.size() - 1) != "change")
                m_events << "change";
        });
        connect(g, &DataGrid::afterColUpdate, this,
                [this](int c) { m_events << QString("afterColUpdate %1").arg(c); });
        connect(g, &DataGrid::afterColEdit, this,
                [this](int c) { m_events << QString("afterColEdit %1").arg(c); });
        connect(g, &DataGrid::dataError, this,
                [this](int c, const QString& t) { m_events << QString("dataError %1 %2").arg(c).arg(t); });
        connect(g, &DataGrid::onAddNew, this, [this] { m_events << "onAddNew"; });
        return *g;
    }

private slots:
    void modelPassesQtsChecks() {
        Recordset rs = lines();
        grid::RecordsetModel model;
        // The tester is attached before the model has any data, so the changes made below, from
        // setRecordset onwards, are checked for consistent signals and indexes. In QtTest mode a
        // violation fails this test.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setRecordset(&rs);
        model.setAllowAddNew(true);
        QCOMPARE(model.rowCount(), 3);  // two records and the blank row
        // Row 2 is the blank row after two records. Writing there makes it the third record, and a
        // new blank row follows, which gives the 4 rows checked next.
        QVERIFY(model.setData(model.index(2, 1), "C3"));
        QCOMPARE(model.rowCount(), 4);
        QVERIFY(!model.setData(model.index(0, 2), "x"));  // refused by the typed check
        QVERIFY(model.deleteRecord(0));
        // After the deletion B2 and C3 remain, and only B2 has 支数 4, so the filter leaves one
        // record and the blank row. The filter is set on the recordset directly; reset() makes the
        // model read it again.
        rs.setFilter("支数 = 4");
        model.reset();
        QCOMPARE(model.rowCount(), 2);
        model.setAllowAddNew(false);
        model.setRecordset(nullptr);
        QCOMPARE(model.rowCount(), 0);
    }

    void showsValuesWithoutMovingTheCursor() {
        Recordset rs = lines();
        // Puts the cursor on position 2. The reads below fetch cells of both records, and the last
        // check finds the cursor still there.
        rs.moveLast();
        grid::RecordsetModel model;
        model.setRecordset(&rs);
        // The # places are optional and nothing stands before the point, so 0.25 is shown as
        // ".25", without a leading zero or padding.
        model.column("重量(t)")->numberFormat = ".######";
        QCOMPARE(model.data(model.index(1, 3)).toString(), QString(".25"));
        QCOMPARE(model.data(model.index(0, 1)).toString(), QString("A1"));
        // Masked with AlignRight because the alignment may carry a vertical flag as well; the
        // horizontal part is what matters for a number.
        QCOMPARE(model.data(model.index(0, 2), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight,
                 Qt::AlignRight);
        QCOMPARE(rs.absolutePosition(), 2);
    }

    void typingStoresTheValueWithItsEvents() {
        DataGrid& g = shown();
        typeInto(g, 1, 2, "12");
        // value() reads the current record, so the cursor is put on position 2, which is grid row
        // 1, before the stored number is read.
        m_rs.setAbsolutePosition(2);
        QCOMPARE(m_rs.value("支数").toLongLong(), 12LL);
        QCOMPARE(m_events, (QStringList{"beforeColEdit 2", "change", "afterColUpdate 2", "afterColEdit 2"}));
        QCOMPARE(g.row(), 1);
    }

    void typedCheckRefusesWhatTheFieldCannotHold_data() {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("typed");
        QTest::newRow("letters in a whole number") << 2 << "ab";
        QTest::newRow("letters in a double") << 3 << "1.2x";
        QTest::newRow("text longer than its field") << 1 << "ABCDEFG";
    }
    void typedCheckRefusesWhatTheFieldCannotHold() {
        QFETCH(int, col);
        QFETCH(QString, typed);
        DataGrid& g = shown();
        // Position 1 is grid row 0. The old value is kept to show that the refused text has not
        // reached the record.
        const QVariant before = m_rs.valueAt(1, col);
        typeInto(g, 0, col, typed);
        QCOMPARE(m_rs.valueAt(1, col), before);
        // The editor stays on the cell with the text, for correcting.
        QCOMPARE(m_events, (QStringList{QString("beforeColEdit %1").arg(col), "change",
                                        QString("dataError %1 %2").arg(col).arg(typed)}));
        QVERIFY(g.editor());
        QCOMPARE(g.editor()->text(), typed);
        QCOMPARE(g.col(), col);
        QCOMPARE(g.model()->data(g.model()->index(0, col)).toString(), g.model()->displayText(0, col));
    }

    // A refused value is kept visible for correcting or dropped, never kept out of sight: in a
    // record it stays the grid's open matter (shown in its cell) until the cell is corrected,
    // emptied, cancelled or its value deleted; the blank row drops it when its edit ends.
    void aRefusedValueIsCorrectedOrDropped_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("steps");  // after typing "ab" into 支数 of the row
        QTest::addColumn<bool>("kept");
        QTest::addColumn<bool>("editing");
        QTest::newRow("Tab keeps the editor") << 0 << QStringList{"Tab"} << true << true;
        QTest::newRow("Tab keeps the editor in the blank row") << 2 << QStringList{"Tab"} << true << true;
        // The 7 must replace the refused text for this to succeed: "ab7" would be refused again.
        // In the same way one BackSpace has to empty the whole cell in the next cases, since a
        // remaining "a" is no number either.
        QTest::newRow("corrected") << 0 << QStringList{"Tab", "7", "Tab"} << false << false;
        QTest::newRow("BackSpace and Tab in the blank row")
            << 2 << QStringList{"Tab", "BackSpace", "Tab"} << false << false;
        QTest::newRow("BackSpace and Tab in a record")
            << 0 << QStringList{"Tab", "BackSpace", "Tab"} << false << false;
        QTest::newRow("Esc") << 0 << QStringList{"Tab", "Esc"} << false << false;
        // The same click on another cell ends differently by row: a record keeps "ab" as its
        // refused value with the editor closed, while the blank row drops it.
        QTest::newRow("leaving a record") << 0 << QStringList{"click"} << true << false;
        QTest::newRow("leaving the blank row") << 2 << QStringList{"click"} << false << false;
        QTest::newRow("Delete on the cell of a record")
            << 0 << QStringList{"click", "back", "Delete"} << false << false;
    }
    void aRefusedValueIsCorrectedOrDropped() {
        QFETCH(int, row);
        QFETCH(QStringList, steps);
        QFETCH(bool, kept);
        QFETCH(bool, editing);
        DataGrid& g = shown();
        g.setAllowAddNew(true);
        // The steps go to the focus widget, which exists only while the window is active.
        QApplication::setActiveWindow(&g);
        QVERIFY(QTest::qWaitForWindowActive(&g));
        QTableView* v = g.view();
        const auto clickCell = [&](int r, int c) {
            QTest::mouseClick(v->viewport(), Qt::LeftButton, {},
                              v->visualRect(g.model()->index(r, c)).center());
        };
        clickCell(row, 2);
        // The first key opens the editor on the cell, and the second is sent to whatever has the
        // focus by then. Together they give "ab", which the whole number field refuses when the
        // edit is to end.
        press(Qt::Key_A);
        QTest::keyClicks(QApplication::focusWidget(), "b");
        for (const QString& step : steps) {
            if (step == "click")
                clickCell(1, 1);
            else if (step == "back")
                clickCell(row, 2);
            else if (step == "Tab")
                press(Qt::Key_Tab);
            else if (step == "Esc")
                press(Qt::Key_Escape);
            else if (step == "Delete")
                press(Qt::Key_Delete);
            else if (step == "BackSpace")
                press(Qt::Key_Backspace);
            else
                QTest::keyClicks(QApplication::focusWidget(), step);
            // Lets work queued by the step finish before the next one looks up the focus widget,
            // which may have changed between the editor and the view.
            QCoreApplication::processEvents();
        }
        QCOMPARE(g.refusedValue().has_value(), kept);
        if (kept)
            QCOMPARE(g.refusedValue()->text, QString("ab"));
        QCOMPARE(g.isEditing(), editing);
        if (editing) {
            QCOMPARE(g.editor()->text(), QString("ab"));
            QCOMPARE(g.row(), row);
            QCOMPARE(g.col(), 2);
        }
        QCOMPARE(m_rs.recordCount(), 2);  // the blank row never became a record
        QVERIFY(!m_events.contains("onAddNew"));
    }

    // F2 opens the editor of row 0's 重量(t), which holds 1.5. Emptying it and pressing Return must
    // store null, not 0, so that no value stays distinct from a weight of zero.
    void emptyingANumberStoresNull() {
        DataGrid& g = shown();
        QTableView* v = g.view();
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(g.model()->index(0, 3)).center());
        QTest::keyClick(v, Qt::Key_F2);
        QVERIFY(g.editor());
        g.editor()->clear();
        QTest::keyClick(g.editor(), Qt::Key_Return);
        QCoreApplication::processEvents();
        QVERIFY(m_rs.valueAt(1, 3).isNull());
    }

    void hostCanRefuseAnEditAndLockColumns() {
        DataGrid& g = shown();
        // The host refuses through the bool it is handed: setting it to true stops the edit before
        // an editor opens. The logging connection made in shown() still receives the signal, hence
        // the clear() before the locked column is tried.
        connect(&g, &DataGrid::beforeColEdit, this, [](int, bool* cancel) { *cancel = true; });
        typeInto(g, 0, 1, "Z");
        QCOMPARE(m_rs.valueAt(1, 1).toString(), QString("A1"));
        QVERIFY(!g.isEditing());
        m_events.clear();
        g.setColumnLocked("支数", true);
        typeInto(g, 0, 2, "9");
        QVERIFY(m_events.isEmpty());  // a locked cell starts no edit at all
        QCOMPARE(m_rs.valueAt(1, 2).toInt(), 3);
    }

    void blankRowStartsANewRecord() {
        DataGrid& g = shown();
        g.setAllowAddNew(true);
        // setValue writes to the current record, so this relies on the new record being current
        // while onAddNew is emitted. It is how a host fills a field the user cannot reach, here
        // the hidden id.
        connect(&g, &DataGrid::onAddNew, this, [this] { m_rs.setValue("id", 0); });
        typeInto(g, 2, 1, "C3");
        QCOMPARE(m_rs.recordCount(), 3);
        QCOMPARE(m_rs.valueAt(3, 0).toInt(), 0);
        QCOMPARE(m_rs.valueAt(3, 1).toString(), QString("C3"));
        QCOMPARE(g.model()->rowCount(), 4);  // a new blank row follows
        QCOMPARE(m_events.mid(0, 2), (QStringList{"beforeColEdit 1", "change"}));
        // The order matters to hosts: the record must exist and have its defaults before the typed
        // value is announced as stored.
        QVERIFY(m_events.indexOf("onAddNew") < m_events.indexOf("afterColUpdate 1"));
        // Esc in the blank row leaves no record behind.
        QTableView* v = g.view();
        // C3 took row 2, so the blank row is now row 3. Typing opens an editor there, and Esc has
        // to leave the count at 3.
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(g.model()->index(3, 1)).center());
        QTest::keyClicks(v, "D");
        QVERIFY(g.editor());
        QTest::keyClick(g.editor(), Qt::Key_Escape);
        QCoreApplication::processEvents();
        QCOMPARE(m_rs.recordCount(), 3);
    }

    void deleteRemovesTheSelectedRecord() {
        DataGrid& g = shown();
        g.setAllowDelete(true);
        QStringList removed;
        bool keep = true;
        // Reads the id from the current record, so the cursor has to be on the record about to go
        // when beforeDelete is emitted. The first attempt is cancelled through keep and the second
        // let through, which is why "12" is logged twice.
        connect(&g, &DataGrid::beforeDelete, this, [&](bool* cancel) {
            removed << m_rs.value("id").toString();
            *cancel = keep;
        });
        QSignalSpy after(&g, &DataGrid::afterDelete);
        QTableView* v = g.view();
        const int y = v->rowViewportPosition(1) + v->rowHeight(1) / 2;
        // A click in the vertical header selects the whole row, which Delete needs in order to act
        // on the record rather than on a cell. The y is the middle of row 1, the record with id
        // 12.
        QTest::mouseClick(v->verticalHeader()->viewport(), Qt::LeftButton, {}, QPoint(5, y));
        QTest::keyClick(v, Qt::Key_Delete);
        QCOMPARE(m_rs.recordCount(), 2);  // the host kept it
        keep = false;
        QTest::mouseClick(v->verticalHeader()->viewport(), Qt::LeftButton, {}, QPoint(5, y));
        QTest::keyClick(v, Qt::Key_Delete);
        QCOMPARE(removed, (QStringList{"12", "12"}));
        QCOMPARE(m_rs.recordCount(), 1);
        QCOMPARE(m_rs.valueAt(1, 0).toInt(), 11);  // the selected record went, not its neighbour
        // One signal for two attempts: the cancelled deletion does not emit afterDelete.
        QCOMPARE(after.count(), 1);
        // Without permission, or with only a cell selected, Delete removes nothing.
        g.setAllowDelete(false);
        QTest::mouseClick(v->verticalHeader()->viewport(), Qt::LeftButton, {},
                          QPoint(5, v->rowViewportPosition(0) + 3));
        QTest::keyClick(v, Qt::Key_Delete);
        QCOMPARE(m_rs.recordCount(), 1);
    }

    void aMoveAfterADeletionIsAnnounced() {
        DataGrid& g = shown();
        g.setAllowDelete(true);
        g.setAllowAddNew(true);
        QTableView* v = g.view();
        QTest::mouseClick(v->verticalHeader()->viewport(), Qt::LeftButton, {},
                          QPoint(5, v->rowViewportPosition(0) + v->rowHeight(0) / 2));
        QTest::keyClick(v, Qt::Key_Delete);
        // Record 12 has moved up to row 0, so the row number is the same as before although the
        // record is another. The click on row 1 must still count as a move from row 0.
        QCOMPARE(g.row(), 0);  // the record after the deleted one, renumbered
        QSignalSpy moves(&g, &DataGrid::rowColChange);
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(g.model()->index(1, 1)).center());
        QCOMPARE(g.row(), 1);  // the blank row
        QCOMPARE(moves.count(), 1);
        // The first argument is the row that was left, not the one reached.
        QCOMPARE(moves.first().first().toInt(), 0);
    }

    void headerClickAndCurrentCell() {
        DataGrid& g = shown();
        QSignalSpy heads(&g, &DataGrid::headClick);
        QHeaderView* h = g.view()->horizontalHeader();
        // Five pixels into section 3, so the click falls on that header and not on the border used
        // for resizing.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(3) + 5, 5));
        QCOMPARE(heads.count(), 1);
        QCOMPARE(heads.at(0).at(0).toInt(), 3);
        QSignalSpy moves(&g, &DataGrid::rowColChange);
        g.setCurrentCell(1, 2);
        QCOMPARE(m_rs.absolutePosition(), 2);  // the recordset follows the grid
        QCOMPARE(moves.count(), 1);
        m_rs.moveFirst();
        // Moving the recordset directly does not by itself bring the grid along here; the test
        // calls refresh() to take over the cursor's position.
        g.refresh();  // and the grid follows the recordset
        QCOMPARE(g.row(), 0);
    }

    void tabMovesAcrossRowsOverHiddenColumns() {
        DataGrid& g = shown();
        // Column 3 is the last one, so Tab has to go on to the next row, where the first visible
        // column is 1.
        g.setCurrentCell(0, 3);
        g.focusGrid();
        QTest::keyClick(g.view(), Qt::Key_Tab);
        QCOMPARE(g.row(), 1);
        QCOMPARE(g.col(), 1);  // the hidden id column is skipped
        QTest::keyClick(g.view(), Qt::Key_Right);
        QCOMPARE(g.col(), 2);
    }

    // Every way of leaving a cell that is being typed into ends the edit with all its events, before
    // the grid moves on or the tool acts; Tab and Shift+Tab start no edit in the cell they reach.
    void leavingACellEndsItsEdit_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("row");  // the current cell afterwards
        QTest::addColumn<int>("col");
        QTest::newRow("Tab") << "Tab" << 0 << 3;
        QTest::newRow("Shift+Tab") << "Shift+Tab" << 0 << 1;
        QTest::newRow("arrow down") << "Down" << 1 << 2;
        QTest::newRow("click on another cell") << "cell" << 1 << 3;
        QTest::newRow("click on another field") << "field" << 0 << 2;
        QTest::newRow("click on a tool") << "tool" << 0 << 2;
    }
    void leavingACellEndsItsEdit() {
        QFETCH(QString, way);
        QFETCH(int, row);
        QFETCH(int, col);
        QMainWindow window;
        // This test builds its own window instead of using shown(), since it needs a second field
        // and a toolbar to click on beside the grid.
        bar::ActionBar bar(&window);
        bar.build({bar::BandDef{"myBand", bar::BandKind::Toolbar, "工具栏", {bar::button("save", "保存")}}});
        auto* body = new QWidget;
        auto* layout = new QVBoxLayout(body);
        auto* other = new QLineEdit;
        layout->addWidget(other);
        m_rs = lines();
        auto* g = new DataGrid;
        layout->addWidget(g);
        g->setDataSource(&m_rs);
        g->setColumnVisible("id", false);
        bar.setClientWidget(body);
        QStringList events;
        connect(g, &DataGrid::beforeColEdit, this,
                [&](int c, bool*) { events << QString("beforeColEdit %1").arg(c); });
        connect(g, &DataGrid::afterColUpdate, this,
                [&](int c) { events << QString("afterColUpdate %1").arg(c); });
        connect(g, &DataGrid::afterColEdit, this,
                [&](int c) { events << QString("afterColEdit %1").arg(c); });
        connect(g, &DataGrid::rowColChange, this, [&](int, int) { events << "rowColChange"; });
        QVariant seenByTool;
        connect(&bar, &bar::ActionBar::toolClick, this, [&] {
            // An edit still open gives an empty QVariant, which reads as 0 and fails the later
            // comparison with 7. A tool such as save must find the typed value already in the
            // record.
            seenByTool = g->isEditing() ? QVariant() : m_rs.valueAt(1, 2);
            events << "toolClick";
        });
        window.resize(600, 300);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        g->setCurrentCell(0, 2);
        g->focusGrid();
        // setCurrentCell above announces a move of its own, so the log is emptied just before
        // typing starts.
        events.clear();
        press(Qt::Key_7);
        QVERIFY(g->isEditing());
        QTableView* v = g->view();
        if (way == "Tab")
            press(Qt::Key_Tab);
        else if (way == "Shift+Tab")
            press(Qt::Key_Backtab, Qt::ShiftModifier);
        else if (way == "Down")
            press(Qt::Key_Down);
        else if (way == "cell")
            QTest::mouseClick(v->viewport(), Qt::LeftButton, {},
                              v->visualRect(g->model()->index(1, 3)).center());
        else if (way == "field")
            QTest::mouseClick(other, Qt::LeftButton);
        else
            QTest::mouseClick(bar.tool("myBand", "save")->widget(), Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(m_rs.valueAt(1, 2).toInt(), 7);
        QVERIFY(!g->isEditing());
        QCOMPARE(events.mid(0, 3), (QStringList{"beforeColEdit 2", "afterColUpdate 2", "afterColEdit 2"}));
        // What follows the three edit events depends on the way out: the tool's click, nothing for
        // another field since the current cell stays, or one rowColChange. A further beforeColEdit
        // here would mean that the cell reached had started an edit.
        QCOMPARE(events.mid(3), way == "tool"      ? QStringList{"toolClick"}
                                : (way == "field") ? QStringList()
                                                   : QStringList{"rowColChange"});
        if (way == "tool")
            QCOMPARE(seenByTool.toInt(), 7);
        QCOMPARE(g->row(), row);
        QCOMPARE(g->col(), col);
    }

    // Tab past the last cell moves into the blank row without making it a record; only typing
    // does, and an emptied cell of the blank row leaves none behind either.
    void aBlankRowIsNeverARecord() {
        DataGrid& g = shown();
        g.setAllowAddNew(true);
        QApplication::setActiveWindow(&g);
        QVERIFY(QTest::qWaitForWindowActive(&g));
        g.setCurrentCell(1, 3);
        g.focusGrid();
        press(Qt::Key_5);
        // From row 1, column 3, the first Tab stores the 5 and enters the blank row at column 1,
        // and two more reach column 3. The fourth has no further row to go to, so the row is still
        // 2.
        for (int i = 0; i < 4; ++i)
            press(Qt::Key_Tab);
        QCOMPARE(g.row(), 2);  // the blank row
        QCOMPARE(m_rs.recordCount(), 2);
        QCOMPARE(m_rs.valueAt(2, 3).toDouble(), 5.0);
        // Opening the editor and pressing Return with nothing typed must add no record: the model
        // keeps two records and the blank row.
        press(Qt::Key_F2);
        QVERIFY(g.isEditing());
        press(Qt::Key_Return);
        QCOMPARE(m_rs.recordCount(), 2);
        QVERIFY(!m_events.contains("onAddNew"));
        QCOMPARE(g.model()->rowCount(), 3);
    }

    void keyPressAnnouncesEachTypedCharacterOnce() {
        DataGrid& g = shown();
        QStringList keys;
        connect(&g, &DataGrid::keyPress, this, [&](const QString& k) { keys << k; });
        // The first character reaches the view and the rest the editor, two paths that must
        // together announce a key once. Return is sent as well and must not appear in the list.
        typeInto(g, 0, 1, "7.a");
        QCOMPARE(keys, (QStringList{"7", ".", "a"}));
    }

    void dropDownNarrowsPicksAndWritesItsField() {
        DataGrid& g = shown();
        Recordset stock({Field{"货位", db::adVarWChar, 20}, Field{"产品编号", db::adVarWChar, 20},
                         Field{"支数", db::adInteger, 4}});
        stock.addNew({"P1", "A1", 5});
        stock.addNew({"P2", "B2", 7});
        stock.addNew({"P3", "B2", 9});
        grid::DropDown list;
        list.setDataSource(&stock);
        list.setDataField("产品编号");
        g.setColumnDropDown("产品编号", &list);
        // aboutToOpen comes before the list shows its rows, which lets the host narrow them in
        // time: of the three stock rows P2 and P3 remain.
        connect(&list, &grid::DropDown::aboutToOpen, this, [&] { stock.setFilter("产品编号 = 'B2'"); });
        QString pickedPos;
        // The handler reads stock at its cursor, so the picked row must be the current one when
        // the signal is emitted. The grid writes 产品编号 itself; the host adds 支数, which turns 3 into
        // 9.
        connect(&list, &grid::DropDown::picked, this, [&] {
            pickedPos = stock.value("货位").toString();
            m_rs.setValue("支数", stock.value("支数"));  // the host copies the row's other columns
        });
        g.setCurrentCell(0, 1);
        g.focusGrid();
        QTest::keyClick(g.view(), Qt::Key_Down, Qt::AltModifier);
        QVERIFY(list.isOpen());
        QCOMPARE(list.model()->rowCount(), 2);
        // The list starts on its first row, P2, so one Down reaches P3. Both rows have B2 as 产品编号,
        // and the position and the 9 tell which was picked.
        QTest::keyClick(list.listView(), Qt::Key_Down);
        QTest::keyClick(list.listView(), Qt::Key_Return);
        QVERIFY(!list.isOpen());
        QCOMPARE(pickedPos, QString("P3"));
        QCOMPARE(m_rs.valueAt(1, 1).toString(), QString("B2"));
        QCOMPARE(m_rs.valueAt(1, 2).toInt(), 9);
        QCOMPARE(g.model()->data(g.model()->index(0, 2)).toString(), QString("9"));
        QVERIFY(m_events.contains("afterColUpdate 1"));
        // A host may open the list itself when an edit of the column begins.
        connect(&g, &DataGrid::beforeColEdit, this, [&](int c, bool*) {
            if (c == 1)
                g.openDropDown();
        });
        g.setCurrentCell(1, 1);
        // F2 starts the edit, and the handler opens the list while beforeColEdit is still being
        // delivered. The list must survive the rest of that start; Return then picks its first
        // row, P2.
        QTest::keyClick(g.view(), Qt::Key_F2);
        QVERIFY(list.isOpen());
        QTest::keyClick(list.listView(), Qt::Key_Return);
        QCOMPARE(pickedPos, QString("P2"));
        QCOMPARE(m_rs.valueAt(2, 1).toString(), QString("B2"));
        // Removes the connections of this signal to the test object, the logger from shown()
        // included, so that the list opened next comes from F4 and not from the handler.
        disconnect(&g, &DataGrid::beforeColEdit, this, nullptr);
        g.setCurrentCell(0, 1);
        // Esc closes the list without a pick.
        QTest::keyClick(g.view(), Qt::Key_F4);
        QVERIFY(list.isOpen());
        QTest::keyClick(list.listView(), Qt::Key_Escape);
        QVERIFY(!list.isOpen());
        QCOMPARE(m_rs.valueAt(1, 1).toString(), QString("B2"));
    }

    // A window taken down while one of its cells is being typed into (its pick list open or not):
    // the edit goes with the rows, nothing is written where they were, and the grid says nothing
    // to the window on the way out.
    void aWindowGoneWithACellOpen_data() {
        QTest::addColumn<bool>("listOpen");
        QTest::newRow("typing") << false;
        QTest::newRow("its pick list open") << true;
    }
    void aWindowGoneWithACellOpen() {
        QFETCH(bool, listOpen);
        // A QPointer becomes null when its object is deleted, which is what the check after the
        // delete relies on.
        QPointer<RowsWindow> w = new RowsWindow;
        w->show();
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        DataGrid* g = w->grid;
        QStringList heard;
        // These two signals have the same signature and can share a loop; dataError also carries
        // the text and is connected separately.
        for (auto signal : {&DataGrid::afterColUpdate, &DataGrid::afterColEdit})
            connect(g, signal, this, [&heard](int c) { heard << QString::number(c); });
        connect(g, &DataGrid::dataError, this,
                [&heard](int c, const QString&) { heard << QString::number(c); });
        g->setCurrentCell(1, 2);
        g->focusGrid();
        QTest::keyClicks(g->view(), "7");
        QVERIFY(g->editor());
        if (listOpen) {
            // Moving to column 1 ends the edit of 支数 with its events, and then the list opens over
            // 产品编号. The log is emptied afterwards, so what it holds at the end came from the
            // takedown alone.
            g->setCurrentCell(1, 1);
            QVERIFY(g->openDropDown());
            QVERIFY(w->list->isOpen());
        }
        heard.clear();
        delete w.data();
        // Runs anything the takedown left queued, so that a late signal or a write to the
        // destroyed rows would show up within this test.
        QCoreApplication::processEvents();
        QVERIFY(w.isNull());
        QVERIFY(!QApplication::activePopupWidget());
        QCOMPARE(heard, QStringList());
    }

    // The rows read again under an open cell editor (fewer of them now): the edit of the row that
    // was is dropped, not stored into whichever row now stands at its place.
    void rowsReadAgainUnderAnOpenCell() {
        DataGrid& g = shown();
        g.setCurrentCell(1, 2);
        g.focusGrid();
        QTest::keyClicks(g.view(), "9");
        QVERIFY(g.editor());
        Recordset fewer = lines();
        fewer.moveLast();
        fewer.deleteCurrent();
        fewer.moveFirst();
        // Assigned into the same object, so the grid's data source address stays valid while its
        // contents shrink to the record with id 11. The open editor belongs to row 1, which no
        // longer exists.
        m_rs = fewer;
        g.refresh();
        // The editor may or may not still exist after refresh(). If it does, Return tries to store
        // its "9", and the remaining record must keep its 3.
        if (QLineEdit* editor = g.editor())
            QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(m_rs.recordCount(), 1);
        QCOMPARE(m_rs.valueAt(1, 2).toInt(), 3);
    }

    void focusEnteringAndLeavingTheGrid() {
        QWidget window;
        auto* g = new DataGrid(&window);
        auto* other = new QLineEdit(&window);
        g->setGeometry(0, 0, 300, 200);
        other->setGeometry(0, 210, 100, 20);
        Recordset rs = lines();
        g->setDataSource(&rs);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The focus is put on the other field before the spies are made, so that focusGrid() is a
        // real entry from outside and counts once.
        other->setFocus();
        QSignalSpy got(g, &DataGrid::gotFocus), lost(g, &DataGrid::lostFocus);
        g->focusGrid();
        QCOMPARE(got.count(), 1);
        g->setCurrentCell(0, 1);
        // The cell editor is a widget of its own, so the focus leaves the view here. lostFocus
        // must stay silent until the focus goes to a widget outside the grid.
        QTest::keyClick(g->view(), Qt::Key_F2);  // into the cell editor: still the grid
        QCOMPARE(lost.count(), 0);
        other->setFocus();
        QCOMPARE(lost.count(), 1);
    }
};

ORVO_TEST_MAIN(TestGrid)
#include "tst_grid.moc"
