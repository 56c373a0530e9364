// Balance and stock pick benchmark, over the stock fixture of bench_stock (1,000,000 live document
// lines of every kind by default, about 800,000 of them product lines, 10,000 stock rows):
//  1. the product balance window (frmInstoreProExists) and the ingot balance window
//     (frmInstoreIngotExists): each run (btnExe_Click: statement, detached result, grid) beside its
//     own statement run bare (read as the window reads it), and beside its floor on the same
//     connection: the bare GROUP BY of the movements by their stored keys (the lines of live
//     documents dated before the end, joined to their headers, summed per position and key as the
//     lines store them, no key trimmed or folded). Every dimension ticked and the window's defaults, the end
//     date after every document; every dimension at an end date halfway. The statement over the movements
//     view that the balance ran before is timed once beside them, and its rows compared with the window's.
//     The goal is the window within 1.5x of its floor.
//  2. the stock pick list of the product issue entry window (frmProOutStoreAdd), opened by a real
//     connection server's stock wait, over the 10,000 stock rows: opened on its line's position
//     cell (Alt+Down) as the user does, each time on a line whose code, cut length, colour and
//     alloy name another stock row, so that every opening narrows the list anew; the time from the
//     key to the painted list. The goal is under 20 ms an opening.
//
//   bench_balance [--engine sqlite|postgres] [--lines N] [--runs R] [--picks N] [--balances]
//                 [--ingots] [--ingot-balance | --product-balance]
// --balances leaves out the pick lists; --ingots fills N ingot lines only and times the ingot
// balance alone; --ingot-balance and --product-balance time that one balance window alone over
// the whole fixture.
// PostgreSQL takes its server from the libpq environment (PGHOST, PGPORT, PGUSER, PGPASSWORD).
#include "bench/BenchKit.h"
#include "bench/StatsBench.h"
#include "bench/StockBaseline.h"
#include "client/core/DE.h"
#include "client/core/ServerLink.h"
#include "client/core/var.h"
#include "client/forms/FormKit.h"
#include "client/forms/RecordWindow.h"
#include "client/ingots/frmInstoreIngotExists.h"
#include "client/products/frmInstoreProExists.h"
#include "client/products/frmProOutStoreAdd.h"
#include "controls/Editors.h"
#include "database/Creator.h"
#include "database/Routines.h"
#include "platform/db/DbError.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/DropDown.h"
#include "tests/client/WindowTestKit.h"
#include "tests/support/ServerTestKit.h"

#include <QApplication>
#include <QCheckBox>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace orvo;
using bench::seconds;
using client::DE::cn;

