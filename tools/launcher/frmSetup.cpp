/*
 * Shows a frameless start window whose five labels act as buttons for two setup programs, the
 * help, a web page and leaving. The labels, the background picture and the hint text send their
 * mouse events through one event filter, which lights buttons, shows hints, moves the window and
 * recognises clicks. A click is translated from the label's position in the array to an action, so
 * the text table, the label and shape arrays and the `Button` values must keep the same order.
 * Programs, help and web page are opened through the shared launcher functions.
 */
#include "tools/launcher/frmSetup.h"

#include "platform/ui/Drawing.h"
#include "platform/ui/Launcher.h"
#include "platform/ui/Messages.h"
#include "server/registry/ServerSettings.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace orvo::launcher {

using orvo::ui::px;

namespace {

// Both states of a button use this grey: unlit it is the shape's fill under white text, lit it is
// the text colour on a white shape.
const QColor kGrey(128, 128, 128);
const QColor kDark(64, 64, 64);

// The rounded grey shape under a label button; it takes no mouse events, so its margin around
// the label counts as background.
class Shape : public QWidget {
public:
    explicit Shape(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }
    // `highlight` sets this directly and has to call `update` afterwards, as a plain field
    // triggers no repaint.
    QColor fill = kGrey;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        // The half-pixel inset keeps the smoothed edge inside the widget, where it is not cut off.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
};

// The window's picture, drawn rather than carried as a file.
QPixmap background(const QSize& size) {
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(214, 226, 238));
    sky.setColorAt(1, QColor(160, 178, 196));
    // A new pixmap has undefined content, so the gradient must cover all of it before anything
    // else is drawn.
    p.fillRect(pixmap.rect(), sky);
    // Three profiles, as the plant extrudes them.
    p.setPen(QPen(QColor(255, 255, 255, 120), 6));
    // The lines start 40 pixels apart at the same height and end at the same distance from the
    // right edge, 30 pixels apart in height. Their ends lie at 120, 90 and 60 pixels from the top
    // for i = 0, 1 and 2.
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPoint(size.width() - 200 + i * 40, 20), QPoint(size.width() - 20, 120 - i * 30));
    QFont title(QStringLiteral("Noto Sans CJK SC"));
    // Sizes in pixels keep the text within the fixed rectangles below, whatever the resolution of
    // the screen.
    title.setPixelSize(34);
    title.setBold(true);
    p.setFont(title);
    p.setPen(kDark);
    p.drawText(QRect(24, 18, size.width() - 48, 50), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("ORVO"));
    title.setPixelSize(14);
    title.setBold(false);
    p.setFont(title);
    p.drawText(QRect(26, 62, size.width() - 48, 24), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("铝型材挤压企业管理系统"));
    return pixmap;
}

// One row describes a button completely: the object names of label and shape, the texts and both
// rectangles. The texts are UTF-8 and have to be converted with fromUtf8.
struct ButtonText {
    const char* name;
    const char* shapeName;
    const char* caption;
    const char* hint;
    QRect label;  // twips
    QRect shape;
};

// The index of a row is also the value of the button in `click`, so a row inserted or moved here
// needs the same change in the enumeration.
const std::array<ButtonText, 5>& buttonTexts() {
    static const std::array<ButtonText, 5> texts{{
        {"dataSetup",
         "shapeDataSetup",
         "安装ORVO服务管理器",
         "安装ORVO服务器组件",
         {345, 2115, 3180, 270},
         {330, 2055, 3165, 330}},
        {"serverSetup",
         "shapeServerSetup",
         "安装ORVO客户端",
         "安装ORVO客户端组件",
         {330, 2640, 3180, 270},
         {315, 2590, 3165, 330}},
        {"readHelp",
         "shapeReadHelp",
         "阅读安装帮助文件",
         "阅读相关帮助文件",
         {300, 3180, 3180, 270},
         {315, 3120, 3165, 330}},
        {"websit",
         "shapeWebsit",
         "访问Veltracon",
         "访问Veltracon公司网站",
         {315, 3735, 3180, 270},
         {315, 3675, 3165, 330}},
        {"exit", "shapeExit", "退 出", "退出安装程序", {5250, 3735, 1290, 270}, {5250, 3675, 1275, 330}},
    }};
    return texts;
}

