// Pivot benchmark. 1,000,000 sales rows (30 regions, 2,000 customers each in one region, 12 months,
// two amounts) are pivoted by region and customer on the rows, month on the columns, with two sums,
// subtotals and grand totals. The engine's time is set against the same GROUP BY run by SQLite and by
// PostgreSQL over the same rows in the same run (goal: the engine within 2x of the database), with
// the memory the rows and the pivot take.
//
// Then, on each engine, round by round, the floor and the user's whole path. The floor is a plain
// reader on the engine's own client library (SQLite's sqlite3 with its default settings, PostgreSQL's
// libpq a row at a time, as a reader of a result too large to hold does): it connects, reads the
// query and copies the texts and numbers into plain arrays, none of our database layer in between.
// The whole path is the analyser's: a run on a connection of its own, the rows read straight into
// the pivot's columns, the pivot computed, shown and painted. Each is timed best of the rounds, with
// the ratio of the two in each round, and the peak memory of each above the process before it
// (goal: the whole path within 1.2x of the floor, at most 100 bytes a row). Last, a layout with
// 20,000 row members (customers) opens in the pivot surface and scrolls from top to bottom, counting
// the cells each paint draws.
//
//   bench_pivot [--rows N] [--runs R] [--engines sqlite,postgres]
// PostgreSQL takes its server from the libpq environment (PGHOST, PGPORT, PGUSER, PGPASSWORD); an
// engine that cannot be reached is reported and skipped.
#include "bench/BenchKit.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/DbError.h"
#include "platform/pivot/AnalysisRun.h"
#include "platform/pivot/Engine.h"
#include "platform/pivot/PivotGridView.h"
#include "platform/pivot/PivotView.h"
#include "platform/pivot/ReadOnlyQuery.h"
#include "platform/pivot/Source.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>

#include <libpq-fe.h>
#include <malloc.h>
#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

using namespace orvo;
using bench::seconds;

