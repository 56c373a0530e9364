// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The creation command: the shipped files it writes, a fresh database made from them with the
// administrator's password taken from the installation, and its refusal to overwrite.
#include "database/Creator.h"
#include "database/Schema.h"
#include "platform/core/Password.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"
#include "server/registry/ReadLogin.h"
#include "server/registry/RegEdit.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestMain.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

using namespace orvo;

// The slots share one database and run in the order written, so each builds on the state the
// earlier ones left: the first creation stores the password "Inst-Pw 1", the forced one replaces
// it with "second". Moving a slot changes what the later ones find.
class TstCreatedb : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    bool m_postgres = false;
    // Fixed once in initTestCase and used on PostgreSQL alone. The reading login's name is derived
    // from it too, so the cleanup can find both.
    QString m_dbName;

    struct Run {
        int code;
        QString output;
    };

    // Starts the creation program as a process of its own and waits for it to end. The settings
    // store and the key file are redirected into the test's folder, so the program does not write
    // its login into the machine's own settings.
    Run run(const QStringList& args, const QString& password = QString(), const QByteArray& stdinText = {}) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A null password leaves the variable unset, which differs from an empty one.
        if (!password.isNull())
            env.insert(QStringLiteral("ORVO_TEST_ADMIN_PW"), password);
        env.insert(QStringLiteral("ORVO_MACHINE_SETTINGS"), machineStore());
        env.insert(QStringLiteral("ORVO_SECRET_KEY_FILE"), secretKeyFile());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(ORVO_CREATEDB_PROGRAM), args);
        p.waitForStarted();
        p.write(stdinText);
        // The program sees the end of its input after stdinText, so a prompt for a password cannot
        // wait for more.
        p.closeWriteChannel();
        p.waitForFinished(120000);
        // A crash becomes -1, so a check for code 0 fails on it. Both output channels are joined
        // because the tests look for messages without regard to the channel they came on.
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError())};
    }

    // The child gets this path through its environment and the test process through setStoreFile.
    // That is how regedit::readLogin here can read the login the program stored.
    QString machineStore() const { return m_dir.filePath(QStringLiteral("machine.ini")); }
    QString secretKeyFile() const { return m_dir.filePath(QStringLiteral("secret.key")); }

    QString shipped(const QString& name) const { return m_dir.filePath(QStringLiteral("share/") + name); }

    // The option --from and its path must stay the last two entries: upgradesAnOlderDatabase swaps
    // the first for --upgrade and removes the last.
    QStringList targetArgs() const {
        if (!m_postgres)
            return {QStringLiteral("--engine"), QStringLiteral("sqlite"),
                    QStringLiteral("--file"),   m_dir.filePath("orvo.db"),
                    QStringLiteral("--from"),   shipped(QStringLiteral("ORVO.sqlite"))};
        return {QStringLiteral("--engine"), QStringLiteral("postgres"),
                QStringLiteral("--dbname"), m_dbName,
                QStringLiteral("--from"),   shipped(QStringLiteral("ORVO-postgresql.sql"))};
    }

    // Must name the same database as targetArgs, since the tests check here what the program did
    // there.
    QString targetConnection() const {
        if (!m_postgres)
            return db::ConnectionString::build(db::Engine::SQLite, {}, {}, m_dir.filePath("orvo.db"));
        return db::ConnectionString::build(db::Engine::PostgreSQL, qEnvironmentVariable("PGUSER"),
                                           qEnvironmentVariable("PGPASSWORD"), qEnvironmentVariable("PGHOST"),
                                           m_dbName, qEnvironmentVariable("PGPORT").toInt());
    }

    // Opens a new connection for each call, so it reads what the program has committed and holds
    // no file open when the next run starts.
    QString adminDigest() {
        db::Connection cn;
        cn.open(targetConnection());
        return cn.scalar(QStringLiteral("SELECT password FROM person WHERE account = 'admin'")).toString();
    }
    // The administrator's stored digest is of the salted form and belongs to this password.
    bool adminHolds(const QString& password) {
        // A match alone would not do: the prefix shows that the digest is Argon2id, and
        // needsUpgrade shows that its form is the current one.
        const QString digest = adminDigest();
        const core::PasswordCheck check = core::checkPassword(digest, QStringLiteral("admin"), password);
        return digest.startsWith(QLatin1String("$argon2id$")) && check.matches && !check.needsUpgrade;
    }

