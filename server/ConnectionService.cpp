/*
 * Serves workstations over channels that must prove the site key, hands them the database
 * connection strings and runs stock rebuilds on request. The listener passes a descriptor to
 * onConnectionRequest(), which files the client under an index and an accept order; its texts then
 * reach handleMessage(), and answers leave through queueReply() and deliver(). An answer that
 * depends on a rebuild is held until onRebuildFinished() flushes it. The client maps must agree
 * with one another, so a client leaves through forget(). Call listen() before connections are
 * expected, and startService() before requests are answered.
 */
#include "server/ConnectionService.h"

#include "platform/core/Settings.h"
#include "platform/core/Text.h"
#include "platform/core/Ticker.h"
#include "platform/db/ConnectionString.h"
#include "platform/net/ReadLogin.h"
#include "platform/net/SecureChannel.h"
#include "platform/net/SiteKey.h"
#include "server/registry/ReadLogin.h"
#include "server/registry/RegEdit.h"
#include "server/registry/ServerSettings.h"

#include <QDateTime>
#include <QProcess>
#include <QTcpSocket>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace orvo::server {

namespace {

// A prefix test that ignores case; whatever follows the keyword is left for the caller to cut out
// as its token.
bool startsWithKeyword(const QString& text, QLatin1StringView keyword) {
    return text.size() >= keyword.size() &&
           QStringView(text).left(keyword.size()).compare(keyword, Qt::CaseInsensitive) == 0;
}

// The slot of a kind in m_submitted, m_completed and m_failure. Outgoing stores the same number,
// where a negative one means the text waits for no rebuild.
int kindIndex(StockKind kind) {
    return kind == StockKind::Product ? 0 : 1;
}

// What a queued text costs while it waits in the server's memory.
qint64 heldSize(const QString& text) {
    // Counts UTF-16 units at two bytes each, so a text of 10 units costs 20. Adding and
    // subtracting must both use this function, or heldBytes would drift.
    return qint64(text.size()) * qint64(sizeof(QChar));
}

}  // namespace

ConnectionService::ConnectionService(const ServerOptions& options, QObject* parent)
    : QObject(parent), m_options(options), m_log(options.logFile) {
    m_proSchedule = new RefreshSchedule([this] { updateProStoreInfo(); }, this);
    m_ingotSchedule = new RefreshSchedule([this] { updateIngotStoreInfo(); }, this);
    m_rebuilder = new StockRebuilder(m_options.runRoutine, this);
    connect(m_rebuilder, &StockRebuilder::finished, this, &ConnectionService::onRebuildFinished);
    m_acceptPause = new core::Ticker(std::max(1, m_options.acceptPauseMs), this);
    connect(m_acceptPause, &core::Ticker::tick, this, &ConnectionService::resumeAccepting);
    // Has no interval here, because updateAcceptHold() passes the remaining time at each start.
    m_graceOver = new core::Ticker(this);
    connect(m_graceOver, &core::Ticker::tick, this, &ConnectionService::updateAcceptHold);
}

ConnectionService::~ConnectionService() {
    // A rebuild still running is waited for; nothing it reports reaches this object any more.
    delete m_rebuilder;
    m_rebuilder = nullptr;
    // Closing the channels must not call back into a service that is going away.
    for (auto& [index, client] : m_clients) {
        // Both senders are cut off, since the channel and its socket each have signals connected
        // to this object.
        client.channel->disconnect(this);
        client.channel->socket()->disconnect(this);
    }
    m_clients.clear();
}

// Lifts the soft limit to the hard one, as each connection takes a descriptor. With a soft limit
// of 1024 and a hard limit of 4096 it returns 4096, or 1024 if the raise is refused. The result is
// -1 when the limit cannot be read and the largest qint64 when there is none.
qint64 ConnectionService::raiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return -1;
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0)
            limit = raised;
    }
    return limit.rlim_cur == RLIM_INFINITY ? std::numeric_limits<qint64>::max() : qint64(limit.rlim_cur);
}

