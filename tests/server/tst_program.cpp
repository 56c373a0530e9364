// The program as a whole: the real ORVOServer started headless serves a workstation with all the
// descriptors the system allows it, a second start says that a server is running and ends, the
// site key is exported for workstations; and the local database engine is started only when it
// is down.
#include "tests/support/ServerTestKit.h"
#include "tests/support/TestMain.h"

#include "platform/core/Secret.h"
#include "platform/core/SingleInstance.h"
#include "server/registry/ServerSettings.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>

#include <sys/resource.h>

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

// The soft and hard limits of open descriptors of a running process.
QPair<QString, QString> descriptorLimits(qint64 pid) {
    QFile file(QString("/proc/%1/limits").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    for (const QString& line : QString::fromLatin1(file.readAll()).split('\n')) {
        if (line.startsWith("Max open files")) {
            const QStringList parts = line.mid(14).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
            return {parts.value(0), parts.value(1)};
        }
    }
    return {};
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
    orvo::core::SingleInstance first(QStringLiteral("ORVOServer"));
    QVERIFY(first.acquire());
    orvo::core::SingleInstance second(QStringLiteral("ORVOServer"));
    QVERIFY(!second.acquire());
}

void TestProgram::realProgram() {
    QVERIFY2(QFile::exists(program()), qPrintable("the server program is missing: " + program()));
    Env env;
    const quint16 port = freePort();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ORVO_SERVER_PORT", QString::number(port));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("ORVO_TEST_MODE", "1");

    env.setting("HandshakeSeconds", "1");
    // Started with a low soft limit of descriptors, which it raises to the hard one.
    rlimit saved{};
    QVERIFY(getrlimit(RLIMIT_NOFILE, &saved) == 0);
    rlimit low = saved;
    low.rlim_cur = std::min<rlim_t>(256, saved.rlim_max);
    QVERIFY(setrlimit(RLIMIT_NOFILE, &low) == 0);
    QProcess first;
    first.setProcessEnvironment(environment);
    first.start(program(), {});
    setrlimit(RLIMIT_NOFILE, &saved);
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
    const auto limits = descriptorLimits(first.processId());
    QVERIFY(!limits.first.isEmpty());
    QCOMPARE(limits.first, limits.second);

    // A connection that says nothing is closed once the configured deadline has passed.
    QTcpSocket silent;
    silent.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(silent.waitForConnected(5000));
    QTRY_COMPARE_WITH_TIMEOUT(silent.state(), QAbstractSocket::UnconnectedState, 10000);
    QVERIFY(!client.closed);

    // A second start says that a server is running and ends; the first one goes on.
    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(program(), {});
    QVERIFY(second.waitForFinished(15000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QVERIFY(second.readAllStandardError().contains("already running"));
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
    auto service = env.service();  // its start runs startSqlServer
    QVERIFY(service);
    QFile::remove(marker);
    service->startSqlServer("localhost", "sa", "pw");
    QCOMPARE(QFile::exists(marker), commandRuns);
    QVERIFY(service->serviceRunning());  // the outcome changes nothing
}

ORVO_TEST_MAIN(TestProgram)
#include "tst_program.moc"
