// The database password tool on the engine of the run (ORVO_DB_TEST). PostgreSQL: on a cluster
// of the test's own that checks passwords, the window changes the login's password (the old one
// refused afterwards, the new one accepted, the server's stored copy updated); an empty or
// mismatched new password and a wrong old one change nothing. SQLite: there is no login, and the
// tool says so and ends. The verifier itself is checked against independently computed values.
#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/DbError.h"
#include "platform/ui/Messages.h"
#include "server/registry/RegEdit.h"
#include "server/registry/ServerSettings.h"
#include "tests/support/PgCluster.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestMain.h"
#include "tools/dbpass/ScramVerifier.h"
#include "tools/dbpass/frmDbpass.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace orvo;
using dbpass::frmDbpass;
using ui::Messages;
namespace settings = orvo::server::settings;

namespace {

// The tool shows this one text for a wrong old password and for a server that does not run. It is
// compared whole, with carriage returns as its line breaks.
const QString kWrongOld = QStringLiteral(
    "您输入旧密码不正确或数据服务器未运行\r请检查旧密码输入是否正确及数据服务运行情况！\r\r"
    "密码设置失败！");

bool postgres() {
    return test::TestDb::engineFromEnvironment() == db::Engine::PostgreSQL;
}

}  // namespace

class TestDbpass : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Stays null on SQLite. logsIn reads its port, so it may be called on PostgreSQL alone.
    std::unique_ptr<test::PgCluster> m_cluster;

    void setServerValue(const QString& name, const QString& text) {
        QVERIFY(regedit::createKey(regedit::Root::LocalMachine, settings::keyPath()));
        regedit::setKeyValue(regedit::Root::LocalMachine, settings::keyPath(), name, text);
    }
    // Each call opens a connection of its own, so the server checks the password anew. Every
    // DbError counts as a refusal, even one with another cause, which is why the tests also check
    // that the right password is accepted.
    bool logsIn(const QString& user, const QString& password) {
        try {
            db::Connection cn;
            return cn.open(db::ConnectionString::build(db::Engine::PostgreSQL, user, password,
                                                       QStringLiteral("127.0.0.1"), QStringLiteral("orvo"),
                                                       m_cluster->port()));
        } catch (const db::DbError&) {
            return false;
        }
    }

