// The tray-icon control: showing and hiding the icon, its tip and picture, and the events that
// the notification area's mouse messages raise.
#include "platform/ui/Tray.h"

#include <QPixmap>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QtTest>

using orvo::ui::SysTray;

class TestTray : public QObject {
    Q_OBJECT
private slots:
    void showAndHide();
    void tipAndIcon();
    void tipCut_data();
    void tipCut();
    void mouseMessages_data();
    void mouseMessages();
};

void TestTray::showAndHide() {
    SysTray tray;
    QVERIFY(!tray.inTray() && !tray.iconAdded());
    tray.setInTray(false);  // already false: nothing
    QCOMPARE(tray.timesAdded(), 0);
    tray.setInTray(true);
    tray.setInTray(true);  // twice: one icon
    QCOMPARE(tray.timesAdded(), 1);
    QVERIFY(tray.iconAdded());
    tray.setInTray(false);
    QVERIFY(!tray.iconAdded() && !tray.inTray());
    tray.setInTray(true);
    QCOMPARE(tray.timesAdded(), 2);
}

void TestTray::tipAndIcon() {
    SysTray tray;
    QCOMPARE(tray.trayTip(), SysTray::defaultTip());
    QVERIFY(!tray.trayIcon().isNull());
    // While hidden only stored; shown with the next add.
    tray.setTrayTip("服务器");
    QCOMPARE(tray.shownTip(), QString());
    tray.setInTray(true);
    QCOMPARE(tray.shownTip(), QStringLiteral("服务器"));
    QCOMPARE(tray.systemTrayIcon()->toolTip(), QStringLiteral("服务器"));
    tray.setTrayTip(QString());
    QCOMPARE(tray.systemTrayIcon()->toolTip(), QString());

    QPixmap red(16, 16);
    red.fill(Qt::red);
    const QIcon icon(red);
    tray.setTrayIcon(QVariant::fromValue(icon));
    QCOMPARE(tray.trayIcon().cacheKey(), icon.cacheKey());
    // A bitmap or nothing changes nothing.
    tray.setTrayIcon(QVariant::fromValue(red));
    tray.setTrayIcon(QVariant());
    tray.setTrayIcon(QVariant::fromValue(QIcon()));
    QCOMPARE(tray.trayIcon().cacheKey(), icon.cacheKey());
}

void TestTray::tipCut_data() {
    QTest::addColumn<QString>("tip");
    QTest::addColumn<QString>("shown");
    QTest::newRow("70 characters") << QString(70, 'a') << QString(63, 'a');
    QTest::newRow("double-byte characters stay whole")
        << QString(40, QChar(0x4E2D)) << QString(31, QChar(0x4E2D));
    QTest::newRow("short") << "ORVO服务器(ORVO Server)"
                           << "ORVO服务器(ORVO Server)";
}

void TestTray::tipCut() {
    QFETCH(QString, tip);
    QFETCH(QString, shown);
    QCOMPARE(SysTray::cutTip(tip), shown);
}

void TestTray::mouseMessages_data() {
    QTest::addColumn<int>("message");
    QTest::addColumn<QString>("event");  // name(button), or empty for none
    QTest::newRow("move") << 512 << "move";
    QTest::newRow("left down") << 513 << "down(1)";
    QTest::newRow("left up") << 514 << "up(1)";
    QTest::newRow("left double") << 515 << "dbl(1)";
    QTest::newRow("right down") << 516 << "down(2)";
    QTest::newRow("right up") << 517 << "up(2)";
    QTest::newRow("right double") << 518 << "dbl(2)";
    QTest::newRow("middle down") << 519 << "";
    QTest::newRow("middle up") << 520 << "";
}

void TestTray::mouseMessages() {
    QFETCH(int, message);
    QFETCH(QString, event);
    SysTray tray;
    QStringList raised;
    connect(&tray, &SysTray::mouseMove, this,
            [&](int id) { raised << "move" + (id ? QString::number(id) : QString()); });
    connect(&tray, &SysTray::mouseDown, this, [&](int b, int) { raised << QString("down(%1)").arg(b); });
    connect(&tray, &SysTray::mouseUp, this, [&](int b, int) { raised << QString("up(%1)").arg(b); });
    connect(&tray, &SysTray::mouseDblClick, this, [&](int b, int) { raised << QString("dbl(%1)").arg(b); });
    tray.handleTrayMessage(message, 0);
    QCOMPARE(raised, event.isEmpty() ? QStringList() : QStringList{event});
}

QTEST_MAIN(TestTray)
#include "tst_tray.moc"
