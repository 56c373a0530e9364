// Stock-document benchmark:
//  1. concurrent saves: 20 workstations (threads, each with its own connection to one database)
//     each save 200 product receipts of 20 lines at once, every receipt as the entry window saves
//     it: its number reserved (a header row holding only the number), then header and lines
//     written in one transaction. Checked afterwards: no number given twice, every header saved,
//     no line lost. Printed: saves per second.
//  2. the receipt statistics over 1,000,000 receipt lines: the statistics window's run
//     (btnExe_Click: statement, detached result, grid) beside the same GROUP BY statement run bare
//     on the same connection; the goal is the window within 2x of the statement.
//
//   bench_document [--engine sqlite|postgres] [--clients N] [--receipts N] [--lines N]
//                  [--stat-lines N] [--runs R]
// PostgreSQL takes its server from the libpq environment (PGHOST, PGPORT, PGUSER, PGPASSWORD).
#include "bench/BenchKit.h"
#include "client/core/DE.h"
#include "client/core/var.h"
#include "client/forms/DocNumber.h"
#include "client/forms/RecordWrite.h"
#include "client/products/frmInstoreInTotal.h"
#include "controls/Editors.h"
#include "database/Creator.h"
#include "platform/db/DbError.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

using namespace orvo;
using bench::seconds;
using client::DE::cn;

