#include "platform/bar/ActionBar.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QCursor>
#include <QDockWidget>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

namespace orvo::bar {

namespace {

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool isMenuKind(BandKind k) {
    return k == BandKind::SubMenu || k == BandKind::Popup;
}

// Bands whose tools are actions in a menu or tool bar; the others hold plain widgets.
bool isActionBand(BandKind k) {
    return k == BandKind::MenuBar || k == BandKind::SubMenu || k == BandKind::Popup || k == BandKind::Toolbar;
}

ToolSpec makeSpec(const QString& key, const QString& caption, ToolKind kind) {
    ToolSpec s;
    s.key = key;
    s.caption = caption;
    s.kind = kind;
    return s;
}

}  // namespace

// ---------------------------------------------------------------- description helpers

ToolSpec button(const QString& key, const QString& caption, const QString& toolTip) {
    ToolSpec s = makeSpec(key, caption, ToolKind::Button);
    s.toolTip = toolTip;
    return s;
}

ToolSpec check(const QString& key, const QString& caption, bool checked) {
    ToolSpec s = makeSpec(key, caption, ToolKind::CheckBox);
    s.checked = checked;
    return s;
}

ToolSpec menu(const QString& key, const QString& caption, const QString& subBand) {
    ToolSpec s = makeSpec(key, caption, ToolKind::Button);
    s.subBand = subBand.isEmpty() ? key : subBand;
    return s;
}

ToolSpec separator(const QString& key) {
    return makeSpec(key, QString(), ToolKind::Separator);
}

ToolSpec combo(const QString& key, const QString& caption, const QStringList& items, bool editable) {
    ToolSpec s = makeSpec(key, caption, ToolKind::Combo);
    s.items = items;
    s.editable = editable;
    return s;
}

ToolSpec textBox(const QString& key, const QString& caption) {
    return makeSpec(key, caption, ToolKind::TextBox);
}
ToolSpec statusText(const QString& key, const QString& text) {
    return makeSpec(key, text, ToolKind::StatusText);
}
ToolSpec label(const QString& key, const QString& text) {
    return makeSpec(key, text, ToolKind::Label);
}
ToolSpec widget(const QString& key, const QString& caption) {
    return makeSpec(key, caption, ToolKind::Widget);
}

// ---------------------------------------------------------------- Tool

Tool::Tool(Band* band, const ToolSpec& def)
    : QObject(band),
      band_(band),
      key_(def.key),
      kind_(def.kind),
      id_(def.id),
      caption_(def.caption),
      toolTip_(def.toolTip),
      visible_(def.visible),
      enabled_(def.enabled),
      checked_(def.checked),
      tag_(def.tag),
      category_(def.category) {
    setObjectName(def.key);
}

QString Tool::bandName() const {
    return band_ ? band_->name() : QString();
}
ActionBar* Tool::bar() const {
    return band_ ? band_->bar() : nullptr;
}

void Tool::build(const ToolSpec& def) {
    const BandKind bk = band_->kind();
    const QString objName = band_->name() + QLatin1Char('.') + key_;
    QWidget* w = nullptr;
    switch (kind_) {
        case ToolKind::Combo: {
            auto* c = new QComboBox;
            c->setEditable(def.editable);
            c->addItems(def.items);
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
            w = new QWidget;
            auto* l = new QVBoxLayout(w);
            l->setContentsMargins(0, 0, 0, 0);
            break;
        }
        case ToolKind::Separator:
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

    const bool clickable = kind_ == ToolKind::Button || kind_ == ToolKind::CheckBox;
    if (isActionBand(bk)) {
        if (w) {
            auto* wa = new QWidgetAction(this);
            wa->setDefaultWidget(w);
            action_ = wa;
        } else {
            action_ = new QAction(this);
            if (kind_ == ToolKind::Separator)
                action_->setSeparator(true);
        }
    } else {
        if (clickable) {
            action_ = new QAction(this);
            auto* tb = new QToolButton;
            tb->setAutoRaise(true);
            tb->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            tb->setDefaultAction(action_);
            w = tb;
        }
        widgetPlacedDirectly_ = true;
    }
    widget_ = w;
    if (w)
        w->setObjectName(objName);
    if (action_) {
        action_->setObjectName(objName);
        if (clickable) {
            action_->setCheckable(kind_ == ToolKind::CheckBox || checked_);
            connect(action_, &QAction::triggered, this, &Tool::onTriggered);
        }
        if (!def.icon.isNull())
            action_->setIcon(def.icon);
    }
    if (!def.shortcut.isEmpty())
        setShortcut(def.shortcut);
    if (!def.icon.isNull() && !action_)
        setIcon(def.icon);
}

void Tool::onTriggered() {
    // The checked mark is the window's to set; undo the toggle a checkable action makes itself.
    if (action_ && action_->isCheckable() && action_->isChecked() != checked_) {
        const QSignalBlocker block(action_);
        action_->setChecked(checked_);
    }
    if (ActionBar* b = bar())
        emit b->toolClick(this);
}

void Tool::applyText() {
    if (action_ && !qobject_cast<QWidgetAction*>(action_))
        action_->setText(caption_);
    if (QLabel* l = labelWidget()) {
        if (caption_.isEmpty() && action_ == nullptr && !icon().isNull())
            l->setPixmap(icon().pixmap(16, 16));
        else
            l->setText(caption_);
    }
    if (widget_ && (kind_ == ToolKind::Combo || kind_ == ToolKind::TextBox))
        widget_->setAccessibleName(caption_);
}

void Tool::applyVisible() {
    if (action_)
        action_->setVisible(visible_);
    if (widget_ && widgetPlacedDirectly_)
        widget_->setVisible(visible_);
    // A tool bar shows and hides its buttons when it lays itself out; do it now, so that the
    // window's state is what the user sees at once.
    if (band_ && band_->toolBar() && band_->toolBar()->layout())
        band_->toolBar()->layout()->activate();
}

void Tool::setCaption(const QString& caption) {
    caption_ = caption;
    applyText();
}

void Tool::setToolTip(const QString& tip) {
    toolTip_ = tip;
    if (action_)
        action_->setToolTip(tip);  // empty: the caption, as Qt does
    if (widget_)
        widget_->setToolTip(tip);
}

void Tool::setVisible(bool visible) {
    visible_ = visible;
    applyVisible();
}

void Tool::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (action_)
        action_->setEnabled(enabled);
    if (widget_)
        widget_->setEnabled(enabled);
}

void Tool::setChecked(bool checked) {
    checked_ = checked;
    if (!action_ || action_->isSeparator() || qobject_cast<QWidgetAction*>(action_))
        return;
    if (checked && !action_->isCheckable())
        action_->setCheckable(true);
    const QSignalBlocker block(action_);
    action_->setChecked(checked);
}

QKeySequence Tool::shortcut() const {
    return action_ ? action_->shortcut() : QKeySequence();
}

void Tool::setShortcut(const QKeySequence& keys) {
    if (!action_)
        return;
    action_->setShortcut(keys);
    action_->setShortcutContext(Qt::WindowShortcut);
    // A shortcut works while its window is active, also for tools of a pop-up that is not open.
    if (!keys.isEmpty() && bar() && bar()->host() && !bar()->host()->actions().contains(action_))
        bar()->host()->addAction(action_);
}

QIcon Tool::icon() const {
    return action_ ? action_->icon() : iconStore_;
}

void Tool::setIcon(const QIcon& icon) {
    if (action_)
        action_->setIcon(icon);
    else
        iconStore_ = icon;
    applyText();
}

QString Tool::text() const {
    if (QComboBox* c = comboBox())
        return c->currentText();
    if (QLineEdit* e = lineEdit())
        return e->text();
    if (kind_ == ToolKind::StatusText || kind_ == ToolKind::Label)
        return caption_;
    return QString();
}

void Tool::setText(const QString& text) {
    if (QComboBox* c = comboBox()) {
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
    if (kind_ == ToolKind::StatusText || kind_ == ToolKind::Label)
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
        const QSignalBlocker block(c);
        c->clear();
        c->addItems(items);
    }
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
    return c ? c->currentIndex() : -1;
}

void Tool::setCurrentIndex(int index) {
    if (QComboBox* c = comboBox())
        c->setCurrentIndex(index);
}

void Tool::setSubBand(Band* sub) {
    pendingSubBand_.clear();
    subBand_ = sub;
    if (!action_ || qobject_cast<QWidgetAction*>(action_) || action_->isSeparator())
        return;
    action_->setMenu(sub ? sub->menu() : static_cast<QMenu*>(nullptr));
    if (band_->toolBar())
        if (auto* tb = qobject_cast<QToolButton*>(band_->toolBar()->widgetForAction(action_)))
            tb->setPopupMode(QToolButton::MenuButtonPopup);
}

void Tool::setWidget(QWidget* w) {
    if (kind_ != ToolKind::Widget || !widget_)
        return;
    QLayout* l = widget_->layout();
    if (carried_ && carried_ != w) {
        l->removeWidget(carried_);
        carried_->hide();
        carried_->setParent(nullptr);
    }
    carried_ = w;
    if (w) {
        l->addWidget(w);
        w->show();
    }
}

QWidget* Tool::widget() const {
    if (carried_)
        return carried_;
    if (widget_)
        return widget_;
    if (action_ && band_ && band_->toolBar())
        return band_->toolBar()->widgetForAction(action_);
    return nullptr;
}

QComboBox* Tool::comboBox() const {
    return qobject_cast<QComboBox*>(widget_.data());
}
QLineEdit* Tool::lineEdit() const {
    return qobject_cast<QLineEdit*>(widget_.data());
}
QLabel* Tool::labelWidget() const {
    return qobject_cast<QLabel*>(widget_.data());
}

bool Tool::click() {
    if (kind_ != ToolKind::Button && kind_ != ToolKind::CheckBox)
        return false;
    if (!action_ || !action_->isEnabled() || !action_->isVisible())
        return false;
    action_->trigger();
    return true;
}

// ---------------------------------------------------------------- Band

Band::Band(ActionBar* bar, const BandSpec& def)
    : QObject(bar), bar_(bar), name_(def.name), kind_(def.kind), caption_(def.caption), dock_(def.dock) {
    setObjectName(def.name);
}

void Band::build(bool visible) {
    QWidget* host = bar_->host();
    QMainWindow* mw = bar_->mainWindow();
    switch (kind_) {
        case BandKind::MenuBar:
            if (mw && !mw->menuWidget()) {
                menuBar_ = mw->menuBar();
            } else {
                menuBar_ = new QMenuBar(host);
                if (mw)
                    mw->addToolBar(Qt::TopToolBarArea, [&] {
                        auto* tb = new QToolBar(caption_, host);
                        tb->addWidget(menuBar_);
                        toolBar_ = tb;
                        return tb;
                    }());
                else
                    bar_->addToHostLayout(menuBar_, true);
            }
            break;
        case BandKind::SubMenu:
        case BandKind::Popup:
            menu_ = new QMenu(caption_, host);
            break;
        case BandKind::Toolbar: {
            toolBar_ = new QToolBar(caption_, host);
            toolBar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            if (mw) {
                static const Qt::ToolBarArea areas[] = {Qt::TopToolBarArea, Qt::BottomToolBarArea,
                                                        Qt::LeftToolBarArea, Qt::RightToolBarArea};
                mw->addToolBar(areas[int(dock_)], toolBar_);
            } else {
                bar_->addToHostLayout(toolBar_, dock_ != Dock::Bottom);
            }
            break;
        }
        case BandKind::StatusBar:
            if (mw && !mw->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly)) {
                statusBar_ = mw->statusBar();
            } else {
                statusBar_ = new QStatusBar(host);
                bar_->addToHostLayout(statusBar_, false);
            }
            break;
        case BandKind::DockedPane: {
            dock_widget_ = new QDockWidget(caption_, host);
            dock_widget_->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
            paneBody_ = new QWidget;
            auto* l = new QVBoxLayout(paneBody_);
            l->setContentsMargins(0, 0, 0, 0);
            dock_widget_->setWidget(paneBody_);
            dock_widget_->installEventFilter(bar_);
            if (mw) {
                static const Qt::DockWidgetArea areas[] = {Qt::TopDockWidgetArea, Qt::BottomDockWidgetArea,
                                                           Qt::LeftDockWidgetArea, Qt::RightDockWidgetArea};
                mw->addDockWidget(areas[int(dock_)], dock_widget_);
            } else {
                bar_->addToHostLayout(dock_widget_, dock_ == Dock::Top);
            }
            break;
        }
    }
    if (QWidget* w = widget()) {
        w->setObjectName(name_);
        if (kind_ != BandKind::SubMenu && kind_ != BandKind::Popup && !visible)
            w->hide();
    }
}

