/*
 * Builds the error dialog in code, lays it out in twips turned into pixels, and keeps the static
 * state that tests read. The constructor creates the widgets and registers the dialog as the
 * current one; fill then writes the texts, so it belongs between construction and showing. The
 * checked state of the detail button is the sole record of whether the dialog is expanded.
 * Recording an error is a separate call that neither the constructor nor fill makes.
 */
#include "client/core/frmError.h"

#include "platform/core/Paths.h"
#include "platform/ui/Drawing.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>

namespace orvo::client {

namespace {

// The caption bar is part of the dialog's total height.

using orvo::ui::px;

// The QPointer turns null when the dialog it points to is destroyed, so current() returns null
// afterwards and not a dangling pointer.
QPointer<frmError>& currentDialog() {
    static QPointer<frmError> dialog;
    return dialog;
}

QList<ShownError>& shownList() {
    static QList<ShownError> list;
    return list;
}

}  // namespace

frmError::frmError(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frmError"));
    setWindowTitle(QStringLiteral("系统错误提示"));
    // Closing destroys the dialog, so it must live on the heap and callers must not keep its
    // pointer past that.
    setAttribute(Qt::WA_DeleteOnClose);

    m_Image1 = new QLabel(this);
    m_Image1->setObjectName(QStringLiteral("Image1"));
    m_Image1->setGeometry(px(105), px(105), px(480), px(480));
    m_Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(px(480), px(480)));

    m_labInfo = new QLabel(this);
    m_labInfo->setObjectName(QStringLiteral("labInfo"));
    m_labInfo->setGeometry(px(735), px(210), px(3585), px(540) + 12);
    m_labInfo->setWordWrap(true);
    m_labInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_btnDetail = new QPushButton(QStringLiteral("详细信息"), this);
    m_btnDetail->setObjectName(QStringLiteral("btnDetail"));
    m_btnDetail->setGeometry(px(1785), px(1005), px(1275), px(330));
    m_btnDetail->setCheckable(true);
    // Without this, the button would become the default while it has the focus, and Enter would
    // toggle the details rather than close.
    m_btnDetail->setAutoDefault(false);

    m_btnClose = new QPushButton(QStringLiteral("关 闭"), this);
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    m_btnClose->setGeometry(px(3240), px(1005), px(1170), px(330));
    m_btnClose->setDefault(true);

    m_ErrInfo = new QPlainTextEdit(this);
    m_ErrInfo->setObjectName(QStringLiteral("ErrInfo"));
    m_ErrInfo->setGeometry(px(105), px(1470), px(4425), px(1170));
    m_ErrInfo->setReadOnly(true);
    m_ErrInfo->setBackgroundRole(QPalette::Window);
    QPalette pal = m_ErrInfo->palette();
    // The edit box paints its background with the Base colour, so Base takes the window colour to
    // blend in.
    pal.setColor(QPalette::Base, pal.color(QPalette::Window));
    m_ErrInfo->setPalette(pal);

    setTabOrder(m_btnClose, m_labInfo);
    setTabOrder(m_labInfo, m_ErrInfo);
    setTabOrder(m_ErrInfo, m_btnDetail);

    connect(m_btnDetail, &QPushButton::toggled, this, [this] { applyDetailState(); });
    // Enter and Esc both close: the close button is the default, Esc rejects the dialog.
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::reject);

    m_btnDetail->setChecked(false);
    // Unchecking a button that is already unchecked emits no toggled signal, so the first size has
    // to be set directly.
    applyDetailState();
    currentDialog() = this;
}

frmError::~frmError() = default;

// Only the window height changes; the details box keeps its place and is never hidden. Expanding
// adds 3200 - 1800 = 1400 twips, about 93 pixels.
void frmError::applyDetailState() {
    const int total = m_btnDetail->isChecked() ? ExpandedTwips : CollapsedTwips;
    setFixedSize(px(4575), px(total - ui::CaptionTwips));
}

bool frmError::isExpanded() const {
    return m_btnDetail->isChecked();
}

void frmError::fill(int number, const QString& source, const QString& description, const QString& procName,
                    const QString& supportAddress, const QString& message) {
    setWindowTitle(QStringLiteral("系统错误提示"));
    m_labInfo->setText((message.isEmpty() ? QStringLiteral("您在运行中出现错误！") : message) +
                       QStringLiteral("\n\n") + QStringLiteral("如果出现严重错误，请联系 ") + supportAddress);
    m_ErrInfo->setPlainText(QStringLiteral("错 误 号: ") + QString::number(number) + QStringLiteral("\n") +
                            QStringLiteral("错 误 源: ") + source + QStringLiteral("\n") +
                            QStringLiteral("错误描述: ") + description + QStringLiteral("\n") +
                            QStringLiteral("错误模块: ") + procName);
}

QString frmError::infoText() const {
    return m_labInfo->text();
}

QString frmError::detailText() const {
    return m_ErrInfo->toPlainText();
}

frmError* frmError::current() {
    return currentDialog().data();
}

const QList<ShownError>& frmError::shown() {
    return shownList();
}

std::function<void(frmError&)>& frmError::testHandler() {
    static std::function<void(frmError&)> handler;
    return handler;
}

void frmError::setTestHandler(std::function<void(frmError&)> handler) {
    testHandler() = std::move(handler);
}

// An open dialog is left alone; only the list and the handler are cleared.
void frmError::reset() {
    shownList().clear();
    testHandler() = nullptr;
}

// Outside test mode nothing is stored, so the list cannot grow during a normal run.
void frmError::record(const ShownError& error) {
    if (orvo::core::testMode())
        shownList().append(error);
}

}  // namespace orvo::client
