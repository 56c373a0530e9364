// The main window: its menus, background, exit question and F1, and the small services it
// carries (key sounds, the report preview's toolbar, the log clearing).
#include "client/core/DE.h"
#include "client/core/FormFactory.h"
#include "client/core/MainClassUi.h"
#include "client/core/frmAlert.h"
#include "client/core/frmClient.h"
#include "client/core/frmError.h"
#include "client/core/frmMain.h"
#include "client/core/var.h"
#include "platform/bar/ActionBar.h"
#include "platform/ui/Launcher.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Sound.h"
#include "tests/support/TestMain.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

#include <memory>

using namespace orvo::client;

using orvo::ui::Messages;

namespace {

// A child window that asks before it closes; it refuses while `refuse` is set.
class StubbornWindow : public QWidget {
public:
    // Read afresh at each close attempt, so a test can change it between two attempts on the same
    // window.
    bool refuse = false;

protected:
    // An ignored close event makes QWidget::close() return false and leaves the window open. That
    // is how a single child can hold up the closing of the whole main window.
    void closeEvent(QCloseEvent* event) override {
        if (refuse)
            event->ignore();
        else
            event->accept();
    }
};

// A child window that asks whether to save before it closes, and notes which window was in
// front while it asked.
class AskingWindow : public QWidget {
public:
    // Both pointers are borrowed: the main window and the list must still exist when this window
    // is asked to close.
    AskingWindow(frmMain* main, QList<bool>* inFront) : m_main(main), m_inFront(inFront) {}

protected:
    void closeEvent(QCloseEvent* event) override {
        // The position is noted before the question goes up. The entry is true only if the active
        // sub-window holds this widget and is also the last in stacking order, which Qt lists from
        // bottom to top. With no active sub-window the entry is false.
        QMdiSubWindow* active = m_main->mdiArea()->activeSubWindow();
        m_inFront->append(active && active->widget() == this &&
                          m_main->mdiArea()->subWindowList(QMdiArea::StackingOrder).last() == active);
        // The answer is dropped and the window closes whatever it is. Only the fact that the
        // question was put matters to the test, which counts the messages.
        Messages::show(QStringLiteral("是否保存当前记录!"), orvo::ui::Buttons::YesNo);
        event->accept();
    }

private:
    frmMain* m_main;
    QList<bool>* m_inFront;
};

// A child window that wants the given size.
class SizedWindow : public QWidget {
public:
    // The size is only a wish, reported through sizeHint(). The frame the window ends up in may be
    // smaller, as it must be for a wish larger than the area.
    explicit SizedWindow(QSize wanted) : m_wanted(wanted) {}
    QSize sizeHint() const override { return m_wanted; }

private:
    QSize m_wanted;
};

// The window is made without a parent; the callers hand it to showChild().
QWidget* sized(int width, int height) {
    return new SizedWindow(QSize(width, height));
}

}  // namespace

