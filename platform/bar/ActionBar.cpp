/*
 * Turns band and tool descriptions into Qt menus, tool bars, status bars and docked panes, and
 * keeps the state of each tool in an object above its widget or action. The bar adds bands in the
 * order given; each band makes its own widget first and then its tools, and a tool that opens a
 * menu band not yet added waits for it by name. Clicks, typing and combo choices come back as
 * signals of the bar. An application-wide event filter gives Alt mnemonics and Ctrl+S to the
 * nearest enclosing widget whose tool bar has a tool for them.
 */
#include "platform/bar/ActionBar.h"

#include "platform/ui/PendingEdit.h"

#include <QAbstractListModel>
#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QCursor>
#include <QDockWidget>
#include <QEvent>
#include <QFontMetricsF>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyleOptionComboBox>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <QtMath>

namespace orvo::bar {

namespace {

// Band names and tool keys go through this comparison in the lookups below, so two names that
// differ only in letter case are one name.
bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The kinds that own a QMenu. Only such a band can be opened by a tool of another band.
bool isMenuKind(BandKind k) {
    return k == BandKind::SubMenu || k == BandKind::Popup;
}

// Bands whose tools are actions in a menu or tool bar; the others hold plain widgets.
bool isActionBand(BandKind k) {
    return k == BandKind::MenuBar || k == BandKind::SubMenu || k == BandKind::Popup || k == BandKind::Toolbar;
}

// The numbers 1..n as items, each text made when it is asked for.
class NumberList : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    // A flat list: an index of an item has no rows below it.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_count; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        // Rows count from 0 and the numbers from 1, so row 0 reads "1". The edit role gives the
        // same text, which an editable combo puts in its line.
        return QString::number(index.row() + 1);
    }
    int count() const { return m_count; }
    void setCount(int count) {
        // The count changes between the two reset calls, as a model must announce a change of all
        // its rows. A negative count becomes 0.
        beginResetModel();
        m_count = qMax(0, count);
        endResetModel();
    }

private:
    int m_count = 0;
};

// A combo of the numbers 1..n. A plain combo measures the text of every item when it is first shown
// (thousands for a long list's pages, each time a list opens) and is then shown as wide as an empty
// combo all the same, since page numbers are narrower than the room it keeps for seven letters; this
// one takes that room, or its largest number's width where that is wider, without the walk.
class NumberCombo : public QComboBox {
public:
    NumberCombo() : m_numbers(new NumberList(this)) { setModel(m_numbers); }
    void setCount(int count) {
        m_numbers->setCount(count);
        if (count > 0)
            setCurrentIndex(0);  // as a plain combo filled from empty
    }
    QSize sizeHint() const override { return room(); }
    QSize minimumSizeHint() const override { return room(); }

private:
    QSize room() const {
        const QFontMetrics& fm = fontMetrics();
        // The floor is seven letters x: at 6 pixels each that is 42. A largest number 50 pixels
        // wide raises the width to 50. Only the last number is measured, since no other has more
        // digits.
        int width = 7 * fm.horizontalAdvance(QLatin1Char('x'));
        if (m_numbers->count() > 0)
            width = qMax(width, fm.boundingRect(QString::number(m_numbers->count())).width());
        // The font height is rounded up, kept at 14 or more, and gets 2 pixels added: 15.3 gives
        // 18, and 12 gives 16.
        const QSize text(width, qMax(qCeil(QFontMetricsF(fm).height()), 14) + 2);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        // The style adds the frame and the arrow around the text, so the result fits the combo as
        // the current style draws it.
        return style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, this);
    }

    NumberList* m_numbers;
};

// The place of a text in the status bar, which its label fills. A label asks for its window to be
// laid out again whenever its text is set, also to a text of the same width (a list's count after
// each save), and the whole window is laid out and its status bar drawn again for it; the place
// asks the bar for the label's room, and for a new layout only when that room changed.
class StatusTextPlace : public QWidget {
public:
    explicit StatusTextPlace(QLabel* label) : m_label(label) {
        label->setParent(this);
        label->setGeometry(rect());
        label->show();  // shown with its place
        setSizePolicy(label->sizePolicy());
    }
    // The size handed to the layout is remembered, as is the least size below, because follow()
    // compares against what the layout last heard. The members are mutable since these methods are
    // const.
    QSize sizeHint() const override { return m_hint = room(false); }
    QSize minimumSizeHint() const override { return m_least = room(true); }
    // A new layout when the label's room is not what the bar last asked for.
    void follow() {
        // When a text changes from one 80-pixel wording to another, both comparisons hold and the
        // window is not laid out again.
        if (room(false) != m_hint || room(true) != m_least)
            updateGeometry();
    }

protected:
    bool event(QEvent* e) override {
        // The label's own request for a new layout comes here, to the widget that holds it.
        if (e->type() == QEvent::LayoutRequest)
            follow();
        return QWidget::event(e);
    }
    // The place has no layout of its own, so the label is fitted to it by hand on each resize.
    void resizeEvent(QResizeEvent*) override { m_label->setGeometry(rect()); }

private:
    // The room the label takes in a layout, its least size set on it included.
    QSize room(bool least) const {
        const QSize set = m_label->minimumSize();
        QSize s;
        // For the least size, a minimum set on the label replaces its hint in that direction: a
        // minimum of 120 x 0 with a hint of 40 x 16 gives 120 x 16. For the preferred size the
        // larger of the two counts.
        if (least) {
            s = m_label->minimumSizeHint();
            if (set.width() > 0)
                s.setWidth(set.width());
            if (set.height() > 0)
                s.setHeight(set.height());
        } else {
            s = m_label->sizeHint().expandedTo(set);
        }
        // The maximum is applied last, so it wins over both the hint and a set minimum.
        return s.boundedTo(m_label->maximumSize());
    }

