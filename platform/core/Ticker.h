#pragma once

#include <QObject>
#include <QtGlobal>

class QTimer;

namespace orvo::core {

// Every periodic timer of the programs (the connection poll, the refresh tick,
// the notice tick) is a Ticker. Normally a QTimer drives it. Tests switch all
// tickers to manual driving with Ticker::setManual(true): no real time passes,
// and Ticker::advance(ms) moves a shared clock forward, firing every active
// ticker as often as its interval fits, all in time order (tickers due at the
// same moment fire in the order they were started). A tick handler may start,
// stop, re-time or delete tickers, its own included, while advance runs.
// Tickers belong to the thread that runs the user interface.
class Ticker : public QObject {
    Q_OBJECT
public:
    explicit Ticker(QObject* parent = nullptr);
    explicit Ticker(int intervalMs, QObject* parent = nullptr);
    ~Ticker() override;

    // Changing the interval of an active ticker restarts its count from now.
    void setInterval(int ms);
    int interval() const { return m_interval; }
    // Starting an active ticker restarts its count from now.
    void start();
    void start(int ms);
    void stop();
    bool isActive() const { return m_active; }

    // Manual driving (tests). Switching applies to tickers already running:
    // their count restarts from the current moment of the new mode.
    static void setManual(bool manual);
    static bool isManual();
    // Moves the manual clock forward by ms and fires what falls due.
    // Returns the number of ticks this call fired (ticks fired by an advance
    // made inside a tick handler count there). Does nothing outside manual mode.
    static int advance(int ms);
    // The manual clock in milliseconds since manual mode was switched on.
    static qint64 manualNow();
    // The clock tickers run on, in milliseconds: the manual clock while tickers are driven by hand,
    // otherwise a monotonic clock (its origin is of no meaning; only differences count).
    static qint64 now();

    // Emits tick() once now when the ticker is active (any mode); its next
    // manual tick is then one interval later. Returns whether it fired.
    bool fire();

signals:
    void tick();

private:
    void schedule();
    void unschedule();

    int m_interval = 0;
    bool m_active = false;
    qint64 m_due = 0;     // manual mode: the clock value of the next tick
    quint64 m_order = 0;  // manual mode: start order, breaks ties
    QTimer* m_timer = nullptr;

    friend struct TickerClock;
};

}  // namespace orvo::core
