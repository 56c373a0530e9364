// ORVO_DB_TEST: runs on SQLite and PostgreSQL
// Login against live person rows: accounts, passwords, deleted persons, the client globals and
// the deny-list each kind of person gets.
#include "client/core/DE.h"
#include "client/core/DefaultWarrant.h"
#include "client/core/MD5.h"
#include "client/core/frmClient.h"
#include "client/core/frmError.h"
#include "client/core/frmLogin.h"
#include "client/core/frmMain.h"
#include "client/core/var.h"
#include "database/Creator.h"
#include "database/Routines.h"
#include "platform/bar/ActionBar.h"
#include "platform/core/Password.h"
#include "platform/ui/Messages.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestMain.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace orvo::client;

using orvo::ui::Messages;

namespace {

// The same text is expected for an unknown account, a deleted person and a wrong password, and it
// is compared character by character, so a change of wording in the login has to be repeated here.
const QString kNoSuchUser = QStringLiteral("用户名不存在或密码不正确,请重新输入!");

// Most values are ones a login must overwrite: "stale" texts, department -1 and page size 0.
// userID 0 stands for nobody logged in, which the refused logins check for. The three flags are
// the opposite of what NULL columns give, so nullOptionsAndBigIds notices a flag that was not
// assigned.
void resetGlobals() {
    var::userID = 0;
    var::userAccount.clear();
    var::userName = QStringLiteral("stale");
    var::userDeptID = -1;
    var::pageSize = 0;
    var::queryFlag = false;
    var::autoPy = true;
    var::isSound = true;
    var::warrantList = {QStringLiteral("stale")};
    var::warrantLoaded = false;
}

}  // namespace

