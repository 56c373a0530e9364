// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// A clerk's keys and clicks land where they were aimed. Keys typed faster than the windows repaint
// are queued at once and each must reach the cell or field it was typed into: each kind of stock
// and sales document is opened from its list in the main window as the clerk opens it, and a line
// of keys goes into its line grid (two lines' worth, value and Tab cell by cell). Tab on an open
// header list takes the highlighted item. After a notice or a
// message the keyboard is back in the field (the cell) it came from, in the window it came from;
// a notice that only confirms a save takes no input: the next click or key goes where it was
// aimed.
#include "client/WindowTable.h"
#include "client/core/frmMain.h"
#include "tests/client/products/IssueTestKit.h"
#include "tests/support/TestMain.h"

#include <QMdiArea>
#include <QMdiSubWindow>

using namespace issuetest;
using windowtest::Stroke;
using windowtest::typeAhead;

namespace {

// A value the column takes, different for every cell: numbers for number columns, for text
// columns plain text and text typed through an input method by turns.
QString valueFor(const orvo::db::Field& field, int row, int col) {
    const int n = (row + 1) * 100 + col;
    if (orvo::db::isNumericType(field.type))
        return QString::number(n);
    return col % 2 ? QStringLiteral("K%1").arg(n) : QStringLiteral("甲%1").arg(n);
}

// The entry window of the kind, opened by its list's `add`.
RecordForm* openEntry(const char* listKey, const char* entryForm) {
    auto* list = qobject_cast<ListForm*>(FormFactory::open(QString::fromLatin1(listKey)));
    if (!list)
        return nullptr;
    list->bar()->clickTool("functionBand", "add");
    QCoreApplication::processEvents();
    for (QWidget* w : orvo::ui::FormRegistry::forms())
        if (w->objectName() == QLatin1String(entryForm) && w->isVisible())
            return qobject_cast<RecordForm*>(w);
    return nullptr;
}

// The child window of the main window that shows the widget.
QMdiSubWindow* childWindowOf(QWidget* w) {
    for (QWidget* p = w; p; p = p->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(p))
            return sub;
    return nullptr;
}

// The frame lets another of its child windows (the list the entry window came from) have the
// keyboard, as the window system did when a modal notice closed.
void keyboardGoesToTheList(QWidget* entry, const char* listForm) {
    for (QWidget* w : orvo::ui::FormRegistry::forms())
        if (w->objectName() == QLatin1String(listForm))
            if (QMdiSubWindow* sub = childWindowOf(w)) {
                sub->mdiArea()->setActiveSubWindow(sub);
                w->setFocus();
            }
    QVERIFY(!childWindowOf(entry)->isAncestorOf(QApplication::focusWidget()));
}

// The element of the field list that has the keyboard (its open drop-down list counts), or -1.
int keyboardHolder(SuperList* l) {
    QWidget* popup = QApplication::activePopupWidget();
    QWidget* holder = popup ? popup->parentWidget() : QApplication::focusWidget();
    for (int i = 0; i < l->elementCount(); ++i)
        if (QWidget* e = l->editorAt(i); e && holder && (e == holder || e->isAncestorOf(holder)))
            return i;
    return -1;
}

}  // namespace

class TestTypeAhead : public IssueTest {
    Q_OBJECT

    std::unique_ptr<frmMain> m_main;

private slots:
    void init() {
        IssueTest::init();
        installWindowTable();
        m_main = std::make_unique<frmMain>();
        m_main->load();
        m_main->show();
        QApplication::setActiveWindow(m_main.get());
        QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
    }
    void cleanup() {
        m_main.reset();
        IssueTest::cleanup();
    }

