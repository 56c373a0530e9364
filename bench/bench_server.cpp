// Connection server under load, on loopback.
//  1. The real ORVOServer program with N workstations (2,000 by default) connected, each asking
//     for immediate stock refreshes one after another with nothing pending, all N requests in
//     flight at every moment: connect time, echo time (median, 99th percentile), server memory.
//  2. The same N clients and requests against a bare TCP echo server that runs as a process of its
//     own, as ORVOServer does (this program started again with --bare-echo: plain sockets on epoll,
//     frames echoed as they come, no site key, no sealing, no matching): the floor any server of
//     this protocol shape has on this machine. The goal is a 99th percentile of ORVOServer within
//     1.5 times this one. The two sets of workstations are never connected at the same time.
//  3. A rebuild of the product stock over a fixture of L document lines (1,000,000 by default,
//     embedded database): how long a second workstation waits for "ConnectionString" while the
//     rebuild runs, beside the same answer on an idle server.
//  4. N workstations announcing changes of both stocks at once: exactly one rebuild of each kind
//     runs when the 500 ms ticks (driven here) reach the 61st.
//  5. Bursts: B workstations (2,000 and 5,000 by default) connecting to ORVOServer at the same
//     moment, each handshaking as the client does (platform/net/ClientConnection.h: a connection
//     closed during its handshake is opened again) and sending its first immediate request as soon
//     as it is proved: how many are served, the time to the last proof, and the 99th percentile of
//     the first answer, timed from the moment each workstation began to connect (what it waits,
//     handshake and connections opened again included), beside the same burst of plain
//     connections to the bare echo server.
//
// The workstations of 1, 2 and 5 are shared out among T threads of this program (4 by default),
// each with its own event loop and its own sockets, so that the benchmark's side does not limit
// either server: with one thread, the loop that watches thousands of sockets is the slowest part and
// the ratio says little about the servers.
//
// Usage: bench_server [clients=2000] [echoes per client=20] [fixture lines=1000000]
//                     [bursts=2000,5000] [workstation threads=4]
#include "bench/BenchKit.h"
#include "database/Creator.h"
#include "platform/core/Settings.h"
#include "platform/core/Ticker.h"
#include "platform/db/ConnectionString.h"
#include "platform/net/ClientConnection.h"
#include "platform/net/Frame.h"
#include "platform/net/SiteKey.h"
#include "server/ConnectionService.h"
#include "tests/support/StockFixture.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHostInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <latch>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

using orvo::net::ClientConnection;
using orvo::net::FrameBuffer;

namespace {

// Runs the event loop until the condition holds or the time is up.
template <typename Condition>
bool waitFor(Condition condition, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

double percentile(std::vector<double> values, double p) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values[index];
}

double msSince(const QElapsedTimer& clock) {
    return double(clock.nsecsElapsed()) / 1e6;
}

qint64 memoryKb(qint64 pid, const char* field) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// One workstation of the benchmark: sends a text, hears texts. Over the workstation's own
// connection to ORVOServer (site key, sealing, a retry when closed during the handshake), or as
// plain frames to the bare echo server.
struct Station {
    QTcpSocket* socket = nullptr;            // plain frames
    ClientConnection* connection = nullptr;  // ORVOServer
    FrameBuffer frames;
    std::function<void(const QString&)> onText;
    std::function<void()> onReady;  // once proved (ORVOServer) or connected (plain)
    int sent = 0;
    QString expected;
    QElapsedTimer clock;
    QElapsedTimer started;  // since the workstation began to connect
    bool plainSent = false;

