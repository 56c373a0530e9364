#pragma once
// A PostgreSQL server of one test's own: a cluster made by initdb in a temporary folder, listening
// on 127.0.0.1 on a port of its own, that the test can stop, start and restart under its
// connections (the shared test server of scripts/pg.sh is never touched). PostgreSQL refuses to run
// as root: when the test runs as root (CI), the cluster's programs run as the `postgres` system
// user. The role `orvo` is the cluster's superuser. Every login is trusted, or, for tests of
// passwords, every login over TCP must give its password (SCRAM-SHA-256; `orvo`'s is kPassword).
#include <QString>
#include <QTemporaryDir>

namespace orvo::test {

class PgCluster {
public:
    // Makes and starts the cluster and creates the database `catalog`. Throws db::DbError when a
    // step fails (with the program's output).
    enum class Logins { Trusted, Passwords };
    static inline const QString kPassword = QStringLiteral("orvo-cluster");
    explicit PgCluster(const QString& catalog = QStringLiteral("orvo"), Logins logins = Logins::Trusted);
    ~PgCluster();  // stops the cluster at once; the folder goes with it
    PgCluster(const PgCluster&) = delete;
    PgCluster& operator=(const PgCluster&) = delete;

    // The connection string of the database on this cluster (user orvo, kPassword).
    QString connectionString() const;
    quint16 port() const { return m_port; }

    // Fast shut-down (open connections are ended), start, and both in one.
    void stop();
    void start();
    void restart();

private:
    void run(const QString& program, const QStringList& arguments) const;

    QTemporaryDir m_dir;
    QString m_bin;
    QString m_data;
    QString m_catalog;
    quint16 m_port = 0;
    bool m_running = false;
};

}  // namespace orvo::test
