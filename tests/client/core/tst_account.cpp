// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The own-account window through its real field list: loading the user's row, the checks before a
// save with their messages, what a save writes, the administrator, a deleted row and closing with
// unsaved changes.
#include "client/core/DE.h"
#include "client/core/MD5.h"
#include "client/core/frmAccountPassword.h"
#include "client/core/frmAlert.h"
#include "client/core/frmError.h"
#include "client/core/var.h"
#include "controls/SuperList.h"
#include "platform/bar/ActionBar.h"
#include "platform/core/Password.h"
#include "platform/ui/Messages.h"
#include "tests/client/core/ClientTestKit.h"
#include "tests/support/TestMain.h"

#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <memory>

using namespace orvo::client;

using namespace orvo;
using ui::Messages;

// Drives a real frmAccountPassword against the person table and reads the rows back by SQL to see
// what a save wrote. init() puts back the same three people and the login in var::userID and
// var::userAccount before each test, so a test that wants another user sets both before it loads
// the window. Boxes, alerts and errors are recorded by Messages, frmAlert and frmError and
// compared afterwards. The connection DE::cn() is shared by the tests, so a test that closes it
// must reopen it through m_db.
class TestAccount : public QObject {
    Q_OBJECT
    std::unique_ptr<clienttest::ClientDb> m_db;
    // Id of the row init() inserts for "zhang"; set again before every test, because the row is
    // deleted and inserted anew.
    int m_zhang = 0;
    // Id of the administrator's row, looked up once: init() leaves that row in place, so the id
    // holds for the whole run. A password a test gives it stays for the tests that follow.
    int m_admin = 0;

    // Returns account and password in that order, whatever the row's visible flag is, so rows
    // marked deleted can be compared too. Without such a row the list is empty and value(1) on it
    // is an invalid QVariant.
    QVariantList row(int id) {
        return DE::cn()
            .query("select account, password from person where id = ?", {id})
            .visibleRows()
            .value(0);
    }
    // The row's stored digest is of the salted form and belongs to this account and password.
    bool holds(int id, const QString& account, const QString& password) {
        // A null password or a missing row becomes an empty string here, which fails the prefix
        // test, so checkPassword() is not reached.
        const QString digest = row(id).value(1).toString();
        // The salt makes two digests of one password differ, so equality with a fresh digest would
        // prove nothing; checkPassword() has to do the comparison.
        return digest.startsWith(QLatin1String("$argon2id$")) &&
               orvo::core::checkPassword(digest, account, password).matches;
    }
    // Gives the window for the user now in var, loaded but not shown. Tests that look at the focus
    // show and activate it themselves.
    std::unique_ptr<frmAccountPassword> loaded() {
        auto w = std::make_unique<frmAccountPassword>();
        // The unique_ptr owns the window. With delete-on-close left on, close() would delete it
        // too and the pointer would free it a second time.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->load();
        return w;
    }
    // Sets the values by key without the keyboard, so it works on a hidden window and also on a
    // locked field. Blanks are passed on as given.
    static void fill(frmAccountPassword* w, const QString& account, const QString& password,
                     const QString& again) {
        w->fields()->setValueByKey("account", account);
        w->fields()->setValueByKey("password", password);
        w->fields()->setValueByKey("passwordOK", again);
    }
    // Positions follow the field list: 0 account, 1 password, 2 passwordOK. The result is null
    // when the editor is no QLineEdit, so the fields must be loaded before a caller uses it.
    static QLineEdit* editor(frmAccountPassword* w, int position) {
        return qobject_cast<QLineEdit*>(w->fields()->editorAt(position));
    }

private slots:
    void initTestCase() {
        m_db = std::make_unique<clienttest::ClientDb>();
        // The created schema already holds the administrator, so the row is looked up, not
        // inserted.
        m_admin = DE::cn().scalar("select id from person where account = 'admin'").toInt();
        // The people init() inserts carry deptID 3, so this department has to exist first.
        DE::cn().insert("insert into department (id, deptName, visible) values (3, '生产部', 1)");
    }
    void cleanupTestCase() { m_db.reset(); }
    void init() {
        // The null test is needed because in SQL a null account compared with <> gives null, not
        // true, and such a row would survive the delete.
        DE::cn().execute("delete from person where account is null or account <> 'admin'");
        const QString insert =
            "insert into person (name, account, password, deptID, visible) values (?, ?, ?, 3, ?)";
        // The stored digest is of the salted form already: closingWithChanges() expects holds() to
        // accept "old" when nothing was saved.
        m_zhang = int(DE::cn().insert(insert, {"张三", "zhang", MD5::passwordDigest("zhang", "old"), 1}));
        // A live person without a password, whose account counts as taken.
        DE::cn().insert(insert, {"李四", "lisi", QVariant(), 1});
        // visible 0 marks a deleted person; the account "wang" may be used again.
        DE::cn().insert(insert, {"王五", "wang", QVariant(), 0});
        var::userID = m_zhang;
        var::userAccount = "zhang";
        // The three recorders outlive a test. Without the resets, checks such as "exactly one
        // message" would count what earlier tests left.
        Messages::reset();
        frmError::reset();
        frmAlert::reset();
    }

