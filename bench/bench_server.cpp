// Connection server under load, on loopback.
//  1. The real ORVOServer program with 500 workstations connected, each asking for immediate
//     stock refreshes one after another with nothing pending: the echo time (median and 99th
//     percentile) and the server's memory.
//  2. 500 workstations announcing changes of both stocks at once: exactly one rebuild of each
//     kind runs when the 500 ms ticks (driven here) reach the 61st.
//
// Usage: bench_server [clients=500] [echoes per client=20]
#include "platform/core/Settings.h"
#include "platform/core/Ticker.h"
#include "platform/net/SecureChannel.h"
#include "platform/net/SiteKey.h"
#include "server/FrmMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using orvo::net::SecureChannel;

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

struct Workstation {
    QTcpSocket* socket = nullptr;
    SecureChannel* channel = nullptr;
    int sent = 0;
    QString token;
    QElapsedTimer clock;
};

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

std::vector<std::unique_ptr<Workstation>> connectAll(quint16 port, const QByteArray& key, int count,
                                                     QObject* owner) {
    std::vector<std::unique_ptr<Workstation>> all;
    // In batches, so that the listener's backlog never overflows.
    for (int i = 0; i < count; i += 50) {
        const int batch = std::min(50, count - i);
        for (int j = 0; j < batch; ++j) {
            auto w = std::make_unique<Workstation>();
            w->socket = new QTcpSocket;
            w->channel = new SecureChannel(w->socket, SecureChannel::Role::Client, key, owner);
            w->socket->connectToHost(QHostAddress::LocalHost, port);
            all.push_back(std::move(w));
        }
        const bool up = waitFor(
            [&] {
                return std::all_of(all.begin(), all.end(),
                                   [](const auto& w) { return w->channel->isEstablished(); });
            },
            30000);
        if (!up) {
            const auto rejected =
                std::count_if(all.begin(), all.end(), [](const auto& w) { return w->channel->isRejected(); });
            std::fprintf(stderr, "%zu of %zu workstations established, %ld refused\n",
                         size_t(std::count_if(all.begin(), all.end(),
                                              [](const auto& w) { return w->channel->isEstablished(); })),
                         all.size(), long(rejected));
            return {};
        }
    }
    return all;
}

