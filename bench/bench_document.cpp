// Stock-document benchmark:
//  1. the receipt statistics over 1,000,000 receipt lines of 10,000 receipts: the statistics
//     window's run (btnExe_Click: statement, detached result, grid) beside the same GROUP BY
//     statement run bare on the same connection; the goal is the window within 2x of the statement.
//     The stock of these lines is then built: the stock the saves below change.
//  2. concurrent saves: 20 workstations (threads, each with its own connection to one database)
//     each save 200 product receipts of 20 lines at once, every receipt as the entry window saves
//     it with 保存并新增: header and lines written in one transaction with the stock of their keys
//     on the number reserved before (a header row holding only the number), and the next number
//     reserved (on SQLite in the same transaction). The lines' codes, colours and
//     alloys are picked from their dictionaries, as the window picks them, and each receipt brings
//     its own batch, so that the workstations share codes, colours, alloys and positions but not
//     stock rows. Checked afterwards: no number given twice, every header saved, no line lost, the
//     stock equal to a rebuild. Printed: saves per second, beside the same headers and lines
//     written by plain prepared inserts (one transaction a receipt, no number) by the same
//     workstations in the same run; the goal is the saves within 1.5x of the inserts.
//  3. a receipt save with 1,000,000 receipts stored, the stock of the 1,000,000 receipt lines of 1.
//     built, and the receipt list open: the number reserved, header and lines written with the
//     stock of their keys in the same transaction, the open list's page read again with the rows
//     added counted (goal: 50 ms), beside the same rows by plain prepared inserts, the list's read
//     apart; then, apart, what follows in the event loop; each in turn with the same save with the
//     list closed, after the same inserts and the same opening of the list (goal: the save and what
//     follows it with the list open within 1.1x of the save with it closed). --saves N saves of
//     each (21).
//
//   bench_document [--engine sqlite|postgres] [--clients N] [--receipts N] [--lines N]
//                  [--stat-lines N] [--stored N] [--runs R] [--saves N]
// PostgreSQL takes its server from the libpq environment (PGHOST, PGPORT, PGUSER, PGPASSWORD).
#include "bench/BenchKit.h"
#include "bench/SaveKit.h"
#include "bench/StatsBench.h"
#include "client/core/DE.h"
#include "client/core/FormFactory.h"
#include "client/core/var.h"
#include "client/forms/DocNumber.h"
#include "client/forms/RecordWrite.h"
#include "client/products/frmInStoreList.h"
#include "client/products/frmInstoreInTotal.h"
#include "controls/Editors.h"
#include "database/Creator.h"
#include "database/Routines.h"
#include "platform/db/DbError.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QHash>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

using namespace orvo;
using bench::Saved;
using bench::seconds;
using bench::workstations;
using client::DE::cn;

namespace {

// Receipt r of workstation `client`: its header and lines as the entry window writes them.
client::RecordWrite receiptOf(int client, int r, int lines) {
    client::RecordWrite w;
    w.headerTable = QStringLiteral("sto_In");
    w.lineTable = QStringLiteral("sto_InDetail");
    w.header = {{QStringLiteral("token"), QString()},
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
             {QStringLiteral("agreeNum"), QStringLiteral("B%1-%2").arg(client).arg(r)},
             {QStringLiteral("branchNum"), 10},
             {QStringLiteral("bundleNum"), 1.0},
             {QStringLiteral("posID"), 1 + l % 50},
             {QStringLiteral("weight"), 0.5},
             {QStringLiteral("remark"), QStringLiteral("%1-%2-%3").arg(client).arg(r).arg(l)}}};
    return w;
}

// One receipt saved as the entry window's 保存并新增 saves it (`number`: see bench::saveAndNew).
void saveReceipt(db::Connection& c, const QString& prefix, client::docnumber::Reserved& number, int client,
                 int r, int lines) {
    client::RecordWrite w = receiptOf(client, r, lines);
    if (number.id == 0)
        number = client::docnumber::reserveToken(c, w.headerTable, prefix);
    w.header[0].second = number.token;
    bench::saveAndNew(c, prefix, number, w);
}

// The same rows by plain prepared inserts: one transaction a receipt, no number reserved.
void insertReceipt(db::Connection& c, int client, int r, int lines) {
    bench::insertPlain(c, receiptOf(client, r, lines));
}

