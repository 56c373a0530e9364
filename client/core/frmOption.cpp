/*
 * Shows the user's options in a form and carries them between its controls, the `var` globals, the
 * person row and one workstation setting. The constructor builds the controls and ties their
 * change signals to markChanged. load must follow it, because it fills the controls through
 * loadOptions and only then lowers m_changed. doSave works in the other direction and is reached
 * from the save bar and from closeEvent. m_changed joins the two paths: edits raise it, load and a
 * completed save lower it, and closeEvent passes it on to decide about the save question.
 */
#include "client/core/frmOption.h"

#include "client/core/DE.h"
#include "client/core/MainClassUi.h"
#include "client/core/SaveWindowKit.h"
#include "client/core/var.h"
#include "controls/UpDownText.h"
#include "platform/bar/ActionBar.h"
#include "platform/core/Settings.h"
#include "platform/ui/FormRegistry.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace orvo::client {

namespace {

// These three strings together address one setting. loadOptions and doSave must pass the same
// three, or a saved server name would not be found again.
const QString kAppTitle = QStringLiteral("ORVO");
const QString kSection = QStringLiteral("login");
const QString kServerKey = QStringLiteral("serverName");

}  // namespace

frmOption::frmOption(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmOption"));
    // Qt deletes the form once a close is accepted, so a pointer kept elsewhere is invalid after
    // that.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_ActiveBar21 = saveWindow::addSaveBar(this, [this] { doSave(); });

    auto* body = new QWidget(this);
    auto* grid = new QVBoxLayout(body);

    auto* queryBox = new QGroupBox(QStringLiteral("统计查询方法"), body);
    auto* queryLayout = new QHBoxLayout(queryBox);
    m_queryFlagTrue = new QRadioButton(QStringLiteral("精确查询"), queryBox);
    m_queryFlagTrue->setObjectName(QStringLiteral("queryFlagTrue"));
    m_queryFlagFalse = new QRadioButton(QStringLiteral("模糊查询"), queryBox);
    m_queryFlagFalse->setObjectName(QStringLiteral("queryFlagFalse"));
    queryLayout->addWidget(m_queryFlagTrue);
    queryLayout->addWidget(m_queryFlagFalse);
    grid->addWidget(queryBox);

    m_autoPy = new QCheckBox(QStringLiteral("操作时是否首字拼音提示"), body);
    m_autoPy->setObjectName(QStringLiteral("autoPy"));
    m_isSound = new QCheckBox(QStringLiteral("操作时对数字是否声音提示"), body);
    m_isSound->setObjectName(QStringLiteral("isSound"));
    grid->addWidget(m_autoPy);
    grid->addWidget(m_isSound);

    grid->addWidget(new QLabel(QStringLiteral("列表显示记录数"), body));
    m_UpDownText1 = new orvo::controls::UpDownText(body);
    m_UpDownText1->setObjectName(QStringLiteral("UpDownText1"));
    // The limits 1 and 20000 are repeated in the qBound call of loadOptions; change both places
    // together.
    m_UpDownText1->setMin(1);
    m_UpDownText1->setMax(20000);
    m_UpDownText1->setMinimumHeight(24);
    grid->addWidget(m_UpDownText1);

    grid->addWidget(new QLabel(QStringLiteral("设置服务器"), body));
    m_serverName = new QLineEdit(body);
    m_serverName->setObjectName(QStringLiteral("serverName"));
    grid->addWidget(m_serverName);
    grid->addStretch(1);

    m_btnClose = saveWindow::addCloseButton(this, body);

    m_ActiveBar21->setClientWidget(body);

    // clicked comes only from the user, so the setChecked calls in loadOptions do not mark a
    // change. textChanged below also fires on setText, which is why load lowers the flag after
    // filling. A click on a radio button that is already checked still counts as a change.
    connect(m_queryFlagTrue, &QRadioButton::clicked, this, &frmOption::markChanged);
    connect(m_queryFlagFalse, &QRadioButton::clicked, this, &frmOption::markChanged);
    connect(m_autoPy, &QCheckBox::clicked, this, &frmOption::markChanged);
    connect(m_isSound, &QCheckBox::clicked, this, &frmOption::markChanged);
    connect(m_serverName, &QLineEdit::textChanged, this, &frmOption::markChanged);
    connect(m_UpDownText1, &orvo::controls::UpDownText::Change, this, &frmOption::markChanged);

    orvo::ui::FormRegistry::add(this, QStringLiteral("frmOption"));
}

