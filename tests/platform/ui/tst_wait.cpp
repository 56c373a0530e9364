// Waits keep handling events while they wait, and end on their clock or their condition.
#include "platform/core/Ticker.h"
#include "platform/ui/Wait.h"
#include "tests/support/TestMain.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

using orvo::core::Ticker;
using orvo::ui::Wait;

class TestWait : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { Ticker::setManual(false); }

    void ticksHandleEventsAndLastLongerThanAsked() {
        bool handled = false;
        QTimer::singleShot(0, this, [&] { handled = true; });
        QElapsedTimer t;
        t.start();
        orvo::ui::waitTicks(20);
        QVERIFY(handled);
        QVERIFY(t.elapsed() > 20);
        // Zero and negative counts return as soon as the clock has moved on.
        for (const int ms : {0, -5}) {
            const qint64 start = Wait::now();
            Wait::ticks(ms);
            QVERIFY(Wait::now() > start);
        }
    }

    void ticksMoveTheManualClock() {
        Ticker::setManual(true);
        Ticker notice(1000);
        int ticks = 0;
        connect(&notice, &Ticker::tick, this, [&] {
            if (++ticks > 3)
                notice.stop();
        });
        notice.start();
        const qint64 before = Wait::now();
        Wait::ticks(2000);
        QCOMPARE(Wait::now() - before, qint64(2001));
        QCOMPARE(ticks, 2);
        Wait::ticks(5000);
        QCOMPARE(ticks, 4);  // the ticker stopped itself at the fourth tick
    }

    void untilEndsOnItsCondition() {
        QString last;
        QTimer::singleShot(0, this, [&] { last = "start"; });
        QTimer::singleShot(30, this, [&] { last = "0.4711"; });
        int asked = 0;
        QVERIFY(Wait::until([&] { return last == "0.4711"; }, 10000,
                            [&] {
                                ++asked;
                                return false;
                            }));
        QCOMPARE(asked, 0);
    }

    void untilAsksOnceItsPatienceIsOver_data() {
        QTest::addColumn<int>("yesAnswers");
        QTest::newRow("give up at once") << 0;
        QTest::newRow("wait twice more") << 2;
    }
    void untilAsksOnceItsPatienceIsOver() {
        QFETCH(int, yesAnswers);
        int asked = 0;
        QElapsedTimer t;
        t.start();
        const bool r = Wait::until([] { return false; }, 40, [&] { return ++asked <= yesAnswers; });
        QVERIFY(!r);
        QCOMPARE(asked, yesAnswers + 1);
        // Each Yes grants the whole patience again.
        QVERIFY(t.elapsed() >= 40 * (yesAnswers + 1));
    }

    // While nothing happens the wait sleeps: its condition is looked at when events come, not
    // over and over (a spinning wait looks thousands of times in a fraction of a second).
    void untilSleepsWhileNothingHappens() {
        int looks = 0;
        QVERIFY(!Wait::until(
            [&] {
                ++looks;
                return false;
            },
            300));
        QVERIFY2(looks < 50, qPrintable(QString::number(looks)));
    }

    // Driven by hand, the patience runs out on the manual clock, firing the tickers due meanwhile.
    void untilOnTheManualClock() {
        Ticker::setManual(true);
        Ticker poll(50);
        int polls = 0;
        connect(&poll, &Ticker::tick, this, [&] { ++polls; });
        poll.start();
        int asked = 0;
        const qint64 before = Wait::now();
        QVERIFY(!Wait::until([] { return false; }, 1000, [&] { return ++asked < 2; }));
        QCOMPARE(asked, 2);
        QCOMPARE(Wait::now() - before, qint64(2000));
        QCOMPARE(polls, 40);
        // A condition the tickers bring about ends the wait on their clock.
        QVERIFY(Wait::until([&] { return polls >= 45; }, 1000));
        QCOMPARE(Wait::now() - before, qint64(2250));
    }

    void untilTrueAtOnceTouchesNothing() {
        bool handled = false;
        QTimer::singleShot(0, this, [&] { handled = true; });
        QVERIFY(Wait::until([] { return true; }, 0));
        QVERIFY(!handled);
    }
};

ORVO_TEST_GUILESS_MAIN(TestWait)
#include "tst_wait.moc"