// Every row a save of the receipt writes, by plain prepared inserts in one transaction: its header
// and lines, for each line a sums row and a stock row (each receipt brings its own batch, so every
// key is new), and the next number's header row.
void insertEveryRow(db::Connection& c, int client, int r, int lines) {
    const client::RecordWrite w = receiptOf(client, r, lines);
    QList<bench::PlainRow> more;
    for (const client::RecordWrite::Line& line : w.lines) {
        QHash<QString, QVariant> v;
        for (const auto& [column, value] : line.values)
            v.insert(column, value);
        client::ColumnValues sums, stock;
        for (const char* key :
             {"posID", "token", "fixSize", "oxColor", "metal", "agreeNum", "branchNum", "weight"}) {
            const QString k = QString::fromLatin1(key);
            sums << qMakePair(k, v.value(k));
            stock << qMakePair(k, v.value(k));
        }
        sums << qMakePair(QStringLiteral("lines"), QVariant(1));
        stock << qMakePair(QStringLiteral("posName"), QVariant(QStringLiteral("货位")))
              << qMakePair(QStringLiteral("catLog"), QVariant(QStringLiteral("系列")))
              << qMakePair(QStringLiteral("calWeight"), QVariant(0.5));
        more << bench::PlainRow{QStringLiteral("sto_proStoreSum"), sums, false}
             << bench::PlainRow{QStringLiteral("sto_proStoreInfo"), stock, false};
    }
    more << bench::PlainRow{QStringLiteral("sto_In"), {{QStringLiteral("token"), QStringLiteral("next")}}};
    bench::insertPlain(c, w, more);
}

// The dictionaries a receipt's lines are picked from besides the product codes (which the
// statistics' fixture holds): the colours and alloys.
void fillDictionaries(db::Connection& c) {
    const db::Engine e = c.engine();
    c.execute(QStringLiteral("INSERT INTO pro_OxColor (oxColor, visible) ") +
                  bench::numbered(e, QStringLiteral("'C' || (i - 1), 1")),
              {6});
    c.execute(QStringLiteral("INSERT INTO pro_Metal (metal, visible) ") +
                  bench::numbered(e, QStringLiteral("'M' || (i - 1), 1")),
              {4});
}

