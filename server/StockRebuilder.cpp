#include "server/StockRebuilder.h"

#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/DbError.h"
#include "server/ServerLog.h"

namespace orvo::server {

StockRebuilder::StockRebuilder(Runner runner, QObject* parent)
    : QObject(parent), m_runner(runner ? std::move(runner) : Runner(&StockRebuilder::runOnFreshConnection)) {
    m_thread = std::thread([this] { work(); });
}

StockRebuilder::~StockRebuilder() {
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
        m_jobs.clear();
    }
    m_wake.notify_all();
    m_thread.join();
}

void StockRebuilder::submit(StockKind kind, const QString& routine, const QString& connectionString) {
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(Job{kind, routine, connectionString});
        ++m_outstanding;
    }
    m_wake.notify_one();
}

void StockRebuilder::dropQueued() {
    std::lock_guard lock(m_mutex);
    m_outstanding -= int(m_jobs.size());
    m_jobs.clear();
}

bool StockRebuilder::isBusy() const {
    std::lock_guard lock(m_mutex);
    return m_outstanding > 0;
}

void StockRebuilder::runOnFreshConnection(const QString& routine, const QString& connectionString) {
    for (int attempt = 0;; ++attempt) {
        db::Connection connection;
        connection.setCommandTimeout(300);
        connection.open(connectionString);
        try {
            connection.runRoutine(routine);
            return;
        } catch (const db::DbError& e) {
            // The server dropped the connection during the run (a restart): the routine's
            // transaction went with it, so the rebuild runs once more on a connection of its own.
            if (e.kind != db::DbError::Kind::ConnectionLost || attempt > 0)
                throw;
        }
    }
}

void StockRebuilder::work() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_quit || !m_jobs.empty(); });
            if (m_quit)
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        QString error;
        try {
            m_runner(job.routine, job.connectionString);
        } catch (const db::DbError& e) {
            error = e.description.isEmpty() ? QStringLiteral("database error") : e.description;
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        } catch (...) {
            error = QStringLiteral("unknown error");
        }
        // An error text may quote the login; the password never leaves this thread.
        if (!error.isEmpty())
            error = ServerLog::scrub(
                error, {job.connectionString, db::ConnectionString::parse(job.connectionString).password()});
        // Reported on the owner's thread. The run stays outstanding until then, so that isBusy()
        // never says idle before finished() has been delivered.
        QMetaObject::invokeMethod(
            this,
            [this, kind = job.kind, routine = job.routine, error] {
                {
                    std::lock_guard lock(m_mutex);
                    --m_outstanding;
                }
                emit finished(kind, routine, error);
            },
            Qt::QueuedConnection);
    }
}

}  // namespace orvo::server
