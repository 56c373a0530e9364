#pragma once
// ActionBar: the toolbar-and-menu control of every window. A window owns one (or more) bars; a bar
// holds named bands (menu bar, drop-down menus, tool bars, pop-up menus, the status bar, docked
// panes), and each band holds named tools. Windows talk to their tools by band and tool name,
// because those names are stored data: a role's deny-list names them ("form:control:band:tool").
//
// Look-ups ignore letter case. A look-up that misses returns nullptr and logs a warning;
// hasBand()/hasTool() ask quietly. Nothing here throws.
//
// The bands are real Qt widgets (QMenuBar, QMenu, QToolBar, QStatusBar, QDockWidget) and every
// clickable tool is a real QAction, so that tests drive the bar through the same path as a user.
#include <QDockWidget>
#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QMenu>
#include <QMenuBar>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QStatusBar>
#include <QString>
#include <QStringList>
#include <QToolBar>
#include <QVariant>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMainWindow;
class QWidget;

namespace orvo::bar {

class ActionBar;
class Band;

enum class BandKind {
    MenuBar,     // the window's menu bar; its tools open SubMenu bands
    SubMenu,     // a drop-down menu hanging under a menu tool (of the menu bar, a sub-menu or a tool bar)
    Toolbar,     // a tool bar docked at one side of the window
    Popup,       // a context menu shown on demand at the pointer (showPopup)
    StatusBar,   // the status line at the bottom of the window
    DockedPane,  // a pane docked at one side, with a close button, that carries a widget
};

enum class ToolKind {
    Button,      // a command; with a sub-band it opens that band as its menu
    CheckBox,    // a command shown with a checked state
    Combo,       // a drop-down list with items and a text
    TextBox,     // a one-line text field
    Separator,   // a separating line (its key is usually "bar")
    StatusText,  // a text area of the status bar
    Label,       // a fixed text
    Widget,      // a place that carries a widget of the window (setWidget), e.g. a date picker or a pane
};

enum class Dock { Top, Bottom, Left, Right };

// Declarative description of one tool. Built with the helpers below, e.g.
//   button("add", "新增客户").tip("新增一个客户").keys(QKeySequence("Ctrl+N"))
struct ToolDef {
    QString key;
    QString caption;
    ToolKind kind = ToolKind::Button;
    QString subBand;  // name of the SubMenu band this tool opens (menu tools)
    QString toolTip;
    QKeySequence shortcut;
    QIcon icon;
    QVariant tag;
    QString category;
    QStringList items;      // Combo
    bool editable = false;  // Combo: the user may type a text of his own
    bool numbers = false;   // Combo: its items are the numbers 1..n (Tool::setNumbers)
    int id = 0;
    bool checked = false;
    bool visible = true;
    bool enabled = true;

    ToolDef tip(const QString& t) const {
        ToolDef s = *this;
        s.toolTip = t;
        return s;
    }
    ToolDef keys(const QKeySequence& k) const {
        ToolDef s = *this;
        s.shortcut = k;
        return s;
    }
    ToolDef withIcon(const QIcon& i) const {
        ToolDef s = *this;
        s.icon = i;
        return s;
    }
    ToolDef withTag(const QVariant& v) const {
        ToolDef s = *this;
        s.tag = v;
        return s;
    }
    ToolDef withCategory(const QString& c) const {
        ToolDef s = *this;
        s.category = c;
        return s;
    }
    ToolDef withId(int i) const {
        ToolDef s = *this;
        s.id = i;
        return s;
    }
    ToolDef opening(const QString& band) const {
        ToolDef s = *this;
        s.subBand = band;
        return s;
    }
    ToolDef ticked(bool c = true) const {
        ToolDef s = *this;
        s.checked = c;
        return s;
    }
    ToolDef hidden() const {
        ToolDef s = *this;
        s.visible = false;
        return s;
    }
    ToolDef disabled() const {
        ToolDef s = *this;
        s.enabled = false;
        return s;
    }
};

ToolDef button(const QString& key, const QString& caption, const QString& toolTip = {});
ToolDef check(const QString& key, const QString& caption, bool checked = false);
// A menu tool opening the band `subBand` (by default the band of the same name as the tool).
ToolDef menu(const QString& key, const QString& caption, const QString& subBand = {});
ToolDef separator(const QString& key = QStringLiteral("bar"));
ToolDef combo(const QString& key, const QString& caption = {}, const QStringList& items = {},
              bool editable = false);
// An editable combo whose items are the numbers 1..n (a list's page numbers): the numbers are made
// as they are shown, and its width is that of an empty combo, or of its largest number where that
// is wider, so that thousands of them cost nothing to fill, to measure or to drop.
ToolDef numberCombo(const QString& key, const QString& caption = {});
ToolDef textBox(const QString& key, const QString& caption = {});
ToolDef statusText(const QString& key, const QString& text = {});
ToolDef label(const QString& key, const QString& text);
ToolDef widget(const QString& key, const QString& caption = {});

// Declarative description of one band.
struct BandDef {
    QString name;
    BandKind kind = BandKind::Toolbar;
    QString caption;
    QList<ToolDef> tools;
    Dock dock = Dock::Top;  // Toolbar and DockedPane: the side of the window
    bool visible = true;    // Toolbar, StatusBar, DockedPane: shown at start
};

// One tool of one band. The same key may stand in several bands; each band has its own Tool
// with its own state.
class Tool : public QObject {
    Q_OBJECT
public:
    QString key() const { return m_key; }
    ToolKind kind() const { return m_kind; }
    Band* band() const { return m_band; }
    QString bandName() const;
    ActionBar* bar() const;
    int id() const { return m_id; }
    void setId(int id) { m_id = id; }

    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);
    QString toolTip() const { return m_toolTip; }
    void setToolTip(const QString& tip);
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // Checked is a display state that the window sets; a click does not change it by itself.
    bool isChecked() const { return m_checked; }
    void setChecked(bool checked);
    QVariant tag() const { return m_tag; }
    void setTag(const QVariant& tag) { m_tag = tag; }
    QString category() const { return m_category; }
    void setCategory(const QString& category) { m_category = category; }
    QKeySequence shortcut() const;
    void setShortcut(const QKeySequence& keys);
    QIcon icon() const;
    void setIcon(const QIcon& icon);

