#pragma once
// The connection service of ORVOServer, without any window: the listener, one secure channel per
// workstation, the protocol (what each message asks and what the server answers or broadcasts),
// the two deferred stock rebuilds and the thread that runs them. The server window drives it and
// shows its state; tests drive it directly.
//
// Everything but the rebuilds runs on the thread that owns the service. A rebuild runs on the
// rebuild thread, so that every other request is answered while it takes its time; an immediate
// request is echoed only once every rebuild of its kind that was asked for before it has ended,
// and the echo says when the latest of them failed (its error on a second line after the token).
// Each workstation still receives its answers in the order it asked: what is due to a workstation
// whose echo waits for a rebuild waits behind that echo.
//
// Hostile peers and bursts: a peer must prove the site key within the handshake deadline, and at
// most maxUnproved peers may be unproved at a time. At that cap the service stops taking new
// connections (they wait in the listener's backlog) and makes room only by closing unproved peers
// older than unprovedGraceMs, oldest first, one for each newcomer (a peer that has sent nothing at
// all already once it is older than silentGraceMs, before any other): a real handshake takes
// milliseconds, so every workstation of a burst (a plant's morning, every client after a server
// restart) is served in turn, while peers that hold the cap without proving anything cannot lock
// workstations out for longer than the grace period. No unproved peer makes the server hold more
// than a handshake frame, and a workstation that does not take what it is sent is dropped once its
// queue passes maxQueuedBytes. When accepting fails for lack of descriptors the listener rests for
// acceptPauseMs instead of trying again at once. All of it goes to the server log.
#include "server/Listener.h"
#include "server/RefreshSchedule.h"
#include "server/ServerLog.h"
#include "server/StockRebuilder.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

#include <deque>
#include <map>
#include <set>

namespace orvo::core {
class Ticker;
}
namespace orvo::net {
class SecureChannel;
}

namespace orvo::server {

struct ServerOptions {
    quint16 port = 7510;  // 0: any free port (tests)
    QHostAddress address = QHostAddress::Any;
    // The site key workstations must prove; empty: the installation's key from the machine store
    // (generated there at the first start).
    QByteArray siteKey;
    int maxClients = 30000;
    // A peer that has not proved the site key this long after it was accepted is closed.
    int handshakeTimeoutMs = 10000;
    // Accepted peers that may be unproved at once. At the cap newcomers wait in the backlog, and an
    // unproved peer older than unprovedGraceMs is closed for each of them.
    int maxUnproved = 256;
    int unprovedGraceMs = 2000;
    // A peer that has sent nothing at all since it was accepted makes way for a newcomer once it
    // is this old: a workstation sends its hello as soon as it is connected, before the server
    // even accepts it, so a flood of silent sockets holds the cap only for moments.
    int silentGraceMs = 100;
    // Bytes that may wait to go out to one workstation; a workstation over it is dropped.
    qint64 maxQueuedBytes = 4 << 20;
    // How long accepting rests after it failed for lack of descriptors.
    int acceptPauseMs = 1000;
    // Runs one stored routine on the rebuild thread; empty: on a fresh database connection with a
    // 300 s time-out. An exception it throws is the run's error.
    StockRebuilder::Runner runRoutine;
    // The server log; empty: beside the machine settings (ServerLog::defaultFilePath()).
    QString logFile;
};

// The database login the service starts with (the texts of the server window's boxes).
struct Login {
    QString hostName;
    QString userName;
    QString password;
};

class ConnectionService : public QObject {
    Q_OBJECT
public:
    static constexpr int MaxClients = 30000;

    explicit ConnectionService(const ServerOptions& options = {}, QObject* parent = nullptr);
    ~ConnectionService() override;

    // Raises this process's soft limit of open descriptors to its hard limit; gives the limit
    // now in force (-1 when it cannot be read).
    static qint64 raiseDescriptorLimit();

    // Opens the listener; false when the port cannot be had (taken, or no network).
    bool listen();

    // Starts the service: starts the local database engine when it is down, builds the
    // connection string from the login, broadcasts it and "start", and stores the login. No
    // request is served in between. False with the reason when the start failed; the service
    // then stays as it was.
    bool startService(const Login& login, QString* error = nullptr);
    // Broadcasts "stop" and stops answering (the window asks the operator first).
    void stopService();
    void broadcast(const QString& text);
    int getFreeSocketIndex() const;  // 0 when every index is in use
    void handleMessage(const QString& text, int index);
    void startSqlServer(const QString& hostName, const QString& loginName, const QString& password);
    // The program ends: the listener and every socket close without a "stop", and no pending or
    // queued rebuild runs any more.
    void shutDown();

