// Sales order benchmark:
//  1. concurrent saves: 20 workstations (threads, each with its own connection to one database)
//     each save 200 sales orders of 20 lines at once, every order as the entry window's 保存并新增
//     saves it: header and lines written in one transaction on the number reserved before, the
//     customer found inside it, and the next number reserved (on SQLite in the same transaction);
//     one order in ten names a new customer, the same new name on every workstation at once.
//     Checked afterwards: no number given twice, every order saved, no line lost, every new
//     customer added once. Printed: saves per second, beside the same headers and lines written by
//     plain prepared inserts (one transaction an order, no number) in the same run.
//  2. the sales statistics over 1,000,000 order lines of 10,000 orders: the statistics window's run
//     (btnExe_Click: statement, detached result, grid) beside the same GROUP BY statement run bare
//     on the same connection; the goal is the window within 1.1x of the statement.
//
//   bench_sales [--engine sqlite|postgres] [--clients N] [--orders N] [--lines N] [--stat-lines N]
//               [--runs R]
// PostgreSQL takes its server from the libpq environment (PGHOST, PGPORT, PGUSER, PGPASSWORD).
#include "bench/BenchKit.h"
#include "bench/SaveKit.h"
#include "bench/StatsBench.h"
#include "client/core/DE.h"
#include "client/core/var.h"
#include "client/forms/CustomerStep.h"
#include "client/forms/DocNumber.h"
#include "client/forms/RecordWrite.h"
#include "client/sales/frmOrderFormTotal.h"
#include "database/Creator.h"
#include "platform/db/DbError.h"

#include <QApplication>
#include <QCheckBox>

#include <cstdio>

using namespace orvo;
using bench::Saved;
using bench::seconds;
using bench::workstations;
using client::DE::cn;

