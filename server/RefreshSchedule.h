#pragma once
// One deferred stock rebuild: a plain request arms a 500 ms ticker, the 61st tick starts the
// rebuild; further requests while it is pending change nothing. An immediate request starts a
// pending rebuild at once. Starting means calling the run given at construction, which hands the
// rebuild to the rebuild thread (StockRebuilder.h).
#include "platform/core/Ticker.h"

#include <QObject>
#include <functional>

namespace orvo::server {

class RefreshSchedule : public QObject {
    Q_OBJECT
public:
    static constexpr int TickMs = 500;
    static constexpr int TicksBeforeRun = 60;  // the run comes on the tick after the 60th

    explicit RefreshSchedule(std::function<void()> run, QObject* parent = nullptr);

    void arm();
    // Starts the rebuild now when one is pending.
    void runPending();
    // Drops a pending rebuild without running it (the program ends).
    void cancel();

    bool isPending() const { return m_ticker.isActive(); }
    int tickCount() const { return m_count; }
    core::Ticker& ticker() { return m_ticker; }

private:
    void onTick();
    void runNow();

    std::function<void()> m_run;
    core::Ticker m_ticker;
    qint16 m_count = 0;
};

}  // namespace orvo::server
