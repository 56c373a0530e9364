// The server log: lines with their time, kept to a bounded size by rotation however much a
// flood of refused peers writes, readable by the server's account alone, and scrubbed of the
// login.
#include "server/ServerLog.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using orvo::server::ServerLog;

class TestLog : public QObject {
    Q_OBJECT
private slots:
    void linesAndRights();
    void rotation();
    void scrub_data();
    void scrub();
};

void TestLog::linesAndRights() {
    QTemporaryDir dir;
    const QString path = dir.filePath("ORVOServer.log");
    {
        // The inner scope destroys the log before the file is read, so the checks see what a
        // finished log leaves behind.
        ServerLog log(path);
        log.write("first");
        // A line break inside a message becomes a blank, so one write stays one line and the count
        // below is 2.
        log.write("two\nlines");
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QVERIFY(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d first$")
                .match(lines.at(0))
                .hasMatch());
    QVERIFY(lines.at(1).endsWith(" two lines"));
    QCOMPARE(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
             QFileDevice::Permissions());
}

void TestLog::rotation() {
    QTemporaryDir dir;
    const QString path = dir.filePath("ORVOServer.log");
    ServerLog log(path);
    const QString line(1000, 'x');
    // A line takes 20 characters of time and blank, the number, 1000 x and a line end, at least
    // 1022 bytes. Dividing by the smaller 1020 and adding one makes perFile lines always exceed
    // MaxBytes, so each batch forces a rotation. Keep + 2 batches fill the current file and all
    // numbered ones, with enough left over that the oldest must be dropped.
    const int perFile = int(ServerLog::MaxBytes / 1020) + 1;
    for (int i = 0; i < perFile * (ServerLog::Keep + 2); ++i)
        log.write(QString::number(i) + line);
    for (int n = 1; n <= ServerLog::Keep; ++n) {
        QVERIFY(QFile::exists(path + "." + QString::number(n)));
        QVERIFY(QFileInfo(path + "." + QString::number(n)).size() <= ServerLog::MaxBytes);
    }
    QVERIFY(!QFile::exists(path + "." + QString::number(ServerLog::Keep + 1)));
    QVERIFY(QFileInfo(path).size() <= ServerLog::MaxBytes);
    // The newest lines are in the current file, the ones before them in .1.
    QFile current(path);
    QVERIFY(current.open(QIODevice::ReadOnly));
    // The last number written is one below the loop's bound. The x's after it tie the match to a
    // message, not to digits in a time.
    QVERIFY(current.readAll().contains(QByteArray::number(perFile * (ServerLog::Keep + 2) - 1) + "xxx"));
}

void TestLog::scrub_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("secrets");
    QTest::addColumn<QString>("scrubbed");
    QTest::newRow("password in a message")
        << "login failed: pw=s3cr3t!" << QStringList{"s3cr3t!"} << "login failed: pw=***";
    // Order matters: with pw9 replaced first, the whole string would no longer match and the user
    // ID would stay in the text.
    QTest::newRow("whole string first") << "open User ID=u;Password = pw9;x"
                                        << QStringList{"User ID=u;Password = pw9;x", "pw9"} << "open ***";
    QTest::newRow("empty secret changes nothing") << "no login" << QStringList{""} << "no login";
}

void TestLog::scrub() {
    QFETCH(QString, text);
    QFETCH(QStringList, secrets);
    QFETCH(QString, scrubbed);
    QCOMPARE(ServerLog::scrub(text, secrets), scrubbed);
}

ORVO_TEST_GUILESS_MAIN(TestLog)
#include "tst_log.moc"