bool ConnectionService::listen() {
    // The key must be set before the port opens, because each accepted channel is built with
    // m_siteKey. A key given in the options wins over the stored one.
    m_siteKey = m_options.siteKey;
    if (m_siteKey.isEmpty()) {
        core::Registry registry(regedit::storeFile());
        m_siteKey = net::SiteKey::ensureServerKey(registry);
    }
    // Created once, so calling listen() again after a failure does not connect the signals twice.
    if (!m_listener) {
        m_listener = new Listener(this);
        connect(m_listener, &Listener::accepted, this, &ConnectionService::onConnectionRequest);
        connect(m_listener, &Listener::paused, this, &ConnectionService::onAcceptPaused);
        connect(m_listener, &Listener::acceptFailed, this, [this](const QString& reason) {
            m_log.write(QStringLiteral("a connection was lost before it was accepted: ") + reason);
        });
    }
    if (m_listener->isListening())
        return true;
    if (m_listener->listen(m_options.address, m_options.port)) {
        rlimit limit{};
        const bool known = getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
        m_log.write(QStringLiteral("listening on port %1; descriptor limit %2")
                        .arg(m_listener->serverPort())
                        .arg(known ? QString::number(limit.rlim_cur) : QStringLiteral("none")));
        return true;
    }
    m_log.write(QStringLiteral("the listener could not open port %1: %2")
                    .arg(m_options.port)
                    .arg(m_listener->errorString()));
    return false;
}

// ---------------------------------------------------------------------------------------------
// Start and stop

bool ConnectionService::startService(const Login& login, QString* error) {
    // Comes first so that the engine may be up before workstations are told to start. This call
    // blocks: up to 2 s for the probe, 5 s for the command to start and 60 s for it to end, 67 s
    // in total.
    startSqlServer(login.hostName, login.userName, login.password);
    const db::Engine engine = settings::engine();
    QString dataSource = login.hostName;
    if (engine == db::Engine::SQLite) {
        dataSource = settings::dataFile();
        // A missing file path ends the start before anything has changed: no broadcast goes out,
        // the running flag and connection strings stay as they were, and the login is not stored.
        if (dataSource.trimmed().isEmpty()) {
            const QString reason = QStringLiteral("未设置数据库文件，服务无法启动。");
            reportError(QStringLiteral("the service could not start: no database file is set (DataFile)"));
            if (error)
                *error = reason;
            return false;
        }
    }
    m_connectionString =
        db::ConnectionString::build(engine, login.userName, login.password, dataSource,
                                    db::ConnectionString::DefaultCatalog, settings::dataPort());
    // The pivot analyser's queries run under the reading login (PostgreSQL) or on a connection
    // of their own to the same file (SQLite, which has no logins).
    if (engine == db::Engine::SQLite) {
        m_readConnectionString = m_connectionString;
    } else {
        const regedit::ReadLogin reader = regedit::readLogin();
        // An empty string is a valid state here: a request for the reading connection is then
        // answered with the reply prefix and nothing after it.
        m_readConnectionString =
            reader.user.isEmpty()
                ? QString()
                : db::ConnectionString::build(engine, reader.user, reader.password, dataSource,
                                              db::ConnectionString::DefaultCatalog, settings::dataPort());
        if (reader.user.isEmpty())
            m_log.write(
                QStringLiteral("no reading login is stored (ReadUser): workstations cannot run analyses"));
    }
    // No event is handled between the two broadcasts: a request that arrives meanwhile waits
    // until the service runs, and is then served.
    broadcast(m_connectionString);
    // Sent second, so a client gets the connection string ahead of this word; queueReply() keeps
    // the order for each client.
    broadcast(QStringLiteral("start"));
    m_serviceRunning = true;
    // Must follow the flag, because updateAcceptHold() releases the listener whenever the service
    // is not running.
    updateAcceptHold();
    settings::storeLogin(login.userName, login.password);
    return true;
}

