#pragma once
// Runs the stock rebuilds on a thread of their own, one after another in the order they were
// asked for, so that the server's event loop keeps answering workstations while a rebuild takes
// its time (up to its 300 s command time-out). Each run opens a database connection of its own
// with the connection string given with it and closes it at the end.
#include <QObject>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace orvo::server {

enum class StockKind { Product, Ingot };

class StockRebuilder : public QObject {
    Q_OBJECT
public:
    // Runs one stored routine; called on the rebuild thread. An exception it throws is the run's
    // error.
    using Runner = std::function<void(const QString& routine, const QString& connectionString)>;

    // An empty runner runs the routine on a fresh connection (runOnFreshConnection).
    explicit StockRebuilder(Runner runner = {}, QObject* parent = nullptr);
    // Drops the runs not yet begun and waits for the one running.
    ~StockRebuilder() override;

    // Queues one run and returns at once; finished() follows when it has ended.
    void submit(StockKind kind, const QString& routine, const QString& connectionString);
    // Drops the runs not yet begun (the program ends); they never report.
    void dropQueued();
    // A run is queued or running.
    bool isBusy() const;

    // Opens a connection with the string, gives it a command time-out of 300 s, runs the routine
    // and closes the connection; a run whose connection the server dropped is run once more on a
    // new one. Throws the database's error.
    static void runOnFreshConnection(const QString& routine, const QString& connectionString);

signals:
    // On the thread that owns the rebuilder, in the order the runs were submitted. `error` is
    // empty when the run succeeded, otherwise its description.
    void finished(orvo::server::StockKind kind, const QString& routine, const QString& error);

private:
    struct Job {
        StockKind kind;
        QString routine;
        QString connectionString;
    };

    void work();

    Runner m_runner;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    int m_outstanding = 0;  // submitted and not yet reported (nor dropped)
    bool m_quit = false;
    std::thread m_thread;
};

}  // namespace orvo::server
