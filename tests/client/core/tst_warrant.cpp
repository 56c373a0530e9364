// The rights tree, the built-in default deny-list and the permission check on windows.
#include "client/core/DefaultWarrant.h"
#include "client/core/MainClassUi.h"
#include "client/core/WarrantLookup.h"
#include "client/core/frmClient.h"
#include "client/core/frmMain.h"
#include "client/core/var.h"
#include "platform/bar/ActionBar.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Messages.h"
#include "tests/client/core/ClientTestKit.h"
#include "tests/support/TestMain.h"

#include <QListWidget>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSet>
#include <QtTest>

using namespace orvo::client;

using clienttest::messagesShown;
using orvo::client::DefaultWarrant;
using orvo::ui::Messages;

namespace {

// The refusal text is compared exactly, so a change of wording in the client must be made here
// too. It appears once per refused window, however many entries would have followed the one that
// failed.
const QString kDenied = QStringLiteral("对不起，权限错误，请联系管理员重新设置系统权限！");
const QString kExit = QStringLiteral("确实要退出ORVO吗？");

// A list window with the toolbar its deny-list entries name.
QWidget* makeListWindow(const QString& name) {
    using namespace orvo::bar;
    // The form has no parent, so the caller settles its lifetime: one test hands it to the main
    // window, the others hold it in a QPointer because a refusal can destroy it.
    auto* form = new QWidget;
    // The object name is what toolOf() searches for, and it is the second part of the entries that
    // name this bar.
    auto* bar = new ActionBar(form, QStringLiteral("ActiveBar21"));
    // Both bands carry the same three tool keys. A test can therefore tell an entry that denies a
    // tool in one band from one that would wrongly deny the key everywhere.
    bar->build({
        {QStringLiteral("functionBand"),
         BandKind::Toolbar,
         QString(),
         {button(QStringLiteral("add"), QStringLiteral("新增")),
          button(QStringLiteral("modify"), QStringLiteral("修改")),
          button(QStringLiteral("del"), QStringLiteral("删除"))}},
        {QStringLiteral("mnuBand"),
         BandKind::Popup,
         QString(),
         {button(QStringLiteral("add"), QStringLiteral("新增")),
          button(QStringLiteral("modify"), QStringLiteral("修改")),
          button(QStringLiteral("del"), QStringLiteral("删除"))}},
    });
    // The name registered here is the one the tests write as the first part of an entry.
    orvo::ui::FormRegistry::add(form, name);
    return form;
}

// Gives null when the form has no such bar, so callers verify the result before they use it.
orvo::bar::Tool* toolOf(QWidget* form, const QString& band, const QString& key) {
    auto* bar = form->findChild<orvo::bar::ActionBar*>(QStringLiteral("ActiveBar21"));
    return bar ? bar->tool(band, key) : nullptr;
}

}  // namespace

