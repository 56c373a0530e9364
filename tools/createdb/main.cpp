// orvo-createdb: creates a fresh ORVO database from the shipped database (SQLite file) or the
// shipped creation script (PostgreSQL), and gives the administrator its initial password.
// With --write-shipped it produces those shipped files (the build runs it).
#include "database/Creator.h"
#include "database/Routines.h"
#include "database/Schema.h"
#include "platform/core/Secret.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/DbError.h"
#include "server/registry/ReadLogin.h"
#include "server/registry/RegEdit.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

#include <termios.h>
#include <unistd.h>
#include <cstdio>
#include <optional>

using namespace orvo;

namespace {

// One stream serves both the error messages and the password prompts, so stdout carries only the
// result lines.
QTextStream& err() {
    static QTextStream s(stderr);
    return s;
}

// Since std::exit ends the process here, callers need no return after a failed check. Local
// objects of the callers are not destroyed, so connections open at that point get no orderly close
// from this code.
[[noreturn]] void fail(const QString& message) {
    err() << "orvo-createdb: " << message << Qt::endl;
    std::exit(1);
}

// Only the line ending is stripped and blanks stay part of the password: a file holding
// "secret\r\nnote" gives "secret". An empty file gives an empty string, which adminPassword
// refuses but pgPassword passes on.
QString readFirstLine(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1").arg(path));
    QString text = QString::fromUtf8(f.readAll());
    const qsizetype nl = text.indexOf(QLatin1Char('\n'));
    if (nl >= 0)
        text.truncate(nl);
    // Runs after the cut at the newline, so a file with Windows line endings does not add a
    // carriage return to the password.
    if (text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    return text;
}

// Reads a line from the terminal without echo (or a plain line when stdin is not a terminal).
QString readSecretLine(const QString& prompt) {
    // With piped input there is no echo to turn off, and the prompt is left out too.
    const bool tty = isatty(STDIN_FILENO);
    termios old{};
    if (tty) {
        err() << prompt << Qt::flush;
        tcgetattr(STDIN_FILENO, &old);
        // The change is made on a copy, because the untouched settings in old are needed to
        // restore the terminal after the line is read.
        termios quiet = old;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    QTextStream in(stdin);
    const QString line = in.readLine();
    if (tty) {
        tcsetattr(STDIN_FILENO, TCSANOW, &old);
        // The user's Enter was not echoed either, so the line break is written here to keep the
        // next output off the prompt's line.
        err() << Qt::endl;
    }
    return line;
}

// The file option wins over the environment option, and the prompt is used only when neither is
// given. Whatever the source, the result is not empty, because fail ends the program otherwise.
QString adminPassword(const QCommandLineParser& p) {
    QString pw;
    if (p.isSet(QStringLiteral("admin-password-file"))) {
        pw = readFirstLine(p.value(QStringLiteral("admin-password-file")));
    } else if (p.isSet(QStringLiteral("admin-password-env"))) {
        const QByteArray name = p.value(QStringLiteral("admin-password-env")).toLocal8Bit();
        // Tells a variable that is missing from one that is set but empty; the latter is caught by
        // the common check at the end.
        if (!qEnvironmentVariableIsSet(name.constData()))
            fail(QStringLiteral("environment variable %1 is not set").arg(QString::fromLocal8Bit(name)));
        pw = qEnvironmentVariable(name.constData());
    } else {
        pw = readSecretLine(QStringLiteral("Administrator password: "));
        // The second entry is asked for only at a terminal, where a typing slip cannot be seen.
        // Piped input supplies the password once.
        if (isatty(STDIN_FILENO) && readSecretLine(QStringLiteral("Again: ")) != pw)
            fail(QStringLiteral("the two passwords differ"));
    }
    if (pw.isEmpty())
        fail(QStringLiteral("the administrator password must not be empty"));
    return pw;
}

// Starts from the program's own folder and not the working directory: a program in /opt/orvo/bin
// looks for /opt/orvo/bin/../share/ORVO.sqlite. The application object must exist before this is
// called.
QString shippedDefault(const QString& name) {
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../share/") + name);
}

// How long one statement of the reading login may run.
constexpr int kReadStatementSeconds = 300;

// writeShipped writes under these two names and shippedDefault is asked for the same ones, so a
// change here moves both sides together.
const QString kShippedSqlite = QStringLiteral("ORVO.sqlite");
const QString kShippedScript = QStringLiteral("ORVO-postgresql.sql");

int writeShipped(const QString& dir) {
    // Makes missing parent folders as well and accepts a folder that is already there.
    QDir().mkpath(dir);
    const QString file = QDir(dir).absoluteFilePath(kShippedSqlite);
    database::writeShippedSqlite(file);
    QFile script(QDir(dir).absoluteFilePath(kShippedScript));
    // Truncating matters when the folder is reused: a shorter new script would otherwise end with
    // the tail of the old one.
    if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail(QStringLiteral("cannot write %1").arg(script.fileName()));
    script.write(database::creationScript(db::Engine::PostgreSQL).toUtf8());
    return 0;
}

// All checks and the password question come before the first removal. After that the steps depend
// on each other: remove, copy, open up the permissions, then write the password into the copy.
int createSqlite(const QCommandLineParser& p) {
    const QString target = p.value(QStringLiteral("file"));
    if (target.isEmpty())
        fail(QStringLiteral("--file is required for --engine sqlite"));
    const QString from =
        p.isSet(QStringLiteral("from")) ? p.value(QStringLiteral("from")) : shippedDefault(kShippedSqlite);
    // The source is checked while the old target still exists, so a mistyped --from does not cost
    // the user the existing database.
    if (!QFileInfo::exists(from))
        fail(QStringLiteral("shipped database %1 not found (use --from)").arg(from));
    const bool exists = QFileInfo::exists(target);
    if (exists && !p.isSet(QStringLiteral("force")))
        fail(QStringLiteral("%1 exists; use --force to replace it").arg(target));
    // Asked before anything is replaced, so a refused password leaves the old database alone.
    const QString password = adminPassword(p);
    // The empty suffix stands for the database file itself. The -wal and -shm files belong to the
    // old database, and SQLite could take a log left behind as belonging to the new file of the
    // same name.
    if (exists)
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(target + suffix);
    // QFile::copy refuses to overwrite, so with --force this works only because the old file was
    // removed above.
    if (!QFile::copy(from, target))
        fail(QStringLiteral("cannot create %1").arg(target));
    // A copy takes over the permissions of its source, which may be read-only once installed.
    // Owner and group get read and write (0660) before the database is opened, because setting the
    // password has to write to it.
    QFile(target).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                 QFileDevice::WriteGroup);
    db::Connection cn;
    // For SQLite the file path goes in the fourth position, where the PostgreSQL calls pass the
    // host; user and password stay empty.
    cn.open(db::ConnectionString::build(db::Engine::SQLite, {}, {}, target));
    database::setAdminPassword(cn, password);
    cn.close();
    QTextStream(stdout) << "Created " << target << Qt::endl;
    return 0;
}

QString pgPassword(const QCommandLineParser& p) {
    if (p.isSet(QStringLiteral("db-password-file")))
        return readFirstLine(p.value(QStringLiteral("db-password-file")));
    // An unset variable gives an empty password, and the connection is then tried with that.
    return qEnvironmentVariable("PGPASSWORD");
}

// Holds the database name as typed; the functions that connect turn it to lower case themselves.
struct PostgresTarget {
    QString host;
    int port = 0;
    QString user;
    QString dbName;
};

// Each connection value comes from its option first and the usual PostgreSQL variable second. Host
// and port then fall back to localhost and 5432, while the user has no fallback and stays empty.
PostgresTarget postgresTarget(const QCommandLineParser& p) {
    PostgresTarget t;
    t.host = p.isSet(QStringLiteral("host")) ? p.value(QStringLiteral("host"))
                                             : qEnvironmentVariable("PGHOST", QStringLiteral("localhost"));
    t.port = p.isSet(QStringLiteral("port")) ? p.value(QStringLiteral("port")).toInt()
                                             : qEnvironmentVariable("PGPORT", QStringLiteral("5432")).toInt();
    t.user =
        p.isSet(QStringLiteral("user")) ? p.value(QStringLiteral("user")) : qEnvironmentVariable("PGUSER");
    // The option's own default, orvo, applies when --dbname is missing. The pattern below takes
    // one letter or underscore and up to 62 more characters, 63 in all, which is PostgreSQL's
    // usual limit for a name.
    t.dbName = p.value(QStringLiteral("dbname"));
    // The name goes into CREATE DATABASE: only plain identifiers are accepted.
    if (!QRegularExpression(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$")).match(t.dbName).hasMatch())
        fail(QStringLiteral("invalid database name %1").arg(t.dbName));
    return t;
}

// The reading login of the pivot analyser's queries, with a new random password that goes into the
// server's machine store (orvo-createdb runs on the server machine), from where the server hands
// it to the workstations.
void makeReadLogin(db::Connection& cn, const QString& dbName) {
    // A new password is drawn on each call, so every creation or upgrade on PostgreSQL replaces
    // the stored one.
    regedit::ReadLogin login{database::readLoginName(dbName), core::Secret::randomKeyHex(24)};
    // The database gets the login before the machine store does. If storing fails, the program
    // ends with an error, and a further run draws a new password and does both steps again.
    database::makeReadLogin(cn, login.user, login.password, kReadStatementSeconds);
    if (!regedit::storeReadLogin(login))
        fail(QStringLiteral("cannot write the reading login into the machine store %1")
                 .arg(regedit::storeFile()));
    QTextStream(stdout) << "Reading login " << login.user
                        << " made; its password is kept in the server's settings" << Qt::endl;
}

// Brings an existing database up to this program's schema.
int upgrade(const QCommandLineParser& p, const QString& engine) {
    // The engine arrives here already reduced by main to "sqlite" or "postgres", so the else
    // branch needs no further test.
    db::Connection cn;
    QString name;
    if (engine == QLatin1String("sqlite")) {
        name = p.value(QStringLiteral("file"));
        // SQLite by default creates a missing file when it is opened, so a mistyped path has to be
        // stopped before that.
        if (name.isEmpty() || !QFileInfo::exists(name))
            fail(QStringLiteral("--file must name an existing database"));
        cn.open(db::ConnectionString::build(db::Engine::SQLite, {}, {}, name));
    } else {
        const PostgresTarget t = postgresTarget(p);
        // Matches createPostgres, which creates and opens the database under the lower-case name:
        // --dbname Orvo means orvo in both.
        name = t.dbName.toLower();
        cn.open(
            db::ConnectionString::build(db::Engine::PostgreSQL, t.user, pgPassword(p), t.host, name, t.port));
    }
    // Must be read before the upgrade, since the closing message compares the old version with
    // kSchemaVersion. A negative value is taken to mean that this is not an ORVO database, and
    // nothing is changed.
    const int before = database::schemaVersion(cn);
    if (before < 0)
        fail(QStringLiteral("%1 holds no ORVO database").arg(name));
    database::upgradeSchema(cn);
    // Runs even when the schema was already current, so --upgrade also serves to renew the reading
    // login. A SQLite file has no logins, so the step is left out there.
    if (engine != QLatin1String("sqlite"))
        makeReadLogin(cn, name);
    QTextStream(stdout) << (before < database::kSchemaVersion ? "Upgraded " : "Up to date: ") << name
                        << Qt::endl;
    return 0;
}

// Works over two connections: the first makes sure the database exists, the second fills it. The
// tables and the administrator's password are committed together, and the reading login follows
// afterwards.
int createPostgres(const QCommandLineParser& p) {
    const PostgresTarget target = postgresTarget(p);
    const QString& host = target.host;
    const int port = target.port;
    const QString& user = target.user;
    const QString& dbName = target.dbName;
    const QString from =
        p.isSet(QStringLiteral("from")) ? p.value(QStringLiteral("from")) : shippedDefault(kShippedScript);
    QFile scriptFile(from);
    if (!scriptFile.open(QIODevice::ReadOnly))
        fail(QStringLiteral("creation script %1 not found (use --from)").arg(from));
    // The whole script is in memory before any connection is made, so an unreadable file stops the
    // run with the server untouched.
    const QString script = QString::fromUtf8(scriptFile.readAll());
    const QString dbPassword = pgPassword(p);

    {
        // Create the database itself when it does not exist yet.
        db::Connection admin;
        // CREATE DATABASE has to be sent from some other database, and "postgres" is the one a
        // server normally has. The statement also cannot run inside a transaction, which keeps it
        // apart from the transaction below.
        admin.open(db::ConnectionString::build(db::Engine::PostgreSQL, user, dbPassword, host,
                                               QStringLiteral("postgres"), port));
        // PostgreSQL stores an unquoted name in lower case, so Orvo must be looked up as orvo or
        // it would never be found. When it has to be created, template0 is the base because other
        // templates may refuse a different encoding or collation.
        const bool exists = admin
                                .scalar(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = ?"),
                                        {dbName.toLower()})
                                .toInt() > 0;
        // Text orders by code point, as on SQLite and as the tests assume, whatever the server's
        // own locale is.
        if (!exists)
            admin.execute(
                QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' LC_COLLATE 'C' TEMPLATE template0")
                    .arg(dbName.toLower()));
    }
    db::Connection cn;
    cn.open(
        db::ConnectionString::build(db::Engine::PostgreSQL, user, dbPassword, host, dbName.toLower(), port));
    // An existing but empty database is filled without --force; the option is demanded only when
    // ORVO tables are present.
    const bool exists = database::hasSchema(cn);
    if (exists && !p.isSet(QStringLiteral("force")))
        fail(
            QStringLiteral("database %1 already holds ORVO tables; use --force to replace them").arg(dbName));
    // Asked before the transaction starts, so no locks are held while somebody types.
    const QString password = adminPassword(p);
    // Replacing, creating and setting the password happen in one transaction: a failure leaves
    // the database as it was.
    QStringList statements = database::scriptStatements(script);
    // The drops go in front, because the script's creations would collide with the old tables.
    if (exists)
        statements = database::dropStatements(db::Engine::PostgreSQL) + statements;
    // This relies on PostgreSQL treating DROP and CREATE TABLE as part of a transaction, so a
    // rollback brings dropped tables back.
    cn.beginTrans();
    try {
        for (const QString& s : statements)
            cn.execute(s);
        database::setAdminPassword(cn, password);
        cn.commitTrans();
    } catch (...) {
        // The rollback comes first and the error then travels on to main, which reports it and
        // sets the exit status.
        cn.rollbackTrans();
        throw;
    }
    // Comes after the commit, so a failure here leaves the new database in place; --upgrade runs
    // this step again.
    makeReadLogin(cn, dbName);
    cn.close();
    QTextStream(stdout) << "Created database " << dbName.toLower() << " on " << host << Qt::endl;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orvo-createdb"));
    database::installRoutines();

    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Creates a fresh ORVO database from the shipped database and sets the administrator's "
        "initial password.\n"
        "  SQLite:     orvo-createdb --engine sqlite --file ORVO.db [--admin-password-file F]\n"
        "  PostgreSQL: orvo-createdb --engine postgres [--host H --port P --user U] --dbname orvo\n"
        "              (the database login's password from PGPASSWORD or --db-password-file)\n"
        "  Upgrade:    orvo-createdb --engine sqlite|postgres --upgrade (--file F | --dbname orvo ...)\n"
        "Without --admin-password-file or --admin-password-env the password is asked for."));
    p.addHelpOption();
    p.addOptions({
        {QStringLiteral("engine"), QStringLiteral("sqlite or postgres."), QStringLiteral("engine")},
        {QStringLiteral("file"), QStringLiteral("SQLite: the database file to create."),
         QStringLiteral("path")},
        {QStringLiteral("host"), QStringLiteral("PostgreSQL host (default PGHOST)."), QStringLiteral("host")},
        {QStringLiteral("port"), QStringLiteral("PostgreSQL port (default PGPORT or 5432)."),
         QStringLiteral("port")},
        {QStringLiteral("user"), QStringLiteral("PostgreSQL login (default PGUSER)."),
         QStringLiteral("user")},
        {QStringLiteral("dbname"), QStringLiteral("PostgreSQL database name (default orvo)."),
         QStringLiteral("name"), QStringLiteral("orvo")},
        {QStringLiteral("db-password-file"),
         QStringLiteral("File whose first line is the PostgreSQL login's password (default PGPASSWORD)."),
         QStringLiteral("path")},
        {QStringLiteral("from"),
         QStringLiteral("The shipped database or creation script (default ../share beside the program)."),
         QStringLiteral("path")},
        {QStringLiteral("admin-password-file"),
         QStringLiteral("File whose first line is the administrator's initial password."),
         QStringLiteral("path")},
        {QStringLiteral("admin-password-env"),
         QStringLiteral("Environment variable holding the administrator's initial password."),
         QStringLiteral("name")},
        {QStringLiteral("force"), QStringLiteral("Replace an existing database.")},
        {QStringLiteral("upgrade"),
         QStringLiteral("Bring an existing database (--file, or --dbname) up to this program's schema; its "
                        "data stays.")},
        {QStringLiteral("write-shipped"),
         QStringLiteral("Write the shipped files (ORVO.sqlite, ORVO-postgresql.sql) into a folder."),
         QStringLiteral("dir")},
    });
    // Handles --help and unknown options by itself and ends the program for them, so the code
    // below sees only options that were declared.
    p.process(app);

    try {
        // Tested first because it needs no engine and asks for no password, which suits an
        // unattended build.
        if (p.isSet(QStringLiteral("write-shipped")))
            return writeShipped(p.value(QStringLiteral("write-shipped")));
        // Lower-cased so that SQLite or Postgres in any spelling of case matches the comparisons
        // below.
        const QString engine = p.value(QStringLiteral("engine")).toLower();
        // An upgrade with a missing or unknown engine skips this branch and ends at the common
        // failure message.
        if (p.isSet(QStringLiteral("upgrade")) &&
            (engine == QLatin1String("sqlite") || engine == QLatin1String("postgres") ||
             engine == QLatin1String("postgresql")))
            return upgrade(p, engine == QLatin1String("sqlite") ? engine : QStringLiteral("postgres"));
        if (engine == QLatin1String("sqlite"))
            return createSqlite(p);
        if (engine == QLatin1String("postgres") || engine == QLatin1String("postgresql"))
            return createPostgres(p);
        fail(QStringLiteral("--engine sqlite or --engine postgres is required"));
    } catch (const db::DbError& e) {
        // Errors thrown by the database calls in the functions above end here as one line on
        // stderr and exit status 1.
        fail(QStringLiteral("database error %1: %2").arg(e.number).arg(e.description));
    }
}