    void loadsTheUsersRow() {
        auto w = loaded();
        QCOMPARE(w->windowTitle(), QString("帐号/密码设置"));
        QCOMPARE(w->fields()->elementCount(), 3);
        QCOMPARE(w->fields()->captionList().mid(0, 3), (QStringList{"帐    号", "新 密 码", "密码确认"}));
        QCOMPARE(w->fields()->getValueByKey("account"), QString("zhang"));
        // The password box starts empty although the row has a digest; the digest is not shown to
        // the user.
        QCOMPARE(w->fields()->getValueByKey("password"), QString());
        QCOMPARE(editor(w.get(), 1)->echoMode(), QLineEdit::Password);
        QCOMPARE(editor(w.get(), 2)->echoMode(), QLineEdit::Password);
        // Limits from the columns' defined sizes.
        QCOMPARE(editor(w.get(), 0)->maxLength(), DE::cn().definedSize("person", "account"));
        // The limit is that of the column that stores the digest, read from the database and not
        // written here as a number, so it follows the schema.
        QCOMPARE(editor(w.get(), 1)->maxLength(), DE::cn().definedSize("person", "password"));
        QVERIFY(!editor(w.get(), 0)->isReadOnly());
        QCOMPARE(w->fields()->Margin(), 150);
        QCOMPARE(w->fields()->CaptionWidth(), 800);
        QVERIFY(!w->isChanged());
        QVERIFY(w->bar()->hasTool("myBand", "save"));
    }

    // Each row gives the three inputs, the expected message and the key of the box that must take
    // the focus. The rows also fix the order of the checks, where an input breaks more than one
    // rule.
    void checks_data() {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("again");
        QTest::addColumn<QString>("message");  // empty: accepted
        QTest::addColumn<QString>("focusKey");
        const QString differ = "输入的密码与确认密码不同,请修改后再作保存!";
        const QString empty = "帐号不能为空,请修改后再作保存!";
        const QString taken = "该帐号已经存在,请修改后再作保存!";
        const QString noPassword = "密码不能为空,请修改后再作保存!";
        QTest::newRow("confirmation differs in case") << "zhang"
                                                      << "abc"
                                                      << "ABC" << differ << "passwordOK";
        // The account is empty as well, yet the expected message is the one about the
        // confirmation: that check comes before the account check.
        QTest::newRow("confirmation checked first") << ""
                                                    << "a"
                                                    << "b" << differ << "passwordOK";
        // Three blanks count as an empty account, so the check trims before it tests.
        QTest::newRow("blank account") << "   "
                                       << "x"
                                       << "x" << empty << "account";
        // " LISI " collides with the stored "lisi": blanks around the account and the case of its
        // letters are ignored in the search.
        QTest::newRow("another live person's account") << " LISI "
                                                       << "x"
                                                       << "x" << taken << "account";
        QTest::newRow("a deleted person's account") << "wang"
                                                    << "x"
                                                    << "x"
                                                    << ""
                                                    << "";
        // The user's own row must be left out of the search, or nobody could keep an account and
        // change only the password.
        QTest::newRow("own account") << "zhang"
                                     << "x"
                                     << "x"
                                     << ""
                                     << "";
        QTest::newRow("own account, empty password") << "zhang"
                                                     << ""
                                                     << "" << noPassword << "password";
        QTest::newRow("administrator's account") << "admin"
                                                 << "x"
                                                 << "x" << taken << "account";
        QTest::newRow("administrator's, other case and blanks") << " Admin "
                                                                << "x"
                                                                << "x" << taken << "account";
        QTest::newRow("new account without password") << "zhang2"
                                                      << ""
                                                      << "" << noPassword << "password";
        QTest::newRow("new account with password") << "zhang2"
                                                   << "p"
                                                   << "p"
                                                   << ""
                                                   << "";
    }
    void checks() {
        QFETCH(QString, account);
        QFETCH(QString, password);
        QFETCH(QString, again);
        QFETCH(QString, message);
        QFETCH(QString, focusKey);
        auto w = loaded();
        // Focus is given only to a window that is shown and active, and the check of focusKey
        // below depends on it.
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QApplication::setActiveWindow(w.get());
        fill(w.get(), account, password, again);
        const QVariantList before = row(m_zhang);
        QCOMPARE(w->checkData(), message.isEmpty());
        // An accepted row ends here without saving; what a save writes is tested in
        // saveWritesAccountAndDigest().
        if (message.isEmpty()) {
            QVERIFY(Messages::shown().isEmpty());
            return;
        }
        QCOMPARE(Messages::shown().size(), 1);
        QCOMPARE(Messages::shown().first().text, message);
        QCOMPARE(Messages::shown().first().icon, ui::Icon::Information);
        // Turns the key into the editor's position, for example "passwordOK" into 2.
        const int position = QStringList{"account", "password", "passwordOK"}.indexOf(focusKey);
        // The focus may arrive only after events have run, so this waits for it, two seconds at
        // the most.
        QVERIFY(QTest::qWaitFor([&] { return w->fields()->editorAt(position)->hasFocus(); }, 2000));
        // A refused save writes nothing.
        QVERIFY(!w->doSave());
        QCOMPARE(row(m_zhang), before);
    }