namespace {

struct Saved {
    int saves = 0;
    QString error;
};

// One workstation: `receipts` receipts of `lines` lines each, reserved and saved one after another.
Saved workstation(const QString& connectionString, const QString& prefix, int client, int receipts,
                  int lines) {
    Saved out;
    try {
        db::Connection c;
        c.open(connectionString);
        for (int r = 0; r < receipts; ++r) {
            const client::docnumber::Reserved number =
                client::docnumber::reserveToken(c, QStringLiteral("sto_In"), prefix);
            client::RecordWrite w;
            w.headerTable = QStringLiteral("sto_In");
            w.lineTable = QStringLiteral("sto_InDetail");
            w.headerId = number.id;
            w.header = {{QStringLiteral("token"), number.token},
                        {QStringLiteral("madeDate"), QDate::currentDate()},
                        {QStringLiteral("typeID"), 1},
                        {QStringLiteral("submitCop"), QStringLiteral("一车间")},
                        {QStringLiteral("submitPsn"), QStringLiteral("张三")},
                        {QStringLiteral("stoInCop"), 1},
                        {QStringLiteral("stoInPsn"), QStringLiteral("李四")},
                        {QStringLiteral("madeBy"), QStringLiteral("工作站%1").arg(client)},
                        {QStringLiteral("totalWeight"), lines * 0.5},
                        {QStringLiteral("remark"), QString()},
                        {QStringLiteral("remarkTxt"), QString()},
                        {QStringLiteral("visible"), 1},
                        {QStringLiteral("valid"), 1}};
            for (int l = 0; l < lines; ++l)
                w.lines << client::RecordWrite::Line{
                    0,
                    {{QStringLiteral("token"), QStringLiteral("P%1").arg(l % 200)},
                     {QStringLiteral("fixSize"), 6.0},
                     {QStringLiteral("oxColor"), QStringLiteral("C%1").arg(l % 6)},
                     {QStringLiteral("metal"), QStringLiteral("M%1").arg(l % 4)},
                     {QStringLiteral("agreeNum"), QStringLiteral("B%1").arg(r)},
                     {QStringLiteral("branchNum"), 10},
                     {QStringLiteral("bundleNum"), 1.0},
                     {QStringLiteral("posID"), 1 + l % 50},
                     {QStringLiteral("weight"), 0.5},
                     {QStringLiteral("remark"), QStringLiteral("%1-%2-%3").arg(client).arg(r).arg(l)}}};
            const client::RecordWritten written = client::writeRecord(c, w);
            if (written.gone || written.lineIds.size() != lines)
                throw db::DbError(db::DbError::Failed, QStringLiteral("bench"), QStringLiteral("save lost"));
            ++out.saves;
        }
    } catch (const std::exception& e) {
        out.error = QString::fromUtf8(e.what());
    }
    return out;
}

void concurrentSaves(const test::TestDb& db, int clients, int receipts, int lines) {
    const QString prefix = client::docnumber::tokenPrefix(cn().serverDate().date());
    std::vector<Saved> results(static_cast<size_t>(clients));
    std::vector<std::thread> threads;
    QElapsedTimer t;
    t.start();
    for (int c = 0; c < clients; ++c)
        threads.emplace_back(
            [&, c] { results[size_t(c)] = workstation(db.connectionString(), prefix, c, receipts, lines); });
    for (std::thread& th : threads)
        th.join();
    const double sec = t.nsecsElapsed() / 1e9;
    int saves = 0;
    for (const Saved& s : results) {
        saves += s.saves;
        if (!s.error.isEmpty())
            std::printf("  a workstation stopped: %s\n", qPrintable(s.error));
    }
    const auto number = [](const char* sql) { return cn().scalar(QString::fromLatin1(sql)).toLongLong(); };
    const long long headers = number("SELECT count(*) FROM sto_In");
    const long long distinct = number("SELECT count(DISTINCT token) FROM sto_In");
    const long long unsaved = number("SELECT count(*) FROM sto_In WHERE madeBy IS NULL");
    const long long stored = number("SELECT count(*) FROM sto_InDetail");
    const long long expected = static_cast<long long>(clients) * receipts;
    std::printf("%d workstations x %d receipts x %d lines: %d saves in %.2f s, %.0f saves/s (%.0f lines/s)\n",
                clients, receipts, lines, saves, sec, saves / sec, saves * double(lines) / sec);
    std::printf(
        "  headers %lld (expected %lld), distinct numbers %lld, unsaved %lld, lines %lld (expected %lld): "
        "%s\n",
        headers, expected, distinct, unsaved, stored, expected * lines,
        headers == expected && distinct == expected && unsaved == 0 && stored == expected * lines
            ? "all there, no number twice"
            : "MISMATCH");
}

void fillStatistics(db::Connection& c, int lines) {
    const db::Engine e = c.engine();
    auto insert = [&](const QString& head, const QString& columns, int n) {
        c.execute(bench::numbered(e, columns).prepend(head + QLatin1Char(' ')), {n});
    };
    c.execute(QStringLiteral("DELETE FROM sto_InDetail"));
    c.execute(QStringLiteral("DELETE FROM sto_In"));
    insert(QStringLiteral("INSERT INTO pro_Catlog (catlog, visible)"), QStringLiteral("'系列' || i, 1"), 10);
    insert(QStringLiteral("INSERT INTO pro_Token (token, catlogID, unitWeight, visible)"),
           QStringLiteral("'P' || (i - 1), 1 + i % 10, 1 + (i % 7) * 0.25, 1"), 200);
    insert(QStringLiteral("INSERT INTO department (deptName, topID, visible)"),
           QStringLiteral("'部门' || i, 0, 1"), 5);
    insert(QStringLiteral("INSERT INTO sto_InType (inType, visible)"), QStringLiteral("'类型' || i, 1"), 3);
    insert(QStringLiteral("INSERT INTO sto_Pos (pos, visible)"), QStringLiteral("'货位' || i, 1"), 50);
    const int receipts = std::max(1, lines / 100);
    const QDate today = c.serverDate().date();
    insert(QStringLiteral("INSERT INTO sto_In (token, typeID, stoInCop, submitCop, madeBy, valid, visible)"),
           QStringLiteral("'T' || i, 1 + i % 3, 1 + i % 5, '车间' || (i % 4), 'x', 1, "
                          "CASE WHEN i % 50 = 0 THEN 0 ELSE 1 END"),
           receipts);
    c.execute(QStringLiteral("UPDATE sto_In SET madeDate = ?"), {QDate(today.year(), today.month(), 1)});
    insert(QStringLiteral(
               "INSERT INTO sto_InDetail (mainID, token, fixSize, oxColor, metal, agreeNum, branchNum, "
               "bundleNum, posID, weight, remark, visible)"),
           QStringLiteral(
               "1 + i % %1, 'P' || (i % 200), 3 + i % 4, 'C' || (i % 6), 'M' || (i % 4), 'B' || (i % 50), "
               "1 + i % 9, 1, 1 + i % 50, 0.1 * (1 + i % 5), '', CASE WHEN i % 97 = 0 THEN 0 ELSE 1 END")
               .arg(receipts),
           lines);
    if (e == db::Engine::PostgreSQL)
        for (const char* table :
             {"sto_In", "sto_InDetail", "pro_Token", "pro_Catlog", "department", "sto_InType", "sto_Pos"})
            c.execute(QStringLiteral("ANALYZE %1").arg(QLatin1String(table)));
}

void statistics(int lines, int runs) {
    QElapsedTimer t;
    t.start();
    fillStatistics(cn(), lines);
    std::printf(
        "statistics over %lld lines (fill %.1f s), best of %d runs\n",
        static_cast<long long>(cn().scalar(QStringLiteral("SELECT count(*) FROM sto_InDetail")).toLongLong()),
        t.nsecsElapsed() / 1e9, runs);
    auto* total = new client::frmInstoreInTotal;
    total->load();
    const client::StatsQuery q = total->currentQuery();
    int groups = 0;
    const double bare = seconds([&] { groups = cn().query(q.sql, q.params).recordCount(); }, runs);
    std::printf("%-52s %8.3f s\n", "bare GROUP BY (7 dimensions, the window's statement)", bare);
    const double run = seconds([&] { total->btnExe_Click(); }, runs);
    std::printf("%-52s %8.3f s\n", "statistics run (btnExe_Click)", run);
    std::printf("  groups: %d (window %d)   ratio run / GROUP BY: %.2f\n", groups,
                total->result().recordCount(), run / bare);
    // The totals alone (no dimension), and the theoretical weight they give.
    for (const client::StatsDimension& d : total->setup().dimensions)
        total->checkBox(d.key)->setChecked(false);
    const double one = seconds([&] { total->btnExe_Click(); }, runs);
    const QVariantList sums = total->result().visibleRows().value(0);
    std::printf("%-52s %8.3f s   (pieces %s, weight %s t, theoretical %s t)\n", "totals only (no dimension)",
                one, qPrintable(sums.value(0).toString()), qPrintable(sums.value(1).toString()),
                qPrintable(sums.value(2).toString()));
    delete total;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("ORVO_TEST_MODE", "1");
    QApplication app(argc, argv);
    int clients = 20, receipts = 200, lines = 20, statLines = 1000000, runs = 3;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        const int v = args[i + 1].toInt();
        if (args[i] == QLatin1String("--engine"))
            qputenv("ORVO_TEST_ENGINE", args[i + 1].toUtf8());
        else if (args[i] == QLatin1String("--clients"))
            clients = std::max(1, v);
        else if (args[i] == QLatin1String("--receipts"))
            receipts = std::max(1, v);
        else if (args[i] == QLatin1String("--lines"))
            lines = std::max(1, v);
        else if (args[i] == QLatin1String("--stat-lines"))
            statLines = std::max(1, v);
        else if (args[i] == QLatin1String("--runs"))
            runs = std::max(1, v);
    }
    try {
        test::TestDb db;
        cn().open(db.connectionString());
        database::createSchema(cn());
        client::var::warrantLoaded = true;
        client::var::queryFlag = true;
        std::printf("engine: %s\n", qPrintable(test::TestDb::engineName()));
        concurrentSaves(db, clients, receipts, lines);
        statistics(statLines, runs);
        cn().close();
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description));
        return 1;
    }
    return 0;
}