    void aLineTypedAheadLandsCellByCell_data() {
        QTest::addColumn<QString>("listKey");
        QTest::addColumn<QString>("entryForm");
        QTest::newRow("product receipt") << "proInStore"
                                         << "frmInstoreAdd";
        QTest::newRow("product issue") << "proOutStore"
                                       << "frmProOutStoreAdd";
        QTest::newRow("product relocation") << "proStoreChange"
                                            << "frmInstoreProChangePosAdd";
        QTest::newRow("sales order") << "saleOrderForm"
                                     << "frmSaleOrderFormAdd";
        QTest::newRow("sales return") << "saleOrderBack"
                                      << "frmSaleOrderBackAdd";
        QTest::newRow("ingot receipt") << "ingotInStore"
                                       << "frmIngotAdd";
        QTest::newRow("ingot issue") << "ingotOutStore"
                                     << "frmIngotOutAdd";
        QTest::newRow("ingot relocation") << "ingotInStoreChange"
                                          << "frmIngotChangePosAdd";
    }
    void aLineTypedAheadLandsCellByCell() {
        QFETCH(QString, listKey);
        QFETCH(QString, entryForm);
        RecordForm* add = openEntry(listKey.toLatin1().constData(), entryForm.toLatin1().constData());
        QVERIFY(add);
        DataGrid* g = add->lineGrid();
        auto* model = g->model();
        const orvo::db::Recordset& lines = add->lines();
        // Every shown column from the first, two lines of them: a value where the cell takes one,
        // then Tab.
        QList<int> shown;
        for (int c = 0; c < g->columnCount(); ++c)
            if (!g->view()->isColumnHidden(c))
                shown << c;
        QVERIFY(!shown.isEmpty());
        g->focusGrid();
        g->setCurrentCell(0, shown.first());
        QList<Stroke> strokes;
        QHash<QPair<int, int>, QString> typed;
        for (int row = 0; row < 2; ++row) {
            for (int c : shown) {
                if (!g->column(c)->locked) {
                    const QString value = valueFor(lines.field(c), row, c);
                    strokes << Stroke(value);
                    typed.insert({row, c}, value);
                }
                strokes << Stroke(Qt::Key_Tab);
            }
        }
        typeAhead(strokes);
        QCOMPARE(lines.recordCount(), 2);
        for (auto it = typed.cbegin(); it != typed.cend(); ++it) {
            const auto [row, col] = it.key();
            const QString where = QStringLiteral(" (line %1, %2)").arg(row + 1).arg(g->column(col)->caption);
            QCOMPARE(model->index(row, col).data(Qt::EditRole).toString() + where, it.value() + where);
        }
        QCOMPARE(g->row(), 2);
        QCOMPARE(g->col(), shown.first());
    }

    // Tab on an open header list takes the item the clerk's typing highlighted, as Return does.
    void tabOnAnOpenListTakesTheHighlightedItem_data() {
        QTest::addColumn<QString>("listKey");
        QTest::addColumn<QString>("entryForm");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("item");
        QTest::newRow("receipt type") << "proInStore"
                                      << "frmInstoreAdd"
                                      << "typeID"
                                      << "生产入库";
        QTest::newRow("receiver") << "proInStore"
                                  << "frmInstoreAdd"
                                  << "stoInPsn"
                                  << "李四";
        QTest::newRow("sales person") << "saleOrderForm"
                                      << "frmSaleOrderFormAdd"
                                      << "saleID"
                                      << "李四";
    }
    void tabOnAnOpenListTakesTheHighlightedItem() {
        QFETCH(QString, listKey);
        QFETCH(QString, entryForm);
        QFETCH(QString, field);
        QFETCH(QString, item);
        RecordForm* add = openEntry(listKey.toLatin1().constData(), entryForm.toLatin1().constData());
        QVERIFY(add);
        SuperList* l = add->fieldList1();
        const QStringList keys = l->keyList();
        const int at = int(keys.indexOf(field));
        QVERIFY(at > 0);
        l->setFocusByKey(keys.at(at - 1));
        typeAhead({Qt::Key_Tab, item, Qt::Key_Tab});
        QCOMPARE(l->getValueByKey(field).section('|', -1), item);
    }