    bool serviceRunning() const { return m_serviceRunning; }
    QString connectionString() const { return m_connectionString; }
    // The reading login's connection string handed to workstations that ask for it (the main
    // file again on SQLite; empty on PostgreSQL while no reading login is stored).
    QString readConnectionString() const { return m_readConnectionString; }
    int clientCount() const { return m_clientCount; }
    QList<int> socketSet() const;  // client indexes in the order they were accepted
    quint16 serverPort() const;
    bool isListening() const;
    bool isAccepting() const;  // false while accepting rests or waits for room among the unproved
    int unprovedCount() const { return int(m_unproved.size()); }
    int acceptFailures() const { return m_acceptFailures; }
    // The latest rebuild error or listener failure, with its time; empty while there was none.
    QString lastError() const { return m_lastError; }
    ServerLog& log() { return m_log; }
    // The channel of a client index, or nullptr.
    orvo::net::SecureChannel* channel(int index) const;

    // --- Stock rebuilds ---
    void armRefresh(StockKind kind);
    // Hands a pending rebuild of the kind to the rebuild thread at once.
    void runPendingRefresh(StockKind kind);
    // Each hands one run of its routine to the rebuild thread.
    void updateProStoreInfo();
    void updateIngotStoreInfo();
    RefreshSchedule& schedule(StockKind kind);
    bool rebuildBusy() const { return m_rebuilder->isBusy(); }

signals:
    void clientCountChanged(int count);
    // Every message a proved client sent, before it is handled, and every text sent to a client.
    void messageArrived(int index, const QString& text);
    void messageSent(int index, const QString& text);
    void rebuildFinished(orvo::server::StockKind kind, const QString& error);
    void lastErrorChanged(const QString& text);
    // A client was closed by the server (refused, too slow to prove, too slow to read).
    void clientDropped(int index, const QString& reason);

private:
    // A text due to a client; an echo also waits until `needed` runs of its kind have ended.
    struct Outgoing {
        QString text;
        int kind = -1;
        quint64 needed = 0;
    };
    struct Client {
        int index = 0;
        quint64 order = 0;
        QString peer;  // address:port, for the log
        orvo::net::SecureChannel* channel = nullptr;
        orvo::core::Ticker* deadline = nullptr;  // while unproved
        qint64 acceptedAt = 0;                   // on the tickers' clock
        std::deque<Outgoing> held;               // waiting behind an echo
        qint64 heldBytes = 0;
        bool spoke = false;  // some bytes arrived from the peer
    };

    void onConnectionRequest(qintptr descriptor);
    void onAcceptPaused(const QString& reason);
    void resumeAccepting();
    // Takes new connections only while there is room among the unproved, or an unproved peer
    // past its grace period can make way; otherwise waits until the oldest one reaches it.
    void updateAcceptHold();
    qint64 oldestUnprovedAge() const;
    qint64 oldestSilentAge() const;
    qint64 ageOf(const std::map<quint64, int>& peers) const;
    void onPeerSpoke(int index);
    void onProved(int index);
    void onSocketClose(int index);
    // Closes a client: removed from the tables at once, its socket aborted. A reason goes to the
    // log and to clientDropped().
    void dropClient(int index, const QString& reason);
    void forget(int index);
    void queueReply(int index, const QString& text, int kind = -1, quint64 needed = 0);
    bool isDue(const Outgoing& out) const;
    // What goes out for a due text: an echo carries the outcome of the rebuilds it waited for.
    QString outgoingText(const Outgoing& out) const;
    void deliver(int index, const QString& text);
    void flushHeld(int index);
    void submitRebuild(StockKind kind, const QString& routine);
    void onRebuildFinished(StockKind kind, const QString& routine, const QString& error);
    void reportError(const QString& text);

    ServerOptions m_options;
    QByteArray m_siteKey;
    bool m_serviceRunning = false;
    QString m_connectionString;
    QString m_readConnectionString;
    int m_clientCount = 0;
    QString m_lastError;
    ServerLog m_log;

    Listener* m_listener = nullptr;
    int m_acceptFailures = 0;
    int m_failuresInRow = 0;
    orvo::core::Ticker* m_acceptPause = nullptr;
    orvo::core::Ticker* m_graceOver = nullptr;  // the oldest unproved peer reaches its grace period

    std::map<int, Client> m_clients;       // by index
    std::map<quint64, int> m_acceptOrder;  // order -> index: the socket set in accept order
    std::map<quint64, int> m_unproved;     // order -> index of the peers not yet proved
    std::map<quint64, int> m_silent;       // the same of those that have sent nothing yet
    std::set<int> m_holding;               // clients with texts waiting behind an echo
    std::set<int> m_freed;                 // freed indexes below m_nextIndex
    int m_nextIndex = 1;
    quint64 m_nextOrder = 0;

    RefreshSchedule* m_proSchedule = nullptr;
    RefreshSchedule* m_ingotSchedule = nullptr;
    StockRebuilder* m_rebuilder = nullptr;
    quint64 m_submitted[2] = {0, 0};  // runs handed to the rebuild thread, per kind
    quint64 m_completed[2] = {0, 0};  // runs that have ended, per kind
    QString m_failure[2];             // the error of the latest run that ended, per kind; empty: it succeeded
};

}  // namespace orvo::server
