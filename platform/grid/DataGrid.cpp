#include "platform/grid/DataGrid.h"

#include "platform/db/Recordset.h"
#include "platform/grid/DropDown.h"
#include "platform/grid/RecordsetModel.h"
#include "platform/ui/ColumnFit.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/PendingEdit.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace orvo::grid {

// The table itself: edits announced before they start, Delete on selected records, the
// drop-down keys, and the current cell kept on the recordset's cursor.
class GridView : public QTableView {
public:
    explicit GridView(DataGrid* grid) : QTableView(grid), m_grid(grid) {}
    using QTableView::edit;
    // Starts an edit of the current cell as F2 does (announced like any other).
    bool editCurrent() { return edit(currentIndex(), EditKeyPressed, nullptr); }

    const QKeyEvent* keyInFlight = nullptr;

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override {
        if (!index.isValid() || state() == EditingState || !(model()->flags(index) & Qt::ItemIsEditable))
            return QTableView::edit(index, trigger, event);
        const bool starts = trigger == AllEditTriggers || (editTriggers() & trigger);
        if (!starts)
            return QTableView::edit(index, trigger, event);
        if (trigger == AnyKeyPressed && event && event->type() == QEvent::KeyPress) {
            const QString text = static_cast<QKeyEvent*>(event)->text();
            if (text.isEmpty() || !text.at(0).isPrint())
                return false;
        }
        if (trigger == SelectedClicked)
            return false;  // a click selects; typing, F2 or a double click edits
        if (m_announcing)  // the host starts the edit itself while it is being told
            return QTableView::edit(index, trigger, event);
        bool cancel = false;
        m_announcing = true;
        emit m_grid->beforeColEdit(index.column(), &cancel);
        m_announcing = false;
        if (cancel || state() == EditingState)
            return !cancel;
        return QTableView::edit(index, trigger, event);
    }

    void keyPressEvent(QKeyEvent* event) override {
        keyInFlight = event;
        const bool dropKey = event->key() == Qt::Key_F4 ||
                             (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier));
        if (event->key() == Qt::Key_Delete && state() != EditingState) {
            m_grid->forgetRefused(currentIndex().row(), currentIndex().column());
            m_grid->deleteSelectedRecords();
        } else if (dropKey && m_grid->openDropDown()) {
        } else {
            QTableView::keyPressEvent(event);
        }
        keyInFlight = nullptr;
    }

    // Every way of leaving a cell ends its edit here: Enter, Tab and Shift+Tab (the delegate), an
    // arrow key, a click on another cell (a move of the current cell), a click elsewhere (the
    // editor loses the focus) and a tool's click (the finish request). The edit is announced as
    // ended before the grid moves on; Tab and Shift+Tab then move to the next or previous cell of
    // the cell that was edited, whatever the host did to the current cell meanwhile, without
    // starting an edit there, so that the user types into it or moves on again.
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override {
        const bool next = hint == QAbstractItemDelegate::EditNextItem;
        const bool previous = hint == QAbstractItemDelegate::EditPreviousItem;
        const bool own = editor && editor == m_grid->m_editor;
        const int row = own ? m_grid->m_editorRow : currentIndex().row();
        const int col = own ? m_grid->m_editorCol : currentIndex().column();
        // An editor the view has already let go of (the rows were read again under it) is closed
        // once only.
        if (own || state() == EditingState)
            QTableView::closeEditor(editor, next || previous ? QAbstractItemDelegate::NoHint : hint);
        m_grid->editorClosed(editor, hint == QAbstractItemDelegate::RevertModelCache);
        if (next || previous) {
            const QModelIndex to = neighbour(row, col, next);
            if (to.isValid())
                selectionModel()->setCurrentIndex(to, QItemSelectionModel::ClearAndSelect);
        }
    }

    // The next (or previous) shown cell: along the row, then on into the next (previous) row.
    QModelIndex neighbour(int row, int col, bool next) const {
        const int rows = model()->rowCount(), cols = model()->columnCount();
        if (row < 0 || row >= rows)
            return {};
        const int step = next ? 1 : -1;
        for (int r = row, c = col + step; r >= 0 && r < rows; r += step, c = next ? 0 : cols - 1)
            for (; c >= 0 && c < cols; c += step)
                if (!isColumnHidden(c))
                    return model()->index(r, c);
        return {};
    }

    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
        QTableView::currentChanged(current, previous);
        if (current.isValid())
            m_grid->m_model->moveTo(current.row());
        if (current.row() != m_grid->m_lastRow || current.column() != m_grid->m_lastCol) {
            const int lastRow = m_grid->m_lastRow, lastCol = m_grid->m_lastCol;
            m_grid->m_lastRow = current.row();
            m_grid->m_lastCol = current.column();
            emit m_grid->rowColChange(lastRow, lastCol);
        }
    }

