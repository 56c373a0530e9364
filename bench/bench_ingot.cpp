// The ingot receipt statistics over 1,000,000 receipt lines of 10,000 receipts: the statistics
// window's run (btnExe_Click: statement, detached result, grid) with the window's defaults (the
// current month; receiving department, receipt type, size and alloy ticked) beside the
// same GROUP BY statement run bare on the same connection; the goal is the window within 1.1x of
// the statement. One receipt in fifty is voided, one line in ninety-seven removed, and one in
// eleven has no pieces (it counts its weight only).
//
//   bench_ingot [--engine sqlite|postgres] [--lines N] [--runs R]
// PostgreSQL takes its server from the libpq environment (PGHOST, PGPORT, PGUSER, PGPASSWORD).
#include "bench/BenchKit.h"
#include "bench/StatsBench.h"
#include "client/core/DE.h"
#include "client/core/var.h"
#include "client/ingots/frmIngotInTotal.h"
#include "database/Creator.h"
#include "platform/db/DbError.h"

#include <QApplication>

#include <cstdio>

using namespace orvo;
using client::DE::cn;

namespace {

void fill(db::Connection& c, int lines) {
    const db::Engine e = c.engine();
    auto insert = [&](const QString& head, const QString& columns, int n) {
        c.execute(bench::numbered(e, columns).prepend(head + QLatin1Char(' ')), {n});
    };
    for (const char* table : {"ingotInDetail", "ingotIn", "sto_InType", "department", "sto_Pos"})
        c.execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    insert(QStringLiteral("INSERT INTO sto_InType (inType, visible)"), QStringLiteral("'类型' || i, 1"), 3);
    insert(QStringLiteral("INSERT INTO department (deptName, topID, visible)"),
           QStringLiteral("'部门' || i, 0, 1"), 5);
    insert(QStringLiteral("INSERT INTO sto_Pos (pos, visible)"), QStringLiteral("'货位' || i, 1"), 50);
    const int receipts = std::max(1, lines / 100);
    const QDate today = c.serverDate().date();
    const qint64 firstType = c.scalar(QStringLiteral("SELECT min(id) FROM sto_InType")).toLongLong();
    const qint64 firstDept = c.scalar(QStringLiteral("SELECT min(id) FROM department")).toLongLong();
    const qint64 firstPos = c.scalar(QStringLiteral("SELECT min(id) FROM sto_Pos")).toLongLong();
    insert(QStringLiteral("INSERT INTO ingotIn (token, typeID, inDept, inCstName, madeBy, valid, visible)"),
           QStringLiteral("'T' || i, %1 + i % 3, %2 + i % 5, '来源' || (i % 20), 'x', 1, "
                          "CASE WHEN i % 50 = 0 THEN 0 ELSE 1 END")
               .arg(firstType)
               .arg(firstDept),
           receipts);
    c.execute(QStringLiteral("UPDATE ingotIn SET inDate = ?"), {QDate(today.year(), today.month(), 1)});
    const qint64 first = c.scalar(QStringLiteral("SELECT min(id) FROM ingotIn")).toLongLong();
    insert(
        QStringLiteral("INSERT INTO ingotInDetail (mainID, metal, agreeNum, token, branchNum, weight, posID, "
                       "remark, visible)"),
        QStringLiteral("%2 + i % %1, 'M' || (i % 4), 'B' || (i % 50), 'D' || (i % 30), "
                       "CASE WHEN i % 11 = 0 THEN NULL ELSE 1 + i % 9 END, 0.1 * (1 + i % 5), %3 + i % 50, "
                       "'', CASE WHEN i % 97 = 0 THEN 0 ELSE 1 END")
            .arg(receipts)
            .arg(first)
            .arg(firstPos),
        lines);
    if (e == db::Engine::PostgreSQL)
        for (const char* table : {"ingotIn", "ingotInDetail", "sto_InType", "department", "sto_Pos"})
            c.execute(QStringLiteral("ANALYZE %1").arg(QLatin1String(table)));
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("ORVO_TEST_MODE", "1");
    QApplication app(argc, argv);
    int lines = 1000000, runs = 3;
    bench::readOptions(app.arguments(), {{"--lines", &lines}, {"--runs", &runs}});
    try {
        test::TestDb db;
        cn().open(db.connectionString());
        database::createSchema(cn());
        client::var::warrantLoaded = true;
        client::var::queryFlag = true;
        std::printf("engine: %s\n", qPrintable(test::TestDb::engineName()));
        QElapsedTimer t;
        t.start();
        fill(cn(), lines);
        std::printf(
            "ingot receipt statistics over %lld lines, %lld of them live lines of live receipts (fill "
            "%.1f s), best of %d runs\n",
            cn().scalar(QStringLiteral("SELECT count(*) FROM ingotInDetail")).toLongLong(),
            cn().scalar(QStringLiteral("SELECT count(*) FROM ingotInDetail d JOIN ingotIn h ON h.id = "
                                       "d.mainID WHERE h.visible = 1 AND h.valid = 1 AND d.visible = 1"))
                .toLongLong(),
            t.nsecsElapsed() / 1e9, runs);
        auto* total = new client::frmIngotInTotal;
        total->load();
        bench::runBesideStatement(total, "bare GROUP BY (4 dimensions, the window's statement)", runs);
        delete total;
        cn().close();
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description));
        return 1;
    }
    return 0;
}
