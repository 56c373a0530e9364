/*
 * Ties the pivot design to the widgets that show and edit it: a toolbar, four strips of field
 * buttons, the grid and a field list. User actions, whether by drag and drop, menu, toolbar or
 * checklist, end in small setters that pass a change to changeLayout. That compares the changed
 * copy with m_layout and, if they differ, recomputes the result, refills grid, strips and field
 * list, and emits viewChanged. Dragged fields travel as a private mime payload of name, source
 * area and data index, written by fieldMimeData and read back at the drop.
 */
#include "platform/pivot/PivotView.h"

#include "platform/pivot/NumberFormat.h"
#include "platform/pivot/PivotGridView.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDataStream>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

namespace orvo::pivot {

namespace {

QString allMembersCaption() {
    return QStringLiteral("(全部)");
}

// The field list: the source's columns, dragged out into the areas, and a drop target that
// takes a field out of the design.
class FieldListWidget : public QListWidget {
public:
    // The indicator is off because a drop removes a field from the design and inserts nothing at
    // the spot under the mouse.
    FieldListWidget(PivotView* view, QWidget* parent) : QListWidget(parent), m_view(view) {
        setDragEnabled(true);
        setAcceptDrops(true);
        setDropIndicatorShown(false);
        setSelectionMode(QAbstractItemView::SingleSelection);
    }

protected:
    // Replaces the item view's own drag, which would send its rows in Qt's item format instead of
    // the field payload. Area::None marks the field as coming from the list, which is how drop
    // targets tell it from one already placed.
    void startDrag(Qt::DropActions) override {
        QListWidgetItem* item = currentItem();
        if (!item)
            return;
        auto* drag = new QDrag(this);
        drag->setMimeData(fieldMimeData(item->text(), Area::None, -1));
        drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    }
    // Enter and move must both accept, or Qt sends no drop. The base handlers are left out, since
    // they judge by the item model and not by the field payload.
    void dragEnterEvent(QDragEnterEvent* event) override { acceptFromAnArea(event); }
    void dragMoveEvent(QDragMoveEvent* event) override { acceptFromAnArea(event); }
    void dropEvent(QDropEvent* event) override {
        QString name;
        Area from = Area::None;
        int index = -1;
        if (!readFieldMimeData(event->mimeData(), &name, &from, &index) || from == Area::None) {
            event->ignore();
            return;
        }
        event->acceptProposedAction();
        // Data fields are removed by index because one column may stand in the data area several
        // times; in the axis areas the name is enough.
        if (from == Area::Data)
            m_view->removeDataField(index);
        else
            m_view->removeField(name);
    }

private:
    // Only a field dragged out of an area can be dropped here.
    static void acceptFromAnArea(QDropEvent* event) {
        QString name;
        Area from = Area::None;
        int index = -1;
        if (readFieldMimeData(event->mimeData(), &name, &from, &index) && from != Area::None)
            event->acceptProposedAction();
        else
            event->ignore();
    }

    // Not owned; the view is an ancestor of this list and outlives it.
    PivotView* m_view;
};

// A menu entry named by its key (tests find it so), running `slot` while the menu lives.
template <class Slot>
QAction* addMenuAction(QMenu* menu, const char* key, const QString& caption, Slot slot) {
    QAction* a = menu->addAction(caption);
    // The key is also the object name, so renaming one breaks lookups by name even though the
    // caption stays the same.
    a->setObjectName(QString::fromLatin1(key));
    QObject::connect(a, &QAction::triggered, menu, slot);
    return a;
}

// A strip takes every field.
void acceptField(QDropEvent* event) {
    // Looks only at the format, as this runs with each mouse move of a drag; the payload itself is
    // decoded in dropEvent.
    if (event->mimeData()->hasFormat(fieldMimeType()))
        event->acceptProposedAction();
    else
        event->ignore();
}

}  // namespace

// --- Drag payload --------------------------------------------------------------------------------

QString fieldMimeType() {
    return QStringLiteral("application/x-orvo-pivot-field");
}

// Writes name, area and index in the order in which readFieldMimeData reads them; change both
// together. The casts to qint32 fix the width of the numbers in the stream. The plain text is
// there for targets that know nothing of the private format. The caller owns the object, and
// QDrag::setMimeData takes it over.
QMimeData* fieldMimeData(const QString& name, Area from, int dataIndex) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << name << qint32(from) << qint32(dataIndex);
    auto* mime = new QMimeData;
    mime->setData(fieldMimeType(), bytes);
    mime->setText(name);
    return mime;
}

// Returns false for a null, foreign or truncated payload and for an area outside the enum. In the
// last two cases *name may already be overwritten, while *from and *dataIndex are still untouched,
// so callers should use none of the three on failure.
bool readFieldMimeData(const QMimeData* mime, QString* name, Area* from, int* dataIndex) {
    if (!mime || !mime->hasFormat(fieldMimeType()))
        return false;
    QDataStream in(mime->data(fieldMimeType()));
    qint32 area = 0, index = -1;
    in >> *name >> area >> index;
    // The range test relies on None being the first and Data the last value of Area; a new value
    // added after Data would be refused here.
    if (in.status() != QDataStream::Ok || area < int(Area::None) || area > int(Area::Data))
        return false;
    *from = Area(area);
    *dataIndex = index;
    return true;
}

// --- Field buttons and strips -----------------------------------------------------------------------

FieldButton::FieldButton(PivotView* view, Area area, int index, const QString& name, QWidget* parent)
    : QToolButton(parent), m_view(view), m_area(area), m_index(index), m_name(name) {
    // Two data fields on the same column get the same object name, so PivotView::fieldButton finds
    // a button by area and index instead.
    setObjectName(QStringLiteral("field:") + name);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setAutoRaise(false);
}

void FieldButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // Remembers the start point: press, move and release decide together whether this becomes
        // a drag or a click that opens the menu.
        m_pressPos = event->position().toPoint();
        m_pressed = true;
    }
    QToolButton::mousePressEvent(event);
}

// Starts a drag once the mouse has moved the platform's drag distance with the left button down;
// smaller movements still count as a click.
void FieldButton::mouseMoveEvent(QMouseEvent* event) {
    if (m_pressed && (event->buttons() & Qt::LeftButton) &&
        (event->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        // Clearing the flag keeps a later release from opening the menu. The raised look is
        // restored by hand because the drag swallows the release that QToolButton waits for.
        m_pressed = false;
        setDown(false);
        auto* drag = new QDrag(this);
        drag->setMimeData(fieldMimeData(m_name, m_area, m_area == Area::Data ? m_index : -1));
        // exec runs its own event loop until the drop. A drop that changes the layout rebuilds the
        // strips meanwhile, which schedules this button for deletion, so nothing may touch the
        // button after this call.
        drag->exec(Qt::MoveAction, Qt::MoveAction);
        return;
    }
    QToolButton::mouseMoveEvent(event);
}

void FieldButton::mouseReleaseEvent(QMouseEvent* event) {
    // A click needs a press that did not become a drag and a release inside the button; pulling
    // the mouse off the button before letting go cancels it.
    const bool click = m_pressed && rect().contains(event->position().toPoint());
    m_pressed = false;
    QToolButton::mouseReleaseEvent(event);
    if (click && event->button() == Qt::LeftButton) {
        QPointer<QMenu> menu = m_view->fieldMenu(m_area, m_index);
        // popup returns at once and the menu deletes itself when closed, so the pointer must not
        // be kept.
        if (menu)
            menu->popup(mapToGlobal(QPoint(0, height())));
    }
}

FieldStrip::FieldStrip(PivotView* view, Area area, const QString& caption, const QString& hint,
                       QWidget* parent)
    : QFrame(parent), m_view(view), m_area(area) {
    setFrameShape(QFrame::StyledPanel);
    setAcceptDrops(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(3);
    auto* label = new QLabel(caption, this);
    label->setStyleSheet(QStringLiteral("color: gray;"));
    layout->addWidget(label);
    m_hint = new QLabel(hint, this);
    m_hint->setStyleSheet(QStringLiteral("color: gray; font-style: italic;"));
    layout->addWidget(m_hint);
    // The stretch stays the last item of the layout and pushes the buttons to the left; setFields
    // relies on it being there.
    layout->addStretch(1);
}

// Rebuilds the buttons from scratch, so that each button's index is its position in the layout's
// list. The hint shows only while the strip is empty.
void FieldStrip::setFields(const QStringList& names, const QStringList& captions) {
    auto* box = static_cast<QHBoxLayout*>(layout());
    for (FieldButton* b : m_buttons) {
        box->removeWidget(b);
        // The call may come from a drag or menu that started at one of these buttons, so deleting
        // it directly could destroy an object still in use further up the call stack. Hiding it at
        // once keeps old and new buttons from showing together until the deletion happens.
        b->hide();
        b->deleteLater();
    }
    m_buttons.clear();
    for (qsizetype i = 0; i < names.size(); ++i) {
        auto* b = new FieldButton(m_view, m_area, int(i), names.at(i), this);
        // A caption missing from the shorter list falls back to the field name.
        b->setText(captions.value(i, names.at(i)));
        // count() - 1 is the place of the stretch, so each button goes in just before it: with
        // label, hint and stretch the first button gets index 2, the next 3.
        box->insertWidget(int(box->count() - 1), b);
        m_buttons.append(b);
    }
    m_hint->setVisible(m_buttons.isEmpty());
}

// Counts the buttons whose centre lies left of x: with centres at 40, 100 and 160, a drop at 120
// gives position 2, between the second and third. A button dragged within its own strip is counted
// as well; dropField allows for that when it moves data fields.
int FieldStrip::dropPosition(int x) const {
    int position = 0;
    for (FieldButton* b : m_buttons)
        if (b->geometry().center().x() < x)
            ++position;
    return position;
}

void FieldStrip::dragEnterEvent(QDragEnterEvent* event) {
    acceptField(event);
}

void FieldStrip::dragMoveEvent(QDragMoveEvent* event) {
    acceptField(event);
}

void FieldStrip::dropEvent(QDropEvent* event) {
    QString name;
    Area from = Area::None;
    int index = -1;
    if (!readFieldMimeData(event->mimeData(), &name, &from, &index)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The payload tells where the field came from and the strip adds where it goes; which kind of
    // move results is decided in dropField.
    m_view->dropField(name, from, index, m_area, dropPosition(event->position().toPoint().x()));
}

// --- Checklist ------------------------------------------------------------------------------------

MemberChecklist::MemberChecklist(PivotView* view, const QString& name, QWidget* parent)
    : QFrame(parent, Qt::Popup), m_view(view), m_name(name) {
    setObjectName(QStringLiteral("memberChecklist"));
    // The popup frees itself on closing, by either button or by a click outside, so holders of a
    // pointer must expect it to vanish.
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    m_list = new QListWidget(this);
    layout->addWidget(m_list);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("ok"));
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    const Source& src = *view->source();
    const int column = src.columnIndex(name);
    const AxisField* field = view->pivotLayout().axisField(name);
    auto* all = new QListWidgetItem(allMembersCaption(), m_list);
    // Row 0 is the entry for all members and carries no key. The loops over members therefore
    // start at 1, here and in the methods below.
    all->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    // A column the source lacks has index -1, and the list then holds the first row only.
    for (int m = 0; column >= 0 && m < src.memberCount(column); ++m) {
        const QVariant& v = src.member(column, m);
        const QString key = src.memberKey(column, m);
        auto* item = new QListWidgetItem(v.isNull() ? blankMemberCaption() : memberText(v), m_list);
        // The key identifies the member from here on; the visible text is for reading only, and a
        // NULL member shows a caption in place of its value.
        item->setData(Qt::UserRole, key);
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        item->setCheckState(field && field->hidden.contains(key) ? Qt::Unchecked : Qt::Checked);
    }
    // Row 0 is checked only when each member is. With members A and B checked and C unchecked it
    // is unchecked; with no members at all it is checked.
    auto syncAll = [this] {
        bool every = true;
        for (int i = 1; i < m_list->count(); ++i)
            every = every && m_list->item(i)->checkState() == Qt::Checked;
        // setCheckState makes the list emit itemChanged, which would call back into this code; the
        // flag makes the handler ignore changes made by the program itself.
        m_syncing = true;
        m_list->item(0)->setCheckState(every ? Qt::Checked : Qt::Unchecked);
        m_syncing = false;
    };
    syncAll();
    // Connected after the list is filled, so that building the items does not set off the handler.
    connect(m_list, &QListWidget::itemChanged, this, [this, syncAll](QListWidgetItem* item) {
        if (m_syncing)
            return;
        // Ticking row 0 copies its state to all members, so unticking it is the quick way to clear
        // the list before picking a few.
        if (m_list->row(item) == 0) {
            m_syncing = true;
            for (int i = 1; i < m_list->count(); ++i)
                m_list->item(i)->setCheckState(item->checkState());
            m_syncing = false;
        } else {
            syncAll();
        }
    });
    connect(ok, &QPushButton::clicked, this, [this] { accept(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
}

// Goes through setCheckState like a click, so the itemChanged handler brings row 0 in line. An
// unknown key changes nothing.
void MemberChecklist::setMemberChecked(const QString& key, bool checked) {
    for (int i = 1; i < m_list->count(); ++i)
        if (m_list->item(i)->data(Qt::UserRole).toString() == key)
            m_list->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// An unknown key counts as not checked.
bool MemberChecklist::isMemberChecked(const QString& key) const {
    for (int i = 1; i < m_list->count(); ++i)
        if (m_list->item(i)->data(Qt::UserRole).toString() == key)
            return m_list->item(i)->checkState() == Qt::Checked;
    return false;
}

// The unchecked members become the field's whole hidden set, replacing the old one; keys hidden
// earlier for members the source no longer has are dropped with it. Nothing reaches the layout
// before this point, so closing the popup any other way discards the ticks.
void MemberChecklist::accept() {
    QSet<QString> hidden;
    for (int i = 1; i < m_list->count(); ++i)
        if (m_list->item(i)->checkState() != Qt::Checked)
            hidden.insert(m_list->item(i)->data(Qt::UserRole).toString());
    close();  // deleted later, so the members stay valid here
    m_view->setHiddenMembers(m_name, hidden);
}

void MemberChecklist::reject() {
    close();
}

// --- The surface --------------------------------------------------------------------------------

PivotView::PivotView(QWidget* parent) : QWidget(parent), m_source(std::make_shared<const Source>()) {
    setObjectName(QStringLiteral("PivotTable1"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_toolBar = new QToolBar(QStringLiteral("数据透视表"), this);
    m_toolBar->setObjectName(QStringLiteral("pivotToolbar"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Each tool button gets its key as object name, independent of its translated caption, and is
    // returned so that updateTools can enable it later.
    auto addTool = [this](const char* key, const QString& caption, const QString& tip) {
        QAction* a = m_toolBar->addAction(caption);
        a->setObjectName(QString::fromLatin1(key));
        a->setToolTip(tip);
        return a;
    };
    m_sortAscending =
        addTool("sortAscending", QStringLiteral("升序"), QStringLiteral("按升序排列所选字段的成员"));
    m_sortDescending =
        addTool("sortDescending", QStringLiteral("降序"), QStringLiteral("按降序排列所选字段的成员"));
    m_subtotals = addTool("subtotals", QStringLiteral("小计"), QStringLiteral("显示或隐藏所选字段的小计"));
    m_subtotals->setCheckable(true);
    m_toolBar->addSeparator();
    m_collapse = addTool("collapse", QStringLiteral("折叠"), QStringLiteral("隐藏所选成员的明细"));
    m_expand = addTool("expand", QStringLiteral("展开"), QStringLiteral("显示所选成员的明细"));
    m_toolBar->addSeparator();
    m_fieldListAction =
        addTool("fieldList", QStringLiteral("字段列表"), QStringLiteral("显示或隐藏字段列表"));
    m_fieldListAction->setCheckable(true);
    m_copy = addTool("copy", QStringLiteral("复制"), QStringLiteral("复制所选单元格"));
    outer->addWidget(m_toolBar);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    outer->addWidget(splitter, 1);

    auto* main = new QWidget(splitter);
    auto* mainLayout = new QVBoxLayout(main);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(1);
    m_filterStrip = new FieldStrip(this, Area::Filter, QStringLiteral("筛选:"),
                                   QStringLiteral("将筛选字段拖至此处"), main);
    m_dataStrip = new FieldStrip(this, Area::Data, QStringLiteral("数据:"),
                                 QStringLiteral("将汇总或明细字段拖至此处"), main);
    m_rowStrip =
        new FieldStrip(this, Area::Row, QStringLiteral("行:"), QStringLiteral("将行字段拖至此处"), main);
    m_columnStrip =
        new FieldStrip(this, Area::Column, QStringLiteral("列:"), QStringLiteral("将列字段拖至此处"), main);
    m_filterStrip->setObjectName(QStringLiteral("filterArea"));
    m_dataStrip->setObjectName(QStringLiteral("dataArea"));
    m_rowStrip->setObjectName(QStringLiteral("rowArea"));
    m_columnStrip->setObjectName(QStringLiteral("columnArea"));
    auto* top = new QHBoxLayout;
    top->setSpacing(1);
    top->addWidget(m_filterStrip, 1);
    top->addWidget(m_dataStrip, 1);
    auto* second = new QHBoxLayout;
    second->setSpacing(1);
    second->addWidget(m_rowStrip, 1);
    second->addWidget(m_columnStrip, 1);
    mainLayout->addLayout(top);
    mainLayout->addLayout(second);
    m_grid = new PivotGridView(main);
    // With this policy a right-click arrives as customContextMenuRequested, which is connected
    // below to open gridMenu.
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    mainLayout->addWidget(m_grid, 1);

    m_fieldPanel = new QWidget(splitter);
    m_fieldPanel->setObjectName(QStringLiteral("fieldListPanel"));
    auto* panelLayout = new QVBoxLayout(m_fieldPanel);
    panelLayout->setContentsMargins(2, 2, 2, 2);
    panelLayout->addWidget(new QLabel(QStringLiteral("数据透视表字段列表"), m_fieldPanel));
    m_fieldList = new FieldListWidget(this, m_fieldPanel);
    m_fieldList->setObjectName(QStringLiteral("fieldList"));
    panelLayout->addWidget(m_fieldList, 1);
    auto* addRow = new QHBoxLayout;
    m_addButton = new QPushButton(QStringLiteral("添加到"), m_fieldPanel);
    m_addButton->setObjectName(QStringLiteral("addTo"));
    m_addArea = new QComboBox(m_fieldPanel);
    m_addArea->setObjectName(QStringLiteral("addArea"));
    // The target area travels as item data and addToArea casts it back, so the order and captions
    // of the entries can change freely.
    m_addArea->addItem(QStringLiteral("行区域"), int(Area::Row));
    m_addArea->addItem(QStringLiteral("列区域"), int(Area::Column));
    m_addArea->addItem(QStringLiteral("筛选区域"), int(Area::Filter));
    m_addArea->addItem(QStringLiteral("数据区域"), int(Area::Data));
    addRow->addWidget(m_addButton);
    addRow->addWidget(m_addArea, 1);
    panelLayout->addLayout(addRow);
    // Extra width goes to the grid side; the field list keeps its size when the window grows.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    splitter->setSizes({600, 180});
    // Hidden at the start, in step with the unchecked toolbar action; afterwards
    // setFieldListVisible changes both together.
    m_fieldPanel->hide();

    connect(m_addButton, &QPushButton::clicked, this, &PivotView::addToArea);
    connect(m_fieldList, &QListWidget::itemDoubleClicked, this, [this] { addToArea(); });
    connect(m_grid, &PivotGridView::toggleCollapse, this, &PivotView::toggleCollapsed);
    connect(m_grid, &PivotGridView::copyRequested, this, &PivotView::copySelection);
    connect(m_grid, &PivotGridView::currentCellChanged, this, [this] { updateTools(); });
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QMenu* menu = gridMenu();
        menu->popup(m_grid->mapToGlobal(pos));
    });
    // The field is looked up when the action fires, so it is the one under the current cell at
    // that moment.
    connect(m_sortAscending, &QAction::triggered, this, [this] {
        const QString name = currentField();
        if (!name.isEmpty())
            setSortOrder(name, SortOrder::Ascending);
    });
    connect(m_sortDescending, &QAction::triggered, this, [this] {
        const QString name = currentField();
        if (!name.isEmpty())
            setSortOrder(name, SortOrder::Descending);
    });
    // triggered is sent for user action only, not by setChecked, so updateTools can set the tick
    // without changing the layout.
    connect(m_subtotals, &QAction::triggered, this, [this](bool on) {
        const QString name = currentField();
        if (!name.isEmpty())
            setSubtotals(name, on);
    });
    // Folding is a toggle, so it is asked for only when the state differs from the one wanted;
    // collapsing a folded member would otherwise unfold it.
    auto foldCurrent = [this](bool collapse) {
        const QPoint c = m_grid->currentCell();
        const GridCell cell = m_grid->model().cell(c.y(), c.x());
        if (cell.expandable && cell.collapsed != collapse)
            toggleCollapsed(cell.axis, cell.node);
    };
    connect(m_collapse, &QAction::triggered, this, [foldCurrent] { foldCurrent(true); });
    connect(m_expand, &QAction::triggered, this, [foldCurrent] { foldCurrent(false); });
    connect(m_fieldListAction, &QAction::triggered, this, [this](bool on) { setFieldListVisible(on); });
    connect(m_copy, &QAction::triggered, this, &PivotView::copySelection);

    setFocusProxy(m_grid);
    // Has to come last: it fills the grid and the strips and sets the tool states, so all of these
    // widgets must exist. Later code can then count on a result being there, even if it comes from
    // an empty source.
    recompute();
}

PivotView::~PivotView() = default;

QStringList PivotView::setSource(std::shared_ptr<const Source> source) {
    return setSourceAndLayout(std::move(source), m_layout);
}

// Keeps the source and swaps the design. Like setSource, it returns the names of the fields that
// had to go because the source has no such column.
QStringList PivotView::setPivotLayout(const Layout& layout) {
    return setSourceAndLayout(m_source, layout);
}

// The one entry for both setters, so that replacing source and layout together costs a single
// computation. It does not emit viewChanged, which is kept for changes that pass through
// changeLayout.
QStringList PivotView::setSourceAndLayout(std::shared_ptr<const Source> source, const Layout& layout) {
    // A null source becomes an empty one, so that the rest of the class can use m_source without
    // checks.
    m_source = source ? std::move(source) : std::make_shared<const Source>();
    // setSource passes m_layout itself, which makes this a self-assignment; Qt's containers handle
    // that.
    m_layout = layout;
    QStringList dropped;
    // A source without columns drops no fields. The design thus survives while no data is loaded
    // and is checked against the columns once a source with columns is set.
    if (m_source->columnCount() > 0)
        dropped = m_layout.keepOnly([this](const QString& name) { return m_source->columnIndex(name) >= 0; });
    refreshFieldList();
    recompute();
    return dropped;
}

// Keeps the toolbar tick right for whichever caller changes the panel. setChecked does not emit
// triggered, so the action's handler is not called back.
void PivotView::setFieldListVisible(bool visible) {
    m_fieldPanel->setVisible(visible);
    m_fieldListAction->setChecked(visible);
}

// Asks for the widget's own state: isVisible would also be false while the window around it is not
// shown yet.
bool PivotView::isFieldListVisible() const {
    return !m_fieldPanel->isHidden();
}

void PivotView::setToolbarVisible(bool visible) {
    m_toolBar->setVisible(visible);
}

bool PivotView::isToolbarVisible() const {
    return !m_toolBar->isHidden();
}

FieldStrip* PivotView::strip(Area area) const {
    switch (area) {
        case Area::Row:
            return m_rowStrip;
        case Area::Column:
            return m_columnStrip;
        case Area::Filter:
            return m_filterStrip;
        case Area::Data:
            return m_dataStrip;
        case Area::None:
            break;
    }
    return nullptr;
}

// Gives nullptr for an area without a strip and for an index out of range, so callers can pass the
// unchecked result of a search.
FieldButton* PivotView::fieldButton(Area area, int index) const {
    FieldStrip* s = strip(area);
    return s && index >= 0 && index < s->buttons().size() ? s->buttons().at(index) : nullptr;
}

// The order matters: the grid gets the new result first, as updateTools reads the current cell
// from the grid's model. It is called directly because setModel sends no currentCellChanged.
void PivotView::recompute() {
    m_result = std::make_shared<const Result>(compute(m_source, m_layout));
    m_grid->setModel(GridModel(m_result));
    refreshStrips();
    updateTools();
}

// The gate for edits to the layout. The change works on a copy, so one that does nothing, such as
// a bad index or the sort order already set, ends at the comparison with no computation and no
// signal. viewChanged comes last, when all widgets show the new state and a listener may read
// them.
void PivotView::changeLayout(const std::function<void(Layout&)>& change) {
    Layout next = m_layout;
    change(next);
    if (next == m_layout)
        return;
    m_layout = next;
    recompute();
    refreshFieldList();
    emit viewChanged();
}

void PivotView::refreshStrips() {
    auto axisNames = [](const QList<AxisField>& fields) {
        QStringList names;
        for (const AxisField& f : fields)
            names << f.name;
        return names;
    };
    m_rowStrip->setFields(axisNames(m_layout.rows), axisNames(m_layout.rows));
    m_columnStrip->setFields(axisNames(m_layout.columns), axisNames(m_layout.columns));
    // A filter field's button tells what it lets through: all, one member, or several.
    QStringList filterCaptions;
    for (const AxisField& f : m_layout.filters) {
        QString shown = allMembersCaption();
        const int column = m_source->columnIndex(f.name);
        // A filter column with five members shows "(全部)" with none hidden, the member's own text
        // with four hidden, and "(多项)" with two or with all five hidden. Hidden keys that match no
        // member of the source are not counted, so if only such keys are left the caption stays
        // "(全部)" in that example.
        if (column >= 0 && !f.hidden.isEmpty()) {
            int visible = 0, last = -1;
            for (int m = 0; m < m_source->memberCount(column); ++m)
                if (!f.hidden.contains(m_source->memberKey(column, m))) {
                    ++visible;
                    last = m;
                }
            if (visible == 1)
                shown = m_source->member(column, last).isNull() ? blankMemberCaption()
                                                                : memberText(m_source->member(column, last));
            else if (visible < m_source->memberCount(column))
                shown = QStringLiteral("(多项)");
        }
        filterCaptions << f.name + QStringLiteral(": ") + shown;
    }
    m_filterStrip->setFields(axisNames(m_layout.filters), filterCaptions);
    QStringList dataNames, dataCaptions;
    for (const DataField& f : m_layout.data) {
        dataNames << f.name;
        dataCaptions << dataCaption(f);
    }
    m_dataStrip->setFields(dataNames, dataCaptions);
}

// Clearing the list loses the selection, so the current entry is remembered by its text and
// selected again if the column still exists; the add button can then be used several times in a
// row.
void PivotView::refreshFieldList() {
    const QString current = m_fieldList->currentItem() ? m_fieldList->currentItem()->text() : QString();
    m_fieldList->clear();
    // Fields in use show bold, as in the areas.
    QSet<QString> used;
    for (Area area : {Area::Row, Area::Column, Area::Filter})
        for (const AxisField& f : *m_layout.axis(area))
            used.insert(f.name);
    for (const DataField& f : m_layout.data)
        used.insert(f.name);
    QFont bold = m_fieldList->font();
    bold.setBold(true);
    for (int c = 0; c < m_source->columnCount(); ++c) {
        const QString name = m_source->columnName(c);
        auto* item = new QListWidgetItem(name, m_fieldList);
        if (used.contains(name))
            item->setFont(bold);
        if (name == current)
            m_fieldList->setCurrentItem(item);
    }
}

// Finds the row or column field the toolbar should act on from the current cell: a header cell
// stands for the field of its level, a caption cell for the field it names. Other cells give an
// empty name and Area::None.
QString PivotView::currentField(Area* area) const {
    const QPoint c = m_grid->currentCell();
    const GridModel& model = m_grid->model();
    const Result* r = model.result();
    if (area)
        *area = Area::None;
    if (!r || c.y() < 0 || c.x() < 0)
        return {};
    const GridCell cell = model.cell(c.y(), c.x());
    // Levels start at 1 while fields are indexed from 0, so level 2 is field 1. A level outside 1
    // to fieldCount belongs to no field of the axis.
    if ((cell.kind == CellKind::RowHeader || cell.kind == CellKind::ColumnHeader) && cell.level >= 1 &&
        cell.level <= r->fieldCount(cell.axis)) {
        if (area)
            *area = cell.axis == Axis::Rows ? Area::Row : Area::Column;
        return r->field(cell.axis, cell.level - 1).name;
    }
    if (cell.kind == CellKind::Caption && !cell.text.isEmpty()) {
        // Asks the layout stored in the result, which is the one the painted cells came from. The
        // text may also be a caption that names no field, and the search then finds no area.
        const Area a = r->layout().axisAreaOf(cell.text);
        if (a == Area::Row || a == Area::Column) {
            if (area)
                *area = a;
            return cell.text;
        }
    }
    return {};
}

// Sets the toolbar by the current cell; it runs after each move of the cell and after each
// computation. Without a field there, field stays null, and sorting and subtotals are switched
// off.
void PivotView::updateTools() {
    Area area = Area::None;
    const QString name = currentField(&area);
    const AxisField* field = name.isEmpty() ? nullptr : m_layout.axisField(name);
    m_sortAscending->setEnabled(field);
    m_sortDescending->setEnabled(field);
    m_subtotals->setEnabled(field);
    m_subtotals->setChecked(field && field->subtotals);
    const QPoint c = m_grid->currentCell();
    const GridCell cell = m_grid->model().cell(c.y(), c.x());
    // At most one of the two is enabled: collapse for an open member, expand for a folded one,
    // neither when the cell cannot be folded.
    m_collapse->setEnabled(cell.expandable && !cell.collapsed);
    m_expand->setEnabled(cell.expandable && cell.collapsed);
}

void PivotView::addToArea() {
    QListWidgetItem* item = m_fieldList->currentItem();
    if (!item)
        return;
    placeField(item->text(), Area(m_addArea->currentData().toInt()));
}

// Ignores unknown columns and Area::None. A numeric column starts as a sum and any other as a
// count, because text cannot be added up; the choice matters for the data area only.
void PivotView::placeField(const QString& name, Area area, int position) {
    if (m_source->columnIndex(name) < 0 || area == Area::None)
        return;
    const int column = m_source->columnIndex(name);
    const Aggregate aggregate = m_source->isNumeric(column) ? Aggregate::Sum : Aggregate::Count;
    changeLayout([&](Layout& l) { l.placeField(name, area, position, aggregate); });
}

// Decides by origin and target what a drop means: reorder data fields, turn a data field into an
// axis field, summarise an axis field, or simply place it. The two-step cases run inside a single
// changeLayout call, so listeners see one change and no half-finished layout.
void PivotView::dropField(const QString& name, Area from, int dataIndex, Area to, int position) {
    if (to == Area::Data && from == Area::Data) {
        changeLayout([&](Layout& l) {
            // The position counts the buttons, the dragged one included.
            l.moveDataField(dataIndex, position > dataIndex ? position - 1 : position);
        });
        return;
    }
    if (from == Area::Data) {
        // A data field dragged into an axis area becomes that axis field.
        changeLayout([&](Layout& l) {
            // Removed by index first, so that only the dragged entry goes when the column is
            // summarised more than once.
            l.removeDataField(dataIndex);
            l.placeField(name, to, position);
        });
        return;
    }
    if (to == Area::Data && from != Area::None) {
        // An axis field dragged into the data area is summarised instead.
        const int column = m_source->columnIndex(name);
        const Aggregate aggregate =
            column >= 0 && m_source->isNumeric(column) ? Aggregate::Sum : Aggregate::Count;
        changeLayout([&](Layout& l) {
            // The field leaves its axis here, unlike the menu entry for adding to the data area,
            // which goes through placeField and keeps the axis field.
            l.removeField(name);
            l.placeField(name, Area::Data, position, aggregate);
        });
        return;
    }
    placeField(name, to, position);
}

void PivotView::removeField(const QString& name) {
    changeLayout([&](Layout& l) { l.removeField(name); });
}

void PivotView::removeDataField(int index) {
    changeLayout([&](Layout& l) { l.removeDataField(index); });
}

void PivotView::moveDataField(int from, int to) {
    changeLayout([&](Layout& l) { l.moveDataField(from, to); });
}

void PivotView::setAggregate(int dataIndex, Aggregate aggregate) {
    changeLayout([&](Layout& l) {
        // An index out of range leaves the copy as it was, and changeLayout then treats the call
        // as no change; setNumberFormat works the same way.
        if (dataIndex >= 0 && dataIndex < l.data.size())
            l.data[dataIndex].aggregate = aggregate;
    });
}

void PivotView::setNumberFormat(int dataIndex, const QString& format) {
    changeLayout([&](Layout& l) {
        if (dataIndex >= 0 && dataIndex < l.data.size())
            l.data[dataIndex].numberFormat = format;
    });
}

void PivotView::setSubtotals(const QString& name, bool on) {
    changeLayout([&](Layout& l) {
        // A name that stands in no axis area gives a null pointer and the call has no effect, as
        // in the two setters below.
        if (AxisField* f = l.axisField(name))
            f->subtotals = on;
    });
}

void PivotView::setSortOrder(const QString& name, SortOrder order) {
    changeLayout([&](Layout& l) {
        if (AxisField* f = l.axisField(name))
            f->sort = order;
    });
}

void PivotView::setHiddenMembers(const QString& name, const QSet<QString>& keys) {
    changeLayout([&](Layout& l) {
        // Replaces the set instead of adding to it; an empty set shows all members again.
        if (AxisField* f = l.axisField(name))
            f->hidden = keys;
    });
}

// Translates a node of the current result into a field name and a member key, then flips that key
// in the field's collapsed set. Node 0 and numbers beyond the node list are ignored.
void PivotView::toggleCollapsed(Axis axis, int node) {
    if (!m_result || node <= 0 || node >= int(m_result->nodes(axis).size()))
        return;
    const AxisNode& n = m_result->node(axis, node);
    // Name and key are taken out of the result before the change, because recompute replaces
    // m_result and with it the node that n refers to. Node numbers belong to one result, which is
    // why the layout stores keys.
    const QString name = m_result->field(axis, n.level - 1).name;
    const QString key = m_result->memberKey(axis, node);
    changeLayout([&](Layout& l) {
        if (AxisField* f = l.axisField(name)) {
            if (f->collapsed.contains(key))
                f->collapsed.remove(key);
            else
                f->collapsed.insert(key);
        }
    });
}

// Collapsing lists the key of each member the source has now, so a member that first appears with
// a later source starts unfolded.
void PivotView::setAllCollapsed(const QString& name, bool collapsed) {
    const int column = m_source->columnIndex(name);
    changeLayout([&](Layout& l) {
        AxisField* f = l.axisField(name);
        if (!f)
            return;
        // Clearing first serves both ways: it is all that expanding needs, and when collapsing it
        // drops keys of members that are gone.
        f->collapsed.clear();
        if (collapsed && column >= 0)
            for (int m = 0; m < m_source->memberCount(column); ++m)
                f->collapsed.insert(m_source->memberKey(column, m));
    });
}

void PivotView::setGrandTotals(bool rows, bool columns) {
    changeLayout([&](Layout& l) {
        l.rowGrandTotals = rows;
        l.columnGrandTotals = columns;
    });
}

// Builds the menu for one field button and returns it unopened. It frees itself on closing, with
// this widget as parent in case it is not shown at all. An invalid area or index gives an empty
// menu and not a null pointer. The slots capture index or name by value, since the layout may be
// replaced while the menu exists.
QMenu* PivotView::fieldMenu(Area area, int index) {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    auto add = [menu](const char* key, const QString& caption, auto slot) {
        return addMenuAction(menu, key, caption, slot);
    };
    if (area == Area::Data) {
        if (index < 0 || index >= m_layout.data.size())
            return menu;
        const DataField field = m_layout.data.at(index);
        // The group makes the aggregates exclusive, so only one carries a tick; it belongs to the
        // menu and goes with it.
        auto* group = new QActionGroup(menu);
        const Aggregate all[] = {Aggregate::Sum, Aggregate::Count, Aggregate::Average, Aggregate::Min,
                                 Aggregate::Max};
        // Runs parallel to the list of aggregates above and to the fixed count of 5 below; a new
        // aggregate needs an entry in both lists and a higher count.
        const char* keys[] = {"aggSum", "aggCount", "aggAverage", "aggMin", "aggMax"};
        for (int i = 0; i < 5; ++i) {
            const Aggregate a = all[i];
            QAction* act = add(keys[i], aggregateName(a), [this, index, a] { setAggregate(index, a); });
            act->setCheckable(true);
            act->setChecked(field.aggregate == a);
            group->addAction(act);
        }
        QMenu* formats = menu->addMenu(QStringLiteral("数字格式"));
        formats->setObjectName(QStringLiteral("numberFormat"));
        for (const QString& format : standardFormats()) {
            QAction* act = formats->addAction(formatCaption(format));
            act->setObjectName(QStringLiteral("format:") + format);
            act->setCheckable(true);
            // Ticked only when the format matches exactly, so a field with a format from elsewhere
            // shows none ticked.
            act->setChecked(field.numberFormat == format);
            connect(act, &QAction::triggered, menu,
                    [this, index, format] { setNumberFormat(index, format); });
        }
        menu->addSeparator();
        add("moveLeft", QStringLiteral("左移"), [this, index] {
            // The target is an index in the finished order, not a drop position between buttons,
            // so none of dropField's correction is needed. The entry is disabled at the end where
            // there is nowhere to go.
            moveDataField(index, index - 1);
        })->setEnabled(index > 0);
        add("moveRight", QStringLiteral("右移"), [this, index] {
            moveDataField(index, index + 1);
        })->setEnabled(index + 1 < m_layout.data.size());
        add("remove", QStringLiteral("删除字段"), [this, index] { removeDataField(index); });
        return menu;
    }
    const QList<AxisField>* fields = m_layout.axis(area);
    if (!fields || index < 0 || index >= fields->size())
        return menu;
    // A copy, so that building the menu does not depend on a reference into the layout's list.
    const AxisField field = fields->at(index);
    const QString name = field.name;
    add("filter", QStringLiteral("筛选..."), [this, name] { openChecklist(name); });
    menu->addSeparator();
    add("moveRow", QStringLiteral("移到行区域"), [this, name] {
        placeField(name, Area::Row);
    })->setEnabled(area != Area::Row);
    add("moveColumn", QStringLiteral("移到列区域"), [this, name] {
        placeField(name, Area::Column);
    })->setEnabled(area != Area::Column);
    add("moveFilter", QStringLiteral("移到筛选区域"), [this, name] {
        placeField(name, Area::Filter);
    })->setEnabled(area != Area::Filter);
    // Adds a summary of the same column and leaves the field where it stands, so a column can be
    // grouped and counted at once.
    add("addData", QStringLiteral("添加到数据区域"), [this, name] { placeField(name, Area::Data); });
    // Sorting, subtotals and folding are offered for row and column fields only.
    if (area != Area::Filter) {
        menu->addSeparator();
        QAction* asc = add("sortAscending", QStringLiteral("升序排序"),
                           [this, name] { setSortOrder(name, SortOrder::Ascending); });
        asc->setCheckable(true);
        asc->setChecked(field.sort == SortOrder::Ascending);
        QAction* desc = add("sortDescending", QStringLiteral("降序排序"),
                            [this, name] { setSortOrder(name, SortOrder::Descending); });
        desc->setCheckable(true);
        desc->setChecked(field.sort == SortOrder::Descending);
        QAction* sub = add("subtotals", QStringLiteral("小计"),
                           [this, name, on = !field.subtotals] { setSubtotals(name, on); });
        sub->setCheckable(true);
        sub->setChecked(field.subtotals);
        // Folding hides the members of inner fields, so the innermost field has nothing to fold.
        // With two row fields the entries work for index 0 and are disabled for index 1.
        const bool outer = index + 1 < fields->size();
        add("collapseAll", QStringLiteral("折叠全部"), [this, name] {
            setAllCollapsed(name, true);
        })->setEnabled(outer);
        add("expandAll", QStringLiteral("展开全部"), [this, name] {
            setAllCollapsed(name, false);
        })->setEnabled(outer);
    }
    menu->addSeparator();
    add("remove", QStringLiteral("删除字段"), [this, name] { removeField(name); });
    return menu;
}

// Builds the context menu of the grid, with the same lifetime as fieldMenu's. The slots read the
// state when they run, and each ticked entry flips just its own setting: setGrandTotals takes both
// flags, so the other one is passed on unchanged.
QMenu* PivotView::gridMenu() {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    auto add = [menu](const char* key, const QString& caption, auto slot) {
        return addMenuAction(menu, key, caption, slot);
    };
    add("copy", QStringLiteral("复制"), [this] { copySelection(); });
    add("selectAll", QStringLiteral("全选"), [this] { m_grid->selectAll(); });
    menu->addSeparator();
    QAction* rows = add("rowGrandTotals", QStringLiteral("行总计"),
                        [this] { setGrandTotals(!m_layout.rowGrandTotals, m_layout.columnGrandTotals); });
    rows->setCheckable(true);
    rows->setChecked(m_layout.rowGrandTotals);
    QAction* cols = add("columnGrandTotals", QStringLiteral("列总计"),
                        [this] { setGrandTotals(m_layout.rowGrandTotals, !m_layout.columnGrandTotals); });
    cols->setCheckable(true);
    cols->setChecked(m_layout.columnGrandTotals);
    menu->addSeparator();
    QAction* list =
        add("fieldList", QStringLiteral("字段列表"), [this] { setFieldListVisible(!isFieldListVisible()); });
    list->setCheckable(true);
    list->setChecked(isFieldListVisible());
    QAction* tools =
        add("toolbar", QStringLiteral("工具栏"), [this] { setToolbarVisible(!isToolbarVisible()); });
    tools->setCheckable(true);
    tools->setChecked(isToolbarVisible());
    return menu;
}

// Opens the value checklist for an axis field and returns nullptr for a name that stands in no
// axis area. A list still open is closed first, which discards its ticks. The popup deletes itself
// on closing, so the caller must neither free nor keep the pointer.
MemberChecklist* PivotView::openChecklist(const QString& name) {
    if (!m_layout.axisField(name))
        return nullptr;
    if (MemberChecklist* open = checklist())
        open->close();
    auto* list = new MemberChecklist(this, name, this);
    m_checklist = list;
    QWidget* anchor = nullptr;
    int position = -1;
    const Area area = m_layout.axisAreaOf(name, &position);
    anchor = fieldButton(area, position);
    // Hangs the popup under the field's button; if no button is found, the top left corner of this
    // widget serves as its place.
    const QPoint at = anchor ? anchor->mapToGlobal(QPoint(0, anchor->height())) : mapToGlobal(QPoint(0, 0));
    list->resize(220, 300);
    list->move(at);
    list->show();
    return list;
}

MemberChecklist* PivotView::checklist() const {
    return m_checklist.data();
}

void PivotView::copySelection() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard)
        clipboard->setMimeData(m_grid->copySelection());
}

// Leaves the clipboard alone and hands the whole grid to the caller, who then owns the object.
QMimeData* PivotView::copyAll() const {
    return m_grid->copyAll();
}

}  // namespace orvo::pivot