private:
    DataGrid* m_grid;
    bool m_announcing = false;
};

// Cell editors: a line edit, with a drop button on drop-down columns.
class CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(DataGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        m_grid->editorCreated(editor, index.row(), index.column());
        return editor;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            m_grid->m_commitRefused = false;
            model->setData(index, line->text(), Qt::EditRole);
        }
    }
    // A refused value shows in its cell until it is corrected or dropped.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const std::optional<DataGrid::Refused>& refused = m_grid->m_refused;
        if (refused && refused->row == index.row() && refused->col == index.column()) {
            option->text = refused->text;
            option->palette.setColor(QPalette::Text, Qt::red);
            option->palette.setColor(QPalette::HighlightedText, Qt::red);
        }
    }
    // Stores the editor's text and closes it, as Enter does.
    void finish(QLineEdit* editor) {
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    }

protected:
    // Enter, Tab and Shift+Tab store the text at once, before any key typed after them reaches the
    // editor. A value the field refuses keeps the editor open on its cell, the text for correcting.
    // While the refusal is being told (a message may take the focus), the editor is not left.
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* editor = qobject_cast<QLineEdit*>(object);
        if (!editor)
            return QStyledItemDelegate::eventFilter(object, event);
        // The refusal told, the same text is not stored (and refused) again when the editor loses
        // the keyboard, to the message among others: it stays in the editor for correcting.
        const std::optional<DataGrid::Refused>& refused = m_grid->m_refused;
        if (event->type() == QEvent::FocusOut &&
            (m_grid->m_reporting || (m_grid->m_commitRefused && editor == m_grid->m_editor && refused &&
                                     refused->row == m_grid->m_editorRow &&
                                     refused->col == m_grid->m_editorCol && refused->text == editor->text())))
            return false;
        if (event->type() != QEvent::KeyPress)
            return QStyledItemDelegate::eventFilter(object, event);
        QAbstractItemDelegate::EndEditHint hint;
        switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Tab:
                hint = QAbstractItemDelegate::EditNextItem;
                break;
            case Qt::Key_Backtab:
                hint = QAbstractItemDelegate::EditPreviousItem;
                break;
            case Qt::Key_Enter:
            case Qt::Key_Return:
                hint = QAbstractItemDelegate::NoHint;
                break;
            default:
                return QStyledItemDelegate::eventFilter(object, event);
        }
        const QPointer<QLineEdit> alive = editor;
        emit commitData(editor);
        if (!alive)
            return true;
        if (m_grid->m_commitRefused && editor == m_grid->m_editor) {
            editor->selectAll();
            return true;
        }
        emit closeEditor(editor, hint);
        return true;
    }

private:
    DataGrid* m_grid;
};

namespace {
CellDelegate* delegateOf(QTableView* view) {
    return static_cast<CellDelegate*>(view->itemDelegate());
}
}  // namespace

