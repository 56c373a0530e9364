// The toolbar-and-menu control through its real Qt widgets: a frame with menus and a status line,
// and a list window with a tool bar, a pop-up menu, a status band and a docked pane.
#include "platform/bar/ActionBar.h"
#include "tests/support/TestMain.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

using namespace orvo::bar;

namespace {

// Tests the bar control from the outside: lists of band descriptions go into ActionBar::build(),
// and the tests then look up bands and tools by name, change or click them, and compare the result
// with the real Qt widgets and with the signals caught by spies. The two lists at the top describe
// a main frame and a list window, and Window builds either of them into a shown QMainWindow. Tests
// with special needs, such as a plain QWidget host or a description with faults, build their own
// bar. Windows are created anew in each test, so no state passes from one to the next.
QList<BandDef> frameBands() {
    return {
        {"bandMnu",
         BandKind::MenuBar,
         "主菜单",
         {menu("mnuCstMng", "客户(&C)"), menu("mnuStoMng", "库存(&T)"), menu("mnuSystem", "系统(&S)")}},
        {"mnuCstMng",
         BandKind::SubMenu,
         "客户",
         {button("cstList", "客户资料(&D)"), separator(), button("cstTotal", "客户资料统计(&T)")}},
        // A sub-menu declared before the band it opens.
        {"mnuStoMng",
         BandKind::SubMenu,
         "库存",
         {button("proInStore", "型材入库(&I)"), menu("instoreExistsReport", "结存报表(&E)")}},
        {"instoreExistsReport", BandKind::SubMenu, "结存报表", {button("instoreProExists", "型材结存报表")}},
        {"mnuSystem",
         BandKind::SubMenu,
         "系统",
         {button("start", "启动服务(&S)"), button("stop", "停止服务(&T)")}},
        {"myBand",
         BandKind::Popup,
         "",
         {button("showWin", "显示界面 (&W)"), separator(), button("start", "启动服务(&S)")}},
        {"bottomBand", BandKind::StatusBar, "状态栏", {statusText("status", "Ready"), statusText("date")}},
    };
}

// The repeated keys are deliberate test data. `add`, `del` and `query` stand in both the tool bar
// and the pop-up menu, with `query` checked at the start only in the tool bar, and `cap` stands
// twice within one band. The last argument of the `page` combo makes it editable, which the tests
// with free text depend on.
QList<BandDef> listBands() {
    return {
        {"functionBand",
         BandKind::Toolbar,
         "客户管理",
         {button("add", "新增客户").tip("新增"), button("modify", "修改客户"), button("del", "删除记录"),
          separator(), check("query", "查询客户", true), separator(),
          combo("active", "状态", {"活动", "非活动"}), label("cap", "入库日期"), widget("dateBegin"),
          label("cap", "到")}},
        {"mnuBand",
         BandKind::Popup,
         "",
         {button("add", "新增(&N)"), separator(), button("del", "删除(&D)"), check("query", "查询(&Q)")}},
        {"bottomBand",
         BandKind::StatusBar,
         "",
         {statusText("remark"), separator(), button("first", "首页"), combo("page", "当前页", {}, true),
          button("jump", "跳转")}},
        {"winElement", BandKind::DockedPane, "查询客户", {widget("queryPane")}, Dock::Left},
    };
}

// Owns the window, while `bar` is a plain pointer for use as long as the window lives. The result
// of build() is not kept, so a test that needs it creates its own ActionBar.
struct Window {
    std::unique_ptr<QMainWindow> host = std::make_unique<QMainWindow>();
    ActionBar* bar = nullptr;
    // The window is shown last because a child widget's isVisible() is true only while its
    // ancestors are shown; the visibility checks in the tests would fail without it.
    explicit Window(const QList<BandDef>& bands, const QString& control = "ActiveBar21") {
        bar = new ActionBar(host.get(), control);
        bar->build(bands);
        host->resize(800, 600);
        host->show();
    }
};

}  // namespace

