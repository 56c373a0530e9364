#include "platform/pivot/AnalysisRun.h"

#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"
#include "platform/pivot/ReadOnlyQuery.h"

#include <QElapsedTimer>
#include <QMutex>

#include <malloc.h>

#include <new>

namespace orvo::pivot {

QString timeLimitMessage(int seconds) {
    return QStringLiteral("数据分析的查询运行超过了 %1 秒的时间限制，已被终止。").arg(seconds);
}

QString cancelledMessage() {
    return QStringLiteral("数据分析的查询已取消。");
}

QString tooLargeMessage(const RunLimits& limits) {
    return QStringLiteral(
               "数据分析的查询结果超过了 %1 行或 %2 MB 的上限，已停止读取。请缩小查询的范围后再试。")
        .arg(limits.maxRows)
        .arg(limits.maxMegabytes);
}

QString noReadLoginMessage() {
    return QStringLiteral("没有可用于数据分析的只读数据库登录，查询未被执行。请与管理员联系。");
}

namespace {

// What the load freed goes back to the system, not only to the heap.
void giveMemoryBack() {
    malloc_trim(0);
}

}  // namespace

struct AnalysisRun::Private {
    QString connectionString;
    QString sql;
    RunLimits limits;
    std::atomic<bool> cancelled{false};
    std::atomic<qint64> rows{0};
    // The connection while the run has it; cancel() reaches it under the mutex.
    QMutex mutex;
    db::Connection* connection = nullptr;
};

AnalysisRun::AnalysisRun(QString connectionString, QString sql, RunLimits limits)
    : d(std::make_unique<Private>()) {
    d->connectionString = std::move(connectionString);
    d->sql = std::move(sql);
    d->limits = limits;
}

AnalysisRun::~AnalysisRun() = default;

qint64 AnalysisRun::rowsRead() const {
    return d->rows;
}

void AnalysisRun::cancel() {
    d->cancelled = true;
    QMutexLocker lock(&d->mutex);
    if (d->connection)
        d->connection->cancel();
}

std::shared_ptr<const Source> AnalysisRun::run() {
    // Refused statements never open a connection.
    const QString why = checkSingleSelect(d->sql, db::ConnectionString::parse(d->connectionString).engine());
    if (!why.isEmpty())
        throw QueryRefused(why);
    if (d->connectionString.trimmed().isEmpty())
        throw QueryRefused(noReadLoginMessage());
    if (d->cancelled)
        throw QueryStopped(QueryStopped::Why::Cancelled, cancelledMessage());

    db::Connection cn;
    cn.setCommandTimeout(d->limits.seconds);
    cn.setUnreadableColumns(d->limits.unreadable);
    QElapsedTimer clock;
    clock.start();
    const qint64 limitMs = qint64(d->limits.seconds) * 1000;
    bool timedOut = false;
    cn.setProgressCheck([&] {
        if (d->cancelled)
            return false;
        if (limitMs > 0 && clock.elapsed() > limitMs) {
            timedOut = true;
            return false;
        }
        return true;
    });
    bool tooLarge = false;
    auto stopped = [&]() -> QueryStopped {
        if (tooLarge)
            return QueryStopped(QueryStopped::Why::TooLarge, tooLargeMessage(d->limits));
        if (d->cancelled)
            return QueryStopped(QueryStopped::Why::Cancelled, cancelledMessage());
        return QueryStopped(QueryStopped::Why::TimeLimit, timeLimitMessage(d->limits.seconds));
    };
    cn.open(d->connectionString);
    if (cn.engine() == db::Engine::SQLite) {
        // The rows are read once, from the first page to the last: a mapping of the file or a
        // large page cache would only hold the pages read, beside the column store, until the run
        // ends.
        cn.execute(QStringLiteral("PRAGMA mmap_size = 0"));
        cn.execute(QStringLiteral("PRAGMA cache_size = -2048"));
    }
    {
        QMutexLocker lock(&d->mutex);
        d->connection = &cn;
    }
    struct Release {
        Private* d;
        ~Release() {
            QMutexLocker lock(&d->mutex);
            d->connection = nullptr;
        }
    } release{d.get()};
    try {
        if (d->cancelled)
            throw stopped();
        std::unique_ptr<SourceBuilder> builder;
        const qint64 maxBytes = d->limits.maxMegabytes * 1024 * 1024;
        readReadOnly(
            cn, d->sql,
            [&](const QList<db::Field>& fields) {
                QList<SourceColumn> columns;
                for (const db::Field& f : fields)
                    columns.append(SourceColumn{f.name, f.type});
                builder = std::make_unique<SourceBuilder>(columns);
            },
            [&](const db::RawRow& values) {
                const qint64 n = builder->rowCount();
                if ((d->limits.maxRows > 0 && n >= d->limits.maxRows) ||
                    (maxBytes > 0 && n % 1024 == 0 && builder->memoryUsed() > maxBytes))
                    tooLarge = true;
                if (tooLarge || d->cancelled) {
                    // The server stops sending too, rather than the rest being read to its end.
                    cn.cancel();
                    return false;
                }
                builder->addRow(values);
                d->rows.store(n + 1, std::memory_order_relaxed);
                return true;
            });
        if (tooLarge || d->cancelled) {
            builder.reset();
            giveMemoryBack();
            throw stopped();
        }
        cn.close();
        // What the load freed stays with the heap: the pivot computed next takes it again, where
        // memory handed back would have to be found anew, page by page.
        std::shared_ptr<const Source> source = builder ? builder->finish() : std::make_shared<const Source>();
        builder.reset();
        return source;
    } catch (const std::bad_alloc&) {
        tooLarge = true;
        giveMemoryBack();
        throw stopped();
    } catch (const db::DbError& error) {
        if (error.kind == db::DbError::Kind::Timeout || d->cancelled || timedOut)
            throw stopped();
        throw;
    }
}

}  // namespace orvo::pivot
