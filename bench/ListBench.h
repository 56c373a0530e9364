#pragma once
// A list window over a large table, as the list benchmarks measure it: the bare first-page
// statement and the bare count, and the two statements the window runs at its opening run bare
// (the count that also takes the largest id, the first page of the rows up to that id); the time
// to the first painted page, the memory the window takes above the idle client, the next page, a
// header sort and a quick search over the whole result, the last page, a read again and the ids
// read for a hand-over.
#include "bench/BenchKit.h"
#include "client/core/DE.h"
#include "client/core/var.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace orvo::bench {

inline qint64 rssKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmRSS:"))
            return l.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Shows a window and paints it at once, as the first paint after opening.
inline void paint(QWidget* w) {
    w->show();
    w->repaint();
    QCoreApplication::processEvents();
}

// One list window over a large table, whose opening order is `order` (the ORDER BY terms of its
// first page, the id last).
template <class W>
void list(const char* title, const QString& order, int sortColumn, const QString& search, int runs) {
    std::printf("%s\n", title);
    db::Connection& cn = client::DE::cn();
    const QString rowsSql =
        W::listSetup().baseQuery +
        (W::listSetup().statuses.isEmpty() ? QString() : W::listSetup().statuses.first().clause);
    const QString from = QStringLiteral(" FROM (%1) list").arg(rowsSql);
    const int pageSize = client::var::pageSize;
    const double barePage = seconds(
        [&] {
            cn.query(QStringLiteral("SELECT *") + from + QStringLiteral(" ORDER BY ") + order +
                     QStringLiteral(" LIMIT %1").arg(pageSize));
        },
        runs);
    line("bare first-page statement", barePage);
    qint64 count = 0;
    const double bareCount =
        seconds([&] { count = cn.scalar(QStringLiteral("SELECT count(*)") + from).toLongLong(); }, runs);
    line("bare count of the result", bareCount);
    // What the window runs: the count with the largest id, then the first page of the rows up to it.
    qint64 lastId = 0;
    const double ownCount = seconds(
        [&] {
            lastId = cn.query(QStringLiteral("SELECT count(*), max(\"id\")") + from).value(1).toLongLong();
        },
        runs);
    line("the window's count with the largest id, bare", ownCount);
    if (cn.engine() == db::Engine::PostgreSQL)
        line("the same without parallel workers (as the window runs it)",
             seconds([&] { cn.querySerial(QStringLiteral("SELECT count(*), max(\"id\")") + from); }, runs));
    const double ownPage = seconds(
        [&] {
            cn.query(QStringLiteral("SELECT *") + from + QStringLiteral(" WHERE \"id\" <= ? ORDER BY ") +
                         order + QStringLiteral(" LIMIT ? OFFSET ?"),
                     {lastId, pageSize, 0});
        },
        runs);
    line("the window's first-page statement, bare", ownPage);
    // The idle client: Qt with a first window shown and painted.
    {
        QMainWindow idle;
        idle.resize(800, 600);
        paint(&idle);
    }
    const qint64 idleKb = rssKb();
    // Each opening from a closed window: closing the one before is not part of it.
    W* kept = nullptr;
    double open = 1e300;
    for (int r = 0; r < runs; ++r) {
        delete kept;
        open = std::min(open, seconds(
                                  [&] {
                                      kept = new W;
                                      kept->load();
                                      paint(kept);
                                  },
                                  1));
    }
    line("list window: opening to its first painted page", open);
    std::printf("    rows %lld (window %d, %d on its page); memory above the idle client: %.1f MiB\n",
                static_cast<long long>(count), kept->recordCount, kept->listView()->topLevelItemCount(),
                (rssKb() - idleKb) / 1024.0);
    std::printf(
        "    ratio opening / (its two statements bare): %.2f; / (bare first page + bare count): %.2f\n",
        open / (ownPage + ownCount), open / (barePage + bareCount));
    const auto timed = [&](const char* what, const std::function<void()>& work, int times) {
        line(what, seconds(
                       [&] {
                           work();
                           kept->listView()->viewport()->repaint();
                       },
                       times));
    };
    timed(
        "next page", [&] { kept->showList(2, true); }, runs);
    timed(
        "header sort of the whole result", [&] { kept->sortByColumn(sortColumn); }, runs);
    timed(
        "next page, sorted", [&] { kept->showList(2, true); }, runs);
    kept->keyWordBox()->setText(search);
    timed(
        "quick search over the whole result (sorted)", [&] { kept->doQuery(); }, runs);
    std::printf("    found: %d\n", kept->recordCount);
    // A text with letters is compared with every value lowered (no value holds it here).
    kept->keyWordBox()->setText(QStringLiteral("Ab9"));
    timed(
        "quick search for a text with letters (sorted)", [&] { kept->doQuery(); }, runs);
    std::printf("    found: %d\n", kept->recordCount);
    kept->keyWordBox()->clear();
    kept->doQuery();
    timed(
        "last page", [&] { kept->showList(kept->PageCount, true); }, runs);
    timed(
        "read again whole (tool list; a searched or sorted list after a save)",
        [&] { kept->showList(-1, false); }, runs);
    timed(
        "after a save: rows added counted, the page read again", [&] { kept->readAfterSave(); }, runs);
    QCoreApplication::processEvents();  // the count of the whole result that follows
    QElapsedTimer t;
    t.start();
    const qsizetype ids = kept->arrID.size();
    line("ids of the whole result for a hand-over", t.nsecsElapsed() / 1e9);
    std::printf("    ids: %lld\n", static_cast<long long>(ids - 1));
    delete kept;
}

}  // namespace orvo::bench
