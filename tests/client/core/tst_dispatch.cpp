// The main window's command dispatch over a window table: one window of each kind, the refusals
// around the options window, the always-running actions and the window arrangement. The program's
// own table is tested beside it (tests/client).
#include "client/core/FormFactory.h"
#include "client/core/MainClassUi.h"
#include "client/core/frmMain.h"
#include "client/core/var.h"
#include "platform/bar/ActionBar.h"
#include "platform/ui/Launcher.h"
#include "platform/ui/Messages.h"
#include "tests/client/core/ClientTestKit.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSet>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using namespace orvo::client;

using clienttest::messagesShown;
using orvo::ui::Messages;

namespace {

// Tests compare both texts whole with what messagesShown() returns, the carriage return and the
// quotes around the window's name included, so a change of wording in the program has to be made
// here too.
const QString kOptionsOpen = QStringLiteral("正在进行\"选项\"设置，\r请关闭\"选项\"窗口后再进行相应操作！");
const QString kChildrenOpen =
    QStringLiteral("因该操作对所有应用窗口均产生影响，\r请先关闭所有应用窗口后，再进行\"选项\"设置！");

// A window table of a few rows, none with a window of its own: each test gives the windows it needs.
const QList<FormFactory::WindowEntry> kTable = {
    {"cstList", "frmCstList", nullptr},
    {"cstArea", "frmAreaSet", nullptr},
    {"proOutStore", "frmProOutStoreList", nullptr},
    {"option", "frmOption", nullptr},
    {"psnMng", "frmPsnList", nullptr},
    {"dicMng", "frmDicMng", nullptr},
};

}  // namespace

// The fakes note their key when their factory runs, so a test can tell a window that was created
// from one that was only brought forward. Each test gets a new main window and sets up its own
// fakes.
class TestDispatch : public QObject {
    Q_OBJECT

private slots:
    // Messages, Launcher and FormFactory keep static state that outlives a test, so they are reset
    // first. The table goes in after that reset and before the main window loads. If a check here
    // fails, Qt Test does not run the test function itself.
    void init() {
        Messages::reset();
        orvo::ui::Launcher::reset();
        FormFactory::reset();
        FormFactory::setWindowTable(kTable);
        m_created.clear();
        var::warrantList.clear();
        // Marked as loaded while empty: a test starts with a deny-list that names nothing, and the
        // one that needs a refusal fills it itself.
        var::warrantLoaded = true;
        m_main = std::make_unique<frmMain>();
        QVERIFY(m_main->load());
        m_main->show();
    }

