/*
 * Builds the client's MDI frame and steers the child windows in it. A menu click travels as a key
 * through onToolClick() to dispatch(), which acts itself or asks FormFactory to open a window; the
 * host set in the constructor hands windows to showChild(). That wraps a window in a frame and
 * filters its events, so that eventFilter() can hide or unload the two together. m_history keeps
 * the order of activation and decides which frame comes forward when one goes. load() belongs
 * after construction, since it locks menus and paints for the size just taken.
 */
#include "client/core/frmMain.h"

#include "client/core/DefaultWarrant.h"
#include "client/core/FormFactory.h"
#include "client/core/MainClassUi.h"
#include "client/core/frmAlert.h"
#include "client/core/frmClient.h"
#include "client/core/frmLogin.h"
#include "client/core/var.h"
#include "platform/bar/ActionBar.h"
#include "platform/core/Paths.h"
#include "platform/core/Settings.h"
#include "platform/ui/AboutBox.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Launcher.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionTitleBar>

#include <algorithm>

namespace orvo::client {

namespace {

// The pointer empties itself when the window is destroyed, so current() answers nullptr before the
// first window exists and after it has gone. A second frmMain would take the place of the first.
QPointer<frmMain>& currentMain() {
    static QPointer<frmMain> main;
    return main;
}

using orvo::core::testMode;

// The background strip: a narrow vertical gradient that is stretched over the frame.
QPixmap backgroundStrip() {
    // One pixel of width is enough because the gradient changes from top to bottom only;
    // paintBackground() stretches the strip in both directions.
    return orvo::ui::verticalGradient(QSize(1, 1600), QColor(58, 110, 165), QColor(16, 40, 80));
}

}  // namespace

// These are the keys dispatch() handles before it looks at the options window. dispatch() does not
// read this list, so a key added there ahead of that check has to be added here as well.
const QStringList& frmMain::actionKeys() {
    static const QStringList keys = {
        QStringLiteral("content"), QStringLiteral("websit"), QStringLiteral("about"), QStringLiteral("mnuH"),
        QStringLiteral("mnuV"),    QStringLiteral("mnuC"),   QStringLiteral("mnuA")};
    return keys;
}

// The MDI area comes first because buildBar()'s handlers and the event filter reach through m_mdi,
// and the filter sees events of the whole application from the moment it is installed.
frmMain::frmMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmMain"));
    currentMain() = this;
    setWindowTitle(QStringLiteral("ORVO"));

    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    m_mdi->setBackground(QColor(0x80, 0x80, 0x80));
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdi);

    // The window the user came from is the one to go back to when a child closes.
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        // The area reports nullptr when no child is active any more. The history is left as it is
        // then, because previousFrame() still needs it.
        if (!sub)
            return;
        // Removing before appending keeps a frame in the list once, at its newest place: with A,
        // B, C in the history, activating A gives B, C, A.
        m_history.removeAll(sub);
        m_history.append(sub);
    });

    buildBar();
    // The work area's keys are the main window's wherever the focus lies in it (a grid or a field
    // list of a child would take Ctrl+Tab as a Tab of its own).
    qApp->installEventFilter(this);
    orvo::ui::FormRegistry::add(this, QStringLiteral("frmMain"));
    // The host captures this window, which is why the destructor has to take it back.
    FormFactory::setChildHost([this](QWidget* w) { showChild(w); });
}

// The children are deleted after this body, by the base class, when m_history no longer exists.
// Their filter and their destroyed connection are cut here so that nothing calls back into a
// half-destroyed main window.
frmMain::~frmMain() {
    FormFactory::setChildHost(nullptr);
    for (QMdiSubWindow* sub : m_mdi->subWindowList()) {
        if (QWidget* w = sub->widget()) {
            w->removeEventFilter(this);
            w->disconnect(this);
        }
    }
}

namespace {

// A child window's frame. The window stops reporting its hide and close events to the main
// window as soon as its frame starts going away, before the frame is half destroyed.
class ChildFrame : public QMdiSubWindow {
public:
    explicit ChildFrame(QObject* filter) : m_filter(filter) {}
    // This runs before the base destructor, while widget() still knows the window. The filter is
    // held weakly because the main window may be gone before the frame.
    ~ChildFrame() override {
        if (QWidget* w = widget(); w && m_filter)
            w->removeEventFilter(m_filter);
    }

private:
    QPointer<QObject> m_filter;
};

// The size a new child's frame opens at: room for the window's whole content (its size hint, or
// the size it gave itself when it has none) and for its whole title in the caption bar, but no
// larger than the frame's work area.
QSize openingSize(QMdiSubWindow* frame, QWidget* window, const QSize& area) {
    // A widget without a layout usually has an invalid size hint. Its present size then counts, as
    // it does for a window that was resized explicitly; the larger value wins in each direction.
    QSize content = window->sizeHint().expandedTo(window->minimumSizeHint());
    if (!content.isValid() || window->testAttribute(Qt::WA_Resized))
        content = content.expandedTo(window->size());
    const QMargins m = frame->contentsMargins();
    QSize size = content + QSize(m.left() + m.right(), m.top() + m.bottom());

    // The style is asked how a caption bar of this width would be divided, since the buttons and
    // the icon leave the title less than the full width.
    QStyleOptionTitleBar bar;
    bar.initFrom(frame);
    bar.text = window->windowTitle();
    bar.titleBarFlags = frame->windowFlags();
    bar.subControls = QStyle::SC_All;
    bar.rect = QRect(0, 0, size.width(), frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, frame));
    const int room =
        frame->style()->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarLabel, frame).width();
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);  // the active frame's title is the widest
    const int title = QFontMetrics(font).horizontalAdvance(window->windowTitle());
    // The frame grows by just what the title lacks: a title of 150 pixels with room for 120 adds
    // 30.
    if (title > room)
        size.rwidth() += title - room;
    // The limit comes last, so a small work area wins over both the content and the title.
    return size.boundedTo(area);
}

}  // namespace