    // Header fields typed at once, drop-down fields among them: the list each field opens as the
    // keyboard arrives takes none of the keys meant for the field. A stroke "\t" is Tab; the field
    // the typing starts from is a key of either field list; what each field holds afterwards.
    void headerFieldsTypedAheadKeepEveryKey_data() {
        QTest::addColumn<QString>("listKey");
        QTest::addColumn<QString>("entryForm");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QStringList>("strokes");
        QTest::addColumn<QStringList>("expected");  // key=value
        QTest::newRow("receipt type, workshop and person")
            << "proInStore"
            << "frmInstoreAdd"
            << "madeDate" << QStringList{"\t", "生产入库", "\t", "W12", "\t", "Zhang", "\t"}
            << QStringList{"typeID=生产入库", "submitCop=W12", "submitPsn=Zhang"};
        QTest::newRow("receipt workshop from the list's item")
            << "proInStore"
            << "frmInstoreAdd"
            << "typeID" << QStringList{"\t", "一车间", "\t", "Li"}
            << QStringList{"submitCop=一车间", "submitPsn=Li"};
        QTest::newRow("issue destination")
            << "proOutStore"
            << "frmProOutStoreAdd"
            << "useDept" << QStringList{"East9", "\t"} << QStringList{"useDept=East9"};
        QTest::newRow("relocating person")
            << "proStoreChange"
            << "frmInstoreProChangePosAdd"
            << "madeDate" << QStringList{"\t", "Wang", "\t"} << QStringList{"changePsn=Wang"};
        QTest::newRow("sales customer") << "saleOrderForm"
                                        << "frmSaleOrderFormAdd"
                                        << "cstID" << QStringList{"C017", "\t", "\t", "Zhao"}
                                        << QStringList{"cstID=C017", "pickUpPsn=Zhao"};
        QTest::newRow("sales carrier and deliverer")
            << "saleOrderForm"
            << "frmSaleOrderFormAdd"
            << "transeWay" << QStringList{"Truck", "\t", "\t", "Sun", "\t", "Rd 8"}
            << QStringList{"transeWay=Truck", "transePsn=Sun", "transeAddress=Rd 8"};
        QTest::newRow("ingot source")
            << "ingotInStore"
            << "frmIngotAdd"
            << "inCstName" << QStringList{"ACME", "\t"} << QStringList{"inCstName=ACME"};
    }
    void headerFieldsTypedAheadKeepEveryKey() {
        QFETCH(QString, listKey);
        QFETCH(QString, entryForm);
        QFETCH(QString, from);
        QFETCH(QStringList, strokes);
        QFETCH(QStringList, expected);
        RecordForm* add = openEntry(listKey.toLatin1().constData(), entryForm.toLatin1().constData());
        QVERIFY(add);
        const auto listOf = [add](const QString& key) {
            for (SuperList* l : {add->fieldList1(), add->fieldList2()})
                if (l && l->keyList().contains(key))
                    return l;
            return static_cast<SuperList*>(nullptr);
        };
        QVERIFY(listOf(from));
        listOf(from)->setFocusByKey(from);
        QList<Stroke> keys;
        for (const QString& s : strokes)
            keys << (s == "\t" ? Stroke(Qt::Key_Tab) : Stroke(s));
        typeAhead(keys);
        for (const QString& e : expected) {
            const QString key = e.section('=', 0, 0);
            SuperList* l = listOf(key);
            QVERIFY(l);
            QCOMPARE(key + "=" + l->getValueByKey(key).section('|', -1), e);
        }
    }

