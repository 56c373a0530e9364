// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// A receipt window's own keys, in a child window of the main window: Ctrl+S saves, Esc closes an
// open drop-down and nothing else, and Esc with typed, unsaved data asks as closing does.
#include "client/core/frmMain.h"
#include "client/products/frmInstoreAdd.h"
#include "tests/client/products/ProductTestKit.h"
#include "tests/support/TestMain.h"

#include <QMdiArea>
#include <QMdiSubWindow>

using namespace protest;
using windowtest::press;
using windowtest::typeText;

class TestInstoreWindowKeys : public ProductTest {
    Q_OBJECT

    // The receipt window, shown in the main window, the focus on its first field.
    frmInstoreAdd* openReceipt(frmMain& main) {
        main.load();
        main.show();
        QApplication::setActiveWindow(&main);
        if (!QTest::qWaitForWindowActive(&main))
            return nullptr;
        auto* add = SharedForm<frmInstoreAdd>::instance();
        FormFactory::showChild(add);
        return add;
    }

private slots:
    // Ctrl+S saves from a header field and from the line grid, as a click on 保存 does.
    void ctrlSSaves_data() {
        QTest::addColumn<bool>("fromGrid");
        QTest::newRow("from a header field") << false;
        QTest::newRow("from the line grid") << true;
    }
    void ctrlSSaves() {
        QFETCH(bool, fromGrid);
        frmMain main;
        frmInstoreAdd* add = openReceipt(main);
        QVERIFY(add);
        SuperList* l = add->fieldList1();
        press(Qt::Key_Tab);  // 单据编号
        press(Qt::Key_Tab);  // 入库日期
        press(Qt::Key_Tab);  // 入库类型: its list opens
        press(Qt::Key_Down);
        press(Qt::Key_Return);
        press(Qt::Key_Tab);  // 交库单位
        typeText("外协厂");
        press(Qt::Key_Tab);  // 交 库 人
        typeText("赵六");
        press(Qt::Key_Tab);  // 入库单位
        press(Qt::Key_Tab);  // 入 库 人
        press(Qt::Key_Down);
        press(Qt::Key_Return);
        typeLine(add->lineGrid(), 0, goodLine("0.5"));
        if (fromGrid)
            add->lineGrid()->view()->setFocus();
        else
            l->editorAt(int(l->keyList().indexOf("submitCop")))->setFocus();
        press(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(windowtest::messages().join(","), QString());
        QVERIFY(add->id > 0);
        QCOMPARE(count("SELECT count(*) FROM sto_InDetail WHERE mainID = ? AND visible = 1", {add->id}), 1);
        QVERIFY(!add->isChanged());
    }

    // Esc on an open drop-down list closes the list; the window stays, and nothing is asked.
    void escapeClosesAnOpenList() {
        frmMain main;
        frmInstoreAdd* add = openReceipt(main);
        QVERIFY(add);
        press(Qt::Key_Tab);  // 单据编号
        press(Qt::Key_Tab);  // 入库日期
        press(Qt::Key_Tab);  // 入库类型: its list opens
        QVERIFY(QApplication::activePopupWidget());
        press(Qt::Key_Escape);
        QVERIFY(!QApplication::activePopupWidget());
        QVERIFY(add->isVisible());
        QCOMPARE(windowtest::messages(), QStringList());
        // The next Esc, with nothing typed, closes the window without a question.
        press(Qt::Key_Escape);
        QTRY_VERIFY(!main.mdiArea()->activeSubWindow());
        QCOMPARE(windowtest::messages(), QStringList());
    }

    // The same for the line grid's drop-down of 产品编号.
    void escapeClosesTheGridsList() {
        frmMain main;
        frmInstoreAdd* add = openReceipt(main);
        QVERIFY(add);
        DataGrid* g = add->lineGrid();
        g->view()->setFocus();
        g->view()->setCurrentIndex(g->model()->index(0, g->columnIndex("产品编号")));
        press(Qt::Key_Down, Qt::AltModifier);
        QVERIFY(QApplication::activePopupWidget());
        press(Qt::Key_Escape);
        QVERIFY(!QApplication::activePopupWidget());
        QVERIFY(add->isVisible());
        QCOMPARE(windowtest::messages(), QStringList());
    }

    // Esc with a typed header field, still being edited, asks before the window closes; Cancel
    // keeps the window and the text.
    void escapeWithTypedDataAsks() {
        frmMain main;
        frmInstoreAdd* add = openReceipt(main);
        QVERIFY(add);
        SuperList* l = add->fieldList1();
        QWidget* unit = l->editorAt(int(l->keyList().indexOf("submitCop")));
        unit->setFocus();
        typeText("外协厂");
        windowtest::answer({orvo::ui::AnswerCancel});
        press(Qt::Key_Escape);
        QCOMPARE(windowtest::messages(), QStringList{"是否保存当前记录!"});
        QVERIFY(add->isVisible());
        QCOMPARE(l->getValueByKey("submitCop"), QString("外协厂"));
    }
};

ORVO_TEST_MAIN(TestInstoreWindowKeys)
#include "tst_instorewindowkeys.moc"
