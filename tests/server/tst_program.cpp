// The program as a whole: the real ORVOServer started headless serves a workstation, a second
// start ends silently, the site key is exported for workstations; and the local database
// engine is started only when it is down.
#include "ServerTestKit.h"

#include "platform/core/Secret.h"
#include "server/SingleInstance.h"

#include <QProcess>
#include <QTcpServer>

using namespace kit;

namespace {

quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

QString program() {
    return QCoreApplication::applicationDirPath() + "/ORVOServer";
}

}  // namespace

class TestProgram : public QObject {
    Q_OBJECT
private slots:
    void singleInstanceInProcess();
    void realProgram();
    void engineStart_data();
    void engineStart();
};

void TestProgram::singleInstanceInProcess() {
    Env env;
    orvo::server::SingleInstance first;
    QVERIFY(first.acquire());
    orvo::server::SingleInstance second;
    QVERIFY(!second.acquire());
}

void TestProgram::realProgram() {
    if (!QFile::exists(program()))
        QSKIP("ORVOServer is not built");
    Env env;
    const quint16 port = freePort();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ORVO_SERVER_PORT", QString::number(port));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("ORVO_TEST_MODE", "1");

    QProcess first;
    first.setProcessEnvironment(environment);
    first.start(program(), {});
    QVERIFY(first.waitForStarted());

    // It generates the installation's site key at its first start; a workstation of this
    // installation is served, once the listener is open.
    // (A connection that comes while the service is still starting is refused: try again.)
    QByteArray key;
    std::unique_ptr<Client> connected;
    QVERIFY(QTest::qWaitFor(
        [&] {
            key = orvo::net::SiteKey::load(orvo::core::Registry(), orvo::net::SiteKey::serverKeyPath());
            if (key.isEmpty())
                return false;
            connected = std::make_unique<Client>(port, key);
            connected->send("ConnectionString");
            (void)QTest::qWaitFor([&] { return !connected->got.isEmpty() || connected->closed; }, 2000);
            return !connected->got.isEmpty();
        },
        15000));
    Client& client = *connected;
    QVERIFY(client.got.first().contains("password", Qt::CaseInsensitive));
    QVERIFY(orvo::core::Secret::isProtected(env.stored("DataPassword")));

    // A second start ends at once, without a word, and the first one goes on.
    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(program(), {});
    QVERIFY(second.waitForFinished(15000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QVERIFY(second.readAllStandardOutput().isEmpty());
    QCOMPARE(first.state(), QProcess::Running);
    client.send("updateProStoreInfoAtOnceZ");
    QVERIFY(client.waitCount(2));
    QCOMPARE(client.got.at(1), QStringLiteral("Z"));

    // The key file an administrator carries to a workstation.
    const QString keyFile = env.dir.filePath("site.key");
    QCOMPARE(QProcess::execute(program(), {"--export-site-key", keyFile}), 0);
    QCOMPARE(orvo::net::SiteKey::readFile(keyFile), key);

    first.kill();
    first.waitForFinished();
}

void TestProgram::engineStart_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("engineUp");
    QTest::addColumn<bool>("commandRuns");
    QTest::newRow("PostgreSQL down") << "PostgreSQL" << false << true;
    QTest::newRow("PostgreSQL up") << "PostgreSQL" << true << false;
    QTest::newRow("SQLite") << "SQLite" << false << false;
}

void TestProgram::engineStart() {
    QFETCH(QString, engine);
    QFETCH(bool, engineUp);
    QFETCH(bool, commandRuns);
    Env env;
    QTcpServer fakeEngine;
    QVERIFY(fakeEngine.listen(QHostAddress::LocalHost));
    const quint16 port = fakeEngine.serverPort();
    if (!engineUp)
        fakeEngine.close();
    const QString marker = env.dir.filePath("engine started");
    env.setting("DataEngine", engine);
    env.setting("DataPort", QString::number(port));
    // A program and its arguments, never a shell: the blank inside the quoted name stays.
    env.setting("DataStartCommand", QString("touch \"%1\"").arg(marker));
    auto server = env.server();  // its start runs startSqlServer
    server->startSqlServer("localhost", "sa", "pw");
    QCOMPARE(QFile::exists(marker), commandRuns);
    QVERIFY(server->serviceRunning());  // the outcome changes nothing
}

QTEST_MAIN(TestProgram)
#include "tst_program.moc"