namespace {

// One row of the data, the same formulas in C++ and in SQL.
uint64_t spread(qint64 i) {
    return (uint64_t(i) * 2654435761ULL) % 4294967296ULL;
}
int customerOf(qint64 i, int customers) {
    return int(spread(i) % uint64_t(customers));
}
int monthOf(qint64 i) {
    return int((i * 40503) % 65537) % 12 + 1;
}
double amountOf(qint64 i) {
    return double(i % 1000) * 0.25;
}
double weightOf(qint64 i) {
    return double(i % 97) * 0.5;
}

qint64 rssKb(const char* field = "VmRSS:") {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Starts the process's peak memory over from what it holds now, after handing the heap that an
// earlier step freed back to the system: otherwise the next step reuses it unseen and its peak
// reads too low.
void resetPeak() {
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

std::shared_ptr<const pivot::Source> buildSource(qint64 rows, int customers) {
    pivot::SourceBuilder b({{QStringLiteral("region"), db::adVarWChar},
                            {QStringLiteral("customer"), db::adVarWChar},
                            {QStringLiteral("month"), db::adInteger},
                            {QStringLiteral("amount"), db::adDouble},
                            {QStringLiteral("weight"), db::adDouble}});
    b.reserve(int(rows));
    for (qint64 i = 1; i <= rows; ++i) {
        const int c = customerOf(i, customers);
        b.setText(0, QStringLiteral("区域") + QString::number(c % 30));
        b.setText(1, QStringLiteral("客户") + QString::number(c));
        b.setNumber(2, monthOf(i));
        b.setNumber(3, amountOf(i));
        b.setNumber(4, weightOf(i));
        b.endRow();
    }
    return b.finish();
}

pivot::Layout salesLayout() {
    pivot::Layout l;
    l.rows = {pivot::AxisField(QStringLiteral("region")), pivot::AxisField(QStringLiteral("customer"))};
    l.columns = {pivot::AxisField(QStringLiteral("month"))};
    l.data = {pivot::DataField(QStringLiteral("amount"), pivot::Aggregate::Sum),
              pivot::DataField(QStringLiteral("weight"), pivot::Aggregate::Sum)};
    return l;
}

const char* kGroupBy =
    "SELECT region, customer, month, sum(amount), sum(weight) FROM sale GROUP BY region, customer, month";

void fill(db::Connection& cn, qint64 rows) {
    cn.execute(
        QStringLiteral("CREATE TABLE sale (region VARCHAR(20), customer VARCHAR(20), month INTEGER, "
                       "amount DOUBLE PRECISION, weight DOUBLE PRECISION)"));
    const QString columns = QStringLiteral(
        "'区域' || (CAST(i AS BIGINT) * 2654435761 % 4294967296 % 2000 % 30), "
        "'客户' || (CAST(i AS BIGINT) * 2654435761 % 4294967296 % 2000), "
        "CAST(i AS BIGINT) * 40503 % 65537 % 12 + 1, (i % 1000) * 0.25, (i % 97) * 0.5");
    const QString numbered = bench::numbered(cn.engine(), columns);
    cn.beginTrans();
    cn.execute(QStringLiteral("INSERT INTO sale (region, customer, month, amount, weight) ") + numbered,
               {rows});
    cn.commitTrans();
    if (cn.engine() == db::Engine::PostgreSQL)
        cn.execute(QStringLiteral("ANALYZE sale"));
}

// A text column of the bare fetch: every value's bytes one after another, and where each ends.
struct Texts {
    std::string bytes;
    std::vector<size_t> ends;
    void add(const char* text, size_t size) {
        bytes.append(text, size);
        ends.push_back(bytes.size());
    }
};

// The rows of the bare fetch, in plain arrays.
struct Arrays {
    Texts regions, customers;
    std::vector<double> months, amounts, weights;
    void operator()(std::string_view region, std::string_view customer, double month, double amount,
                    double weight) {
        regions.add(region.data(), region.size());
        customers.add(customer.data(), customer.size());
        months.push_back(month);
        amounts.push_back(amount);
        weights.push_back(weight);
    }
    qint64 rows() const { return qint64(amounts.size()); }
};

// The rows read and let go: what the engine's library alone takes.
struct Tally {
    qint64 count = 0;
    double total = 0;
    void operator()(std::string_view region, std::string_view customer, double month, double amount,
                    double weight) {
        ++count;
        total += double(region.size() + customer.size()) + month + amount + weight;
    }
    qint64 rows() const { return count; }
};

double number(const char* text, int size) {
    double x = 0;
    std::from_chars(text, text + size, x);
    return x;
}

// The query read through SQLite's C library on a connection of its own. False when it failed.
template <class Rows>
bool fetchSqlite(const QString& file, const char* sql, Rows& out) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    sqlite3_stmt* stmt = nullptr;
    bool ok = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK;
    int rc = SQLITE_ROW;
    while (ok && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        auto text = [&](int c) {
            return std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                                    size_t(sqlite3_column_bytes(stmt, c)));
        };
        out(text(0), text(1), sqlite3_column_double(stmt, 2), sqlite3_column_double(stmt, 3),
            sqlite3_column_double(stmt, 4));
    }
    ok = ok && rc == SQLITE_DONE;
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return ok;
}

// The query read through libpq on a connection of its own, a row at a time. False when it failed.
template <class Rows>
bool fetchPostgres(const db::ConnectionString& cs, const char* sql, Rows& out) {
    const QByteArray host = cs.dataSource().toUtf8(), port = QByteArray::number(cs.port()),
                     user = cs.userId().toUtf8(), password = cs.password().toUtf8(),
                     database = cs.catalog().toUtf8();
    const char* keys[] = {"host", "port", "user", "password", "dbname", nullptr};
    const char* values[] = {host.constData(),     port.constData(),     user.constData(),
                            password.constData(), database.constData(), nullptr};
    PGconn* conn = PQconnectdbParams(keys, values, 0);
    bool ok = PQstatus(conn) == CONNECTION_OK && PQsendQuery(conn, sql) && PQsetSingleRowMode(conn);
    while (PGresult* res = ok ? PQgetResult(conn) : nullptr) {
        const ExecStatusType status = PQresultStatus(res);
        if (status == PGRES_SINGLE_TUPLE) {
            auto text = [&](int c) {
                return std::string_view(PQgetvalue(res, 0, c), size_t(PQgetlength(res, 0, c)));
            };
            auto num = [&](int c) { return number(PQgetvalue(res, 0, c), PQgetlength(res, 0, c)); };
            out(text(0), text(1), num(2), num(3), num(4));
        } else if (status != PGRES_TUPLES_OK) {
            ok = false;
        }
        PQclear(res);
    }
    PQfinish(conn);
    return ok;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qint64 rows = 1000000;
    int runs = 3;
    QStringList engines{QStringLiteral("sqlite"), QStringLiteral("postgres")};
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--rows"))
            rows = args[i + 1].toLongLong();
        else if (args[i] == QLatin1String("--runs"))
            runs = std::max(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--engines"))
            engines = args[i + 1].split(QLatin1Char(','));
    }

    std::printf(
        "pivot of %lld rows: rows region > customer (2,000), columns month, sums of amount and weight; "
        "best of %d runs\n",
        rows, runs);
    const qint64 rssStart = rssKb();
    QElapsedTimer t;
    t.start();
    const std::shared_ptr<const pivot::Source> source = buildSource(rows, 2000);
    const double buildSeconds = t.nsecsElapsed() / 1e9;
    const qint64 rssSource = rssKb();
    const pivot::Layout layout = salesLayout();
    std::shared_ptr<pivot::Result> result;
    const double engineSeconds =
        seconds([&] { result = std::make_shared<pivot::Result>(pivot::compute(source, layout)); }, runs);
    std::printf("  rows held by the pivot:       %.0f MiB (built in %.2f s; process grew %.0f MiB)\n",
                source->memoryUsed() / 1048576.0, buildSeconds, (rssSource - rssStart) / 1024.0);
    std::printf("  engine, whole pivot:          %.3f s  (%d lines x %d column groups, pivot %.1f MiB)\n",
                engineSeconds, int(result->items(pivot::Axis::Rows).size()),
                int(result->items(pivot::Axis::Columns).size()), result->memoryUsed() / 1048576.0);
    const double grandAmount = result->nodeValue(0, 0, 0).toDouble();

    for (const QString& engine : engines) {
        qputenv("ORVO_TEST_ENGINE", engine.toUtf8());
        try {
            test::TestDb database;
            db::Connection& cn = database.cn();
            t.restart();
            fill(cn, rows);
            const double fillSeconds = t.nsecsElapsed() / 1e9;
            int groups = 0;
            const double dbSeconds =
                seconds([&] { groups = cn.query(QString::fromLatin1(kGroupBy)).recordCount(); }, runs);
            const double dbTotal = cn.scalar(QStringLiteral("SELECT sum(amount) FROM sale")).toDouble();
            const QString select = QStringLiteral("SELECT region, customer, month, amount, weight FROM sale");
            // The bare fetch: the same columns into plain arrays through the engine's own client
            // library, nothing else. Beside it, in the same round, the user's whole path as the
            // analyser takes it: the design's query run on a connection of its own, read-only,
            // straight into the pivot's columns, the pivot computed and shown in the surface,
            // painted. Each is timed best of `runs` rounds, its peak memory above what the process
            // held before it the largest; the ratio of the two is given per round too.
            const QByteArray selectText = select.toUtf8();
            const db::ConnectionString where = db::ConnectionString::parse(database.connectionString());
            auto fetch = [&](auto& rows) {
                return cn.engine() == db::Engine::SQLite
                           ? fetchSqlite(where.dataSource(), selectText.constData(), rows)
                           : fetchPostgres(where, selectText.constData(), rows);
            };
            // For comparison: the engine's library alone, the rows read and let go.
            const double readSeconds = seconds(
                [&] {
                    Tally tally;
                    fetch(tally);
                },
                runs);
            double fetchSeconds = 1e300, fetchBytesPerRow = 0;
            double loadSeconds = 1e300, wholeSeconds = 1e300, wholeBytesPerRow = 0;
            double fewestTimes = 1e300, mostTimes = 0;
            qint64 fetched = 0;
            std::shared_ptr<const pivot::Source> loaded;
            for (int r = 0; r < runs; ++r) {
                loaded.reset();
                resetPeak();
                qint64 idleKb = rssKb();
                t.restart();
                {
                    Arrays arrays;
                    fetched = fetch(arrays) ? arrays.rows() : -1;
                }
                const double fetchRound = t.nsecsElapsed() / 1e9;
                fetchSeconds = std::min(fetchSeconds, fetchRound);
                fetchBytesPerRow =
                    std::max(fetchBytesPerRow, (rssKb("VmHWM:") - idleKb) * 1024.0 / double(rows));

                resetPeak();
                idleKb = rssKb();
                t.restart();
                loaded = pivot::AnalysisRun(database.connectionString(), select).run();
                loadSeconds = std::min(loadSeconds, t.nsecsElapsed() / 1e9);
                {
                    pivot::PivotView surface;
                    surface.resize(1280, 800);
                    surface.show();
                    surface.setSourceAndLayout(loaded, layout);
                    surface.grid()->viewport()->repaint();
                    QApplication::processEvents();
                    const double wholeRound = t.nsecsElapsed() / 1e9;
                    wholeSeconds = std::min(wholeSeconds, wholeRound);
                    fewestTimes = std::min(fewestTimes, wholeRound / fetchRound);
                    mostTimes = std::max(mostTimes, wholeRound / fetchRound);
                }
                wholeBytesPerRow =
                    std::max(wholeBytesPerRow, (rssKb("VmHWM:") - idleKb) * 1024.0 / double(rows));
            }
            if (fetched != rows)
                std::printf("  %-8s the bare fetch read %lld rows of %lld\n", qPrintable(engine), fetched,
                            rows);
            const pivot::Result check = pivot::compute(loaded, layout);
            int leafCells = 0;
            for (const pivot::AxisItem& r : check.items(pivot::Axis::Rows))
                for (const pivot::AxisItem& c : check.items(pivot::Axis::Columns))
                    if (r.kind == pivot::ItemKind::Member && c.kind == pivot::ItemKind::Member &&
                        check.nodeValue(r.node, c.node, 0).isValid())
                        ++leafCells;
            std::printf("  %-8s GROUP BY:            %.3f s  (%d groups; engine %.2fx of it)  fill %.1f s\n",
                        qPrintable(engine), dbSeconds, groups, engineSeconds / dbSeconds, fillSeconds);
            std::printf(
                "  %-8s bare fetch into arrays (engine's C library): %.2f s, peak %.0f bytes a row (the rows "
                "read and let go: %.2f s)\n",
                qPrintable(engine), fetchSeconds, fetchBytesPerRow, readSeconds);
            std::printf(
                "  %-8s whole path, query to painted pivot: %.2f s  (%.2fx the bare fetch, %.2f-%.2fx in "
                "each round; %.2fx the GROUP BY; the query read into the pivot's columns %.2f s of it), "
                "peak %.0f bytes a row\n",
                qPrintable(engine), wholeSeconds, wholeSeconds / fetchSeconds, fewestTimes, mostTimes,
                wholeSeconds / dbSeconds, loadSeconds, wholeBytesPerRow);
            std::printf("  %-8s process after the load %.0f MiB; same figures as the database: %s\n",
                        qPrintable(engine), rssKb() / 1024.0,
                        leafCells == groups &&
                                std::abs(check.nodeValue(0, 0, 0).toDouble() - dbTotal) < 1e-6 &&
                                std::abs(grandAmount - dbTotal) < 1e-6
                            ? "yes"
                            : "NO");
        } catch (const db::DbError& e) {
            std::printf("  %-8s skipped: %s\n", qPrintable(engine), qPrintable(e.description));
        }
    }
    result.reset();

    // 20,000 row members in the surface.
    const std::shared_ptr<const pivot::Source> wide = buildSource(rows, 20000);
    pivot::Layout byCustomer;
    byCustomer.rows = {pivot::AxisField(QStringLiteral("customer"))};
    byCustomer.columns = {pivot::AxisField(QStringLiteral("month"))};
    byCustomer.data = {pivot::DataField(QStringLiteral("amount"), pivot::Aggregate::Sum)};
    pivot::PivotView view;
    view.resize(1280, 800);
    view.show();
    view.setSource(wide);
    t.restart();
    view.setPivotLayout(byCustomer);
    QApplication::processEvents();
    const double openSeconds = t.nsecsElapsed() / 1e9;
    pivot::PivotGridView* grid = view.grid();
    QScrollBar* bar = grid->verticalScrollBar();
    int paints = 0, maxCells = 0;
    double slowest = 0, total = 0;
    for (int value = 0;; value = std::min(bar->maximum(), value + bar->pageStep())) {
        bar->setValue(value);
        QElapsedTimer p;
        p.start();
        grid->viewport()->repaint();
        const double s = p.nsecsElapsed() / 1e9;
        slowest = std::max(slowest, s);
        total += s;
        ++paints;
        maxCells = std::max(maxCells, grid->lastPaintedCells());
        if (value == bar->maximum())
            break;
    }
    std::printf(
        "20,000 customers x 12 months (%d grid lines): opens in %.3f s; scrolled top to bottom in %d "
        "pages, %.2f ms a page on average, %.2f ms the slowest; at most %d cells painted a page of "
        "%d x %d\n",
        grid->model().rowCount(), openSeconds, paints, total / paints * 1000, slowest * 1000, maxCells,
        grid->model().rowCount(), grid->model().columnCount());
    return 0;
}