namespace {

// The statement the balance ran before: grouped over the movements view, every dimension ticked.
const QString kViewBalance = QStringLiteral(
    "SELECT sto_Pos.pos, catLog, token, fixSize, oxColor, metal, agreeNum, sum(branchNum) AS pieces, "
    "sum(calWeight) AS tonnes FROM view_stoInfo INNER JOIN sto_Pos ON view_stoInfo.posID = sto_Pos.id "
    "WHERE madeDate < ? GROUP BY sto_Pos.pos, catLog, token, fixSize, oxColor, metal, agreeNum");
// The same for ingots over view_IngotInfo (movements of nothing left out, a removed position kept).
const QString kViewIngotBalance = QStringLiteral(
    "SELECT sto_Pos.pos, token, agreeNum, metal, sum(branchNum) AS pieces, sum(weight) AS tonnes "
    "FROM view_IngotInfo LEFT JOIN sto_Pos ON view_IngotInfo.posID = sto_Pos.id "
    "WHERE madeDate < ? AND (weight <> 0 OR branchNum <> 0) GROUP BY sto_Pos.pos, token, agreeNum, metal");

// The rows as sorted texts, numbers to six decimals: what two statements' rows are compared by.
QStringList rowTexts(const db::Recordset& rs) {
    QStringList out;
    for (const QVariantList& row : rs.visibleRows()) {
        QStringList cells;
        for (const QVariant& v : row) {
            bool number = false;
            const double d = v.toDouble(&number);
            cells << (v.isNull() ? QStringLiteral("<null>")
                      : number   ? QString::number(d, 'f', 6)
                                 : v.toString());
        }
        out << cells.join(QLatin1Char('|'));
    }
    out.sort();
    return out;
}

// The window's run at `end` with the dimensions `ticked` (check box names; empty: every one),
// beside its statement and its floor (the bare GROUP BY by stored keys at the same end).
void balanceRun(client::BalanceForm* w, const char* what, const QDate& end, const QStringList& ticked,
                bool product, int runs) {
    for (const client::StatsDimension& d : w->setup().dimensions)
        w->checkBox(d.key)->setChecked(ticked.isEmpty() || ticked.contains(d.key));
    w->dayPicker()->setDate(end);
    std::printf("%s, end %s\n", what, qPrintable(end.toString(Qt::ISODate)));
    // Round by round the floor, the window's statement bare and the window's run, so that a load
    // that comes and goes on the machine weighs on all three alike; the best of each.
    const client::StatsQuery q = w->detailQuery(end);
    double floor = 1e300, bare = 1e300, run = 1e300;
    qint64 keys = 0;
    int groups = 0;
    for (int r = 0; r < runs; ++r) {
        floor = std::min(
            floor,
            seconds([&] { keys = cn().scalar(bench::bareBalance(product), {end.addDays(1)}).toLongLong(); },
                    1));
        bare = std::min(bare, seconds(
                                  [&] {
                                      groups = (q.regrouped ? cn().queryHashed(q.sql, q.params)
                                                            : cn().query(q.sql, q.params))
                                                   .recordCount();
                                  },
                                  1));
        run = std::min(run, seconds([&] { w->btnExe_Click(); }, 1));
    }
    std::printf("%-52s %8.3f s  (%lld stored keys)\n", "  floor: GROUP BY stored keys (live headers, end)",
                floor, static_cast<long long>(keys));
    std::printf("%-52s %8.3f s  (%d groups)\n", "  the window's statement, bare", bare, groups);
    std::printf("%-52s %8.3f s  (%d rows)\n", "  the window's run (btnExe_Click)", run,
                w->result().recordCount());
    std::printf("  ratio run / floor: %.2f   statement / floor: %.2f\n", run / floor, bare / floor);
}

template <class Window>
Window* openBalance(const char* key, const char* form) {
    client::FormFactory::registerForm(QLatin1String(key), QLatin1String(form),
                                      &client::FormFactory::loaded<Window>);
    QElapsedTimer t;
    t.start();
    auto* w = qobject_cast<Window*>(client::FormFactory::open(QLatin1String(key)));
    if (w)
        std::printf("%-52s %8.3f s\n", "balance window opened (with its first run)", t.nsecsElapsed() / 1e9);
    else
        std::printf("the balance window %s did not open\n", form);
    return w;
}

const QDate kLate(2030, 1, 1), kHalfway(2024, 6, 30);

// One balance window: its caption, the statement over the movements view it ran before, the
// dimensions it ticks at opening, and whether it is the product balance.
struct Balance {
    const char* what;
    const char* view;
    const QString& viewStatement;
    QStringList defaults;
    bool product;
};

template <class Window>
void balance(const Balance& b, const char* key, const char* form, int runs) {
    std::printf("%s (%s)\n", b.what, form);
    db::Recordset viewRows;
    // Once: it takes several times the others.
    const double view = seconds([&] { viewRows = cn().query(b.viewStatement, {kLate.addDays(1)}); }, 1);
    std::printf("%-52s %8.3f s  (%d rows)\n",
                qPrintable(QStringLiteral("before: the statement over ") + b.view), view,
                viewRows.recordCount());
    auto* w = openBalance<Window>(key, form);
    if (!w)
        return;
    balanceRun(w, "every dimension", kLate, {}, b.product, runs);
    std::printf("  the window's rows equal those of the statement over %s: %s\n", b.view,
                rowTexts(w->result()) == rowTexts(viewRows) ? "yes" : "NO");
    balanceRun(w, "the window's defaults", kLate, b.defaults, b.product, runs);
    balanceRun(w, "every dimension, halfway", kHalfway, {}, b.product, runs);
    w->close();
}

void productBalance(int runs) {
    balance<client::frmInstoreProExists>({"product balance", "view_stoInfo", kViewBalance,
                                          QStringList{QStringLiteral("token"), QStringLiteral("fixSize"),
                                                      QStringLiteral("oxColor"), QStringLiteral("metal")},
                                          true},
                                         "instoreProExists", "frmInstoreProExists", runs);
}

void ingotBalance(int runs) {
    balance<client::frmInstoreIngotExists>(
        {"ingot balance", "view_IngotInfo", kViewIngotBalance,
         QStringList{QStringLiteral("token"), QStringLiteral("metal")}, false},
        "instoreIngotExists", "frmInstoreIngotExists", runs);
}

// A server in this process whose stock rebuilds run on the benchmark's database, and the client
// linked to it, as the issue windows' tests run it.
struct Server {
    kit::Env env;
    std::unique_ptr<server::FrmMain> main;

