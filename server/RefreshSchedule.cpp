/*
 * The ticker's active state alone marks a rebuild as pending, so arm() leaves a count already
 * under way untouched.
 */
#include "server/RefreshSchedule.h"

namespace orvo::server {

RefreshSchedule::RefreshSchedule(std::function<void()> run, QObject* parent)
    : QObject(parent), m_run(std::move(run)), m_ticker(TickMs) {
    connect(&m_ticker, &core::Ticker::tick, this, &RefreshSchedule::onTick);
}

void RefreshSchedule::arm() {
    if (!m_ticker.isActive())
        m_ticker.start();
}

void RefreshSchedule::runPending() {
    if (m_ticker.isActive())
        runNow();
}

void RefreshSchedule::cancel() {
    m_ticker.stop();
    m_count = 0;
}

void RefreshSchedule::onTick() {
    // Sixty ticks only count; the 61st runs, about 30.5 s after arming.
    if (m_count < TicksBeforeRun) {
        ++m_count;
        return;
    }
    runNow();
}

void RefreshSchedule::runNow() {
    // Cleared before the call, so m_run may arm again.
    m_ticker.stop();
    m_count = 0;
    if (m_run)
        m_run();
}

}  // namespace orvo::server