// Clients stay connected. Their later texts are still announced by messageArrived, but
// handleMessage() answers none of them until the service starts again.
void ConnectionService::stopService() {
    broadcast(QStringLiteral("stop"));
    m_serviceRunning = false;
    // A stopped service accepts and closes every request at once: nothing waits in the backlog.
    updateAcceptHold();
}

void ConnectionService::shutDown() {
    // The schedules are cancelled before the queue is emptied, so they cannot fill it again.
    m_proSchedule->cancel();
    m_ingotSchedule->cancel();
    m_rebuilder->dropQueued();
    // Cleared before the clients are dropped: each drop calls updateAcceptHold(), which would
    // otherwise be able to hold the listener and start the grace ticker again.
    m_serviceRunning = false;
    m_acceptPause->stop();
    m_graceOver->stop();
    if (m_listener)
        m_listener->close();
    // Works on a copy, since dropClient() removes entries from m_acceptOrder.
    const QList<int> indexes = socketSet();
    for (int index : indexes)
        dropClient(index, QString());
}

void ConnectionService::startSqlServer(const QString& hostName, const QString& loginName,
                                       const QString& password) {
    Q_UNUSED(loginName);
    Q_UNUSED(password);
    // SQLite needs no engine. For PostgreSQL: when nothing answers on the engine's port of this
    // machine, run the configured start command. Whatever happens is ignored.
    if (settings::engine() != db::Engine::PostgreSQL)
        return;
    // Splits into program and arguments with quotes respected, but no shell runs, so pipes and
    // variables are not interpreted.
    const QStringList command = QProcess::splitCommand(settings::startCommand());
    if (command.isEmpty())
        return;
    const int port = settings::dataPort() > 0 ? settings::dataPort() : 5432;
    QTcpSocket probe;
    probe.connectToHost(hostName.isEmpty() ? QStringLiteral("localhost") : hostName, quint16(port));
    // Anything that accepts the connection counts as the engine being up.
    if (probe.waitForConnected(2000))
        return;
    QProcess process;
    process.setProgram(command.first());
    process.setArguments(command.mid(1));
    // With the null device on all three streams the command cannot wait for input, and its output
    // is not collected here.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    // The command has to return by itself within this time, because QProcess kills a process that
    // is still running when the object is destroyed.
    if (process.waitForStarted(5000))
        process.waitForFinished(60000);
}

// ---------------------------------------------------------------------------------------------
// Clients

int ConnectionService::getFreeSocketIndex() const {
    // Reuses the lowest freed index before taking a new one, and returns 0 when there is no room.
    // With 2 and 4 freed it gives 2; with none freed, m_nextIndex at 6 and a limit of 5, it gives
    // 0. Nothing is reserved here: the caller updates m_nextIndex or m_freed.
    const int limit = qMin(m_options.maxClients, int(MaxClients));
    if (!m_freed.empty())
        return *m_freed.begin();
    return m_nextIndex <= limit ? m_nextIndex : 0;
}

// Returns a copy in accept order, so callers may drop clients while they walk through it.
QList<int> ConnectionService::socketSet() const {
    QList<int> out;
    out.reserve(int(m_acceptOrder.size()));
    for (const auto& [order, index] : m_acceptOrder)
        out.append(index);
    return out;
}

quint16 ConnectionService::serverPort() const {
    return m_listener ? m_listener->serverPort() : 0;
}

bool ConnectionService::isListening() const {
    return m_listener && m_listener->isListening();
}

bool ConnectionService::isAccepting() const {
    return m_listener && m_listener->isAccepting();
}

net::SecureChannel* ConnectionService::channel(int index) const {
    auto it = m_clients.find(index);
    return it == m_clients.end() ? nullptr : it->second.channel;
}

