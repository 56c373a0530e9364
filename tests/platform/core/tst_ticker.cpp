/*
 * Drives Ticker on a manual clock, so that time passes only when a test calls advance() and the
 * results do not depend on the speed of the machine. advance() moves the clock, runs the ticks
 * that fall due on the way and returns how many it ran; the handlers note manualNow() to show when
 * each came. The tests lean on one another's clock only through init() and cleanup(), which switch
 * manual mode on and off around each of them. The last test leaves manual mode to check the real
 * timers as well.
 */
#include "platform/core/Ticker.h"
#include "tests/support/TestMain.h"

#include <QSignalSpy>
#include <QStringList>
#include <QTest>

#include <memory>

using namespace orvo::core;

class TestTicker : public QObject {
    Q_OBJECT
private slots:
    // The clock must begin at 0 again here: later tests expect absolute times such as o1000
    // although earlier ones have already advanced far beyond that.
    void init() { Ticker::setManual(true); }
    void cleanup() { Ticker::setManual(false); }

    void advanceFiresEachIntervalInTimeOrder() {
        Ticker poll(50), refresh(500), notice(1000);
        QStringList log;
        connect(&poll, &Ticker::tick, this, [&] { log << QStringLiteral("p%1").arg(Ticker::manualNow()); });
        connect(&refresh, &Ticker::tick, this,
                [&] { log << QStringLiteral("r%1").arg(Ticker::manualNow()); });
        connect(&notice, &Ticker::tick, this, [&] { log << QStringLiteral("n%1").arg(Ticker::manualNow()); });
        notice.start();
        refresh.start();
        poll.start();
        QCOMPARE(Ticker::advance(49), 0);
        QCOMPARE(Ticker::advance(1), 1);
        QCOMPARE(log, QStringList{QStringLiteral("p50")});
        log.clear();
        // From 50 to 1000 the 50 ms ticker fires at 100, 150 ... 1000, which is 19 times, the 500
        // ms one twice and the 1000 ms one once.
        QCOMPARE(Ticker::advance(950), 19 + 2 + 1);
        // At 500 and 1000 several fall due: the one started first fires first.
        QCOMPARE(log.mid(7, 3),
                 (QStringList{QStringLiteral("p450"), QStringLiteral("r500"), QStringLiteral("p500")}));
        // All three fall due at 1000 and fire in the order notice, refresh, poll, as they were
        // started.
        QCOMPARE(log.mid(log.size() - 3),
                 (QStringList{QStringLiteral("n1000"), QStringLiteral("r1000"), QStringLiteral("p1000")}));
        QCOMPARE(Ticker::manualNow(), qint64(1000));
    }

    void handlersMayStopRestartAndDelete() {
        // The deferred refresh: a 500 ms ticker whose 61st tick runs the work and stops it.
        Ticker refresh(500);
        int count = 0, runs = 0;
        connect(&refresh, &Ticker::tick, this, [&] {
            if (++count >= 61) {
                refresh.stop();
                ++runs;
            }
        });
        refresh.start();
        // The 60th tick comes at 30000 and the 61st is due at 30500, so 30499 stops 1 ms short of
        // it.
        QCOMPARE(Ticker::advance(30499), 60);
        QCOMPARE(runs, 0);
        // The span has room for some 200 ticks; stop() inside the handler must drop the rest at
        // once, leaving one.
        QCOMPARE(Ticker::advance(100000), 1);
        QCOMPARE(runs, 1);
        QVERIFY(!refresh.isActive());

        // A handler deleting its own ticker, and one restarting another.
        auto* self = new Ticker(100);
        Ticker other(300);
        int otherTicks = 0;
        connect(self, &Ticker::tick, this, [&] {
            delete self;
            other.start();  // restarts the count of `other` from now (100)
        });
        connect(&other, &Ticker::tick, this, [&] { ++otherTicks; });
        other.start();
        self->start();
        // `other` was due at 300, but the restart at 100 moves it to 400. Only the tick of `self`
        // falls within 350, and the next 50 ms reach 400.
        QCOMPARE(Ticker::advance(350), 1);
        QCOMPARE(otherTicks, 0);
        QCOMPARE(Ticker::advance(50), 1);
        QCOMPARE(otherTicks, 1);
    }

    void nestedAdvanceFromAHandler() {
        // A modal wait opened inside a tick keeps the other tickers running.
        Ticker outer(1000), poll(50);
        QStringList log;
        bool nested = false;
        connect(&poll, &Ticker::tick, this, [&] { log << QStringLiteral("p%1").arg(Ticker::manualNow()); });
        connect(&outer, &Ticker::tick, this, [&] {
            log << QStringLiteral("o%1").arg(Ticker::manualNow());
            if (!nested) {
                nested = true;
                poll.start();
                // The inner call counts its own two ticks, at 1050 and 1100; the outer call
                // returns 1 for its own tick alone.
                QCOMPARE(Ticker::advance(100), 2);
            }
        });
        outer.start();
        QCOMPARE(Ticker::advance(1000), 1);
        QCOMPARE(log,
                 (QStringList{QStringLiteral("o1000"), QStringLiteral("p1050"), QStringLiteral("p1100")}));
        // The outer call was heading for 1000 but must not turn the clock back from 1100.
        QCOMPARE(Ticker::manualNow(), qint64(1100));
        log.clear();
        // From 1100 to 2000 poll fires 18 times and outer once. The `nested` flag keeps the second
        // outer tick from advancing the clock again.
        QCOMPARE(Ticker::advance(900), 18 + 1);
        QCOMPARE(log.filter(QStringLiteral("o")), QStringList{QStringLiteral("o2000")});
    }

    void intervalChangeRestartsCount() {
        Ticker t(1000);
        QSignalSpy spy(&t, &Ticker::tick);
        t.start();
        Ticker::advance(900);
        t.setInterval(200);  // counts from 900 now
        QCOMPARE(Ticker::advance(199), 0);
        QCOMPARE(Ticker::advance(1), 1);
        t.stop();
        QCOMPARE(Ticker::advance(5000), 0);
        QCOMPARE(spy.count(), 1);
    }

    void fireDrivesOneTicker() {
        Ticker t(1000);
        QSignalSpy spy(&t, &Ticker::tick);
        QVERIFY(!t.fire());  // a stopped ticker does not tick
        t.start();
        Ticker::advance(600);
        QVERIFY(t.fire());
        QCOMPARE(spy.count(), 1);
        // fire() came at 600, so the next tick is due at 1600 and no longer at 1000.
        QCOMPARE(Ticker::advance(999), 0);  // the next tick is one interval after the fired one
        QCOMPARE(Ticker::advance(1), 1);
    }

    void switchingModesKeepsRunningTickers() {
        Ticker::setManual(false);
        Ticker t(10);
        QSignalSpy spy(&t, &Ticker::tick);
        t.start();
        Ticker::setManual(true);
        QVERIFY(t.isActive());
        // A ticker started on a real timer is taken over by the manual clock, with ticks at 10, 20
        // and 30.
        QCOMPARE(Ticker::advance(30), 3);
        Ticker::setManual(false);
        QCOMPARE(Ticker::advance(30), 0);  // real timers now
        QVERIFY(spy.wait(5000));           // and a real QTimer drives it
        t.stop();
    }
};

ORVO_TEST_GUILESS_MAIN(TestTicker)
#include "tst_ticker.moc"