    QLabel* m_label;
    mutable QSize m_hint;
    mutable QSize m_least;
};

ToolDef makeSetup(const QString& key, const QString& caption, ToolKind kind) {
    ToolDef s;
    s.key = key;
    s.caption = caption;
    s.kind = kind;
    return s;
}

}  // namespace

// ---------------------------------------------------------------- description helpers

ToolDef button(const QString& key, const QString& caption, const QString& toolTip) {
    ToolDef s = makeSetup(key, caption, ToolKind::Button);
    s.toolTip = toolTip;
    return s;
}

ToolDef check(const QString& key, const QString& caption, bool checked) {
    ToolDef s = makeSetup(key, caption, ToolKind::CheckBox);
    s.checked = checked;
    return s;
}

// Without a band name the tool opens the band named like its own key.
ToolDef menu(const QString& key, const QString& caption, const QString& subBand) {
    ToolDef s = makeSetup(key, caption, ToolKind::Button);
    s.subBand = subBand.isEmpty() ? key : subBand;
    return s;
}

ToolDef separator(const QString& key) {
    return makeSetup(key, QString(), ToolKind::Separator);
}

ToolDef combo(const QString& key, const QString& caption, const QStringList& items, bool editable) {
    ToolDef s = makeSetup(key, caption, ToolKind::Combo);
    s.items = items;
    s.editable = editable;
    return s;
}

// Editable, so that a number can be typed as well as chosen. The numbers flag makes Tool::build
// use NumberCombo in place of a plain combo.
ToolDef numberCombo(const QString& key, const QString& caption) {
    ToolDef s = combo(key, caption, {}, true);
    s.numbers = true;
    return s;
}

ToolDef textBox(const QString& key, const QString& caption) {
    return makeSetup(key, caption, ToolKind::TextBox);
}
ToolDef statusText(const QString& key, const QString& text) {
    return makeSetup(key, text, ToolKind::StatusText);
}
ToolDef label(const QString& key, const QString& text) {
    return makeSetup(key, text, ToolKind::Label);
}
ToolDef widget(const QString& key, const QString& caption) {
    return makeSetup(key, caption, ToolKind::Widget);
}

// ---------------------------------------------------------------- Tool

Tool::Tool(Band* band, const ToolDef& def)
    : QObject(band),
      m_band(band),
      m_key(def.key),
      m_kind(def.kind),
      m_id(def.id),
      m_caption(def.caption),
      m_toolTip(def.toolTip),
      m_visible(def.visible),
      m_enabled(def.enabled),
      m_checked(def.checked),
      m_tag(def.tag),
      m_category(def.category) {
    // The constructor only copies the description's state. Widget and action are made by build(),
    // which Band::addTool calls directly afterwards.
    setObjectName(def.key);
}

QString Tool::bandName() const {
    return m_band ? m_band->name() : QString();
}
ActionBar* Tool::bar() const {
    return m_band ? m_band->bar() : nullptr;
}