    ~Station() {
        delete connection;
        delete socket;
    }
    bool ready() const {
        return connection ? connection->isEstablished() : socket->state() == QAbstractSocket::ConnectedState;
    }
    bool failed() const {
        return connection ? (connection->isClosed() || connection->connectFailed())
                          : socket->state() == QAbstractSocket::UnconnectedState;
    }
    void send(const QString& text) {
        if (connection)
            connection->send(text);
        else if (socket->write(FrameBuffer::frame(text.toUtf8())) > 0 && !plainSent) {
            // The first frame leaves at once, as a workstation's handshake does.
            plainSent = true;
            socket->flush();
        }
    }
};

using Stations = std::vector<std::unique_ptr<Station>>;

// A station that starts connecting at once; `owner` receives its signals.
std::unique_ptr<Station> station(quint16 port, const QByteArray& key, QObject* owner) {
    auto s = std::make_unique<Station>();
    Station* st = s.get();
    if (key.isEmpty()) {
        s->socket = new QTcpSocket;
        // Read as the workstation's own channel reads (platform/net/SecureChannel.cpp): what has
        // arrived, in one piece.
        QObject::connect(s->socket, &QTcpSocket::readyRead, owner, [st] {
            st->frames.append(st->socket->read(st->socket->bytesAvailable()));
            QByteArray payload;
            while (st->frames.next(&payload))
                if (st->onText)
                    st->onText(QString::fromUtf8(payload));
        });
        QObject::connect(s->socket, &QTcpSocket::connected, owner, [st] {
            if (st->onReady)
                st->onReady();
        });
        s->socket->connectToHost(QHostAddress::LocalHost, port);
    } else {
        s->connection = new ClientConnection(QStringLiteral("127.0.0.1"), port, key);
        QObject::connect(s->connection, &ClientConnection::messageReceived, owner, [st](const QString& t) {
            if (st->onText)
                st->onText(t);
        });
        QObject::connect(s->connection, &ClientConnection::established, owner, [st] {
            if (st->onReady)
                st->onReady();
        });
    }
    return s;
}

Stations connectAll(quint16 port, const QByteArray& key, int count, QObject* owner) {
    Stations all;
    // In batches: the steady-state measurements start from workstations that are all connected.
    for (int i = 0; i < count; i += 50) {
        const int batch = std::min(50, count - i);
        for (int j = 0; j < batch; ++j)
            all.push_back(station(port, key, owner));
        waitFor(
            [&] {
                return std::all_of(all.begin(), all.end(),
                                   [](const auto& s) { return s->ready() || s->failed(); });
            },
            30000);
        const bool up = std::all_of(all.begin(), all.end(), [](const auto& s) { return s->ready(); });
        if (!up) {
            std::fprintf(
                stderr, "%zu of %zu workstations connected\n",
                size_t(std::count_if(all.begin(), all.end(), [](const auto& s) { return s->ready(); })),
                all.size());
            return {};
        }
    }
    return all;
}

struct EchoRun {
    std::vector<double> times;
    double totalMs = 0;
};

// Every station keeps one immediate request in flight until it has had `echoes` answers.
EchoRun echoAll(Stations& stations, int echoes) {
    EchoRun run;
    run.times.reserve(stations.size() * size_t(echoes));
    size_t done = 0;
    auto sendNext = [](Station* s) {
        s->expected = QString::number(++s->sent) + QStringLiteral(".5");
        s->clock.start();
        s->send(QStringLiteral("updateProStoreInfoAtOnce") + s->expected);
    };
    for (auto& s : stations) {
        Station* station = s.get();
        station->sent = 0;
        station->onText = [&, station, sendNext](const QString& text) {
            // The bare server echoes the whole request; ORVOServer answers with the token.
            if (!text.endsWith(station->expected))
                return;
            run.times.push_back(msSince(station->clock));
            if (station->sent < echoes)
                sendNext(station);
            else
                ++done;
        };
    }
    QElapsedTimer total;
    total.start();
    for (auto& s : stations)
        sendNext(s.get());
    waitFor([&] { return done == stations.size(); }, 300000);
    run.totalMs = msSince(total);
    for (auto& s : stations)
        s->onText = nullptr;
    return run;
}

// B stations connecting at the same moment; each sends its first request once it is ready.
struct BurstRun {
    int served = 0;   // answered
    int lost = 0;     // closed or never connected
    int retries = 0;  // connections opened again after a close during the handshake
    double lastReadyMs = 0;
    double totalMs = 0;
    std::vector<double> firstRequest;  // from the proof (ORVOServer) or the connection (plain)
    std::vector<double> firstAnswer;   // from the start of connecting: what the workstation waits
};

BurstRun burst(quint16 port, const QByteArray& key, int count, QObject* owner) {
    BurstRun run;
    Stations all;
    all.reserve(size_t(count));
    QElapsedTimer since;
    since.start();
    for (int i = 0; i < count; ++i) {
        all.push_back(station(port, key, owner));
        Station* s = all.back().get();
        s->started.start();
        s->expected = QString::number(i) + QStringLiteral(".5");
        s->onReady = [&run, &since, s] {
            run.lastReadyMs = std::max(run.lastReadyMs, msSince(since));
            s->clock.start();
            s->send(QStringLiteral("updateProStoreInfoAtOnce") + s->expected);
        };
        s->onText = [&run, s](const QString& text) {
            if (!text.endsWith(s->expected) || s->sent)
                return;
            s->sent = 1;
            run.firstRequest.push_back(msSince(s->clock));
            run.firstAnswer.push_back(msSince(s->started));
            ++run.served;
        };
    }
    waitFor(
        [&] {
            return std::all_of(all.begin(), all.end(), [](const auto& s) { return s->sent || s->failed(); });
        },
        300000);
    run.totalMs = msSince(since);
    for (const auto& s : all) {
        if (!s->sent)
            ++run.lost;
        if (s->connection)
            run.retries += s->connection->retriesUsed();
        s->onReady = nullptr;
        s->onText = nullptr;
    }
    return run;
}

// A share of the workstations on a thread of its own: its own event loop watches only its sockets.
// Stations are made, used and destroyed on that thread alone.
class Crew {
public:
    Crew() : m_thread(new QThread) {
        m_owner = new QObject;
        m_owner->moveToThread(m_thread);
        m_thread->start();
    }
    ~Crew() {
        std::latch done(1);
        post([&] {
            stations.clear();
            delete m_owner;
            done.count_down();
        });
        done.wait();
        m_thread->quit();
        m_thread->wait();
        delete m_thread;
    }
    // Runs the job on the crew's thread; returns at once.
    void post(std::function<void()> job) {
        QMetaObject::invokeMethod(m_owner, std::move(job), Qt::QueuedConnection);
    }
    QObject* owner() const { return m_owner; }