private slots:
    // The store must be redirected before any test reads the login, and the shipped files must be
    // written first because targetArgs names them as the source of the new database.
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_postgres = test::TestDb::engineFromEnvironment() == db::Engine::PostgreSQL;
        regedit::setStoreFile(machineStore());
        qputenv("ORVO_SECRET_KEY_FILE", secretKeyFile().toLocal8Bit());
        // The 14 characters of the prefix and 12 hex digits make 26, within PostgreSQL's limit of
        // 63 bytes for a name. Lower-case letters, digits and underscores need no quotes in the
        // DROP statement.
        m_dbName = QStringLiteral("orvo_createdb_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        const Run r = run({QStringLiteral("--write-shipped"), m_dir.filePath(QStringLiteral("share"))});
        QVERIFY2(r.code == 0, qPrintable(r.output));
    }

    void cleanupTestCase() {
        if (!m_postgres)
            return;
        db::Connection admin;
        admin.open(test::TestDb::serverAdminString());
        // The database goes before the role, because PostgreSQL refuses to drop a role that still
        // holds privileges in some database. IF EXISTS lets the cleanup pass when an earlier test
        // failed before either was made.
        admin.execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_dbName));
        admin.execute(QStringLiteral("DROP ROLE IF EXISTS %1").arg(database::readLoginName(m_dbName)));
    }

    void shippedFilesHoldTheSchemaAndAnAdministratorWithoutPassword() {
        db::Connection cn;
        cn.open(
            db::ConnectionString::build(db::Engine::SQLite, {}, {}, shipped(QStringLiteral("ORVO.sqlite"))));
        QVERIFY(database::hasSchema(cn));
        QCOMPARE(cn.scalar(QStringLiteral(
                               "SELECT count(*) FROM person WHERE account = 'admin' AND password IS NULL"))
                     .toInt(),
                 1);
        // A view added to or taken from the schema has to change this number.
        QCOMPARE(cn.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'view'")).toInt(),
                 3);
        cn.close();
        QFile script(shipped(QStringLiteral("ORVO-postgresql.sql")));
        QVERIFY(script.open(QIODevice::ReadOnly));
        // The script is split back into statements and compared with the list the schema code
        // makes, so a difference in text or order shows up without a server. This part runs on
        // SQLite as well.
        QCOMPARE(database::scriptStatements(QString::fromUtf8(script.readAll())),
                 database::schemaStatements(db::Engine::PostgreSQL));
    }

    // Makes the database that the later slots work on.
    void createsADatabaseWithTheInstallationsPassword() {
        const Run r = run(targetArgs() + QStringList{QStringLiteral("--admin-password-env"),
                                                     QStringLiteral("ORVO_TEST_ADMIN_PW")},
                          QStringLiteral("Inst-Pw 1"));
        QVERIFY2(r.code == 0, qPrintable(r.output));
        QVERIFY(adminHolds(QStringLiteral("Inst-Pw 1")));
        // The password comes through the environment and must not turn up in what the program
        // prints.
        QVERIFY(!r.output.contains(QStringLiteral("Inst-Pw 1")));
        if (m_postgres) {
            // Text orders by code point there, as on SQLite, whatever the server's locale.
            db::Connection cn;
            cn.open(targetConnection());
            QCOMPARE(
                cn.scalar(QStringLiteral("SELECT datcollate FROM pg_database WHERE datname = ?"), {m_dbName})
                    .toString(),
                QStringLiteral("C"));
        }
    }

    // The reading login the program made reads the ORVO tables and can do nothing else.
    void makesAReadingLogin_data() {
        // A row with allowed false passes when the statement throws DbError. The %1 in the session
        // rows is replaced by the process number of the owner's connection.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("select from a table") << "SELECT count(*) FROM person" << true;
        QTest::newRow("select from a view") << "SELECT count(*) FROM view_stoInfo" << true;
        // The pair of this row and the next shows that the login's right to person goes by column:
        // account and name are readable, password is not.
        QTest::newRow("persons without their passwords") << "SELECT account, name FROM person" << true;
        QTest::newRow("password digests") << "SELECT account, password FROM person" << false;
        // The star expands to every column, password among them, so one withheld column refuses
        // the whole statement.
        QTest::newRow("every column of person") << "SELECT * FROM person" << false;
        // PostgreSQL asks for the right to read a column used in a condition too. Otherwise a
        // login could find a digest piece by piece by counting matches.
        QTest::newRow("password in a condition")
            << "SELECT count(*) FROM person WHERE password LIKE '$%'" << false;
        QTest::newRow("insert") << "INSERT INTO workShop (name) VALUES ('x')" << false;
        // Allowed, because a session may change this setting for itself. The test then tries an
        // insert in the same session, which the missing table privilege must stop.
        QTest::newRow("read-only switched off, then an insert")
            << "SELECT set_config('default_transaction_read_only', 'off', false)" << true;
        QTest::newRow("create a table") << "CREATE TABLE own (x integer)" << false;
        QTest::newRow("end another session") << "SELECT pg_terminate_backend(%1)" << false;
        QTest::newRow("cancel another session") << "SELECT pg_cancel_backend(%1)" << false;
        QTest::newRow("read a server file") << "SELECT pg_read_file('PG_VERSION')" << false;
        QTest::newRow("list a server folder") << "SELECT pg_ls_dir('.')" << false;
        QTest::newRow("import a server file") << "SELECT lo_import('/etc/hostname')" << false;
        QTest::newRow("switch to another role") << "SELECT set_config('role', '%2', false)" << false;
    }
    void makesAReadingLogin() {
        QFETCH(QString, sql);
        QFETCH(bool, allowed);
        if (!m_postgres)
            QSKIP("SQLite has no logins; the analyser reads the file on a connection of its own");
        // The login comes from the redirected store, where the creation run of the earlier slot
        // put it.
        const regedit::ReadLogin login = regedit::readLogin();
        QCOMPARE(login.user, database::readLoginName(m_dbName));
        db::Connection owner;
        owner.open(targetConnection());
        // This session is the target of the terminate and cancel rows, so it has to stay open
        // until the checks at the end.
        const qint64 ownerPid = owner.scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
        db::Connection reader;
        reader.open(db::ConnectionString::build(db::Engine::PostgreSQL, login.user, login.password,
                                                qEnvironmentVariable("PGHOST"), m_dbName,
                                                qEnvironmentVariable("PGPORT").toInt()));
        QCOMPARE(reader.scalar(QStringLiteral("SHOW default_transaction_read_only")).toString(),
                 QStringLiteral("on"));
        // PostgreSQL shows 0 when statements may run without a time limit.
        QVERIFY(reader.scalar(QStringLiteral("SHOW statement_timeout")).toString() != QStringLiteral("0"));
        const QString statement = sql.arg(ownerPid).arg(qEnvironmentVariable("PGUSER"));
        bool ran = true;
        try {
            reader.query(statement);
            // Even with its sessions' read-only switch turned off the login writes nothing.
            if (statement.contains(QLatin1String("set_config('default_transaction_read_only'")))
                QVERIFY_THROWS_EXCEPTION(
                    db::DbError, reader.execute(QStringLiteral("INSERT INTO workShop (name) VALUES ('x')")));
        } catch (const db::DbError&) {
            // Reached when the statement itself is refused. The insert tried after the switch is
            // caught by its own macro, so its refusal leaves ran true.
            ran = false;
        }
        QCOMPARE(ran, allowed);
        // Would throw if the reader had managed to end this session.
        QCOMPARE(owner.scalar(QStringLiteral("SELECT 1")).toInt(), 1);
        // Read by the owner, so it shows that no insert by the reader was committed, whatever
        // error the reader saw.
        QCOMPARE(owner.scalar(QStringLiteral("SELECT count(*) FROM workShop WHERE name = 'x'")).toInt(), 0);
    }

    // A reading login made before it was held back from the password digests is held back by the
    // schema's upgrade.
    void upgradeHoldsBackAnOlderReadingLogin() {
        if (!m_postgres)
            QSKIP("SQLite has no logins; the analyser reads the file on a connection of its own");
        const regedit::ReadLogin login = regedit::readLogin();
        db::Connection owner;
        owner.open(targetConnection());
        // A grant on the whole table covers the password column as well, which puts the login back
        // in its older state.
        owner.execute(QStringLiteral("GRANT SELECT ON person TO %1").arg(login.user));
        // With the current number left in place upgradeSchema would find nothing to do. Version 8
        // makes it run the later steps, among them the one that takes the grant back.
        owner.execute(QStringLiteral("UPDATE dbVersion SET version = 8"));
        db::Connection reader;
        reader.open(db::ConnectionString::build(db::Engine::PostgreSQL, login.user, login.password,
                                                qEnvironmentVariable("PGHOST"), m_dbName,
                                                qEnvironmentVariable("PGPORT").toInt()));
        const QString digests = QStringLiteral("SELECT account, password FROM person");
        reader.query(digests);  // as the older login could
        database::upgradeSchema(owner);
        QCOMPARE(database::schemaVersion(owner), database::kSchemaVersion);
        // The reader's session stays the same. PostgreSQL checks privileges for each statement, so
        // the change holds for connections already open.
        QVERIFY_THROWS_EXCEPTION(db::DbError, reader.query(digests));
        // The upgrade must take away the digests without taking the rest of person: the condition
        // needs the account column.
        QCOMPARE(reader.scalar(QStringLiteral("SELECT count(*) FROM person WHERE account = 'admin'")).toInt(),
                 1);
    }

    void upgradesAnOlderDatabase() {
        QStringList args = targetArgs();
        // On SQLite the list --engine sqlite --file orvo.db --from path becomes --engine sqlite
        // --file orvo.db --upgrade once the path is gone.
        args.replace(args.indexOf(QStringLiteral("--from")), QStringLiteral("--upgrade"));
        args.removeLast();  // the shipped file's path
        // The database is at the current version here, so this run has to succeed and change
        // nothing.
        Run r = run(args);
        QVERIFY2(r.code == 0 && r.output.contains(QStringLiteral("Up to date")), qPrintable(r.output));
        {
            db::Connection cn;
            cn.open(targetConnection());
            // A database without this table counts as an older one. The block closes the
            // connection before the program opens the same database.
            cn.execute(QStringLiteral("DROP TABLE dbVersion"));
        }
        r = run(args);
        QVERIFY2(r.code == 0 && r.output.contains(QStringLiteral("Upgraded")), qPrintable(r.output));
        db::Connection cn;
        cn.open(targetConnection());
        QCOMPARE(database::schemaVersion(cn), database::kSchemaVersion);
        // The upgrade works on the database in place, so the administrator's password from the
        // creation must still hold.
        QVERIFY(adminHolds(QStringLiteral("Inst-Pw 1")));
        // A file that is not there is not made.
        if (!m_postgres) {
            // SQLite by default makes a missing file when it is opened, so a mistyped path could
            // otherwise leave a new, empty database behind.
            r = run({QStringLiteral("--engine"), QStringLiteral("sqlite"), QStringLiteral("--upgrade"),
                     QStringLiteral("--file"), m_dir.filePath(QStringLiteral("none.db"))});
            QVERIFY(r.code != 0);
            QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("none.db"))));
        }
    }

    void refusesToOverwriteUnlessForced() {
        QFile pwFile(m_dir.filePath(QStringLiteral("pw.txt")));
        QVERIFY(pwFile.open(QIODevice::WriteOnly));
        // The line end is not part of the password: after the forced run adminHolds is asked for
        // "second" without it.
        pwFile.write("second\n");
        pwFile.close();
        const QStringList pwArgs{QStringLiteral("--admin-password-file"), pwFile.fileName()};

        // The database from the earlier slots exists, so this run has to stop, name the option
        // that would overwrite it and leave the old password in force.
        Run r = run(targetArgs() + pwArgs);
        QVERIFY(r.code != 0);
        QVERIFY2(r.output.contains(QStringLiteral("--force")), qPrintable(r.output));
        QVERIFY(adminHolds(QStringLiteral("Inst-Pw 1")));

        {
            db::Connection cn;
            cn.open(targetConnection());
            // A row to recognise the old database by. The forced run must replace the database and
            // not just the password, so the count at the end is 0.
            cn.execute(QStringLiteral("INSERT INTO workShop (name) VALUES ('旧数据')"));
        }
        r = run(targetArgs() + pwArgs + QStringList{QStringLiteral("--force")});
        QVERIFY2(r.code == 0, qPrintable(r.output));
        QVERIFY(adminHolds(QStringLiteral("second")));
        db::Connection cn;
        cn.open(targetConnection());
        QCOMPARE(cn.scalar(QStringLiteral("SELECT count(*) FROM workShop")).toInt(), 0);
    }

    void refusesAnEmptyPassword() {
        // No password option is given, so the program reads the blank line from its input. With
        // --force the existing database is no reason to refuse, which leaves the empty password as
        // the cause.
        const Run r = run(targetArgs() + QStringList{QStringLiteral("--force")}, QString(), QByteArray("\n"));
        QVERIFY(r.code != 0);
        // The old database is still there although --force was given, so the password has to be
        // checked before anything is removed.
        QVERIFY(adminHolds(QStringLiteral("second")));
    }
};

// Registers the class under the name createdb. It shows no windows, so a QCoreApplication is
// enough.
ORVO_TEST_GUILESS_MAIN(TstCreatedb)
#include "tst_createdb.moc"