// Makes the widget, the action or both, depending on the kinds of tool and band. Caption, enabled
// state, checked mark and visibility are not applied here: Band::addTool does that once the tool
// stands in its band.
void Tool::build(const ToolDef& def) {
    const BandKind bk = m_band->kind();
    const QString objName = m_band->name() + QLatin1Char('.') + m_key;
    QWidget* w = nullptr;
    switch (m_kind) {
        case ToolKind::Combo: {
            QComboBox* c = def.numbers ? new NumberCombo : new QComboBox;
            c->setEditable(def.editable);
            c->addItems(def.items);
            // activated, like textEdited below, is sent for what the user does and not for changes
            // made by program, so setText() and setCurrentIndex() do not raise the bar's signals.
            connect(c, &QComboBox::activated, this, [this](int) {
                if (ActionBar* b = bar())
                    emit b->comboChange(this);
            });
            if (def.editable)
                connect(c->lineEdit(), &QLineEdit::textEdited, this, [this](const QString&) {
                    if (ActionBar* b = bar())
                        emit b->textChange(this);
                });
            w = c;
            break;
        }
        case ToolKind::TextBox: {
            auto* e = new QLineEdit;
            connect(e, &QLineEdit::textEdited, this, [this](const QString&) {
                if (ActionBar* b = bar())
                    emit b->textChange(this);
            });
            w = e;
            break;
        }
        case ToolKind::StatusText:
        case ToolKind::Label:
            w = new QLabel;
            break;
        case ToolKind::Widget: {
            // An empty holder with a layout. setWidget() later puts the window's own widget into
            // it, so the tool keeps its position in the band whatever it carries.
            w = new QWidget;
            auto* l = new QVBoxLayout(w);
            l->setContentsMargins(0, 0, 0, 0);
            break;
        }
        case ToolKind::Separator:
            // In menus and tool bars the action itself becomes the separator further down. A
            // status bar gets a vertical line and a pane a horizontal one.
            if (!isActionBand(bk)) {
                auto* f = new QFrame;
                f->setFrameShape(bk == BandKind::StatusBar ? QFrame::VLine : QFrame::HLine);
                f->setFrameShadow(QFrame::Sunken);
                w = f;
            }
            break;
        case ToolKind::Button:
        case ToolKind::CheckBox:
            break;
    }

    const bool clickable = m_kind == ToolKind::Button || m_kind == ToolKind::CheckBox;
    if (isActionBand(bk)) {
        if (w) {
            // A menu or tool bar takes only actions, so a widget is wrapped in one. The widget
            // action owns the widget from here on, and the tool owns the action.
            auto* wa = new QWidgetAction(this);
            wa->setDefaultWidget(w);
            m_action = wa;
        } else {
            m_action = new QAction(this);
            if (m_kind == ToolKind::Separator)
                m_action->setSeparator(true);
        }
    } else {
        // Outside menus and tool bars a command still gets an action, shown by a tool button.
        // Clicks, shortcut and checked mark therefore work the same way in each kind of band.
        if (clickable) {
            m_action = new QAction(this);
            auto* tb = new QToolButton;
            tb->setAutoRaise(true);
            tb->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            tb->setDefaultAction(m_action);
            w = tb;
        }
        // Tells applyVisible() that no action container shows and hides this widget, so it must do
        // so itself.
        m_widgetPlacedDirectly = true;
    }
    m_widget = w;
    m_place = w;
    if (w)
        w->setObjectName(objName);
    // Only labels of a status bar get a separate place. For the other tools the place and the
    // widget are the same object.
    if (auto* text = qobject_cast<QLabel*>(w); text && bk == BandKind::StatusBar)
        m_place = new StatusTextPlace(text);
    if (m_action) {
        m_action->setObjectName(objName);
        if (clickable) {
            // A button described as checked is made checkable too, otherwise its mark would not
            // show.
            m_action->setCheckable(m_kind == ToolKind::CheckBox || m_checked);
            connect(m_action, &QAction::triggered, this, &Tool::onTriggered);
        }
        if (!def.icon.isNull())
            m_action->setIcon(def.icon);
    }
    // This has to come after the action is made, since setShortcut() does nothing without one.
    if (!def.shortcut.isEmpty())
        setShortcut(def.shortcut);
    // A tool without an action keeps the icon itself, and a label can then show it as its picture.
    if (!def.icon.isNull() && !m_action)
        setIcon(def.icon);
}

void Tool::onTriggered() {
    // The checked mark is the window's to set; undo the toggle a checkable action makes itself.
    if (m_action && m_action->isCheckable() && m_action->isChecked() != m_checked) {
        // The mark goes back before toolClick is sent, so a handler that reads or changes it
        // starts from the window's own state. With signals held back, the reset is not reported as
        // a toggle.
        const QSignalBlocker block(m_action);
        m_action->setChecked(m_checked);
    }
    if (ActionBar* b = bar()) {
        // A command acts on what the user typed last, also in a cell he has not left yet.
        ui::finishPendingEdit(b->host());
        emit b->toolClick(this);
    }
}

// Brings the caption to where this tool shows it: the action's text, the label, or the accessible
// name. Called after a change of caption or icon, since a label may show either one.
void Tool::applyText() {
    if (m_action && !qobject_cast<QWidgetAction*>(m_action))
        m_action->setText(m_caption);
    if (QLabel* l = labelWidget()) {
        // A label shows a picture or a text, not both. The picture is used only while the caption
        // is empty and the tool has no action; a later caption replaces it.
        if (m_caption.isEmpty() && m_action == nullptr && !icon().isNull())
            l->setPixmap(icon().pixmap(16, 16));
        else
            l->setText(m_caption);
        if (auto* place = dynamic_cast<StatusTextPlace*>(m_place.data()))
            place->follow();  // a window not shown yet gets no request from its label
    }
    // These two draw no caption of their own, so it is given to assistive software as the name of
    // the field.
    if (m_widget && (m_kind == ToolKind::Combo || m_kind == ToolKind::TextBox))
        m_widget->setAccessibleName(m_caption);
}

void Tool::applyVisible() {
    if (m_action)
        m_action->setVisible(m_visible);
    // The place is hidden, not the label inside it, because the place is what the status bar lays
    // out; a hidden label alone would leave its room empty.
    if (m_place && m_widgetPlacedDirectly)
        m_place->setVisible(m_visible);
    // A tool bar shows and hides its buttons when it lays itself out; do it now, so that the
    // window's state is what the user sees at once.
    if (m_band && m_band->toolBar() && m_band->toolBar()->layout())
        m_band->toolBar()->layout()->activate();
}

void Tool::setCaption(const QString& caption) {
    m_caption = caption;
    applyText();
}

void Tool::setToolTip(const QString& tip) {
    m_toolTip = tip;
    if (m_action)
        m_action->setToolTip(tip);  // empty: the caption, as Qt does
    if (m_widget)
        m_widget->setToolTip(tip);
}

void Tool::setVisible(bool visible) {
    m_visible = visible;
    applyVisible();
}

void Tool::setEnabled(bool enabled) {
    m_enabled = enabled;
    if (m_action)
        m_action->setEnabled(enabled);
    if (m_widget)
        m_widget->setEnabled(enabled);
}

