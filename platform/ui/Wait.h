#pragma once
// Waits that keep the user interface alive: while they wait, window messages, timers and socket
// arrivals go on being handled, so a wait may run other handlers (and other waits, nested; the
// inner one returns first). They sleep while nothing happens; no wait spins a processor.
#include <QtGlobal>
#include <functional>

namespace orvo::ui {

class Wait {
public:
    // Returns once more than `ms` milliseconds have passed on the monotonic clock, handling events
    // meanwhile. With 0 it returns as soon as the clock has moved on by a millisecond.
    // While the tickers are driven by hand (orvo::core::Ticker::setManual, tests), no real time
    // passes: the wait handles pending events, moves the manual clock on by ms + 1 (firing the
    // tickers that fall due) and handles the events that caused.
    static void ticks(int ms);

    // Handles events as they arrive until `done` holds (true); `done` is tested before anything
    // else and after every batch of events. Once `patienceMs` milliseconds have passed without it,
    // `stillWait` is asked: true starts a fresh spell of patience, false (or no stillWait) gives
    // up (false). While the tickers are driven by hand, each round handles the pending events and
    // moves the manual clock on by one millisecond, so the patience runs out on that clock.
    static bool until(const std::function<bool()>& done, int patienceMs,
                      const std::function<bool()>& stillWait = {});

    // Handles the events that are pending now, except the user's input, and returns: windows keep
    // painting, timers and arrivals go on being handled, and no click or key can start anything
    // meanwhile. For waits that run inside an action (a statement waiting for another connection's
    // lock) and must not let the user start another one.
    static void handleEvents();

    // The millisecond clock ticks() measures with: the manual clock while tickers are driven by
    // hand, else a monotonic clock.
    static qint64 now();
};

// The classic name of the busy wait.
inline void waitTicks(int ms) {
    Wait::ticks(ms);
}

}  // namespace orvo::ui