void concurrentSaves(const test::TestDb& db, int clients, int receipts, int lines) {
    fillDictionaries(cn());
    // What was stored before: the fixture's receipts, whose lines make the stock the saves change.
    const qint64 before = cn().scalar(QStringLiteral("SELECT COALESCE(max(id), 0) FROM sto_In")).toLongLong();
    const qint64 linesBefore = cn().scalar(QStringLiteral("SELECT count(*) FROM sto_InDetail")).toLongLong();
    std::vector<Saved> results;
    // The floor: the same rows by plain prepared inserts, then gone again.
    const double plain =
        workstations(db, clients, receipts, results,
                     [lines](db::Connection& c, int client, int r) { insertReceipt(c, client, r, lines); });
    int inserted = 0;
    for (const Saved& s : results)
        inserted += s.saves;
    const auto removeFloor = [before] {
        cn().execute(QStringLiteral("DELETE FROM sto_InDetail WHERE mainID > ?"), {before});
        cn().execute(QStringLiteral("DELETE FROM sto_In WHERE id > ?"), {before});
        // The floor's batches ("B<workstation>-<receipt>"); the fixture's have no dash.
        for (const char* table : {"sto_proStoreSum", "sto_proStoreInfo"})
            cn().execute(
                QStringLiteral("DELETE FROM %1 WHERE agreeNum LIKE 'B%-%'").arg(QLatin1String(table)));
    };
    removeFloor();
    // Where the time goes: every row the save writes, its stock included, by plain inserts.
    const double everyRow =
        workstations(db, clients, receipts, results,
                     [lines](db::Connection& c, int client, int r) { insertEveryRow(c, client, r, lines); });
    int everyRowSaved = 0;
    for (const Saved& s : results) {
        everyRowSaved += s.saves;
        if (!s.error.isEmpty())
            std::printf("  a workstation's inserts stopped: %s\n", qPrintable(s.error));
    }
    removeFloor();

    const QString prefix = client::docnumber::tokenPrefix(cn().serverDate().date());
    std::vector<client::docnumber::Reserved> numbers(static_cast<size_t>(clients));
    const double sec =
        workstations(db, clients, receipts, results, [&](db::Connection& c, int client, int r) {
            saveReceipt(c, prefix, numbers[size_t(client)], client, r, lines);
        });
    // The windows close: their last numbers were never used.
    for (const client::docnumber::Reserved& n : numbers)
        client::docnumber::removeUnsaved(cn(), QStringLiteral("sto_In"), n.id);
    int saves = 0;
    for (const Saved& s : results) {
        saves += s.saves;
        if (!s.error.isEmpty())
            std::printf("  a workstation stopped: %s\n", qPrintable(s.error));
    }
    const auto number = [before](const char* sql) {
        return cn().scalar(QString::fromLatin1(sql), {before}).toLongLong();
    };
    const long long headers = number("SELECT count(*) FROM sto_In WHERE id > ?");
    const long long distinct = number("SELECT count(DISTINCT token) FROM sto_In WHERE id > ?");
    const long long unsaved = number("SELECT count(*) FROM sto_In WHERE madeBy IS NULL AND id > ?");
    const long long stored = number("SELECT count(*) FROM sto_InDetail WHERE mainID > ?");
    const long long expected = static_cast<long long>(clients) * receipts;
    std::printf(
        "%d workstations x %d receipts x %d lines, %lld lines in the stock before: %d saves in %.2f s, "
        "%.0f saves/s (%.0f lines/s)\n",
        clients, receipts, lines, static_cast<long long>(linesBefore), saves, sec, saves / sec,
        saves * double(lines) / sec);
    std::printf(
        "  the same rows by plain prepared inserts: %d receipts in %.2f s, %.0f a second; "
        "saves / inserts: %.2fx (goal 1.5x or less)\n",
        inserted, plain, inserted / plain, sec / plain);
    std::printf(
        "  every row the saves write (header, lines, a sums and a stock row a line, the next number) by "
        "plain "
        "prepared inserts: %d receipts in %.2f s; saves / those inserts: %.2fx\n",
        everyRowSaved, everyRow, sec / everyRow);
    std::printf(
        "  headers %lld (expected %lld), distinct numbers %lld, unsaved %lld, lines %lld (expected %lld): "
        "%s\n",
        headers, expected, distinct, unsaved, stored, expected * lines,
        headers == expected && distinct == expected && unsaved == 0 && stored == expected * lines
            ? "all there, no number twice"
            : "MISMATCH");
    // The stock the saves left equals a rebuild of the lines.
    const auto stockRows = [] {
        return cn()
            .query(QStringLiteral("SELECT posID, token, oxColor, metal, agreeNum, fixSize, branchNum, "
                                  "round(weight * 1000) FROM sto_proStoreInfo ORDER BY 1, 2, 3, 4, 5, 6"))
            .visibleRows();
    };
    const QList<QVariantList> kept = stockRows();
    database::updateProStoreInfo(cn());
    std::printf("  the stock after the saves: %lld rows, %s\n", static_cast<long long>(kept.size()),
                kept == stockRows() ? "equal to a rebuild" : "MISMATCH with a rebuild");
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
    // The receipts' ids go on after the rows deleted above: every line joins one of them.
    const qint64 first = c.scalar(QStringLiteral("SELECT min(id) FROM sto_In")).toLongLong();
    insert(QStringLiteral(
               "INSERT INTO sto_InDetail (mainID, token, fixSize, oxColor, metal, agreeNum, branchNum, "
               "bundleNum, posID, weight, remark, visible)"),
           QStringLiteral(
               "%2 + i % %1, 'P' || (i % 200), 3 + i % 4, 'C' || (i % 6), 'M' || (i % 4), 'B' || (i % 50), "
               "1 + i % 9, 1, 1 + i % 50, 0.1 * (1 + i % 5), '', CASE WHEN i % 97 = 0 THEN 0 ELSE 1 END")
               .arg(receipts)
               .arg(first),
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
        "statistics over %lld lines, %lld of them live lines of live receipts (fill %.1f s), best of %d "
        "runs\n",
        static_cast<long long>(cn().scalar(QStringLiteral("SELECT count(*) FROM sto_InDetail")).toLongLong()),
        static_cast<long long>(
            cn().scalar(QStringLiteral("SELECT count(*) FROM sto_InDetail d JOIN sto_In h ON "
                                       "h.id = d.mainID WHERE h.visible = 1 AND h.valid = 1 "
                                       "AND d.visible = 1"))
                .toLongLong()),
        t.nsecsElapsed() / 1e9, runs);
    auto* total = new client::frmInstoreInTotal;
    total->load();
    bench::runBesideStatement(total, "bare GROUP BY (7 dimensions, the window's statement)", runs);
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

// Saves of single receipts while `stored` receipts are kept and the receipt list is open, as the
// entry window saves: number, header and lines, then the open list's page read again.
void saveBesideTheList(int stored, int lines, int saves) {
    const db::Engine e = cn().engine();
    const qint64 have = cn().scalar(QStringLiteral("SELECT count(*) FROM sto_In")).toLongLong();
    if (stored > have)
        cn().execute(QStringLiteral("INSERT INTO sto_In (token, madeDate, typeID, submitCop, madeBy, valid, "
                                    "visible) ") +
                         bench::numbered(e, QStringLiteral("'S' || (10000000 + i), ?, 1, '车间', 'x', 1, 1")),
                     {QDate(2024, 1, 5), stored - have});
    if (e == db::Engine::PostgreSQL)
        cn().execute(QStringLiteral("VACUUM ANALYZE sto_In"));
    client::FormFactory::registerForm(QStringLiteral("proInStore"), QStringLiteral("frmInStoreList"),
                                      &client::FormFactory::loaded<client::frmInStoreList>);
    const auto openList = [] {
        auto* opened =
            qobject_cast<client::ListForm*>(client::FormFactory::open(QStringLiteral("proInStore")));
        opened->show();
        // Laid out and painted whole before the save: events posted while others are handled
        // wait for the next round.
        for (int round = 0; round < 5; ++round)
            QCoreApplication::processEvents();
        return opened;
    };
    // The stock of every receipt line (the statistics' lines): what a save used to wait for the
    // server to rebuild, and what each save now carries its own lines into.
    QElapsedTimer rebuild;
    rebuild.start();
    database::updateProStoreInfo(cn());
    const double rebuildMs = rebuild.nsecsElapsed() / 1e6;
    const QString prefix = client::docnumber::tokenPrefix(cn().serverDate().date());
    QList<double> times, reads, floor, opened, listReads, closed, savesOpen;
    // The floor's receipt, inserted and removed before every save, so that the saves with the list
    // open and closed follow the same writes.
    const auto insertAndRemove = [lines](int s) {
        QElapsedTimer f;
        f.start();
        insertReceipt(cn(), 1, s, lines);
        const double ms = f.nsecsElapsed() / 1e6;
        cn().execute(QStringLiteral("DELETE FROM sto_InDetail WHERE mainID = (SELECT max(id) FROM sto_In)"));
        cn().execute(QStringLiteral("DELETE FROM sto_In WHERE id = (SELECT max(id) FROM sto_In)"));
        return ms;
    };
    client::docnumber::Reserved number =
        client::docnumber::reserveToken(cn(), QStringLiteral("sto_In"), prefix);
    // Saves with the list open and closed take turns, so that neither meets the database in a
    // state of its own (the write-ahead log after the rebuild, caches warming).
    qint32 shown = 0;
    for (int s = 0; s < saves; ++s) {
        client::ListForm* list = openList();
        // The floor: the same header and lines by plain prepared inserts, then gone again.
        floor << insertAndRemove(s);
        QElapsedTimer t;
        t.start();
        saveReceipt(cn(), prefix, number, 0, 2 * s, lines);
        const qint64 saved = t.nsecsElapsed();
        savesOpen << saved / 1e6;
        client::ListForm::refresh(QStringLiteral("proInStore"));
        times << t.nsecsElapsed() / 1e6;
        listReads << (t.nsecsElapsed() - saved) / 1e6;
        // What follows once the entry window is back in the event loop (no count of the whole list).
        t.restart();
        QCoreApplication::processEvents();
        reads << t.nsecsElapsed() / 1e6;
        opened << times.last() + reads.last();
        shown = list->recordCount;
        // The same save with the list closed. The list is opened and closed again first: both
        // saves follow its opening (the count of every row) by the same steps, so that they differ
        // by the open list alone, as a clerk's saves, made long after the list was opened, do.
        delete list;
        delete openList();
        QCoreApplication::processEvents();
        insertAndRemove(s);
        t.restart();
        saveReceipt(cn(), prefix, number, 0, 2 * s + 1, lines);
        client::ListForm::refresh(QStringLiteral("proInStore"));
        QCoreApplication::processEvents();
        closed << t.nsecsElapsed() / 1e6;
    }
    for (QList<double>* sorted : {&opened, &times, &reads, &listReads, &floor, &closed, &savesOpen})
        std::sort(sorted->begin(), sorted->end());
    std::printf(
        "stock of %lld receipt lines: %lld stock rows; the whole rebuild %.1f ms\n",
        static_cast<long long>(cn().scalar(QStringLiteral("SELECT count(*) FROM sto_InDetail")).toLongLong()),
        static_cast<long long>(
            cn().scalar(QStringLiteral("SELECT count(*) FROM sto_proStoreInfo")).toLongLong()),
        rebuildMs);
    std::printf(
        "  the same receipt by plain prepared inserts (floor): median %.1f ms, fastest %.1f ms, "
        "slowest %.1f ms\n",
        floor.at(floor.size() / 2), floor.first(), floor.last());
    std::printf(
        "a receipt of %d lines saved with %lld receipts stored and the list open (%d saves): "
        "median %.1f ms, fastest %.1f ms, slowest %.1f ms; the list showed %d receipts\n",
        lines,
        static_cast<long long>(cn().scalar(QStringLiteral("SELECT count(*) FROM sto_In")).toLongLong()),
        saves, times.at(times.size() / 2), times.first(), times.last(), shown);
    std::printf("  save / plain inserts (medians): %.2fx\n",
                times.at(times.size() / 2) / floor.at(floor.size() / 2));
    std::printf(
        "  of each save, the open list's read after the commit (rows added counted, page read again and "
        "shown): median %.1f ms, fastest %.1f ms, slowest %.1f ms\n",
        listReads.at(listReads.size() / 2), listReads.first(), listReads.last());
    std::printf(
        "  what follows each save in the event loop: median %.1f ms, fastest %.1f ms, "
        "slowest %.1f ms\n",
        reads.at(reads.size() / 2), reads.first(), reads.last());
    std::printf(
        "the same save with the list closed (%d saves, in turn with those above): median %.1f ms, fastest "
        "%.1f ms, slowest %.1f ms; list open (the save and what follows it) / closed (medians): %.2fx (goal "
        "1.1x or less)\n",
        saves, closed.at(closed.size() / 2), closed.first(), closed.last(),
        opened.at(opened.size() / 2) / closed.at(closed.size() / 2));
    std::printf(
        "  the save alone, before the list's read, with the list open: median %.1f ms (%.2fx the closed)\n",
        savesOpen.at(savesOpen.size() / 2),
        savesOpen.at(savesOpen.size() / 2) / closed.at(closed.size() / 2));
    client::docnumber::removeUnsaved(cn(), QStringLiteral("sto_In"), number.id);
}

}  // namespace

int main(int argc, char** argv) {
    bench::headless();
    QApplication app(argc, argv);
    int clients = 20, receipts = 200, lines = 20, statLines = 1000000, stored = 1000000, runs = 3, saves = 21;
    bench::readOptions(app.arguments(), {{"--clients", &clients},
                                         {"--receipts", &receipts},
                                         {"--lines", &lines},
                                         {"--stat-lines", &statLines},
                                         {"--stored", &stored},
                                         {"--runs", &runs},
                                         {"--saves", &saves}});
    try {
        test::TestDb db;
        bench::openClient(db);
        std::printf("engine: %s\n", qPrintable(test::TestDb::engineName()));
        // The saves run beside the statistics' lines and their stock, as a plant's saves do.
        statistics(statLines, runs);
        database::updateProStoreInfo(cn());
        concurrentSaves(db, clients, receipts, lines);
        saveBesideTheList(stored, lines, saves);
        cn().close();
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description));
        return 1;
    }
    return 0;
}
