// Stock pick list benchmark: current stock of N rows (100,000 by default), a stock document's pick
// list hung on a real line grid, opened with the user's keys (a click on the cell, Alt+Down) on a
// line whose narrowing fields change before every opening, so that every opening reads the rows of
// its line anew, the event loop given its pause between openings as a user gives it. Prints the
// time of one opening, from the key to the painted list (best, mean, median,
// p90), and the rows it showed, beside the bare statement that reads the same rows; then openings
// on an empty line (every row a candidate), beside the bare statement of every row and of the rows
// such an opening shows.
//   --kind ingot       the ingot issue's list under 货位 over the ingot stock (100 alloy and
//                      size pairs of 100 rows each), narrowed by the line's alloy and
//                      size (the default)
//   --kind relocation  the product relocation's list under 产品编号 over the product stock (100
//                      positions of 100 keys each), narrowed by the line's source position
//   --kind product     the product issue's list under 货位 over the same product stock, narrowed
//                      by the line's product code, cut length, colour and alloy (100 rows a code)
//
//   bench_stockpick [--engine sqlite|postgres] [--kind ingot|relocation|product] [--rows N]
//                   [--openings N]
#include "bench/BenchKit.h"
#include "client/core/DE.h"
#include "client/forms/StockPickList.h"
#include "client/ingots/IngotIssueKind.h"
#include "client/products/IssueKind.h"
#include "client/products/RelocationKind.h"
#include "database/Creator.h"
#include "platform/db/DbError.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/DropDown.h"
#include "platform/grid/RecordsetModel.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <cstdio>

