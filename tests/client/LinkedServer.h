#pragma once
// A real connection server in the test's own process, linked to the client and answering it, whose
// stock rebuilds run on the test's database: every wait of a window for a stock rebuild is answered
// as at a workstation. Header only: a test that includes it links orvo_server.
#include "client/core/ServerLink.h"
#include "client/core/var.h"
#include "platform/db/Connection.h"
#include "tests/support/ServerTestKit.h"

#include <atomic>

namespace kit {

// The server, listening, started and linked (the client has heard its connection string); nullptr
// when any of that failed. While `gate` holds a gate, each rebuild waits at it before it runs.
inline std::unique_ptr<FrmMain> linkedServer(Env& env, const QString& database,
                                             std::atomic<Gate*>* gate = nullptr) {
    using orvo::client::ServerLink;
    orvo::core::Registry registry;
    if (!orvo::net::SiteKey::store(registry, orvo::net::SiteKey::workstationKeyPath(), env.siteKey))
        return nullptr;
    ServerOptions options = env.options();
    // The server rebuilds the test's database, whatever login it was given.
    Env* recorder = &env;
    options.runRoutine = [database, recorder, gate](const QString& routine, const QString& connectionString) {
        if (Gate* g = gate ? gate->load() : nullptr)
            g->pass();
        orvo::db::Connection connection;
        connection.open(database);
        connection.runRoutine(routine);
        recorder->record(routine, connectionString);
    };
    auto server = std::make_unique<FrmMain>(options);
    if (!server->load())
        return nullptr;
    ServerLink::instance().connectTo(QStringLiteral("127.0.0.1"), server->serverPort());
    if (!QTest::qWaitFor([] { return ServerLink::instance().isConnected(); }, 5000))
        return nullptr;
    const QString cs = server->connectionString();
    ServerLink::instance().send(QStringLiteral("ConnectionString"));
    if (!QTest::qWaitFor([cs] { return orvo::client::var::lastServerMessage == cs; }, 5000))
        return nullptr;
    return server;
}

}  // namespace kit