void ConnectionService::onConnectionRequest(qintptr descriptor) {
    auto* socket = new QTcpSocket;
    if (!socket->setSocketDescriptor(descriptor)) {
        ::close(int(descriptor));
        delete socket;
        return;
    }
    // Answers are small and awaited: each goes out as it is written, not held back for the
    // acknowledgement of the one before.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // The count goes back to zero on the first success, so the next run of failures is reported
    // again.
    if (m_failuresInRow > 0) {
        m_log.write(QStringLiteral("accepting again after %1 failed attempts").arg(m_failuresInRow));
        m_failuresInRow = 0;
    }
    const QString peer =
        socket->peerAddress().toString() + QLatin1Char(':') + QString::number(socket->peerPort());
    if (m_serviceRunning) {
        // Room among the peers that have not proved the key yet: those past their grace period
        // make way, the oldest first. (The listener was held while none was; a newcomer taken
        // just before the hold is let in above the cap rather than closing a peer in its grace.)
        const int cap = std::max(1, m_options.maxUnproved);
        const int grace = std::max(0, m_options.unprovedGraceMs);
        const int silentGrace = std::max(0, m_options.silentGraceMs);
        // Each drop shrinks m_unproved, so the loop ends. Silent peers are tried first because
        // they have their own grace. With a cap of 3, a silent grace of 2000 ms and an unproved
        // grace of 5000 ms, take peers aged 6000 (has spoken), 2500 (silent) and 100: the silent
        // one is closed although another is older, and the two left are below the cap.
        while (int(m_unproved.size()) >= cap) {
            if (!m_silent.empty() && oldestSilentAge() >= silentGrace)
                dropClient(m_silent.begin()->second,
                           QStringLiteral("closed: nothing sent within %1 ms while %2 connections "
                                          "waited for theirs")
                               .arg(silentGrace)
                               .arg(cap));
            else if (oldestUnprovedAge() >= grace)
                dropClient(m_unproved.begin()->second,
                           QStringLiteral("closed: no proof of the site key within %1 ms while %2 "
                                          "connections waited for theirs")
                               .arg(grace)
                               .arg(cap));
            else
                break;
        }
    }
    // Asked after the loop above, because a peer closed there may have given back the index needed
    // now.
    const int index = m_serviceRunning ? getFreeSocketIndex() : 0;
    if (index == 0) {
        // Stopped, or every index in use: this one request is refused at once.
        if (m_serviceRunning)
            m_log.write(peer + QStringLiteral(" refused: every connection index is in use"));
        socket->abort();
        socket->deleteLater();
        return;
    }
    // An index equal to m_nextIndex is a new one; any other came out of m_freed and must leave it,
    // or it would be given out twice.
    if (index == m_nextIndex)
        ++m_nextIndex;
    else
        m_freed.erase(index);
    // Indexes are reused but order numbers grow with each accepted client, so the first entry of a
    // map keyed by order is its oldest peer.
    const quint64 order = m_nextOrder++;
    auto* channel = new net::SecureChannel(socket, net::SecureChannel::Role::Server, m_siteKey, this);
    auto* deadline = new core::Ticker(std::max(1, m_options.handshakeTimeoutMs), this);
    // Filed before the signals are connected, because the handlers find the client by its index.
    // They capture the index and look it up anew each time, so a client that has gone is simply
    // not found.
    m_clients[index] = Client{index, order, peer, channel, deadline, core::Ticker::now(), {}, 0};
    m_acceptOrder[order] = index;
    m_unproved[order] = index;
    m_silent[order] = index;
    connect(socket, &QTcpSocket::readyRead, this, [this, index] { onPeerSpoke(index); });
    connect(deadline, &core::Ticker::tick, this, [this, index] {
        dropClient(index, QStringLiteral("closed: no proof of the site key within %1 ms")
                              .arg(m_options.handshakeTimeoutMs));
    });
    connect(channel, &net::SecureChannel::established, this, [this, index] { onProved(index); });
    connect(channel, &net::SecureChannel::messageReceived, this,
            [this, index](const QString& text) { handleMessage(text, index); });
    // A refusal aborts the socket, which normally reports the close first; this covers a
    // socket that was already down.
    connect(channel, &net::SecureChannel::rejected, this, [this, index] { onSocketClose(index); });
    connect(socket, &QTcpSocket::disconnected, this, [this, index] { onSocketClose(index); });
    // Runs from acceptance until onProved() deletes it. Sending data does not extend it.
    deadline->start();
    ++m_clientCount;
    updateAcceptHold();
    emit clientCountChanged(m_clientCount);
}