void Band::place(Tool* t) {
    if (QAction* a = t->action_; a && isActionBand(kind_)) {
        if (menuBar_)
            menuBar_->addAction(a);
        else if (menu_)
            menu_->addAction(a);
        else if (toolBar_) {
            toolBar_->addAction(a);
            if (QWidget* w = toolBar_->widgetForAction(a); w && w->objectName().isEmpty())
                w->setObjectName(a->objectName());
        }
        return;
    }
    QWidget* w = t->widget_;
    if (!w)
        return;
    if (statusBar_) {
        int stretch = 0;
        if (t->kind() == ToolKind::StatusText && firstStatusText_) {
            // The first text area of the status line takes the free width.
            stretch = 1;
            firstStatusText_ = false;
        }
        statusBar_->addWidget(w, stretch);
    } else if (paneBody_) {
        paneBody_->layout()->addWidget(w);
    }
}

void Band::setCaption(const QString& caption) {
    caption_ = caption;
    if (menu_)
        menu_->setTitle(caption);
    if (toolBar_)
        toolBar_->setWindowTitle(caption);
    if (dock_widget_)
        dock_widget_->setWindowTitle(caption);
}

QWidget* Band::widget() const {
    if (menu_)
        return menu_;
    if (menuBar_)
        return menuBar_;
    if (toolBar_)
        return toolBar_;
    if (statusBar_)
        return statusBar_;
    if (dock_widget_)
        return dock_widget_;
    return nullptr;
}