// Checks the chain from the rights tree to the tools a user sees: the tree's keys make up the
// default list, an entry is resolved to a tool on an open window, and the permission check hides
// the tools or refuses the window. The tests share the global deny-list, its loaded flag, the
// message record and the end-of-program handler. Each test that depends on the list must fill it
// before the window is checked or loaded.
class TestWarrant : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before every test function and again before every data row, so no row sees
    // the list or messages of the one before.
    void init() {
        Messages::reset();
        var::warrantList.clear();
        // An empty list that counts as loaded denies nothing; with this flag false even an
        // unlisted window is refused.
        var::warrantLoaded = true;
        // The handler counts the request instead of ending the process, so a test can answer Yes
        // to the exit question and go on checking.
        frmClient::setEndProgramHandler([this] { ++m_ended; });
        m_ended = 0;
    }

    void rightsTreeIsConsistentWithTheDefaultList() {
        const auto& tree = DefaultWarrant::rightsTree();
        // The size is pinned: adding or removing a node needs a change here as well.
        QCOMPARE(tree.size(), 103);
        QCOMPARE(tree.first().key, QStringLiteral("headContent"));
        QString written;
        QSet<QString> keys;
        for (const auto& node : tree) {
            QVERIFY2(!keys.contains(node.key), qPrintable(node.key));
            keys.insert(node.key);
            // The first node is only a heading. Its key is no entry, so it is left out of the
            // written list.
            if (node.number >= 2) {
                QVERIFY(node.key.endsWith(QLatin1Char(',')));
                // A parent's number is smaller than its child's, which rules out cycles and leads
                // every node back to the first one.
                QVERIFY(node.parent >= 1 && node.parent < node.number);
                written += node.key;
            }
        }
        // Every key names exactly one node: it occurs once in what the whole tree writes.
        for (const auto& node : tree) {
            // The count is a plain substring search, which is why each key must end in a comma:
            // "x:add," is not found inside "x:addNew,", whereas "x:add" would be.
            if (node.number >= 2)
                QCOMPARE(written.count(node.key), 1);
        }
        QCOMPARE(DefaultWarrant::oneLine(), written);

        const QString text = DefaultWarrant::text();
        QVERIFY(text.endsWith(QStringLiteral(",\r\n")));
        // The text ends with a line break, so splitting leaves an empty last piece, which must be
        // skipped for last() to be a real entry.
        const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.first(), QStringLiteral("frmMain:mainBar:bandMnu:mnuCstMng,"));
        QCOMPARE(lines.last(), QStringLiteral("frmMain:mainBar:mnuSysMng:warrantSet,"));
        // Every entry of the default list is a well-formed four-part entry, and none repeats.
        QCOMPARE(QSet<QString>(lines.begin(), lines.end()).size(), lines.size());
        // The trailing comma is cut off before the split, so "frmMain:mainBar:bandMnu:mnuCstMng,"
        // gives exactly four parts.
        for (const QString& line : lines)
            QVERIFY2(line.chopped(1).split(QLatin1Char(':')).size() == 4, qPrintable(line));
    }

    // Node numbers count from 1. The present text is looked for inside the node's key and not
    // compared with all of it, because one node may deny several tools.
    void mendedEntriesDenyWhatTheirNodeMeans_data() {
        QTest::addColumn<int>("node");
        QTest::addColumn<QString>("present");
        QTest::addColumn<QString>("absent");
        QTest::newRow("sales order: customer detail's order pane")
            << 14 << QStringLiteral("frmCstDetail:ActiveBar21:myBand:order,")
            << QStringLiteral("frmCstDetail.AciterBar21");
        QTest::newRow("ingot relocation edit")
            << 47 << QStringLiteral("frmIngotChangePosDetail:ActiveBar21:myBand:edit,")
            << QStringLiteral("frmIngotOutDetail:ActiveBar21:myBand:edit,");
        QTest::newRow("die statistics on the main window")
            << 83 << QStringLiteral("frmMain:mainBar:mnuModelTotal:curModelTotal,")
            << QStringLiteral("frmmodelFixList:ActiveBar21:functionBand:del,");
        QTest::newRow("die test statistics")
            << 87 << QStringLiteral("frmMain:mainBar:mnuModelTotal:modelTestTotal,")
            << QStringLiteral("frmmodelFixList");
    }
    void mendedEntriesDenyWhatTheirNodeMeans() {
        QFETCH(int, node);
        QFETCH(QString, present);
        QFETCH(QString, absent);
        // Numbers start at 1 and the list at 0: node 14 is read from index 13.
        const QString key = DefaultWarrant::rightsTree().at(node - 1).key;
        QVERIFY2(key.contains(present), qPrintable(key));
        QVERIFY2(!key.contains(absent), qPrintable(key));
    }

    // One entry resolved against open windows: a list inside the main window, as an MDI child.
    void entriesResolveOnOpenWindows_data() {
        QTest::addColumn<QString>("entry");
        // The enum travels as an int, so the column needs no metatype of its own. The third column
        // is the part of the entry that could not be found, empty on success.
        QTest::addColumn<int>("miss");
        QTest::addColumn<QString>("missing");
        QTest::newRow("list tool") << "frmCstList:ActiveBar21:functionBand:del" << int(WarrantMiss::None)
                                   << "";
        // All four parts differ in case from the real names here, so each comparison along the way
        // has to ignore case.
        QTest::newRow("any case") << "FRMCSTLIST:activebar21:MNUBAND:Del" << int(WarrantMiss::None) << "";
        QTest::newRow("frame menu") << "frmMain:mainBar:mnuCstMng:cstList" << int(WarrantMiss::None) << "";
        QTest::newRow("no such window")
            << "frmNone:ActiveBar21:functionBand:del" << int(WarrantMiss::Form) << "frmNone";
        QTest::newRow("no such control")
            << "frmCstList:mainBar:functionBand:del" << int(WarrantMiss::Control) << "mainBar";
        // The control exists, unlike in the row before, but it is a plain list widget. That must
        // be reported as a different miss from a control that is absent.
        QTest::newRow("control without bands")
            << "frmCstList:List:functionBand:del" << int(WarrantMiss::NotABar) << "List";
        QTest::newRow("no such band")
            << "frmCstList:ActiveBar21:myBand:del" << int(WarrantMiss::Band) << "myBand";
        QTest::newRow("no such tool")
            << "frmCstList:ActiveBar21:functionBand:order" << int(WarrantMiss::Tool) << "order";
        // The frame does not lend its children's controls.
        QTest::newRow("child's bar from the frame")
            << "frmMain:ActiveBar21:functionBand:del" << int(WarrantMiss::Control) << "ActiveBar21";
    }
    void entriesResolveOnOpenWindows() {
        QFETCH(QString, entry);
        QFETCH(int, miss);
        QFETCH(QString, missing);
        frmMain main;
        // The deny-list is still empty from init(), so the main window loads without a refusal.
        QVERIFY(main.load());
        QWidget* list = makeListWindow(QStringLiteral("frmCstList"));
        (new QListWidget(list))->setObjectName(QStringLiteral("List"));
        main.showChild(list);

        const QStringList parts = entry.split(QLatin1Char(':'));
        const WarrantLookup r = resolveWarrantEntry(parts[0], parts[1], parts[2], parts[3]);
        QCOMPARE(int(r.miss), miss);
        QCOMPARE(r.missing, missing);
        QCOMPARE(r.ok(), miss == int(WarrantMiss::None));
        if (r.ok()) {
            QVERIFY(r.tool);
            // The tool keeps its own spelling: the entry's "Del" finds the tool "del", hence the
            // lower case on both sides.
            QCOMPARE(r.tool->key().toLower(), parts[3].toLower());
            QCOMPARE(r.tool->bandName().toLower(), parts[2].toLower());
        } else {
            QVERIFY(!r.tool);
            QVERIFY(r.describe().contains(missing));
        }
        // The cast selects the overload that takes a window instead of a name. A null window
        // counts as a missing form.
        QCOMPARE(int(resolveWarrantEntry(static_cast<QWidget*>(nullptr), parts[1], parts[2], parts[3]).miss),
                 int(WarrantMiss::Form));
    }

    void checkWarrantOnAListWindow_data() {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("hidden");  // band/tool
        QTest::addColumn<bool>("refused");

        QTest::newRow("form name in any letter case")
            << QStringList{QStringLiteral("frmmodelFixList:ActiveBar21:functionBand:del")}
            << QStringList{QStringLiteral("functionBand/del")} << false;
        QTest::newRow("both bands")
            << QStringList{QStringLiteral("frmModelFixList:ActiveBar21:functionBand:add"),
                           QStringLiteral("frmModelFixList:ActiveBar21:mnuBand:add")}
            << QStringList{QStringLiteral("functionBand/add"), QStringLiteral("mnuBand/add")} << false;
        // A malformed entry is skipped and does not refuse the window, unlike a four-part entry
        // whose target is missing.
        QTest::newRow("three parts ignored")
            << QStringList{QStringLiteral("frmModelFixList:ActiveBar21:del")} << QStringList{} << false;
        QTest::newRow("five parts ignored")
            << QStringList{QStringLiteral("frmModelFixList:ActiveBar21:functionBand:del:x")} << QStringList{}
            << false;
        // The name is not trimmed, so this entry belongs to no window and has no effect.
        QTest::newRow("blank before the window name never matches")
            << QStringList{QStringLiteral(" frmModelFixList:ActiveBar21:functionBand:del")} << QStringList{}
            << false;
        // The tool named here does not exist, so the row would be refused if entries of other
        // windows were resolved at all.
        QTest::newRow("other window's entries")
            << QStringList{QStringLiteral("frmCstList:ActiveBar21:functionBand:nothing")} << QStringList{}
            << false;
        QTest::newRow("blank entries")
            << QStringList{QString(), QStringLiteral("   ")} << QStringList{} << false;
        // Entries are applied in order up to the first failure: "add" is already hidden,
        // "noSuchTool" refuses the window, and "del" is never reached and stays visible.
        QTest::newRow("missing tool stops the rest")
            << QStringList{QStringLiteral("frmModelFixList:ActiveBar21:functionBand:add"),
                           QStringLiteral("frmModelFixList:ActiveBar21:functionBand:noSuchTool"),
                           QStringLiteral("frmModelFixList:ActiveBar21:functionBand:del")}
            << QStringList{QStringLiteral("functionBand/add")} << true;
        QTest::newRow("missing band")
            << QStringList{QStringLiteral("frmModelFixList:ActiveBar21:mnuModelTotal:curModelTotal")}
            << QStringList{} << true;
        QTest::newRow("missing control")
            << QStringList{QStringLiteral("frmModelFixList:ActiveBar99:functionBand:add")} << QStringList{}
            << true;
    }
    void checkWarrantOnAListWindow() {
        QFETCH(QStringList, entries);
        QFETCH(QStringList, hidden);
        QFETCH(bool, refused);
        var::warrantList = entries;
        QPointer<QWidget> form = makeListWindow(QStringLiteral("frmModelFixList"));
        const bool applied = mainClass::checkWarrant(form);
        QCOMPARE(applied, !refused);
        // A refused window is marked as unloaded but still exists at this point, so its tools can
        // be examined below.
        QCOMPARE(mainClass::wasUnloaded(form), refused);
        QCOMPARE(messagesShown(), refused ? QStringList{kDenied} : QStringList{});
        // All six tools are checked, not just the listed ones, so a tool hidden by mistake fails
        // too. For "functionBand/del", the "del" of mnuBand must remain visible.
        for (const QString& band : {QStringLiteral("functionBand"), QStringLiteral("mnuBand")}) {
            for (const QString& key :
                 {QStringLiteral("add"), QStringLiteral("modify"), QStringLiteral("del")}) {
                orvo::bar::Tool* tool = toolOf(form, band, key);
                QVERIFY(tool);
                const bool denied = hidden.contains(band + QLatin1Char('/') + key);
                QCOMPARE(tool->isVisible(), !denied);
                QCOMPARE(tool->isEnabled(), !denied);
            }
        }
        delete form.data();
    }

    void aListNeverLoadedLetsNoGuardedWindowOpen() {
        // The list is empty as well, so only this flag separates a failed load from a user with no
        // restrictions.
        var::warrantLoaded = false;
        QPointer<QWidget> form = makeListWindow(QStringLiteral("frmCstList"));
        QVERIFY(!mainClass::checkWarrant(form));
        QVERIFY(mainClass::wasUnloaded(form));
        QCOMPARE(messagesShown(), QStringList{kDenied});
        // The window is destroyed only once events are processed, so the check has to wait while
        // the event loop runs.
        QTRY_VERIFY(form.isNull());
    }

    void defaultListOnTheMainWindow_data() {
        QTest::addColumn<QString>("band");
        QTest::addColumn<QString>("tool");
        QTest::addColumn<bool>("visibleByDefault");
        const QString menuBar = QStringLiteral("bandMnu");
        for (const char* m :
             {"mnuCstMng", "mnuSelMng", "mnuStoMng", "mnuModelMng", "reportTool", "mnuSysMng"})
            QTest::newRow(m) << menuBar << QString::fromLatin1(m) << false;
        for (const char* m :
             {"mnuProcure", "mnuPinchMng", "mnuOxColorMng", "mnuSelfSet", "mnuWindow", "mnuHelp"})
            QTest::newRow(m) << menuBar << QString::fromLatin1(m) << true;
        QTest::newRow("die statistics item")
            << QStringLiteral("mnuModelTotal") << QStringLiteral("curModelTotal") << false;
        QTest::newRow("roles") << QStringLiteral("mnuSysMng") << QStringLiteral("warrantSet") << false;
        QTest::newRow("ingot balance")
            << QStringLiteral("instoreExistsReport") << QStringLiteral("instoreIngotExists") << false;
        QTest::newRow("options") << QStringLiteral("mnuSelfSet") << QStringLiteral("option") << true;
        QTest::newRow("about") << QStringLiteral("mnuHelp") << QStringLiteral("about") << true;
    }
    void defaultListOnTheMainWindow() {
        QFETCH(QString, band);
        QFETCH(QString, tool);
        QFETCH(bool, visibleByDefault);
        // Each row runs for an ordinary user with the default list and for an administrator, whose
        // list is empty. For "mnuCstMng" the expected visibility is false, then true.
        for (const bool administrator : {false, true}) {
            // init() runs once per row, not per pass of this loop, so the messages are cleared
            // here again.
            Messages::reset();
            var::warrantList =
                administrator ? QStringList{} : DefaultWarrant::entries(DefaultWarrant::oneLine());
            frmMain main;
            QVERIFY(main.load());
            QVERIFY(Messages::shown().isEmpty());
            orvo::bar::Tool* t = main.mainBar()->tool(band, tool);
            QVERIFY(t);
            const bool expected = administrator || visibleByDefault;
            QCOMPARE(t->isVisible(), expected);
            QCOMPARE(t->isEnabled(), expected);
        }
    }

    void missingToolOnTheMainWindowFailsClosed() {
        // A deny-list that names a tool the main window lacks. "No" to the exit question keeps
        // the program, but every tool the rights tree guards is then denied.
        var::warrantList = {QStringLiteral("frmMain:mainBar:mnuCstMng:cstArea"),
                            QStringLiteral("frmMain:mainBar:mnuCstMng:noSuchTool"), QString()};
        // The answers are used in the order of the questions: OK closes the refusal, No declines
        // to exit.
        Messages::queueAnswers({orvo::ui::AnswerOK, orvo::ui::AnswerNo});
        frmMain main;
        // Loading reports failure even though the window stays and the program goes on.
        QVERIFY(!main.load());
        QCOMPARE(messagesShown(), (QStringList{kDenied, kExit}));
        QCOMPARE(m_ended, 0);
        QVERIFY(!mainClass::wasUnloaded(&main));
        // Each entry is already split into its four parts; positions 2 and 3 are the band and the
        // tool. The loop covers tools the deny-list never mentioned, since after a failure the
        // list can't be relied on.
        for (const QStringList& entry : DefaultWarrant::entriesFor(QStringLiteral("frmMain"))) {
            orvo::bar::Tool* t = main.mainBar()->tool(entry.at(2), entry.at(3));
            QVERIFY2(t, qPrintable(entry.join(QLatin1Char(':'))));
            QVERIFY(!t->isVisible());
            QVERIFY(!t->isEnabled());
        }
        // Tools outside the rights tree keep working, so the denial does not spread to the whole
        // menu bar.
        QVERIFY(main.mainBar()->tool(QStringLiteral("bandMnu"), QStringLiteral("mnuSelfSet"))->isVisible());
        QVERIFY(main.mainBar()->tool(QStringLiteral("mnuSelfSet"), QStringLiteral("option"))->isEnabled());
    }

    void missingToolOnTheMainWindowAndYesEndsTheProgram() {
        // Here the band is missing and not the tool; both lead to the same two questions.
        var::warrantList = {QStringLiteral("frmMain:mainBar:noBand:cstList")};
        Messages::queueAnswers({orvo::ui::AnswerOK, orvo::ui::AnswerYes});
        frmMain main;
        QVERIFY(!main.load());
        // Exactly one request to end the program is expected, and the window counts as unloaded,
        // in contrast to the answer No.
        QCOMPARE(m_ended, 1);
        QVERIFY(mainClass::wasUnloaded(&main));
    }

private:
    // Raised by the handler set in init() and put back to zero there for each run.
    int m_ended = 0;
};

ORVO_TEST_MAIN(TestWarrant)
#include "tst_warrant.moc"
