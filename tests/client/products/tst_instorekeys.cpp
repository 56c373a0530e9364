// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// A clerk's receipt at the keyboard, in a child window of the main window: the header by Tab,
// typing and the drop-down lists, five lines by Tab, Alt+Down and Return, then a click on 保存.
#include "client/core/frmMain.h"
#include "client/products/frmInstoreAdd.h"
#include "tests/client/products/ProductTestKit.h"
#include "tests/support/TestMain.h"

#include <QToolButton>

using namespace protest;
using windowtest::click;
using windowtest::press;
using windowtest::typeText;

class TestInstoreKeys : public ProductTest {
    Q_OBJECT

private slots:
    void aReceiptOfFiveLinesByKeyboard() {
        frmMain main;
        main.load();
        main.show();
        QApplication::setActiveWindow(&main);
        QVERIFY(QTest::qWaitForWindowActive(&main));
        auto* add = SharedForm<frmInstoreAdd>::instance();
        QVERIFY(add);
        FormFactory::showChild(add);
        SuperList* l = add->fieldList1();

        // The header: number and date as they came, a type and a receiver from their lists, the
        // delivering unit and person typed, the receiving department as it stands.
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
        for (int i = 0; i < 4; ++i)  // 登 记 人, 总 重(t), 备    注, the grid
            press(Qt::Key_Tab);
        DataGrid* g = add->lineGrid();
        QVERIFY(g->view()->hasFocus());

        const QStringList weights{"0.5", "0.25", "1", "1.5", "0.75"};
        for (const QString& weight : weights) {
            for (const char* pickColumn : {"产品编号", "定尺", "颜色", "合金牌"}) {
                QCOMPARE(g->col(), g->columnIndex(QString::fromUtf8(pickColumn)));
                press(Qt::Key_Down, Qt::AltModifier);
                press(Qt::Key_Return);
                press(Qt::Key_Tab);
            }
            press(Qt::Key_Tab);  // 批号
            typeText("10");      // 支数
            press(Qt::Key_Tab);
            press(Qt::Key_Tab);                    // 捆数
            press(Qt::Key_Down, Qt::AltModifier);  // 货位
            press(Qt::Key_Return);
            press(Qt::Key_Tab);
            typeText(weight);  // 重量(t)
            press(Qt::Key_Tab);
            press(Qt::Key_Tab);  // 备注, on to the next line
        }
        QCOMPARE(add->lines().recordCount(), 5);
        QCOMPARE(l->getValueByKey("totalWeight"), QString("4"));

        QToolButton* save = nullptr;
        for (QToolButton* b : add->findChildren<QToolButton*>())
            if (b->objectName() == QLatin1String("myBand.save"))
                save = b;
        QVERIFY(save);
        click(save);
        QCOMPARE(messages(), QStringList());
        QVERIFY(errorProcs().isEmpty());
        const qint32 id = add->id;
        QCOMPARE(column("sto_In", id, "madeBy").toString(), QString("王五"));
        QCOMPARE(column("sto_In", id, "typeID").toInt(), m_l.typeBack);
        QCOMPARE(column("sto_In", id, "submitCop").toString(), QString("外协厂"));
        QCOMPARE(column("sto_In", id, "submitPsn").toString(), QString("赵六"));
        QCOMPARE(column("sto_In", id, "stoInCop").toInt(), m_l.dept);
        // The second of the receivers in the Chinese code order (李四, 王五, 张三).
        QCOMPARE(column("sto_In", id, "stoInPsn").toString(), QString("王五"));
        QCOMPARE(column("sto_In", id, "totalWeight").toDouble(), 4.0);
        QCOMPARE(count("SELECT count(*) FROM sto_InDetail WHERE mainID = ? AND visible = 1", {id}), 5);
        QCOMPARE(cn().scalar("SELECT sum(weight) FROM sto_InDetail WHERE mainID = ?", {id}).toDouble(), 4.0);
        QCOMPARE(
            count("SELECT count(*) FROM sto_InDetail WHERE mainID = ? AND token = 'P100' AND fixSize = 6 "
                  "AND branchNum = 10 AND posID IS NOT NULL",
                  {id}),
            5);
        QVERIFY(!add->isChanged());
    }
};

ORVO_TEST_MAIN(TestInstoreKeys)
#include "tst_instorekeys.moc"