using namespace orvo;

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("ORVO_TEST_MODE", "1");
    QApplication app(argc, argv);
    int rows = 100000, openings = 200;
    enum class Kind { Ingot, Relocation, Product } which = Kind::Ingot;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--engine"))
            qputenv("ORVO_TEST_ENGINE", args[i + 1].toUtf8());
        else if (args[i] == QLatin1String("--kind"))
            which = args[i + 1] == QLatin1String("relocation") ? Kind::Relocation
                    : args[i + 1] == QLatin1String("product")  ? Kind::Product
                                                               : Kind::Ingot;
        else if (args[i] == QLatin1String("--rows"))
            rows = std::max(100, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--openings"))
            openings = std::max(1, args[i + 1].toInt());
    }
    const bool ingot = which == Kind::Ingot;
    try {
        test::TestDb db;
        db::Connection& cn = client::DE::cn();
        cn.open(db.connectionString());
        database::createSchema(cn);
        if (ingot)
            cn.execute(
                test::numbered(cn.engine(), QStringLiteral("i % 100, 'P' || (i / 100), 'φ' || (i % 100), "
                                                           "'A' || (i % 100), 'B' || i, i % 50, 0.1"))
                    .prepend(QStringLiteral("INSERT INTO sto_IngotStoreInfo (posID, posName, token, metal, "
                                            "agreeNum, branchNum, weight) ")),
                {rows});
        else
            cn.execute(
                test::numbered(
                    cn.engine(),
                    QStringLiteral("i % 100, 'P' || (i % 100), 'T' || (i / 100), 6, '银白', '6063', "
                                   "'B' || i, i % 50, 0.1"))
                    .prepend(QStringLiteral("INSERT INTO sto_proStoreInfo (posID, posName, token, fixSize, "
                                            "oxColor, metal, agreeNum, branchNum, calWeight) ")),
                {rows});
        std::printf("engine: %s, %s, %d stock rows, %d openings\n", qPrintable(test::TestDb::engineName()),
                    ingot                       ? "ingot issue"
                    : which == Kind::Relocation ? "product relocation"
                                                : "product issue",
                    rows, openings);

        const client::DocumentKind& kind = ingot                       ? client::ingotIssueKind()
                                           : which == Kind::Relocation ? client::relocationKind()
                                                                       : client::issueKind();
        const QString column = kind.stockPick.gridColumn;
        QList<db::Field> fields;
        for (const client::DocColumn& c : kind.columns)
            fields << db::Field{c.field, c.type, c.size};
        db::Recordset lines(fields);
        lines.addNew(QVariantList(fields.size()));
        grid::DataGrid g;
        g.setDataSource(&lines);
        g.resize(1400, 300);
        g.show();
        client::StockPickList pick(kind.stockPick, &g, &lines, nullptr);
        QElapsedTimer load;
        load.start();
        pick.load(cn);
        std::printf("load of the list        %8.2f ms\n", load.nsecsElapsed() / 1e6);

        QTableView* v = g.view();
        const QPoint cell = v->visualRect(g.model()->index(0, g.columnIndex(column))).center();
        double best = 1e300, total = 0;
        qint64 shown = 0;
        QList<double> times;
        // One opening by the user's keys, its time in ms; the rows it showed are added up.
        const auto open = [&]() -> double {
            QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, cell);
            QElapsedTimer t;
            t.start();
            QTest::keyClick(v, Qt::Key_Down, Qt::AltModifier);
            grid::DropDown* drop = pick.dropDown();
            if (!drop->isOpen())
                return -1;
            drop->listView()->window()->repaint();  // the opening ends with the list painted
            const double ms = t.nsecsElapsed() / 1e6;
            shown += drop->model()->rowCount();
            drop->close();
            bench::pause();
            return ms;
        };
        for (int i = 0; i < openings; ++i) {
            if (ingot) {
                lines.setValue(QStringLiteral("合金牌"), QStringLiteral("A%1").arg(i % 100));
                lines.setValue(QStringLiteral("铸锭规格"), QStringLiteral("φ%1").arg(i % 100));
            } else if (which == Kind::Relocation) {
                lines.setValue(QStringLiteral("货位"), QStringLiteral("P%1").arg(i % 100));
            } else {
                // A product code of the stock and the one size, colour and alloy it is kept in.
                lines.setValue(QStringLiteral("产品编号"), QStringLiteral("T%1").arg(i * 7 % (rows / 100)));
                lines.setValue(QStringLiteral("定尺"), 6);
                lines.setValue(QStringLiteral("颜色"), QStringLiteral("银白"));
                lines.setValue(QStringLiteral("合金牌"), QStringLiteral("6063"));
            }
            const double ms = open();
            if (ms < 0) {
                std::fprintf(stderr, "bench_stockpick: the list did not open\n");
                return 1;
            }
            best = std::min(best, ms);
            total += ms;
            times << ms;
        }
        std::sort(times.begin(), times.end());
        std::printf(
            "one opening (narrowed)  %8.2f ms best, %.2f ms mean, median %.2f ms, p90 %.2f ms, "
            "%lld rows shown on average\n",
            best, total / openings, times.at(times.size() / 2), times.at(times.size() * 9 / 10),
            static_cast<long long>(shown / openings));
        // The floor: the same narrowed rows read by their bare statement on the same connection.
        QList<double> bare;
        for (int i = 0; i < openings; ++i) {
            QElapsedTimer t;
            t.start();
            const db::Recordset r =
                ingot ? cn.query(
                            pick.statement(QStringLiteral("lower(rtrim(metal)) = lower(CAST(? AS TEXT)) AND "
                                                          "lower(rtrim(token)) = lower(CAST(? AS TEXT))")),
                            {QStringLiteral("A%1").arg(i % 100), QStringLiteral("φ%1").arg(i % 100)})
                : which == Kind::Relocation
                    ? cn.query(
                          pick.statement(QStringLiteral("lower(rtrim(posName)) = lower(CAST(? AS TEXT))")),
                          {QStringLiteral("P%1").arg(i % 100)})
                    : cn.query(pick.statement(QStringLiteral(
                                   "lower(rtrim(token)) = lower(CAST(? AS TEXT)) AND fixSize = ? AND "
                                   "lower(rtrim(oxColor)) = lower(CAST(? AS TEXT)) AND "
                                   "lower(rtrim(metal)) = lower(CAST(? AS TEXT))")),
                               {QStringLiteral("T%1").arg(i * 7 % (rows / 100)), 6.0, QStringLiteral("银白"),
                                QStringLiteral("6063")});
            bare << t.nsecsElapsed() / 1e6;
        }
        std::sort(bare.begin(), bare.end());
        std::printf("  its bare statement    %8.2f ms best, median %.2f ms, p90 %.2f ms\n", bare.first(),
                    bare.at(bare.size() / 2), bare.at(bare.size() * 9 / 10));
        // A line that holds none of the narrowing fields: every row of the stock.
        for (int f = 0; f < lines.fields().size(); ++f)
            lines.setValue(lines.fields().at(f).name, QVariant());
        QList<double> empty;
        shown = 0;
        for (int i = 0; i < 5; ++i)
            empty << open();
        std::printf("one opening (empty line) each:");
        for (double ms : empty)
            std::printf(" %.1f", ms);
        std::printf(" ms\n");
        std::sort(empty.begin(), empty.end());
        QElapsedTimer whole;
        whole.start();
        const db::Recordset all = cn.query(pick.statement());
        const double wholeMs = whole.nsecsElapsed() / 1e6;
        // The rows an opening shows first, by the same statement.
        QElapsedTimer first;
        first.start();
        const db::Recordset page =
            cn.query(pick.statement() + QStringLiteral(" LIMIT ? OFFSET 0"), {shown / 5});
        std::printf(
            "one opening (empty line) %7.2f ms best, %.2f ms slowest, %lld rows shown; "
            "its bare statement %.2f ms (every row), %.2f ms (the rows shown)\n",
            empty.first(), empty.last(), static_cast<long long>(shown / 5), wholeMs,
            first.nsecsElapsed() / 1e6);
        // From an empty line's opening to the list's last row by Ctrl+End, and to a row of the last
        // position by typing it.
        const auto openEmpty = [&]() -> QTableView* {
            QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, cell);
            QTest::keyClick(v, Qt::Key_Down, Qt::AltModifier);
            return pick.dropDown()->listView();
        };
        grid::RecordsetModel* listModel = pick.dropDown()->model();
        if (QTableView* list = openEmpty()) {
            QElapsedTimer t;
            t.start();
            int presses = 0, before = -1;
            while (listModel->rowCount() != before) {
                before = listModel->rowCount();
                QTest::keyClick(list, Qt::Key_End, Qt::ControlModifier);
                ++presses;
            }
            std::printf("to the last row by Ctrl+End: %.2f ms, %d presses, %d rows\n", t.nsecsElapsed() / 1e6,
                        presses, listModel->rowCount());
            const QString last = listModel->displayText(listModel->rowCount() - 1, 0);
            pick.dropDown()->close();
            bench::pause();
            if ((list = openEmpty())) {
                t.restart();
                QTest::keyClicks(list, last);
                std::printf("typing the last row's %s: %.2f ms, on row %d\n", qPrintable(last),
                            t.nsecsElapsed() / 1e6, list->currentIndex().row());
                pick.dropDown()->close();
            }
        }
        cn.close();
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "bench_stockpick: %s\n", qPrintable(e.description));
        return 1;
    }
    return 0;
}