// Converts position and size separately, so the table can stay in twips and only the widgets deal
// in pixels.
QRect pixels(const QRect& twips) {
    return QRect(px(twips.x()), px(twips.y()), px(twips.width()), px(twips.height()));
}

}  // namespace

frmSetup::frmSetup(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmSetup"));
    setWindowTitle(QStringLiteral("ORVO安装程序(服务器端)"));
    // Without a frame there is no title bar to drag, which is why `eventFilter` moves the window
    // itself.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    const QSize size(px(6750), px(4500));
    setFixedSize(size);
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(10.5);
    setFont(font);

    m_image = new QLabel(this);
    m_image->setObjectName(QStringLiteral("Image1"));
    m_image->setGeometry(rect());
    m_image->setPixmap(background(size));
    // Without tracking, a widget gets move events only while a mouse button is held, and hovering
    // over the background would not put the buttons out.
    m_image->setMouseTracking(true);
    m_image->installEventFilter(this);

    auto* caption = new QLabel(QStringLiteral("安装项目>>>"), this);
    caption->setObjectName(QStringLiteral("Label1"));
    QFont bold = font;
    bold.setBold(true);
    caption->setFont(bold);
    caption->move(px(315), px(1575));
    caption->adjustSize();
    QPalette dark = caption->palette();
    dark.setColor(QPalette::WindowText, kDark);
    caption->setPalette(dark);

    m_labInof = new QLabel(this);
    m_labInof->setObjectName(QStringLiteral("labInof"));
    m_labInof->setGeometry(pixels({3675, 2100, 2955, 1380}));
    m_labInof->setWordWrap(true);
    m_labInof->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_labInof->setPalette(dark);
    m_labInof->setMouseTracking(true);
    m_labInof->installEventFilter(this);

    for (int i = 0; i < 5; ++i) {
        const ButtonText& t = buttonTexts().at(size_t(i));
        // The shape is created before its label because later siblings lie on top; in the reverse
        // order the shape would cover the text.
        auto* shape = new Shape(this);
        shape->setObjectName(QString::fromLatin1(t.shapeName));
        shape->setGeometry(pixels(t.shape));
        auto* label = new QLabel(QString::fromUtf8(t.caption), this);
        label->setObjectName(QString::fromLatin1(t.name));
        label->setGeometry(pixels(t.label));
        label->setAlignment(Qt::AlignCenter);
        label->setFont(bold);
        label->setCursor(Qt::PointingHandCursor);
        label->setMouseTracking(true);
        label->installEventFilter(this);
        m_shapes.at(size_t(i)) = shape;
        m_labels.at(size_t(i)) = label;
    }
    m_labels.at(Exit)->setToolTip(QStringLiteral("退出安装程序"));
    // Gives all labels and shapes their unlit colours, which the loop above has not set, and
    // leaves the hint empty.
    highlight(-1);

    m_helpFile = ui::Launcher::helpPath(kHelpFile);
    // Centres the window by subtracting half its own size from the middle of the screen. Without a
    // primary screen the position is left to the window system.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

// A button lights up when the mouse comes over it and stays lit until the mouse crosses the
// background (which puts every button out) or the window loses the focus.
void frmSetup::highlight(int which) {
    // A value of 0 or more touches that one button only: with 2, the other four are skipped and
    // keep their state. With -1 none is skipped and none matches, so all are put out.
    for (int i = 0; i < 5; ++i) {
        if (which >= 0 && i != which)
            continue;
        const bool on = i == which;
        auto* shape = static_cast<Shape*>(m_shapes.at(size_t(i)));
        shape->fill = on ? QColor(Qt::white) : kGrey;
        shape->update();
        QPalette colours = m_labels.at(size_t(i))->palette();
        colours.setColor(QPalette::WindowText, on ? kGrey : QColor(Qt::white));
        m_labels.at(size_t(i))->setPalette(colours);
    }
    m_labInof->setText(which >= 0 ? QString::fromUtf8(buttonTexts().at(size_t(which)).hint) : QString());
}

bool frmSetup::eventFilter(QObject* watched, QEvent* event) {
    // For the picture or the hint the search ends at the array's end, so `index` may be used as a
    // button number only when `isButton` is true.
    const auto index = std::find(m_labels.begin(), m_labels.end(), watched);
    const bool isButton = index != m_labels.end();
    switch (event->type()) {
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // The held button is checked besides the flag, so a release that never arrived here
            // does not leave the window stuck to the pointer.
            if (m_dragging && (mouse->buttons() & Qt::LeftButton)) {
                // The offset from the press is kept constant. A press at (500, 300) with the
                // window at (450, 280) stores (50, 20); moving to (520, 330) then puts the window
                // at (470, 310).
                move(mouse->globalPosition().toPoint() - m_dragOffset);
                return true;
            }
            if (isButton)
                highlight(int(index - m_labels.begin()));
            else if (watched == m_image)
                highlight(-1);
            else if (watched == m_labInof)
                m_labInof->clear();
            // Hover moves are not consumed, so the label still handles them itself. Over the hint
            // area only the text is cleared and a lit button stays lit.
            break;
        }
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (!isButton && mouse->button() == Qt::LeftButton) {
                // The background and the hint move the window as a title bar would.
                m_dragging = true;
                m_dragOffset = mouse->globalPosition().toPoint() - frameGeometry().topLeft();
                return true;
            }
            break;
        }
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // The end of a drag is handled before the click test and consumed, so it cannot start
            // an action.
            if (m_dragging && mouse->button() == Qt::LeftButton) {
                m_dragging = false;
                return true;
            }
            // Qt sends the release to the widget that was pressed, even when the pointer has left
            // it. The test of the position lets the user call off a click by sliding away before
            // letting go.
            if (isButton && mouse->button() == Qt::LeftButton &&
                static_cast<QWidget*>(watched)->rect().contains(mouse->position().toPoint())) {
                click(Button(index - m_labels.begin()));
                return true;
            }
            break;
        }
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