frmMain* frmMain::current() {
    return currentMain().data();
}

// A frame without a window is left when the window was deleted directly and not closed. The frame
// carries WA_DeleteOnClose, so closing it also deletes it. subWindowList() returns a copy, so the
// loop is not disturbed by frames that leave.
void frmMain::pruneFrames() {
    for (QMdiSubWindow* sub : m_mdi->subWindowList()) {
        if (!sub->widget())
            sub->close();
    }
}

// Searches from the newest entry back. With A, B, C in the history, C just removed by
// eventFilter() and B hidden, the answer is A; nullptr means no frame is fit to come forward.
QMdiSubWindow* frmMain::previousFrame() {
    const QList<QMdiSubWindow*> open = m_mdi->subWindowList();
    for (qsizetype i = m_history.size() - 1; i >= 0; --i) {
        QMdiSubWindow* sub = m_history.at(i);
        // An entry may point to a frame that was deleted long ago, so it is compared with the open
        // frames before anything is read through it. Removing at i is harmless to a loop that
        // counts down, as only later entries move.
        if (!open.contains(sub)) {
            m_history.removeAt(i);
            continue;
        }
        if (sub->isVisible() && sub->widget() && !sub->widget()->isHidden())
            return sub;
    }
    return nullptr;
}

// Called from the event queue, some time after the frame was chosen. By then it may have been
// hidden or have left the area, so the conditions are tested again.
void frmMain::activate(QMdiSubWindow* sub) {
    if (!sub || !m_mdi->subWindowList().contains(sub) || !sub->isVisible())
        return;
    if (m_mdi->activeSubWindow() != sub)
        m_mdi->setActiveSubWindow(sub);
    sub->raise();
}

// Works in the viewport's coordinates, where the area starts at 0, 0. In an area of 800 x 600 a
// frame of 300 x 200 at 700, 500 ends at 500, 400.
void frmMain::keepInArea(QMdiSubWindow* sub) const {
    const QRect area = m_mdi->viewport()->rect();
    QRect r = sub->geometry();
    // The size is cut first; a frame larger than the area could not be brought inside by moving
    // alone.
    r.setSize(r.size().boundedTo(area.size()));
    if (r.right() > area.right())
        r.moveRight(area.right());
    if (r.bottom() > area.bottom())
        r.moveBottom(area.bottom());
    // The upper left corner has the last word, so the title bar's start stays in reach.
    r.moveTopLeft(QPoint(std::max(r.left(), area.left()), std::max(r.top(), area.top())));
    if (r != sub->geometry())
        sub->setGeometry(r);
}

void frmMain::fitToWorkArea() {
    // A window not yet tied to a screen falls back to the primary one; without any screen the
    // geometry stays as it is.
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    const QRect area = s->availableGeometry();
    // The window system's frame lies around the window's own area; until the window is framed
    // its margins read as none, and the window is placed again once they are known.
    const QRect frame = frameGeometry();
    const QRect inner = geometry();
    const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(),
                           frame.right() - inner.right(), frame.bottom() - inner.bottom());
    // setGeometry() places the inner area, not the frame, so the margins are taken off first. A
    // work area of 1920 x 1040 with margins of 8 left, right and below and 31 above gives an inner
    // area of 1904 x 1001 at 8, 31.
    setGeometry(area.marginsRemoved(margins));
}

