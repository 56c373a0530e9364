// The run command's port check: a free port, a server of ours already listening (used as it is),
// and another program holding the port (named, and the run stops). This test program plays the
// listening program; whether it counts as "ours" depends on the server the check is given.
#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTest>
#include "tests/support/TestMain.h"

namespace {

struct Check {
    int status = -1;
    QString output;
};

Check runCheck(quint16 port, const QString& server) {
    QProcess p;
    p.start(QStringLiteral("bash"), {QStringLiteral(ORVO_SERVERPORT_SCRIPT), QString::number(port), server});
    if (!p.waitForFinished(30000))
        return {};
    return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput())};
}

}  // namespace

class TestServerPort : public QObject {
    Q_OBJECT
private slots:
    void freePort() {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        probe.close();
        const Check c = runCheck(port, QStringLiteral("/opt/orvo/ORVOServer"));
        QCOMPARE(c.status, 0);
        QCOMPARE(c.output, QString());
    }

    void heldPort_data() {
        QTest::addColumn<QHostAddress>("address");
        QTest::addColumn<bool>("ours");
        QTest::newRow("our server, IPv4") << QHostAddress(QHostAddress::LocalHost) << true;
        QTest::newRow("our server, any address") << QHostAddress(QHostAddress::Any) << true;
        QTest::newRow("another program, IPv4") << QHostAddress(QHostAddress::LocalHost) << false;
        QTest::newRow("another program, any address") << QHostAddress(QHostAddress::Any) << false;
    }
    void heldPort() {
        QFETCH(QHostAddress, address);
        QFETCH(bool, ours);
        QTcpServer listener;
        QVERIFY(listener.listen(address));
        const QString self = QCoreApplication::applicationFilePath();
        const QString server = ours ? self : QStringLiteral("/opt/orvo/ORVOServer");
        const Check c = runCheck(listener.serverPort(), server);
        const QString pid = QString::number(QCoreApplication::applicationPid());
        QCOMPARE(c.status, ours ? 3 : 1);
        // Either way the holder is named with its process.
        QVERIFY2(c.output.contains(QStringLiteral("process ") + pid), qPrintable(c.output));
        QVERIFY2(c.output.contains(QFileInfo(self).fileName()), qPrintable(c.output));
        QVERIFY2(c.output.contains(QStringLiteral("port %1").arg(listener.serverPort()), Qt::CaseInsensitive),
                 qPrintable(c.output));
        if (!ours)
            QVERIFY2(c.output.contains(QStringLiteral("not by ORVOServer")), qPrintable(c.output));
    }
};

ORVO_TEST_GUILESS_MAIN(TestServerPort)
#include "tst_serverport.moc"