    // The trailing blank in "zhang2 " is deliberate: it shows that the save stores the account
    // untrimmed, though the checks ignore blanks.
    void saveWritesAccountAndDigest() {
        auto w = loaded();
        fill(w.get(), "zhang2 ", "Secret", "Secret");
        QVERIFY(w->isChanged());
        QVERIFY(w->bar()->clickTool("myBand", "save"));
        QVERIFY(frmError::shown().isEmpty());
        // The account as typed, the digest of that account with the new password.
        QCOMPARE(row(m_zhang).value(0), QVariant("zhang2 "));
        QVERIFY(holds(m_zhang, "zhang2 ", "Secret"));
        QCOMPARE(frmAlert::shown(), QStringList{"保存成功!"});
        // A successful save makes the present values the new baseline for isChanged().
        QVERIFY(!w->isChanged());
        QCOMPARE(var::userAccount, QString("zhang"));  // the running client keeps its login
    }

    // Saving with both password boxes empty is refused for every account, the administrator's
    // included: the window says so, the password box takes the focus and nothing is written.
    void emptyPasswordIsRefused_data() {
        QTest::addColumn<bool>("administrator");
        QTest::newRow("own account") << false;
        QTest::newRow("administrator") << true;
    }
    void emptyPasswordIsRefused() {
        QFETCH(bool, administrator);
        if (administrator) {
            // Must come before loaded(), which picks the row by the login in var.
            var::userID = m_admin;
            var::userAccount = "admin";
        }
        auto w = loaded();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QApplication::setActiveWindow(w.get());
        // Read by var::userID, so the same lines serve both the user and the administrator.
        const QVariantList before = row(var::userID);
        QVERIFY(w->bar()->clickTool("myBand", "save"));
        QCOMPARE(clienttest::messagesShown(), QStringList{"密码不能为空,请修改后再作保存!"});
        QVERIFY(QTest::qWaitFor([&] { return editor(w.get(), 1)->hasFocus(); }, 2000));
        QCOMPARE(row(var::userID), before);
        QVERIFY(frmAlert::shown().isEmpty());
        // Typed in both boxes, the same password saves.
        QTest::keyClicks(editor(w.get(), 1), "Secret");
        QTest::keyClicks(editor(w.get(), 2), "Secret");
        QVERIFY(w->bar()->clickTool("myBand", "save"));
        QCOMPARE(frmAlert::shown(), QStringList{"保存成功!"});
        QVERIFY(holds(var::userID, var::userAccount, "Secret"));
    }

    void administratorChangesOnlyThePassword() {
        var::userID = m_admin;
        // The leading blank and the capital show that the administrator is recognised whatever the
        // case and the blanks of the login.
        var::userAccount = " Admin";
        auto w = loaded();
        QVERIFY(w->isAdministrator());
        QCOMPARE(w->fields()->getValueByKey("account"), QString("admin"));
        QVERIFY(w->fields()->lockedList().value(0));
        // fill() gets past the lock on the account box, so "root" does reach the field; the save
        // must still leave "admin" in the row.
        fill(w.get(), "root", "pw", "pw");
        QVERIFY(w->doSave());
        QCOMPARE(row(m_admin).value(0), QVariant("admin"));
        // The digest has to match the account as it stands in var::userAccount, " Admin", with the
        // new password.
        QVERIFY(holds(m_admin, " Admin", "pw"));
    }