DataGrid::DataGrid(QWidget* parent) : QWidget(parent), m_model(new RecordsetModel(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("caption"));
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setFrameShape(QFrame::Panel);
    m_caption->setFrameShadow(QFrame::Raised);
    m_caption->hide();
    layout->addWidget(m_caption);

    m_view = new GridView(this);
    m_view->setObjectName(QStringLiteral("gridView"));
    m_view->setModel(m_model);
    m_view->setItemDelegate(new CellDelegate(this));
    m_view->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::DoubleClicked);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_view->setTabKeyNavigation(true);
    m_view->setWordWrap(false);
    m_view->setSortingEnabled(false);
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    m_view->verticalHeader()->setMinimumWidth(14);
    m_view->horizontalHeader()->setSectionsClickable(true);
    m_view->horizontalHeader()->setHighlightSections(false);
    m_view->installEventFilter(this);
    layout->addWidget(m_view);
    m_headFont = m_view->horizontalHeader()->font();

    connect(m_view->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int c) { emit headClick(c); });
    connect(m_view->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int c, int, int size) {
        Column* col = m_model->column(c);
        if (!col)
            return;
        if (!col->allowSizing || !col->visible) {  // a fixed or hidden column keeps its width
            QSignalBlocker block(m_view->horizontalHeader());
            applyColumn(c);
            return;
        }
        col->width = size * ui::TwipsPerPixel;
    });
    connect(m_model, &RecordsetModel::addedNew, this, [this](int) { emit onAddNew(); });
    connect(m_model, &RecordsetModel::valueStored, this, [this](int r, int c) {
        if (m_refused && m_refused->row == r && m_refused->col == c)
            m_refused.reset();
        if (m_fitColumns)  // a longer value typed or picked shows whole too
            applyColumns();
        emit afterColUpdate(c);
    });
    connect(m_model, &RecordsetModel::dataError, this, [this](int r, int c, const QString& text) {
        m_refused = Refused{r, c, text};
        m_commitRefused = true;
        m_view->viewport()->update();
        const bool reporting = m_reporting;
        m_reporting = true;
        emit dataError(c, text);
        m_reporting = reporting;
    });
    connect(m_model, &RecordsetModel::beforeDelete, this,
            [this](int, bool* cancel) { emit beforeDelete(cancel); });
    connect(m_model, &RecordsetModel::afterDelete, this, [this](int) { emit afterDelete(); });
    connect(m_model, &QAbstractItemModel::modelReset, this, &DataGrid::applyColumns);
    // Records removed or added before the current one renumber it without a move: the next move
    // is told from where the current cell stands now.
    const auto renumbered = [this] {
        const QModelIndex current = m_view->currentIndex();
        if (current.isValid()) {
            m_lastRow = current.row();
            m_lastCol = current.column();
        }
    };
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, renumbered);
    // A refused value goes with its record and follows it when records before it go.
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex&, int first, int last) {
        if (!m_refused || m_refused->row < first)
            return;
        if (m_refused->row <= last)
            m_refused.reset();
        else
            m_refused->row -= last - first + 1;
    });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, renumbered);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        const bool has = ownsWidget(now);
        if (has == m_hasFocus)
            return;
        m_hasFocus = has;
        if (has)
            emit gotFocus();
        else
            emit lostFocus();
    });
}

DataGrid::~DataGrid() {
    disconnect(qApp, nullptr, this, nullptr);
    disconnect(m_model, nullptr, this, nullptr);
    // The recordset may already be gone with its window: an open editor is dropped, not stored.
    m_model->setRecordset(nullptr);
}

void DataGrid::setDataSource(db::Recordset* recordset) {
    m_refused.reset();
    m_model->setRecordset(recordset);
    applyColumns();
    followRecordset();
}

db::Recordset* DataGrid::dataSource() const {
    return m_model->recordset();
}

void DataGrid::rebind() {
    m_refused.reset();
    m_model->rebuildColumns();
    applyColumns();
    followRecordset();
}

void DataGrid::refresh() {
    // While a cell is being typed into (the host refreshes from inside an edit's events), the
    // values are shown again under the open editor, which stays, as do the keys typed after it.
    if (m_editor && m_model->refreshValues()) {
        followRecordset();
        return;
    }
    db::Recordset* rs = m_model->recordset();
    // Resetting the model must not move the cursor the host left, nor the current column.
    const int position = rs && rs->isOpen() ? rs->absolutePosition() : db::Recordset::PosBOF;
    const int col = m_view->currentIndex().column();
    m_model->reset();
    if (rs && rs->isOpen() && position >= 1 && position <= rs->recordCount())
        rs->setAbsolutePosition(position);
    followRecordset(col);
}

void DataGrid::followRecordset(int preferredCol) {
    db::Recordset* rs = m_model->recordset();
    if (!rs || !rs->isOpen() || m_model->rowCount() == 0)
        return;
    const int position = rs->absolutePosition();
    int row =
        position >= 1 ? position - 1 : (rs->eof() && m_model->allowAddNew() ? m_model->recordCount() : 0);
    if (row >= m_model->rowCount())
        row = m_model->rowCount() - 1;
    int col = m_view->currentIndex().isValid() ? m_view->currentIndex().column() : preferredCol;
    if (col < 0 || col >= m_model->columnCount() || m_view->isColumnHidden(col)) {
        col = 0;
        while (col < m_model->columnCount() - 1 && m_view->isColumnHidden(col))
            ++col;
    }
    if (m_model->columnCount() > 0)
        m_view->setCurrentIndex(m_model->index(row, col));
}

int DataGrid::columnCount() const {
    return m_model->columnCount();
}

const Column* DataGrid::column(int index) const {
    return m_model->column(index);
}

const Column* DataGrid::column(const QString& dataField) const {
    return m_model->column(dataField);
}

int DataGrid::columnIndex(const QString& dataField) const {
    return m_model->columnIndex(dataField);
}

void DataGrid::applyColumn(int index) {
    const Column* c = m_model->column(index);
    if (!c)
        return;
    m_view->setColumnHidden(index, !c->visible);
    if (c->visible)
        m_view->setColumnWidth(index, ui::px(c->width));
}