class TestActionBar : public QObject {
    Q_OBJECT
private slots:
    // The rows fix the matching rules: upper and lower case are the same, but a blank in front is
    // not trimmed. `modify` exists in `functionBand` only, so asking `mnuBand` for it shows that a
    // lookup does not fall back to other bands.
    void lookups_data() {
        QTest::addColumn<QString>("band");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("bandThere");
        QTest::addColumn<bool>("toolThere");
        QTest::newRow("exact") << "functionBand"
                               << "add" << true << true;
        QTest::newRow("case of band and tool") << "FUNCTIONband"
                                               << "ADD" << true << true;
        QTest::newRow("pop-up band") << "mnuband"
                                     << "Del" << true << true;
        QTest::newRow("missing tool") << "functionBand"
                                      << "order" << true << false;
        QTest::newRow("tool of another band") << "mnuBand"
                                              << "modify" << true << false;
        QTest::newRow("missing band") << "myBand"
                                      << "add" << false << false;
        QTest::newRow("blank in front") << " functionBand"
                                        << "add" << false << false;
    }
    // The yes-or-no queries and the pointer lookups have to agree, with a null pointer for what is
    // missing. Names are compared in lower case because a row may spell them differently from the
    // declaration.
    void lookups() {
        QFETCH(QString, band);
        QFETCH(QString, key);
        QFETCH(bool, bandThere);
        QFETCH(bool, toolThere);
        Window w(listBands());
        QCOMPARE(w.bar->hasBand(band), bandThere);
        QCOMPARE(w.bar->hasTool(band, key), toolThere);
        QCOMPARE(w.bar->band(band) != nullptr, bandThere);
        Tool* t = w.bar->tool(band, key);
        QCOMPARE(t != nullptr, toolThere);
        if (t) {
            QCOMPARE(t->key().toLower(), key.toLower());
            QCOMPARE(t->bandName().toLower(), band.toLower());
        }
    }

    void menusHangUnderTheirTools() {
        Window w(frameBands(), "mainBar");
        Tool* cst = w.bar->tool("bandMnu", "mnuCstMng");
        QVERIFY(cst && cst->action());
        // Compares pointers: the menu the action opens must be the very QMenu of the band, so that
        // a change made through the band shows up under the tool.
        QCOMPARE(cst->action()->menu(), w.bar->band("mnuCstMng")->menu());
        QVERIFY(w.host->menuBar()->actions().contains(cst->action()));
        QCOMPARE(cst->action()->text(), QString("客户(&C)"));
        // A sub-menu of a sub-menu, declared after the tool that opens it.
        Tool* sub = w.bar->tool("mnuStoMng", "instoreExistsReport");
        QCOMPARE(sub->subBand(), w.bar->band("instoreExistsReport"));
        QCOMPARE(sub->action()->menu(), w.bar->band("instoreExistsReport")->menu());
        // Items keep their order, separators included.
        const QList<QAction*> items = w.bar->band("mnuCstMng")->menu()->actions();
        // The separator takes a place of its own, so two buttons and one separator give three
        // actions, and the second button is at index 2.
        QCOMPARE(items.size(), 3);
        QVERIFY(items[1]->isSeparator());
        QCOMPARE(items[2]->text(), QString("客户资料统计(&T)"));
    }