void Tool::setChecked(bool checked) {
    m_checked = checked;
    // The mark is remembered even for tools that cannot show one, such as separators and wrapped
    // widgets.
    if (!m_action || m_action->isSeparator() || qobject_cast<QWidgetAction*>(m_action))
        return;
    // A plain button becomes checkable the first time it is checked and stays so after the mark is
    // taken away.
    if (checked && !m_action->isCheckable())
        m_action->setCheckable(true);
    const QSignalBlocker block(m_action);
    m_action->setChecked(checked);
}

QKeySequence Tool::shortcut() const {
    return m_action ? m_action->shortcut() : QKeySequence();
}

void Tool::setShortcut(const QKeySequence& keys) {
    // Labels, text boxes and other tools without an action have no shortcut, and the call is
    // ignored.
    if (!m_action)
        return;
    m_action->setShortcut(keys);
    m_action->setShortcutContext(Qt::WindowShortcut);
    // A shortcut works while its window is active, also for tools of a pop-up that is not open.
    if (!keys.isEmpty() && bar() && bar()->host() && !bar()->host()->actions().contains(m_action))
        bar()->host()->addAction(m_action);
}

QIcon Tool::icon() const {
    return m_action ? m_action->icon() : m_iconStore;
}

void Tool::setIcon(const QIcon& icon) {
    if (m_action)
        m_action->setIcon(icon);
    else
        m_iconStore = icon;
    // Needed for labels, whose picture is set in applyText() and nowhere else.
    applyText();
}

QString Tool::text() const {
    // For an editable combo this is the text in its line, which need not be one of the items.
    // Buttons and separators give an empty text.
    if (QComboBox* c = comboBox())
        return c->currentText();
    if (QLineEdit* e = lineEdit())
        return e->text();
    if (m_kind == ToolKind::StatusText || m_kind == ToolKind::Label)
        return m_caption;
    return QString();
}

void Tool::setText(const QString& text) {
    if (QComboBox* c = comboBox()) {
        // In an editable combo the text replaces the line and leaves the current index alone. In a
        // fixed one the item must match exactly; a text not in the list gives index -1, so nothing
        // is selected.
        if (c->isEditable()) {
            c->setEditText(text);
        } else {
            c->setCurrentIndex(c->findText(text));
        }
        return;
    }
    if (QLineEdit* e = lineEdit()) {
        e->setText(text);
        return;
    }
    if (m_kind == ToolKind::StatusText || m_kind == ToolKind::Label)
        setCaption(text);
}

QStringList Tool::items() const {
    QStringList out;
    if (QComboBox* c = comboBox())
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
    return out;
}

void Tool::setItems(const QStringList& items) {
    if (QComboBox* c = comboBox()) {
        // Refilling changes the current index more than once. Signals are held back so that nobody
        // connected to the combo reacts to the states in between.
        const QSignalBlocker block(c);
        c->clear();
        c->addItems(items);
    }
}

void Tool::setNumbers(int count) {
    // NumberCombo has no Q_OBJECT of its own, so dynamic_cast tells it from a plain combo. It
    // needs just the count; a plain combo gets the texts written out, "1", "2", "3" for a count of
    // 3 and none for 0 or less.
    if (auto* numbers = dynamic_cast<NumberCombo*>(comboBox())) {
        const QSignalBlocker block(numbers);
        numbers->setCount(count);
        return;
    }
    QStringList items;
    items.reserve(qMax(0, count));
    for (int i = 1; i <= count; ++i)
        items << QString::number(i);
    setItems(items);
}

void Tool::addItem(const QString& item) {
    if (QComboBox* c = comboBox()) {
        const QSignalBlocker block(c);
        c->addItem(item);
    }
}

void Tool::clearItems() {
    if (QComboBox* c = comboBox()) {
        const QSignalBlocker block(c);
        c->clear();
    }
}

int Tool::currentIndex() const {
    QComboBox* c = comboBox();
    // -1 also stands for a combo with nothing selected, so the result alone does not tell whether
    // the tool is a combo.
    return c ? c->currentIndex() : -1;
}

void Tool::setCurrentIndex(int index) {
    if (QComboBox* c = comboBox())
        c->setCurrentIndex(index);
}

// Links the tool to the menu of another band; nullptr takes the menu away. Either way the tool
// stops waiting for a band by name.
void Tool::setSubBand(Band* sub) {
    m_pendingSubBand.clear();
    m_subBand = sub;
    if (!m_action || qobject_cast<QWidgetAction*>(m_action) || m_action->isSeparator())
        return;
    m_action->setMenu(sub ? sub->menu() : static_cast<QMenu*>(nullptr));
    // The tool bar has a button for the action only after Band::place() has added it, so this must
    // run after placing. The split button keeps its own click, which still reports toolClick, and
    // opens the menu from its arrow.
    if (m_band->toolBar())
        if (auto* tb = qobject_cast<QToolButton*>(m_band->toolBar()->widgetForAction(m_action)))
            tb->setPopupMode(QToolButton::MenuButtonPopup);
}

void Tool::setWidget(QWidget* w) {
    if (m_kind != ToolKind::Widget || !m_widget)
        return;
    QLayout* l = m_widget->layout();
    // The widget carried before is hidden and handed back without a parent, not deleted. From then
    // on its lifetime is no longer tied to this tool.
    if (m_carried && m_carried != w) {
        l->removeWidget(m_carried);
        m_carried->hide();
        m_carried->setParent(nullptr);
    }
    m_carried = w;
    if (w) {
        l->addWidget(w);
        w->show();
    }
}