// Looks at the first entry alone, which has the lowest order number and so the greatest age. An
// empty map gives 0.
qint64 ConnectionService::ageOf(const std::map<quint64, int>& peers) const {
    if (peers.empty())
        return 0;
    auto it = m_clients.find(peers.begin()->second);
    return it == m_clients.end() ? 0 : core::Ticker::now() - it->second.acceptedAt;
}

qint64 ConnectionService::oldestUnprovedAge() const {
    return ageOf(m_unproved);
}

qint64 ConnectionService::oldestSilentAge() const {
    return ageOf(m_silent);
}

// The first bytes take a peer out of the silent group, but it remains unproved: it still counts
// towards the cap and its deadline goes on.
void ConnectionService::onPeerSpoke(int index) {
    auto it = m_clients.find(index);
    if (it == m_clients.end() || it->second.spoke)
        return;
    it->second.spoke = true;
    m_silent.erase(it->second.order);
    updateAcceptHold();
}

// Decides whether newcomers are taken or left waiting in the backlog. Call it after a change to
// m_unproved, m_silent or m_serviceRunning, or the listener may stay held with no reason left. It
// holds while the unproved peers fill the cap and none has used up its grace.
void ConnectionService::updateAcceptHold() {
    m_graceOver->stop();
    if (!m_listener)
        return;
    const int cap = std::max(1, m_options.maxUnproved);
    if (!m_serviceRunning || int(m_unproved.size()) < cap) {
        m_listener->release();
        return;
    }
    qint64 left = qint64(std::max(0, m_options.unprovedGraceMs)) - oldestUnprovedAge();
    // The earlier of the two graces decides. With graces of 5000 and 1000 ms, an oldest unproved
    // age of 1200 and an oldest silent age of 300, the times left are 3800 and 700, so the hold
    // lasts 700 ms.
    if (!m_silent.empty())
        left = std::min(left, qint64(std::max(0, m_options.silentGraceMs)) - oldestSilentAge());
    if (left <= 0) {
        // The next newcomer closes the oldest unproved peer; nobody is closed while none comes.
        m_listener->release();
        return;
    }
    m_listener->hold();
    // The ticker calls this method again when the time is up, which then finds nothing left and
    // releases the listener.
    m_graceOver->start(int(std::min<qint64>(left, std::numeric_limits<int>::max())));
}

void ConnectionService::onAcceptPaused(const QString& reason) {
    ++m_acceptFailures;
    // Reports the first failure of a row alone, while m_acceptFailures counts them all; otherwise
    // a lasting shortage would write a line at each retry.
    if (m_failuresInRow++ == 0)
        reportError(
            QStringLiteral("accepting paused: no descriptor or memory left for a new connection (%1); "
                           "trying again every %2 ms")
                .arg(reason)
                .arg(m_acceptPause->interval()));
    // Trying again at once would fail at once again: rest a moment.
    m_acceptPause->start();
}

void ConnectionService::resumeAccepting() {
    // Stopped by hand so that one pause leads to one attempt; a new failure starts the ticker
    // again.
    m_acceptPause->stop();
    if (m_listener)
        m_listener->resume();
}