// Each test gets a new database, filled by init, and a new login window. Two connections are in
// play: m_db->cn() writes and inspects rows, while DE::cn() is the one the login uses. A test
// enters an account and password, by the button or through login(), then looks at the var globals,
// the recorded messages and errors, and whether frmMain or the login window is there.
class TestLogin : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        orvo::database::installRoutines();
        // The handler is replaced by one that does nothing, so a call to it has no effect on the
        // test run.
        frmClient::setEndProgramHandler([] {});
    }

    void init() {
        m_db = std::make_unique<orvo::test::TestDb>(orvo::test::TestDb::Schema);
        auto& cn = m_db->cn();
        // The schema is created without a password the tests could know, so the administrator gets
        // one before any login.
        orvo::database::setAdminPassword(cn, QStringLiteral("Secret1"));
        // NULL and the empty text are two different warrants: NULL leads to the default deny-list,
        // the empty text denies nothing. denyListByRole depends on both rows.
        m_roleNull =
            cn.insert(QStringLiteral("INSERT INTO character (name, warrant) VALUES ('nullRole', NULL)"));
        m_roleEmpty =
            cn.insert(QStringLiteral("INSERT INTO character (name, warrant) VALUES ('emptyRole', '')"));
        // Each entry ends in a comma and a line break. After the breaks are removed the text still
        // ends in a comma, so splitting gives two entries and an empty third one, which
        // globalsFromThePersonRow expects.
        m_roleLines = cn.insert(
            QStringLiteral("INSERT INTO character (name, warrant) VALUES ('lines', ?)"),
            {QStringLiteral("frmMain:mainBar:mnuCstMng:cstList,\r\nfrmMain:mainBar:mnuCstMng:cstArea,\r\n")});
        // A salted digest takes its time to make: one per account for the whole run.
        static QHash<QString, QString> digests;
        // The digest depends on the account as well as the password, so the five or more accounts
        // that share "pw" each need their own. The line feed in the key keeps pairs apart: "ab"
        // with "c" and "a" with "bc" would otherwise share one key.
        auto digest = [](const QString& account, const QString& password) {
            const QString key = account + QLatin1Char('\n') + password;
            if (!digests.contains(key))
                digests.insert(key, MD5::passwordDigest(account, password));
            return digests.value(key);
        };
        // The options list holds deptID, pageSize, autoPy, isSound and queryFlag in that order. In
        // the statement the role stands between the first two, so option 0 is bound before it and
        // options 1 to 4 after it.
        auto person = [&cn, &digest](const QString& account, const QString& password, const QVariant& role,
                                     const QVariantList& options, int visible) {
            return cn.insert(
                QStringLiteral("INSERT INTO person (name, account, password, deptID, characterID, "
                               "pageSize, autoPy, isSound, queryFlag, visible) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                QVariantList{QStringLiteral("张三"), account, digest(account, password), options.value(0),
                             role, options.value(1), options.value(2), options.value(3), options.value(4),
                             visible});
        };
        // A default QVariant is bound as SQL NULL, which is how the rows below leave their options
        // unset.
        const QVariant null;
        m_zhang = person(QStringLiteral("Zhang"), QStringLiteral("pw"), m_roleLines, {7, 50, 1, 1, 0}, 1);
        person(QStringLiteral("gone"), QStringLiteral("pw"), null, {null, null, null, null, null}, 0);
        // Role 0 means no role here, a case of its own beside a role whose warrant is NULL and an
        // id that has no role row.
        m_noRole =
            person(QStringLiteral("norole"), QStringLiteral("pw"), 0, {null, null, null, null, null}, 1);
        person(QStringLiteral("nullrole"), QStringLiteral("pw"), m_roleNull, {null, null, null, null, null},
               1);
        person(QStringLiteral("emptyrole"), QStringLiteral("pw"), m_roleEmpty, {null, null, null, null, null},
               1);
        // No role row has this id, so the lookup finds nothing and the default deny-list has to
        // apply.
        person(QStringLiteral("ghostrole"), QStringLiteral("pw"), 99999, {null, null, null, null, null}, 1);
        // Ids beyond 16 bits.
        cn.execute(
            QStringLiteral(
                "INSERT INTO person (id, name, account, password, visible) VALUES (70000, NULL, ?, ?, 1)"),
            {QStringLiteral("big"), digest(QStringLiteral("big"), QStringLiteral("pw"))});

        // Opened from the connection string of the same database, so the login sees the rows just
        // written. cleanup has to close it before the database goes.
        DE::cn().open(m_db->connectionString());
        Messages::reset();
        frmError::reset();
        resetGlobals();
        // No owner is set. The window goes away by itself after a successful login, and the
        // QPointer then turns null, so the tests can ask whether it still exists.
        m_login = new frmLogin;
    }

    void cleanup() {
        // After a successful login this pointer may already be null, and after a refused one there
        // is no main window; deleting a null pointer does nothing, so both outcomes share one
        // cleanup.
        delete m_login.data();
        delete frmMain::current();
        // The client connection is closed first, so that it is no longer in use when m_db gives up
        // the database.
        DE::cn().close();
        m_db.reset();
    }

    void accountsAndPasswords_data() {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");  // empty: logged in
        QTest::addColumn<QString>("storedAccount");
        QTest::newRow("administrator") << "admin"
                                       << "Secret1"
                                       << ""
                                       << "admin";
        QTest::newRow("administrator in capitals") << "ADMIN"
                                                   << "Secret1"
                                                   << ""
                                                   << "admin";
        // Letter case is ignored in the password too: "SECRET1" opens the account whose password
        // was set as "Secret1".
        QTest::newRow("administrator mixed, password in other case") << "Admin"
                                                                     << "SECRET1"
                                                                     << ""
                                                                     << "admin";
        QTest::newRow("wrong password") << "admin"
                                        << "Secret2" << kNoSuchUser << "";
        QTest::newRow("no such account") << "nobody"
                                         << "pw" << kNoSuchUser << "";
        QTest::newRow("person, other letter case") << "zHANG"
                                                   << "PW"
                                                   << ""
                                                   << "Zhang";
        QTest::newRow("deleted person") << "gone"
                                        << "pw" << kNoSuchUser << "";
        // The digest is formed from the account as typed: blanks around it change the digest.
        QTest::newRow("blank after the account") << "admin "
                                                 << "Secret1" << kNoSuchUser << "";
        QTest::newRow("empty account") << ""
                                       << "Secret1" << QStringLiteral("请输入登录帐号!") << "";
        // Only a truly empty account gets the request to enter one. A single blank is looked up
        // like other accounts and fails with the general message.
        QTest::newRow("blank account is an account") << " "
                                                     << "" << kNoSuchUser << "";
    }
    void accountsAndPasswords() {
        QFETCH(QString, account);
        QFETCH(QString, password);
        QFETCH(QString, message);
        QFETCH(QString, storedAccount);
        // The window is shown first because a refused login is checked by the window still being
        // visible.
        m_login->show();
        m_login->accountBox()->setText(account);
        m_login->passwordBox()->setText(password);
        // Clicks the real button, so the link from the button to the login is tested as well; most
        // other tests call doLogin directly.
        QTest::mouseClick(m_login->loginButton(), Qt::LeftButton);
        if (message.isEmpty()) {
            QVERIFY(Messages::shown().isEmpty());
            QVERIFY(frmMain::current());
            QVERIFY(frmMain::current()->isVisible());
            // The window is not destroyed within the click but later, from the event loop.
            // QTRY_VERIFY keeps the loop running until the pointer is null.
            QTRY_VERIFY(m_login.isNull());
            // The global takes the spelling of the person row, not the typed one: "zHANG" gives
            // "Zhang".
            QCOMPARE(var::userAccount, storedAccount);
            QVERIFY(var::userID > 0);
        } else {
            // Exactly one message, so a refusal is neither silent nor reported twice.
            QCOMPARE(Messages::shown().size(), 1);
            QCOMPARE(Messages::shown().first().text, message);
            QVERIFY(!frmMain::current());
            QVERIFY(m_login && m_login->isVisible());
            QCOMPARE(var::userID, 0);
        }
    }

    void globalsFromThePersonRow() {
        QVERIFY(login(QStringLiteral("Zhang"), QStringLiteral("pw")));
        QCOMPARE(var::userID, int(m_zhang));
        QCOMPARE(var::userName, QStringLiteral("张三"));
        QCOMPARE(var::userDeptID, 7);
        QCOMPARE(var::pageSize, 50);
        // These three flags equal the values from resetGlobals, so this test alone would not
        // notice a missing assignment; nullOptionsAndBigIds expects the opposite of each.
        QCOMPARE(var::autoPy, true);
        QCOMPARE(var::isSound, true);
        QCOMPARE(var::queryFlag, false);
        // A warrant stored with line breaks reads as if they were not there.
        QCOMPARE(var::warrantList,
                 (QStringList{QStringLiteral("frmMain:mainBar:mnuCstMng:cstList"),
                              QStringLiteral("frmMain:mainBar:mnuCstMng:cstArea"), QString()}));
        auto* bar = frmMain::current()->mainBar();
        // cstList is on the deny-list of the role and hidden. cstTotal, in the same menu, is not
        // listed and must stay, which shows that single tools are hidden and not the menu as a
        // whole.
        QVERIFY(!bar->tool(QStringLiteral("mnuCstMng"), QStringLiteral("cstList"))->isVisible());
        QVERIFY(bar->tool(QStringLiteral("mnuCstMng"), QStringLiteral("cstTotal"))->isVisible());
    }

    void nullOptionsAndBigIds() {
        QVERIFY(login(QStringLiteral("big"), QStringLiteral("pw")));
        QCOMPARE(var::userID, 70000);
        QCOMPARE(var::userName, QString());
        QCOMPARE(var::userDeptID, 0);
        // NULL options do not all turn into zero: the page size becomes 20 and queryFlag becomes
        // true, while the department becomes 0 and the other two flags false.
        QCOMPARE(var::pageSize, 20);
        QCOMPARE(var::queryFlag, true);
        QCOMPARE(var::autoPy, false);
        QCOMPARE(var::isSound, false);
    }

    void denyListByRole_data() {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("defaultList");
        QTest::addColumn<bool>("menusVisible");
        QTest::newRow("administrator") << "ADMIN"
                                       << "Secret1" << false << true;
        QTest::newRow("no role") << "norole"
                                 << "pw" << true << false;
        QTest::newRow("role with NULL warrant") << "nullrole"
                                                << "pw" << true << false;
        QTest::newRow("role that does not exist") << "ghostrole"
                                                  << "pw" << true << false;
        // An empty warrant is a list that denies nothing, so this role sees the same menus as the
        // administrator.
        QTest::newRow("role with empty warrant") << "emptyrole"
                                                 << "pw" << false << true;
    }
    void denyListByRole() {
        QFETCH(QString, account);
        QFETCH(QString, password);
        QFETCH(bool, defaultList);
        QFETCH(bool, menusVisible);
        QVERIFY(login(account, password));
        // resetGlobals set this to false, so the login itself must have marked the list as loaded,
        // even when the list is empty.
        QVERIFY(var::warrantLoaded);
        if (defaultList)
            QCOMPARE(var::warrantList,
                     orvo::client::DefaultWarrant::entries(orvo::client::DefaultWarrant::oneLine()));
        else
            QVERIFY(var::warrantList.isEmpty());
        // The default text is stored for each kind of person, also where the list in force is a
        // different one.
        QCOMPARE(var::defaultWarrant, orvo::client::DefaultWarrant::oneLine());
        auto* bar = frmMain::current()->mainBar();
        // One tool of the top band and one inside a menu are looked at, so the deny-list has to
        // reach both levels.
        QCOMPARE(bar->tool(QStringLiteral("bandMnu"), QStringLiteral("mnuSysMng"))->isVisible(),
                 menusVisible);
        QCOMPARE(bar->tool(QStringLiteral("mnuModelTotal"), QStringLiteral("modelFixTotal"))->isVisible(),
                 menusVisible);
        // Help stays visible in each row, with the default deny-list too, so a person without a
        // role still has a menu to use.
        QVERIFY(bar->tool(QStringLiteral("bandMnu"), QStringLiteral("mnuHelp"))->isVisible());
    }

    void administratorTest_data() {
        QTest::addColumn<QString>("account");
        QTest::addColumn<bool>("administrator");
        QTest::newRow("admin") << "admin" << true;
        QTest::newRow("ADMIN") << "ADMIN" << true;
        // Blanks are ignored by this test, while a login as "admin " still fails, because its
        // digest is formed from the text as typed.
        QTest::newRow("blanks around") << " Admin " << true;
        QTest::newRow("other") << "admins" << false;
        QTest::newRow("empty") << "" << false;
    }
    void administratorTest() {
        QFETCH(QString, account);
        QFETCH(bool, administrator);
        QCOMPARE(frmLogin::isAdministrator(account), administrator);
    }

    // A digest of an earlier installation (unsalted MD5) logs in once and is replaced by the
    // salted form at that login; the same password keeps working, a wrong one never upgrades.
    void oldDigestIsReplacedAtTheFirstLogin() {
        auto& cn = m_db->cn();
        const QString old = orvo::core::legacyPasswordDigest(QStringLiteral("zs"), QStringLiteral("abc"));
        // visible is not given, so the login below also relies on the column default counting as
        // not deleted.
        const qint64 zs =
            cn.insert(QStringLiteral("INSERT INTO person (name, account, password) VALUES (?, ?, ?)"),
                      {QStringLiteral("张三"), QStringLiteral("zs"), old});
        // Reads through the connection of the test, not that of the login, so it shows what really
        // reached the database.
        auto stored = [&cn, zs] {
            return cn.scalar(QStringLiteral("SELECT password FROM person WHERE id = ?"), {zs}).toString();
        };
        // The wrong password comes first, while the old digest is still stored; afterwards there
        // would be nothing left to upgrade and the check would prove nothing.
        QVERIFY(!login(QStringLiteral("zs"), QStringLiteral("abd")));
        QCOMPARE(stored(), old);

        QVERIFY(login(QStringLiteral("ZS"), QStringLiteral("abc")));
        QCOMPARE(var::userID, int(zs));
        const QString salted = stored();
        QVERIFY2(salted.startsWith(QLatin1String("$argon2id$")), qPrintable(salted));
        // The prefix alone would also match a text that was cut short; the length shows that the
        // whole digest was stored.
        QCOMPARE(salted.size(), 97);

        // The first login opened a main window and used up its login window, so the second login
        // needs a fresh start on both sides.
        delete frmMain::current();
        m_login = new frmLogin;
        QVERIFY(login(QStringLiteral("zs"), QStringLiteral("ABC")));
        QCOMPARE(stored(), salted);  // nothing to replace any more
    }

    // An empty password never logs in, whatever is stored for the account: the digest of an empty
    // password (the old unsalted form or the salted one) is told to have a password set and is left
    // as it is; an account with a password of its own, or with no digest, is refused as any wrong
    // password is.
    void emptyPasswordNeverLogsIn_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("emptyStored");
        QTest::newRow("old digest of an empty password")
            << orvo::core::legacyPasswordDigest(QStringLiteral("kong"), QString()) << true;
        QTest::newRow("salted digest of an empty password")
            << MD5::passwordDigest(QStringLiteral("kong"), QString()) << true;
        QTest::newRow("old digest of a password")
            << orvo::core::legacyPasswordDigest(QStringLiteral("kong"), QStringLiteral("pw")) << false;
        QTest::newRow("salted digest of a password")
            << MD5::passwordDigest(QStringLiteral("kong"), QStringLiteral("pw")) << false;
        // QString("") is empty but not null, whereas QString() in the next row is null. The test
        // turns the first into an empty text in the column and the second into SQL NULL.
        QTest::newRow("empty text") << QString("") << false;
        QTest::newRow("NULL") << QString() << false;
    }
    void emptyPasswordNeverLogsIn() {
        QFETCH(QString, stored);
        QFETCH(bool, emptyStored);
        auto& cn = m_db->cn();
        const qint64 kong =
            cn.insert(QStringLiteral("INSERT INTO person (name, account, password) VALUES (?, ?, ?)"),
                      {QStringLiteral("孔"), QStringLiteral("kong"), stored.isNull() ? QVariant() : stored});
        m_login->show();
        m_login->accountBox()->setText(QStringLiteral("Kong"));
        m_login->passwordBox()->clear();
        QTest::mouseClick(m_login->loginButton(), Qt::LeftButton);
        QCOMPARE(Messages::shown().size(), 1);
        // Only a stored digest of an empty password earns the special text. An account that has a
        // password, or no digest at all, gets the general refusal.
        QCOMPARE(Messages::shown().first().text, emptyStored ? frmLogin::emptyPasswordText() : kNoSuchUser);
        QVERIFY(!frmMain::current());
        QVERIFY(m_login && m_login->isVisible());
        QCOMPARE(var::userID, 0);
        // A refused login must not write: even the old digest of an empty password stays in its
        // old form. NULL reads back as an empty text, which equals the null QString of that row.
        QCOMPARE(cn.scalar(QStringLiteral("SELECT password FROM person WHERE id = ?"), {kong}).toString(),
                 stored);
    }

    void databaseErrorKeepsTheWindow() {
        DE::cn().close();
        m_login->accountBox()->setText(QStringLiteral("admin"));
        m_login->passwordBox()->setText(QStringLiteral("Secret1"));
        // doLogin is called directly because its return value is part of the check. The failed
        // query has to be caught inside it: it returns false and one error is recorded.
        QVERIFY(!m_login->doLogin());
        QCOMPARE(frmError::shown().size(), 1);
        QVERIFY(!frmError::shown().first().procName.isEmpty());
        QVERIFY(m_login);
        QVERIFY(!frmMain::current());
        QCOMPARE(var::userID, 0);
    }

private:
    // Skips the button and works on a window that was never shown. m_login must exist, so a test
    // that logs in again after a success has to create a new frmLogin first.
    bool login(const QString& account, const QString& password) {
        m_login->accountBox()->setText(account);
        m_login->passwordBox()->setText(password);
        return m_login->doLogin();
    }

    std::unique_ptr<orvo::test::TestDb> m_db;
    QPointer<frmLogin> m_login;
    qint64 m_zhang = 0;
    qint64 m_noRole = 0;
    qint64 m_roleNull = 0;
    qint64 m_roleEmpty = 0;
    qint64 m_roleLines = 0;
};

ORVO_TEST_MAIN(TestLogin)
#include "tst_login.moc"