bool Band::isVisible() const {
    if (menu_)
        return menu_->isVisible();
    QWidget* w = kind_ == BandKind::MenuBar && toolBar_ ? toolBar_.data() : widget();
    return w && !w->isHidden();
}

void Band::setVisible(bool visible) {
    if (menu_) {
        if (visible)
            menu_->popup(QCursor::pos());
        else
            menu_->hide();
        return;
    }
    QWidget* w = kind_ == BandKind::MenuBar && toolBar_ ? toolBar_.data() : widget();
    if (w)
        w->setVisible(visible);
}

Tool* Band::tool(const QString& key) const {
    for (Tool* t : tools_)
        if (sameName(t->key(), key))
            return t;
    qWarning("ActionBar %s: band %s has no tool %s", qPrintable(bar_->objectName()), qPrintable(name_),
             qPrintable(key));
    return nullptr;
}

bool Band::hasTool(const QString& key) const {
    for (Tool* t : tools_)
        if (sameName(t->key(), key))
            return true;
    return false;
}

Tool* Band::addTool(const ToolSpec& def) {
    auto* t = new Tool(this, def);
    t->build(def);
    tools_.append(t);
    place(t);
    t->applyText();
    t->setToolTip(def.toolTip);
    t->setEnabled(def.enabled);
    t->setChecked(def.checked);
    t->applyVisible();
    if (!def.subBand.isEmpty()) {
        if (Band* sub = bar_->findBand(def.subBand); sub && isMenuKind(sub->kind()))
            t->setSubBand(sub);
        else
            t->pendingSubBand_ = def.subBand;
    }
    return t;
}

