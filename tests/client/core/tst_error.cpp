// The error dialog, the self-closing notice, the status text and the busy wait.
#include "client/core/MainClassUi.h"
#include "client/core/frmAlert.h"
#include "client/core/frmError.h"
#include "client/core/frmMain.h"
#include "client/core/var.h"
#include "platform/core/Ticker.h"
#include "platform/db/DbError.h"
#include "tests/support/TestMain.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include <stdexcept>

using namespace orvo::client;

using orvo::core::Ticker;

// Time stands still unless a test moves it with Ticker::advance() or calls something that waits,
// so ticks can be counted exactly. What the dialogs showed is read back from their static records.
class TestError : public QObject {
    Q_OBJECT

private slots:
    // Set once, before a test can start a ticker: with real time a slow machine could let a notice
    // run out between two lines.
    void initTestCase() { Ticker::setManual(true); }

    void init() {
        // Several tests compare the whole record of errors or notices, so nothing may be left over
        // from the test before.
        frmError::reset();
        frmAlert::reset();
    }

    void errorDialog_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("procName");
        QTest::newRow("database error") << 3021 << "ORVO.Recordset"
                                        << "没有当前记录"
                                        << "doSave";
        // With empty texts the details must still have all four lines, each with its label and
        // nothing after it. The number keeps its minus sign.
        QTest::newRow("negative number, empty texts") << -2147467259 << ""
                                                      << ""
                                                      << "";
    }
    void errorDialog() {
        QFETCH(int, number);
        QFETCH(QString, source);
        QFETCH(QString, description);
        QFETCH(QString, procName);
        // The checks sit in the handler, so without this flag the test would pass when no dialog
        // came up. A failed check there leaves only the lambda, yet Qt Test still records the
        // failure.
        bool seen = false;
        frmError::setTestHandler([&](frmError& dialog) {
            seen = true;
            QCOMPARE(dialog.windowTitle(), QStringLiteral("系统错误提示"));
            QCOMPARE(dialog.infoText(), QStringLiteral("您在运行中出现错误！\n\n如果出现严重错误，请联系 ") +
                                            mainClass::supportAddress());
            QCOMPARE(dialog.detailText().split(QLatin1Char('\n')),
                     (QStringList{QStringLiteral("错 误 号: ") + QString::number(number),
                                  QStringLiteral("错 误 源: ") + source,
                                  QStringLiteral("错误描述: ") + description,
                                  QStringLiteral("错误模块: ") + procName}));
            // Opens collapsed: the details lie below the visible area.
            QVERIFY(!dialog.isExpanded());
            // Measured before the first click, as the base for the growth when expanded and for
            // the return to the same height.
            const int collapsed = dialog.height();
            QVERIFY(dialog.details()->geometry().top() >= collapsed);
            QTest::mouseClick(dialog.detailButton(), Qt::LeftButton);
            QVERIFY(dialog.isExpanded());
            QVERIFY(dialog.details()->geometry().bottom() < dialog.height());
            // Twips become pixels at 15 to one, so a difference of 1500 twips would be 100 pixels.
            // The growth is compared, not the full height.
            QCOMPARE(dialog.height() - collapsed, (frmError::ExpandedTwips - frmError::CollapsedTwips) / 15);
            QTest::mouseClick(dialog.detailButton(), Qt::LeftButton);
            QCOMPARE(dialog.height(), collapsed);
            QTest::keyClick(&dialog, Qt::Key_Escape);
            QVERIFY(!dialog.isVisible());
        });
        mainClass::showError(number, source, description, procName);
        QVERIFY(seen);
        QCOMPARE(frmError::shown().size(), 1);
        QCOMPARE(frmError::shown().first().procName, procName);
    }

    // The key goes to the dialog itself, not to a button. Visibility is read inside the handler,
    // while the dialog surely still exists.
    void enterClosesTheErrorDialog() {
        bool closed = false;
        frmError::setTestHandler([&](frmError& dialog) {
            QTest::keyClick(&dialog, Qt::Key_Return);
            closed = !dialog.isVisible();
        });
        mainClass::showError(orvo::db::DbError(5, QStringLiteral("src"), QStringLiteral("desc")),
                             QStringLiteral("p"));
        QVERIFY(closed);
    }

    // showError() is called with a DbError and twice with a std::exception, the second of which is
    // really a DbError. All three must end up in the same record, in order of the calls.
    void errorsOfEveryKind() {
        mainClass::showError(
            orvo::db::DbError(3704, QStringLiteral("ORVO.Connection"), QStringLiteral("closed")),
            QStringLiteral("getWarrant"));
        // The reference keeps the temporary alive to the end of the function, and its static type
        // selects the std::exception overload.
        const std::exception& plain = std::runtime_error("boom");
        mainClass::showError(plain, QStringLiteral("doPrint"));
        const orvo::db::DbError db(42, QStringLiteral("db"), QStringLiteral("as exception"));
        // The cast hides the type from the overload choice but, being to a reference, cuts nothing
        // off. Number 42 and source "db" must still arrive, so the object's real type has to be
        // looked at.
        mainClass::showError(static_cast<const std::exception&>(db), QStringLiteral("x"));
        QCOMPARE(frmError::shown().size(), 3);
        QCOMPARE(frmError::shown().at(0).number, 3704);
        QCOMPARE(frmError::shown().at(0).procName, QStringLiteral("getWarrant"));
        QCOMPARE(frmError::shown().at(1).description, QStringLiteral("boom"));
        QCOMPARE(frmError::shown().at(2).number, 42);
        QCOMPARE(frmError::shown().at(2).source, QStringLiteral("db"));
    }

    // A running program keeps no history of its errors and notices; only tests read one.
    void nothingKeptOutsideTestMode() {
        // The variable is taken away only for the two calls that would otherwise be recorded.
        qunsetenv("ORVO_TEST_MODE");
        frmError::record(
            ShownError{1, QStringLiteral("ORVO"), QStringLiteral("boom"), QStringLiteral("x"), {}});
        mainClass::showAlert(QStringLiteral("保存成功!"), false, true, false);
        QPointer<frmAlert> alert = frmAlert::current();
        // Put back before the first QVERIFY: a failed check returns at once, and the tests after
        // this one would then run without test mode.
        qputenv("ORVO_TEST_MODE", "1");
        QVERIFY(alert && alert->isVisible());
        // No time passes here, so the notice would not close by itself and has to be unloaded by
        // hand.
        frmAlert::unloadCurrent();
        QVERIFY(frmError::shown().isEmpty());
        QVERIFY(frmAlert::shown().isEmpty());
    }

    // A tick is 1000 ms: after 3000 the notice has had three and still stands, and the fourth
    // closes it. Closing may hide or delete it, so the QPointer is tested for both.
    void noticeClosesItselfAtTheFourthTick() {
        mainClass::showAlert(QStringLiteral("保存成功!"));
        QPointer<frmAlert> first = frmAlert::current();
        QVERIFY(first && first->isVisible());
        Ticker::advance(3000);
        QVERIFY(first && first->isVisible());
        // A second notice replaces the first and counts its own four ticks.
        mainClass::showAlert(QStringLiteral("第二"));
        QTRY_VERIFY(first.isNull() || !first->isVisible());
        QPointer<frmAlert> second = frmAlert::current();
        QVERIFY(second);
        QCOMPARE(second->text(), QStringLiteral("第二"));
        // If the second notice carried on the first one's count of three, its own first tick would
        // close it. It must last through three more and go at the fourth.
        Ticker::advance(3000);
        QVERIFY(second && second->isVisible());
        Ticker::advance(1000);
        QVERIFY(second.isNull() || !second->isVisible());
        QCOMPARE(frmAlert::shown(), (QStringList{QStringLiteral("保存成功!"), QStringLiteral("第二")}));
    }

    void noticeWithoutAutoCloseStays() {
        mainClass::showAlert(QStringLiteral("留着"), true, false, false);
        QPointer<frmAlert> alert = frmAlert::current();
        // Ten ticks, well past the four that close an ordinary notice. After them the close button
        // must still work.
        Ticker::advance(10000);
        QVERIFY(alert && alert->isVisible());
        QTest::mouseClick(alert->closeButton(), Qt::LeftButton);
        QVERIFY(alert.isNull() || !alert->isVisible());
    }

    void noticeMeasures() {
        mainClass::showAlert(QStringLiteral("一行"));
        frmAlert* one = frmAlert::current();
        QCOMPARE(one->size(), frmAlert::windowSizeFor(one->label()->size()));
        // At 15 twips a pixel the window is 80 pixels wider and, in the next check, 60 pixels
        // higher than its text.
        QCOMPARE(one->width() - one->label()->width(), 1200 / 15);
        QCOMPARE(one->height() - one->label()->height(), 900 / 15);
        // Copied now because the next notice replaces this one, after which the pointer may no
        // longer be used.
        const int oneLine = one->height();
        const int oneLabel = one->label()->height();
        QVERIFY(one->label()->alignment() & Qt::AlignHCenter);
        // The close button sits 100 twips above the bottom edge, centred.
        QCOMPARE(one->closeButton()->geometry().bottom() + 1, one->height() - 100 / 15);
        QCOMPARE(one->closeButton()->x(), (one->width() - one->closeButton()->width()) / 2);
        mainClass::showAlert(QStringLiteral("一行\n两行"));
        frmAlert* two = frmAlert::current();
        // One line more of text: the window grows by exactly that, still 900 twips over the text.
        QVERIFY(two->label()->height() > oneLabel);
        QCOMPARE(two->height() - oneLine, two->label()->height() - oneLabel);
    }

    void noticeKeptOnScreen_data() {
        QTest::addColumn<QPoint>("wanted");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QPoint>("placed");
        const QSize w(200, 100);
        QTest::newRow("inside") << QPoint(10, 10) << w << QPoint(10, 10);
        QTest::newRow("left and top") << QPoint(-50, -5) << w << QPoint(0, 0);
        // On a screen of 1024 x 768 a window of 200 x 100 at (900, 700) would end at (1100, 800),
        // so it moves back to 1024 - 200 = 824 and 768 - 100 = 668.
        QTest::newRow("right and bottom") << QPoint(900, 700) << w << QPoint(824, 668);
        // Shows which edge wins when both cannot be kept: the left rule alone would give 0, but
        // the right edge is brought in last, so x becomes -976 and the left part is cut off.
        QTest::newRow("wider than the screen")
            << QPoint(-10, 0) << QSize(2000, 100) << QPoint(1024 - 2000, 0);
    }
    void noticeKeptOnScreen() {
        QFETCH(QPoint, wanted);
        QFETCH(QSize, window);
        QFETCH(QPoint, placed);
        // The screen size is passed in, so the result does not depend on the machine's display.
        QCOMPARE(frmAlert::keepOnScreen(wanted, window, QSize(1024, 768)), placed);
    }

    void clicksAndKeysOnTheNotice_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("closes");
        QTest::newRow("surface") << "surface" << true;
        QTest::newRow("text") << "text" << true;
        // The one place where a click leaves the notice open.
        QTest::newRow("icon") << "icon" << false;
        QTest::newRow("key") << "key" << true;
    }
    void clicksAndKeysOnTheNotice() {
        QFETCH(QString, where);
        QFETCH(bool, closes);
        mainClass::showAlert(QStringLiteral("点击"));
        QPointer<frmAlert> alert = frmAlert::current();
        // The surface is hit three pixels inside the top right corner. The icon click is sent to
        // the notice at a point within the icon's rectangle, so the notice must tell the two apart
        // by position, while the text click goes to the label.
        if (where == QLatin1String("surface"))
            QTest::mouseClick(alert, Qt::LeftButton, {}, QPoint(alert->width() - 3, 3));
        else if (where == QLatin1String("text"))
            QTest::mouseClick(alert->label(), Qt::LeftButton);
        else if (where == QLatin1String("icon"))
            QTest::mouseClick(alert, Qt::LeftButton, {}, alert->icon()->geometry().center());
        else
            QTest::keyClick(alert, Qt::Key_A);
        QCOMPARE(alert.isNull() || !alert->isVisible(), closes);
    }

    void statusText() {
        frmMain main;
        QCOMPARE(mainClass::statusText(), QStringLiteral("Ready"));
        mainClass::setStatus(QStringLiteral("服务器正更新数据，请等待..."));
        QCOMPARE(mainClass::statusText(), QStringLiteral("服务器正更新数据，请等待..."));
        // With the second argument true the text is dropped and the status goes back to "Ready".
        mainClass::setStatus(QStringLiteral("ignored"), true);
        QCOMPARE(mainClass::statusText(), QStringLiteral("Ready"));

        // A delay shows the text meanwhile and "Ready" afterwards.
        QString during;
        // setStatus() with a delay returns only when the delay is over, so the text in between can
        // be seen only from a tick. The probe fires at 1000 ms, halfway through the 2000.
        Ticker probe(1000);
        connect(&probe, &Ticker::tick, this, [&] { during = mainClass::statusText(); });
        probe.start();
        mainClass::setStatus(QStringLiteral("稍候"), false, 2000);
        QCOMPARE(during, QStringLiteral("稍候"));
        QCOMPARE(mainClass::statusText(), QStringLiteral("Ready"));
    }

    // waitTicks() moves manual time itself, otherwise it would never end here. Even a wait of 0
    // must move it: from 0 to at least 1, after which 500 more gives at least 501, past the bound
    // of the last check.
    void waitTicksPassesTime() {
        const qint64 before = Ticker::manualNow();
        mainClass::waitTicks(0);
        QVERIFY(Ticker::manualNow() > before);
        mainClass::waitTicks(500);
        QVERIFY(Ticker::manualNow() > before + 500);
    }
};

ORVO_TEST_MAIN(TestError)
#include "tst_error.moc"
