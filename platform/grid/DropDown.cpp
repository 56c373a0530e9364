/*
 * Shows a recordset's rows in a popup list and hands one value of the chosen row to whoever opened
 * the list. Bindings, widths and size stay in the object and its model between openings, while the
 * popup and its view are built afresh by each open(). Opening first lets the host prepare the
 * rows, then resets the model, builds the view and selects a starting row. Enter or a click ends
 * in pickCurrent(), which closes the list before it passes the value on; Esc, F4 and Alt+Up go
 * straight to close() and pick nothing.
 */
#include "platform/grid/DropDown.h"

#include "platform/db/Recordset.h"
#include "platform/grid/RecordsetModel.h"
#include "platform/ui/ColumnFit.h"
#include "platform/ui/Drawing.h"

#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace orvo::grid {

DropDown::DropDown(QObject* parent) : QObject(parent), m_model(new RecordsetModel(this)) {
    m_model->setAllowUpdate(false);
}

DropDown::~DropDown() {
    close();
}

void DropDown::setDataSource(db::Recordset* rows) {
    // An open list's starting row and callback belong to the old rows, so it goes before the model
    // is bound anew.
    close();
    m_model->setRecordset(rows);
}

db::Recordset* DropDown::dataSource() const {
    return m_model->recordset();
}

void DropDown::setDataField(const QString& field) {
    m_dataField = field;
}

void DropDown::setDefColWidth(int twips) {
    // This overwrites the width of every present column, so single widths have to be set after the
    // default.
    m_model->setDefColWidth(twips);
    applyWidths();
}

int DropDown::defColWidth() const {
    return m_model->defColWidth();
}

void DropDown::setColumnWidth(const QString& field, int twips) {
    // An unknown field is ignored. The setting lasts as long as the field names do: a rebuild of
    // the columns starts again from the default width.
    if (Column* c = m_model->column(field))
        c->width = twips;
    applyWidths();
}

void DropDown::setColumnVisible(const QString& field, bool visible) {
    if (Column* c = m_model->column(field))
        c->visible = visible;
    applyWidths();
}

void DropDown::setColumnHeaders(bool shown) {
    m_headers = shown;
}

void DropDown::setListSize(int widthTwips, int heightTwips) {
    m_widthTwips = widthTwips;
    m_heightTwips = heightTwips;
}

bool DropDown::isOpen() const {
    return m_popup && m_popup->isVisible();
}

QTableView* DropDown::listView() const {
    return isOpen() ? m_view : nullptr;
}

void DropDown::close() {
    if (m_popup) {
        m_popup->hide();
        // Deletion waits for the event loop because close() is reached from the view's own key
        // event and clicked signal; the view must outlive that call.
        m_popup->deleteLater();
    }
    m_popup = nullptr;
    m_view = nullptr;
    m_onPick = nullptr;
}

int DropDown::dataColumn() const {
    const int c = m_model->columnIndex(m_dataField);
    // An empty or unknown data field falls back to column 0; -1 means the model has no columns at
    // all.
    return c >= 0 ? c : (m_model->columnCount() > 0 ? 0 : -1);
}

void DropDown::applyWidths() {
    if (!m_view)
        return;
    const QList<Column>& columns = m_model->columns();
    QList<int> minimum;
    for (int c = 0; c < columns.size(); ++c) {
        m_view->setColumnHidden(c, !columns.at(c).visible);
        // Hidden columns get an entry too, so that positions in the list match column numbers.
        minimum << ui::px(columns.at(c).width);
    }
    // The list's widths are the least each column gets; a longer code or name shows whole.
    ui::fitColumns(m_view, m_view->horizontalHeader(), minimum);
}