void ConnectionService::onProved(int index) {
    auto it = m_clients.find(index);
    if (it == m_clients.end())
        return;
    // The client leaves the two waiting groups but stays in m_clients and m_acceptOrder. Erasing
    // an order that has already left m_silent does nothing.
    m_unproved.erase(it->second.order);
    m_silent.erase(it->second.order);
    delete it->second.deadline;
    // Set to null because forget() deletes this pointer later, and deleting null has no effect.
    it->second.deadline = nullptr;
    updateAcceptHold();
}

// Can be reached twice for one client, through the rejection and through the disconnect. The first
// call removes the entry, so the second returns at once. An ordinary close leaves no log line.
void ConnectionService::onSocketClose(int index) {
    auto it = m_clients.find(index);
    if (it == m_clients.end())
        return;
    const net::SecureChannel* channel = it->second.channel;
    const QString reason = channel->isRejected() ? QStringLiteral("refused: ") +
                                                       net::SecureChannel::refusalText(channel->refusal())
                                                 : QString();
    if (!reason.isEmpty()) {
        m_log.write(it->second.peer + QLatin1Char(' ') + reason);
        emit clientDropped(index, reason);
    }
    forget(index);
}

// Closes a client from this side. An empty reason drops it without a log line or clientDropped.
void ConnectionService::dropClient(int index, const QString& reason) {
    auto it = m_clients.find(index);
    if (it == m_clients.end())
        return;
    if (!reason.isEmpty()) {
        m_log.write(it->second.peer + QLatin1Char(' ') + reason);
        emit clientDropped(index, reason);
    }
    QTcpSocket* socket = it->second.channel->socket();
    // Forgotten before the abort, so the disconnect that abort() can raise finds no connected
    // handler. The socket pointer was taken beforehand and stays valid, because the channel is
    // deleted later from the event loop.
    forget(index);
    socket->abort();
}

// The common end of each removal: takes the client out of every map, gives its index back, and
// frees its ticker and channel.
void ConnectionService::forget(int index) {
    auto it = m_clients.find(index);
    if (it == m_clients.end())
        return;
    // Moved out first, since the order, deadline and channel are still needed after the entry is
    // erased.
    Client client = std::move(it->second);
    m_clients.erase(it);
    m_acceptOrder.erase(client.order);
    m_unproved.erase(client.order);
    m_silent.erase(client.order);
    m_holding.erase(index);
    if (index == m_nextIndex - 1)
        --m_nextIndex;
    else
        m_freed.insert(index);
    // Keeps freed indexes below the highest one in use. With 3 and 4 freed and m_nextIndex at 6,
    // the leaving of 5 sets m_nextIndex to 5; the loop then takes back 4 and 3 and ends at 3 with
    // m_freed empty.
    while (!m_freed.empty() && *m_freed.rbegin() == m_nextIndex - 1) {
        m_freed.erase(std::prev(m_freed.end()));
        --m_nextIndex;
    }
    --m_clientCount;
    // May run inside the deadline's own tick, which the ticker allows.
    delete client.deadline;
    // The index may soon belong to another client, and a late signal from this channel or socket
    // must not be taken as that client's.
    client.channel->disconnect(this);
    client.channel->socket()->disconnect(this);
    // Deleted later, because this can run inside a signal of the channel itself.
    client.channel->deleteLater();
    updateAcceptHold();
    emit clientCountChanged(m_clientCount);
}

// ---------------------------------------------------------------------------------------------
// Messages