bool frmMain::event(QEvent* event) {
    // The base class handles the event first, so the geometry compared below is the one after the
    // move or resize.
    const bool handled = QMainWindow::event(event);
    // The window system frames the window some time after it is shown (a window manager's title
    // bar and borders); once the frame is known, a frame that does not lie wholly on the work area
    // is fitted to it, so that the title bar is on the screen.
    if (m_fitWhenFramed && (event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
        frameGeometry() != geometry()) {
        // Cleared before fitting, because setGeometry() sends Move and Resize events of its own
        // that come back through here.
        m_fitWhenFramed = false;
        const QScreen* s = screen();
        if (s && !isMaximized() && !isFullScreen() && !s->availableGeometry().contains(frameGeometry()))
            fitToWorkArea();
    }
    return handled;
}

void frmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Equal rectangles mean the frame is not known yet, so the fitting is left to event(). The
    // queued check below serves a frame that is known by the time the queue runs.
    if (frameGeometry() == geometry())
        m_fitWhenFramed = true;
    // After a restart the window system may frame the window beyond the screen's edge; once it
    // has framed it, the frame is made to fit.
    QMetaObject::invokeMethod(
        this,
        [this] {
            const QScreen* s = screen();
            if (s && !isMaximized() && !isFullScreen() && !s->availableGeometry().contains(frameGeometry()))
                fitToWorkArea();
        },
        Qt::QueuedConnection);
}

// Qt offers a key twice, first as ShortcutOverride and then as KeyPress. Accepting the first keeps
// shortcuts from taking the key; the work is done on the second, so that it happens once per
// press.
bool frmMain::childKey(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Dialogs are windows of their own and keep their keys, and so does whatever lies under an
    // open popup or modal window.
    if ((type != QEvent::ShortcutOverride && type != QEvent::KeyPress) || !watched->isWidgetType() ||
        static_cast<QWidget*>(watched)->window() != this || QApplication::activePopupWidget() ||
        QApplication::activeModalWidget())
        return false;
    // The whole combination is compared, so Ctrl+Alt+F4, for instance, is not taken for Ctrl+F4.
    const QKeyCombination key = static_cast<QKeyEvent*>(event)->keyCombination();
    const bool closeKey = key == QKeyCombination(Qt::ControlModifier, Qt::Key_F4);
    const bool nextKey = key == QKeyCombination(Qt::ControlModifier, Qt::Key_Tab);
    // Shift turns Tab into Backtab on many systems, but not on all, so both forms count.
    const bool previousKey =
        key == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Backtab) ||
        key == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Tab);
    if (!closeKey && !nextKey && !previousKey)
        return false;
    QMdiSubWindow* active = m_mdi->activeSubWindow();
    // With no active child the key is not consumed and goes its normal way.
    if (!active)
        return false;
    event->accept();
    if (type == QEvent::ShortcutOverride)
        return true;
    if (closeKey) {
        // Closing asks what the window asks when its frame's close button is pressed.
        active->close();
    } else {
        QList<QMdiSubWindow*> shown;
        for (QMdiSubWindow* sub : m_mdi->subWindowList())
            if (sub->isVisible() && sub->widget() && !sub->widget()->isHidden())
                shown.append(sub);
        const qsizetype at = shown.indexOf(active);
        // A single child has nowhere to go, yet the key still counts as handled and does not reach
        // the focused field.
        if (shown.size() > 1 && at >= 0) {
            // Going back one is going forward by all but one, which keeps the index from turning
            // negative. With three frames, previous from 0 is (0 + 2) % 3 = 2 and next from 2 is
            // (2 + 1) % 3 = 0.
            const qsizetype step = nextKey ? 1 : shown.size() - 1;
            QMdiSubWindow* to = shown.at((at + step) % shown.size());
            m_mdi->setActiveSubWindow(to);
            if (to->isMinimized())
                to->showNormal();
            to->raise();
        }
    }
    return true;
}

