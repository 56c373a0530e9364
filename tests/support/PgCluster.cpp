/*
 * Runs a private PostgreSQL server for tests in a temporary folder. The constructor finds the
 * installed programs, creates the data folder with initdb, picks a port, starts the server and
 * creates the catalog, so a finished object is ready for connectionString(). The server's programs
 * all go through run(), which changes to the postgres user when the tests run as root. Failures
 * are thrown as DbError, except in the destructor, which only logs them.
 */
#include "tests/support/PgCluster.h"

#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/DbError.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace orvo::test {

namespace {

const QString kSource = QStringLiteral("orvo::test::PgCluster");

// Being noreturn lets serverBin() end with this call and no return value.
[[noreturn]] void fail(const QString& text) {
    throw db::DbError(db::DbError::Failed, kSource, text);
}

// The newest installed server's programs.
QString serverBin() {
    QStringList versions =
        QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Compared as numbers: as text "9.6" would sort after "16".
    std::sort(versions.begin(), versions.end(),
              [](const QString& a, const QString& b) { return a.toDouble() < b.toDouble(); });
    for (auto it = versions.rbegin(); it != versions.rend(); ++it) {
        const QString bin = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(*it);
        // A version folder can exist without the server programs, so the search goes on to the
        // next older one.
        if (QFile::exists(bin + QStringLiteral("/initdb")))
            return bin;
    }
    fail(QStringLiteral("No PostgreSQL server programs under /usr/lib/postgresql."));
}

quint16 freePort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost))
        fail(QStringLiteral("No free port for the test cluster."));
    // The probe closes on return, which frees the port for the server to bind.
    return probe.serverPort();
}

// initdb and the server refuse to run as root, hence the separate handling.
bool asRoot() {
    return ::geteuid() == 0;
}

}  // namespace

PgCluster::PgCluster(const QString& catalog, Logins logins) : m_bin(serverBin()), m_catalog(catalog) {
    if (!m_dir.isValid())
        fail(QStringLiteral("No temporary folder for the test cluster."));
    m_data = m_dir.filePath(QStringLiteral("data"));
    if (!QDir().mkpath(m_data))
        fail(QStringLiteral("Cannot make ") + m_data);
    if (asRoot()) {
        // The server's own account must reach and own its folder.
        const passwd* pg = ::getpwnam("postgres");
        if (!pg)
            fail(QStringLiteral("Running as root, and there is no postgres user to run the cluster."));
        ::chmod(QFile::encodeName(m_dir.path()).constData(), 0711);
        if (::chown(QFile::encodeName(m_data).constData(), pg->pw_uid, pg->pw_gid) != 0)
            fail(QStringLiteral("Cannot give ") + m_data + QStringLiteral(" to the postgres user."));
    }
    ::chmod(QFile::encodeName(m_data).constData(), 0700);
    QStringList initdb{QStringLiteral("-D"),         m_data,
                       QStringLiteral("-U"),         QStringLiteral("orvo"),
                       QStringLiteral("-E"),         QStringLiteral("UTF8"),
                       QStringLiteral("--locale=C"), QStringLiteral("--no-sync")};
    if (logins == Logins::Passwords) {
        const QString pwfile = m_dir.filePath(QStringLiteral("pwfile"));
        QFile f(pwfile);
        if (!f.open(QIODevice::WriteOnly) || f.write(kPassword.toUtf8() + '\n') < 0)
            fail(QStringLiteral("Cannot write ") + pwfile);
        f.close();
        // Under root this file belongs to root while initdb runs as postgres, so others must be
        // able to read it.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
        initdb << QStringLiteral("--auth-local=trust") << QStringLiteral("--auth-host=scram-sha-256")
               << QStringLiteral("--pwfile=") + pwfile;
    } else {
        initdb << QStringLiteral("--auth=trust");
    }
    run(QStringLiteral("initdb"), initdb);
    m_port = freePort();
    start();
    db::Connection admin;
    // The catalog does not exist yet, so this connects to the postgres database that initdb
    // creates.
    admin.open(db::ConnectionString::build(db::Engine::PostgreSQL, QStringLiteral("orvo"), kPassword,
                                           QStringLiteral("127.0.0.1"), QStringLiteral("postgres"), m_port));
    // template0 can be copied with any encoding and collation, which other templates do not allow.
    admin.execute(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' LC_COLLATE 'C' TEMPLATE template0")
                      .arg(m_catalog.toLower()));
}

// An immediate stop skips the orderly shutdown, as the data is not needed again. The exception is
// caught because a destructor must not throw.
PgCluster::~PgCluster() {
    if (!m_running)
        return;
    try {
        run(QStringLiteral("pg_ctl"),
            {QStringLiteral("-D"), m_data, QStringLiteral("-m"), QStringLiteral("immediate"),
             QStringLiteral("-w"), QStringLiteral("stop")});
    } catch (const db::DbError& e) {
        qWarning("PgCluster: %s", e.what());
    }
}

QString PgCluster::connectionString() const {
    return db::ConnectionString::build(db::Engine::PostgreSQL, QStringLiteral("orvo"), kPassword,
                                       QStringLiteral("127.0.0.1"), m_catalog, m_port);
}

void PgCluster::run(const QString& program, const QStringList& arguments) const {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setWorkingDirectory(m_dir.path());
    const QString path = m_bin + QLatin1Char('/') + program;
    if (asRoot()) {
        p.setProgram(QStringLiteral("runuser"));
        p.setArguments(
            QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), path} +
            arguments);
    } else {
        p.setProgram(path);
        p.setArguments(arguments);
    }
    p.start();
    // Allows two minutes. The merged output of the program goes into the error text.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        fail(QStringLiteral("%1 failed: %2").arg(program, QString::fromLocal8Bit(p.readAll())));
}

void PgCluster::start() {
    // The socket goes into the data folder, away from any other server's. Without fsync the server
    // is faster, and a crash of the machine may cost the data.
    const QString options =
        QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off").arg(m_port).arg(m_data);
    // With -w, pg_ctl returns only when the server accepts connections, so m_running is set after
    // a real start.
    run(QStringLiteral("pg_ctl"),
        {QStringLiteral("-D"), m_data, QStringLiteral("-o"), options, QStringLiteral("-l"),
         m_data + QStringLiteral("/server.log"), QStringLiteral("-w"), QStringLiteral("start")});
    m_running = true;
}

void PgCluster::stop() {
    // A fast stop disconnects the clients but shuts down in order, so the data is kept for a later
    // start().
    run(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), m_data, QStringLiteral("-m"), QStringLiteral("fast"),
                                   QStringLiteral("-w"), QStringLiteral("stop")});
    m_running = false;
}

// Port and data folder stay the same, so connection strings given out earlier remain valid, but
// open connections are lost.
void PgCluster::restart() {
    stop();
    start();
}

}  // namespace orvo::test