void ConnectionService::handleMessage(const QString& text, int index) {
    emit messageArrived(index, text);
    // The signal above may have led a receiver to drop the client or stop the service, so both are
    // checked after it.
    if (!m_serviceRunning || !m_clients.count(index))
        return;
    // These four words must be the whole text apart from case; a trailing blank makes them match
    // nothing. The AtOnce words below are prefixes of the trimmed text.
    if (text.compare(QLatin1String("ConnectionString"), Qt::CaseInsensitive) == 0)
        queueReply(index, m_connectionString);
    else if (text.compare(net::kReadConnectionRequest, Qt::CaseInsensitive) == 0)
        queueReply(index, net::kReadConnectionReply + m_readConnectionString);
    else if (text.compare(QLatin1String("updateIngotStoreInfo"), Qt::CaseInsensitive) == 0)
        armRefresh(StockKind::Ingot);
    else if (text.compare(QLatin1String("updateProStoreInfo"), Qt::CaseInsensitive) == 0)
        armRefresh(StockKind::Product);

    const QString trimmed = core::trimBlanks(text);
    static constexpr QLatin1StringView proKeyword("updateProStoreInfoAtOnce");
    static constexpr QLatin1StringView ingotKeyword("updateIngotStoreInfoAtOnce");
    // The echo goes out once every rebuild of its kind asked for so far has ended.
    if (startsWithKeyword(trimmed, proKeyword)) {
        // Runs before m_submitted is read, so a refresh that was armed and is submitted now counts
        // for this echo. If that raises m_submitted from 4 to 5, the text
        // "updateProStoreInfoAtOnce42" is answered with "42" once m_completed reaches 5.
        runPendingRefresh(StockKind::Product);
        queueReply(index, trimmed.mid(proKeyword.size()), kindIndex(StockKind::Product),
                   m_submitted[kindIndex(StockKind::Product)]);
    }
    if (startsWithKeyword(trimmed, ingotKeyword)) {
        runPendingRefresh(StockKind::Ingot);
        queueReply(index, trimmed.mid(ingotKeyword.size()), kindIndex(StockKind::Ingot),
                   m_submitted[kindIndex(StockKind::Ingot)]);
    }
}

void ConnectionService::broadcast(const QString& text) {
    if (m_clientCount == 0)
        return;
    // In accept order; a client that is gone or not yet proved gets nothing.
    const QList<int> targets = socketSet();
    // Queueing may drop a client whose backlog is too large, which is why the loop runs over the
    // copied list.
    for (int index : targets)
        queueReply(index, text);
}

// Compares running totals, so the rebuilder has to report one finish for each submit; a finish
// that never came would leave later echoes of that kind waiting.
bool ConnectionService::isDue(const Outgoing& out) const {
    return out.kind < 0 || m_completed[out.kind] >= out.needed;
}

QString ConnectionService::outgoingText(const Outgoing& out) const {
    // An echo goes out when the last run it waited for has ended, so the latest outcome of its
    // kind is that run's (or, when nothing ran for it, the state the stock was left in). A
    // failure follows the token on a line of its own; the token alone means the stock is current.
    if (out.kind < 0 || m_failure[out.kind].isEmpty())
        return out.text;
    return out.text + QLatin1Char('\n') + m_failure[out.kind];
}

// Sends a text now or holds it behind earlier ones. Clients that are gone or have not proved the
// key are passed over, so nothing is stored for them.
void ConnectionService::queueReply(int index, const QString& text, int kind, quint64 needed) {
    auto it = m_clients.find(index);
    if (it == m_clients.end() || !it->second.channel->isEstablished())
        return;
    Client& client = it->second;
    Outgoing out{text, kind, needed};
    // A text that is due still waits if others are held before it, so a "stop" cannot overtake an
    // echo asked for earlier.
    if (client.held.empty() && isDue(out)) {
        deliver(index, outgoingText(out));
        return;
    }
    client.heldBytes += heldSize(text);
    client.held.push_back(std::move(out));
    m_holding.insert(index);
    // Held texts and bytes the socket has not yet sent count against one limit: 600 held and 500
    // unsent are over a limit of 1000.
    const qint64 queued = client.heldBytes + client.channel->socket()->bytesToWrite();
    if (queued > m_options.maxQueuedBytes)
        dropClient(index, QStringLiteral("dropped: %1 bytes waiting to be sent, more than %2")
                              .arg(queued)
                              .arg(m_options.maxQueuedBytes));
}