void DataGrid::applyColumns() {
    QSignalBlocker block(m_view->horizontalHeader());
    for (int c = 0; c < m_model->columnCount(); ++c)
        applyColumn(c);
    if (m_fitColumns) {
        QList<int> minimum;
        for (int c = 0; c < m_model->columnCount(); ++c)
            minimum << ui::px(m_model->column(c)->width);
        ui::fitColumns(m_view, m_view->horizontalHeader(), minimum);
    }
}

void DataGrid::setFitColumnsToContent(bool on) {
    m_fitColumns = on;
    applyColumns();
}

#define ORVO_GRID_SET(field, statement)            \
    const int index = m_model->columnIndex(field); \
    Column* c = m_model->column(index);            \
    if (!c)                                        \
        return;                                    \
    statement;

void DataGrid::setColumnCaption(const QString& dataField, const QString& caption) {
    ORVO_GRID_SET(dataField, c->caption = caption);
    m_model->columnsChanged();
}
void DataGrid::setColumnWidth(const QString& dataField, int twips) {
    ORVO_GRID_SET(dataField, c->width = twips);
    if (m_fitColumns) {
        applyColumns();
        return;
    }
    QSignalBlocker block(m_view->horizontalHeader());
    applyColumn(index);
}
void DataGrid::setColumnVisible(const QString& dataField, bool visible) {
    ORVO_GRID_SET(dataField, c->visible = visible);
    QSignalBlocker block(m_view->horizontalHeader());
    applyColumn(index);
}
void DataGrid::setColumnAlignment(const QString& dataField, Alignment alignment) {
    ORVO_GRID_SET(dataField, c->alignment = alignment);
    m_model->columnsChanged();
}
void DataGrid::setNumberFormat(const QString& dataField, const QString& format) {
    ORVO_GRID_SET(dataField, c->numberFormat = format);
    m_model->columnsChanged();
}
void DataGrid::setColumnLocked(const QString& dataField, bool locked) {
    ORVO_GRID_SET(dataField, c->locked = locked);
    m_model->columnsChanged();
}
void DataGrid::setColumnAllowSizing(const QString& dataField, bool allow) {
    ORVO_GRID_SET(dataField, c->allowSizing = allow);
}
void DataGrid::setColumnShaded(const QString& dataField, bool shaded) {
    ORVO_GRID_SET(dataField, c->shaded = shaded);
    m_model->columnsChanged();
}
void DataGrid::setColumnDropDown(const QString& dataField, DropDown* dropDown) {
    ORVO_GRID_SET(dataField, c->dropDown = dropDown);
}

#undef ORVO_GRID_SET

void DataGrid::setAllColumnsLocked(bool locked) {
    for (Column& c : m_model->columns())
        c.locked = locked;
    m_model->columnsChanged();
}

void DataGrid::setDefColWidth(int twips) {
    m_model->setDefColWidth(twips);
    applyColumns();
}

int DataGrid::defColWidth() const {
    return m_model->defColWidth();
}

void DataGrid::setCaption(const QString& caption) {
    m_caption->setText(caption);
    m_caption->setVisible(!caption.isEmpty());
}

QString DataGrid::caption() const {
    return m_caption->text();
}

void DataGrid::setHeadFontBold(bool bold) {
    QFont f = m_headFont;
    f.setBold(bold);
    m_view->horizontalHeader()->setFont(f);
}

void DataGrid::setAllowAddNew(bool allow) {
    m_model->setAllowAddNew(allow);
}

bool DataGrid::allowAddNew() const {
    return m_model->allowAddNew();
}

void DataGrid::setAllowDelete(bool allow) {
    m_allowDelete = allow;
}

void DataGrid::setAllowUpdate(bool allow) {
    m_model->setAllowUpdate(allow);
}

bool DataGrid::allowUpdate() const {
    return m_model->allowUpdate();
}

int DataGrid::row() const {
    const QModelIndex i = m_view->currentIndex();
    return i.isValid() ? i.row() : -1;
}

int DataGrid::col() const {
    const QModelIndex i = m_view->currentIndex();
    return i.isValid() ? i.column() : -1;
}

void DataGrid::setCurrentCell(int row, int col) {
    const QModelIndex i = m_model->index(row, col);
    if (i.isValid())
        m_view->setCurrentIndex(i);
}

bool DataGrid::isEditing() const {
    return m_editor != nullptr;
}

QLineEdit* DataGrid::editor() const {
    return m_editor;
}