void frmSetup::keyPressEvent(QKeyEvent* event) {
    // Only F1 without modifiers opens the help; Shift+F1 and other keys go on to the base class.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        openHelp();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmSetup::changeEvent(QEvent* event) {
    // The event arrives on gaining as well as on losing activation, hence the second test.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        highlight(-1);
    QWidget::changeEvent(event);
}

void frmSetup::openHelp() {
    // A missing page is said so by the launcher's help.
    ui::Launcher::openHelp(kHelpFile);
}

// Starts the program "setup" in a subfolder and speaks up only when that fails.
void frmSetup::startSetup(const QString& subFolder) {
    if (ui::Launcher::startProgramIn(subFolder, QStringLiteral("setup")))
        return;
    // absolutePath drops a trailing slash, so one is added before the subfolder. For an
    // installation in /opt/app and "Server" the message names /opt/app/Server/.
    const QString folder = QDir(ui::Launcher::installationFolder()).absolutePath() + QLatin1Char('/');
    ui::Messages::show(
        QStringLiteral("在指定路径\"") + folder + subFolder + QStringLiteral("/\"下未找到安装文件！"),
        ui::Buttons::OK, ui::Icon::Critical, QStringLiteral("错误"), 0, this);
}

void frmSetup::click(Button which) {
    switch (which) {
        case DataSetup:
            startSetup(QStringLiteral("Server"));
            break;
        // Despite its name, this value belongs to the button captioned for the client and starts
        // the setup in "Client"; `DataSetup` above is the one for the server.
        case ServerSetup:
            startSetup(QStringLiteral("Client"));
            break;
        case ReadHelp:
            openHelp();
            break;
        case Websit:
            // The address is fetched from the settings at each click, so a changed setting takes
            // effect without a restart.
            ui::Launcher::openUrl(server::settings::webSiteAddress());
            break;
        case Exit:
            // The only window: closing it ends the program; started setup programs keep running.
            close();
            break;
    }
}

}  // namespace orvo::launcher
