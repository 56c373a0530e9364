#pragma once
// Workstations saving receipts on one database at once, each a process of its own (one SQLite file
// is shared by processes, not by threads of one program): the program that runs them starts
// itself again as each workstation (runSaver, reached through saverMain), and reads back what
// each did (runSavers).
//
// A workstation saves as the entry window's 保存并新增 does: the receipt's header and lines written
// in one transaction on the number reserved before, with the next number (on SQLite in the same
// transaction, DocNumber.h saveAndReserve), then the open receipt list read again on the same
// connection (its rows added since counted at once, the whole list counted once the event loop
// runs). A wait for another workstation's lock handles the pending events
// as the client's wait does, so the list's count can run in the middle of a reservation's wait.
#include "client/forms/DocNumber.h"
#include "client/forms/RecordWrite.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "tests/support/TestMain.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>

#include <cstdio>
#include <vector>

namespace orvo::test {

inline const char* saverOption() {
    return "--orvo-saver";
}

struct SaverResult {
    int saves = 0;
    int failures = 0;
    qint64 worstMs = 0;           // the longest save: the header and lines, the list read, the next number
    std::vector<qint64> savesMs;  // every save's time, in the order saved
    QString firstFailure;
    bool ran = false;  // the process ended and reported
};

inline client::RecordWrite saverReceipt(int workstation, int n, qint32 id, const QString& token) {
    client::RecordWrite w;
    w.headerTable = QStringLiteral("sto_In");
    w.lineTable = QStringLiteral("sto_InDetail");
    w.headerId = id;
    w.header = {{QStringLiteral("token"), token},
                {QStringLiteral("madeDate"), QDate::currentDate()},
                {QStringLiteral("typeID"), 1},
                {QStringLiteral("madeBy"), QStringLiteral("工作站%1").arg(workstation)},
                {QStringLiteral("visible"), 1},
                {QStringLiteral("valid"), 1}};
    for (int l = 0; l < 5; ++l)
        w.lines << client::RecordWrite::Line{
            0,
            {{QStringLiteral("token"), QStringLiteral("P%1").arg(l)},
             {QStringLiteral("weight"), 0.5},
             {QStringLiteral("remark"), QStringLiteral("%1-%2").arg(n).arg(l)}}};
    return w;
}

// One workstation: `saves` receipts on the database of `connectionString`, with the command
// time-out `timeoutSeconds`. Prints "saves failures worstMs", the first failure's text and every
// save's time in milliseconds.
inline int runSaver(const QString& connectionString, int workstation, int saves, int timeoutSeconds) {
    db::Connection cn;
    cn.open(connectionString);
    cn.setCommandTimeout(timeoutSeconds);
    cn.setLockWait({[](qint64) { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }, {}});
    const QString prefix = client::docnumber::tokenPrefix(QDate::currentDate());
    SaverResult r;
    qint64 lastId = 0;
    bool countQueued = false;
    client::docnumber::Reserved number;
    const auto reserve = [&] {
        number = client::docnumber::reserveToken(cn, QStringLiteral("sto_In"), prefix);
    };
    const auto failed = [&](const QString& why) {
        if (r.failures++ == 0)
            r.firstFailure = why;
    };
    try {
        reserve();
    } catch (const db::DbError& e) {
        failed(e.description);
    }
    for (int n = 0; n < saves; ++n) {
        QElapsedTimer clock;
        clock.start();
        try {
            if (number.id == 0)
                reserve();
            const client::docnumber::SavedAndNext done = client::docnumber::saveAndReserve(
                cn, saverReceipt(workstation, n, number.id, number.token), prefix);
            number = done.next.reserved;
            ++r.saves;
            const db::Recordset added =
                cn.query(QStringLiteral("SELECT count(*), max(id) FROM sto_In WHERE visible = 1 AND id > ?"),
                         {lastId});
            if (!added.isNull(1))
                lastId = added.value(1).toLongLong();
            if (!countQueued) {
                countQueued = true;
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [&] {
                        countQueued = false;
                        cn.query(QStringLiteral("SELECT count(*) FROM sto_In WHERE visible = 1"));
                    },
                    Qt::QueuedConnection);
            }
            if (done.next.failure)
                std::rethrow_exception(done.next.failure);
        } catch (const db::DbError& e) {
            failed(e.description);
        }
        r.savesMs.push_back(clock.elapsed());
        r.worstMs = std::max(r.worstMs, r.savesMs.back());
        QCoreApplication::processEvents();
    }
    QStringList times;
    for (const qint64 ms : r.savesMs)
        times << QString::number(ms);
    std::printf("%d %d %lld\n%s\n%s\n", r.saves, r.failures, static_cast<long long>(r.worstMs),
                qPrintable(r.firstFailure.simplified()), qPrintable(times.join(QLatin1Char(' '))));
    std::fflush(stdout);
    return 0;
}

// Runs the workstation when the program was started as one: call first thing in main, after the
// application object; returns -1 when the program was started for itself.
inline int saverMain(const QStringList& arguments) {
    const qsizetype at = arguments.indexOf(QString::fromLatin1(saverOption()));
    if (at < 0 || at + 4 >= arguments.size())
        return -1;
    try {
        return runSaver(arguments.at(at + 1), arguments.at(at + 2).toInt(), arguments.at(at + 3).toInt(),
                        arguments.at(at + 4).toInt());
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description));
        return 1;
    }
}

// `workstations` processes of this program, all started before any is waited for, each saving
// `saves` receipts; what each reported.
inline std::vector<SaverResult> runSavers(const QString& connectionString, int workstations, int saves,
                                          int timeoutSeconds) {
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int w = 0; w < workstations; ++w) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::SeparateChannels);
        p->start(QCoreApplication::applicationFilePath(),
                 selfArguments({QString::fromLatin1(saverOption()), connectionString, QString::number(w + 1),
                                QString::number(saves), QString::number(timeoutSeconds)}));
        processes.push_back(std::move(p));
    }
    std::vector<SaverResult> results;
    for (auto& p : processes) {
        SaverResult r;
        if (p->waitForFinished(-1) && p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0) {
            const QStringList lines = QString::fromUtf8(p->readAllStandardOutput()).split(QLatin1Char('\n'));
            const QStringList figures = lines.value(0).split(QLatin1Char(' '));
            if (figures.size() == 3) {
                r.ran = true;
                r.saves = figures.at(0).toInt();
                r.failures = figures.at(1).toInt();
                r.worstMs = figures.at(2).toLongLong();
                r.firstFailure = lines.value(1);
                for (const QString& ms : lines.value(2).split(QLatin1Char(' '), Qt::SkipEmptyParts))
                    r.savesMs.push_back(ms.toLongLong());
            }
        }
        if (!r.ran)
            r.firstFailure = QString::fromUtf8(p->readAllStandardError()).left(500);
        results.push_back(r);
    }
    return results;
}

}  // namespace orvo::test
