/*
 * Drives one installation of a database, for SQLite or PostgreSQL, from the command line to a
 * recorded outcome. `run` loops over parsing, login, file check and trial connection until a
 * connection works, and then hands over to `installDatabase` exactly once. That step asks its
 * questions first, backs up an existing database and passes control to the install method of the
 * engine in use. The members filled by the parsing and the login are shared state: paths, names
 * and connection strings are derived from them, so those helpers mean something only after the
 * loop's first steps. Steps report by return value, and `run` turns the result into registry
 * values.
 */
#include "tools/dbprep/Installer.h"

#include "database/Creator.h"
#include "platform/core/Settings.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/DbError.h"
#include "platform/ui/Messages.h"
#include "server/registry/RegEdit.h"
#include "server/registry/ServerSettings.h"
#include "tools/dbprep/frmAdminPassword.h"
#include "tools/dbprep/frmLogin.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

namespace orvo::dbprep {

namespace settings = orvo::server::settings;
using regedit::Root;

namespace {

const QString kCaption = QStringLiteral("提示");
// The login name the dialog offers: the administrator of a PostgreSQL server.
const QString kOfferedLogin = QStringLiteral("postgres");

// A database name is a plain identifier: it names a file and a PostgreSQL database, and room is
// kept for the suffix of the database being built.
bool plainName(const QString& name) {
    // One leading character and up to 54 more allow 55 in all. With the 8 characters of "_install"
    // that makes 63, the longest identifier PostgreSQL keeps without truncating it. A longer
    // suffix for the database being built needs a smaller limit here.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,54}$"));
    return re.match(name).hasMatch();
}

// An empty file that only its owner may read or write, made before anything is written into it:
// a backup holds every password digest.
bool makePrivateFile(const QString& path) {
    // NewOnly makes the open fail when the path exists, so an earlier backup is not truncated. The
    // permissions are narrowed while the file is still empty, and the backup tools then write into
    // this same file and so keep them.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    return f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Removes a SQLite database together with its write-ahead log and shared-memory file. The empty
// first suffix stands for the database file itself. Results are ignored, so files that are absent
// do no harm.
void removeSqliteFiles(const QString& path) {
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(path + suffix);
}

class BusyCursor {
public:
    // Qt keeps override cursors on a stack, so each set needs its own restore. Tying the pair to
    // the object's lifetime restores the cursor on early returns and exceptions too.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// Both questions are plain function members, so a caller can replace the dialogs before `run`. A
// replacement has to keep the convention that nullopt means the user gave up.
Installer::Installer(const QString& programFolder) : m_programFolder(programFolder) {
    askLogin = [](const QString& userName) -> std::optional<Login> {
        frmLogin dialog(userName);
        // The dialog empties its login name on a cancel, so an empty name is treated like a dialog
        // that was not accepted.
        if (dialog.exec() != QDialog::Accepted || dialog.loginName().isEmpty())
            return std::nullopt;
        return Login{dialog.loginName(), dialog.loginPassword()};
    };
    askAdminPassword = []() -> std::optional<QString> {
        frmAdminPassword dialog;
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.password();
    };
}

QString Installer::usageText() {
    return QStringList{QStringLiteral("参数："),
                       QStringLiteral("-M DataMdfFileName"),
                       QStringLiteral("-L DataLdfFileName"),
                       QStringLiteral("-S SQLServerDataPath"),
                       QStringLiteral("-N DataBaseName"),
                       QStringLiteral("-V isShow")}
        .join(QLatin1Char('\r'));
}

QString Installer::settingsFile() {
    // The path is derived from the registry store's own file, so the settings file moves along
    // with that store.
    return QFileInfo(regedit::storeFile()).absoluteDir().filePath(QStringLiteral("ORVO-dbprep.ini"));
}

// Finds a free name but does not reserve it; the file is created later by `makePrivateFile`, which
// refuses a name taken in the meantime.
QString Installer::backupPath(const QString& dataFolder, const QString& name) {
    const QDir dir(dataFolder);
    QString path = dir.filePath(name + QStringLiteral(".bak"));
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // The plain name is tried first, and the counter shows only from the second stamped attempt.
    // For the name "plant" the order is plant.bak, plant-<stamp>.bak, plant-<stamp>-1.bak,
    // plant-<stamp>-2.bak. The stamp is taken once before the loop, so the attempts differ in the
    // counter alone.
    for (int n = 0; QFileInfo::exists(path); ++n)
        path = dir.filePath(name + QLatin1Char('-') + stamp +
                            (n ? QLatin1Char('-') + QString::number(n) : QString()) + QStringLiteral(".bak"));
    return path;
}

void Installer::message(const QString& text, int icon) {
    ui::Messages::show(text, ui::Buttons::OK, ui::Icon(icon), kCaption);
}

// The key is created first so that a value can be written on a machine that has none yet. A
// failure is not reported to the caller, and the run goes on without the value.
void Installer::setServerValue(const QString& name, const QString& text) {
    if (regedit::createKey(Root::LocalMachine, settings::keyPath()))
        regedit::setKeyValue(Root::LocalMachine, settings::keyPath(), name, text);
}

// Reads the version recorded by an earlier installation. Text that is not a number counts as 0,
// which is below the shipped version, so `installDatabase` then asks its question about an older
// database.
double Installer::getDataVersion() {
    const QString text =
        regedit::getKeyValue(Root::LocalMachine, settings::keyPath(), QStringLiteral("DataVersion"))
            .trimmed();
    bool ok = false;
    // The C locale fixes the point as decimal separator, so "2.1" reads as 2.1 whatever the
    // language of the machine.
    const double v = QLocale::c().toDouble(text, &ok);
    return ok ? v : 0;
}

// Fills the members from the arguments and classifies the line. Blank means nothing but spaces was
// given and leads to the usage text alone; Wrong also records a failure. The members are assigned
// before they are checked, so they may be used only after Ok.
Installer::Parse Installer::readCommandLine(const QStringList& arguments) {
    if (arguments.join(QLatin1Char(' ')).trimmed().isEmpty())
        return Parse::Blank;
    QCommandLineParser p;
    p.addOptions({{QStringLiteral("M"), QString(), QStringLiteral("file")},
                  {QStringLiteral("L"), QString(), QStringLiteral("file")},
                  {QStringLiteral("S"), QString(), QStringLiteral("dir")},
                  {QStringLiteral("N"), QString(), QStringLiteral("name")},
                  {QStringLiteral("V"), QString()}});
    // The parser takes the first entry for the program's name and skips it, hence the added
    // "dbprep". Leftover words are refused as well: an unquoted folder such as -S /srv/my data
    // leaves "data" over and gives Wrong instead of installing into /srv/my.
    if (!p.parse(QStringList{QStringLiteral("dbprep")} + arguments) || !p.positionalArguments().isEmpty())
        return Parse::Wrong;
    m_dataMdfFileName = p.value(QStringLiteral("M"));
    m_dataLdfFileName = p.value(QStringLiteral("L"));
    m_dataPath = p.value(QStringLiteral("S"));
    m_dataBaseName = p.value(QStringLiteral("N"));
    // The flag is only ever raised here. `run` parses the same arguments again after a failed
    // login and has set the flag itself by then; assigning false for a missing -V would bring back
    // the stored login that has just failed.
    if (p.isSet(QStringLiteral("V")))
        m_isShow = true;
    // Trimming serves the emptiness test only; the members keep the values as they were typed.
    if (m_dataMdfFileName.trimmed().isEmpty() || m_dataLdfFileName.trimmed().isEmpty() ||
        m_dataPath.trimmed().isEmpty() || !plainName(m_dataBaseName))
        return Parse::Wrong;
    return Parse::Ok;
}

// Reads the stored login, or gives nullopt so that `run` falls back to the dialog. A missing file,
// a file others can reach and an incomplete login are treated alike, without a message.
std::optional<Login> Installer::defaultLogin() const {
    const QString file = settingsFile();
    struct stat st {};
    // The file must be a regular one, owned by the effective user, with no permission bit for
    // group or others. Mode 0600 masked with 077 gives 0 and passes; mode 0640 gives 040 and is
    // refused.
    if (::stat(QFile::encodeName(file).constData(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != ::geteuid() || (st.st_mode & 077) != 0)
        return std::nullopt;
    const QSettings ini(file, QSettings::IniFormat);
    // The name is trimmed but the password is taken exactly as stored, since blanks may belong to
    // it.
    Login login{ini.value(QStringLiteral("login/name")).toString().trimmed(),
                ini.value(QStringLiteral("login/password")).toString()};
    if (login.name.isEmpty() || login.password.isEmpty())
        return std::nullopt;
    return login;
}

QString Installer::shippedPath(const QString& fileName) const {
    // An absolute file name comes back unchanged, so the program's folder matters for relative
    // names only.
    return QDir(m_programFolder).absoluteFilePath(fileName);
}

QString Installer::sqliteFile() const {
    // A relative data folder is resolved against the current directory, which makes the path later
    // stored in `DataFile` absolute.
    return QDir(m_dataPath).absoluteFilePath(m_dataBaseName + QStringLiteral(".sqlite"));
}

// The single source of the database's name on the server. Catalogue queries and quoted identifiers
// are case-sensitive, so "Plant" has to become "plant" in the same way for the lookup, the backup
// and the creation.
QString Installer::postgresName() const {
    return m_dataBaseName.toLower();
}

QString Installer::postgresString(const QString& database) const {
    // A port setting of zero or less counts as unset and gives 5432, PostgreSQL's default.
    // `backupAndDropDatabase` repeats this rule for pg_dump, and the two must agree or the backup
    // would come from a different server.
    const int port = settings::dataPort() > 0 ? settings::dataPort() : 5432;
    return db::ConnectionString::build(db::Engine::PostgreSQL, m_login.name, m_login.password,
                                       QStringLiteral("localhost"), database, port);
}

void Installer::run(const QStringList& arguments) {
    m_isShow = false;
    // The engine is read once, so every later step works on the same one even if the setting
    // changes during the run.
    m_engine = settings::engine();
    // A round is repeated only when the trial connection fails. On SQLite `testConnection` returns
    // true at once, so there the loop ends in its first round.
    for (;;) {
        switch (readCommandLine(arguments)) {
            case Parse::Blank:
                message(usageText(), int(ui::Icon::Information));
                return;
            case Parse::Wrong:
                message(QStringLiteral("参数不正确！\r\r") + usageText(), int(ui::Icon::Information));
                setServerValue(QStringLiteral("dbprep"), QStringLiteral("No"));
                return;
            case Parse::Ok:
                break;
        }
        // SQLite has no login; PostgreSQL's comes from the settings file or the dialog.
        if (m_engine == db::Engine::PostgreSQL) {
            // With the flag set the stored login is not even looked at. That holds for -V and for
            // every round after a failed connection.
            std::optional<Login> login = m_isShow ? std::nullopt : defaultLogin();
            if (!login) {
                m_isShow = true;
                // After a failed attempt the dialog offers the name that was tried, so usually
                // only the password has to be typed again. An empty name in the answer ends the
                // run like a cancel, which matters when `askLogin` has been replaced.
                login = askLogin(m_login.name.isEmpty() ? kOfferedLogin : m_login.name);
                if (!login || login->name.isEmpty()) {
                    setServerValue(QStringLiteral("dbprep"), QStringLiteral("No"));
                    return;
                }
            }
            m_login = *login;
        }
        // Both files are required whatever the engine, although the SQLite install reads only the
        // first and the PostgreSQL install only the second. The check comes before anything on the
        // machine is changed.
        if (!QFileInfo(shippedPath(m_dataMdfFileName)).isFile() ||
            !QFileInfo(shippedPath(m_dataLdfFileName)).isFile()) {
            message(QStringLiteral("数据库文件不存在，退出安装程序！"), int(ui::Icon::Critical));
            setServerValue(QStringLiteral("dbprep"), QStringLiteral("No"));
            return;
        }
        if (testConnection())
            break;
        message(QStringLiteral("安装程序连接不上本机数据库，可能是用户名及密码输入不正确，请重新输入。"),
                int(ui::Icon::Information));
        // Makes the next round ask the user; otherwise a stored login with a wrong password would
        // be tried again and again.
        m_isShow = true;
    }

    // Only Done writes `DataVersion`, because only then does the shipped version describe the
    // database in place. A cancel is recorded without a message, as the user already knows of it.
    switch (installDatabase()) {
        case Outcome::Done:
            setServerValue(QStringLiteral("dbprep"), QStringLiteral("Yes"));
            setServerValue(QStringLiteral("DataVersion"), kDataVersion);
            return;
        case Outcome::Kept:
            setServerValue(QStringLiteral("dbprep"), QStringLiteral("Yes"));
            return;
        case Outcome::Cancelled:
            setServerValue(QStringLiteral("dbprep"), QStringLiteral("No"));
            return;
        case Outcome::Failed:
            // The value is recorded before the message box opens, so it is already there while the
            // box waits for an answer.
            setServerValue(QStringLiteral("dbprep"), QStringLiteral("No"));
            message(QStringLiteral("数据库安装失败，单击\"确定\"结束安装程序！"), int(ui::Icon::Critical));
            return;
    }
}

// Tries the login against the server's "postgres" database, since the database to be installed may
// not exist yet. An open that returns false and one that throws both mean that the user is asked
// again.
bool Installer::testConnection() {
    if (m_engine == db::Engine::SQLite)
        return true;
    try {
        db::Connection cn;
        return cn.open(postgresString(QStringLiteral("postgres")));
    } catch (const db::DbError&) {
        return false;
    }
}

bool Installer::databaseExists() {
    if (m_engine == db::Engine::SQLite)
        return QFileInfo(sqliteFile()).isFile();
    try {
        db::Connection cn;
        if (!cn.open(postgresString(QStringLiteral("postgres"))))
            return false;
        // Looks the name up in the server's catalogue, so no connection to the database itself is
        // needed. The name travels as a parameter and must be in lower case to match.
        return cn.scalar(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = ?"),
                         {postgresName()})
                   .toInt() > 0;
    } catch (const db::DbError&) {
        return false;
    }
}

// Asks everything before it changes anything: first whether to replace, then for the
// administrator's password, and only then come backup and installation. Cancelling at the password
// therefore leaves neither a backup file nor a changed database.
Installer::Outcome Installer::installDatabase() {
    if (databaseExists()) {
        const double v = getDataVersion();
        const double shipped = QLocale::c().toDouble(kDataVersion);
        // Equality is tested first and with a tolerance, because both values are parsed doubles.
        // Against a shipped 2.1, a recorded 2.1 gives the question about the same version, 2.0 or
        // the 0 of an unreadable value the one about an older version, and 2.2 the one about a
        // newer version.
        const QString question = qFuzzyCompare(v, shipped)
                                     ? QStringLiteral("本机上有相同版本的数据库，是否进行覆盖？")
                                 : v < shipped ? QStringLiteral("本机上有旧版本的数据库，是否进行覆盖？")
                                               : QStringLiteral("本机上有更高版本的数据库，是否进行覆盖？");
        if (ui::Messages::show(question, ui::Buttons::YesNo, ui::Icon::Question, kCaption) != ui::AnswerYes)
            return Outcome::Kept;
        const std::optional<QString> password = askAdminPassword();
        if (!password)
            return Outcome::Cancelled;
        // The old database is replaced only when its backup is complete.
        if (!backupAndDropDatabase(backupPath(m_dataPath, m_dataBaseName))) {
            message(QStringLiteral("数据库备份操作失败！"), int(ui::Icon::Information));
            return Outcome::Failed;
        }
        return (m_engine == db::Engine::SQLite ? installSqlite(*password) : installPostgres(*password))
                   ? Outcome::Done
                   : Outcome::Failed;
    }
    const std::optional<QString> password = askAdminPassword();
    if (!password)
        return Outcome::Cancelled;
    return (m_engine == db::Engine::SQLite ? installSqlite(*password) : installPostgres(*password))
               ? Outcome::Done
               : Outcome::Failed;
}

// Backs the database up into a file of its owner's alone. The database itself is dropped by the
// install that follows, once the new one is complete.
bool Installer::backupAndDropDatabase(const QString& backupFile) {
    BusyCursor busy;
    try {
        // The data folder is created when missing, since the backup goes into it. An existing
        // folder counts as success.
        if (!QDir().mkpath(m_dataPath) || !makePrivateFile(backupFile))
            throw std::runtime_error(QStringLiteral("无法建立备份文件 %1").arg(backupFile).toStdString());
        if (m_engine == db::Engine::SQLite) {
            db::Connection cn;
            cn.open(db::ConnectionString::build(db::Engine::SQLite, {}, {}, sqliteFile()));
            // VACUUM INTO writes a consistent copy that includes changes still in the write-ahead
            // log, which a plain file copy could miss. It accepts an existing target only if that
            // is empty, as the file made above is.
            cn.execute(QStringLiteral("VACUUM INTO ?"), {backupFile});
            cn.close();
        } else {
            // The password reaches pg_dump through its environment, never on its command line.
            QProcess dump;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("PGPASSWORD"), m_login.password);
            dump.setProcessEnvironment(env);
            // With an empty standard input and --no-password, pg_dump fails on a missing or
            // refused password instead of waiting for an answer nobody can give.
            dump.setStandardInputFile(QProcess::nullDevice());
            const int port = settings::dataPort() > 0 ? settings::dataPort() : 5432;
            // The program is found through PATH. The arguments go over as a list without a shell,
            // so spaces in the backup path need no quoting. The custom format is read back with
            // pg_restore, not with psql.
            dump.start(QStringLiteral("pg_dump"),
                       {QStringLiteral("--host=localhost"), QStringLiteral("--port=%1").arg(port),
                        QStringLiteral("--username=") + m_login.name, QStringLiteral("--no-password"),
                        QStringLiteral("--format=custom"), QStringLiteral("--file=") + backupFile,
                        QStringLiteral("--dbname=") + postgresName()});
            // A missing pg_dump shows up here, before any exit code exists.
            if (!dump.waitForStarted(10000))
                throw std::runtime_error(dump.errorString().toStdString());
            // No time limit, because the duration depends on the size of the database. The call
            // blocks until the dump ends.
            dump.waitForFinished(-1);
            // A crash and a non-zero exit code both mean an incomplete dump; what pg_dump wrote to
            // its error output becomes the message shown to the user.
            if (dump.exitStatus() != QProcess::NormalExit || dump.exitCode() != 0)
                throw std::runtime_error(
                    QString::fromLocal8Bit(dump.readAllStandardError()).trimmed().toStdString());
        }
    } catch (const db::DbError& e) {
        // An incomplete file must not stay behind and pass for a backup.
        QFile::remove(backupFile);
        ui::Messages::show(e.description, ui::Buttons::OK, ui::Icon::Information, QStringLiteral("dbprep"));
        return false;
    } catch (const std::exception& e) {
        QFile::remove(backupFile);
        ui::Messages::show(QString::fromStdString(e.what()), ui::Buttons::OK, ui::Icon::Information,
                           QStringLiteral("dbprep"));
        return false;
    }
    message(QStringLiteral("数据库文件已备份到 \"") + backupFile + QStringLiteral("\" 文件！"),
            int(ui::Icon::Information));
    return true;
}

// The shipped file is copied (never moved) beside the database under a name of its own, checked
// and given the administrator's password; only then does it take the database's place.
bool Installer::installSqlite(const QString& adminPassword) {
    const QString target = sqliteFile();
    // The working copy lies in the target's own folder, so the final rename stays within one file
    // system.
    const QString building = target + QStringLiteral(".install");
    if (!QDir().mkpath(m_dataPath))
        return false;
    // Clears what an interrupted run may have left; QFile::copy refuses to write over an existing
    // file.
    removeSqliteFiles(building);
    if (!QFile::copy(shippedPath(m_dataMdfFileName), building))
        return false;
    // The copy takes over the permissions of the shipped file, which may be read-only, and the
    // password could not then be written. The group gets write access too.
    QFile(building).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                   QFileDevice::WriteGroup);
    try {
        // quick_check answers with the single text "ok" for an intact file. The schema is tested
        // separately, because an empty but valid SQLite file would pass that check as well.
        db::Connection cn;
        if (!cn.open(db::ConnectionString::build(db::Engine::SQLite, {}, {}, building)) ||
            cn.scalar(QStringLiteral("PRAGMA quick_check")).toString() != QLatin1String("ok") ||
            !database::hasSchema(cn))
            throw std::runtime_error("not a database");
        database::setAdminPassword(cn, adminPassword);
        // Closed before the rename, so that the working copy is finished when it takes its final
        // name.
        cn.close();
    } catch (const std::exception&) {
        removeSqliteFiles(building);
        return false;
    }
    // The old database was closed by its backup; a journal left beside it would otherwise be
    // read into the new file.
    QFile::remove(target + QStringLiteral("-wal"));
    QFile::remove(target + QStringLiteral("-shm"));
    // POSIX rename replaces an existing target in one step, whereas QFile::rename would refuse it.
    if (::rename(QFile::encodeName(building).constData(), QFile::encodeName(target).constData()) != 0) {
        removeSqliteFiles(building);
        return false;
    }
    // Recorded only after the file is in place, so the setting does not point at a database that
    // failed to install.
    setServerValue(QStringLiteral("DataFile"), target);
    return true;
}

// The database is built under a name of its own from the creation script, in one transaction
// with the administrator's password; then the old one is dropped and the new one renamed.
bool Installer::installPostgres(const QString& adminPassword) {
    // The script is read before the server is contacted, so an unreadable file ends the install
    // with nothing changed.
    QFile scriptFile(shippedPath(m_dataLdfFileName));
    if (!scriptFile.open(QIODevice::ReadOnly))
        return false;
    const QString script = QString::fromUtf8(scriptFile.readAll());
    const QString name = postgresName();
    const QString building = name + QStringLiteral("_install");
    // Both names are plain identifiers (checked with the command line).
    const auto quoted = [](const QString& id) { return QLatin1Char('"') + id + QLatin1Char('"'); };
    // This connection stays on the "postgres" database for the whole install. PostgreSQL cannot
    // drop or rename the database a session is connected to, and it refuses CREATE and DROP
    // DATABASE inside a transaction, so these statements run outside the one below.
    db::Connection server;
    try {
        if (!server.open(postgresString(QStringLiteral("postgres"))))
            return false;
        // A leftover of an interrupted run would make the CREATE DATABASE fail.
        server.execute(QStringLiteral("DROP DATABASE IF EXISTS ") + quoted(building));
        // PostgreSQL allows an encoding or collation different from the template's only when
        // copying template0. Collation C sorts by byte value and so does not depend on the
        // server's language settings.
        server.execute(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' LC_COLLATE 'C' TEMPLATE template0")
                           .arg(quoted(building)));
    } catch (const db::DbError&) {
        return false;
    }
    try {
        {
            // The connection is confined to this block and closed at its end, because PostgreSQL
            // refuses to rename a database while another session is connected to it.
            db::Connection cn;
            if (!cn.open(postgresString(building)))
                throw std::runtime_error("no connection");
            cn.beginTrans();
            for (const QString& s : database::scriptStatements(script))
                cn.execute(s);
            database::setAdminPassword(cn, adminPassword);
            cn.commitTrans();
            cn.close();
        }
        server.execute(QStringLiteral("DROP DATABASE IF EXISTS ") + quoted(name));
        server.execute(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(quoted(building), quoted(name)));
    } catch (const std::exception&) {
        try {
            server.execute(QStringLiteral("DROP DATABASE IF EXISTS ") + quoted(building));
        } catch (const db::DbError&) {
        }
        return false;
    }
    return true;
}

}  // namespace orvo::dbprep