QTableView* DataGrid::view() const {
    return m_view;
}

void DataGrid::focusGrid() {
    m_view->setFocus();
}

void DataGrid::editorClosed(QWidget* editor, bool reverted) {
    if (!editor || editor != m_editor)
        return;
    const int col = m_editorCol;
    m_editor = nullptr;
    m_editorCol = -1;
    // The rows went under the open editor (with their window): the edit went with them, and
    // there is nothing left to tell about it.
    if (!m_model->recordset()) {
        m_refused.reset();
        return;
    }
    // A refused value is dropped when its edit is cancelled, when a later value of the cell was
    // taken, and always in the blank row, which holds nothing that is not a record: only a record
    // keeps one, for the save to stop at.
    if (m_refused && m_refused->row == m_editorRow && m_refused->col == col &&
        (reverted || !m_commitRefused || m_model->isAddNewRow(m_editorRow))) {
        m_refused.reset();
        m_view->viewport()->update();
    }
    m_model->refreshRow(m_editorRow);
    emit afterColEdit(col);
}

void DataGrid::editorCreated(QLineEdit* editor, int row, int col) {
    m_editor = editor;
    m_editorRow = row;
    m_editorCol = col;
    editor->installEventFilter(this);
    connect(editor, &QLineEdit::textEdited, this, [this] { emit change(); });
    const Column* c = m_model->column(col);
    if (c && c->dropDown) {
        QAction* drop =
            editor->addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
        drop->setObjectName(QStringLiteral("dropButton"));
        connect(drop, &QAction::triggered, this, [this] { openDropDown(); });
    }
}

void DataGrid::forgetRefused(int row, int col) {
    if (!m_refused || m_refused->row != row || m_refused->col != col)
        return;
    m_refused.reset();
    m_view->viewport()->update();
}

void DataGrid::editRefused() {
    if (!m_refused)
        return;
    const Refused refused = *m_refused;
    focusGrid();
    setCurrentCell(refused.row, refused.col);
    if (!m_editor)
        m_view->editCurrent();
    if (m_editor) {
        m_editor->setText(refused.text);
        m_editor->selectAll();
    }
}

bool DataGrid::openDropDown() {
    const QModelIndex current = m_view->currentIndex();
    const Column* c = m_model->column(current.column());
    if (!current.isValid() || !c || !c->dropDown || !(m_model->flags(current) & Qt::ItemIsEditable))
        return false;
    if (!m_editor) {
        m_view->editCurrent();
        if (!m_editor)
            return false;
    }
    QPointer<QLineEdit> editor = m_editor;
    const QRect cell = m_view->visualRect(current);
    const QRect global(m_view->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    // The list hangs from the editor, so that the editor stays open while the list has the focus.
    c->dropDown->open(editor, global, editor->text(), [this, editor](const QVariant& value) {
        if (!editor)
            return;
        editor->setText(value.isNull() ? QString() : value.toString());
        emit change();
        delegateOf(m_view)->finish(editor);
    });
    return true;
}

void DataGrid::deleteSelectedRecords() {
    if (!m_allowDelete)
        return;
    QList<int> rows;
    for (const QModelIndex& i : m_view->selectionModel()->selectedRows())
        if (!m_model->isAddNewRow(i.row()))
            rows.append(i.row());
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int r : rows)
        m_model->deleteRecord(r);
    if (!rows.isEmpty()) {
        m_view->clearSelection();
        followRecordset();
    }
}

bool DataGrid::ownsWidget(const QWidget* w) const {
    if (!w)
        return false;
    if (w == this || isAncestorOf(w))
        return true;
    // An open drop-down list belongs to the grid while it hangs under a cell.
    for (const Column& c : m_model->columns())
        if (c.dropDown && c.dropDown->listView() &&
            (c.dropDown->listView() == w || c.dropDown->listView()->window()->isAncestorOf(w)))
            return true;
    return false;
}

bool DataGrid::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == ui::finishEditEvent() && watched == m_editor && m_editor) {
        delegateOf(m_view)->finish(m_editor);
        return true;
    }
    if (event->type() == QEvent::KeyPress && (watched == m_view || watched == m_editor)) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The key the table hands on to a new editor is the same key: announce it once.
        if (watched == m_editor && key == m_view->keyInFlight)
            return false;
        const QString text = key->text();
        if (!text.isEmpty() && text.at(0).isPrint() &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            emit keyPress(text);
        if (watched == m_editor) {
            const bool dropKey = key->key() == Qt::Key_F4 ||
                                 (key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier));
            if (dropKey && openDropDown())
                return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace orvo::grid
