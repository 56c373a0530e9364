#pragma once
// What the tests that run a connection server share (the server's own and the workstation's): a
// private machine store, a server window or a bare connection service on a free loopback port, a
// test client that speaks the workstation's side of the protocol, and scripted answers for the
// stop confirmation. Header only: a test that includes it links orvo_server.
#include "platform/bar/ActionBar.h"
#include "platform/core/Settings.h"
#include "platform/core/Ticker.h"
#include "platform/db/ConnectionString.h"
#include "platform/net/SecureChannel.h"
#include "platform/net/SiteKey.h"
#include "platform/ui/Launcher.h"
#include "platform/ui/Messages.h"
#include "server/ConnectionService.h"
#include "server/FrmAlert.h"
#include "server/FrmMain.h"
#include "server/registry/RegEdit.h"
#include "server/registry/ServerSettings.h"

#include <QApplication>
#include <QFile>
#include <QHostInfo>
#include <QPushButton>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace kit {

using orvo::server::ConnectionService;
using orvo::server::FrmMain;
using orvo::server::ServerOptions;

// Holds a rebuild on the rebuild thread until the test lets it go, so that a test sees what the
// server does while a rebuild runs.
struct Gate {
    std::mutex mutex;
    std::condition_variable cv;
    bool open = false;
    std::atomic<int> entered{0};

    // Called on the rebuild thread.
    void pass() {
        ++entered;
        std::unique_lock lock(mutex);
        cv.wait(lock, [this] { return open; });
    }
    void release() {
        {
            std::lock_guard lock(mutex);
            open = true;
        }
        cv.notify_all();
    }
    bool waitEntered(int n = 1) {
        return QTest::qWaitFor([this, n] { return entered >= n; }, 5000);
    }
};

// A private machine store, secret key and instance folder for one test, and a record of the
// stock routines its servers run.
struct Env {
    QTemporaryDir dir;
    QByteArray siteKey = orvo::net::SiteKey::generate();
    // Routines run, in order, and the connection string of the latest run. The runs happen on
    // the rebuild thread; they are recorded here on the test's thread, before the server hears
    // that the run ended.
    QStringList runs;
    QString lastRunString;
    QObject recorder;

    Env() {
        qputenv("ORVO_MACHINE_SETTINGS", dir.filePath("machine.ini").toLocal8Bit());
        qputenv("ORVO_SECRET_KEY_FILE", dir.filePath("secret.key").toLocal8Bit());
        qputenv("ORVO_USER_SETTINGS", dir.filePath("user.ini").toLocal8Bit());
        qputenv("ORVO_INSTANCE_DIR", dir.filePath("run").toLocal8Bit());
        orvo::regedit::setStoreFile(QString());
        orvo::ui::Messages::reset();
        orvo::ui::Launcher::reset();
        // SQLite needs no engine start.
        setting("DataEngine", "SQLite");
        setting("DataFile", dir.filePath("orvo.db"));
    }
    void setting(const QString& name, const QString& value) {
        orvo::core::Registry registry;
        registry.createKey(orvo::server::settings::keyPath());
        registry.setValue(orvo::server::settings::keyPath(), name, value);
    }
    QString stored(const QString& name) const {
        return orvo::core::Registry().value(orvo::server::settings::keyPath(), name);
    }
    // Records a run on the test's thread; called on the rebuild thread.
    void record(const QString& routine, const QString& connectionString) {
        QMetaObject::invokeMethod(
            &recorder,
            [this, routine, connectionString] {
                runs << routine;
                lastRunString = connectionString;
            },
            Qt::QueuedConnection);
    }
    ServerOptions options(int maxClients = FrmMain::MaxClients) {
        ServerOptions o;
        o.port = 0;
        o.address = QHostAddress::LocalHost;
        o.siteKey = siteKey;
        o.maxClients = maxClients;
        o.runRoutine = [this](const QString& routine, const QString& cs) { record(routine, cs); };
        return o;
    }
    // Options whose rebuilds each wait at the gate until the test releases it.
    ServerOptions options(Gate& gate) {
        ServerOptions o = options();
        o.runRoutine = [this, &gate](const QString& routine, const QString& cs) {
            gate.pass();
            record(routine, cs);
        };
        return o;
    }
    // The server window, loaded: listening and started.
    std::unique_ptr<FrmMain> server(int maxClients = FrmMain::MaxClients) {
        auto f = std::make_unique<FrmMain>(options(maxClients));
        if (!f->load())
            return nullptr;
        return f;
    }
    // The bare service, listening and started with the login "sa" and no password.
    std::unique_ptr<ConnectionService> service(const ServerOptions& o) {
        auto s = std::make_unique<ConnectionService>(o);
        if (!s->listen() || !s->startService(orvo::server::Login{QHostInfo::localHostName(),
                                                                 QStringLiteral("sa"), QString()}))
            return nullptr;
        return s;
    }
    std::unique_ptr<ConnectionService> service() { return service(options()); }
    int runCount(const QString& routine) const { return int(runs.count(routine)); }
    // What the server log holds so far.
    QString logText() const {
        QFile file(dir.filePath("ORVOServer.log"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

// The workstation's end of one connection.
class Client : public QObject {
public:
    Client(quint16 port, const QByteArray& key) {
        socket = new QTcpSocket;
        channel = new orvo::net::SecureChannel(socket, orvo::net::SecureChannel::Role::Client, key, this);
        connect(channel, &orvo::net::SecureChannel::messageReceived, this,
                [this](const QString& m) { got << m; });
        connect(socket, &QTcpSocket::disconnected, this, [this] { closed = true; });
        socket->connectToHost(QHostAddress::LocalHost, port);
    }
    bool waitEstablished() {
        return QTest::qWaitFor([this] { return channel->isEstablished() || closed; }, 5000) &&
               channel->isEstablished();
    }
    bool waitClosed() {
        return QTest::qWaitFor([this] { return closed; }, 5000);
    }
    bool waitCount(int n) {
        // Generous: a stock rebuild under a loaded machine can take many seconds, and the wait
        // ends as soon as the messages are there.
        return QTest::qWaitFor([this, n] { return got.size() >= n; }, 60000);
    }
    void send(const QString& text) { channel->send(text); }
    // Asks for the connection string and waits for it: whatever the server sent before has
    // arrived by then. Gives what arrived before the answer and takes it all out of `got`.
    QStringList drainWith(const QString& connectionString) {
        const qsizetype before = got.size();
        send(QStringLiteral("ConnectionString"));
        (void)QTest::qWaitFor([&] { return got.size() > before && got.last() == connectionString; }, 5000);
        QStringList out = got;
        got.clear();
        if (!out.isEmpty() && out.last() == connectionString)
            out.removeLast();
        return out;
    }

    QTcpSocket* socket = nullptr;
    orvo::net::SecureChannel* channel = nullptr;
    QStringList got;
    bool closed = false;
};

// Answers the next stop confirmation with its OK (6) or cancel (7) button, through the real
// dialog's buttons.
inline void answerStop(int answer) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer] {
        auto* alert = qobject_cast<orvo::server::FrmAlert*>(QApplication::activeModalWidget());
        if (!alert)
            return;
        timer->stop();
        timer->deleteLater();
        (answer == orvo::ui::AnswerYes ? alert->okButton() : alert->cancelButton())->click();
    });
    timer->start();
}

}  // namespace kit