// Looks for the carried widget first, then the tool's own, then the button a tool bar made for its
// action. An item of a menu has none of these and gives nullptr.
QWidget* Tool::widget() const {
    if (m_carried)
        return m_carried;
    if (m_widget)
        return m_widget;
    if (m_action && m_band && m_band->toolBar())
        return m_band->toolBar()->widgetForAction(m_action);
    return nullptr;
}

// This and the next two give nullptr for a tool of another kind. The callers use that as their
// test of the kind.
QComboBox* Tool::comboBox() const {
    return qobject_cast<QComboBox*>(m_widget.data());
}
QLineEdit* Tool::lineEdit() const {
    return qobject_cast<QLineEdit*>(m_widget.data());
}
QLabel* Tool::labelWidget() const {
    return qobject_cast<QLabel*>(m_widget.data());
}

bool Tool::click() {
    if (m_kind != ToolKind::Button && m_kind != ToolKind::CheckBox)
        return false;
    // A click by program obeys the same limits as one by the user: a disabled or hidden tool
    // refuses and returns false. Otherwise it goes through the action, so onTriggered() finishes
    // open edits first.
    if (!m_action || !m_action->isEnabled() || !m_action->isVisible())
        return false;
    m_action->trigger();
    return true;
}

// ---------------------------------------------------------------- Band

Band::Band(ActionBar* bar, const BandDef& def)
    : QObject(bar), m_bar(bar), m_name(def.name), m_kind(def.kind), m_caption(def.caption), m_dock(def.dock) {
    setObjectName(def.name);
}

// Makes the Qt widget behind the band. A main window takes it in its own areas; for other hosts it
// goes into the window's box layout through addToHostLayout().
void Band::build(bool visible) {
    QWidget* host = m_bar->host();
    QMainWindow* mw = m_bar->mainWindow();
    switch (m_kind) {
        case BandKind::MenuBar:
            // The main window's own menu bar is used only while its menu place is free. A further
            // one is set in a tool bar, and it is then that tool bar which isVisible() and
            // setVisible() deal with.
            if (mw && !mw->menuWidget()) {
                m_menuBar = mw->menuBar();
            } else {
                m_menuBar = new QMenuBar(host);
                if (mw)
                    mw->addToolBar(Qt::TopToolBarArea, [&] {
                        auto* tb = new QToolBar(m_caption, host);
                        tb->addWidget(m_menuBar);
                        m_toolBar = tb;
                        return tb;
                    }());
                else
                    m_bar->addToHostLayout(m_menuBar, true);
            }
            break;
        case BandKind::SubMenu:
        case BandKind::Popup:
            m_menu = new QMenu(m_caption, host);
            break;
        case BandKind::Toolbar: {
            m_toolBar = new QToolBar(m_caption, host);
            m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            if (mw) {
                // Indexed by the numeric value of m_dock, so the order must follow the Dock values
                // and a new value needs an entry. The same goes for the pane areas below.
                static const Qt::ToolBarArea areas[] = {Qt::TopToolBarArea, Qt::BottomToolBarArea,
                                                        Qt::LeftToolBarArea, Qt::RightToolBarArea};
                mw->addToolBar(areas[int(m_dock)], m_toolBar);
            } else {
                // Without a main window, left and right have no area of their own: a tool bar
                // docked there goes to the top, and only Bottom puts it below.
                m_bar->addToHostLayout(m_toolBar, m_dock != Dock::Bottom);
            }
            break;
        }
        case BandKind::StatusBar:
            // Asking a main window for statusBar() creates one when there is none, so an existing
            // one is looked for among its direct children instead.
            if (mw && !mw->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly)) {
                m_statusBar = mw->statusBar();
            } else {
                m_statusBar = new QStatusBar(host);
                m_bar->addToHostLayout(m_statusBar, false);
            }
            // A status bar asks no width of its window by default; this one is read whole (a
            // list's page line), so the window opens as wide as the line's texts and tools.
            m_statusBar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
            break;
        case BandKind::DockedPane: {
            m_dockWidget = new QDockWidget(m_caption, host);
            m_dockWidget->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
            // The tools of a pane are stacked from top to bottom in this body.
            m_paneBody = new QWidget;
            auto* l = new QVBoxLayout(m_paneBody);
            l->setContentsMargins(0, 0, 0, 0);
            m_dockWidget->setWidget(m_paneBody);
            // Lets ActionBar::eventFilter see the pane being closed and report it as bandClose.
            m_dockWidget->installEventFilter(m_bar);
            if (mw) {
                static const Qt::DockWidgetArea areas[] = {Qt::TopDockWidgetArea, Qt::BottomDockWidgetArea,
                                                           Qt::LeftDockWidgetArea, Qt::RightDockWidgetArea};
                mw->addDockWidget(areas[int(m_dock)], m_dockWidget);
            } else {
                m_bar->addToHostLayout(m_dockWidget, m_dock == Dock::Top);
            }
            break;
        }
    }
    if (QWidget* w = widget()) {
        w->setObjectName(m_name);
        // Menus are left alone, as they stay closed until popped up. Other bands appear with their
        // window unless they are hidden here.
        if (m_kind != BandKind::SubMenu && m_kind != BandKind::Popup && !visible)
            w->hide();
    }
}