    bool start(const QString& database) {
        core::Registry registry;
        net::SiteKey::store(registry, net::SiteKey::workstationKeyPath(), env.siteKey);
        server::ServerOptions options = env.options();
        options.runRoutine = [database](const QString& routine, const QString&) {
            db::Connection c;
            c.open(database);
            c.runRoutine(routine);
        };
        main = std::make_unique<server::FrmMain>(options);
        if (!main->load())
            return false;
        client::ServerLink::instance().connectTo(QStringLiteral("127.0.0.1"), main->serverPort());
        if (!QTest::qWaitFor([] { return client::ServerLink::instance().isConnected(); }, 10000))
            return false;
        const QString cs = main->connectionString();
        client::ServerLink::instance().send(QStringLiteral("ConnectionString"));
        if (!QTest::qWaitFor([cs] { return client::var::lastServerMessage == cs; }, 10000))
            return false;
        // A rebuild of the whole fixture takes seconds.
        core::UserSettings().setValue(QStringLiteral("ORVO"), QStringLiteral("server"),
                                      QStringLiteral("waitMilliseconds"), QStringLiteral("600000"));
        return true;
    }
    ~Server() { client::ServerLink::instance().close(); }
};

// Opens the position pick list of line 0 as the user does (the cell, then Alt+Down) and paints it;
// the seconds from the key to the painted list, and the rows it shows (-1: it did not open).
double openPick(grid::DataGrid* g, int& shown) {
    QTableView* v = g->view();
    const int col = g->columnIndex(QStringLiteral("货位"));
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(g->model()->index(0, col)).center());
    QCoreApplication::processEvents();
    grid::DropDown* drop = g->column(QStringLiteral("货位"))->dropDown;
    QElapsedTimer t;
    t.start();
    QTest::keyClick(v, Qt::Key_Down, Qt::AltModifier);
    shown = -1;
    if (drop && drop->isOpen()) {
        // The whole popup painted at once; the events that wait (the in-process server's among
        // them) are handled after the clock stops.
        drop->listView()->window()->repaint();
        shown = drop->model()->rowCount();
    }
    const double sec = t.nsecsElapsed() / 1e9;
    if (drop && drop->isOpen())
        drop->close();
    bench::pause();
    return sec;
}

