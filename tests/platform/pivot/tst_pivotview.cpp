// The pivot surface through its real widgets: fields into the areas by drag and drop, by the field
// list's button and by menus; the value checklist; folding members in the table; the toolbar; the
// keys; what counts as a change of the design; and a 20,000-line table that paints only what is in
// view.
#include "platform/pivot/PivotGridView.h"
#include "platform/pivot/PivotView.h"
#include "tests/platform/pivot/PivotFixtures.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>

#include <memory>

using namespace orvo::pivot;

namespace {

using pivottest::sales;

// Drops a field's drag payload on a widget at a point, as the end of a drag does.
void drop(QWidget* target, const QString& name, Area from, int dataIndex, const QPoint& at) {
    // The events only borrow the payload, so it has to outlive both sendEvent() calls, which
    // deliver before they return. A dataIndex of -1 stands for a field that does not come from the
    // data area.
    std::unique_ptr<QMimeData> mime(fieldMimeData(name, from, dataIndex));
    // The enter event goes first, as in a real drag, so the target can accept the payload before
    // it is dropped.
    QDragEnterEvent enter(at, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent event(QPointF(at), Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// Keeps the order of the fields, so a comparison checks their positions as well.
QStringList names(const QList<AxisField>& fields) {
    QStringList list;
    for (const AxisField& f : fields)
        list << f.name;
    return list;
}

// Finds the action by object name, not by its caption, and takes over the menu: it is deleted here
// once the action has run, so a caller must not use it again.
void trigger(QMenu* menu, const QString& key) {
    QAction* action = menu->findChild<QAction*>(key);
    QVERIFY2(action, qPrintable(key));
    action->trigger();
    delete menu;
}

}  // namespace

// Each test starts with a new view over sales() and no fields placed. m_changes counts
// viewChanged, and the totals compared at the end of most tests show that one user action is one
// change.
class TestPivotView : public QObject {
    Q_OBJECT
    std::unique_ptr<PivotView> m_view;
    std::unique_ptr<QSignalSpy> m_changes;

private slots:
    // The spy is made last, so that loading the source and showing the field list are not counted.
    // Waiting for the window gives the strips and the grid their real sizes, which the tests of
    // drops and clicks rely on.
    void init() {
        m_view = std::make_unique<PivotView>();
        m_view->resize(900, 500);
        m_view->setSource(sales());
        m_view->setFieldListVisible(true);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        m_changes = std::make_unique<QSignalSpy>(m_view.get(), &PivotView::viewChanged);
    }
    void cleanup() {
        // The spy goes before the view whose signal it watches.
        m_changes.reset();
        m_view.reset();
    }

    void fieldListAddsToTheChosenArea() {
        QListWidget* list = m_view->fieldList();
        QCOMPARE(list->count(), 5);
        QCOMPARE(list->item(0)->text(), QString("区域"));
        list->setCurrentRow(0);
        m_view->findChild<QComboBox*>("addArea")->setCurrentIndex(0);  // 行区域
        m_view->findChild<QPushButton*>("addTo")->click();
        list->setCurrentRow(3);
        m_view->findChild<QComboBox*>("addArea")->setCurrentIndex(3);  // 数据区域
        m_view->findChild<QPushButton*>("addTo")->click();
        QCOMPARE(names(m_view->pivotLayout().rows), QStringList({"区域"}));
        // The field list picks the summary from the column's type: 金额 is numeric and is summed,
        // while a text column is counted, as the drag test shows.
        QCOMPARE(m_view->pivotLayout().data.value(0).aggregate, Aggregate::Sum);  // a number column
        QCOMPARE(m_changes->count(), 2);
        QCOMPARE(m_view->strip(Area::Row)->buttons().value(0)->text(), QString("区域"));
        QCOMPARE(m_view->strip(Area::Data)->buttons().value(0)->text(), QString("求和项:金额"));
        // Bold marks a field that is in use; 客户 has not been placed and stays plain.
        QVERIFY(m_view->fieldList()->item(0)->font().bold());
        QVERIFY(!m_view->fieldList()->item(1)->font().bold());
    }

    void dragAndDropBetweenAreas() {
        FieldStrip* rows = m_view->strip(Area::Row);
        FieldStrip* columns = m_view->strip(Area::Column);
        FieldStrip* data = m_view->strip(Area::Data);
        drop(rows, "区域", Area::None, -1, QPoint(5, 5));
        // A point near the right edge lies behind the last button, so the field is added at the
        // end.
        drop(rows, "客户", Area::None, -1, QPoint(rows->width() - 5, 5));
        // Lets the strip lay out its new buttons, since the next drop is placed by where they
        // stand.
        QApplication::processEvents();
        QCOMPARE(names(m_view->pivotLayout().rows), QStringList({"区域", "客户"}));
        // Before the first button.
        drop(rows, "季度", Area::None, -1, QPoint(1, 5));
        QCOMPARE(names(m_view->pivotLayout().rows), QStringList({"季度", "区域", "客户"}));
        // Moved from the rows to the columns.
        drop(columns, "季度", Area::Row, -1, QPoint(5, 5));
        QCOMPARE(names(m_view->pivotLayout().rows), QStringList({"区域", "客户"}));
        QCOMPARE(names(m_view->pivotLayout().columns), QStringList({"季度"}));
        // Into the data area: from the list it is added, from an axis area it moves.
        drop(data, "金额", Area::None, -1, QPoint(5, 5));
        // The source area in the payload makes this a move: 客户 leaves the rows and lands behind
        // 金额.
        drop(data, "客户", Area::Row, -1, QPoint(data->width() - 5, 5));
        QCOMPARE(names(m_view->pivotLayout().rows), QStringList({"区域"}));
        QCOMPARE(m_view->pivotLayout().data.size(), 2);
        QCOMPARE(m_view->pivotLayout().data.at(1).aggregate, Aggregate::Count);  // text is counted
        // Reordered within the data area.
        QApplication::processEvents();
        // Inside the data area the index 1 tells which entry is dragged, because a name may occur
        // there more than once.
        drop(data, "客户", Area::Data, 1, QPoint(1, 5));
        QCOMPARE(m_view->pivotLayout().data.at(0).name, QString("客户"));
        // Back onto the field list: out of the design.
        drop(m_view->fieldList()->viewport(), "季度", Area::Column, -1, QPoint(5, 5));
        // Index 0, because the reordering above put 客户 in front of 金额.
        drop(m_view->fieldList()->viewport(), "客户", Area::Data, 0, QPoint(5, 5));
        QVERIFY(m_view->pivotLayout().columns.isEmpty());
        QCOMPARE(m_view->pivotLayout().data.size(), 1);
        // One change for each of the nine drops so far: three into the rows, one into the columns,
        // two into the data area, one reordering and two back to the list.
        QCOMPARE(m_changes->count(), 9);
        // Something that is no field is refused.
        QMimeData other;
        // The text is the name of a real field, so it is the kind of payload, not the name, that
        // gets the drop refused.
        other.setText("区域");
        QDropEvent event(QPointF(5, 5), Qt::MoveAction, &other, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(columns, &event);
        QCOMPARE(m_changes->count(), 9);
    }

    void menusChangeFieldsAndSummaries() {
        m_view->placeField("区域", Area::Row);
        m_view->placeField("客户", Area::Row);
        m_view->placeField("金额", Area::Data);
        trigger(m_view->fieldMenu(Area::Data, 0), "aggAverage");
        QCOMPARE(m_view->pivotLayout().data.at(0).aggregate, Aggregate::Average);
        QMenu* menu = m_view->fieldMenu(Area::Data, 0);
        // trigger() deletes the submenu, which takes itself off its parent's list of children; the
        // parent is deleted separately on the next line.
        trigger(menu->findChild<QMenu*>("numberFormat"), "format:#,##0.00");
        delete menu;
        QCOMPARE(m_view->pivotLayout().data.at(0).numberFormat, QString("#,##0.00"));
        // The entry is a switch: subtotals are on by default, so one click turns them off.
        trigger(m_view->fieldMenu(Area::Row, 0), "subtotals");
        QVERIFY(!m_view->pivotLayout().rows.at(0).subtotals);
        trigger(m_view->fieldMenu(Area::Row, 0), "sortDescending");
        QCOMPARE(m_view->pivotLayout().rows.at(0).sort, SortOrder::Descending);
        trigger(m_view->fieldMenu(Area::Row, 0), "collapseAll");
        // The three members are the NULL region, 华东 and 华北; the NULL one is folded by its key like
        // the others.
        QCOMPARE(m_view->pivotLayout().rows.at(0).collapsed.size(), 3);
        QCOMPARE(m_view->result()->items(Axis::Rows).size(), 4);  // three folded members and the total
        trigger(m_view->fieldMenu(Area::Row, 0), "expandAll");
        trigger(m_view->fieldMenu(Area::Row, 1), "moveFilter");
        QCOMPARE(names(m_view->pivotLayout().filters), QStringList({"客户"}));
        trigger(m_view->fieldMenu(Area::Filter, 0), "remove");
        QVERIFY(m_view->pivotLayout().filters.isEmpty());
        QMenu* grid = m_view->gridMenu();
        trigger(grid, "rowGrandTotals");
        QVERIFY(!m_view->pivotLayout().rowGrandTotals);
        // Three placements and nine menu actions.
        QCOMPARE(m_changes->count(), 12);
        // The innermost field cannot be folded.
        m_view->placeField("客户", Area::Row);
        menu = m_view->fieldMenu(Area::Row, 1);
        // 客户 is the last row field again, with no level below it to fold away.
        QVERIFY(!menu->findChild<QAction*>("collapseAll")->isEnabled());
        delete menu;
    }

    void checklistLeavesMembersOut() {
        m_view->placeField("区域", Area::Filter);
        m_view->placeField("金额", Area::Data);
        MemberChecklist* list = m_view->openChecklist("区域");
        QVERIFY(list && list->isVisible());
        QCOMPARE(list->list()->count(), 4);  // (全部), (空白), 华东, 华北
        QCOMPARE(list->list()->item(1)->text(), QString("(空白)"));
        // Leaving out one member is enough to clear the tick of (全部).
        list->setMemberChecked("s:华北", false);
        QCOMPARE(list->list()->item(0)->checkState(), Qt::Unchecked);
        list->setMemberChecked("null", false);
        // Taken after the ticks were changed, so that accept() alone has to account for exactly
        // one change, although two members were left out.
        const int before = m_changes->count();
        list->accept();
        QCOMPARE(m_changes->count(), before + 1);
        QCOMPARE(m_view->pivotLayout().filters.at(0).hidden, QSet<QString>({"s:华北", "null"}));
        // 205 less the 20 of 华北 and the 5 of the NULL region.
        QCOMPARE(m_view->result()->nodeValue(0, 0, 0).toDouble(), 180.0);
        // With a single member left the button names it; with two left, as at the end of this
        // test, it reads (多项).
        QCOMPARE(m_view->strip(Area::Filter)->buttons().value(0)->text(), QString("区域: 华东"));
        // (全部) ticks every member again; cancel changes nothing.
        list = m_view->openChecklist("区域");
        list->list()->item(0)->setCheckState(Qt::Checked);
        QVERIFY(list->isMemberChecked("s:华北"));
        list->reject();
        QCOMPARE(m_view->pivotLayout().filters.at(0).hidden.size(), 2);
        list = m_view->openChecklist("区域");
        // Ticking (全部) clears the two members left out before, so after 华东 is unticked, (空白) and
        // 华北 remain.
        list->list()->item(0)->setCheckState(Qt::Checked);
        list->setMemberChecked("s:华东", false);
        list->accept();
        QCOMPARE(m_view->strip(Area::Filter)->buttons().value(0)->text(), QString("区域: (多项)"));
    }

    void foldingInTheTable() {
        m_view->placeField("区域", Area::Row);
        m_view->placeField("客户", Area::Row);
        m_view->placeField("金额", Area::Data);
        PivotGridView* grid = m_view->grid();
        // Line 0 is the header; the first member line is (空白) / 丁, then 华东 / 乙.
        const int row = grid->model().headerRows() + 2;
        QCOMPARE(grid->model().cell(row, 0).text, QString("华东"));
        QVERIFY(grid->model().cell(row, 0).expandable);
        // Mouse events go to the viewport, as the grid is a scroll area and its rectangles are
        // measured there. A click on the small box folds; further down a double click in the
        // middle of the cell unfolds.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->expandBoxRect(row, 0).center());
        QVERIFY(m_view->pivotLayout().rows.at(0).collapsed.contains("s:华东"));
        QVERIFY(grid->model().cell(row, 0).collapsed);
        // Folding changes nothing above the line, so the row number still holds; column 2, after
        // the two row fields, now shows 100 + 50 + 30.
        QCOMPARE(grid->model().cell(row, 2).text, QString("180"));
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->cellRect(row, 0).center());
        QVERIFY(m_view->pivotLayout().rows.at(0).collapsed.isEmpty());
        // The toolbar folds the member of the current cell and sorts its field.
        grid->setCurrentCell(QPoint(0, row));
        QAction* collapse = m_view->toolBar()->findChild<QAction*>("collapse");
        QVERIFY(collapse->isEnabled());
        collapse->trigger();
        QVERIFY(m_view->pivotLayout().rows.at(0).collapsed.contains("s:华东"));
        m_view->toolBar()->findChild<QAction*>("sortDescending")->trigger();
        QCOMPARE(m_view->pivotLayout().rows.at(0).sort, SortOrder::Descending);
        // Three placements, then fold, unfold, fold from the toolbar, and sort.
        QCOMPARE(m_changes->count(), 7);
    }

    void keysSelectAndCopy() {
        m_view->placeField("区域", Area::Row);
        m_view->placeField("金额", Area::Data);
        PivotGridView* grid = m_view->grid();
        grid->setFocus();
        grid->setCurrentCell(QPoint(0, 1));
        QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(grid, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(grid->selection(), QRect(0, 1, 2, 2));
        QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QString("(空白)\t5\n华东\t180\n"));
        QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
        // Selecting everything takes in the header and the total line, so a pasted table is
        // complete.
        QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(),
                 QString("区域\t求和项:金额\n(空白)\t5\n华东\t180\n华北\t20\n总计\t205\n"));
        QVERIFY(QApplication::clipboard()->mimeData()->html().startsWith("<table"));
        QCOMPARE(m_changes->count(), 2);
    }

    void notChangesOfTheDesign() {
        m_view->placeField("区域", Area::Row);
        // Placing the field was a change of its own; the count starts again from here.
        m_changes->clear();
        m_view->resize(400, 300);
        m_view->resize(1000, 700);
        m_view->setFieldListVisible(false);
        m_view->setToolbarVisible(false);
        m_view->setToolbarVisible(true);
        m_view->grid()->selectAll();
        m_view->grid()->verticalScrollBar()->setValue(1);
        Layout l;
        l.columns = {AxisField("季度")};
        // A layout set by the program, as when a saved design is loaded, is not an edit, unlike
        // placeField() and the menus.
        m_view->setPivotLayout(l);
        m_view->setSource(sales());
        m_view->placeField("季度", Area::Column);  // already there: nothing changes
        // Gives any signal still waiting in the event loop the chance to arrive before the count
        // is compared.
        QApplication::processEvents();
        QCOMPARE(m_changes->count(), 0);
    }

    void paintsOnlyTheCellsInView() {
        // 20,000 customers in 4 regions, by month: a high-cardinality row field.
        SourceBuilder b({{"客户", orvo::db::adVarWChar},
                         {"区域", orvo::db::adVarWChar},
                         {"月", orvo::db::adInteger},
                         {"金额", orvo::db::adDouble}});
        // Each customer gets three rows, i, i + 20000 and i + 40000. As 20000 leaves 8 when
        // divided by 12, they fall in three different months, so most cells of the table are
        // empty.
        for (int i = 0; i < 60000; ++i) {
            b.setText(0, QStringLiteral("客户%1").arg(i % 20000, 5, 10, QLatin1Char('0')));
            b.setText(1, QStringLiteral("区域%1").arg(i % 4));
            b.setNumber(2, 1 + i % 12);
            b.setNumber(3, i % 100);
            b.endRow();
        }
        m_view->setSource(b.finish());
        Layout l;
        l.rows = {AxisField("客户")};
        l.columns = {AxisField("月")};
        l.data = {DataField("金额", Aggregate::Sum)};
        m_view->setPivotLayout(l);
        PivotGridView* grid = m_view->grid();
        // Two header lines, one line for each customer and the grand total.
        QCOMPARE(grid->model().rowCount(), 2 + 20000 + 1);
        // The 2 allows for lines cut off at the top and bottom edges. The column bound below works
        // the same way and holds as long as the columns in view are not narrower than its divisor.
        const int rowsInView = grid->viewport()->height() / grid->rowHeight() + 2;
        const int columnsInView = grid->viewport()->width() / 48 + 2;
        auto paintedNow = [&] {
            // repaint() draws before it returns, whereas update() would only ask for it, so the
            // count read next belongs to this drawing.
            grid->viewport()->repaint();
            return grid->lastPaintedCells();
        };
        // Without this check a grid that painted nothing would pass the upper bound.
        QVERIFY(paintedNow() > 0);
        QVERIFY2(paintedNow() <= rowsInView * columnsInView,
                 qPrintable(QString::number(grid->lastPaintedCells())));
        // Scrolled to the end: the grand total line is in view, still only a screenful painted.
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        QVERIFY(paintedNow() <= rowsInView * columnsInView);
        QVERIFY(!grid->cellRect(grid->model().rowCount() - 1, grid->model().columnCount() - 1).isNull());
        // A cell scrolled out of view has a null rectangle: with the last cell in view, the first
        // figure of the table must be gone.
        QVERIFY(grid->cellRect(grid->model().headerRows(), grid->model().headerColumns()).isNull());
        QCOMPARE(grid->model().cell(grid->model().rowCount() - 1, 0).text, QString("总计"));
    }
};

ORVO_TEST_MAIN(TestPivotView)
#include "tst_pivotview.moc"
