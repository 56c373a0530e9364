#pragma once
// The service's listening socket. It accepts by itself rather than through QTcpServer, which
// takes a lack of descriptors for a passing condition once it has seen one (and then tries again
// at once, for ever, on a full core) or, on a fresh socket, stops accepting for good.
//
// Each connection taken off the queue is handed over as a descriptor (accepted()). When
// accepting fails for lack of descriptors or memory (or any failure of the listener itself) the
// listener stops watching the queue and reports it (paused()); it accepts again only when told to
// (resume()). A failure that concerns one connection alone (the peer gave up before it was
// taken) is reported (acceptFailed()) and accepting goes on.
//
// The owner may also hold the queue (hold(), release()): connections then wait in the kernel's
// backlog, which is sized for thousands of workstations connecting at the same moment (the
// system caps it at net.core.somaxconn), until the owner has room for them. A hold and a pause are
// independent: the queue is watched only while neither is in force.
#include <QHostAddress>
#include <QObject>
#include <QString>

class QSocketNotifier;

namespace orvo::server {

class Listener : public QObject {
    Q_OBJECT
public:
    explicit Listener(QObject* parent = nullptr);
    ~Listener() override;  // closes the socket

    // The backlog asked for; the system takes the smaller of it and net.core.somaxconn.
    static constexpr int Backlog = 65535;

    // Binds and listens; false with errorString() when the address or port cannot be had.
    bool listen(const QHostAddress& address, quint16 port);
    void close();
    bool isListening() const { return m_fd >= 0; }
    quint16 serverPort() const { return m_port; }
    QString errorString() const { return m_error; }

    // Whether the queue is watched: neither paused (after paused(), until resume()) nor held.
    bool isAccepting() const;
    void resume();
    void hold();
    void release();
    bool isHeld() const { return m_held; }

signals:
    // A new connection's descriptor; the receiver owns it (and must close it when unused).
    void accepted(qintptr descriptor);
    void paused(const QString& reason);
    void acceptFailed(const QString& reason);

private:
    void onReadable();
    void watch();

    int m_fd = -1;
    quint16 m_port = 0;
    QString m_error;
    QSocketNotifier* m_notifier = nullptr;
    bool m_paused = false;
    bool m_held = false;
};

}  // namespace orvo::server
