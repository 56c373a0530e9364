// The tray-icon control: showing and hiding the icon, its tip and picture, and the events that
// the notification area's mouse messages raise.
#include "platform/ui/Tray.h"
#include "tests/support/TestMain.h"

#include <QPixmap>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QtTest>

using orvo::ui::SysTray;

// The first tests follow the state of the control through its setters. The last one feeds in mouse
// input and compares the signals that come out.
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

// timesAdded() counts how often the icon was really added, not how often setInTray() was called.
// Only a change from hidden to shown raises it, so five calls give a count of 2.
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
    // The new tip is stored, but nothing is shown yet because there is no icon.
    QCOMPARE(tray.shownTip(), QString());
    tray.setInTray(true);
    QCOMPARE(tray.shownTip(), QStringLiteral("服务器"));
    QCOMPARE(tray.systemTrayIcon()->toolTip(), QStringLiteral("服务器"));
    // With the icon shown a change reaches the desktop at once, and an empty tip clears the old
    // text instead of being ignored.
    tray.setTrayTip(QString());
    QCOMPARE(tray.systemTrayIcon()->toolTip(), QString());

    QPixmap red(16, 16);
    red.fill(Qt::red);
    const QIcon icon(red);
    tray.setTrayIcon(QVariant::fromValue(icon));
    // QIcon has no comparison operator. Copies of an icon share its cache key, so equal keys mean
    // the same picture.
    QCOMPARE(tray.trayIcon().cacheKey(), icon.cacheKey());
    // A bitmap or nothing changes nothing.
    tray.setTrayIcon(QVariant::fromValue(red));
    // An empty variant and a null icon are ignored like the bitmap before them, so the control
    // keeps the last real icon.
    tray.setTrayIcon(QVariant());
    tray.setTrayIcon(QVariant::fromValue(QIcon()));
    QCOMPARE(tray.trayIcon().cacheKey(), icon.cacheKey());
}

// The limit is 63 bytes, with a Chinese character counting as two. 40 of them would need 80 bytes;
// 31 take 62, and a 32nd would need 64, so the cut leaves one byte unused instead of splitting a
// character.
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
    // A mouse message of the notification area, or (activation >= 0) an activation of the
    // desktop's icon; the events raised, name(button).
    QTest::addColumn<int>("message");
    QTest::addColumn<int>("activation");
    QTest::addColumn<QStringList>("events");
    QTest::newRow("move") << 512 << -1 << QStringList{"move"};
    QTest::newRow("left down") << 513 << -1 << QStringList{"down(1)"};
    QTest::newRow("left up") << 514 << -1 << QStringList{"up(1)"};
    // A double click raises its own event only, without an extra down.
    QTest::newRow("left double") << 515 << -1 << QStringList{"dbl(1)"};
    QTest::newRow("right down") << 516 << -1 << QStringList{"down(2)"};
    QTest::newRow("right up") << 517 << -1 << QStringList{"up(2)"};
    QTest::newRow("right double") << 518 << -1 << QStringList{"dbl(2)"};
    // The middle button raises nothing, neither here nor as a click from the desktop.
    QTest::newRow("middle down") << 519 << -1 << QStringList();
    QTest::newRow("middle up") << 520 << -1 << QStringList();
    // The desktop tells clicks only: a click is its button's down and up.
    QTest::newRow("desktop left click")
        << 0 << int(QSystemTrayIcon::Trigger) << QStringList{"down(1)", "up(1)"};
    QTest::newRow("desktop right click")
        << 0 << int(QSystemTrayIcon::Context) << QStringList{"down(2)", "up(2)"};
    QTest::newRow("desktop double click") << 0 << int(QSystemTrayIcon::DoubleClick) << QStringList{"dbl(1)"};
    QTest::newRow("desktop middle click") << 0 << int(QSystemTrayIcon::MiddleClick) << QStringList();
}

void TestTray::mouseMessages() {
    QFETCH(int, message);
    QFETCH(int, activation);
    QFETCH(QStringList, events);
    SysTray tray;
    QStringList raised;
    // The id is added to the text only when it is not 0, so the expected plain "move" also checks
    // that the id is 0.
    connect(&tray, &SysTray::mouseMove, this,
            [&](int id) { raised << "move" + (id ? QString::number(id) : QString()); });
    // Only the button is noted; the second argument is left out of the comparison.
    connect(&tray, &SysTray::mouseDown, this, [&](int b, int) { raised << QString("down(%1)").arg(b); });
    connect(&tray, &SysTray::mouseUp, this, [&](int b, int) { raised << QString("up(%1)").arg(b); });
    connect(&tray, &SysTray::mouseDblClick, this, [&](int b, int) { raised << QString("dbl(%1)").arg(b); });
    // A row uses one of the two entry points: -1 selects the mouse message, anything else is
    // passed on as the desktop's activation reason and the message column is ignored.
    if (activation < 0)
        tray.handleTrayMessage(message, 0);
    else
        tray.handleActivation(QSystemTrayIcon::ActivationReason(activation));
    // Compares the order as well: a desktop click must raise down before up.
    QCOMPARE(raised, events);
}

ORVO_TEST_MAIN(TestTray)
#include "tst_tray.moc"
