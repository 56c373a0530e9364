#include "client/core/frmAlert.h"

#include "platform/core/Paths.h"
#include "platform/core/Ticker.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace orvo::client {

namespace {

using orvo::ui::px;

QPointer<frmAlert>& currentAlert() {
    static QPointer<frmAlert> alert;
    return alert;
}

QStringList& shownTexts() {
    static QStringList list;
    return list;
}

}  // namespace

frmAlert::frmAlert(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmAlert"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::StrongFocus);

    m_Image1 = new QLabel(this);
    m_Image1->setObjectName(QStringLiteral("Image1"));
    m_Image1->setGeometry(px(210), px(210), px(375), px(360));
    m_Image1->setScaledContents(true);
    m_Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(px(375), px(360)));

    m_Label1 = new QLabel(this);
    m_Label1->setObjectName(QStringLiteral("Label1"));
    m_Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_Label1->setWordWrap(false);
    m_Label1->setAttribute(Qt::WA_TranslucentBackground);
    m_Label1->installEventFilter(this);

    m_btnClose = new QPushButton(QStringLiteral("关 闭"), this);
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    m_btnClose->resize(px(960), px(330));
    connect(m_btnClose, &QPushButton::clicked, this, [this] {
        m_Timer1->stop();
        unload();
    });

    // The tick count starts at 0 and the timer runs from the window's load on.
    m_Timer1 = new orvo::core::Ticker(1000, this);
    connect(m_Timer1, &orvo::core::Ticker::tick, this, &frmAlert::onTick);
    m_ticks = 0;
    m_Timer1->start();
}

frmAlert::~frmAlert() = default;

QSize frmAlert::windowSizeFor(const QSize& textSize) {
    return {textSize.width() + px(1200), textSize.height() + px(900)};
}

QPoint frmAlert::keepOnScreen(QPoint p, const QSize& window, const QSize& screen) {
    if (p.x() < 0)
        p.setX(0);
    if (p.y() < 0)
        p.setY(0);
    if (p.x() + window.width() > screen.width())
        p.setX(screen.width() - window.width());
    if (p.y() + window.height() > screen.height())
        p.setY(screen.height() - window.height());
    return p;
}

void frmAlert::setup(const QString& text, bool centred, bool autoClose) {
    if (autoClose)
        m_Timer1->start();
    else
        m_Timer1->stop();

    m_Label1->setText(text);
    m_Label1->adjustSize();
    m_Label1->move(px(800), px(300));
    const QSize size = windowSizeFor(m_Label1->size());
    setFixedSize(size);
    m_btnClose->move((size.width() - m_btnClose->width()) / 2,
                     size.height() - m_btnClose->height() - px(100));

    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    QPoint topLeft;
    if (centred) {
        topLeft = QPoint((area.width() - size.width()) / 2, (area.height() - size.height() - px(300)) / 2);
    } else {
        const QPoint pointer = QCursor::pos() - area.topLeft();
        topLeft = QPoint(pointer.x() - m_btnClose->x() - m_btnClose->width() / 2,
                         pointer.y() - m_btnClose->y() - m_btnClose->height() / 2);
    }
    topLeft = keepOnScreen(topLeft, size, area.size());
    move(area.topLeft() + topLeft);
}

QString frmAlert::text() const {
    return m_Label1->text();
}

bool frmAlert::autoCloseRunning() const {
    return m_Timer1->isActive();
}

void frmAlert::onTick() {
    ++m_ticks;
    if (m_ticks > 3) {
        m_Timer1->stop();
        m_ticks = 0;
        unload();
    }
}

void frmAlert::unload() {
    m_Timer1->stop();
    if (m_confirmsOnly)
        qApp->removeEventFilter(this);
    // The keyboard goes back to where it was when the notice took it.
    const std::unique_ptr<orvo::ui::FocusReturn> back = std::move(m_back);
    close();
}

frmAlert* frmAlert::current() {
    frmAlert* alert = currentAlert().data();
    return alert && alert->isVisible() ? alert : nullptr;
}

void frmAlert::unloadCurrent() {
    if (frmAlert* alert = currentAlert().data()) {
        currentAlert() = nullptr;
        alert->unload();
    }
}

const QStringList& frmAlert::shown() {
    return shownTexts();
}

void frmAlert::reset() {
    shownTexts().clear();
    unloadCurrent();
}

void frmAlert::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(64, 64, 64), 1));
    painter.setBrush(palette().color(QPalette::ToolTipBase));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

void frmAlert::mousePressEvent(QMouseEvent* event) {
    // A press on the icon does nothing; anywhere else on the surface closes the notice.
    if (m_Image1->geometry().contains(event->position().toPoint()))
        return;
    unload();
}

void frmAlert::keyPressEvent(QKeyEvent*) {
    unload();
}

bool frmAlert::eventFilter(QObject* watched, QEvent* event) {
    // A notice that only confirms watches the whole program: the user's next click or key closes
    // it and goes on to where it was aimed.
    if (m_confirmsOnly && isVisible() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress)) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() != this) {
            unload();
            return false;
        }
    }
    if (watched == m_Label1 && event->type() == QEvent::MouseButtonPress) {
        unload();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

frmAlert* frmAlert::create(const QString& text, bool centred, bool autoClose) {
    // A new notice replaces the one on screen and starts its own count.
    unloadCurrent();
    auto* alert = new frmAlert;
    alert->setup(text, centred, autoClose);
    currentAlert() = alert;
    if (orvo::core::testMode())
        shownTexts().append(text);
    return alert;
}

void frmAlert::showNotice(const QString& text, bool centred, bool autoClose, bool modal) {
    frmAlert* alert = create(text, centred, autoClose);
    if (modal && !orvo::core::testMode()) {
        // Modal without an owner: the call returns when the notice has closed. Timers and
        // server messages go on being handled meanwhile. Then the keyboard is back in the field
        // it came from, whatever window the window system chose.
        const orvo::ui::FocusReturn back;
        alert->exec();
        return;
    }
    alert->m_back = std::make_unique<orvo::ui::FocusReturn>();
    alert->show();
    alert->activateWindow();
    alert->setFocus();
}

void frmAlert::showConfirmation(const QString& text) {
    frmAlert* alert = create(text, false, true);
    alert->m_confirmsOnly = true;
    // A window no window system activates: the keyboard stays in the field it was in.
    alert->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    alert->setAttribute(Qt::WA_ShowWithoutActivating);
    alert->setFocusPolicy(Qt::NoFocus);
    alert->m_btnClose->setFocusPolicy(Qt::NoFocus);
    qApp->installEventFilter(alert);
    alert->show();
}

}  // namespace orvo::client