// ---------------------------------------------------------------- ActionBar

ActionBar::ActionBar(QWidget* host, const QString& controlName) : QObject(host), host_(host) {
    setObjectName(controlName);
}

// The bands' widgets belong to the host window and go with it; the tools' actions go with the bar.
ActionBar::~ActionBar() = default;

QMainWindow* ActionBar::mainWindow() const {
    return qobject_cast<QMainWindow*>(host_);
}

void ActionBar::addToHostLayout(QWidget* w, bool atTop) {
    if (!host_)
        return;
    auto* box = qobject_cast<QBoxLayout*>(host_->layout());
    if (!box) {
        if (host_->layout()) {
            // A window with a layout of another kind: the band floats at the top.
            w->setParent(host_);
            return;
        }
        box = new QVBoxLayout(host_);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(0);
    }
    if (auto* mb = qobject_cast<QMenuBar*>(w); mb && !box->menuBar()) {
        box->setMenuBar(mb);
        return;
    }
    if (atTop)
        box->insertWidget(topCount_++, w);
    else
        box->addWidget(w);
}

Band* ActionBar::findBand(const QString& name) const {
    for (Band* b : bands_)
        if (sameName(b->name(), name))
            return b;
    return nullptr;
}

Band* ActionBar::addBand(const BandSpec& def) {
    if (findBand(def.name)) {
        qWarning("ActionBar %s: band %s declared twice", qPrintable(objectName()), qPrintable(def.name));
        return nullptr;
    }
    auto* b = new Band(this, def);
    b->build(def.visible);
    bands_.append(b);
    for (const ToolSpec& ts : def.tools)
        b->addTool(ts);
    resolvePending(b);
    return b;
}

