/*
 * Produces periodic ticks from a QTimer per ticker or, in manual mode, from one counter shared by
 * them all. Tickers enter a shared list on construction and leave it on destruction, so advance
 * can search it for the earliest due one. Starting, re-timing and mode switches go through
 * schedule, which picks the mode and, in manual mode, sets the due time and start order that
 * advance compares.
 */
#include "platform/core/Ticker.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace orvo::core {

// The one clock that manual tickers share, and every ticker alive.
struct TickerClock {
    bool manual = false;
    qint64 now = 0;
    quint64 order = 0;
    std::vector<Ticker*> all;

    static TickerClock& get() {
        static TickerClock clock;
        return clock;
    }

    // At least 1, because a step of 0 would keep a ticker due at the same moment and advance would
    // never end.
    static int step(const Ticker* t) { return std::max(1, t->m_interval); }
};

Ticker::Ticker(QObject* parent) : QObject(parent), m_timer(new QTimer(this)) {
    connect(m_timer, &QTimer::timeout, this, &Ticker::tick);
    TickerClock::get().all.push_back(this);
}

Ticker::Ticker(int intervalMs, QObject* parent) : Ticker(parent) {
    m_interval = intervalMs;
}

Ticker::~Ticker() {
    auto& all = TickerClock::get().all;
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void Ticker::schedule() {
    TickerClock& clock = TickerClock::get();
    if (clock.manual) {
        m_timer->stop();
        m_due = clock.now + TickerClock::step(this);
        m_order = ++clock.order;
    } else {
        m_timer->start(m_interval);
    }
}

void Ticker::unschedule() {
    m_timer->stop();
}

void Ticker::setInterval(int ms) {
    m_interval = ms;
    if (m_active)
        schedule();
}

void Ticker::start() {
    m_active = true;
    schedule();
}

void Ticker::start(int ms) {
    m_interval = ms;
    start();
}

void Ticker::stop() {
    m_active = false;
    unschedule();
}

void Ticker::setManual(bool manual) {
    TickerClock& clock = TickerClock::get();
    if (clock.manual == manual)
        return;
    clock.manual = manual;
    clock.now = 0;
    // The clock is back at 0, so old due times no longer apply. Entering manual mode numbers the
    // running tickers anew in list order, so ties then follow construction order.
    for (Ticker* t : clock.all)
        if (t->m_active)
            t->schedule();
}

bool Ticker::isManual() {
    return TickerClock::get().manual;
}

qint64 Ticker::manualNow() {
    return TickerClock::get().now;
}

qint64 Ticker::now() {
    if (isManual())
        return manualNow();
    static const QElapsedTimer monotonic = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return monotonic.elapsed();
}

int Ticker::advance(int ms) {
    TickerClock& clock = TickerClock::get();
    if (!clock.manual || ms < 0)
        return 0;
    const qint64 target = clock.now + ms;
    int fired = 0;
    for (;;) {
        Ticker* next = nullptr;
        for (Ticker* t : clock.all) {
            if (!t->m_active || t->m_due > target)
                continue;
            if (!next || t->m_due < next->m_due || (t->m_due == next->m_due && t->m_order < next->m_order))
                next = t;
        }
        if (!next)
            break;
        clock.now = next->m_due;
        // Set before the emit, so that a handler restarting this ticker has the last word. With
        // interval 40, advance(100) from 0 fires at 40 and 80 and leaves 120 due.
        next->m_due += TickerClock::step(next);
        ++fired;
        emit next->tick();  // may delete or restart any ticker; nothing of `next` is used afterwards
        if (!clock.manual)
            return fired;  // a handler left manual mode
    }
    // A handler may itself have called advance and moved the clock past target; it must not run
    // backwards.
    clock.now = std::max(clock.now, target);
    return fired;
}

bool Ticker::fire() {
    if (!m_active)
        return false;
    TickerClock& clock = TickerClock::get();
    // m_order is left alone, so the ticker keeps its place among ties.
    if (clock.manual)
        m_due = clock.now + TickerClock::step(this);
    else
        m_timer->start(m_interval);
    emit tick();
    return true;
}

}  // namespace orvo::core
