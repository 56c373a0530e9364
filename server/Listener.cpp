#include "server/Listener.h"

#include <QSocketNotifier>
#include <QTcpServer>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace orvo::server {

namespace {

// Connections taken per wake-up: a flood of connects cannot hold the event loop for long.
constexpr int kBatch = 64;

}  // namespace

Listener::Listener(QObject* parent) : QObject(parent) {}

Listener::~Listener() {
    close();
}

bool Listener::listen(const QHostAddress& address, quint16 port) {
    close();
    // Qt binds and listens (address reuse, both protocols for Any); the listening socket is then
    // kept on a descriptor of our own and Qt's is let go.
    QTcpServer binder;
    binder.setListenBacklogSize(Backlog);
    if (!binder.listen(address, port)) {
        m_error = binder.errorString();
        return false;
    }
    const int fd = ::fcntl(int(binder.socketDescriptor()), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    m_port = binder.serverPort();
    binder.close();
    m_fd = fd;
    m_error.clear();
    m_notifier = new QSocketNotifier(qintptr(m_fd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &Listener::onReadable);
    m_paused = false;
    watch();
    return true;
}

void Listener::close() {
    if (m_notifier) {
        // May run inside the notifier's own signal: it goes once that has returned.
        m_notifier->setEnabled(false);
        m_notifier->deleteLater();
        m_notifier = nullptr;
    }
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool Listener::isAccepting() const {
    return m_notifier && m_notifier->isEnabled();
}

void Listener::watch() {
    if (m_notifier)
        m_notifier->setEnabled(!m_paused && !m_held);
}

void Listener::resume() {
    m_paused = false;
    watch();
}

void Listener::hold() {
    m_held = true;
    watch();
}

void Listener::release() {
    m_held = false;
    watch();
}

void Listener::onReadable() {
    // The owner may hold the queue while it takes a connection (it has no room for the next).
    for (int taken = 0; taken < kBatch && m_fd >= 0 && isAccepting(); ++taken) {
        const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0) {
            emit accepted(qintptr(fd));
            continue;
        }
        const int error = errno;
        switch (error) {
            case EINTR:
                continue;
            case EAGAIN:
#if EAGAIN != EWOULDBLOCK
            case EWOULDBLOCK:
#endif
                return;  // the queue is empty
            case ECONNABORTED:
            case EPROTO:
            case EPERM:
            case ENETDOWN:
            case ENETUNREACH:
            case EHOSTDOWN:
            case EHOSTUNREACH:
            case ENONET:
            case ENOPROTOOPT:
            case EOPNOTSUPP:
                // That connection only: it was aborted, or the network refused it.
                emit acceptFailed(QString::fromLocal8Bit(std::strerror(error)));
                continue;
            default:
                // Out of descriptors or memory (or worse): trying again now would fail again
                // now. Stop watching until told.
                m_paused = true;
                watch();
                emit paused(QString::fromLocal8Bit(std::strerror(error)));
                return;
        }
    }
}

}  // namespace orvo::server
