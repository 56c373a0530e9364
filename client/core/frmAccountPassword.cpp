/*
 * Fills a list of keyed fields from the live person row of var::userID and writes the edited
 * account and password back to it. The constructor builds the widgets and load() must follow: it
 * hands the field list to the toolbar, calls setDefaultValue() and then switches change tracking
 * on through m_loaded. The save button and the question at closing both lead to doSave(), which
 * runs checkData(), looks once more whether the row is live and then updates it. m_hasRow
 * remembers whether the row was found at filling, m_changed whether closing has to ask.
 */
#include "client/core/frmAccountPassword.h"

#include "client/core/Administrator.h"
#include "client/core/DE.h"
#include "client/core/MD5.h"
#include "client/core/MainClassData.h"
#include "client/core/MainClassUi.h"
#include "client/core/SaveWindowKit.h"
#include "client/core/var.h"
#include "controls/SuperList.h"
#include "platform/bar/ActionBar.h"
#include "platform/core/Text.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include <stdexcept>
#include <utility>

namespace orvo::client {

namespace {

// These keys tie the steps together: setDefaultValue() appends the fields under them, checkData()
// and doSave() read by them, information() focuses by them.
const QString kAccount = QStringLiteral("account");
const QString kPassword = QStringLiteral("password");
const QString kPasswordOK = QStringLiteral("passwordOK");

// The wait pointer for the span of a save.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { restore(); }
    void restore() {
        // Qt keeps override pointers on a stack, so a second pop could remove one set by other
        // code. The exchange lets the pop happen once: after an early restore() the destructor
        // finds the flag already false and does nothing.
        if (std::exchange(on, false))
            QApplication::restoreOverrideCursor();
    }
    bool on = true;
};

}  // namespace

frmAccountPassword::frmAccountPassword(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmAccountPassword"));
    // Qt deletes the window once a close is accepted, so it has to be created with new, and a
    // plain pointer to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);

    m_ActiveBar21 = saveWindow::addSaveBar(this, [this] { doSave(); });

    m_SuperList1 = new orvo::controls::SuperList(this);
    m_SuperList1->setObjectName(QStringLiteral("SuperList1"));
    // Edit events raised before load() has finished are not the user's, so they leave m_changed
    // alone.
    connect(m_SuperList1, &orvo::controls::SuperList::Edit, this, [this] {
        if (m_loaded)
            m_changed = true;
    });

    m_btnClose = saveWindow::addCloseButton(this, this);

    orvo::ui::FormRegistry::add(this, QStringLiteral("frmAccountPassword"));
}

frmAccountPassword::~frmAccountPassword() = default;

bool frmAccountPassword::isAdministrator() const {
    return administrator::isUser();
}

void frmAccountPassword::load() {
    if (orvo::bar::Band* band = m_ActiveBar21->band(QStringLiteral("myBand"))) {
        if (QToolBar* tb = band->toolBar()) {
            QFont f = tb->font();
            f.setPointSize(9);
            tb->setFont(f);
        }
    }
    setWindowTitle(QStringLiteral("帐号/密码设置"));
    m_ActiveBar21->setClientWidget(m_SuperList1);
    setDefaultValue();
    // Reset after the filling, so that a window just opened closes without a question. From
    // m_loaded on, an Edit event marks the window as changed.
    m_changed = false;
    m_loaded = true;
}

void frmAccountPassword::setDefaultValue() {
    try {
        m_SuperList1->setMargin(150);
        m_SuperList1->setRtfHeight(2000);
        m_SuperList1->setBlankHeight(100);
        m_SuperList1->setCaptionWidth(800);
        m_SuperList1->setCaptionAlign(1);
        m_SuperList1->setScroll(true);
        // Edit events stay off while the fields are built. If an exception skips the switch back
        // at the end, showEvent() still turns them on.
        m_SuperList1->setEditEventEnabled(false);

        orvo::db::Connection& cn = DE::cn();
        // The department's visible test stands in the join, so a person without a live department
        // still gives a row. In the where clause it would make such a person look deleted.
        const orvo::db::Recordset rs =
            cn.query(QStringLiteral("select p.account, d.deptName from person p left join department d"
                                    " on d.id = p.deptID and d.visible = 1 where p.id = ? and p.visible = 1"),
                     {var::userID});
        // Without a row no field is appended, and doSave() stops at m_hasRow before it reads one.
        m_hasRow = rs.recordCount() > 0;
        if (m_hasRow) {
            const QString storedAccount = mainClass::nullToEmpty(rs.value(0)).toString();
            const int passwordSize =
                qMax(0, cn.definedSize(QStringLiteral("person"), QStringLiteral("password")));
            // The administrator's field shows the fixed text "admin" instead of the stored
            // account, and doSave() leaves that column alone for this user.
            if (isAdministrator()) {
                m_SuperList1->append(QStringLiteral("帐    号"), kAccount, orvo::controls::SuperList::kelText,
                                     QStringLiteral("admin"), 0, true);
            } else {
                const int accountSize =
                    qMax(0, cn.definedSize(QStringLiteral("person"), QStringLiteral("account")));
                m_SuperList1->append(QStringLiteral("帐    号"), kAccount, orvo::controls::SuperList::kelText,
                                     storedAccount, qint16(accountSize));
            }
            // Both password fields start empty, because the row holds a digest and not the
            // password. As checkData() refuses an empty password, changing just the account also
            // takes a password typed twice.
            m_SuperList1->append(QStringLiteral("新 密 码"), kPassword, orvo::controls::SuperList::kelText,
                                 QString(), qint16(passwordSize), false, false,
                                 orvo::controls::SuperList::Folder_Close, true);
            m_SuperList1->append(QStringLiteral("密码确认"), kPasswordOK, orvo::controls::SuperList::kelText,
                                 QString(), qint16(passwordSize), false, false,
                                 orvo::controls::SuperList::Folder_Close, true);
        }
        QCoreApplication::processEvents();
        m_SuperList1->setEditEventEnabled(true);
    } catch (const orvo::db::DbError& e) {
        mainClass::showError(e, QStringLiteral("setDefaultValue"));
    } catch (const std::exception& e) {
        mainClass::showError(e, QStringLiteral("setDefaultValue"));
    }
}

