#pragma once
// Waits that keep the user interface alive: while they wait, window messages, timers and socket
// arrivals go on being handled, so a wait may run other handlers (and other waits, nested; the
// inner one returns first).
#include <QtGlobal>
#include <functional>

namespace orvo::ui {

class Wait {
public:
    // Returns once more than `ms` milliseconds have passed on the monotonic clock, handling pending
    // events meanwhile. With 0 it returns as soon as the clock has moved on by a millisecond.
    // While the tickers are driven by hand (orvo::core::Ticker::setManual, tests), no real time
    // passes: the wait handles pending events, moves the manual clock on by ms + 1 (firing the
    // tickers that fall due) and handles the events that caused.
    static void ticks(int ms);

    // Handles pending events pass by pass until `done` holds (true). After `passes` passes
    // without it, `stillWait` is asked: true starts a fresh count of passes, false (or no
    // stillWait) gives up (false). `done` is tested before the first pass.
    static bool until(const std::function<bool()>& done, qint64 passes,
                      const std::function<bool()>& stillWait = {});

    // The millisecond clock ticks() measures with: the manual clock while tickers are driven by
    // hand, else a monotonic clock.
    static qint64 now();
};

// The classic name of the busy wait.
inline void waitTicks(int ms) {
    Wait::ticks(ms);
}

}  // namespace orvo::ui