    Stations stations;

private:
    QThread* m_thread;
    QObject* m_owner;
};

using Crews = std::vector<std::unique_ptr<Crew>>;

// Runs job(crew, its index) on every crew, all starting at the same moment; returns when all have
// ended.
void together(Crews& crews, const std::function<void(Crew&, size_t)>& job) {
    std::latch ready(std::ptrdiff_t(crews.size()) + 1);
    std::latch done(std::ptrdiff_t(crews.size()));
    for (size_t i = 0; i < crews.size(); ++i) {
        crews[i]->post([&, i] {
            ready.arrive_and_wait();
            job(*crews[i], i);
            done.count_down();
        });
    }
    ready.arrive_and_wait();
    done.wait();
}

// The share of `total` workstations that crew `index` of `count` takes.
int shareOf(int total, size_t index, size_t count) {
    return total / int(count) + (int(index) < total % int(count) ? 1 : 0);
}

// Every crew's share of `count` workstations connected; false when some could not connect.
bool connectCrews(Crews& crews, quint16 port, const QByteArray& key, int count) {
    together(crews, [&](Crew& crew, size_t i) {
        const int share = shareOf(count, i, crews.size());
        crew.stations = share > 0 ? connectAll(port, key, share, crew.owner()) : Stations{};
    });
    for (size_t i = 0; i < crews.size(); ++i)
        if (int(crews[i]->stations.size()) != shareOf(count, i, crews.size()))
            return false;
    return true;
}

void disconnectCrews(Crews& crews) {
    together(crews, [](Crew& crew, size_t) { crew.stations.clear(); });
}

EchoRun echoCrews(Crews& crews, int echoes) {
    std::vector<EchoRun> runs(crews.size());
    together(crews, [&](Crew& crew, size_t i) { runs[i] = echoAll(crew.stations, echoes); });
    EchoRun all;
    for (const EchoRun& run : runs) {
        all.times.insert(all.times.end(), run.times.begin(), run.times.end());
        all.totalMs = std::max(all.totalMs, run.totalMs);
    }
    return all;
}

BurstRun burstCrews(Crews& crews, quint16 port, const QByteArray& key, int count) {
    std::vector<BurstRun> runs(crews.size());
    together(crews, [&](Crew& crew, size_t i) {
        const int share = shareOf(count, i, crews.size());
        if (share > 0)
            runs[i] = burst(port, key, share, crew.owner());
    });
    BurstRun all;
    for (const BurstRun& run : runs) {
        all.served += run.served;
        all.lost += run.lost;
        all.retries += run.retries;
        all.lastReadyMs = std::max(all.lastReadyMs, run.lastReadyMs);
        all.totalMs = std::max(all.totalMs, run.totalMs);
        all.firstRequest.insert(all.firstRequest.end(), run.firstRequest.begin(), run.firstRequest.end());
        all.firstAnswer.insert(all.firstAnswer.end(), run.firstAnswer.begin(), run.firstAnswer.end());
    }
    return all;
}

// The floor: a TCP server that sends back whatever arrives, in a process of its own, with nothing
// between the sockets and the echo but the kernel's readiness list (no Qt, no buffers but what a
// write leaves over). Started as this program with --bare-echo: prints its port, then echoes until
// the benchmark that started it ends it, or ends itself.
const char kBareEcho[] = "--bare-echo";

int bareEchoMain() {
    orvo::server::ConnectionService::raiseDescriptorLimit();
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 65535) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 1;
    std::printf("%u\n", unsigned(ntohs(address.sin_port)));
    std::fflush(stdout);
    const int ready = ::epoll_create1(EPOLL_CLOEXEC);
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = listener;
    ::epoll_ctl(ready, EPOLL_CTL_ADD, listener, &event);
    std::unordered_map<int, std::string> unsent;  // what a full socket did not take yet
    const pid_t parent = ::getppid();
    std::vector<epoll_event> events(1024);
    std::vector<char> buffer(1 << 16);
    const auto flush = [&](int fd) {
        std::string& rest = unsent[fd];
        while (!rest.empty()) {
            const ssize_t n = ::send(fd, rest.data(), rest.size(), MSG_NOSIGNAL);
            if (n <= 0)
                break;
            rest.erase(0, size_t(n));
        }
        epoll_event want{};
        want.events = EPOLLIN | (rest.empty() ? 0u : unsigned(EPOLLOUT));
        want.data.fd = fd;
        ::epoll_ctl(ready, EPOLL_CTL_MOD, fd, &want);
    };
    while (::getppid() == parent) {
        const int n = ::epoll_wait(ready, events.data(), int(events.size()), 1000);
        for (int e = 0; e < n; ++e) {
            const int fd = events[size_t(e)].data.fd;
            if (fd == listener) {
                for (int client;
                     (client = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0;) {
                    const int on = 1;
                    ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
                    epoll_event add{};
                    add.events = EPOLLIN;
                    add.data.fd = client;
                    ::epoll_ctl(ready, EPOLL_CTL_ADD, client, &add);
                }
                continue;
            }
            bool closed = false;
            if (events[size_t(e)].events & EPOLLIN) {
                for (;;) {
                    const ssize_t got = ::recv(fd, buffer.data(), buffer.size(), 0);
                    if (got > 0) {
                        unsent[fd].append(buffer.data(), size_t(got));
                        continue;
                    }
                    closed = got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
                    break;
                }
            }
            if (closed || (events[size_t(e)].events & (EPOLLHUP | EPOLLERR))) {
                ::close(fd);
                unsent.erase(fd);
                continue;
            }
            flush(fd);
        }
    }
    return 0;
}

// The bare echo server started as a process of its own; its port, 0 when it did not start.
quint16 startBareEcho(QProcess& process) {
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kBareEcho)});
    if (!process.waitForStarted() || !process.waitForReadyRead(15000))
        return 0;
    return quint16(QString::fromLatin1(process.readLine()).trimmed().toUInt());
}

