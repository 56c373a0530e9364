#include "client/core/DE.h"

#include <QCoreApplication>

namespace orvo::client::DE {

namespace {

db::Connection& instance() {
    static db::Connection connection;
    return connection;
}

void closeAtExit() {
    instance().close();
}

}  // namespace

db::Connection& cn() {
    // Closed while the application object still exists, before Qt's own globals go away.
    static const bool registered = [] {
        qAddPostRoutine(closeAtExit);
        return true;
    }();
    (void)registered;
    return instance();
}

}  // namespace orvo::client::DE