void Band::place(Tool* t) {
    if (QAction* a = t->m_action; a && isActionBand(m_kind)) {
        // The menu bar is tested before the tool bar, because a menu bar set in a tool bar has
        // both and its tools belong in the menu bar.
        if (m_menuBar)
            m_menuBar->addAction(a);
        else if (m_menu)
            m_menu->addAction(a);
        else if (m_toolBar) {
            m_toolBar->addAction(a);
            // The button exists only now that the action is added, so it gets its object name
            // here. A wrapped widget already has one and keeps it.
            if (QWidget* w = m_toolBar->widgetForAction(a); w && w->objectName().isEmpty())
                w->setObjectName(a->objectName());
        }
        return;
    }
    QWidget* w = t->m_place;
    if (!w)
        return;
    if (m_statusBar) {
        int stretch = 0;
        if (t->kind() == ToolKind::StatusText && m_firstStatusText) {
            // The first text area of the status line takes the free width.
            stretch = 1;
            m_firstStatusText = false;
        }
        m_statusBar->addWidget(w, stretch);
    } else if (m_paneBody) {
        m_paneBody->layout()->addWidget(w);
    }
}

void Band::setCaption(const QString& caption) {
    m_caption = caption;
    if (m_menu)
        m_menu->setTitle(caption);
    if (m_toolBar)
        m_toolBar->setWindowTitle(caption);
    if (m_dockWidget)
        m_dockWidget->setWindowTitle(caption);
}

QWidget* Band::widget() const {
    if (m_menu)
        return m_menu;
    if (m_menuBar)
        return m_menuBar;
    if (m_toolBar)
        return m_toolBar;
    if (m_statusBar)
        return m_statusBar;
    if (m_dockWidget)
        return m_dockWidget;
    return nullptr;
}

bool Band::isVisible() const {
    if (m_menu)
        return m_menu->isVisible();
    // Tests the band's own hidden flag, so a band of a window that is not shown yet already counts
    // as visible. A menu, by contrast, counts only while it is open.
    QWidget* w = m_kind == BandKind::MenuBar && m_toolBar ? m_toolBar.data() : widget();
    return w && !w->isHidden();
}

void Band::setVisible(bool visible) {
    // For a menu band, showing means popping it up at the mouse pointer.
    if (m_menu) {
        if (visible)
            m_menu->popup(QCursor::pos());
        else
            m_menu->hide();
        return;
    }
    QWidget* w = m_kind == BandKind::MenuBar && m_toolBar ? m_toolBar.data() : widget();
    if (w)
        w->setVisible(visible);
}

Tool* Band::tool(const QString& key) const {
    for (Tool* t : m_tools)
        if (sameName(t->key(), key))
            return t;
    // A miss is logged here, so a wrong key is noticed. Use hasTool() to ask without a warning.
    qWarning("ActionBar %s: band %s has no tool %s", qPrintable(m_bar->objectName()), qPrintable(m_name),
             qPrintable(key));
    return nullptr;
}

bool Band::hasTool(const QString& key) const {
    for (Tool* t : m_tools)
        if (sameName(t->key(), key))
            return true;
    return false;
}

// The order matters: build() makes what place() puts into the band, and visibility and the sub
// band come after placing because they work on the tool bar's layout and button.
Tool* Band::addTool(const ToolDef& def) {
    auto* t = new Tool(this, def);
    t->build(def);
    m_tools.append(t);
    place(t);
    t->applyText();
    t->setToolTip(def.toolTip);
    t->setEnabled(def.enabled);
    t->setChecked(def.checked);
    t->applyVisible();
    if (!def.subBand.isEmpty()) {
        // The band to open may be declared later. Its name is then kept, and resolvePending()
        // makes the link when the band is added.
        if (Band* sub = m_bar->findBand(def.subBand); sub && isMenuKind(sub->kind()))
            t->setSubBand(sub);
        else
            t->m_pendingSubBand = def.subBand;
    }
    return t;
}

// ---------------------------------------------------------------- keys of the tool bars