private slots:
    void initTestCase() {
        // Comes before the first setServerValue, so the settings below go into the test's folder
        // and not into the machine's own store.
        regedit::setStoreFile(m_dir.filePath(QStringLiteral("machine.ini")));
        setServerValue(QStringLiteral("DataEngine"),
                       postgres() ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite"));
        if (!postgres())
            return;
        m_cluster =
            std::make_unique<test::PgCluster>(QStringLiteral("orvo"), test::PgCluster::Logins::Passwords);
        db::Connection admin;
        admin.open(m_cluster->connectionString());
        // An ordinary login, not the cluster's administrator: the window has to change the
        // password with the rights of the user himself.
        admin.execute(QStringLiteral("CREATE ROLE clerk LOGIN PASSWORD 'alt und gut'"));
        admin.execute(QStringLiteral("GRANT CONNECT ON DATABASE orvo TO clerk"));
        setServerValue(QStringLiteral("DataPort"), QString::number(m_cluster->port()));
        // The stored copy starts out equal to the role's password. The window takes its user name
        // from here, and changePassword checks that both copies change together.
        settings::storeLogin(QStringLiteral("clerk"), QStringLiteral("alt und gut"));
    }
    void cleanupTestCase() {
        m_cluster.reset();
        regedit::setStoreFile(QString());
    }
    // Runs before each test function and each data row, so the message counts in a test start at
    // zero.
    void init() { Messages::reset(); }

    void verifier_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("verifier");
        // The parts are the scheme, the iteration count, the salt, the stored key and the server
        // key, as PostgreSQL keeps them for a role.
        QTest::newRow("ascii")
            << "pencil"
            << "SCRAM-SHA-256$4096:W20BgU6FTQ8zgMtIAtm6mU==$WG5d8oPm3OtcPnkdi4Uo7BkeZkBFzpcXkuLmtbsT4qY="
               ":wfPLwcE6nTWhTAmQ7tl2KeoiWGPlZqQxSrmfPwDl2dU=";
        QTest::newRow("chinese and a blank")
            << "密码 1"
            << "SCRAM-SHA-256$4096:W20BgU6FTQ8zgMtIAtm6mU==$vV2JIZ/30M+NzYU6Tr27//"
               "V5PrpnCJLVYFUSsdq/xn8=:y/acFnlJy/ug63037ghkhBzbCzUIjfk+ZsX9PnGt7Fo=";
    }
    void verifier() {
        QFETCH(QString, password);
        QFETCH(QString, verifier);
        // The salt and the count are given here because a random salt would make the result
        // different on each call and leave nothing to compare.
        QCOMPARE(dbpass::scramVerifier(password, QByteArray::fromBase64("W20BgU6FTQ8zgMtIAtm6mU=="), 4096),
                 verifier);
        // A fresh salt each time.
        QVERIFY(dbpass::scramVerifier(password) != dbpass::scramVerifier(password));
    }

    void saslPrep_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("prepared");
        QTest::newRow("plain") << "abc" << QByteArray("abc");
        // A space outside ASCII is mapped to the plain one, so both ways of typing it give the
        // same password.
        QTest::newRow("no-break space") << QStringLiteral("a\u00A0b") << QByteArray("a b");
        QTest::newRow("soft hyphen dropped") << QStringLiteral("a\u00ADb") << QByteArray("ab");
        // Compatibility normalisation splits the single character U+FB01 into f and i, so with the
        // x that follows the result is fix.
        QTest::newRow("ligature") << QStringLiteral("\uFB01x") << QByteArray("fix");
        QTest::newRow("full-width digit") << QStringLiteral("\uFF11") << QByteArray("1");
        // A control character is prohibited, so the preparation is given up and the raw UTF-8 is
        // used. The ligature stays whole too, unlike in the row above, which shows that no
        // half-prepared text comes back.
        QTest::newRow("control character: as it is")
            << QStringLiteral("\uFB01\u0007") << QStringLiteral("\uFB01\u0007").toUtf8();
    }
    void saslPrep() {
        QFETCH(QString, password);
        QFETCH(QByteArray, prepared);
        QCOMPARE(dbpass::saslPrep(password), prepared);
    }

    void embeddedDatabaseHasNoLogin() {
        if (postgres()) {
            QVERIFY(frmDbpass::engineCheck());
            return;
        }
        // The check itself shows the message and returns false, so its caller has nothing more to
        // say before it ends.
        QVERIFY(!frmDbpass::engineCheck());
        QCOMPARE(Messages::shown().size(), 1);
        QCOMPARE(Messages::shown().first().title, frmDbpass::kTitle);
        QCOMPARE(Messages::shown().first().icon, ui::Icon::Information);
    }

    // The window through its fields and keys: refusals first (nothing changes), then the change.
    void changePassword() {
        if (!postgres())
            return;
        frmDbpass window;
        window.show();
        window.activateWindow();
        // Key input and the focus check further down need the window to be active.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(window.userName()->text(), QStringLiteral("clerk"));
        QVERIFY(!window.userName()->isEnabled());
        struct Case {
            const char* old;
            const char* fresh;
            const char* check;
            QString shown;
        };
        // The first case differs in one capital letter. In the second the two empty fields agree,
        // so the comparison cannot catch it. The third passes both checks and fails on the old
        // password. It has to stay last, because the focus is checked after the loop.
        const QList<Case> refused{
            {"alt und gut", "neu", "Neu", QStringLiteral("密码校验不通过，请检查输入的新密码是否正确!")},
            {"alt und gut", "", "", QStringLiteral("新密码不能为空！")},
            {"falsch", "neu", "neu", kWrongOld},
        };
        for (const Case& c : refused) {
            Messages::reset();
            // keyClicks types into what a field already holds, so text left from the previous case
            // would mix with the new.
            for (QLineEdit* e : {window.oldPassword(), window.newPassword(), window.newPasswordCheck()})
                e->clear();
            QTest::keyClicks(window.oldPassword(), QString::fromUtf8(c.old));
            QTest::keyClicks(window.newPassword(), QString::fromUtf8(c.fresh));
            QTest::keyClicks(window.newPasswordCheck(), QString::fromUtf8(c.check));
            QTest::keyClick(window.newPasswordCheck(), Qt::Key_Return);
            QCOMPARE(Messages::shown().size(), 1);
            QCOMPARE(Messages::shown().first().text, c.shown);
            QCOMPARE(Messages::shown().first().title, frmDbpass::kTitle);
            // A refusal must leave both sides alone: the role's password on the server and the
            // copy in the settings.
            QVERIFY(logsIn(QStringLiteral("clerk"), QStringLiteral("alt und gut")));
            QCOMPARE(settings::storedPassword(), QStringLiteral("alt und gut"));
        }
        QVERIFY(window.oldPassword()->hasFocus());  // after the wrong old password

        Messages::reset();
        // Blanks, characters outside ASCII and single quotes in one password. A quote put
        // unescaped into an SQL string would end it early.
        const QString fresh = QStringLiteral("Neues Kennwort 新密码 'x'");
        window.oldPassword()->setText(QStringLiteral("alt und gut"));
        window.newPassword()->setText(fresh);
        window.newPasswordCheck()->setText(fresh);
        // The refusals went through the Return key, so the button is tried here.
        QTest::mouseClick(window.btnOk(), Qt::LeftButton);
        QCOMPARE(Messages::shown().size(), 1);
        QCOMPARE(Messages::shown().first().text, QStringLiteral("本机数据库密码修改成功！"));
        QVERIFY(!logsIn(QStringLiteral("clerk"), QStringLiteral("alt und gut")));
        QVERIFY(logsIn(QStringLiteral("clerk"), fresh));
        // The server's stored login follows, so that it keeps connecting.
        QCOMPARE(settings::storedUser(), QStringLiteral("clerk"));
        QCOMPARE(settings::storedPassword(), fresh);
        // Logs in with exactly what the settings return, so a password damaged on its way into or
        // out of the store would show.
        QVERIFY(logsIn(settings::storedUser(), settings::storedPassword()));
        // Success does not close the window; the Escape key does.
        QVERIFY(window.isVisible());
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
    }
};

// Registers the class under the name dbpass, with the full application setup that its widgets
// need.
ORVO_TEST_MAIN(TestDbpass)
#include "tst_dbpass.moc"
