/*
 * Builds a fixed-size modal dialog from an AboutInfo and carries out its two actions. The
 * constructor creates each widget as a child of the dialog, which therefore deletes it, and places
 * it by fixed coordinates passed through px(). A click on the link runs openWebLink with the
 * stored address. The system information button runs startSysInfo, which makes up to two registry
 * lookups through getKeyValue and hands the program found to Launcher.
 */
#include "platform/ui/AboutBox.h"

#include "platform/core/Settings.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/Launcher.h"
#include "platform/ui/Messages.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace orvo::ui {

namespace {

// Reports a click through a callback, so it needs no signal of its own. The callback must not be
// empty, since calling an empty std::function throws.
class LinkLabel : public QLabel {
public:
    LinkLabel(const QString& text, QWidget* parent, std::function<void()> onClick)
        : QLabel(text, parent), m_onClick(std::move(onClick)) {
        setCursor(Qt::PointingHandCursor);
        setStyleSheet(QStringLiteral("color: blue;"));
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // The release must still be over the label, so pressing and then dragging off it cancels
        // the click.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onClick();
    }

private:
    std::function<void()> m_onClick;
};

QPixmap productPicture() {
    QPixmap pixmap(px(1400), px(1900));
    pixmap.fill(QColor(0xe8, 0xee, 0xf5));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Three extruded profiles, end on.
    p.setPen(QPen(QColor(0x55, 0x66, 0x77), 2));
    p.setBrush(QColor(0xb8, 0xc4, 0xd0));
    // Each pass draws a bar with a leg at either end, with tops at y = 12, 50 and 88. These are
    // plain pixels, unlike the pixmap's size, which goes through px().
    for (int i = 0; i < 3; ++i) {
        const int y = 12 + i * 38;
        p.drawRect(12, y, 60, 10);
        p.drawRect(12, y, 10, 28);
        p.drawRect(62, y, 10, 28);
    }
    // Painting has to end before the pixmap is handed on.
    p.end();
    return pixmap;
}

}  // namespace

AboutBox::AboutBox(const AboutInfo& info, QWidget* parent) : QDialog(parent), m_info(info) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(info.caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(px(7245), px(4440));
    setModal(true);

    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    image->setFrameShape(QFrame::Box);
    image->setPixmap(productPicture());
    image->setGeometry(px(240), px(240), px(1400), px(1900));

    QFont font(QStringLiteral("SimSun"));
    font.setPointSizeF(10.5);
    // Moves the title and version only. In px() units the version label ends at 780 + 360 = 1140,
    // or 1260 when shifted, still above the description at 1300.
    const int shift = info.clientLayout ? px(120) : 0;

    m_title = new QLabel(info.title, this);
    m_title->setObjectName(QStringLiteral("lblTitle"));
    m_title->setFont(font);
    m_title->setGeometry(px(1900), px(240) + shift, px(5000), px(480));

    m_version = new QLabel(versionText(info.major, info.minor, info.revision), this);
    m_version->setObjectName(QStringLiteral("lblVersion"));
    m_version->setFont(font);
    m_version->setGeometry(px(1900), px(780) + shift, px(5000), px(360));

    auto* description =
        new QLabel(QStringLiteral("铝型材企业业务管理系统：销售、库存、铸锭与模具管理。"), this);
    description->setObjectName(QStringLiteral("lblDescription"));
    description->setFont(font);
    description->setWordWrap(true);
    description->setGeometry(px(1900), px(1300), px(5000), px(900));

    // Capturing this is sound because the label is a child and does not outlive the dialog.
    m_link = new LinkLabel(QStringLiteral("欢迎访问 Veltracon 网站，了解更多产品信息"), this,
                           [this] { openWebLink(); });
    m_link->setObjectName(QStringLiteral("Label1"));
    m_link->setGeometry(px(1900), px(2300), px(5000), px(360));

    auto* grey = new QFrame(this);
    grey->setFrameShape(QFrame::HLine);
    grey->setFrameShadow(QFrame::Sunken);
    grey->setGeometry(px(100), px(2900), px(7000), px(30));

    m_ok = new QPushButton(QStringLiteral("确 定"), this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setDefault(true);
    m_ok->setGeometry(px(5500), px(3120), px(1500), px(420));
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

    m_sysInfo = new QPushButton(QStringLiteral("系统信息(&S)..."), this);
    m_sysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    // Buttons in a QDialog are auto-default, so Enter would press this one while it has focus;
    // switched off, Enter stays with the OK button.
    m_sysInfo->setAutoDefault(false);
    m_sysInfo->setGeometry(px(5500), px(3640), px(1500), px(420));
    connect(m_sysInfo, &QPushButton::clicked, this, &AboutBox::startSysInfo);
}

QString AboutBox::versionText(int major, int minor, int revision) {
    return QStringLiteral("版本 %1.%2.%3").arg(major).arg(minor).arg(revision);
}

// Success depends on the value being present, not on its content: an empty value still returns
// true, with keyVal empty.
bool AboutBox::getKeyValue(const QString& keyName, const QString& subKeyRef, QString& keyVal) {
    const core::Registry registry;
    if (!registry.openKey(keyName, core::Registry::Access::ReadWrite)) {
        keyVal.clear();
        return false;
    }
    bool exists = false;
    const QString value = registry.value(keyName, subKeyRef, &exists);
    if (!exists) {
        keyVal.clear();
        return false;
    }
    keyVal = value;
    return true;
}

// The first lookup yields the program's path and the second only a folder, to which the file name
// is added. Once the first value is found its outcome is final: a failed start shows the message
// and the folder is not tried.
void AboutBox::startSysInfo() {
    QString path;
    if (getKeyValue(QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"), QStringLiteral("PATH"),
                    path)) {
        if (!Launcher::openFile(path))
            Messages::show(QStringLiteral("此时系统信息不可用"), Buttons::OK, Icon::None, QString(), 0, this);
        return;
    }
    QString folder;
    if (getKeyValue(QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location"), QStringLiteral("MSINFO"),
                    folder)) {
        const QString program = QDir(folder).filePath(QStringLiteral("MSINFO32.EXE"));
        // A missing file and a failed start both fall through to the message below.
        if (QFile::exists(program) && Launcher::openFile(program))
            return;
    }
    Messages::show(QStringLiteral("此时系统信息不可用"), Buttons::OK, Icon::None, QString(), 0, this);
}

void AboutBox::openWebLink() {
    // Without an address a click does nothing and shows no message.
    if (!m_info.webSiteAddress.isEmpty())
        Launcher::openUrl(m_info.webSiteAddress);
}

}  // namespace orvo::ui