namespace {

// A tool bar's command keys, answered for the window the key was typed in. The tool bar's buttons
// show their captions without the mnemonic and Qt gives them no key of their own; a window's Alt
// key and Ctrl+S must also win over the same keys of the window that holds it (a child window in
// the main window's work area, where the main menu's "系统(&S)" lives), so the keys are routed
// here, before any shortcut: from the widget that has the key outward, the first window whose
// bar has a visible, enabled tool bar button for the key clicks it.
class ToolKeys : public QObject {
public:
    // Called by each bar, but one filter serves the whole application. Before the application
    // object exists nothing is installed, and the next bar tries again.
    static void install() {
        static ToolKeys* keys = nullptr;
        if (!keys && qApp) {
            keys = new ToolKeys;
            keys->setParent(qApp);
            qApp->installEventFilter(keys);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        // Keys are left to Qt while a pop-up is open or when they belong to a window other than
        // the active modal one. isWidgetType() must be tested before modalOf(), which casts the
        // object to QWidget without a check.
        if ((type != QEvent::ShortcutOverride && type != QEvent::KeyPress) || !watched->isWidgetType() ||
            QApplication::activePopupWidget() || QApplication::activeModalWidget() != modalOf(watched))
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        Tool* tool = toolFor(static_cast<QWidget*>(watched), key);
        if (!tool)
            return false;
        // Taken here: no shortcut of an outer window acts on it, and the key reaches this
        // filter again as a key press, which clicks the tool.
        event->accept();
        // Repeats of a held key are taken but click nothing, so holding Ctrl+S saves once. The
        // click comes with the key press only, not with the override before it.
        if (type == QEvent::KeyPress && !key->isAutoRepeat())
            tool->click();
        return true;
    }

private:
    // The modal window the widget lies in, or nullptr: keys of a window behind a modal one are
    // not its tools' (the modal window has them).
    static QWidget* modalOf(QObject* watched) {
        QWidget* window = static_cast<QWidget*>(watched)->window();
        // nullptr for a window that is not modal equals what activeModalWidget() gives when no
        // modal window is open, so the caller's comparison also holds in the plain case.
        return window && window->isModal() ? window : nullptr;
    }

    static bool answers(const Tool* tool, const QKeyEvent* key) {
        const QKeyCombination typed = key->keyCombination();
        // Ctrl+S goes by the tool's key, "save" in any letter case, whatever its caption says.
        if (typed == QKeyCombination(Qt::ControlModifier, Qt::Key_S))
            return tool->key().compare(QLatin1String("save"), Qt::CaseInsensitive) == 0;
        if (typed.keyboardModifiers() != Qt::AltModifier)
            return false;
        // A caption such as "系统(&S)" gives Alt+S, which is compared with the typed combination. A
        // caption without a mnemonic gives an empty sequence and answers no key.
        const QKeySequence mnemonic = QKeySequence::mnemonic(tool->caption());
        return !mnemonic.isEmpty() && mnemonic[0] == typed;
    }

    static Tool* toolFor(QWidget* widget, const QKeyEvent* key) {
        // This runs for key events throughout the application, so keys without exactly Alt or Ctrl
        // are turned away before the search.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if (mods != Qt::AltModifier && mods != Qt::ControlModifier)
            return nullptr;
        for (QWidget* w = widget; w; w = w->parentWidget()) {
            // Only bars that are direct children of the widget count, so that each bar is
            // considered at its own host and an inner window comes before the one around it.
            for (ActionBar* bar : w->findChildren<ActionBar*>(Qt::FindDirectChildrenOnly)) {
                for (Band* band : bar->bands()) {
                    // Only tools in tool bars that are not hidden take part. When two tools share
                    // a mnemonic, the first in band and tool order wins.
                    if (band->kind() != BandKind::Toolbar || !band->toolBar() || band->toolBar()->isHidden())
                        continue;
                    for (Tool* tool : band->tools()) {
                        if ((tool->kind() == ToolKind::Button || tool->kind() == ToolKind::CheckBox) &&
                            tool->isVisible() && tool->isEnabled() && answers(tool, key))
                            return tool;
                    }
                }
            }
            // The search ends at the top-level window, so a key typed in a dialog does not click
            // tools of the window that opened it.
            if (w->isWindow())
                break;
        }
        return nullptr;
    }
};

}  // namespace

// ---------------------------------------------------------------- ActionBar

ActionBar::ActionBar(QWidget* host, const QString& controlName) : QObject(host), m_host(host) {
    // The bar must remain a child of its host, since the key filter finds it there. The object
    // name appears in the bar's warnings.
    setObjectName(controlName);
    ToolKeys::install();
}

// The bands' widgets belong to the host window and go with it; the tools' actions go with the bar.
ActionBar::~ActionBar() = default;

QMainWindow* ActionBar::mainWindow() const {
    return qobject_cast<QMainWindow*>(m_host);
}

void ActionBar::addToHostLayout(QWidget* w, bool atTop) {
    if (!m_host)
        return;
    auto* box = qobject_cast<QBoxLayout*>(m_host->layout());
    if (!box) {
        if (m_host->layout()) {
            // A window with a layout of another kind: the band floats at the top.
            w->setParent(m_host);
            return;
        }
        box = new QVBoxLayout(m_host);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(0);
    }
    // The first menu bar takes the layout's menu bar slot above the other contents. It is not
    // counted in m_topCount because it occupies no index of the layout.
    if (auto* mb = qobject_cast<QMenuBar*>(w); mb && !box->menuBar()) {
        box->setMenuBar(mb);
        return;
    }
    // m_topCount is the index after the last top band. Two top bands take 0 and 1, so the client
    // widget goes in at 2 and bottom bands follow it.
    if (atTop)
        box->insertWidget(m_topCount++, w);
    else
        box->addWidget(w);
}

// Silent when the name is unknown, for the callers that only ask; band() is the one that warns.
Band* ActionBar::findBand(const QString& name) const {
    for (Band* b : m_bands)
        if (sameName(b->name(), name))
            return b;
    return nullptr;
}

Band* ActionBar::addBand(const BandDef& def) {
    if (findBand(def.name)) {
        qWarning("ActionBar %s: band %s declared twice", qPrintable(objectName()), qPrintable(def.name));
        return nullptr;
    }
    auto* b = new Band(this, def);
    b->build(def.visible);
    // The band is listed before its tools are added, so they can already find it by name.
    // Afterwards, tools of earlier bands that were waiting for this name get their menu.
    m_bands.append(b);
    for (const ToolDef& ts : def.tools)
        b->addTool(ts);
    resolvePending(b);
    return b;
}

bool ActionBar::resolvePending(Band* added) {
    bool any = false;
    for (Band* b : m_bands)
        for (Tool* t : b->m_tools)
            if (!t->m_pendingSubBand.isEmpty() && sameName(t->m_pendingSubBand, added->name()) &&
                isMenuKind(added->kind())) {
                t->setSubBand(added);
                any = true;
            }
    return any;
}

// Goes on after a failure, so that one bad entry does not cost the window its other bands. The
// result is false when a name was declared twice or a tool still waits for its menu.
bool ActionBar::build(const QList<BandDef>& setups) {
    bool ok = true;
    for (const BandDef& s : setups)
        if (!addBand(s))
            ok = false;
    // Checked only after all bands are in, because a tool may name a band that comes later in the
    // list.
    for (Band* b : m_bands)
        for (Tool* t : b->m_tools)
            if (!t->m_pendingSubBand.isEmpty()) {
                qWarning("ActionBar %s: tool %s.%s opens %s, which is no menu band of this bar",
                         qPrintable(objectName()), qPrintable(b->name()), qPrintable(t->key()),
                         qPrintable(t->m_pendingSubBand));
                ok = false;
            }
    return ok;
}

Band* ActionBar::band(const QString& name) const {
    Band* b = findBand(name);
    if (!b)
        qWarning("ActionBar %s has no band %s", qPrintable(objectName()), qPrintable(name));
    return b;
}

Tool* ActionBar::tool(const QString& bandName, const QString& key) const {
    Band* b = band(bandName);
    // At most one warning is logged per miss: band() reports a missing band, and Band::tool a
    // missing key.
    return b ? b->tool(key) : nullptr;
}

bool ActionBar::hasBand(const QString& name) const {
    return findBand(name) != nullptr;
}

bool ActionBar::hasTool(const QString& bandName, const QString& key) const {
    Band* b = findBand(bandName);
    return b && b->hasTool(key);
}

// One command may stand in several bands, for example in a menu and in a tool bar. The setters
// below use this list to keep such tools in the same state.
QList<Tool*> ActionBar::toolsByKey(const QString& key) const {
    QList<Tool*> out;
    for (Band* b : m_bands)
        for (Tool* t : b->m_tools)
            if (sameName(t->key(), key))
                out << t;
    return out;
}

namespace {
template <typename F>
void forEachNamed(const QList<Tool*>& tools, const QStringList& bands, F f) {
    for (Tool* t : tools) {
        // An empty list of bands means no restriction. Otherwise a tool is passed on when its band
        // is named in the list, and once only even if the name is repeated there.
        if (!bands.isEmpty()) {
            bool in = false;
            for (const QString& b : bands)
                in = in || sameName(b, t->bandName());
            if (!in)
                continue;
        }
        f(t);
    }
}
}  // namespace

void ActionBar::setEnabled(const QString& key, bool enabled, const QStringList& bands) {
    forEachNamed(toolsByKey(key), bands, [&](Tool* t) { t->setEnabled(enabled); });
}

void ActionBar::setVisible(const QString& key, bool visible, const QStringList& bands) {
    forEachNamed(toolsByKey(key), bands, [&](Tool* t) { t->setVisible(visible); });
}

void ActionBar::setChecked(const QString& key, bool checked, const QStringList& bands) {
    forEachNamed(toolsByKey(key), bands, [&](Tool* t) { t->setChecked(checked); });
}

bool ActionBar::showPopup(const QString& name, const QPoint& globalPos) {
    Band* b = band(name);
    // An unknown name is logged by band(); a band that has no menu just gives false.
    if (!b || !b->menu())
        return false;
    // popup() returns at once, while the menu is still open. The choice arrives later through
    // toolClick.
    b->menu()->popup(globalPos);
    return true;
}

bool ActionBar::showPopup(const QString& name) {
    return showPopup(name, QCursor::pos());
}

void ActionBar::hidePopup(const QString& name) {
    if (Band* b = findBand(name); b && b->menu())
        b->menu()->hide();
}

void ActionBar::setClientWidget(QWidget* w) {
    if (QMainWindow* mw = mainWindow()) {
        // The main window takes ownership of the widget and deletes the central widget it had
        // before.
        mw->setCentralWidget(w);
        return;
    }
    if (!m_host)
        return;
    auto* box = qobject_cast<QBoxLayout*>(m_host->layout());
    if (!box) {
        box = new QVBoxLayout(m_host);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(0);
    }
    // Goes in behind the top bands and ahead of the bottom ones. Stretch 1 gives it the height the
    // bands leave over.
    box->insertWidget(m_topCount, w, 1);
}

void ActionBar::recalcLayout() {
    if (!m_host)
        return;
    if (QLayout* l = m_host->layout())
        l->activate();
    m_host->updateGeometry();
    m_host->update();
}

// Unknown names give false without a warning, and so does a tool that is disabled or hidden.
bool ActionBar::clickTool(const QString& bandName, const QString& key) {
    Band* b = findBand(bandName);
    if (!b)
        return false;
    for (Tool* t : b->m_tools)
        if (sameName(t->key(), key))
            return t->click();
    return false;
}

bool ActionBar::eventFilter(QObject* watched, QEvent* event) {
    // bandClose goes out before the pane handles the event. The event is then passed on, so
    // reporting it does not stop the pane from closing.
    if (event->type() == QEvent::Close)
        for (Band* b : m_bands)
            if (b->dockWidget() == watched) {
                emit bandClose(b);
                break;
            }
    return QObject::eventFilter(watched, event);
}

}  // namespace orvo::bar