void picks(const QString& database, int openings) {
    Server server;
    if (!server.start(database)) {
        std::printf("the connection server did not start\n");
        return;
    }
    QElapsedTimer t;
    t.start();
    client::frmProOutStoreAdd* add = client::SharedForm<client::frmProOutStoreAdd>::instance();
    if (add)
        add->FormInit();
    add = client::SharedForm<client::frmProOutStoreAdd>::current();
    if (!add) {
        std::printf("the issue entry window did not open\n");
        return;
    }
    std::printf("%-52s %8.3f s\n", "issue entry window opened (two stock waits)", t.nsecsElapsed() / 1e9);
    grid::DataGrid* g = add->lineGrid();
    const db::Recordset stock =
        cn().query(QStringLiteral("SELECT token, fixSize, oxColor, metal FROM sto_proStoreInfo WHERE token "
                                  "IS NOT NULL ORDER BY posID, token, fixSize"));
    const QList<QVariantList> rows = stock.visibleRows();
    std::printf("stock pick list: %d rows\n",
                g->column(QStringLiteral("货位"))->dropDown->dataSource()
                    ? g->column(QStringLiteral("货位"))->dropDown->dataSource()->recordCount()
                    : 0);
    int shown = 0;
    const double whole = openPick(g, shown);
    std::printf("  an empty line: every row (%d shown)                 %8.1f ms\n", shown, whole * 1000);
    std::vector<double> times;
    long long shownTotal = 0;
    QRandomGenerator random(28);
    for (int i = 0; i < openings && !rows.isEmpty(); ++i) {
        const QVariantList& r = rows.at(int(random.bounded(qint64(rows.size()))));
        const QStringList fields{QStringLiteral("产品编号"), QStringLiteral("定尺"), QStringLiteral("颜色"),
                                 QStringLiteral("合金牌")};
        for (int f = 0; f < fields.size(); ++f)
            windowtest::typeInto(g, 0, g->columnIndex(fields.at(f)), client::formkit::cellText(r.at(f)));
        times.push_back(openPick(g, shown));
        shownTotal += std::max(shown, 0);
    }
    if (times.empty())
        return;
    std::sort(times.begin(), times.end());
    std::printf(
        "  %d openings on lines naming another stock row each: median %.1f ms, 90th percentile %.1f ms, "
        "slowest %.1f ms (%.1f rows shown on average)\n",
        int(times.size()), times[times.size() / 2] * 1000, times[times.size() * 9 / 10] * 1000,
        times.back() * 1000, double(shownTotal) / double(times.size()));
    windowtest::answer({ui::AnswerNo});
    add->close();
}

}  // namespace

int main(int argc, char** argv) {
    bench::headless();
    QApplication app(argc, argv);
    int lines = 1000000, runs = 3, openings = 200;
    bench::readOptions(app.arguments(), {{"--lines", &lines}, {"--runs", &runs}, {"--picks", &openings}});
    // --ingots: only ingot documents, `lines` ingot lines, and only the ingot balance;
    // --balances: no pick lists.
    const bool ingotsOnly = app.arguments().contains(QStringLiteral("--ingots"));
    const bool balancesOnly = ingotsOnly || app.arguments().contains(QStringLiteral("--balances"));
    database::installRoutines();
    try {
        test::TestDb db;
        bench::openClient(db);
        std::printf("engine: %s, lines: %d, best of %d runs\n", qPrintable(test::TestDb::engineName()), lines,
                    runs);
        QElapsedTimer t;
        t.start();
        // --ingots: the share of all lines the ingot documents have is scaled up to N ingot lines.
        const qint64 fillTotal =
            ingotsOnly ? qint64(lines) * lines / std::max<qint64>(1, test::stockLinesOf(false, lines))
                       : lines;
        test::fillStockLines(cn(), fillTotal, ingotsOnly);
        std::printf("%-52s %8.3f s  (%lld product, %lld ingot lines)\n", "fill", t.nsecsElapsed() / 1e9,
                    static_cast<long long>(ingotsOnly ? 0 : test::stockLinesOf(true, fillTotal)),
                    static_cast<long long>(test::stockLinesOf(false, fillTotal)));
        t.restart();
        if (!ingotsOnly)
            cn().runRoutine(QStringLiteral("updateProStoreInfo"));
        cn().runRoutine(QStringLiteral("updateIngotStoreInfo"));
        std::printf("%-52s %8.3f s\n", "stock rebuilds", t.nsecsElapsed() / 1e9);
        // --ingot-balance / --product-balance: that balance window alone, on the whole fixture.
        const bool ingotBalanceOnly = app.arguments().contains(QStringLiteral("--ingot-balance"));
        const bool productBalanceOnly = app.arguments().contains(QStringLiteral("--product-balance"));
        if (!ingotsOnly && !ingotBalanceOnly)
            productBalance(runs);
        if (!productBalanceOnly)
            ingotBalance(runs);
        if (!balancesOnly)
            picks(db.connectionString(), openings);
        cn().close();
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "bench_balance: %s\n", qPrintable(e.description));
        return 1;
    }
    return 0;
}