void ConnectionService::deliver(int index, const QString& text) {
    auto it = m_clients.find(index);
    if (it == m_clients.end())
        return;
    net::SecureChannel* channel = it->second.channel;
    if (!channel->send(text)) {
        dropClient(index, QString());  // the peer is gone; the others go on
        return;
    }
    emit messageSent(index, text);
    // Looked up again, because a receiver of messageSent may have dropped the client.
    it = m_clients.find(index);
    if (it == m_clients.end())
        return;
    // A workstation that does not take what it is sent must not make the server hold it all.
    const qint64 queued = it->second.heldBytes + channel->socket()->bytesToWrite();
    if (queued > m_options.maxQueuedBytes)
        dropClient(index, QStringLiteral("dropped: %1 bytes waiting to be sent, more than %2")
                              .arg(queued)
                              .arg(m_options.maxQueuedBytes));
}

// Sends held texts from the front until one is not due; those behind it wait too, even if they are
// due themselves. The client is looked up in each round, since deliver() can drop it.
void ConnectionService::flushHeld(int index) {
    for (;;) {
        auto it = m_clients.find(index);
        // Leaves m_holding here, so later finishes do not visit a client with nothing to send.
        if (it == m_clients.end() || it->second.held.empty()) {
            m_holding.erase(index);
            return;
        }
        Client& client = it->second;
        if (!isDue(client.held.front()))
            return;
        const Outgoing out = std::move(client.held.front());
        client.held.pop_front();
        // Subtracts the size of the stored text, as queueReply() added it; a failure line appended
        // on sending was never counted.
        client.heldBytes -= heldSize(out.text);
        deliver(index, outgoingText(out));
    }
}

// ---------------------------------------------------------------------------------------------
// Stock rebuilds

RefreshSchedule& ConnectionService::schedule(StockKind kind) {
    return kind == StockKind::Product ? *m_proSchedule : *m_ingotSchedule;
}

// Leaves the moment of the rebuild to the schedule, whose callback ends in submitRebuild().
// runPendingRefresh() is the way to have a waiting one run now.
void ConnectionService::armRefresh(StockKind kind) {
    schedule(kind).arm();
}

void ConnectionService::runPendingRefresh(StockKind kind) {
    schedule(kind).runPending();
}

void ConnectionService::updateProStoreInfo() {
    submitRebuild(StockKind::Product, QStringLiteral("updateProStoreInfo"));
}

void ConnectionService::updateIngotStoreInfo() {
    submitRebuild(StockKind::Ingot, QStringLiteral("updateIngotStoreInfo"));
}

void ConnectionService::submitRebuild(StockKind kind, const QString& routine) {
    // Counted before the submit, so m_completed cannot get ahead of m_submitted even if a finish
    // is reported during the call.
    ++m_submitted[kindIndex(kind)];
    m_rebuilder->submit(kind, routine, m_connectionString);
}

// The counter and the outcome are set before the flush, because isDue() and outgoingText() read
// them. A success stores an empty error, which clears an earlier failure of that kind.
void ConnectionService::onRebuildFinished(StockKind kind, const QString& routine, const QString& error) {
    ++m_completed[kindIndex(kind)];
    m_failure[kindIndex(kind)] = error;
    if (!error.isEmpty())
        reportError(QStringLiteral("%1 failed: %2").arg(routine, error));
    // Iterates over a copy, because flushHeld() erases from m_holding as it goes.
    const std::vector<int> holding(m_holding.begin(), m_holding.end());
    for (int index : holding)
        flushHeld(index);
    // Raised last, after the echoes that became due have been passed on.
    emit rebuildFinished(kind, error);
}

// Logs the text as it is and keeps it with the local time as the last error, replacing the one
// before.
void ConnectionService::reportError(const QString& text) {
    m_log.write(text);
    m_lastError = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")) + text;
    emit lastErrorChanged(m_lastError);
}

}  // namespace orvo::server
