// Waits keep handling events while they wait, and end on their clock or their condition.
#include "platform/core/Ticker.h"
#include "platform/ui/Wait.h"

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
        // Zero and negative counts return without hanging.
        Wait::ticks(0);
        Wait::ticks(-5);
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
        QTimer::singleShot(0, this, [&] { last = "0.4711"; });
        int asked = 0;
        QVERIFY(Wait::until([&] { return last == "0.4711"; }, 1000000,
                            [&] {
                                ++asked;
                                return false;
                            }));
        QCOMPARE(asked, 0);
    }

    void untilAsksAfterItsPasses_data() {
        QTest::addColumn<int>("yesAnswers");
        QTest::newRow("give up at once") << 0;
        QTest::newRow("wait twice more") << 2;
    }
    void untilAsksAfterItsPasses() {
        QFETCH(int, yesAnswers);
        int passes = 0;
        int asked = 0;
        const bool r = Wait::until([&] { return ++passes < 0; }, 10, [&] { return ++asked <= yesAnswers; });
        QVERIFY(!r);
        QCOMPARE(asked, yesAnswers + 1);
        // The condition is tested before the first pass and after each of the 10 (+ fresh count) passes.
        QCOMPARE(passes, 1 + 11 * (yesAnswers + 1));
    }

    void untilTrueAtOnceTouchesNothing() {
        bool handled = false;
        QTimer::singleShot(0, this, [&] { handled = true; });
        QVERIFY(Wait::until([] { return true; }, 0));
        QVERIFY(!handled);
    }
};

QTEST_GUILESS_MAIN(TestWait)
#include "tst_wait.moc"