bool ActionBar::resolvePending(Band* added) {
    bool any = false;
    for (Band* b : bands_)
        for (Tool* t : b->tools_)
            if (!t->pendingSubBand_.isEmpty() && sameName(t->pendingSubBand_, added->name()) &&
                isMenuKind(added->kind())) {
                t->setSubBand(added);
                any = true;
            }
    return any;
}

bool ActionBar::build(const QList<BandSpec>& specs) {
    bool ok = true;
    for (const BandSpec& s : specs)
        if (!addBand(s))
            ok = false;
    for (Band* b : bands_)
        for (Tool* t : b->tools_)
            if (!t->pendingSubBand_.isEmpty()) {
                qWarning("ActionBar %s: tool %s.%s opens %s, which is no menu band of this bar",
                         qPrintable(objectName()), qPrintable(b->name()), qPrintable(t->key()),
                         qPrintable(t->pendingSubBand_));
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
    return b ? b->tool(key) : nullptr;
}

bool ActionBar::hasBand(const QString& name) const {
    return findBand(name) != nullptr;
}

bool ActionBar::hasTool(const QString& bandName, const QString& key) const {
    Band* b = findBand(bandName);
    return b && b->hasTool(key);
}

QList<Tool*> ActionBar::toolsByKey(const QString& key) const {
    QList<Tool*> out;
    for (Band* b : bands_)
        for (Tool* t : b->tools_)
            if (sameName(t->key(), key))
                out << t;
    return out;
}

namespace {
template <typename F>
void forEachNamed(const QList<Tool*>& tools, const QStringList& bands, F f) {
    for (Tool* t : tools) {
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
    if (!b || !b->menu())
        return false;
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
        mw->setCentralWidget(w);
        return;
    }
    if (!host_)
        return;
    auto* box = qobject_cast<QBoxLayout*>(host_->layout());
    if (!box) {
        box = new QVBoxLayout(host_);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(0);
    }
    box->insertWidget(topCount_, w, 1);
}

void ActionBar::recalcLayout() {
    if (!host_)
        return;
    if (QLayout* l = host_->layout())
        l->activate();
    host_->updateGeometry();
    host_->update();
}

bool ActionBar::clickTool(const QString& bandName, const QString& key) {
    Band* b = findBand(bandName);
    if (!b)
        return false;
    for (Tool* t : b->tools_)
        if (sameName(t->key(), key))
            return t->click();
    return false;
}

bool ActionBar::lookupHasBand(const QString& name) const {
    return findBand(name) != nullptr;
}

Tool* ActionBar::lookupTool(const QString& bandName, const QString& key) const {
    Band* b = findBand(bandName);
    if (!b)
        return nullptr;
    for (Tool* t : b->tools_)
        if (sameName(t->key(), key))
            return t;
    return nullptr;
}

bool ActionBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Close)
        for (Band* b : bands_)
            if (b->dockWidget() == watched) {
                emit bandClose(b);
                break;
            }
    return QObject::eventFilter(watched, event);
}

}  // namespace orvo::bar
