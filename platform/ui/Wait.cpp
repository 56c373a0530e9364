#include "platform/ui/Wait.h"

#include "platform/core/Ticker.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace orvo::ui {
namespace {

using orvo::core::Ticker;

// Sleeps in a nested event loop (events keep being handled) for about ms milliseconds. A precise
// timer, because status texts are timed by it.
void sleepHandlingEvents(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

qint64 Wait::now() {
    return Ticker::now();
}

void Wait::ticks(int ms) {
    if (ms < 0)
        ms = 0;
    if (Ticker::isManual()) {
        QCoreApplication::processEvents();
        Ticker::advance(ms + 1);
        QCoreApplication::processEvents();
        return;
    }
    const qint64 start = Ticker::now();
    // A timer may fire a little early: sleep again for what is left until more than ms have passed.
    for (qint64 left = ms + 1; left > 0; left = ms + 1 - (Ticker::now() - start))
        sleepHandlingEvents(int(left));
}

void Wait::handleEvents() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool Wait::until(const std::function<bool()>& done, int patienceMs, const std::function<bool()>& stillWait) {
    if (done())
        return true;
    const int patience = qMax(0, patienceMs);
    if (Ticker::isManual()) {
        int waited = 0;
        for (;;) {
            QCoreApplication::processEvents();
            if (done())
                return true;
            if (waited >= patience) {
                if (!stillWait || !stillWait())
                    return false;
                waited = 0;
                continue;
            }
            Ticker::advance(1);
            ++waited;
        }
    }
    // The patience runs on a timer of its own, whose timeout also wakes the wait when nothing else
    // happens.
    QTimer patienceOver;
    patienceOver.setSingleShot(true);
    patienceOver.setTimerType(Qt::PreciseTimer);
    bool over = false;
    QObject::connect(&patienceOver, &QTimer::timeout, [&] { over = true; });
    patienceOver.start(patience);
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (done())
            return true;
        if (over) {
            if (!stillWait || !stillWait())
                return false;
            over = false;
            patienceOver.start(patience);
        }
    }
}

}  // namespace orvo::ui
