// The keys of a tool bar: Alt and the mnemonic of a button's caption, and Ctrl+S for the button
// `save`, typed anywhere in the window, also in a window laid inside another whose menu or tool
// bar has the same keys.
#include "platform/bar/ActionBar.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTest>

#include <memory>

using namespace orvo::bar;

namespace {

// A window with a line edit, its tool bar `myBand` and what its tools got clicked.
struct WindowToolkeys {
    QMainWindow* window = nullptr;
    ActionBar* bar = nullptr;
    QLineEdit* edit = nullptr;
    QStringList clicked;

    WindowToolkeys(const QList<ToolDef>& tools, QWidget* parent = nullptr) {
        window = new QMainWindow(parent);
        bar = new ActionBar(window);
        bar->build({{"myBand", BandKind::Toolbar, "工具", tools}});
        edit = new QLineEdit(window);
        window->setCentralWidget(edit);
        QObject::connect(bar, &ActionBar::toolClick, window, [this](Tool* t) { clicked << t->key(); });
    }
};

QList<ToolDef> saveTools(const QString& saveCaption) {
    return {button("save", saveCaption), button("print", "打印(&P)"), button("pre", "上一条")};
}

// Types a key into the widget with the focus, as the window system delivers it: shortcuts
// first, then the key press.
void type(int key, Qt::KeyboardModifiers mods) {
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClick(focus, Qt::Key(key), mods);
}

}  // namespace

class TestToolKeys : public QObject {
    Q_OBJECT

private slots:
    void keys_data() {
        QTest::addColumn<QString>("saveCaption");
        QTest::addColumn<QString>("state");  // of the save tool: "", "disabled", "hidden"
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mods");
        QTest::addColumn<QString>("clicked");  // the tool clicked, empty: none
        const int alt = Qt::AltModifier, ctrl = Qt::ControlModifier;
        QTest::newRow("Alt and the mnemonic") << "保存(&S)"
                                              << "" << int(Qt::Key_S) << alt << "save";
        QTest::newRow("another tool's mnemonic") << "保存(&S)"
                                                 << "" << int(Qt::Key_P) << alt << "print";
        QTest::newRow("Ctrl+S saves") << "保存"
                                      << "" << int(Qt::Key_S) << ctrl << "save";
        QTest::newRow("Ctrl+S, a caption with its mnemonic") << "保存(&S)"
                                                             << "" << int(Qt::Key_S) << ctrl << "save";
        QTest::newRow("no mnemonic, no Alt key") << "保存"
                                                 << "" << int(Qt::Key_S) << alt << "";
        QTest::newRow("a letter no caption has") << "保存(&S)"
                                                 << "" << int(Qt::Key_X) << alt << "";
        QTest::newRow("Ctrl and another letter") << "保存(&S)"
                                                 << "" << int(Qt::Key_P) << ctrl << "";
        QTest::newRow("disabled") << "保存(&S)"
                                  << "disabled" << int(Qt::Key_S) << alt << "";
        QTest::newRow("disabled, Ctrl+S") << "保存"
                                          << "disabled" << int(Qt::Key_S) << ctrl << "";
        QTest::newRow("hidden") << "保存(&S)"
                                << "hidden" << int(Qt::Key_S) << alt << "";
    }
    void keys() {
        QFETCH(QString, saveCaption);
        QFETCH(QString, state);
        QFETCH(int, key);
        QFETCH(int, mods);
        QFETCH(QString, clicked);
        WindowToolkeys w(saveTools(saveCaption));
        std::unique_ptr<QMainWindow> owner(w.window);
        if (state == "disabled")
            w.bar->setEnabled("save", false);
        if (state == "hidden")
            w.bar->setVisible("save", false);
        w.window->show();
        QApplication::setActiveWindow(w.window);
        QVERIFY(QTest::qWaitForWindowActive(w.window));
        w.edit->setFocus();
        w.edit->setText("abc");
        type(key, Qt::KeyboardModifiers(mods));
        QCOMPARE(w.clicked, clicked.isEmpty() ? QStringList() : QStringList{clicked});
        // A key that clicked a tool typed nothing into the field.
        if (!clicked.isEmpty())
            QCOMPARE(w.edit->text(), QString("abc"));
    }

    // A child window in the work area of a main window whose menu bar has 系统(&S) and whose tool bar
    // has its own save: the keys typed in the child are the child's.
    void childWindowsKeysWinOverTheMainWindows() {
        QMainWindow main;
        ActionBar mainBar(&main, "mainBar");
        mainBar.build({{"bandMnu", BandKind::MenuBar, "主菜单", {menu("mnuSystem", "系统(&S)")}},
                       {"mnuSystem", BandKind::SubMenu, "系统", {button("option", "选项(&O)")}},
                       {"mainTools", BandKind::Toolbar, "工具", {button("save", "保存(&S)")}}});
        QStringList mainClicked;
        connect(&mainBar, &ActionBar::toolClick, &main, [&](Tool* t) { mainClicked << t->key(); });
        auto* area = new QMdiArea(&main);
        main.setCentralWidget(area);
        WindowToolkeys first(saveTools("保存(&S)"));
        WindowToolkeys second(saveTools("保存(&S)"));
        area->addSubWindow(first.window);
        area->addSubWindow(second.window);
        main.show();
        QApplication::setActiveWindow(&main);
        QVERIFY(QTest::qWaitForWindowActive(&main));
        area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(second.window->parentWidget()));
        second.edit->setFocus();
        QCOMPARE(QApplication::focusWidget(), second.edit);

        type(Qt::Key_S, Qt::AltModifier);
        type(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(second.clicked, QStringList({"save", "save"}));
        QVERIFY(first.clicked.isEmpty());
        QVERIFY(mainClicked.isEmpty());
        QVERIFY(!QApplication::activePopupWidget());
        QCOMPARE(second.edit->text(), QString());

        // Outside every child the main window's own keys act.
        area->setActiveSubWindow(nullptr);
        main.setFocusPolicy(Qt::StrongFocus);
        main.setFocus();
        type(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(mainClicked, QStringList{"save"});
    }
};

ORVO_TEST_MAIN(TestToolKeys)
#include "tst_toolkeys.moc"