void printEchoes(const char* what, const EchoRun& run, int expected) {
    std::printf(
        "  %-12s %zu of %d echoes in %.1f ms (%.0f per second); median %.3f ms, 99th percentile %.3f ms\n",
        what, run.times.size(), expected, run.totalMs, double(run.times.size()) * 1000.0 / run.totalMs,
        percentile(run.times, 0.5), percentile(run.times, 0.99));
}

}  // namespace

int main(int argc, char** argv) {
    orvo::bench::headless();
    // Thousands of sockets are served by Qt's plain poll loop, as the server's are (see below).
    qputenv("QT_NO_GLIB", "1");
    if (argc > 1 && std::strcmp(argv[1], kBareEcho) == 0)
        return bareEchoMain();
    qputenv("ORVO_TEST_ENGINE", "sqlite");
    QTemporaryDir dir;
    qputenv("ORVO_MACHINE_SETTINGS", dir.filePath("machine.ini").toLocal8Bit());
    qputenv("ORVO_SECRET_KEY_FILE", dir.filePath("secret.key").toLocal8Bit());
    qputenv("ORVO_INSTANCE_DIR", dir.filePath("run").toLocal8Bit());
    // The benchmark's thousands of sockets (workstations and the bare echo server) are served by
    // Qt's plain poll loop (QT_NO_GLIB above), as the server's are, so that the workstations' side
    // is not what is measured.
    QApplication app(argc, argv);
    const int clients = argc > 1 ? std::max(1, atoi(argv[1])) : 2000;
    const int threads = argc > 5 ? std::max(1, atoi(argv[5])) : 4;
    const int echoes = argc > 2 ? std::max(1, atoi(argv[2])) : 20;
    const qint64 lines = argc > 3 ? std::max(1000LL, atoll(argv[3])) : 1000000;
    QList<int> bursts;
    for (const QString& n : QString::fromLocal8Bit(argc > 4 ? argv[4] : "2000,5000").split(QLatin1Char(',')))
        if (n.toInt() > 0)
            bursts << n.toInt();
    orvo::server::ConnectionService::raiseDescriptorLimit();

    // The fixture the rebuild of measurement 3 reads, made before the server starts.
    std::printf("Filling the embedded database with %lld document lines...\n", static_cast<long long>(lines));
    std::fflush(stdout);
    orvo::test::TestDb fixture;
    orvo::database::createSchema(fixture.cn());
    orvo::test::fillStockLines(fixture.cn(), lines);
    {
        orvo::core::Registry registry;
        const QString key = QStringLiteral("SOFTWARE\\Veltracon\\ORVOSERVER");
        registry.createKey(key);
        registry.setValue(key, QStringLiteral("DataEngine"), QStringLiteral("SQLite"));
        registry.setValue(key, QStringLiteral("DataFile"),
                          orvo::db::ConnectionString::parse(fixture.connectionString()).dataSource());
    }

    // --- 1. Echo time against the real program ---
    quint16 port;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        port = probe.serverPort();
    }
    QProcess server;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORVO_SERVER_PORT"), QString::number(port));
    server.setProcessEnvironment(env);
    server.start(QCoreApplication::applicationDirPath() + QStringLiteral("/ORVOServer"), {});
    if (!server.waitForStarted()) {
        std::fprintf(stderr, "ORVOServer could not be started\n");
        return 1;
    }
    QObject owner;
    // Ready once a workstation gets the connection string.
    QByteArray key;
    Stations probe;
    waitFor(
        [&] {
            key = orvo::net::SiteKey::load(orvo::core::Registry(), orvo::net::SiteKey::serverKeyPath());
            if (key.isEmpty())
                return false;
            QElapsedTimer pause;  // the listener may not be open yet
            pause.start();
            while (pause.elapsed() < 100)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            probe = connectAll(port, key, 1, &owner);
            return !probe.empty();
        },
        15000);
    if (probe.empty()) {
        std::fprintf(stderr, "ORVOServer does not answer\n");
        server.kill();
        return 1;
    }
    const qint64 idleKb = memoryKb(server.processId(), "VmRSS:");

    Crews crews;
    for (int i = 0; i < threads; ++i)
        crews.push_back(std::make_unique<Crew>());
    QElapsedTimer connectClock;
    connectClock.start();
    if (!connectCrews(crews, port, key, clients)) {
        std::fprintf(stderr, "the workstations could not all connect\n");
        server.kill();
        return 1;
    }
    const double connectMs = msSince(connectClock);
    const qint64 connectedKb = memoryKb(server.processId(), "VmRSS:");
    const EchoRun orvo = echoCrews(crews, echoes);
    const qint64 busyKb = memoryKb(server.processId(), "VmRSS:");
    const qint64 peakKb = memoryKb(server.processId(), "VmHWM:");
    // Only one set of workstations is connected at a time, so that the benchmark's own loops watch
    // as many sockets for the floor as they did for ORVOServer.
    disconnectCrews(crews);
    waitFor([] { return false; }, 1000);

    // --- 2. The same against a bare echo server, a process of its own as ORVOServer is ---
    QProcess bareProcess;
    const quint16 barePort = startBareEcho(bareProcess);
    if (barePort == 0) {
        std::fprintf(stderr, "the bare echo server could not be started\n");
        server.kill();
        return 1;
    }
    const EchoRun floor =
        connectCrews(crews, barePort, QByteArray(), clients) ? echoCrews(crews, echoes) : EchoRun{};
    disconnectCrews(crews);

    std::printf(
        "%d workstations on loopback (on %d threads), %d immediate requests each, all in flight (nothing "
        "pending)\n",
        clients, threads, echoes);
    std::printf("  connect + handshake, all: %.1f ms\n", connectMs);
    printEchoes("ORVOServer", orvo, clients * echoes);
    printEchoes("bare echo", floor, clients * echoes);
    std::printf("  99th percentile ORVOServer / bare echo: %.2f (goal 1.5 or less)\n",
                percentile(orvo.times, 0.99) / std::max(1e-9, percentile(floor.times, 0.99)));
    std::printf(
        "  server memory (RSS): %lld KiB idle, %lld KiB with %d connected, %lld KiB after the echoes, "
        "peak %lld KiB\n",
        idleKb, connectedKb, clients, busyKb, peakKb);

    // --- 5. Bursts of workstations connecting at the same moment ---
    for (int size : bursts) {
        const BurstRun orvoBurst = burstCrews(crews, port, key, size);
        // The server lets the closed connections go before the next burst comes.
        waitFor([] { return false; }, 2000);
        const BurstRun bareBurst = burstCrews(crews, barePort, QByteArray(), size);
        waitFor([] { return false; }, 2000);
        std::printf(
            "Burst: %d workstations connecting at the same moment, each sending one immediate request "
            "once proved\n",
            size);
        std::printf(
            "  ORVOServer: %d served, %d lost, %d connections opened again; last proof after %.0f ms, "
            "all answered after %.0f ms\n",
            orvoBurst.served, orvoBurst.lost, orvoBurst.retries, orvoBurst.lastReadyMs, orvoBurst.totalMs);
        std::printf("  bare echo:  %d served, %d lost; last connection after %.0f ms\n", bareBurst.served,
                    bareBurst.lost, bareBurst.lastReadyMs);
        std::printf(
            "  first request once proved (ORVOServer) or connected (bare echo): ORVOServer median %.3f ms, "
            "99th percentile %.3f ms; bare echo median %.3f ms, 99th percentile %.3f ms\n",
            percentile(orvoBurst.firstRequest, 0.5), percentile(orvoBurst.firstRequest, 0.99),
            percentile(bareBurst.firstRequest, 0.5), percentile(bareBurst.firstRequest, 0.99));
        std::printf(
            "  first answer from the start of connecting: ORVOServer median %.3f ms, 99th percentile %.3f "
            "ms; "
            "bare echo median %.3f ms, 99th percentile %.3f ms; ratio of the 99th percentiles %.2f (goal 1.5 "
            "or less)\n",
            percentile(orvoBurst.firstAnswer, 0.5), percentile(orvoBurst.firstAnswer, 0.99),
            percentile(bareBurst.firstAnswer, 0.5), percentile(bareBurst.firstAnswer, 0.99),
            percentile(orvoBurst.firstAnswer, 0.99) /
                std::max(1e-9, percentile(bareBurst.firstAnswer, 0.99)));
        std::fflush(stdout);
    }
    bareProcess.terminate();
    if (!bareProcess.waitForFinished(5000))
        bareProcess.kill();

    // --- 3. "ConnectionString" while a rebuild runs ---
    Stations pair = connectAll(port, key, 2, &owner);
    Station* asker = pair.at(0).get();
    Station* other = pair.at(1).get();
    const QString csToken = QStringLiteral("password");
    std::vector<double> idle, during;
    auto ask = [&](std::vector<double>& into, const std::function<bool()>& more) {
        other->onText = [&, more](const QString& text) {
            if (!text.contains(csToken, Qt::CaseInsensitive))
                return;
            into.push_back(msSince(other->clock));
            if (more()) {
                other->clock.start();
                other->send(QStringLiteral("ConnectionString"));
            }
        };
        other->clock.start();
        other->send(QStringLiteral("ConnectionString"));
    };
    ask(idle, [&] { return idle.size() < 200; });
    waitFor([&] { return idle.size() >= 200; }, 30000);

    bool echoed = false;
    double rebuildMs = 0;
    asker->onText = [&](const QString& text) {
        if (text == QLatin1String("7")) {
            rebuildMs = msSince(asker->clock);
            echoed = true;
        }
    };
    asker->clock.start();
    asker->send(QStringLiteral("updateProStoreInfo"));
    asker->send(QStringLiteral("updateProStoreInfoAtOnce7"));
    QElapsedTimer settle;  // let the request reach the server before the asking starts
    settle.start();
    waitFor([&] { return settle.elapsed() >= 20; }, 1000);
    ask(during, [&] { return !echoed; });
    waitFor([&] { return echoed; }, 600000);
    waitFor([&] { return false; }, 50);  // the answer in flight
    std::printf("Rebuild of the product stock over %lld document lines (embedded database)\n",
                static_cast<long long>(lines));
    std::printf("  immediate request answered after:      %.0f ms (the rebuild)\n", rebuildMs);
    std::printf("  \"ConnectionString\" idle:               median %.3f ms, 99th percentile %.3f ms\n",
                percentile(idle, 0.5), percentile(idle, 0.99));
    std::printf(
        "  \"ConnectionString\" during the rebuild: %zu answers, median %.3f ms, 99th percentile "
        "%.3f ms, longest %.3f ms\n",
        during.size(), percentile(during, 0.5), percentile(during, 0.99), percentile(during, 1.0));
    pair.clear();
    probe.clear();
    server.kill();
    server.waitForFinished();

    // --- 4. One rebuild per kind for a burst of announcements ---
    orvo::core::Ticker::setManual(true);
    int proRuns = 0;
    int ingotRuns = 0;
    orvo::server::ServerOptions options;
    options.port = 0;
    options.address = QHostAddress::LocalHost;
    options.siteKey = orvo::net::SiteKey::generate();
    options.runRoutine = [](const QString&, const QString&) {};
    orvo::server::ConnectionService service(options);
    QObject::connect(&service, &orvo::server::ConnectionService::rebuildFinished, &owner,
                     [&](orvo::server::StockKind kind) {
                         (kind == orvo::server::StockKind::Product ? proRuns : ingotRuns)++;
                     });
    service.listen();
    service.startService({QHostInfo::localHostName(), QStringLiteral("sa"), QString()});
    int arrived = 0;
    QObject::connect(&service, &orvo::server::ConnectionService::messageArrived, &owner, [&] { ++arrived; });
    Stations burst = connectAll(service.serverPort(), options.siteKey, clients, &owner);
    for (auto& s : burst) {
        s->send(QStringLiteral("updateProStoreInfo"));
        s->send(QStringLiteral("updateIngotStoreInfo"));
    }
    waitFor([&] { return arrived == 2 * clients; }, 60000);
    orvo::core::Ticker::advance(30000);
    waitFor([&] { return !service.rebuildBusy(); }, 10000);
    const int before = proRuns + ingotRuns;
    orvo::core::Ticker::advance(500);
    orvo::core::Ticker::advance(60000);
    waitFor([&] { return !service.rebuildBusy(); }, 10000);
    std::printf("Burst: %d workstations, each announcing both stocks at once (%d announcements)\n", clients,
                arrived);
    std::printf("  rebuilds before the 61st tick: %d; after 91 s: product %d, ingot %d\n", before, proRuns,
                ingotRuns);
    return (proRuns == 1 && ingotRuns == 1 && before == 0) ? 0 : 1;
}
