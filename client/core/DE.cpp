#include "client/core/DE.h"

#include "client/core/MainClassUi.h"
#include "platform/ui/Wait.h"

#include <QCoreApplication>

#include <memory>

namespace orvo::client::DE {

namespace {

db::Connection& instance() {
    static db::Connection connection;
    return connection;
}

void closeAtExit() {
    instance().close();
}

// The wait for another workstation's lock: said once in the status text, the windows painted
// between the spells of the wait.
db::Connection::LockWait lockWait() {
    auto saying = std::make_shared<bool>(false);
    return {[saying](qint64) {
                if (!*saying) {
                    *saying = true;
                    mainClass::setStatus(lockWaitText());
                }
                orvo::ui::Wait::handleEvents();
            },
            [saying] {
                if (*saying) {
                    *saying = false;
                    mainClass::setStatus(QString(), true);
                }
            }};
}

}  // namespace

QString lockWaitText() {
    return QStringLiteral("其他用户正在保存数据，正在等待数据库...");
}

db::Connection& cn() {
    // Closed while the application object still exists, before Qt's own globals go away.
    static const bool registered = [] {
        qAddPostRoutine(closeAtExit);
        instance().setLockWait(lockWait());
        return true;
    }();
    (void)registered;
    return instance();
}

}  // namespace orvo::client::DE