    // Combo and TextBox: the edit text. StatusText and Label: the shown text (same as caption).
    QString text() const;
    void setText(const QString& text);
    // Combo items.
    QStringList items() const;
    void setItems(const QStringList& items);
    // The items 1..count (a number combo holds them without a text each; any other combo gets
    // them as texts).
    void setNumbers(int count);
    void addItem(const QString& item);
    void clearItems();
    int currentIndex() const;
    void setCurrentIndex(int index);

    // The band this tool opens (menu tools), or nullptr.
    Band* subBand() const { return m_subBand; }
    void setSubBand(Band* band);

    // Widget tools (and the panes of docked bands): place a window's widget in this tool.
    // The tool does not own it beyond Qt's parenting.
    void setWidget(QWidget* widget);

    // The real Qt objects: the action that a click triggers (nullptr for tools placed in the
    // status bar or a docked pane as plain widgets), and the widget that shows the tool where
    // there is one (tool button, combo box, line edit, label, carried widget).
    QAction* action() const { return m_action; }
    QWidget* widget() const;
    QComboBox* comboBox() const;
    QLineEdit* lineEdit() const;
    QLabel* labelWidget() const;

    // Clicks the tool through its real action (or its button); false when it is invisible or
    // disabled, as a user could not click it then.
    bool click();

private:
    friend class Band;
    friend class ActionBar;
    Tool(Band* band, const ToolDef& def);
    void build(const ToolDef& def);
    void onTriggered();
    void applyVisible();
    void applyText();

    Band* m_band = nullptr;
    QString m_key;
    ToolKind m_kind = ToolKind::Button;
    int m_id = 0;
    QString m_caption;
    QString m_toolTip;
    bool m_visible = true;
    bool m_enabled = true;
    bool m_checked = false;
    QVariant m_tag;
    QString m_category;
    Band* m_subBand = nullptr;
    QString m_pendingSubBand;  // a band named before it was built
    QAction* m_action = nullptr;
    QPointer<QWidget> m_widget;   // the tool's own widget (combo, line edit, label, button, pane holder)
    QPointer<QWidget> m_carried;  // Widget tools: the window's widget placed in it
    QPointer<QWidget> m_place;    // what the band holds: the tool's widget, or the place of a status text
    QIcon m_iconStore;            // the icon of a tool without an action (status labels)
    bool m_widgetPlacedDirectly = false;  // in a status bar or pane, not behind an action
};