    // An about window is a top-level widget and can outlive the main window. Left behind, it would
    // be found by the search in optionsWindowRefusals() and pass for a new one. topLevelWidgets()
    // returns a list of its own, so deleting inside the loop does not disturb the iteration.
    void cleanup() {
        m_main.reset();
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("frmAbout"))
                delete w;
        }
    }

    // Four ways to miss: "proOutStore" has a row but no factory, "bogus" has no row, "CSTLIST"
    // differs from a row by case alone, and "mnuCstMng" names the menu that holds the cstList
    // item.
    void keysWithoutAWindowOpenNothing_data() {
        QTest::addColumn<QString>("key");
        QTest::newRow("window not built yet") << "proOutStore";
        QTest::newRow("unknown key") << "bogus";
        QTest::newRow("keys compare exactly") << "CSTLIST";
        QTest::newRow("a menu, not a command") << "mnuCstMng";
    }
    void keysWithoutAWindowOpenNothing() {
        QFETCH(QString, key);
        // With cstList able to open, a comparison that ignored case would create a window for
        // "CSTLIST" and fail the child count and the m_created check. Without it that row would
        // prove nothing.
        fakeWindow(QStringLiteral("cstList"));
        m_main->dispatch(key);
        QCOMPARE(m_main->getChildCount(), 0);
        QVERIFY(Messages::shown().isEmpty());
        QVERIFY(m_created.isEmpty());
    }

    void oneWindowOfEachKindBroughtToTheFront() {
        fakeWindow(QStringLiteral("cstList"));
        fakeWindow(QStringLiteral("cstArea"));
        // Through the menu item itself.
        QVERIFY(m_main->mainBar()->clickTool(QStringLiteral("mnuCstMng"), QStringLiteral("cstList")));
        // openWindow() looks up the window already open for a key and creates none; it gives null
        // when there is none. The fake sets no object name, so the name checked below comes from
        // its registration.
        QPointer<QWidget> list = FormFactory::openWindow(QStringLiteral("cstList"));
        QVERIFY(list && list->isVisible());
        QCOMPARE(list->objectName(), QStringLiteral("frmCstList"));
        m_main->dispatch(QStringLiteral("cstArea"));
        QCOMPARE(m_main->mdiArea()->activeSubWindow(),
                 m_main->subWindowOf(FormFactory::openWindow(QStringLiteral("cstArea"))));
        m_main->dispatch(QStringLiteral("cstList"));
        QCOMPARE(m_main->getChildCount(), 2);
        // Three commands, two creations: the second cstList found its window open and only
        // activated it.
        QCOMPARE(m_created, (QStringList{QStringLiteral("cstList"), QStringLiteral("cstArea")}));
        QCOMPARE(m_main->mdiArea()->activeSubWindow(), m_main->subWindowOf(list));

        // Closed, it is created afresh by the next command.
        m_main->subWindowOf(list)->close();
        // The closed window is deleted through the event loop, not inside close(), so the test
        // waits until the QPointer clears before it sends the command again.
        QTRY_VERIFY(list.isNull());
        m_main->dispatch(QStringLiteral("cstList"));
        QCOMPARE(m_created.count(QStringLiteral("cstList")), 2);
    }

    // Here the content goes away, not the frame round it: once by close() on the inner widget,
    // once by plain deletion. The child count must fall from 2 to 1 to 0, or an empty frame would
    // stay in the work area and still count as an open window.
    void aChildThatClosesItselfLeavesNoFrame() {
        fakeWindow(QStringLiteral("cstList"));
        fakeWindow(QStringLiteral("cstArea"));
        m_main->dispatch(QStringLiteral("cstList"));
        m_main->dispatch(QStringLiteral("cstArea"));
        QPointer<QWidget> list = FormFactory::openWindow(QStringLiteral("cstList"));
        QPointer<QWidget> area = FormFactory::openWindow(QStringLiteral("cstArea"));
        list->close();
        QTRY_COMPARE(m_main->getChildCount(), 1);
        // Deletion sends no close event, so the frame has to notice it in another way. It happens
        // when the event loop runs, which QTRY_COMPARE sees to.
        area->deleteLater();
        QTRY_COMPARE(m_main->getChildCount(), 0);
        QVERIFY(!FormFactory::openWindow(QStringLiteral("cstList")));
    }

    void aWindowThatRefusesWhileLoadingIsNotShown() {
        // The deny-list names a tool the window lacks: it shows the permission message and
        // unloads itself while it loads.
        var::warrantList = {QStringLiteral("frmPsnList:ActiveBar21:functionBand:noSuchTool")};
        FormFactory::registerForm(QStringLiteral("psnMng"), QStringLiteral("frmPsnList"), [this] {
            m_created << QStringLiteral("psnMng");
            auto* w = new QWidget;
            // The name has to be set before checkWarrant() is called, because the deny-list entry
            // starts with the form's name and could not be matched to a nameless widget.
            w->setObjectName(QStringLiteral("frmPsnList"));
            mainClass::checkWarrant(w);
            return w;
        });
        // A factory may also give no window at all. dispatch() must take the null quietly: no
        // child and no message.
        FormFactory::registerForm(QStringLiteral("dicMng"), QStringLiteral("frmDicMng"),
                                  [] { return nullptr; });
        m_main->dispatch(QStringLiteral("psnMng"));
        m_main->dispatch(QStringLiteral("dicMng"));
        QCOMPARE(m_main->getChildCount(), 0);
        // Two commands but one message: it comes from the permission check of psnMng, and the null
        // from dicMng adds none.
        QCOMPARE(messagesShown(),
                 QStringList{QStringLiteral("对不起，权限错误，请联系管理员重新设置系统权限！")});
        QVERIFY(!FormFactory::openWindow(QStringLiteral("psnMng")));
    }

    void optionsWindowRefusals() {
        fakeWindow(QStringLiteral("cstList"));
        fakeWindow(QStringLiteral("option"));
        // "option" is refused while any other child is open.
        m_main->dispatch(QStringLiteral("cstList"));
        m_main->dispatch(QStringLiteral("option"));
        QCOMPARE(messagesShown(), QStringList{kChildrenOpen});
        QVERIFY(!FormFactory::openWindow(QStringLiteral("option")));
        m_main->subWindowOf(FormFactory::openWindow(QStringLiteral("cstList")))->close();
        // The options window is refused as long as a child is counted, so the next command must
        // wait until the closed one is really gone.
        QTRY_COMPARE(m_main->getChildCount(), 0);

        Messages::reset();
        m_main->dispatch(QStringLiteral("option"));
        QVERIFY(FormFactory::openWindow(QStringLiteral("option")));
        QVERIFY(Messages::shown().isEmpty());

        // While the options window is open every window command is refused ...
        fakeWindow(QStringLiteral("psnMng"));
        // The refusal comes before the look-up of the window: proOutStore, silent when no options
        // window is open, gives the message here as well, and "option" is refused by its own open
        // window instead of being brought forward.
        for (const QString& key : {QStringLiteral("cstList"), QStringLiteral("psnMng"),
                                   QStringLiteral("proOutStore"), QStringLiteral("option")})
            m_main->dispatch(key);
        QCOMPARE(messagesShown(), (QStringList{kOptionsOpen, kOptionsOpen, kOptionsOpen, kOptionsOpen}));
        // The one child is the options window itself.
        QCOMPARE(m_main->getChildCount(), 1);

        // ... and help, about and the arrangement still work.
        QTemporaryDir installation;
        // An empty page is enough, as the test only looks at which file the launcher was asked to
        // open. The temporary folder is removed when the test function ends.
        QVERIFY(QDir(installation.path()).mkpath(QStringLiteral("help")));
        QFile help(installation.filePath(QStringLiteral("help/orvoc.html")));
        QVERIFY(help.open(QIODevice::WriteOnly));
        help.close();
        orvo::ui::Launcher::setInstallationFolder(installation.path());
        // Clears the four refusals above, so that the empty list below speaks for the next four
        // commands alone.
        Messages::reset();
        m_main->dispatch(QStringLiteral("content"));
        m_main->dispatch(QStringLiteral("websit"));
        m_main->dispatch(QStringLiteral("about"));
        m_main->dispatch(QStringLiteral("mnuC"));
        QVERIFY(Messages::shown().isEmpty());
        // Of the four commands only "content" and "websit" reach the launcher, in that order.
        // "about" opens a window of the program and "mnuC" arranges the children.
        QCOMPARE(orvo::ui::Launcher::calls().size(), 2);
        QCOMPARE(orvo::ui::Launcher::calls().at(0).kind, orvo::ui::LaunchCall::OpenHelp);
        QVERIFY(orvo::ui::Launcher::calls().at(0).target.endsWith(QLatin1String("orvoc.html")));
        QCOMPARE(orvo::ui::Launcher::calls().at(1).kind, orvo::ui::LaunchCall::OpenUrl);
        QWidget* about = nullptr;
        // The about window is no MDI child, so it is searched for among the top-level widgets by
        // its object name.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("frmAbout") && w->isVisible())
                about = w;
        }
        QVERIFY(about);
        QCOMPARE(about->windowTitle(), QStringLiteral("关于 Veltracon ORVO"));
    }

    // A new child's frame opens at the size its content asks for, wide enough for its whole title,
    // and never larger than the frame's work area.
    void childFramesOpenWhole_data() {
        QTest::addColumn<QSize>("content");
        QTest::addColumn<QString>("title");
        QTest::newRow("content larger than a default frame") << QSize(500, 300) << "客户资料";
        QTest::newRow("long title, little content") << QSize(20, 20) << QString(40, QChar(0x5BA2));
        QTest::newRow("content larger than the work area") << QSize(3000, 2000) << "客户资料";
    }
    void childFramesOpenWhole() {
        QFETCH(QSize, content);
        QFETCH(QString, title);
        // The work area lies inside these 1024 x 768 pixels, so content of 3000 x 2000 cannot fit
        // whatever the bars take up.
        m_main->resize(1024, 768);
        FormFactory::registerForm(QStringLiteral("cstList"), QStringLiteral("frmCstList"), [content, title] {
            auto* w = new QWidget;
            w->setWindowTitle(title);
            auto* layout = new QVBoxLayout(w);
            auto* body = new QWidget;
            // The minimum size goes up through the layout into the window's size hint, which is
            // what the frame is measured against below.
            body->setMinimumSize(content);
            layout->addWidget(body);
            return w;
        });
        m_main->dispatch(QStringLiteral("cstList"));
        QWidget* window = FormFactory::openWindow(QStringLiteral("cstList"));
        QMdiSubWindow* frame = m_main->subWindowOf(window);
        QVERIFY(frame);
        const QSize area = m_main->mdiArea()->viewport()->size();
        QVERIFY(frame->width() <= area.width() && frame->height() <= area.height());
        // The lower bound holds only for content that fits. For 3000 x 2000 the work area wins and
        // the window stays smaller than its hint, so only the upper bound above and the title are
        // checked.
        if (content.width() < area.width() && content.height() < area.height()) {
            QVERIFY(window->width() >= window->sizeHint().width());
            QVERIFY(window->height() >= window->sizeHint().height());
        }
        QVERIFY(clienttest::titleWidth(frame) <= clienttest::titleRoom(frame));
    }

    void windowArrangement() {
        fakeWindow(QStringLiteral("cstList"));
        fakeWindow(QStringLiteral("cstArea"));
        m_main->resize(800, 600);
        m_main->dispatch(QStringLiteral("cstList"));
        m_main->dispatch(QStringLiteral("cstArea"));
        const QRect area = m_main->mdiArea()->viewport()->rect();
        // The list comes in order of creation, cstList at 0 and cstArea at 1, and is kept through
        // all three arrangements so that the indexes go on meaning the same windows.
        auto subs = m_main->mdiArea()->subWindowList();
        QCOMPARE(subs.size(), 2);

        // Stacked one above the other: both take the full width, so their tops must differ.
        m_main->dispatch(QStringLiteral("mnuH"));
        for (QMdiSubWindow* sub : subs)
            QCOMPARE(sub->width(), area.width());
        QCOMPARE(subs.at(0)->y() == subs.at(1)->y(), false);

        // Side by side: both take the full height, so their left edges must differ.
        m_main->dispatch(QStringLiteral("mnuV"));
        for (QMdiSubWindow* sub : subs)
            QCOMPARE(sub->height(), area.height());
        QCOMPARE(subs.at(0)->x() == subs.at(1)->x(), false);

        subs.at(0)->showMinimized();
        m_main->dispatch(QStringLiteral("mnuA"));
        // QRect::bottom() is the last row inside the rectangle, one less than top plus height: in
        // an area 500 pixels high, a minimised window resting on the lower edge has its bottom at
        // 499.
        QCOMPARE(subs.at(0)->geometry().bottom(), area.height() - 1);
    }

private:
    // Registers a factory for the key and opens nothing; the widget is made when a command asks
    // for it. The form name is looked up by key, so the key should have a row in kTable.
    void fakeWindow(const QString& key) {
        FormFactory::registerForm(key, FormFactory::formName(key), [this, key] {
            m_created << key;
            auto* w = new QWidget;
            w->setWindowTitle(key);
            return w;
        });
    }

    std::unique_ptr<frmMain> m_main;
    // The keys in the order their factories ran, with a repeat for each new creation. Emptied by
    // init().
    QStringList m_created;
};

ORVO_TEST_MAIN(TestDispatch)
#include "tst_dispatch.moc"