void frmAccountPassword::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Showing the field list switches its edit events off; the user's edits must count.
    m_SuperList1->setEditEventEnabled(true);
}

void frmAccountPassword::information(const QString& text, const QString& focusKey) {
    orvo::ui::Messages::show(text, orvo::ui::Buttons::OK, orvo::ui::Icon::Information, QString(), 0, this);
    try {
        // A failure to focus is dropped: the user has read the message by now, and checkData()
        // still has to return false to its caller.
        m_SuperList1->setFocusByKey(focusKey);
    } catch (const std::exception&) {
    }
}

bool frmAccountPassword::checkData() {
    const QString account = m_SuperList1->getValueByKey(kAccount);
    const QString password = m_SuperList1->getValueByKey(kPassword);
    const QString passwordOK = m_SuperList1->getValueByKey(kPasswordOK);

    // The comparison is exact, so letter case and blanks count: "Abc" and "abc" do not match.
    if (passwordOK != password) {
        information(QStringLiteral("输入的密码与确认密码不同,请修改后再作保存!"), kPasswordOK);
        return false;
    }
    if (orvo::core::trimBlanks(account).isEmpty()) {
        information(QStringLiteral("帐号不能为空,请修改后再作保存!"), kAccount);
        return false;
    }
    // "admin" belongs to the administrator alone, in any letter case and with any blanks around it.
    bool checkFailed = false;
    // The left test comes first: another user who types "admin" is refused without a database
    // query. checkFailed is then still false, so the message below appears.
    if ((!isAdministrator() && administrator::isAccount(account)) ||
        mainClass::checkAccountExist(account, var::userID, &checkFailed)) {
        // A check the database could not answer has shown its error: the save stops there.
        if (!checkFailed)
            information(QStringLiteral("该帐号已经存在,请修改后再作保存!"), kAccount);
        return false;
    }
    // An empty password would let anyone log in to the account (the administrator's included).
    if (password.isEmpty()) {
        // Two empty fields agree in the first test above, so it is this one that stops them.
        information(QStringLiteral("密码不能为空,请修改后再作保存!"), kPassword);
        return false;
    }
    return true;
}

void frmAccountPassword::tellRowDeleted() {
    orvo::ui::Messages::show(QStringLiteral("该记录已被其他用户删除，所做修改未保存。"),
                             orvo::ui::Buttons::OK, orvo::ui::Icon::Information, QString(), 0, this);
    m_changed = false;
}

bool frmAccountPassword::doSave() {
    // The user's row was already gone when the window opened: there is nothing to check or save.
    if (!m_hasRow) {
        tellRowDeleted();
        return false;
    }
    if (!checkData())
        return false;
    try {
        WaitCursor wait;
        orvo::db::Connection& cn = DE::cn();
        // The person may have been deleted since the window opened. An update that matches no row
        // raises no error, so without this query the user would be told that the save succeeded.
        const QVariant live =
            cn.scalar(QStringLiteral("select id from person where id = ? and visible = 1"), {var::userID});
        if (!live.isValid() || live.isNull()) {
            // The person was deleted meanwhile: nothing is written, and the user is told so.
            wait.restore();
            // The message box waits for the user while the wait object is still in scope, hence
            // the early restore of the pointer.
            tellRowDeleted();
            return false;
        }

        const QString password = m_SuperList1->getValueByKey(kPassword);
        if (isAdministrator()) {
            cn.execute(QStringLiteral("update person set password = ? where id = ? and visible = 1"),
                       {MD5::passwordDigest(var::userAccount, password), var::userID});
        } else {
            const QString account = m_SuperList1->getValueByKey(kAccount);
            // The digest is made from the account as well as the password, so both columns go into
            // one statement. A new account beside a digest made with the old one would no longer
            // match.
            cn.execute(
                QStringLiteral("update person set account = ?, password = ? where id = ? and visible = 1"),
                {account, MD5::passwordDigest(account, password), var::userID});
        }
        // Reached when the update raised no error. After a failure m_changed stays set, so closing
        // still asks.
        m_changed = false;
    } catch (const orvo::db::DbError& e) {
        mainClass::showError(e, QStringLiteral("doSave"));
        return false;
    } catch (const std::exception& e) {
        mainClass::showError(e, QStringLiteral("doSave"));
        return false;
    }
    // The wait object ended with the try block, so its pointer is gone before the confirmation
    // shows.
    mainClass::showConfirmation(QStringLiteral("保存成功!"));
    return true;
}

void frmAccountPassword::keyPressEvent(QKeyEvent* event) {
    // The hidden close button is the window's cancel button: Esc presses it.
    if (!saveWindow::escapePressesClose(event, m_btnClose))
        QWidget::keyPressEvent(event);
}

void frmAccountPassword::closeEvent(QCloseEvent* event) {
    if (m_changed) {
        show();
        setFocus();
    }
    // The callback returns false when nothing was saved, be it for a failed check, a deleted row
    // or a database error.
    saveWindow::answerClose(event, this, m_changed, QStringLiteral("是否保存所做的修改!"),
                            [this] { return doSave(); });
}

}  // namespace orvo::client
