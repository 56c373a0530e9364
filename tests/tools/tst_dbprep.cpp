// The database installer on the engine of the run (ORVO_DB_TEST): its command line, the file
// check, a clean install, an existing database kept or backed up and replaced, a failed install
// that leaves the old database in place, the login loop, and its two dialogs.
#include "platform/core/Password.h"
#include "platform/core/Settings.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"
#include "platform/ui/Messages.h"
#include "server/registry/RegEdit.h"
#include "server/registry/ServerSettings.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestMain.h"
#include "tools/dbprep/Installer.h"
#include "tools/dbprep/frmAdminPassword.h"
#include "tools/dbprep/frmLogin.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using namespace orvo;
using dbprep::Installer;
using dbprep::Login;
using ui::Messages;

namespace {

// File names the installer is given with -M and -L. init copies both into the program folder under
// these names, and the tests that remove or spoil a shipped file find it there by the same names.
const QString kShippedDb = QStringLiteral("ORVO.sqlite");
const QString kShippedScript = QStringLiteral("ORVO-postgresql.sql");
// The line breaks are carriage returns, and commandLine compares the text character for character.
// A refused command line is expected as kWrong, two carriage returns and then this text.
const QString kUsage = QStringLiteral(
    "参数：\r-M DataMdfFileName\r-L DataLdfFileName\r-S SQLServerDataPath\r"
    "-N DataBaseName\r-V isShow");
const QString kWrong = QStringLiteral("参数不正确！");
const QString kNoFiles = QStringLiteral("数据库文件不存在，退出安装程序！");
const QString kNoLogin =
    QStringLiteral("安装程序连接不上本机数据库，可能是用户名及密码输入不正确，请重新输入。");
const QString kFailed = QStringLiteral("数据库安装失败，单击\"确定\"结束安装程序！");

// Reads one value from the server's settings key. The tests judge the outcome of a run mainly by
// "dbprep", which holds "Yes" or "No", and by "DataVersion".
QString serverValue(const QString& name) {
    return regedit::getKeyValue(regedit::Root::LocalMachine, server::settings::keyPath(), name);
}

// The key is created before the value is written, because init calls this on a store file that
// does not exist yet. QVERIFY returns from the function it stands in, so this helper has to return
// void.
void setServerValue(const QString& name, const QString& text) {
    QVERIFY(regedit::createKey(regedit::Root::LocalMachine, server::settings::keyPath()));
    regedit::setKeyValue(regedit::Root::LocalMachine, server::settings::keyPath(), name, text);
}

// The texts of the message boxes shown since the last Messages::reset, in the order shown.
// Comparing the whole list also proves that no further box came up.
QStringList shownTexts() {
    QStringList out;
    for (const ui::MessageRequest& r : Messages::shown())
        out << r.text;
    return out;
}

bool postgresDbprep() {
    return test::TestDb::engineFromEnvironment() == db::Engine::PostgreSQL;
}

// The login the test server accepts, taken from the environment. The same two variables feed
// postgresString, so the checks and the installer reach the server as the same user.
Login testLogin() {
    return {qEnvironmentVariable("PGUSER"), qEnvironmentVariable("PGPASSWORD")};
}

}  // namespace

