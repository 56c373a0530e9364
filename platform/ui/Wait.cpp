#include "platform/ui/Wait.h"

#include "platform/core/Ticker.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace orvo::ui {
namespace {

QElapsedTimer& monotonic() {
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return t;
}

}  // namespace

qint64 Wait::now() {
    if (orvo::core::Ticker::isManual())
        return orvo::core::Ticker::manualNow();
    return monotonic().elapsed();
}

void Wait::ticks(int ms) {
    if (ms < 0)
        ms = 0;
    if (orvo::core::Ticker::isManual()) {
        QCoreApplication::processEvents();
        orvo::core::Ticker::advance(ms + 1);
        QCoreApplication::processEvents();
        return;
    }
    const qint64 start = monotonic().elapsed();
    // Sleep in a nested loop until the time is nearly up (events keep being handled), then spin
    // the last stretch so that the wait ends as soon as more than ms have passed.
    if (ms > 1) {
        QEventLoop loop;
        QTimer::singleShot(ms - 1, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
    }
    while (monotonic().elapsed() - start <= ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

bool Wait::until(const std::function<bool()>& done, qint64 passes, const std::function<bool()>& stillWait) {
    if (done())
        return true;
    qint64 count = 0;
    for (;;) {
        QCoreApplication::processEvents();
        if (done())
            return true;
        if (++count > passes) {
            if (stillWait && stillWait())
                count = 0;
            else
                return false;
        }
    }
}

}  // namespace orvo::ui
