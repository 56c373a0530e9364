/*
 * Keeps the icon, tip and shown state of a tray control and mirrors them to a QSystemTrayIcon that
 * is created when the icon is first shown. Clicks reported by Qt are first turned into mouse
 * message numbers and then into the control's signals, so both kinds of source share one path.
 */
#include "platform/ui/Tray.h"

#include "platform/core/Gbk.h"

#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace orvo::ui {

namespace {

// Affects isAvailable() alone; addIcon() asks the desktop directly.
int g_availableOverride = -1;  // -1: the desktop decides

}  // namespace

SysTray::SysTray(QObject* parent) : QObject(parent), m_icon(defaultIcon()), m_tip(defaultTip()) {}

SysTray::~SysTray() {
    // Runs while m_system still exists, because QObject deletes children after this body.
    setInTray(false);
}

QIcon SysTray::defaultIcon() {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x1f, 0x5f, 0xa8));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    painter.setPen(QPen(Qt::white, 4));
    painter.setBrush(Qt::NoBrush);
    // The 4 wide pen is centred on the outline, so the ring covers 6 to 26 of the 32 pixels.
    painter.drawEllipse(QRectF(8, 8, 16, 16));
    // Painting must end before the pixmap is copied into the icon.
    painter.end();
    return QIcon(pixmap);
}

QString SysTray::defaultTip() {
    return QStringLiteral("cSysTray");
}

void SysTray::setTrayIcon(const QVariant& icon) {
    // The type must match exactly: a QPixmap in the variant is not converted, and the old icon
    // stays.
    if (icon.typeId() != QMetaType::QIcon)
        return;
    const QIcon value = icon.value<QIcon>();
    if (value.isNull())
        return;
    m_icon = value;
    if (m_added && m_system)
        m_system->setIcon(m_icon);
}

void SysTray::setTrayTip(const QString& tip) {
    m_tip = tip;
    if (m_added && m_system)
        m_system->setToolTip(cutTip(m_tip));
}

// Stops at the first character that does not fit, even if a narrower one follows. Of 32
// double-byte characters 31 are kept: they take 62 bytes, and one more would make 64, above 63.
QString SysTray::cutTip(const QString& tip) {
    QString out;
    int bytes = 0;
    for (QChar c : tip) {
        const int size = core::Gbk::isDoubleByte(core::Gbk::charCode(c)) ? 2 : 1;
        if (bytes + size > MaxTipBytes)
            break;
        bytes += size;
        out.append(c);
    }
    return out;
}

QString SysTray::shownTip() const {
    return m_added ? cutTip(m_tip) : QString();
}

// Repeating the current state does nothing, so timesAdded() counts real changes from hidden to
// shown.
void SysTray::setInTray(bool show) {
    if (show == m_inTray)
        return;
    if (show) {
        addIcon();
        m_added = true;
    } else if (m_added) {
        removeIcon();
        m_added = false;
    }
    m_inTray = show;
}

void SysTray::addIcon() {
    ++m_timesAdded;
    // Created once and reused after hiding, so the activation signal is connected a single time.
    if (!m_system) {
        m_system = new QSystemTrayIcon(this);
        connect(m_system, &QSystemTrayIcon::activated, this, &SysTray::handleActivation);
    }
    m_system->setIcon(m_icon);
    m_system->setToolTip(cutTip(m_tip));
    // The desktop's answer is not looked at: without a notification area the control keeps
    // its state as if the icon were shown.
    if (QSystemTrayIcon::isSystemTrayAvailable())
        m_system->show();
}

void SysTray::removeIcon() {
    if (m_system)
        m_system->hide();
}

void SysTray::handleActivation(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
        case QSystemTrayIcon::Trigger:
            handleTrayMessage(LeftButtonDown, iconId());
            handleTrayMessage(LeftButtonUp, iconId());
            break;
        case QSystemTrayIcon::Context:
            handleTrayMessage(RightButtonDown, iconId());
            handleTrayMessage(RightButtonUp, iconId());
            break;
        case QSystemTrayIcon::DoubleClick:
            handleTrayMessage(LeftButtonDblClick, iconId());
            break;
        default:
            break;
    }
}

bool SysTray::isAvailable() {
    if (g_availableOverride >= 0)
        return g_availableOverride > 0;
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void SysTray::setAvailableOverride(int available) {
    // Normalised to -1, 0 or 1: 5 is stored as 1 and -7 as -1.
    g_availableOverride = available < 0 ? -1 : (available > 0 ? 1 : 0);
}

// Moves and right double clicks are not produced by handleActivation(); those cases serve direct
// callers.
void SysTray::handleTrayMessage(int mouseMessage, int id) {
    switch (mouseMessage) {
        case MouseMoveMessage:
            emit mouseMove(id);
            break;
        case LeftButtonDown:
            emit mouseDown(LeftButton, id);
            break;
        case LeftButtonUp:
            emit mouseUp(LeftButton, id);
            break;
        case LeftButtonDblClick:
            emit mouseDblClick(LeftButton, id);
            break;
        case RightButtonDown:
            emit mouseDown(RightButton, id);
            break;
        case RightButtonUp:
            emit mouseUp(RightButton, id);
            break;
        case RightButtonDblClick:
            emit mouseDblClick(RightButton, id);
            break;
        default:
            break;
    }
}

}  // namespace orvo::ui