    // The user's row was deleted before the window opened (no fields) or while it was open: a save
    // writes nothing and says why, and closing then asks nothing.
    void deletedRow_data() {
        QTest::addColumn<bool>("beforeOpening");
        QTest::newRow("before opening") << true;
        QTest::newRow("while open") << false;
    }
    void deletedRow() {
        QFETCH(bool, beforeOpening);
        if (beforeOpening)
            DE::cn().execute("update person set visible = 0 where id = ?", {m_zhang});
        auto w = loaded();
        w->show();
        QCOMPARE(w->fields()->elementCount(), beforeOpening ? 0 : 3);
        if (!beforeOpening) {
            QTest::keyClicks(editor(w.get(), 1), "new");
            QTest::keyClicks(editor(w.get(), 2), "new");
            QVERIFY(w->isChanged());
            // The row is only marked as deleted and stays in the table, so row() can still read it
            // before and after the save.
            DE::cn().execute("update person set visible = 0 where id = ?", {m_zhang});
        }
        const QVariantList before = row(m_zhang);
        QVERIFY(w->bar()->clickTool("myBand", "save"));
        QCOMPARE(clienttest::messagesShown(), QStringList{"该记录已被其他用户删除，所做修改未保存。"});
        QCOMPARE(row(m_zhang), before);
        QVERIFY(frmAlert::shown().isEmpty());
        QVERIFY(frmError::shown().isEmpty());
        // The refused save also drops the typed changes. That is why close() succeeds and the
        // message count below stays at one, even in the "while open" case.
        QVERIFY(!w->isChanged());
        QVERIFY(w->close());
        QCOMPARE(Messages::shown().size(), 1);
    }

    void loadFailureIsReported() {
        DE::cn().close();
        auto w = loaded();
        // Reopened before the first check: a failing QCOMPARE returns from the test at once and
        // would leave the connection closed for the following ones.
        m_db->reopen();
        QCOMPARE(frmError::shown().size(), 1);
        QCOMPARE(frmError::shown().first().procName, QString("setDefaultValue"));
        QCOMPARE(w->fields()->elementCount(), 0);
    }

    void saveFailureIsReported() {
        auto w = loaded();
        fill(w.get(), "zhang", "x", "x");
        DE::cn().close();
        // The result is kept and checked only after reopen(), so that a failed check cannot skip
        // the reopening.
        const bool saved = w->doSave();
        m_db->reopen();
        QVERIFY(!saved);
        // The account could not be checked: the check reports it and the save stops there.
        QCOMPARE(frmError::shown().size(), 1);
        QCOMPARE(frmError::shown().first().procName, QString("checkAccountExist"));
        QVERIFY(Messages::shown().isEmpty());
        QVERIFY(frmAlert::shown().isEmpty());
    }

    // Typing after the window is shown counts as a change; closing then asks.
    void closingWithChanges_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("saved");
        QTest::newRow("cancel") << int(ui::AnswerCancel) << false << false;
        QTest::newRow("no") << int(ui::AnswerNo) << true << false;
        QTest::newRow("yes") << int(ui::AnswerYes) << true << true;
    }
    void closingWithChanges() {
        QFETCH(int, answer);
        QFETCH(bool, closes);
        QFETCH(bool, saved);
        // Made without loaded(), because here the window must delete itself on closing. The guard
        // turns null when that happens.
        auto* w = new frmAccountPassword;
        w->load();
        QPointer<frmAccountPassword> guard = w;
        w->show();
        QVERIFY(!w->isChanged());
        QTest::keyClicks(editor(w, 1), "new");
        QTest::keyClicks(editor(w, 2), "new");
        QVERIFY(w->isChanged());
        // The answer has to be queued before Escape is pressed, since the question is asked while
        // the key is handled.
        Messages::queueAnswers({answer});
        QTest::keyClick(w, Qt::Key_Escape);
        // Qt puts off the deletion of a closed window. Sending the deferred deletes here carries
        // it out now, so the guard can be checked without going back to the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(Messages::shown().size(), 1);
        QCOMPARE(Messages::shown().first().text, QString("是否保存所做的修改!"));
        QCOMPARE(Messages::shown().first().buttons, ui::Buttons::YesNoCancel);
        QCOMPARE(Messages::shown().first().title, QString("帐号/密码设置"));
        QCOMPARE(guard.isNull(), closes);
        QVERIFY(holds(m_zhang, "zhang", saved ? "new" : "old"));
        // After "cancel" the window still exists and is deleted here; after the other answers the
        // pointer is null and delete does nothing.
        delete guard.data();
    }
};

// The .moc file is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
ORVO_TEST_MAIN(TestAccount)
#include "tst_account.moc"