// Drives real frmMain and frmClient objects. Messages, sounds and launches are recorded by their
// services and read back by the tests. That record is static and shared by the tests, so init()
// empties it before each one; var::colorDepth and var::isSound are not among the things it sets.
class TestMain : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // The two variables name files in the temporary folder and are set before the first window
        // is built.
        qputenv("ORVO_USER_SETTINGS", m_dir.filePath(QStringLiteral("user.ini")).toUtf8());
        qputenv("ORVO_MACHINE_SETTINGS", m_dir.filePath(QStringLiteral("machine.ini")).toUtf8());
        // The handler counts instead of ending the process, so a test can close the main window
        // and go on to check the result. It is set once for the whole run and captures this
        // object, which outlives the test functions.
        frmClient::setEndProgramHandler([this] { ++m_ended; });
        frmClient::setServerPort(1);
    }

    // QtTest calls this before each test function and before each row of a data-driven one, so no
    // row sees messages, launches or sounds left by the row before.
    void init() {
        Messages::reset();
        orvo::ui::Launcher::reset();
        orvo::ui::Sound::reset();
        FormFactory::reset();
        m_ended = 0;
        // The list is emptied but marked as loaded, so the tests start from a list that counts as
        // read and holds nothing.
        var::warrantList.clear();
        var::warrantLoaded = true;
    }

    void menuBarInOrder() {
        frmMain main;
        QVERIFY(main.load());
        QCOMPARE(main.windowTitle(), QStringLiteral("ORVO"));
        // The captions are compared as one list, so a menu that is added, dropped, renamed or
        // moved fails the test. The ampersands that mark the access keys are part of the text.
        QStringList captions;
        for (orvo::bar::Tool* tool : main.mainBar()->band(QStringLiteral("bandMnu"))->tools())
            captions << tool->caption();
        QCOMPARE(captions, (QStringList{QStringLiteral("客户(&C)"), QStringLiteral("销售(&M)"),
                                        QStringLiteral("采购(&G)"), QStringLiteral("库存(&T)"),
                                        QStringLiteral("挤压"), QStringLiteral("着色"),
                                        QStringLiteral("模具(&T)"), QStringLiteral("报表工具(&R)"),
                                        QStringLiteral("个人设置(&P)"), QStringLiteral("系统设置(&S)"),
                                        QStringLiteral("窗口(&W)"), QStringLiteral("帮助(&H)")}));
        // The panels of the bottom band are compared by key, in their order; only the status
        // panel's text is checked, below.
        QStringList status;
        for (orvo::bar::Tool* tool : main.mainBar()->band(QStringLiteral("bottomBand"))->tools())
            status << tool->key();
        QCOMPARE(status, (QStringList{QStringLiteral("status"), QStringLiteral("numlock"),
                                      QStringLiteral("captionLock"), QStringLiteral("insert"),
                                      QStringLiteral("date")}));
        QCOMPARE(main.mainBar()->tool(QStringLiteral("bottomBand"), QStringLiteral("status"))->text(),
                 QStringLiteral("Ready"));
    }

    void backgroundByColourDepth_data() {
        // The border lies between 16 and 24 bits: at 16 the background stays unpainted, at 24 and
        // 32 it is painted.
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("painted");
        QTest::newRow("16 bits") << 16 << false;
        QTest::newRow("24 bits") << 24 << true;
        QTest::newRow("32 bits") << 32 << true;
    }
    void backgroundByColourDepth() {
        QFETCH(int, depth);
        QFETCH(bool, painted);
        // The depth is set before the window is built and loaded, so it is in place whenever the
        // choice is made.
        var::colorDepth = depth;
        frmMain main;
        main.load();
        QCOMPARE(main.backgroundPainted(), painted);
        // Qt gives a brush made from a picture the style TexturePattern, so this looks at the real
        // background and not only at what backgroundPainted() reports. Comparing with `painted`
        // also proves that no picture is there at 16 bits.
        QCOMPARE(main.mdiArea()->background().style() == Qt::TexturePattern, painted);
    }

    void exitQuestion() {
        auto client = std::make_unique<frmClient>();
        // The QPointer turns null if the window is destroyed on closing. The delete at the end
        // then does nothing, and otherwise it frees the window.
        QPointer<frmMain> main = new frmMain;
        main->load();
        main->show();
        auto* child = new StubbornWindow;
        child->refuse = true;
        main->showChild(child);
        // This notice is left open on purpose: the last part checks that a successful exit takes
        // it away.
        mainClass::showAlert(QStringLiteral("保存成功!"), false, true, false);

        // No: everything stays.
        Messages::queueAnswers({orvo::ui::AnswerNo});
        QVERIFY(!main->close());
        QCOMPARE(Messages::shown().last().text, QStringLiteral("确实要退出ORVO吗？"));
        QCOMPARE(main->getChildCount(), 1);
        QCOMPARE(m_ended, 0);

        // Yes, but a child refuses to close: the program goes on.
        Messages::queueAnswers({orvo::ui::AnswerYes});
        QVERIFY(!main->close());
        QVERIFY(main->isVisible());
        QCOMPARE(m_ended, 0);

        // Yes: the children close, the notice goes, the connection window ends the program.
        child->refuse = false;
        Messages::queueAnswers({orvo::ui::AnswerYes});
        QVERIFY(main->close());
        QCOMPARE(m_ended, 1);
        QVERIFY(client->sCloseForm);
        QVERIFY(!frmAlert::current());
        // The user is asked once only. This other wording of the question must not follow the one
        // already answered with Yes.
        QVERIFY(Messages::shown().last().text != QStringLiteral("您确实要关闭应用程序吗?"));
        delete main.data();
    }

    // The main window's frame lies on the screen's work area, and every child opens wholly inside
    // the main window's work area, however many are open already.
    void windowsOpenInsideTheirArea() {
        frmMain main;
        QVERIFY(main.load());
        main.show();
        // The frame has its real position and size only once the window system has shown the
        // window; the pending events after it let the layout settle before anything is measured.
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QCoreApplication::processEvents();
        QVERIFY(main.screen()->availableGeometry().contains(main.frameGeometry()));
        // Sub-windows are children of the viewport, so their geometry and this rectangle share one
        // coordinate system. A sub-window's geometry includes its title bar and border, so the
        // check covers the whole frame.
        const QRect area = main.mdiArea()->viewport()->rect();
        // The sizes mix small windows with ones that nearly fill the area or exceed it. In an area
        // of 800 by 600 the fifth asks for 1600 by 1200 and has to be cut down, while the seventh
        // asks for 790 by 590 and leaves just 10 pixels to shift it. No window is closed in
        // between, so the last one opens over seven others.
        const QSize sizes[] = {{300, 200},
                               {area.width() / 2, area.height() / 2},
                               {area.width() - 40, 150},
                               {200, area.height() - 40},
                               {area.width() * 2, area.height() * 2},
                               {400, 300},
                               {area.width() - 10, area.height() - 10},
                               {250, 250}};
        for (const QSize& size : sizes) {
            QWidget* child = sized(size.width(), size.height());
            main.showChild(child);
            QMdiSubWindow* frame = main.subWindowOf(child);
            QVERIFY2(area.contains(frame->geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                      .arg(frame->x())
                                                                      .arg(frame->y())
                                                                      .arg(frame->width())
                                                                      .arg(frame->height())));
        }
    }

    // Closing a child brings back the one the user came from; closing the program puts each
    // window that asks its question in front while it asks.
    void closingGoesBackToThePreviousWindow() {
        auto client = std::make_unique<frmClient>();
        QPointer<frmMain> main = new frmMain;
        main->load();
        main->show();
        QWidget* a = sized(200, 150);
        QWidget* b = sized(200, 150);
        QWidget* c = sized(200, 150);
        for (QWidget* w : {a, b, c})
            main->showChild(w);
        // After a, b and c have opened in turn, showing a and then c again makes the order of use
        // c, a, b, latest first. Closing c must therefore lead to a, although b was opened just
        // before c.
        main->showChild(a);
        main->showChild(c);
        c->close();
        QCoreApplication::processEvents();
        QCOMPARE(main->mdiArea()->activeSubWindow(), main->subWindowOf(a));
        // Hiding counts like closing here: the hidden window is passed over and b, the next in
        // order of use, comes forward.
        a->hide();
        QCoreApplication::processEvents();
        QCOMPARE(main->mdiArea()->activeSubWindow(), main->subWindowOf(b));

        QList<bool> inFront;
        main->showChild(new AskingWindow(main, &inFront));
        main->showChild(new AskingWindow(main, &inFront));
        // With b in front, neither asking window is active when the closing starts. An entry can
        // be true only if the main window brings that child forward before closing it.
        main->showChild(b);
        // The Yes goes to the exit question and the two No answers to the children's questions
        // about saving, which makes the three messages counted below.
        Messages::queueAnswers({orvo::ui::AnswerYes, orvo::ui::AnswerNo, orvo::ui::AnswerNo});
        QVERIFY(main->close());
        QCOMPARE(Messages::shown().size(), 3);
        QCOMPARE(inFront, (QList<bool>{true, true}));
        delete main.data();
    }

    // F1 opens the client's page of the help the build installs beside the programs.
    void f1OpensTheHelpFile() {
        const QFileInfo help(QCoreApplication::applicationDirPath() + QStringLiteral("/help/orvoc.html"));
        // The file is checked on disk first, so that a missing help page fails with its path and
        // not as a wrong launch further down.
        QVERIFY2(help.isFile(), qPrintable(help.filePath()));
        orvo::ui::Launcher::setInstallationFolder(QCoreApplication::applicationDirPath());
        auto client = std::make_unique<frmClient>();
        frmMain main;
        main.load();
        main.show();
        // The key goes to the main window itself. The launcher only records the call, so no
        // browser opens during the test.
        QTest::keyClick(&main, Qt::Key_F1);
        QCOMPARE(orvo::ui::Launcher::calls().size(), 1);
        QCOMPARE(orvo::ui::Launcher::calls().first().kind, orvo::ui::LaunchCall::OpenHelp);
        QCOMPARE(orvo::ui::Launcher::calls().first().target, help.absoluteFilePath());
    }

    void keySounds_data() {
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("file");  // empty: nothing plays
        QTest::newRow("off") << false << "7"
                             << "";
        QTest::newRow("digit") << true << "7"
                               << "7.wav";
        // The full stop has a name of its own, dot.wav, where a digit simply becomes the file
        // name.
        QTest::newRow("full stop") << true << "."
                                   << "dot.wav";
        // A blank asks for ".wav", which is not there: silence.
        QTest::newRow("blank") << true << " "
                               << "";
    }
    void keySounds() {
        QFETCH(bool, on);
        QFETCH(QString, typed);
        QFETCH(QString, file);
        QTemporaryDir sounds;
        // Opening for writing creates the files. They stay empty, since playing is only recorded
        // and the name is what counts.
        for (const QString& name : {QStringLiteral("7.wav"), QStringLiteral("dot.wav")}) {
            QFile f(sounds.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        orvo::ui::Sound::setSoundFolder(sounds.path());
        var::isSound = on;
        mainClass::playSound(typed);
        if (file.isEmpty()) {
            QVERIFY(orvo::ui::Sound::played().isEmpty());
        } else {
            QCOMPARE(orvo::ui::Sound::played().size(), 1);
            QCOMPARE(orvo::ui::Sound::played().first(), sounds.filePath(file));
            QCOMPARE(mainClass::soundFileFor(typed), orvo::ui::Sound::played().first());
        }
        // The name is worked out even though no such file exists; a file that is missing only
        // matters when it is to be played.
        if (typed == QLatin1String(" "))
            QCOMPARE(mainClass::soundFileFor(typed), sounds.filePath(QStringLiteral(".wav")));
        // Switched off again for the tests that follow, since init() leaves it alone.
        var::isSound = false;
    }

    void previewToolbar_data() {
        QTest::addColumn<int>("tools");
        // Fourteen tools give the indexes 0 to 13, the highest one checked below. Three give only
        // 0 to 2, so the function must not reach for tools that are not there.
        QTest::newRow("the viewer's fourteen tools") << 14;
        QTest::newRow("a viewer with three tools") << 3;
    }
    void previewToolbar() {
        QFETCH(int, tools);
        QToolBar bar;
        for (int i = 0; i < tools; ++i)
            bar.addAction(QString::number(i));
        mainClass::setPreviewToolbar(&bar);
        const QList<QAction*> actions = bar.actions();
        // One action is added behind the existing ones, so it lands at index 14 in the first row
        // and at index 3 in the second.
        QCOMPARE(actions.size(), tools + 1);
        QVERIFY(!actions.at(0)->isVisible());
        QVERIFY(!actions.at(1)->isVisible());
        QCOMPARE(actions.at(2)->text(), QStringLiteral("打印"));
        QCOMPARE(actions.at(2)->toolTip(), QStringLiteral("开始打印"));
        // These places exist only on the full toolbar. Index 3 is checked because it must stay
        // visible between tools that are changed.
        if (tools > 13) {
            QCOMPARE(actions.at(4)->text(), QStringLiteral("缩小"));
            QCOMPARE(actions.at(5)->text(), QStringLiteral("放大"));
            QCOMPARE(actions.at(8)->text(), QStringLiteral("上一页"));
            QCOMPARE(actions.at(9)->text(), QStringLiteral("下一页"));
            QVERIFY(actions.at(3)->isVisible());
            QVERIFY(!actions.at(12)->isVisible());
            QVERIFY(!actions.at(13)->isVisible());
        }
        QCOMPARE(actions.last()->text(), QStringLiteral(" 页面设置"));
    }

    void clearLogIgnoresEveryFailure() {
        frmError::reset();
        // With the connection closed the clearing cannot reach the database; the failure must
        // neither throw nor show up in frmError.
        DE::cn().close();
        mainClass::clearLog();
        QVERIFY(frmError::shown().isEmpty());
    }

private:
    // The folder is deleted together with this object, so the settings files named in
    // initTestCase() last for the whole run.
    QTemporaryDir m_dir;
    int m_ended = 0;
};

ORVO_TEST_MAIN(TestMain)
#include "tst_main.moc"
