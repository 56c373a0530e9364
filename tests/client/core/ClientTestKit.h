#pragma once
// Fixture code the client core tests share.
#include "client/core/DE.h"
#include "database/Creator.h"
#include "platform/ui/Messages.h"
#include "tests/support/TestDb.h"

#include <QStringList>

namespace clienttest {

enum class Schema { Empty, Created };

// The client's one connection (DE::cn) open on a fresh database of the run's engine, with the
// system's tables when asked, for the life of the object. The connection closes before the
// database goes.
class ClientDb {
public:
    explicit ClientDb(Schema schema = Schema::Created) {
        reopen();
        if (schema == Schema::Created)
            orvo::database::createSchema(orvo::client::DE::cn());
    }
    ~ClientDb() { orvo::client::DE::cn().close(); }
    ClientDb(const ClientDb&) = delete;
    ClientDb& operator=(const ClientDb&) = delete;

    // Opens the connection again after a test closed it to make something fail.
    void reopen() { orvo::client::DE::cn().open(m_db.connectionString()); }

private:
    orvo::test::TestDb m_db;
};

// The texts of the message boxes shown since the last Messages::reset(), in order.
inline QStringList messagesShown() {
    QStringList texts;
    for (const auto& r : orvo::ui::Messages::shown())
        texts << r.text;
    return texts;
}

}  // namespace clienttest
