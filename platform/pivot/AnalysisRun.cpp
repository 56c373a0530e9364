#include "platform/pivot/AnalysisRun.h"

#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"
#include "platform/pivot/ReadOnlyQuery.h"

#include <QElapsedTimer>
#include <QMutex>

namespace orvo::pivot {

QString timeLimitMessage(int seconds) {
    return QStringLiteral("数据分析的查询运行超过了 %1 秒的时间限制，已被终止。").arg(seconds);
}

QString cancelledMessage() {
    return QStringLiteral("数据分析的查询已取消。");
}

QString noReadLoginMessage() {
    return QStringLiteral("没有可用于数据分析的只读数据库登录，查询未被执行。请与管理员联系。");
}

struct AnalysisRun::Private {
    QString connectionString;
    QString sql;
    RunLimits limits;
    std::atomic<bool> cancelled{false};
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
    auto stopped = [&]() -> QueryStopped {
        if (d->cancelled)
            return QueryStopped(QueryStopped::Why::Cancelled, cancelledMessage());
        return QueryStopped(QueryStopped::Why::TimeLimit, timeLimitMessage(d->limits.seconds));
    };
    cn.open(d->connectionString);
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
        std::shared_ptr<const Source> source = Source::fromRecordset(runReadOnly(cn, d->sql));
        cn.close();
        return source;
    } catch (const db::DbError& error) {
        if (error.kind == db::DbError::Kind::Timeout || d->cancelled || timedOut)
            throw stopped();
        throw;
    }
}

}  // namespace orvo::pivot