void DropDown::open(QWidget* owner, const QRect& cell, const QString& currentText,
                    std::function<void(const QVariant&)> onPick) {
    close();
    emit aboutToOpen();  // the host narrows the rows and lays out the columns
    // The host may just have filtered the rows or changed the fields, so the model is reset before
    // a view is attached to it.
    m_model->reset();
    // Stored only now, since close() clears the callback and a host that rebinds the list in
    // aboutToOpen() runs close() again.
    m_onPick = std::move(onPick);

    m_popup = new QFrame(owner, Qt::Popup);
    m_popup->setAttribute(Qt::WA_DeleteOnClose);
    m_popup->setFrameShape(QFrame::Box);
    auto* layout = new QVBoxLayout(m_popup);
    layout->setContentsMargins(1, 1, 1, 1);
    m_view = new QTableView(m_popup);
    m_view->setObjectName(QStringLiteral("dropDownList"));
    m_view->setModel(m_model);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 4);
    m_view->horizontalHeader()->setVisible(m_headers);
    m_view->installEventFilter(this);
    layout->addWidget(m_view);
    applyWidths();
    connect(m_view, &QTableView::clicked, this, [this](const QModelIndex&) { pickCurrent(); });

    // Stand on the row that holds the cell's text, else on the first. Rows read in pages are read
    // on until the text's row comes (a blank cell names no row to read on for).
    const int dataCol = dataColumn();
    const QString text = currentText.trimmed();
    int start = 0;
    // The record count is read anew on each turn because fetching adds rows. With 50 rows read and
    // the text in row 69, r reaches 50, a page is fetched and the search goes on at 50. A fetch
    // that adds nothing ends it, leaving row 0.
    for (int r = 0; dataCol >= 0; ++r) {
        if (r == m_model->recordCount()) {
            if (text.isEmpty() || !m_model->canFetchMore({}))
                break;
            m_model->fetchMore({});
            if (r == m_model->recordCount())
                break;
        }
        if (m_model->displayText(r, dataCol).compare(text, Qt::CaseInsensitive) == 0) {
            start = r;
            break;
        }
    }
    if (m_model->rowCount() > 0) {
        int firstVisible = 0;
        // Typing to find a row searches the column of the current cell, so that cell should be in
        // a column the user sees. The bound stops the loop at the last column when all are hidden.
        while (firstVisible < m_model->columnCount() - 1 && m_view->isColumnHidden(firstVisible))
            ++firstVisible;
        m_view->setCurrentIndex(m_model->index(start, firstVisible));
    }

    // Wide enough for every column, and at least as wide as the list was given.
    int width = 4 + m_view->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (!m_view->isColumnHidden(c))
            width += m_view->columnWidth(c);
    width = qMax(width, ui::px(m_widthTwips));
    int height = ui::px(m_heightTwips);
    // Without a set height the list takes ten rows: with rows of 20 and headings of 24 pixels, 4 +
    // 24 + 200 = 228.
    if (height <= 0)
        height = 4 + (m_headers ? m_view->horizontalHeader()->sizeHint().height() : 0) +
                 m_view->verticalHeader()->defaultSectionSize() * 10;
    m_popup->resize(qMax(width, cell.width()), height);
    QPoint at = cell.bottomLeft();
    if (const QScreen* screen = QGuiApplication::screenAt(at)) {
        const QRect area = screen->availableGeometry();
        // Too little room below puts the list above the cell: with the cell from 900 to 919, a
        // height of 228 and the screen ending at 1039, 919 + 228 is too far, so the top becomes
        // 672.
        if (at.y() + height > area.bottom())
            at.setY(cell.top() - height);
        if (m_popup->width() > area.width())
            m_popup->resize(area.width(), height);
        // QRect::right() is the last pixel inside, hence the + 1. On a screen from 0 to 1919, a
        // list 300 wide at x 1700 moves to 1620.
        if (at.x() + m_popup->width() > area.right() + 1)
            at.setX(std::max(area.left(), area.right() + 1 - m_popup->width()));
    }
    m_popup->move(at);
    m_popup->show();
    m_view->setFocus();
}

void DropDown::pickCurrent() {
    if (!m_view)
        return;
    const int row = m_view->currentIndex().row();
    const int dataCol = dataColumn();
    // Copied because close() clears m_onPick before the callback is called.
    auto onPick = m_onPick;
    if (row < 0 || row >= m_model->recordCount() || dataCol < 0) {
        close();
        return;
    }
    m_model->moveTo(row);
    const QVariant value = m_model->value(row, dataCol);
    close();
    // The callback comes before picked(), so the cell has been offered its value by the time the
    // host fills in the rest of the line.
    if (onPick)
        onPick(value);
    emit picked();
}

bool DropDown::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            pickCurrent();
            return true;
        }
        if (key->key() == Qt::Key_Escape || key->key() == Qt::Key_F4 ||
            (key->key() == Qt::Key_Up && (key->modifiers() & Qt::AltModifier))) {
            close();
            return true;
        }
        // Typing finds a row among all of the list's rows: rows read in pages are read to the end.
        if (!key->text().isEmpty() && key->text().at(0).isPrint() &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            while (m_model->canFetchMore({}))
                m_model->fetchMore({});
    }
    // A typed character still goes on to the view, whose own search then covers the rows just
    // read.
    return QObject::eventFilter(watched, event);
}

}  // namespace orvo::grid