    // A faulty description makes build() return false, but what is valid in it stays. `myBand` and
    // `MYBAND` count as the same name, so the second is refused and one band remains. The expected
    // warnings are registered before build() runs, and QtTest fails the test if one of them does
    // not come.
    void faultyDescriptionsAreReported() {
        QMainWindow host;
        ActionBar bar(&host);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("declared twice"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("opens nowhere"));
        const bool ok = bar.build({{"myBand", BandKind::Toolbar, "", {menu("x", "X", "nowhere")}},
                                   {"MYBAND", BandKind::Toolbar, "", {}}});
        QVERIFY(!ok);
        QCOMPARE(bar.bands().size(), 1);
        // A menu tool may only open a menu band.
        ActionBar bar2(&host, "other");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("opens tb"));
        // Without a third argument a menu tool opens the band named like its own key, here `tb`,
        // which exists but is a tool bar.
        QVERIFY(!bar2.build(
            {{"m", BandKind::MenuBar, "", {menu("tb", "T")}}, {"tb", BandKind::Toolbar, "", {}}}));
    }

    void stateReachesTheRealWidgets_data() {
        QTest::addColumn<QString>("band");
        QTest::addColumn<QString>("key");
        QTest::newRow("tool bar button") << "functionBand"
                                         << "modify";
        QTest::newRow("tool bar check") << "functionBand"
                                        << "query";
        QTest::newRow("tool bar combo") << "functionBand"
                                        << "active";
        QTest::newRow("pop-up item") << "mnuBand"
                                     << "del";
        QTest::newRow("status text") << "bottomBand"
                                     << "remark";
        QTest::newRow("status button") << "bottomBand"
                                       << "first";
        QTest::newRow("status combo") << "bottomBand"
                                      << "page";
    }
    // Runs one tool through disabling, hiding, restoring and renaming. The widget and action
    // pointers are fetched once at the start, so the test also needs the tool to keep the same
    // objects through these changes.
    void stateReachesTheRealWidgets() {
        QFETCH(QString, band);
        QFETCH(QString, key);
        Window w(listBands());
        Tool* t = w.bar->tool(band, key);
        QVERIFY(t);
        QWidget* shown = t->widget();
        QAction* a = t->action();
        QVERIFY(shown || a);
        // What the user sees is the widget where the tool has one, otherwise its action. Where
        // both exist, the separate checks on `a` below make sure that the action follows too.
        auto visibleNow = [&] { return shown ? shown->isVisible() : a->isVisible(); };
        auto enabledNow = [&] { return shown ? shown->isEnabled() : a->isEnabled(); };
        QVERIFY(visibleNow());
        t->setEnabled(false);
        QVERIFY(!t->isEnabled());
        QVERIFY(!enabledNow());
        if (a)
            QVERIFY(!a->isEnabled());
        t->setVisible(false);
        QVERIFY(!visibleNow());
        if (a)
            QVERIFY(!a->isVisible());
        t->setVisible(true);
        t->setEnabled(true);
        QVERIFY(visibleNow());
        QVERIFY(enabledNow());
        // The new caption is looked for in the label if there is one, else in the action's text.
        // For a combo neither applies, as its caption is not the text it shows, so only caption()
        // is compared.
        t->setCaption("新的");
        if (QLabel* l = t->labelWidget())
            QCOMPARE(l->text(), QString("新的"));
        else if (a && !t->comboBox())
            QCOMPARE(a->text(), QString("新的"));
        QCOMPARE(t->caption(), QString("新的"));
    }

    void clickByKey_data() {
        QTest::addColumn<QString>("band");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("disable");
        QTest::addColumn<bool>("hide");
        QTest::addColumn<bool>("clicked");
        QTest::newRow("tool bar") << "functionBand"
                                  << "add" << false << false << true;
        QTest::newRow("pop-up, other case") << "MNUBAND"
                                            << "ADD" << false << false << true;
        QTest::newRow("status button") << "bottomBand"
                                       << "jump" << false << false << true;
        QTest::newRow("disabled") << "functionBand"
                                  << "del" << true << false << false;
        QTest::newRow("hidden") << "mnuBand"
                                << "del" << false << true << false;
        QTest::newRow("a separator") << "functionBand"
                                     << "bar" << false << false << false;
        QTest::newRow("missing") << "functionBand"
                                 << "nothing" << false << false << false;
    }
    // The return value and the signal must tell the same story: true with exactly one toolClick,
    // or false with none. Disabled and hidden tools refuse the click just as missing ones do.
    void clickByKey() {
        QFETCH(QString, band);
        QFETCH(QString, key);
        QFETCH(bool, disable);
        QFETCH(bool, hide);
        QFETCH(bool, clicked);
        Window w(listBands());
        QSignalSpy spy(w.bar, &ActionBar::toolClick);
        // A key the band does not have leaves `t` null, so such a row changes no state and goes
        // straight to the click.
        if (Tool* t = w.bar->band(band)->hasTool(key) ? w.bar->tool(band, key) : nullptr) {
            if (disable)
                t->setEnabled(false);
            if (hide)
                t->setVisible(false);
        }
        QCOMPARE(w.bar->clickTool(band, key), clicked);
        QCOMPARE(spy.size(), clicked ? 1 : 0);
        if (clicked) {
            // The signal's argument is the tool itself, which the spy holds as a QVariant. It must
            // be the same object a lookup by band and key returns, even when the row uses another
            // case.
            Tool* t = spy.at(0).at(0).value<Tool*>();
            QCOMPARE(t, w.bar->tool(band, key));
            QCOMPARE(t->key().toLower(), key.toLower());
        }
    }

    void mouseOnTheRealButton() {
        Window w(listBands());
        QSignalSpy spy(w.bar, &ActionBar::toolClick);
        // The cast also checks that a tool bar button is really shown as a QToolButton.
        auto* btn = qobject_cast<QToolButton*>(w.bar->tool("functionBand", "modify")->widget());
        QVERIFY(btn);
        // Goes through Qt's mouse handling instead of clickTool(), so it covers the connection
        // from the real button to the bar's signal.
        QTest::mouseClick(btn, Qt::LeftButton);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).value<Tool*>()->key(), QString("modify"));
        // Findable by name in the window, too.
        QCOMPARE(w.host->findChild<QToolButton*>("functionBand.modify"), btn);
    }

    void sameKeyInTwoBands() {
        Window w(frameBands(), "mainBar");
        QSignalSpy spy(w.bar, &ActionBar::toolClick);
        // The tools come in the order their bands were declared: `starts[0]` is the one in
        // `mnuSystem`, `starts[1]` the one in `myBand`. The state checks further down depend on
        // this order.
        const QList<Tool*> starts = w.bar->toolsByKey("start");
        QCOMPARE(starts.size(), 2);
        QVERIFY(starts[0] != starts[1]);
        QVERIFY(w.bar->clickTool("mnuSystem", "start"));
        QVERIFY(w.bar->clickTool("myBand", "start"));
        QCOMPARE(spy.size(), 2);
        QCOMPARE(spy.at(0).at(0).value<Tool*>()->bandName(), QString("mnuSystem"));
        QCOMPARE(spy.at(1).at(0).value<Tool*>()->bandName(), QString("myBand"));
        // Each copy keeps its own state; the bulk setter reaches the bands it is given.
        starts[0]->setEnabled(false);
        QVERIFY(starts[1]->isEnabled());
        // Band names in the list ignore case as well, so `MYBAND` reaches `starts[1]`. The call
        // without a list, just below, reaches both copies and also brings back `starts[0]`,
        // disabled on its own before.
        w.bar->setEnabled("start", false, {"MYBAND"});
        QVERIFY(!starts[1]->isEnabled());
        w.bar->setEnabled("start", true);
        QVERIFY(starts[0]->isEnabled() && starts[1]->isEnabled());
    }

    void checkedIsTheWindowsToSet() {
        Window w(listBands());
        Tool* q = w.bar->tool("functionBand", "query");
        Tool* mq = w.bar->tool("mnuBand", "query");
        QVERIFY(q->isChecked());
        // The tool's own flag and the mark on the action are checked apart, since Qt toggles a
        // checkable action by itself when it is triggered and the two could drift apart.
        QVERIFY(q->action()->isChecked());
        QVERIFY(!mq->isChecked());
        // A click reports the click but leaves the mark as it was; the window decides.
        QVERIFY(w.bar->clickTool("functionBand", "query"));
        QVERIFY(q->isChecked());
        QVERIFY(q->action()->isChecked());
        // Given no bands, the setter reaches both copies of `query`: the tool bar's goes from
        // checked to unchecked, the pop-up's was unchecked already.
        w.bar->setChecked("query", false);
        QVERIFY(!q->action()->isChecked() && !mq->action()->isChecked());
        // Any button can show a mark.
        Tool* add = w.bar->tool("functionBand", "add");
        // `add` was declared with button(), not check(), so its action has to become able to carry
        // a mark at this point.
        add->setChecked(true);
        QVERIFY(add->action()->isChecked());
    }

    void popupBand() {
        Window w(listBands());
        Band* pop = w.bar->band("mnuBand");
        QVERIFY(!pop->isVisible());
        // The pop-up is shown without blocking: the call returns while the menu is still open,
        // which lets the following lines look at it and click in it.
        QVERIFY(w.bar->showPopup("mnuBand", w.host->mapToGlobal(QPoint(50, 50))));
        QVERIFY(pop->menu()->isVisible());
        QVERIFY(pop->isVisible());
        QVERIFY(w.bar->clickTool("mnuBand", "add"));
        w.bar->hidePopup("mnuBand");
        QVERIFY(!pop->isVisible());
        // Both calls below return false for different reasons: `nothing` is no band at all and
        // brings the warning, while `functionBand` exists but is a tool bar and cannot pop up.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no band"));
        QVERIFY(!w.bar->showPopup("nothing"));
        QVERIFY(!w.bar->showPopup("functionBand"));
    }

    void statusTextAndCombos() {
        Window w(frameBands(), "mainBar");
        Tool* status = w.bar->tool("bottomBand", "status");
        QCOMPARE(status->kind(), ToolKind::StatusText);
        QCOMPARE(status->labelWidget()->text(), QString("Ready"));
        status->setCaption("服务器正更新数据，请等待...");
        // Finds the label through the window by its object name, made of band and key, so the text
        // is checked on the widget the status bar really holds.
        QCOMPARE(w.host->statusBar()->findChild<QLabel*>("bottomBand.status")->text(),
                 QString("服务器正更新数据，请等待..."));
        // For a status text the text and the caption are one and the same value, whichever setter
        // wrote it.
        status->setText("Ready");
        QCOMPARE(status->caption(), QString("Ready"));

        Window l(listBands());
        QSignalSpy picks(l.bar, &ActionBar::comboChange);
        Tool* active = l.bar->tool("functionBand", "active");
        QCOMPARE(active->items(), QStringList({"活动", "非活动"}));
        active->setText("非活动");
        QCOMPARE(active->currentIndex(), 1);
        active->setText("没有");  // not an item of a fixed list: nothing selected
        QCOMPARE(active->text(), QString());
        QCOMPARE(picks.size(), 0);  // only the user's picks are reported
        // QComboBox emits activated() for a user's choice and not for changes made by code, so the
        // pick is imitated by emitting it directly. The count going from 0 to 1 shows that
        // comboChange comes from this signal.
        emit active->comboBox()->activated(0);
        QCOMPARE(picks.size(), 1);
        Tool* page = l.bar->tool("bottomBand", "page");
        page->setItems({"1", "2", "3"});
        page->setText("7");  // a free text in an editable combo
        QCOMPARE(page->text(), QString("7"));
        // Created after setText("7"), so the spy counts the single typed key and nothing from the
        // setup.
        QSignalSpy edits(l.bar, &ActionBar::textChange);
        QTest::keyClicks(page->comboBox()->lineEdit(), "2");
        QCOMPARE(edits.size(), 1);
    }

    // A status text set anew (a list's count after a save) asks the bar for a new layout only when
    // the room it needs changed; the bar then asks for as much room as a bar built with that text,
    // and the text shows whole, also when it was set while the window was hidden.
    void statusTextAsksForRoomWhenItChanges_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<bool>("laidOut");
        const QString before = "第 1 页/共 50001 页  共 1000001条记录";
        // Only the last digit changes, 1000001 to 1000002, while 50001 stays. The row expects no
        // new layout, which holds as long as the font gives the digits 1 and 2 the same width.
        QTest::newRow("as wide") << QString(before).replace("1000001", "1000002") << false << false;
        QTest::newRow("wider") << before + "记录" << false << true;
        QTest::newRow("narrower") << "第 1 页/共 1 页  共 3条记录" << false << true;
        QTest::newRow("wider, hidden") << before + "记录" << true << true;
        QTest::newRow("narrower, hidden") << "第 1 页/共 1 页  共 3条记录" << true << true;
    }
    void statusTextAsksForRoomWhenItChanges() {
        QFETCH(QString, text);
        QFETCH(bool, hidden);
        QFETCH(bool, laidOut);
        Window w(listBands());
        Tool* remark = w.bar->tool("bottomBand", "remark");
        remark->setText("第 1 页/共 50001 页  共 1000001条记录");
        QStatusBar* line = w.bar->band("bottomBand")->statusBar();
        // Layout requests are posted events, and handling one may post another, so several rounds
        // are run. They have to be done before the filter is installed, or requests left from the
        // setup would be counted as answers to the new text.
        for (int round = 0; round < 3; ++round)
            QCoreApplication::processEvents();
        struct Requests : QObject {
            int count = 0;
            // Returns false so that the status bar still receives the event. Swallowing it would
            // stop the very layout whose result is measured below.
            bool eventFilter(QObject*, QEvent* e) override {
                count += e->type() == QEvent::LayoutRequest;
                return false;
            }
        } requests;
        // `requests` is declared after `w` and so destroyed before it; Qt drops a destroyed filter
        // object by itself.
        line->installEventFilter(&requests);
        if (hidden)
            w.host->hide();
        remark->setText(text);
        if (hidden)
            w.host->show();
        for (int round = 0; round < 3; ++round)
            QCoreApplication::processEvents();
        QCOMPARE(remark->labelWidget()->text(), text);
        // Left out for the hidden rows, because showing the window again can bring layout requests
        // of its own. There only the resulting sizes are compared.
        if (!hidden)
            QCOMPARE(requests.count > 0, laidOut);
        // A second window that never held the long text gives the sizes to expect. If the first
        // bar kept the room of its old text, the narrower rows would differ here.
        Window fresh(listBands());
        fresh.bar->tool("bottomBand", "remark")->setText(text);
        QCoreApplication::processEvents();
        QStatusBar* freshLine = fresh.bar->band("bottomBand")->statusBar();
        QCOMPARE(line->minimumSizeHint(), freshLine->minimumSizeHint());
        QCOMPARE(line->sizeHint(), freshLine->sizeHint());
        QCOMPARE(remark->labelWidget()->width(),
                 fresh.bar->tool("bottomBand", "remark")->labelWidget()->width());
        // Equal widths alone would not do, as both labels could be cut off alike; the label must
        // also be at least as wide as its text asks for.
        QVERIFY(remark->labelWidget()->width() >= remark->labelWidget()->sizeHint().width());
    }

    void numberCombo() {
        // numberCombo() needs its full name here, since this test method has the same name and
        // would hide the free function.
        Window w({{"bottomBand",
                   BandKind::StatusBar,
                   "",
                   {statusText("remark"), orvo::bar::numberCombo("page", "当前页"),
                    combo("plain", "", {}, true)}}});
        Tool* page = w.bar->tool("bottomBand", "page");
        QComboBox* box = page->comboBox();
        QVERIFY(box && box->isEditable());
        page->setNumbers(9500);
        // Numbers run from 1 while indexes run from 0: index 0 holds 1, index 9499 holds 9500, and
        // two items from index 2 are 3 and 4.
        QCOMPARE(box->count(), 9500);
        QCOMPARE(box->itemText(0), QString("1"));
        QCOMPARE(box->itemText(9499), QString("9500"));
        QCOMPARE(page->items().mid(2, 2), QStringList({"3", "4"}));
        page->setText("17");
        QCOMPARE(page->text(), QString("17"));
        // As wide and high as an empty combo (the room it keeps is wider than any page number), the
        // numbers it holds not measured.
        QComboBox* plain = w.bar->tool("bottomBand", "plain")->comboBox();
        QCOMPARE(box->sizeHint(), plain->sizeHint());
        QCOMPARE(box->minimumSizeHint(), plain->minimumSizeHint());
        QCOMPARE(box->width(), plain->width());
        // Typed numbers complete from the numbers and are reported as typed; a pick from the list too.
        QSignalSpy edits(w.bar, &ActionBar::textChange);
        QSignalSpy picks(w.bar, &ActionBar::comboChange);
        // The spy is already listening, so the count of 3 after typing `940` stands for its three
        // digits and shows that clear() is not reported.
        box->lineEdit()->clear();
        QTest::keyClicks(box->lineEdit(), "940");
        QCOMPARE(edits.size(), 3);
        // 9400 to 9409 also begin with these digits, but the completion must leave the typed text
        // as it is.
        QCOMPARE(page->text(), QString("940"));
        // Choosing the index by code does not emit activated(), so the signal is sent by hand as
        // for a user's pick. Index 41 holds the number 42.
        box->setCurrentIndex(41);
        emit box->activated(41);
        QCOMPARE(picks.size(), 1);
        QCOMPARE(page->text(), QString("42"));
        // Fewer numbers, then none; a plain combo given numbers holds them as texts.
        page->setNumbers(3);
        QCOMPARE(page->items(), QStringList({"1", "2", "3"}));
        // Zero is a valid count and empties the list.
        page->setNumbers(0);
        QCOMPARE(box->count(), 0);
        w.bar->tool("bottomBand", "plain")->setNumbers(2);
        QCOMPARE(plain->count(), 2);
        QCOMPARE(plain->itemText(1), QString("2"));
    }

    void dockedPaneCarriesAWidget() {
        Window w(listBands());
        QSignalSpy closes(w.bar, &ActionBar::bandClose);
        auto* list = new QListWidget;
        list->setObjectName("List");
        // The description only reserves the place `queryPane`; the widget is put in after build()
        // and must end up inside the dock, visible without a further show().
        w.bar->tool("winElement", "queryPane")->setWidget(list);
        QCOMPARE(w.bar->tool("winElement", "queryPane")->widget(), list);
        Band* pane = w.bar->band("winElement");
        QVERIFY(pane->dockWidget()->isAncestorOf(list));
        QVERIFY(list->isVisible());
        pane->setVisible(false);  // the window hides it: no close report
        QVERIFY(!pane->isVisible());
        QCOMPARE(closes.size(), 0);
        pane->setVisible(true);
        // Only a close from the dock itself is reported. The count was still 0 after
        // setVisible(false) and becomes 1 here, and the signal carries the band that was closed.
        pane->dockWidget()->close();  // its own close button
        QCOMPARE(closes.size(), 1);
        QCOMPARE(closes.at(0).at(0).value<Band*>(), pane);
        QVERIFY(!pane->isVisible());

        // A tool bar place carrying a widget, between two labels of the same key.
        auto* date = new QLineEdit;
        Tool* begin = w.bar->tool("functionBand", "dateBegin");
        begin->setWidget(date);
        QCOMPARE(begin->widget(), date);
        QVERIFY(w.bar->band("functionBand")->toolBar()->isAncestorOf(date));
        QVERIFY(date->isVisible());
        // Hiding the tool must hide the widget it carries, not just leave an empty place in the
        // tool bar.
        begin->setVisible(false);
        QVERIFY(!date->isVisible());
        const QList<Tool*> caps = w.bar->toolsByKey("cap");
        // Tools sharing a key within one band come in declared order too, so index 1 is the label
        // after the date field.
        QCOMPARE(caps.size(), 2);
        QCOMPARE(caps[1]->labelWidget()->text(), QString("到"));
    }

    // Without a QMainWindow there are no ready areas for menus and bars, so the bar arranges its
    // bands in a QVBoxLayout on the host. `host` is declared before `bar` and therefore outlives
    // it.
    void plainWidgetHost() {
        QWidget host;
        auto* body = new QLabel("body");
        ActionBar bar(&host, "ActiveBar21");
        QVERIFY(bar.build(
            {{"bandMnu", BandKind::MenuBar, "", {menu("m", "M")}},
             {"m", BandKind::SubMenu, "", {button("help", "帮助")}},
             {"myBand",
              BandKind::Toolbar,
              "",
              {button("save", "保存"), button("print", "打印").disabled(), button("add", "新增").hidden()}},
             {"Band2", BandKind::Toolbar, "", {}, Dock::Bottom, false},
             {"bottomBand", BandKind::StatusBar, "", {statusText("info")}}}));
        bar.setClientWidget(body);
        host.show();
        auto* box = qobject_cast<QVBoxLayout*>(host.layout());
        QVERIFY(box);
        // The menu bar is set as the layout's menu bar and takes no index among its items, which
        // is why the tool bar is at 0 and the client widget at 1.
        QCOMPARE(box->menuBar(), bar.band("bandMnu")->menuBar());
        QCOMPARE(box->indexOf(bar.band("myBand")->toolBar()), 0);
        QCOMPARE(box->indexOf(body), 1);
        // Only the order matters here: the status bar lies somewhere below the client widget.
        QVERIFY(box->indexOf(bar.band("bottomBand")->statusBar()) > box->indexOf(body));
        // States declared at the start reach the real widgets.
        QVERIFY(!bar.tool("myBand", "print")->action()->isEnabled());
        QVERIFY(!bar.tool("myBand", "add")->action()->isVisible());
        // `Band2` was declared with false as its last argument, so it stays hidden even though its
        // host is shown.
        QVERIFY(!bar.band("Band2")->toolBar()->isVisible());
        QVERIFY(!bar.band("Band2")->isVisible());
        QSignalSpy spy(&bar, &ActionBar::toolClick);
        // `print` was declared disabled and refuses the click, so the two clicks that follow give
        // a count of 2. `help` is clicked while its menu is closed.
        QVERIFY(!bar.clickTool("myBand", "print"));
        QVERIFY(bar.clickTool("m", "help"));
        QVERIFY(bar.clickTool("myBand", "save"));
        QCOMPARE(spy.size(), 2);
    }

    void windowsMayGoAwayInTheirClicks_data() {
        QTest::addColumn<QString>("band");
        QTest::addColumn<QString>("key");
        QTest::newRow("tool bar") << "functionBand"
                                  << "add";
        QTest::newRow("pop-up") << "mnuBand"
                                << "del";
        QTest::newRow("status button") << "bottomBand"
                                       << "jump";
    }
    // A click may well close the window it came from, so a slot here deletes the window while
    // toolClick is still being emitted. After the signal, clickTool() must not touch anything that
    // went with the window, and it still has to return true.
    void windowsMayGoAwayInTheirClicks() {
        QFETCH(QString, band);
        QFETCH(QString, key);
        auto* host = new QMainWindow;
        auto* bar = new ActionBar(host);
        bar->build(listBands());
        host->show();
        // A QPointer becomes null when its object is destroyed, which proves that the slot really
        // ran and deleted the window.
        QPointer<QMainWindow> guard(host);
        connect(bar, &ActionBar::toolClick, this, [host](Tool*) { delete host; });
        QVERIFY(bar->clickTool(band, key));
        QVERIFY(guard.isNull());
        // A bar taken away before its window leaves the window working.
        QMainWindow other;
        auto* b2 = new ActionBar(&other);
        b2->build(listBands());
        other.show();
        // The opposite order: the bar goes first, under a window still on screen. Running the
        // event loop afterwards lets the window handle its pending events without the bar.
        delete b2;
        QCoreApplication::processEvents();
    }

    void shortcutsWorkForToolsOfClosedMenus() {
        Window w(listBands());
        QSignalSpy spy(w.bar, &ActionBar::toolClick);
        Tool* del = w.bar->tool("mnuBand", "del");
        // The pop-up menu is never opened in this test, so the key can only work if the tool's
        // action is known to the window outside its menu.
        del->setShortcut(QKeySequence(Qt::Key_F8));
        w.host->activateWindow();
        // Shortcuts are matched for the active window, so sending the key before the window is
        // active would make the test fail at random.
        QVERIFY(QTest::qWaitForWindowActive(w.host.get()));
        QTest::keyClick(w.host.get(), Qt::Key_F8);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).value<Tool*>(), del);
    }
};

ORVO_TEST_MAIN(TestActionBar)
#include "tst_actionbar.moc"