namespace {

// Order r of workstation `client`, as the entry window writes it: the customer found (or added)
// inside the save; for the plain inserts, the customer `customerId` as it stands.
client::RecordWrite orderOf(int client, int r, int lines, const QVariant& customerId = QVariant()) {
    client::RecordWrite w;
    w.headerTable = QStringLiteral("orderForm");
    w.lineTable = QStringLiteral("orderDetail");
    const QString customer =
        r % 10 == 0 ? QStringLiteral("新客户%1").arg(r) : QStringLiteral("老客户%1").arg(r % 7);
    w.header = {{QStringLiteral("cstID"),
                 customerId.isValid() ? customerId : client::resolvedValue([customer](db::Connection& c) {
                     return QVariant(client::getCstID(c, customer));
                 })},
                {QStringLiteral("madeDate"), QDate::currentDate()},
                {QStringLiteral("pickUpPsn"), QStringLiteral("赵六")},
                {QStringLiteral("outDept"), 1},
                {QStringLiteral("madeBy"), QStringLiteral("工作站%1").arg(client)},
                {QStringLiteral("remark"), QString()},
                {QStringLiteral("remarkTxt"), QString()},
                {QStringLiteral("transeWay"), QStringLiteral("汽运")},
                {QStringLiteral("transeDate"), QDate::currentDate()},
                {QStringLiteral("totalWeight"), lines * 0.5},
                {QStringLiteral("shouldPay"), lines * 900.0},
                {QStringLiteral("valid"), 1},
                {QStringLiteral("visible"), 1}};
    for (int l = 0; l < lines; ++l)
        w.lines << client::RecordWrite::Line{
            0,
            {{QStringLiteral("token"), QStringLiteral("P%1").arg(l % 200)},
             {QStringLiteral("fixSize"), 6.0},
             {QStringLiteral("oxColor"), QStringLiteral("C%1").arg(l % 6)},
             {QStringLiteral("metal"), QStringLiteral("M%1").arg(l % 4)},
             {QStringLiteral("branchNum"), 10},
             {QStringLiteral("weight"), 0.5},
             {QStringLiteral("price"), 900.0},
             {QStringLiteral("unitPrice"), 1800.0},
             {QStringLiteral("remark"), QStringLiteral("%1-%2-%3").arg(client).arg(r).arg(l)},
             {QStringLiteral("agreeNum"), QStringLiteral("B%1").arg(r)},
             {QStringLiteral("posID"), 1 + l % 50},
             {QStringLiteral("visible"), 1}}};
    return w;
}

void concurrentSaves(const test::TestDb& db, int clients, int orders, int lines) {
    for (int i = 0; i < 7; ++i)
        cn().execute(QStringLiteral("INSERT INTO customer (simpleName, name, area, active, visible) "
                                    "VALUES (?, ?, 0, 1, 1)"),
                     {QStringLiteral("老客户%1").arg(i), QStringLiteral("老客户%1有限公司").arg(i)});
    const QString prefix = client::docnumber::tokenPrefix(cn().serverDate().date());
    std::vector<Saved> results;
    // The floor: the same headers and lines by plain prepared inserts (an existing customer, no
    // number, no stock), then gone again.
    const QVariant oldCustomer = cn().scalar(QStringLiteral("SELECT min(id) FROM customer"));
    const double plain =
        workstations(db, clients, orders, results, [&](db::Connection& c, int client, int r) {
            bench::insertPlain(c, orderOf(client, r, lines, oldCustomer));
        });
    int inserted = 0;
    for (const Saved& s : results)
        inserted += s.saves;
    cn().execute(QStringLiteral("DELETE FROM orderDetail"));
    cn().execute(QStringLiteral("DELETE FROM orderForm"));
    std::vector<client::docnumber::Reserved> numbers(static_cast<size_t>(clients));
    const double sec = workstations(db, clients, orders, results, [&](db::Connection& c, int client, int r) {
        bench::saveAndNew(c, prefix, numbers[size_t(client)], orderOf(client, r, lines));
    });
    // The windows close: their last numbers were never used.
    for (const client::docnumber::Reserved& n : numbers)
        client::docnumber::removeUnsaved(cn(), QStringLiteral("orderForm"), n.id);
    int saves = 0;
    for (const Saved& s : results) {
        saves += s.saves;
        if (!s.error.isEmpty())
            std::printf("  a workstation stopped: %s\n", qPrintable(s.error));
    }
    const auto number = [](const char* sql) { return cn().scalar(QString::fromLatin1(sql)).toLongLong(); };
    const long long headers = number("SELECT count(*) FROM orderForm");
    const long long distinct = number("SELECT count(DISTINCT token) FROM orderForm");
    const long long unsaved = number("SELECT count(*) FROM orderForm WHERE madeBy IS NULL");
    const long long stored = number("SELECT count(*) FROM orderDetail");
    const long long customers = number("SELECT count(*) FROM customer");
    const long long names = number("SELECT count(DISTINCT simpleName) FROM customer");
    const long long expected = static_cast<long long>(clients) * orders;
    const long long newOnes = (orders + 9) / 10;
    std::printf(
        "%d workstations x %d orders x %d lines (one in ten a new customer): %d saves in %.2f s, "
        "%.0f saves/s (%.0f lines/s)\n",
        clients, orders, lines, saves, sec, saves / sec, saves * double(lines) / sec);
    std::printf(
        "  the same rows by plain prepared inserts: %d orders in %.2f s, %.0f a second; "
        "saves / inserts: %.2fx\n",
        inserted, plain, inserted / plain, sec / plain);
    std::printf(
        "  headers %lld (expected %lld), distinct numbers %lld, unsaved %lld, lines %lld (expected %lld), "
        "customers %lld of %lld names (expected %lld): %s\n",
        headers, expected, distinct, unsaved, stored, expected * lines, customers, names, 7 + newOnes,
        headers == expected && distinct == expected && unsaved == 0 && stored == expected * lines &&
                customers == names && customers == 7 + newOnes
            ? "all there, no number twice, no customer twice"
            : "MISMATCH");
}

void fillStatistics(db::Connection& c, int lines) {
    const db::Engine e = c.engine();
    auto insert = [&](const QString& head, const QString& columns, int n) {
        c.execute(bench::numbered(e, columns).prepend(head + QLatin1Char(' ')), {n});
    };
    for (const char* table : {"orderDetail", "orderForm", "customer", "person"})
        c.execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    insert(QStringLiteral("INSERT INTO pro_Catlog (catlog, visible)"), QStringLiteral("'系列' || i, 1"), 10);
    insert(QStringLiteral("INSERT INTO pro_Token (token, catlogID, unitWeight, visible)"),
           QStringLiteral("'P' || (i - 1), 1 + i % 10, 1 + (i % 7) * 0.25, 1"), 200);
    insert(QStringLiteral("INSERT INTO department (deptName, topID, visible)"),
           QStringLiteral("'部门' || i, 0, 1"), 5);
    insert(QStringLiteral("INSERT INTO person (name, account, visible)"),
           QStringLiteral("'销售' || i, 'a', 1"), 8);
    insert(QStringLiteral("INSERT INTO customer (simpleName, name, area, active, visible)"),
           QStringLiteral("'客户' || i, '客户' || i || '有限公司', 0, 1, 1"), 300);
    insert(QStringLiteral("INSERT INTO sto_Pos (pos, visible)"), QStringLiteral("'货位' || i, 1"), 50);
    const int orders = std::max(1, lines / 100);
    const QDate today = c.serverDate().date();
    const qint64 firstCustomer = c.scalar(QStringLiteral("SELECT min(id) FROM customer")).toLongLong();
    const qint64 firstPerson = c.scalar(QStringLiteral("SELECT min(id) FROM person")).toLongLong();
    const qint64 firstDept = c.scalar(QStringLiteral("SELECT min(id) FROM department")).toLongLong();
    insert(QStringLiteral("INSERT INTO orderForm (token, cstID, saleID, outDept, madeBy, valid, visible)"),
           QStringLiteral("'T' || i, %1 + i % 300, %2 + i % 8, %3 + i % 5, 'x', 1, "
                          "CASE WHEN i % 50 = 0 THEN 0 ELSE 1 END")
               .arg(firstCustomer)
               .arg(firstPerson)
               .arg(firstDept),
           orders);
    c.execute(QStringLiteral("UPDATE orderForm SET madeDate = ?"), {QDate(today.year(), today.month(), 1)});
    const qint64 first = c.scalar(QStringLiteral("SELECT min(id) FROM orderForm")).toLongLong();
    insert(QStringLiteral(
               "INSERT INTO orderDetail (mainID, token, fixSize, oxColor, metal, agreeNum, branchNum, "
               "posID, weight, unitPrice, price, remark, visible)"),
           QStringLiteral("%2 + i % %1, 'P' || (i % 200), 3 + i % 4, 'C' || (i % 6), 'M' || (i % 4), "
                          "'B' || (i % 50), 1 + i % 9, 1 + i % 50, 0.1 * (1 + i % 5), 1000 + i % 3, "
                          "0.1 * (1 + i % 5) * (1000 + i % 3), '', CASE WHEN i % 97 = 0 THEN 0 ELSE 1 END")
               .arg(orders)
               .arg(first),
           lines);
    if (e == db::Engine::PostgreSQL)
        for (const char* table : {"orderForm", "orderDetail", "pro_Token", "pro_Catlog", "department",
                                  "customer", "person", "sto_Pos"})
            c.execute(QStringLiteral("ANALYZE %1").arg(QLatin1String(table)));
}

void statistics(int lines, int runs) {
    QElapsedTimer t;
    t.start();
    fillStatistics(cn(), lines);
    std::printf(
        "statistics over %lld order lines, %lld of them live lines of live orders (fill %.1f s), best of %d "
        "runs\n",
        static_cast<long long>(cn().scalar(QStringLiteral("SELECT count(*) FROM orderDetail")).toLongLong()),
        static_cast<long long>(
            cn().scalar(QStringLiteral("SELECT count(*) FROM orderDetail d JOIN orderForm h ON h.id = "
                                       "d.mainID WHERE h.visible = 1 AND h.valid = 1 AND d.visible = 1"))
                .toLongLong()),
        t.nsecsElapsed() / 1e9, runs);
    auto* total = new client::frmOrderFormTotal;
    total->load();
    bench::runBesideStatement(total, "bare GROUP BY (6 dimensions, the window's statement)", runs);
    delete total;
}

}  // namespace

int main(int argc, char** argv) {
    bench::headless();
    QApplication app(argc, argv);
    int clients = 20, orders = 200, lines = 20, statLines = 1000000, runs = 3;
    bench::readOptions(app.arguments(), {{"--clients", &clients},
                                         {"--orders", &orders},
                                         {"--lines", &lines},
                                         {"--stat-lines", &statLines},
                                         {"--runs", &runs}});
    try {
        test::TestDb db;
        bench::openClient(db);
        std::printf("engine: %s\n", qPrintable(test::TestDb::engineName()));
        concurrentSaves(db, clients, orders, lines);
        statistics(statLines, runs);
        cn().close();
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description));
        return 1;
    }
    return 0;
}