double percentile(std::vector<double> values, double p) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values[index];
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("ORVO_TEST_MODE", "1");
    QTemporaryDir dir;
    qputenv("ORVO_MACHINE_SETTINGS", dir.filePath("machine.ini").toLocal8Bit());
    qputenv("ORVO_SECRET_KEY_FILE", dir.filePath("secret.key").toLocal8Bit());
    qputenv("ORVO_INSTANCE_DIR", dir.filePath("run").toLocal8Bit());
    QApplication app(argc, argv);
    const int clients = argc > 1 ? std::max(1, atoi(argv[1])) : 500;
    const int echoes = argc > 2 ? std::max(1, atoi(argv[2])) : 20;

    {
        orvo::core::Registry registry;
        const QString key = QStringLiteral("SOFTWARE\\Veltracon\\ORVOSERVER");
        registry.createKey(key);
        registry.setValue(key, QStringLiteral("DataEngine"), QStringLiteral("SQLite"));
        registry.setValue(key, QStringLiteral("DataFile"), dir.filePath("orvo.db"));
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
    // Ready once a workstation gets the connection string: a connection that comes while the
    // service is still starting is refused.
    QByteArray key;
    waitFor(
        [&] {
            key = orvo::net::SiteKey::load(orvo::core::Registry(), orvo::net::SiteKey::serverKeyPath());
            if (key.isEmpty())
                return false;
            auto* socket = new QTcpSocket;
            SecureChannel probe(socket, SecureChannel::Role::Client, key);
            bool answered = false;
            QObject::connect(&probe, &SecureChannel::messageReceived, [&] { answered = true; });
            socket->connectToHost(QHostAddress::LocalHost, port);
            probe.send(QStringLiteral("ConnectionString"));
            waitFor([&] { return answered || socket->state() == QAbstractSocket::UnconnectedState; }, 2000);
            return answered;
        },
        15000);
    const qint64 idleKb = memoryKb(server.processId(), "VmRSS:");

    QObject owner;
    QElapsedTimer connectClock;
    connectClock.start();
    auto stations = connectAll(port, key, clients, &owner);
    if (stations.empty()) {
        std::fprintf(stderr, "the workstations could not all connect\n");
        server.kill();
        return 1;
    }
    const double connectMs = double(connectClock.nsecsElapsed()) / 1e6;
    const qint64 connectedKb = memoryKb(server.processId(), "VmRSS:");

    std::vector<double> times;
    times.reserve(size_t(clients) * size_t(echoes));
    int done = 0;
    auto sendNext = [&](Workstation* w) {
        w->token = QString::number(++w->sent) + QStringLiteral(".5");
        w->clock.start();
        w->channel->send(QStringLiteral("updateProStoreInfoAtOnce") + w->token);
    };
    for (auto& w : stations) {
        Workstation* station = w.get();
        QObject::connect(station->channel, &SecureChannel::messageReceived, &owner,
                         [&, station](const QString& text) {
                             if (text != station->token)
                                 return;
                             times.push_back(double(station->clock.nsecsElapsed()) / 1e6);
                             if (station->sent < echoes)
                                 sendNext(station);
                             else
                                 ++done;
                         });
    }
    QElapsedTimer total;
    total.start();
    for (auto& w : stations)
        sendNext(w.get());
    waitFor([&] { return done == clients; }, 120000);
    const double totalMs = double(total.nsecsElapsed()) / 1e6;
    const qint64 busyKb = memoryKb(server.processId(), "VmRSS:");
    const qint64 peakKb = memoryKb(server.processId(), "VmHWM:");

    std::printf("ORVOServer, %d workstations on loopback, %d immediate requests each (nothing pending)\n",
                clients, echoes);
    std::printf("  connect + handshake, all:  %.1f ms\n", connectMs);
    std::printf("  echoes answered:           %zu of %d in %.1f ms (%.0f per second)\n", times.size(),
                clients * echoes, totalMs, double(times.size()) * 1000.0 / totalMs);
    std::printf("  echo time median:          %.3f ms\n", percentile(times, 0.5));
    std::printf("  echo time 99th percentile: %.3f ms\n", percentile(times, 0.99));
    std::printf(
        "  server memory (RSS):       %lld KiB idle, %lld KiB with the workstations connected, %lld KiB "
        "after the echoes, peak %lld KiB\n",
        idleKb, connectedKb, busyKb, peakKb);
    stations.clear();
    server.kill();
    server.waitForFinished();

    // --- 2. One rebuild per kind for a burst of announcements ---
    orvo::core::Ticker::setManual(true);
    int proRuns = 0;
    int ingotRuns = 0;
    orvo::server::ServerOptions options;
    options.port = 0;
    options.address = QHostAddress::LocalHost;
    options.siteKey = orvo::net::SiteKey::generate();
    options.runRoutine = [&](const QString& routine, const QString&) {
        (routine == QLatin1String("updateProStoreInfo") ? proRuns : ingotRuns)++;
    };
    orvo::server::FrmMain window(options);
    window.load();
    int arrived = 0;
    QObject::connect(&window, &orvo::server::FrmMain::messageArrived, &owner, [&] { ++arrived; });
    auto burst = connectAll(window.serverPort(), options.siteKey, clients, &owner);
    for (auto& w : burst) {
        w->channel->send(QStringLiteral("updateProStoreInfo"));
        w->channel->send(QStringLiteral("updateIngotStoreInfo"));
    }
    waitFor([&] { return arrived == 2 * clients; }, 60000);
    orvo::core::Ticker::advance(30000);
    const int before = proRuns + ingotRuns;
    orvo::core::Ticker::advance(500);
    orvo::core::Ticker::advance(60000);
    std::printf("Burst: %d workstations, each announcing both stocks at once (%d announcements)\n", clients,
                arrived);
    std::printf("  rebuilds before the 61st tick: %d; after 91 s: product %d, ingot %d\n", before, proRuns,
                ingotRuns);
    return (proRuns == 1 && ingotRuns == 1 && before == 0) ? 0 : 1;
}