class Band : public QObject {
    Q_OBJECT
public:
    QString name() const { return m_name; }
    BandKind kind() const { return m_kind; }
    ActionBar* bar() const { return m_bar; }
    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);
    Dock dock() const { return m_dock; }

    // Shown state of tool bars, the status bar and panes; for pop-up menus, whether the menu is
    // open now (setVisible(false) closes it, setVisible(true) pops it up at the pointer).
    bool isVisible() const;
    void setVisible(bool visible);

    const QList<Tool*>& tools() const { return m_tools; }
    int count() const { return int(m_tools.size()); }
    // The first tool of that key, ignoring case; nullptr (with a warning) when none.
    Tool* tool(const QString& key) const;
    bool hasTool(const QString& key) const;
    Tool* addTool(const ToolDef& def);

    // The real widget: exactly one of these is set, after the band's kind.
    QMenuBar* menuBar() const { return m_menuBar; }
    QMenu* menu() const { return m_menu; }
    QToolBar* toolBar() const { return m_toolBar; }
    QStatusBar* statusBar() const { return m_statusBar; }
    QDockWidget* dockWidget() const { return m_dockWidget; }
    QWidget* widget() const;

private:
    friend class ActionBar;
    friend class Tool;
    Band(ActionBar* bar, const BandDef& def);
    void build(bool visible);
    void place(Tool* tool);

    ActionBar* m_bar = nullptr;
    QString m_name;
    BandKind m_kind = BandKind::Toolbar;
    QString m_caption;
    Dock m_dock = Dock::Top;
    QList<Tool*> m_tools;
    QPointer<QMenuBar> m_menuBar;
    QPointer<QMenu> m_menu;
    QPointer<QToolBar> m_toolBar;
    QPointer<QStatusBar> m_statusBar;
    QPointer<QDockWidget> m_dockWidget;
    QPointer<QWidget> m_paneBody;
    bool m_firstStatusText = true;
};

// The control itself. Its objectName is its control name ("mainBar", "ActiveBar21"), by which
// deny-list entries name it.
class ActionBar : public QObject {
    Q_OBJECT
public:
    // host: the window the bands are placed on. A QMainWindow takes every kind of band in its
    // usual place; on another widget the menu bar, tool bars and status bar are put into the
    // widget's box layout (one is made when it has none) and panes become frames in it.
    ActionBar(QWidget* host, const QString& controlName = QStringLiteral("ActiveBar21"));
    ~ActionBar() override;

    QWidget* host() const { return m_host; }
    QString controlName() const { return objectName(); }

    // Builds bands from a description. Menu tools may name bands that come later in the list.
    // Returns false (and warns) when a band name repeats or a menu tool names a band that is
    // not a SubMenu; everything else is still built.
    bool build(const QList<BandDef>& bands);
    Band* addBand(const BandDef& def);

    const QList<Band*>& bands() const { return m_bands; }
    // Look-ups ignoring case; nullptr (with a warning) when missing.
    Band* band(const QString& name) const;
    Tool* tool(const QString& band, const QString& key) const;
    bool hasBand(const QString& name) const;
    bool hasTool(const QString& band, const QString& key) const;
    // Every tool of that key in every band, in band order.
    QList<Tool*> toolsByKey(const QString& key) const;

    // Conveniences for the common "same tool in both bands" updates: sets the state of every
    // tool of that key in the given bands (all bands when the list is empty).
    void setEnabled(const QString& key, bool enabled, const QStringList& bands = {});
    void setVisible(const QString& key, bool visible, const QStringList& bands = {});
    void setChecked(const QString& key, bool checked, const QStringList& bands = {});

    // Pops a Popup (or SubMenu) band up at a global position, the pointer by default; returns at
    // once. False when the band is missing or not a menu.
    bool showPopup(const QString& band, const QPoint& globalPos);
    bool showPopup(const QString& band);
    void hidePopup(const QString& band);

    // Places the window's main widget in the area the bands leave free.
    void setClientWidget(QWidget* widget);
    // Lays the bands out again (after captions or visibility changed).
    void recalcLayout();

    // Tests and scripted use: clicks the tool through its real action. False when the band or
    // tool is missing, or the tool is hidden or disabled.
    bool clickTool(const QString& band, const QString& key);

signals:
    void toolClick(orvo::bar::Tool* tool);
    // A Combo tool's item picked by the user.
    void comboChange(orvo::bar::Tool* tool);
    // A TextBox or editable Combo tool's text edited by the user.
    void textChange(orvo::bar::Tool* tool);
    // A docked pane (or tool bar) closed by the user with its own close button.
    void bandClose(orvo::bar::Band* band);

private:
    friend class Band;
    friend class Tool;
    QMainWindow* mainWindow() const;
    Band* findBand(const QString& name) const;  // quiet
    void addToHostLayout(QWidget* w, bool atTop);
    int m_topCount = 0;
    bool resolvePending(Band* added);
    bool eventFilter(QObject* watched, QEvent* event) override;

    QWidget* m_host = nullptr;
    QList<Band*> m_bands;
};

}  // namespace orvo::bar