// Each test runs the real Installer against a program folder and a data folder inside a temporary
// directory, with its two dialogs replaced by callbacks that answer from the members below. A test
// sets the answers and the queued message replies first, calls runInstaller, and then looks at the
// messages shown, the recorded values, the files and whether the administrator can log in. init
// must have run before any helper is used, because the paths come from m_dir and the database
// names from m_name.
class TestDbprep : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // It goes to the installer in mixed case. The SQLite file keeps that spelling, while on
    // PostgreSQL the database is looked up in lower case.
    QString m_name;  // the database's name, of this run alone on the shared server
    // Counts calls of the login callback, so that a test can tell a login taken from the settings
    // file from one asked for.
    int m_loginsAsked = 0;
    QList<std::optional<Login>> m_logins;  // the dialog's answers, in order
    // What the administrator password callback answers; an empty text stands for a cancelled
    // dialog.
    QString m_adminPassword;

    QString program() const { return m_dir->filePath(QStringLiteral("program")); }
    // init does not create this folder. Its absence after a refused run therefore shows that the
    // installer stopped before it wrote there.
    QString data() const { return m_dir->filePath(QStringLiteral("data")); }
    // Where the installer is expected to put the SQLite database: the -S folder, then the -N name
    // with ".sqlite". With process id 4711 the file is data/Orvo_dbprep_4711.sqlite.
    QString sqliteFile() const { return QDir(data()).filePath(m_name + QStringLiteral(".sqlite")); }
    // A complete, valid command line. Extra arguments go at the end, which is how login adds -V.
    QStringList arguments(const QStringList& extra = {}) const {
        return QStringList{QStringLiteral("-M"), kShippedDb, QStringLiteral("-L"), kShippedScript,
                           QStringLiteral("-S"), data(),     QStringLiteral("-N"), m_name} +
               extra;
    }

    // Connects with the test's own login rather than the one given to the installer, so checks and
    // clearing up still work in the tests that feed it wrong passwords.
    QString postgresString(const QString& database) const {
        return db::ConnectionString::build(db::Engine::PostgreSQL, qEnvironmentVariable("PGUSER"),
                                           qEnvironmentVariable("PGPASSWORD"), qEnvironmentVariable("PGHOST"),
                                           database, qEnvironmentVariableIntValue("PGPORT"));
    }

    // Removes what a test may have left on the shared server: the database itself and one of the
    // same name with "_install" added. The names are lower-cased here because a quoted name keeps
    // its case in PostgreSQL.
    void dropPostgres() {
        if (!postgresDbprep())
            return;
        db::Connection cn;
        // PostgreSQL refuses to drop the database a session is connected to, so the session goes
        // to the server's "postgres" database instead.
        cn.open(postgresString(QStringLiteral("postgres")));
        for (const QString& name : {m_name.toLower(), m_name.toLower() + QStringLiteral("_install")})
            cn.execute(QStringLiteral("DROP DATABASE IF EXISTS \"%1\"").arg(name));
    }

    // The login the installer finds in its settings file.
    void writeLoginFile(const Login& login) {
        const QString file = Installer::settingsFile();
        {
            // The inner block ends the life of the QSettings object, which writes the file out.
            // The permissions below must come after that, when the file is there with its
            // contents.
            QSettings ini(file, QSettings::IniFormat);
            ini.setValue(QStringLiteral("login/name"), login.name);
            ini.setValue(QStringLiteral("login/password"), login.password);
        }
        // The owner alone may read and write the file. This matters to the installer: the last
        // part of login shows that it passes over a file which others can read.
        QVERIFY(QFile(file).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }

    // Runs the installer once, with the two dialogs replaced. A new Installer is built for each
    // run, so whatever one run leaves to the next lies in files, settings and the database.
    void runInstaller(const QStringList& args) {
        Installer installer(program());
        installer.askLogin = [this](const QString&) {
            ++m_loginsAsked;
            // Each call uses up one answer. When the list is empty the callback answers like a
            // cancelled dialog, so a login that is refused once too often ends the run instead of
            // asking forever.
            return m_logins.isEmpty() ? std::nullopt : m_logins.takeFirst();
        };
        // The return type is spelled out because the two return statements have different types,
        // std::nullopt and QString, from which a lambda cannot deduce one.
        installer.askAdminPassword = [this]() -> std::optional<QString> {
            if (m_adminPassword.isEmpty())
                return std::nullopt;
            return m_adminPassword;
        };
        installer.run(args);
    }

    // Whether the installed database lets the administrator in with this password.
    bool adminLogsIn(const QString& password) {
        db::Connection cn;
        if (postgresDbprep())
            cn.open(postgresString(m_name.toLower()));
        else
            cn.open(db::ConnectionString::build(db::Engine::SQLite, {}, {}, sqliteFile()));
        // Reads the stored password of the account "admin" straight from the table and lets
        // checkPassword compare it. The test thus depends neither on the format it is stored in
        // nor on the server's login code.
        const QString stored = cn.scalar(QStringLiteral("SELECT password FROM person WHERE account = ?"),
                                         {QStringLiteral("admin")})
                                   .toString();
        return core::checkPassword(stored, QStringLiteral("admin"), password).matches;
    }

    // Puts a first database in place for the tests that need an existing one. A first install asks
    // nothing, so the queued Yes is not called for; the callers reset the messages before they
    // queue their own answers.
    void install(const QString& adminPassword) {
        m_adminPassword = adminPassword;
        Messages::queueAnswers({ui::AnswerYes});
        runInstaller(arguments());
        QCOMPARE(serverValue(QStringLiteral("dbprep")), QStringLiteral("Yes"));
    }

private slots:
    void init() {
        // Assigning a new directory destroys the one of the test before, along with its files, so
        // no test sees the databases or backups of another.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // The store must be redirected before the first setServerValue below, so that the values
        // go into the temporary directory.
        regedit::setStoreFile(m_dir->filePath(QStringLiteral("machine.ini")));
        QVERIFY(QDir().mkpath(program()));
        const QString shipped = QCoreApplication::applicationDirPath() + QStringLiteral("/../share/");
        // The tests work on copies, since some of them delete or overwrite a shipped file. The
        // originals come from the share folder next to the folder of the test program.
        QVERIFY(QFile::copy(shipped + kShippedDb, QDir(program()).filePath(kShippedDb)));
        QVERIFY(QFile::copy(shipped + kShippedScript, QDir(program()).filePath(kShippedScript)));
        // The process id keeps test runs that share one server apart. The name has to be set
        // before dropPostgres, which derives the names it drops from it.
        m_name = QStringLiteral("Orvo_dbprep_%1").arg(::getpid());
        setServerValue(QStringLiteral("DataEngine"),
                       postgresDbprep() ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite"));
        if (postgresDbprep()) {
            setServerValue(QStringLiteral("DataPort"), qEnvironmentVariable("PGPORT"));
            writeLoginFile(testLogin());
        }
        // Dropped here as well as in cleanup, because a run that was killed never reached its
        // cleanup and a later process can get the same id.
        dropPostgres();
        Messages::reset();
        m_loginsAsked = 0;
        m_logins.clear();
        // A password that is not empty, so a test that does not care about it gets through the
        // password question without setting one.
        m_adminPassword = QStringLiteral("Erste Wahl 1");
    }
    void cleanup() {
        dropPostgres();
        regedit::setStoreFile(QString());
        Messages::reset();
    }

    // A blank command line says how to call the program and writes nothing; a wrong one says so
    // as well and records the failure. Nothing is installed either way.
    void commandLine_data() {
        // Each refused row departs from a valid command line in one point, so its name tells which
        // check has failed. The third column is what "dbprep" must hold afterwards; an unset value
        // compares equal to the empty text, as QString treats null and empty alike.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("dbprep");
        QTest::newRow("nothing") << QStringList() << kUsage << "";
        QTest::newRow("blanks") << QStringList{"  "} << kUsage << "";
        QTest::newRow("no database name")
            << QStringList{"-M", "a", "-L", "b", "-S", "/tmp"} << kWrong + "\r\r" + kUsage << "No";
        QTest::newRow("no data folder")
            << QStringList{"-M", "a", "-L", "b", "-N", "ORVO"} << kWrong + "\r\r" + kUsage << "No";
        QTest::newRow("unknown option") << QStringList{"-M", "a", "-L", "b", "-S", "/tmp", "-N", "ORVO", "-X"}
                                        << kWrong + "\r\r" + kUsage << "No";
        QTest::newRow("value missing")
            << QStringList{"-M", "a", "-L", "b", "-S", "/tmp", "-N"} << kWrong + "\r\r" + kUsage << "No";
        QTest::newRow("stray argument") << QStringList{"-M", "a", "-L", "b", "-S", "/tmp", "-N", "ORVO", "x"}
                                        << kWrong + "\r\r" + kUsage << "No";
        // The name becomes part of a file name, so one that leads out of the data folder is
        // refused.
        QTest::newRow("name with a path") << QStringList{"-M", "a", "-L", "b", "-S", "/tmp", "-N", "../ORVO"}
                                          << kWrong + "\r\r" + kUsage << "No";
        // The name also becomes the name of a database. A double quote would end a quoted name in
        // SQL and let the rest be read as statements.
        QTest::newRow("name that is no identifier")
            << QStringList{"-M", "a", "-L", "b", "-S", "/tmp", "-N", "x\"; DROP DATABASE y"}
            << kWrong + "\r\r" + kUsage << "No";
    }
    void commandLine() {
        QFETCH(QStringList, args);
        QFETCH(QString, shown);
        QFETCH(QString, dbprep);
        runInstaller(args);
        QCOMPARE(shownTexts(), QStringList{shown});
        QCOMPARE(Messages::shown().first().icon, ui::Icon::Information);
        QCOMPARE(serverValue(QStringLiteral("dbprep")), dbprep);
        // The arguments are judged before the login, so a wrong command line must not bring up the
        // dialog.
        QCOMPARE(m_loginsAsked, 0);
        QVERIFY(!QFileInfo::exists(data()));
    }

    // Both rows run on both engines: a missing SQL script stops a SQLite install too, and a
    // missing SQLite file stops one on PostgreSQL.
    void missingShippedFile_data() {
        QTest::addColumn<QString>("missing");
        QTest::newRow("database") << kShippedDb;
        QTest::newRow("creation script") << kShippedScript;
    }
    void missingShippedFile() {
        QFETCH(QString, missing);
        QVERIFY(QFile::remove(QDir(program()).filePath(missing)));
        runInstaller(arguments());
        QCOMPARE(shownTexts(), QStringList{kNoFiles});
        QCOMPARE(Messages::shown().first().icon, ui::Icon::Critical);
        QCOMPARE(serverValue(QStringLiteral("dbprep")), QStringLiteral("No"));
        QVERIFY(!QFileInfo::exists(data()));
    }

    // The base case: no question and no message, just the recorded result. The second password
    // check makes sure that the first one did not pass because every password is accepted.
    void cleanInstall() {
        runInstaller(arguments());
        QCOMPARE(shownTexts(), QStringList());
        QCOMPARE(serverValue(QStringLiteral("dbprep")), QStringLiteral("Yes"));
        QCOMPARE(serverValue(QStringLiteral("DataVersion")), QStringLiteral("2.1"));
        QVERIFY(adminLogsIn(m_adminPassword));
        QVERIFY(!adminLogsIn(QStringLiteral("other")));
        // The shipped files are copied, never moved.
        QVERIFY(QFileInfo::exists(QDir(program()).filePath(kShippedDb)));
        if (!postgresDbprep()) {
            // The exact list matters: besides the database, no working file of the install may
            // remain in the folder.
            QCOMPARE(QDir(data()).entryList(QDir::Files), QStringList{m_name + QStringLiteral(".sqlite")});
            QCOMPARE(serverValue(QStringLiteral("DataFile")), sqliteFile());
            db::Connection cn;
            cn.open(db::ConnectionString::build(db::Engine::SQLite, {}, {}, sqliteFile()));
            QCOMPARE(cn.scalar(QStringLiteral("PRAGMA quick_check")).toString(), QStringLiteral("ok"));
        }
    }

    // The emptied password makes the callback return no value, as a cancelled dialog does. The run
    // then ends without a message but is recorded as "No".
    void cancelledAdminPassword() {
        m_adminPassword.clear();
        runInstaller(arguments());
        QCOMPARE(shownTexts(), QStringList());
        QCOMPARE(serverValue(QStringLiteral("dbprep")), QStringLiteral("No"));
        QVERIFY(!QFileInfo::exists(sqliteFile()));
    }

    // An existing database: the question follows the recorded version; No keeps everything,
    // the recorded version too.
    void existingDatabaseKept() {
        install(QStringLiteral("alt"));
        const QString older = QStringLiteral("本机上有旧版本的数据库，是否进行覆盖？");
        const QString same = QStringLiteral("本机上有相同版本的数据库，是否进行覆盖？");
        const QString newer = QStringLiteral("本机上有更高版本的数据库，是否进行覆盖？");
        // The recorded version is set against 2.1, the one a fresh install records. An empty text
        // and "abc" count as older. "2.10" counts as the same, so the comparison goes by numeric
        // value, where 2.10 equals 2.1, and not part by part, where 10 would exceed 1.
        const QList<std::pair<QString, QString>> cases{
            {QString(), older},
            {QStringLiteral("abc"), older},
            {QStringLiteral("2.0"), older},
            {QStringLiteral("2.1"), same},
            {QStringLiteral("2.10"), same},
            {QStringLiteral("3"), newer},
        };
        for (const auto& [version, question] : cases) {
            setServerValue(QStringLiteral("DataVersion"), version);
            // Clears the boxes of the previous case, so that the list compared below holds this
            // case's question alone.
            Messages::reset();
            // A different password is on offer, so if the database were replaced in spite of the
            // No, the login with "alt" below would fail.
            m_adminPassword = QStringLiteral("neu");
            Messages::queueAnswers({ui::AnswerNo});
            runInstaller(arguments());
            QCOMPARE(shownTexts(), QStringList{question});
            QCOMPARE(Messages::shown().first().icon, ui::Icon::Question);
            QCOMPARE(serverValue(QStringLiteral("dbprep")), QStringLiteral("Yes"));
            QCOMPARE(serverValue(QStringLiteral("DataVersion")), version);
            QVERIFY(adminLogsIn(QStringLiteral("alt")));
            QVERIFY(QDir(data()).entryList({QStringLiteral("*.bak")}, QDir::Files).isEmpty());
        }
    }

    // Yes: the old database is backed up into a file of its owner's alone, then replaced.
    void existingDatabaseReplaced() {
        install(QStringLiteral("alt"));
        Messages::reset();
        const QString backup = QDir(data()).filePath(m_name + QStringLiteral(".bak"));
        m_adminPassword = QStringLiteral("neu");
        Messages::queueAnswers({ui::AnswerYes});
        runInstaller(arguments());
        // Two boxes are expected, the question and then the notice of the backup. On failure the
        // texts are printed, since the count alone would not tell what went wrong.
        QVERIFY2(shownTexts().size() == 2, qPrintable(shownTexts().join(" | ")));
        QCOMPARE(shownTexts().at(1), QStringLiteral("数据库文件已备份到 \"%1\" 文件！").arg(backup));
        QCOMPARE(serverValue(QStringLiteral("dbprep")), QStringLiteral("Yes"));
        QCOMPARE(serverValue(QStringLiteral("DataVersion")), QStringLiteral("2.1"));
        QVERIFY(adminLogsIn(QStringLiteral("neu")));
        QVERIFY(!adminLogsIn(QStringLiteral("alt")));
        QFileInfo info(backup);
        QVERIFY(info.isFile() && info.size() > 0);
        // Qt reports the rights of the current user in the User flags besides those of the owner.
        // They are masked out, so that what remains must be read and write for the owner and
        // nothing for group or others.
        QCOMPARE(info.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (!postgresDbprep()) {
            // The backup is the old database: its administrator has the old password.
            db::Connection cn;
            cn.open(db::ConnectionString::build(db::Engine::SQLite, {}, {}, backup));
            const QString stored =
                cn.scalar(QStringLiteral("SELECT password FROM person WHERE account = 'admin'")).toString();
            QVERIFY(core::checkPassword(stored, QStringLiteral("admin"), QStringLiteral("alt")).matches);
        }
        // A second backup never overwrites the first.
        Messages::reset();
        // The first backup already holds the plain name, so this run has to find another one that
        // also ends in ".bak". Two such files must then be there.
        Messages::queueAnswers({ui::AnswerYes});
        runInstaller(arguments());
        QCOMPARE(serverValue(QStringLiteral("dbprep")), QStringLiteral("Yes"));
        QCOMPARE(QDir(data()).entryList({QStringLiteral("*.bak")}, QDir::Files).size(), 2);
    }

    // An install that fails after the backup leaves the old database where it was, and a second
    // run with sound files succeeds.
    void failedInstallKeepsTheOldDatabase() {
        install(QStringLiteral("alt"));
        // The file to spoil is the one the engine installs from: the script on PostgreSQL, the
        // database file on SQLite. The other engine's file would not make the install fail in the
        // same place.
        const QString shipped = QDir(program()).filePath(postgresDbprep() ? kShippedScript : kShippedDb);
        const QString good = m_dir->filePath(QStringLiteral("good"));
        QVERIFY(QFile::rename(shipped, good));
        {
            // The block closes the file, and so flushes it, before the installer reads it.
            QFile broken(shipped);
            QVERIFY(broken.open(QIODevice::WriteOnly));
            // The script begins with a valid statement, so on PostgreSQL the install fails
            // halfway, with a table already created. That work must not have touched the old
            // database.
            broken.write(postgresDbprep() ? "CREATE TABLE person (x int);\n\nTHIS IS NOT SQL;\n"
                                          : "not a database at all");
        }
        Messages::reset();
        m_adminPassword = QStringLiteral("neu");
        Messages::queueAnswers({ui::AnswerYes});
        runInstaller(arguments());
        // The question comes before the failure message, so the last text is the one compared.
        QCOMPARE(shownTexts().last(), kFailed);
        QCOMPARE(Messages::shown().last().icon, ui::Icon::Critical);
        QCOMPARE(serverValue(QStringLiteral("dbprep")), QStringLiteral("No"));
        QVERIFY(adminLogsIn(QStringLiteral("alt")));

        // QFile::rename does not replace an existing file, so the broken one has to go first.
        QVERIFY(QFile::remove(shipped));
        QVERIFY(QFile::rename(good, shipped));
        Messages::reset();
        Messages::queueAnswers({ui::AnswerYes});
        // This run also has to cope with whatever the failed one left behind.
        runInstaller(arguments());
        QCOMPARE(serverValue(QStringLiteral("dbprep")), QStringLiteral("Yes"));
        QVERIFY(adminLogsIn(QStringLiteral("neu")));
    }

    // PostgreSQL: a refused login brings the message and the dialog, as often as it is refused;
    // a cancelled dialog ends the run. SQLite has no login: -V asks for none.
    void login() {
        if (!postgresDbprep()) {
            runInstaller(arguments({QStringLiteral("-V")}));
            QCOMPARE(m_loginsAsked, 0);
            QCOMPARE(serverValue(QStringLiteral("dbprep")), QStringLiteral("Yes"));
            return;
        }
        // The run goes through three logins: the file's is refused, the dialog's first is refused,
        // its second is accepted. That gives two messages and two dialogs. The server must really
        // check passwords; one set up to let local users in without them would accept the first
        // login.
        writeLoginFile({testLogin().name, QStringLiteral("wrong password")});
        m_logins = {Login{testLogin().name, QStringLiteral("still wrong")}, testLogin()};
        runInstaller(arguments());
        QCOMPARE(shownTexts(), (QStringList{kNoLogin, kNoLogin}));
        QCOMPARE(m_loginsAsked, 2);
        QCOMPARE(serverValue(QStringLiteral("dbprep")), QStringLiteral("Yes"));

        // -V asks even with a usable settings file; a cancel ends the run with "No".
        dropPostgres();
        writeLoginFile(testLogin());
        Messages::reset();
        m_loginsAsked = 0;
        // One answer that is a cancel, which differs from an empty list only in that it is used
        // up.
        m_logins = {std::nullopt};
        runInstaller(arguments({QStringLiteral("-V")}));
        QCOMPARE(m_loginsAsked, 1);
        QCOMPARE(shownTexts(), QStringList());
        QCOMPARE(serverValue(QStringLiteral("dbprep")), QStringLiteral("No"));

        // A settings file others may read is not used: the dialog is asked instead.
        QVERIFY(
            QFile(Installer::settingsFile())
                .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
        // This run has no -V, so the changed permissions are what brings up the dialog; the login
        // in the file is still the valid one.
        m_loginsAsked = 0;
        m_logins = {std::nullopt};
        runInstaller(arguments());
        QCOMPARE(m_loginsAsked, 1);
    }

    // The login dialog through its widgets: a blank user name or password is refused, blanks
    // around them are dropped, and Esc asks before it cancels.
    void loginDialog() {
        dbprep::frmLogin dialog(QStringLiteral("postgres"));
        dialog.show();
        QCOMPARE(dialog.txtUserName()->text(), QStringLiteral("postgres"));
        // Three blanks count as no name. The refusal leaves the dialog open, so the same object
        // can go on to the next step.
        dialog.txtUserName()->setText(QStringLiteral("   "));
        QTest::mouseClick(dialog.btnOK(), Qt::LeftButton);
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("用户名不能为空！")});
        QVERIFY(dialog.isVisible());
        dialog.txtUserName()->setText(QStringLiteral(" admin "));
        QTest::mouseClick(dialog.btnOK(), Qt::LeftButton);
        QCOMPARE(shownTexts().last(), QStringLiteral("密码不能为空！"));
        QVERIFY(dialog.isVisible());
        dialog.txtPassword()->setFocus();
        QTest::keyClicks(dialog.txtPassword(), QStringLiteral("  geheim "));
        // Answering No to the question keeps the dialog open with the typed password, which the
        // Return key below then submits.
        Messages::queueAnswers({ui::AnswerNo});
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QCOMPARE(shownTexts().last(), QStringLiteral("您确实要取消程序安装操作吗？"));
        QVERIFY(dialog.isVisible());
        QTest::keyClick(dialog.txtPassword(), Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.loginName(), QStringLiteral("admin"));
        QCOMPARE(dialog.loginPassword(), QStringLiteral("geheim"));

        dbprep::frmLogin cancelled(QStringLiteral("postgres"));
        cancelled.show();
        Messages::queueAnswers({ui::AnswerYes});
        QTest::keyClick(&cancelled, Qt::Key_Escape);
        QCOMPARE(cancelled.result(), int(QDialog::Rejected));
        // The field was filled with "postgres" from the start, yet loginName stays empty: it takes
        // over the field's text on acceptance and not before.
        QVERIFY(cancelled.loginName().isEmpty());
    }

    void adminPasswordDialog_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("refusal");  // empty: accepted
        // Two empty entries are equal, so the check for an empty password has to come before the
        // comparison. The other rows show that case counts and that a blank inside a password is
        // kept.
        QTest::newRow("empty") << ""
                               << ""
                               << "密码不能为空！";
        QTest::newRow("differ") << "abc"
                                << "abd"
                                << "两次输入的密码不一致，请重新输入！";
        QTest::newRow("differ in case") << "abc"
                                        << "ABC"
                                        << "两次输入的密码不一致，请重新输入！";
        QTest::newRow("same") << "abc 1"
                              << "abc 1"
                              << "";
    }
    void adminPasswordDialog() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, refusal);
        dbprep::frmAdminPassword dialog;
        dialog.show();
        QTest::keyClicks(dialog.txtPassword(), first);
        QTest::keyClicks(dialog.txtPasswordCheck(), second);
        QTest::keyClick(dialog.txtPasswordCheck(), Qt::Key_Return);
        QCOMPARE(shownTexts(), refusal.isEmpty() ? QStringList() : QStringList{refusal});
        // QDialog::result is 0, the value of Rejected, until the dialog is closed. For the refused
        // rows this therefore means that the dialog was not accepted, not that it was cancelled.
        QCOMPARE(dialog.result(), int(refusal.isEmpty() ? QDialog::Accepted : QDialog::Rejected));
        if (refusal.isEmpty())
            QCOMPARE(dialog.password(), first);
    }
};

// The test class carries Q_OBJECT and is defined in a .cpp file, so the moc output is included
// below, where the class is known.
ORVO_TEST_MAIN(TestDbprep)
#include "tst_dbprep.moc"