// Installed both on the application and on each child window, so a child's event can pass here
// twice. Whatever is done below has to bear being repeated.
bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    static const char* const closing = "orvoClosing";
    const QEvent::Type type = event->type();
    if (childKey(watched, event))
        return true;
    // Nearly all events of the application leave here, before the costlier search for a frame.
    if (type != QEvent::Close && type != QEvent::Hide && type != QEvent::Show)
        return QMainWindow::eventFilter(watched, event);
    if (auto* w = qobject_cast<QWidget*>(watched)) {
        if (QMdiSubWindow* sub = subWindowOf(w)) {
            if (event->type() == QEvent::Close) {
                // The window has not answered yet at this point. Unloading waits for the Hide that
                // follows an accepted close, so a window that refuses keeps its frame.
                w->setProperty(closing, true);
            } else if (event->type() == QEvent::Hide && w->isHidden()) {
                // A window that closed itself is unloaded with its frame; one that only hid
                // itself hides its frame. A window hidden with the main window keeps it.
                // The area activates a window of its own choosing as the frame goes; the one
                // the user came from is chosen first and activated after it.
                const bool wasActive = m_mdi->activeSubWindow() == sub || !m_mdi->activeSubWindow();
                // Taken out before previousFrame() searches, or the frame that is going could be
                // chosen as its own successor.
                m_history.removeAll(sub);
                // When a different frame was active, nothing is chosen and the user's place is
                // left alone.
                QPointer<QMdiSubWindow> previous = wasActive ? previousFrame() : nullptr;
                // The window is still inside its own hide handling, so the frame that owns it is
                // deleted later, from the event loop, and not at once.
                if (w->property(closing).toBool())
                    sub->deleteLater();
                else
                    sub->hide();
                if (previous)
                    QMetaObject::invokeMethod(
                        this, [this, previous] { activate(previous); }, Qt::QueuedConnection);
            } else if (event->type() == QEvent::Show) {
                // A window shown again starts with a clean mark; otherwise a later plain hide
                // would be taken for a close and unload it.
                w->setProperty(closing, false);
                if (sub->isHidden())
                    sub->show();
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// The bar is described as a table of bands. A menu() entry opens the band named by its third
// argument, or the band with its own key when there is none: "reportTool" opens "mnuReportTool",
// "mnuWindow" opens "mnuWindow".
void frmMain::buildBar() {
    using namespace orvo::bar;
    m_bar = new ActionBar(this, QStringLiteral("mainBar"));
    // The button keys are what dispatch() receives, and failClosed() finds tools by band and tool
    // key, so renaming either has to be carried through there and in the window factory. "winList"
    // starts empty and is filled when it opens. The date in the status band is read once, while
    // the table is built.
    const QList<BandDef> bands = {
        {QStringLiteral("bandMnu"),
         BandKind::MenuBar,
         QStringLiteral("主菜单"),
         {menu(QStringLiteral("mnuCstMng"), QStringLiteral("客户(&C)")),
          menu(QStringLiteral("mnuSelMng"), QStringLiteral("销售(&M)")),
          menu(QStringLiteral("mnuProcure"), QStringLiteral("采购(&G)")),
          menu(QStringLiteral("mnuStoMng"), QStringLiteral("库存(&T)")),
          menu(QStringLiteral("mnuPinchMng"), QStringLiteral("挤压")),
          menu(QStringLiteral("mnuOxColorMng"), QStringLiteral("着色")),
          menu(QStringLiteral("mnuModelMng"), QStringLiteral("模具(&T)")),
          menu(QStringLiteral("reportTool"), QStringLiteral("报表工具(&R)"), QStringLiteral("mnuReportTool")),
          menu(QStringLiteral("mnuSelfSet"), QStringLiteral("个人设置(&P)")),
          menu(QStringLiteral("mnuSysMng"), QStringLiteral("系统设置(&S)")),
          menu(QStringLiteral("mnuWindow"), QStringLiteral("窗口(&W)")),
          menu(QStringLiteral("mnuHelp"), QStringLiteral("帮助(&H)"))}},
        {QStringLiteral("mnuCstMng"),
         BandKind::SubMenu,
         QStringLiteral("客户(&C)"),
         {button(QStringLiteral("cstList"), QStringLiteral("客户资料(&D)")),
          button(QStringLiteral("cstArea"), QStringLiteral("客户区域(&A)")), separator(),
          button(QStringLiteral("cstTotal"), QStringLiteral("客户资料统计(&T)"))}},
        {QStringLiteral("mnuSelMng"),
         BandKind::SubMenu,
         QStringLiteral("销售(&M)"),
         {button(QStringLiteral("saleOrderForm"), QStringLiteral("销售开票(&S)")),
          button(QStringLiteral("saleOrderBack"), QStringLiteral("退货处理(&B)")), separator(),
          button(QStringLiteral("orderFormTotal"), QStringLiteral("订单统计(&T)")),
          button(QStringLiteral("orderBackTotal"), QStringLiteral("退货统计"))}},
        {QStringLiteral("mnuProcure"), BandKind::SubMenu, QStringLiteral("采购(&G)"), {}},
        {QStringLiteral("mnuStoMng"),
         BandKind::SubMenu,
         QStringLiteral("库存(&T)"),
         {button(QStringLiteral("proInStore"), QStringLiteral("型材入库(&I)")),
          button(QStringLiteral("proOutStore"), QStringLiteral("型材出库(&O)")),
          button(QStringLiteral("proStoreChange"), QStringLiteral("型材调拨")), separator(),
          button(QStringLiteral("ingotInStore"), QStringLiteral("铸锭入库")),
          button(QStringLiteral("ingotOutStore"), QStringLiteral("铸锭出库")),
          button(QStringLiteral("ingotInStoreChange"), QStringLiteral("铸锭调拨")), separator(),
          menu(QStringLiteral("instoreExistsReport"), QStringLiteral("结存报表(&E)")),
          menu(QStringLiteral("instoreOutInReport"), QStringLiteral("出入库报表(&R)")), separator(),
          menu(QStringLiteral("storeTotal"), QStringLiteral("库存货品统计(&S)"))}},
        {QStringLiteral("instoreExistsReport"),
         BandKind::SubMenu,
         QStringLiteral("结存报表(&E)"),
         {button(QStringLiteral("instoreProExists"), QStringLiteral("型材结存报表")),
          button(QStringLiteral("instoreIngotExists"), QStringLiteral("铸锭结存报表"))}},
        {QStringLiteral("instoreOutInReport"),
         BandKind::SubMenu,
         QStringLiteral("出入库报表(&R)"),
         {button(QStringLiteral("proInStoreTotal"), QStringLiteral("型材入库报表")),
          button(QStringLiteral("proOutStoreTotal"), QStringLiteral("型材出库报表")), separator(),
          button(QStringLiteral("ingotInStoreTotal"), QStringLiteral("铸锭入库报表")),
          button(QStringLiteral("ingotOutStoreTotal"), QStringLiteral("铸锭出库报表"))}},
        {QStringLiteral("storeTotal"),
         BandKind::SubMenu,
         QStringLiteral("库存货品统计(&S)"),
         {button(QStringLiteral("proStoreTotal"), QStringLiteral("型材库存统计分析")),
          button(QStringLiteral("ingotStoreTotal"), QStringLiteral("铸锭库存统计分析"))}},
        {QStringLiteral("mnuPinchMng"), BandKind::SubMenu, QStringLiteral("挤压"), {}},
        {QStringLiteral("mnuOxColorMng"), BandKind::SubMenu, QStringLiteral("着色"), {}},
        {QStringLiteral("mnuModelMng"),
         BandKind::SubMenu,
         QStringLiteral("模具(&T)"),
         {button(QStringLiteral("modelExplorer"), QStringLiteral("模具资源浏览(&E)")), separator(),
          button(QStringLiteral("modelIn"), QStringLiteral("模具登记(&R)")),
          button(QStringLiteral("modelTest"), QStringLiteral("试模登记(&T)")),
          button(QStringLiteral("modelUse"), QStringLiteral("使用登记(&U)")),
          button(QStringLiteral("modelFix"), QStringLiteral("修模登记(&F)")),
          button(QStringLiteral("modelReject"), QStringLiteral("报废登记(&J)")), separator(),
          menu(QStringLiteral("modelTotal"), QStringLiteral("模具统计(&T)"),
               QStringLiteral("mnuModelTotal"))}},
        {QStringLiteral("mnuModelTotal"),
         BandKind::SubMenu,
         QStringLiteral("模具统计(&T)"),
         {button(QStringLiteral("curModelTotal"), QStringLiteral("库存模具统计")),
          button(QStringLiteral("rejectModelTotal"), QStringLiteral("报废模具统计")),
          button(QStringLiteral("modelUseTotal"), QStringLiteral("模具使用统计")),
          button(QStringLiteral("modelFixTotal"), QStringLiteral("模具修理统计")),
          button(QStringLiteral("modelTestTotal"), QStringLiteral("试模统计"))}},
        {QStringLiteral("mnuReportTool"),
         BandKind::SubMenu,
         QStringLiteral("报表工具(&R)"),
         {button(QStringLiteral("queryAnaly"), QStringLiteral("报表分析工具(&A)")),
          button(QStringLiteral("gridEdit"), QStringLiteral("报表编辑工具(&E)"))}},
        {QStringLiteral("mnuSelfSet"),
         BandKind::SubMenu,
         QStringLiteral("个人设置(&P)"),
         {button(QStringLiteral("accountSet"), QStringLiteral("个人信息设置(&I)")),
          button(QStringLiteral("accountPassword"), QStringLiteral("帐号/密码设置(&P)")), separator(),
          button(QStringLiteral("option"), QStringLiteral("选项(&O)"))}},
        {QStringLiteral("mnuSysMng"),
         BandKind::SubMenu,
         QStringLiteral("系统设置(&S)"),
         {button(QStringLiteral("deptMng"), QStringLiteral("部门设置(&D)")),
          button(QStringLiteral("psnMng"), QStringLiteral("人员设置(&P)")), separator(),
          button(QStringLiteral("companySet"), QStringLiteral("本公司信息设置 (&C)")), separator(),
          button(QStringLiteral("dicMng"), QStringLiteral("基础信息设置(&B)")), separator(),
          button(QStringLiteral("characterSet"), QStringLiteral("角色设置(&R)")),
          button(QStringLiteral("warrantSet"), QStringLiteral("权限设置(&W)"))}},
        {QStringLiteral("mnuWindow"),
         BandKind::SubMenu,
         QStringLiteral("窗口(&W)"),
         {button(QStringLiteral("mnuH"), QStringLiteral("水平平铺(&H)")),
          button(QStringLiteral("mnuV"), QStringLiteral("垂直平铺(&V)")),
          button(QStringLiteral("mnuC"), QStringLiteral("层叠(&C)")),
          button(QStringLiteral("mnuA"), QStringLiteral("排列图标(&A)")),
          menu(QStringLiteral("mnuWinList"), QStringLiteral("窗口列表"), QStringLiteral("winList"))}},
        {QStringLiteral("winList"), BandKind::SubMenu, QStringLiteral("窗口列表"), {}},
        {QStringLiteral("mnuHelp"),
         BandKind::SubMenu,
         QStringLiteral("帮助(&H)"),
         {button(QStringLiteral("content"), QStringLiteral("帮助内容(&C)")), separator(),
          button(QStringLiteral("websit"), QStringLiteral("访问Veltracon(&W)")),
          button(QStringLiteral("about"), QStringLiteral("关于 Veltracon ORVO(&A)..."))}},
        {QStringLiteral("bottomBand"),
         BandKind::StatusBar,
         QStringLiteral("状态栏"),
         {statusText(QStringLiteral("status"), QStringLiteral("Ready")),
          statusText(QStringLiteral("numlock"), QStringLiteral("NUM")),
          statusText(QStringLiteral("captionLock"), QStringLiteral("CAPS")),
          statusText(QStringLiteral("insert"), QStringLiteral("INS")),
          statusText(QStringLiteral("date"), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")))}},
    };
    m_bar->build(bands);
    connect(m_bar, &ActionBar::toolClick, this, &frmMain::onToolClick);
    // The list is rebuilt just before it drops down, so opening, closing or renaming a child needs
    // no update of the menu.
    if (Band* list = m_bar->band(QStringLiteral("winList")); list && list->menu())
        connect(list->menu(), &QMenu::aboutToShow, this, &frmMain::fillWindowList);
}

bool frmMain::load() {
    if (frmLogin* login = frmLogin::current())
        login->hide();
    setWindowTitle(QStringLiteral("ORVO"));
    // Fitting comes before painting, as paintBackground() draws the picture for the size the
    // window has now.
    fitToWorkArea();
    const bool applied = mainClass::checkWarrant(this);
    // The rights check can end with this window unloaded. Neither the menus nor the background are
    // touched then; if the user stayed, the listed tools are locked although the result remains
    // false.
    if (!applied && !mainClass::wasUnloaded(this))
        failClosed();
    if (!mainClass::wasUnloaded(this))
        paintBackground();
    return applied;
}

// Elements 2 and 3 of an entry name the band and the tool. Entries the bar does not have are
// passed over, so the rights tree may list more than the menus hold.
void frmMain::failClosed() {
    for (const QStringList& entry : orvo::client::DefaultWarrant::entriesFor(QStringLiteral("frmMain"))) {
        if (!m_bar->hasTool(entry.at(2), entry.at(3)))
            continue;
        orvo::bar::Tool* tool = m_bar->tool(entry.at(2), entry.at(3));
        tool->setVisible(false);
        tool->setEnabled(false);
    }
}

void frmMain::paintBackground() {
    // Reset first, so an early return or a repeated call does not leave an old answer behind.
    m_backgroundPainted = false;
    if (var::colorDepth < 24)
        return;  // the plain grey stays
    // The larger of frame and inner size is used, so the picture covers the window whether or not
    // the frame is known.
    const QSize outer = frameGeometry().size().expandedTo(size());
    QPixmap picture(outer);
    QPainter p(&picture);
    p.drawPixmap(QRect(QPoint(0, 0), outer), backgroundStrip());
    p.setPen(QColor(200, 200, 200));
    QFont font = p.font();
    font.setPointSize(14);
    font.setBold(true);
    p.setFont(font);
    // The inner area: the frame's client area below the menus and above the status band, for
    // the size the window has just taken (the window is not shown yet, so nothing is laid out).
    int bands = 0;
    // The bands have no laid-out height yet, so their size hints are added up instead. A missing
    // band counts as nothing.
    for (const char* name : {"bandMnu", "bottomBand"}) {
        if (orvo::bar::Band* band = m_bar->band(QString::fromLatin1(name)); band && band->widget())
            bands += band->widget()->sizeHint().height();
    }
    const QSize inner(width(), std::max(0, height() - bands));
    // 1200 x 600 twips: the text's room, centred on the inner area.
    const int x = (inner.width() - 80) / 2;
    // 80 and 40 pixels are the 1200 and 600 twips at 15 twips a pixel. In a window of 1904 x 1001
    // with 50 pixels of bands the text starts at 912, 455. It is drawn into a larger rectangle, so
    // a wide font is not cut off at 80 pixels.
    const int y = (inner.height() - 40) / 2;
    p.drawText(QRect(x, y, 400, 60), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("系 统 工 作 区"));
    // The painter lets go of the picture before it is copied into the member and the brush.
    p.end();
    m_background = picture;
    m_mdi->setBackground(QBrush(picture));
    m_backgroundPainted = true;
}

// Both the web site command and the about box take the address from here, so they agree; the
// built-in address serves while nothing is set.
QString frmMain::webSiteAddress() {
    return orvo::core::UserSettings().value(QStringLiteral("ORVO"), QStringLiteral("help"),
                                            QStringLiteral("webSite"),
                                            QStringLiteral("http://www.veltracon.com"));
}

// Asks for isHidden() and not isVisible(), so children still count while the main window itself is
// hidden. dispatch() relies on the count before it opens the options.
int frmMain::getChildCount() const {
    int open = 0;
    for (QMdiSubWindow* sub : m_mdi->subWindowList()) {
        if (sub->widget() && !sub->isHidden() && !sub->widget()->isHidden())
            ++open;
    }
    return open;
}

QMdiSubWindow* frmMain::subWindowOf(const QWidget* window) const {
    // The frame is the window's parent; a frame being destroyed is no longer one.
    auto* sub = window ? qobject_cast<QMdiSubWindow*>(window->parentWidget()) : nullptr;
    // The frame must belong to this area and carry this very window; some other widget inside a
    // frame gets nullptr, which keeps eventFilter() from acting on its events.
    return sub && sub->mdiArea() == m_mdi && sub->widget() == window ? sub : nullptr;
}

void frmMain::showChild(QWidget* window) {
    if (!window)
        return;
    // A window that already has a frame is only shown again and brought forward, keeping its place
    // and size.
    QMdiSubWindow* sub = subWindowOf(window);
    bool placeNew = false;
    if (!sub) {
        sub = new ChildFrame(this);
        sub->setWidget(window);
        m_mdi->addSubWindow(sub);
        sub->resize(openingSize(sub, window, m_mdi->viewport()->size()));
        placeNew = true;
        // Closing the frame deletes it, and with it the window, which is its child. A window that
        // should survive has to be hidden, not closed.
        sub->setAttribute(Qt::WA_DeleteOnClose);
        // The frame follows its window: hidden with it, shown with it, gone with it.
        window->installEventFilter(this);
        // A frame whose window is gone goes too, once the window has finished going.
        connect(window, &QObject::destroyed, this,
                [this] { QMetaObject::invokeMethod(this, &frmMain::pruneFrames, Qt::QueuedConnection); });
    }
    // The window's own hidden state is lifted first, so that it appears together with the frame on
    // the next line.
    window->show();
    sub->show();
    if (sub->isMinimized())
        sub->showNormal();
    if (placeNew) {
        // Parts a window shows only once it is shown (a status line's size grip) ask for room
        // too: their layouts are worked out now, and the frame takes what the window then asks.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // The frame can only grow here: expandedTo() keeps the first size where the new wish is
        // smaller.
        sub->resize(sub->size().expandedTo(openingSize(sub, window, m_mdi->viewport()->size())));
        // The area places a new frame for the size it had before it took the window's own.
        keepInArea(sub);
    }
    m_mdi->setActiveSubWindow(sub);
    sub->raise();
    window->setFocus();
}

// The factory is asked first and the registry of forms second, under the form's own name. A window
// that exists but is hidden does not count as open.
bool frmMain::optionsWindowOpen() const {
    QWidget* options = FormFactory::openWindow(QStringLiteral("option"));
    if (!options)
        options = orvo::ui::FormRegistry::find(QStringLiteral("frmOption"));
    return options && options->isVisible();
}

void frmMain::onToolClick(orvo::bar::Tool* tool) {
    if (tool)
        dispatch(tool->key());
}

// The action keys come first and return at once. What remains must be a window key, and it passes
// two guards: nothing opens beside the options window, and the options do not open beside a child.
void frmMain::dispatch(const QString& key) {
    using orvo::ui::Messages;
    // Used by the two tiling commands; minimized and hidden frames take no share of the area.
    QList<QMdiSubWindow*> shown;
    for (QMdiSubWindow* sub : m_mdi->subWindowList()) {
        if (sub->isVisible() && !sub->isMinimized())
            shown.append(sub);
    }
    const QRect area = m_mdi->viewport()->rect();

    if (key == QLatin1String("content")) {
        frmClient::openHelp();
        return;
    }
    if (key == QLatin1String("websit")) {
        orvo::ui::Launcher::openUrl(webSiteAddress());
        return;
    }
    if (key == QLatin1String("about")) {
        orvo::ui::AboutInfo info;
        info.caption = QStringLiteral("关于 Veltracon ORVO");
        info.title = QStringLiteral("ORVO");
        // value() gives an empty string for a part that is missing, which reads as 0: version
        // "2.5" becomes 2, 5 and 0.
        const QStringList version = QCoreApplication::applicationVersion().split(QLatin1Char('.'));
        info.major = version.value(0).toInt();
        info.minor = version.value(1).toInt();
        info.revision = version.value(2).toInt();
        info.webSiteAddress = webSiteAddress();
        info.clientLayout = true;
        auto* box = new orvo::ui::AboutBox(info, this);
        box->setObjectName(QStringLiteral("frmAbout"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        // exec() does not return until the box is closed, which would hold up a test run; show()
        // returns at once.
        if (testMode())
            box->show();
        else
            box->exec();
        return;
    }
    if (key == QLatin1String("mnuH")) {
        // One above the other, each the full width.
        for (int i = 0; i < shown.size(); ++i) {
            // Each edge is computed from the whole height, so rounding leaves no gap: 100 pixels
            // for three frames give edges at 0, 33, 66 and 100. With no frame shown the loop does
            // not run and nothing is divided by zero.
            const int top = area.height() * i / int(shown.size());
            const int bottom = area.height() * (i + 1) / int(shown.size());
            shown.at(i)->setGeometry(0, top, area.width(), bottom - top);
        }
        return;
    }
    if (key == QLatin1String("mnuV")) {
        // Side by side, each the full height.
        for (int i = 0; i < shown.size(); ++i) {
            // The same reckoning across: a width of 1000 for three frames gives edges at 0, 333,
            // 666 and 1000.
            const int left = area.width() * i / int(shown.size());
            const int right = area.width() * (i + 1) / int(shown.size());
            shown.at(i)->setGeometry(left, 0, right - left, area.height());
        }
        return;
    }
    if (key == QLatin1String("mnuC")) {
        m_mdi->cascadeSubWindows();
        return;
    }
    if (key == QLatin1String("mnuA")) {
        // Minimized frames are set in one row along the lower edge, each starting where the one
        // before it ends.
        int x = 0;
        for (QMdiSubWindow* sub : m_mdi->subWindowList()) {
            if (!sub->isMinimized())
                continue;
            sub->move(x, area.height() - sub->height());
            x += sub->width();
        }
        return;
    }
    if (!FormFactory::isWindowKey(key))
        return;  // any other key does nothing
    // This also stops the "option" key itself while its window is open.
    if (optionsWindowOpen()) {
        Messages::show(QStringLiteral("正在进行\"选项\"设置，") + QLatin1Char('\r') +
                           QStringLiteral("请关闭\"选项\"窗口后再进行相应操作！"),
                       orvo::ui::Buttons::OK, orvo::ui::Icon::Information, QString(), 0, this);
        return;
    }
    // Open children would go on working with the settings they began with, so the user is asked to
    // close them first.
    if (key == QLatin1String("option") && getChildCount() > 0) {
        Messages::show(QStringLiteral("因该操作对所有应用窗口均产生影响，") + QLatin1Char('\r') +
                           QStringLiteral("请先关闭所有应用窗口后，再进行\"选项\"设置！"),
                       orvo::ui::Buttons::OK, orvo::ui::Icon::Information, QString(), 0, this);
        return;
    }
    FormFactory::open(key);
}

void frmMain::fillWindowList() {
    orvo::bar::Band* list = m_bar->band(QStringLiteral("winList"));
    if (!list || !list->menu())
        return;
    QMenu* menu = list->menu();
    // Clearing deletes the actions the menu owns, and their connections go with them.
    menu->clear();
    const QList<QMdiSubWindow*> subs = m_mdi->subWindowList();
    for (int i = 0; i < subs.size(); ++i) {
        QMdiSubWindow* sub = subs.at(i);
        // The title is filled in last, so a percent sign followed by a digit in it is not taken
        // for a placeholder.
        QAction* a = menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(sub->windowTitle()));
        a->setCheckable(true);
        a->setChecked(sub == m_mdi->activeSubWindow());
        // The frame may be deleted before the entry is chosen, so the handler holds it weakly and
        // then does nothing.
        connect(a, &QAction::triggered, this, [this, sub = QPointer<QMdiSubWindow>(sub)] {
            if (sub)
                m_mdi->setActiveSubWindow(sub);
        });
    }
}

// Leaving takes three steps: the user confirms, the children are closed, and only if none is left
// showing is the program ended. Ignoring the event at either stop keeps the main window open.
void frmMain::closeEvent(QCloseEvent* event) {
    const int answer =
        orvo::ui::Messages::show(QStringLiteral("确实要退出ORVO吗？"), orvo::ui::Buttons::YesNo,
                                 orvo::ui::Icon::Question, QString(), 0, this);
    if (answer != orvo::ui::AnswerYes) {
        event->ignore();
        return;
    }
    // Each child asks its own closing question, in front and active while it asks; one that
    // refuses keeps the program running.
    QList<QPointer<QMdiSubWindow>> children;
    // Closing one child may delete others, so the list is held in weak pointers and each is tested
    // before use.
    for (QMdiSubWindow* sub : m_mdi->subWindowList())
        children.append(sub);
    for (const QPointer<QMdiSubWindow>& sub : children) {
        // Hidden children are not asked and do not hold up the exit.
        if (!sub || sub->isHidden())
            continue;
        m_mdi->setActiveSubWindow(sub);
        sub->raise();
        sub->close();
    }
    // The frames are read afresh. One that closed may still be listed while it waits for deletion,
    // but it is hidden by then and does not count as a refusal.
    for (QMdiSubWindow* sub : m_mdi->subWindowList()) {
        if (!sub->isHidden() && sub->widget() && !sub->widget()->isHidden()) {
            event->ignore();
            return;
        }
    }
    event->accept();
    frmAlert::unloadCurrent();
    if (frmClient* client = frmClient::current()) {
        // Set before close(), so the client window's own close handling already finds it true.
        client->sCloseForm = true;
        client->close();
    } else {
        // Without a client window there is nothing whose closing could end the program, so it is
        // ended directly.
        frmClient::endProgram();
    }
}

}  // namespace orvo::client