    // A value the line grid refuses: the notice, and once it has closed (even after the frame gave
    // the keyboard to another window meanwhile) the keyboard is back in the cell, holding the text
    // for correcting; what is typed next lands there.
    void afterAGridNoticeTheKeyboardIsBackInTheCell_data() {
        QTest::addColumn<QString>("closing");
        QTest::newRow("a key") << "key";
        QTest::newRow("its own time") << "ticks";
    }
    void afterAGridNoticeTheKeyboardIsBackInTheCell() {
        QFETCH(QString, closing);
        RecordForm* add = openEntry("proInStore", "frmInstoreAdd");
        QVERIFY(add);
        DataGrid* g = add->lineGrid();
        const int fixSize = g->columnIndex("定尺");
        g->focusGrid();
        g->setCurrentCell(0, g->columnIndex("产品编号"));
        orvo::core::Ticker::setManual(true);
        typeAhead({"P100", Qt::Key_Tab, "abc", Qt::Key_Tab});
        QCOMPARE(frmAlert::shown(), QStringList{"数据格式不正确!"});
        QVERIFY(frmAlert::current());
        keyboardGoesToTheList(add, "frmInStoreList");
        if (closing == "key")
            QTest::keyClick(frmAlert::current(), Qt::Key_Space);
        else
            orvo::core::Ticker::advance(4000);
        orvo::core::Ticker::setManual(false);
        QCoreApplication::processEvents();
        QVERIFY(!frmAlert::current());
        QCOMPARE(childWindowOf(add)->mdiArea()->activeSubWindow(), childWindowOf(add));
        QVERIFY(g->editor());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(g->editor()));
        QCOMPARE(g->col(), fixSize);
        QCOMPARE(g->editor()->text(), QString("abc"));
        typeAhead({"6", Qt::Key_Tab, "银白", Qt::Key_Tab});
        QCOMPARE(g->model()->index(0, fixSize).data(Qt::EditRole).toString(), QString("6"));
        QCOMPARE(g->model()->index(0, g->columnIndex("颜色")).data(Qt::EditRole).toString(), QString("银白"));
        QVERIFY(!g->refusedValue());
    }

    // A header check on saving: its message answered, the keyboard is in the window and the
    // field the check names, whatever window the frame activated while the message was up.
    void afterAHeaderCheckTheKeyboardIsBackInTheWindow() {
        RecordForm* add = openEntry("proInStore", "frmInstoreAdd");
        QVERIFY(add);
        SuperList* l = add->fieldList1();
        l->setValueByKey("typeID", "生产入库");
        l->setFocusByKey("submitPsn");
        orvo::ui::Messages::setAnswerer([add](const orvo::ui::MessageRequest&) {
            keyboardGoesToTheList(add, "frmInStoreList");
            return int(orvo::ui::AnswerOK);
        });
        add->bar()->clickTool("myBand", "save");
        orvo::ui::Messages::setAnswerer({});
        QCOMPARE(windowtest::messages(), QStringList{"请输入交库单位!"});
        QCOMPARE(childWindowOf(add)->mdiArea()->activeSubWindow(), childWindowOf(add));
        QCOMPARE(keyboardHolder(l), int(l->keyList().indexOf("submitCop")));
    }

    // Right after 保存成功! the notice blocks nothing and never holds the keyboard; the clerk's next
    // click or key closes it (and goes on to where it was aimed).
    void theNextInputAfterASaveGoesWhereItWasAimed_data() {
        QTest::addColumn<QString>("input");
        QTest::newRow("a click on a field") << "click";
        QTest::newRow("a key in the field") << "key";
    }
    void theNextInputAfterASaveGoesWhereItWasAimed() {
        QFETCH(QString, input);
        RecordForm* add = openEntry("proInStore", "frmInstoreAdd");
        QVERIFY(add);
        SuperList* l = add->fieldList1();
        l->setValueByKey("typeID", "生产入库");
        l->setValueByKey("submitCop", "一车间");
        l->setValueByKey("submitPsn", "张三");
        l->setValueByKey("stoInPsn", "李四");
        l->setFocusByKey("submitPsn");
        add->bar()->clickTool("myBand", "save");
        QCOMPARE(windowtest::messages(), QStringList());
        QCOMPARE(frmAlert::shown(), QStringList{"保存成功!"});
        frmAlert* notice = frmAlert::current();
        QVERIFY(notice);
        QVERIFY(!notice->isModal());
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(!notice->isAncestorOf(QApplication::focusWidget()) && QApplication::focusWidget() != notice);
        if (input == "click") {
            DataGrid* g = add->lineGrid();
            windowtest::click(g->view()->viewport());
        } else {
            typeAhead({"7"});
        }
        QVERIFY(!frmAlert::current());
    }
};

ORVO_TEST_MAIN(TestTypeAhead)
#include "tst_typeahead.moc"