frmOption::~frmOption() = default;

void frmOption::markChanged() {
    m_changed = true;
}

void frmOption::load() {
    setWindowTitle(QStringLiteral("选项"));
    loadOptions();
    // Pending events are delivered before the flag is lowered, so a change signal still queued
    // from the filling cannot raise it afterwards.
    QCoreApplication::processEvents();
    m_changed = false;
}

void frmOption::loadOptions() {
    // The stored page size may lie outside the spinner's range (an unset row gives 20).
    const int pageSize = var::pageSize > 0 ? var::pageSize : 20;
    try {
        // A stored 0 arrives here as 20 and a stored 50000 is cut to 20000. An exception from the
        // spinner is dropped so that the remaining controls are still filled.
        m_UpDownText1->setValue(qBound(1, pageSize, 20000));
    } catch (const std::exception&) {
    }
    m_isSound->setChecked(false);
    m_autoPy->setChecked(false);
    if (var::isSound)
        m_isSound->setChecked(true);
    if (var::autoPy)
        m_autoPy->setChecked(true);
    // The two buttons share one group box and exclude each other, so checking one unchecks the
    // other.
    if (var::queryFlag)
        m_queryFlagTrue->setChecked(true);
    else
        m_queryFlagFalse->setChecked(true);
    m_serverName->setText(orvo::core::UserSettings().value(kAppTitle, kSection, kServerKey, QString()));
}

bool frmOption::doSave() {
    try {
        const bool exact = m_queryFlagTrue->isChecked();
        const bool pinyin = m_autoPy->isChecked();
        const bool sound = m_isSound->isChecked();
        const int pageSize = m_UpDownText1->Value();
        // The row is written before the globals: if the statement throws, the running client keeps
        // its old options. The values stand in the order of the placeholders, with the flags as 1
        // or 0.
        DE::cn().execute(
            QStringLiteral(
                "update person set queryFlag = ?, autoPy = ?, isSound = ?, pageSize = ? where id = ?"),
            {exact ? 1 : 0, pinyin ? 1 : 0, sound ? 1 : 0, pageSize, var::userID});

        var::isSound = sound;
        var::autoPy = pinyin;
        var::pageSize = pageSize;
        var::queryFlag = exact;

        // A refused setting is turned into an exception to share the error report and the false
        // result below. By then the row and the globals already hold the new options, while
        // m_changed is still raised.
        if (!orvo::core::UserSettings().setValue(kAppTitle, kSection, kServerKey, m_serverName->text()))
            throw std::runtime_error("服务器名称无法保存到本机设置");

        m_changed = false;
        mainClass::showConfirmation(QStringLiteral("保存成功！"));
        return true;
    } catch (const orvo::db::DbError& e) {
        mainClass::showError(e, QStringLiteral("doSave"));
    } catch (const std::exception& e) {
        mainClass::showError(e, QStringLiteral("doSave"));
    }
    return false;
}

void frmOption::keyPressEvent(QKeyEvent* event) {
    // The hidden close button is the window's cancel button: Esc presses it.
    if (!saveWindow::escapePressesClose(event, m_btnClose))
        QWidget::keyPressEvent(event);
}

void frmOption::closeEvent(QCloseEvent* event) {
    // doSave's result goes back to answerClose through the lambda, so a failed save can be told
    // from a completed one.
    saveWindow::answerClose(event, this, m_changed, QStringLiteral("是否保存当前记录!"),
                            [this] { return doSave(); });
}

}  // namespace orvo::client
