// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// Role assignment through its real window: the persons and their roles (none, deleted, NULL shown
// empty; the administrator and deleted persons never), an unknown name refused with its row
// current, only the rows changed here written, a failure in the middle leaving every row as it was,
// a change made meanwhile on another workstation reported and not overwritten, and the refusals of
// a user who would raise his own rights.
#include "client/forms/FormKit.h"
#include "client/roles/frmWarrantSet.h"
#include "platform/grid/DataGrid.h"
#include "tests/client/roles/RoleTestKit.h"
#include "tests/support/TestMain.h"

#include <QScrollBar>
#include <QTableView>

using namespace roletest;

namespace {

frmWarrantSet* openWindow() {
    return qobject_cast<frmWarrantSet*>(FormFactory::open(QStringLiteral("warrantSet")));
}

QStringList column(frmWarrantSet* w, int c) {
    QStringList out;
    for (int r = 1; r <= w->rows().recordCount(); ++r)
        out << orvo::client::formkit::cellText(w->rows().valueAt(r, c));
    return out;
}

// Types a role name into a row's role cell.
void typeRole(frmWarrantSet* w, int row, const QString& name) {
    windowtest::typeInto(w->grid(), row, w->grid()->columnIndex(QStringLiteral("角色名称")), name);
}

// The window shown and active, the keyboard in the role cell of the second person.
bool atSecondRole(frmWarrantSet* w) {
    w->resize(800, 500);
    w->show();
    QApplication::setActiveWindow(w);
    if (!QTest::qWaitForWindowActive(w))
        return false;
    QTableView* v = w->grid()->view();
    v->setFocus();
    v->setCurrentIndex(w->grid()->model()->index(1, w->grid()->columnIndex(QStringLiteral("角色名称"))));
    return true;
}

QVariant roleOf(qint32 person) {
    return psntest::column(person, "characterID");
}

}  // namespace

class TestWarrantSet : public QObject {
    Q_OBJECT
    std::unique_ptr<Db> m_db;
    qint32 clerk = 0, boss = 0, gone = 0;
    qint32 p1 = 0, p2 = 0, p3 = 0, p4 = 0;

private slots:
    void initTestCase() { m_db = std::make_unique<Db>(); }
    void cleanupTestCase() {
        resetRoles();
        m_db.reset();
    }
    void init() {
        resetRoles();
        clerk = role(QStringLiteral("职员"), key(98) + key(99) + key(100));
        boss = role(QStringLiteral("主管"), key(98));
        gone = role(QStringLiteral("撤销"), QString(), 0);
        p1 = person({QStringLiteral("A张"), QStringLiteral("a")});
        p2 = person({QStringLiteral("B李"), QStringLiteral("b")});
        p3 = person({QStringLiteral("C王"), QStringLiteral("c")});
        p4 = person({QStringLiteral("D赵"), QStringLiteral("d")});
        person({QStringLiteral("E删"), QStringLiteral("e"), 0, 0});
        person({QStringLiteral("F管"), QStringLiteral(" admin ")});
        person({QStringLiteral("G管"), QStringLiteral("  Admin ")});
        cn().execute("UPDATE person SET characterID = ? WHERE id = ?", {clerk, p1});
        cn().execute("UPDATE person SET characterID = 0 WHERE id = ?", {p2});
        cn().execute("UPDATE person SET characterID = 99999 WHERE id = ?", {p4});
    }

    void gridAndUnknownNames() {
        frmWarrantSet* w = openWindow();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("权限设置"));
        QCOMPARE(column(w, 0), (QStringList{"A张", "B李", "C王", "D赵"}));
        QCOMPARE(column(w, 1), (QStringList{"职员", "", "", ""}));
        QVERIFY(!w->grid()->column(QStringLiteral("ID"))->visible);

        typeRole(w, 2, QStringLiteral("撤销"));  // a deleted role is not offered
        QVERIFY(w->isChanged());
        QVERIFY(!w->doSave());
        QCOMPARE(messages(), QStringList{"您输入的角色名称不存在!"});
        QCOMPARE(w->rows().absolutePosition(), 3);
        QVERIFY(roleOf(p3).isNull());

        // Only the rows changed here are written: the others keep NULL, 0 and the deleted id.
        typeRole(w, 2, QStringLiteral(" 主管 "));
        w->bar()->clickTool(QStringLiteral("functionBand"), QStringLiteral("save"));
        QCOMPARE(frmAlert::shown(), QStringList{"保存成功!"});
        QCOMPARE(roleOf(p3).toInt(), boss);
        QCOMPARE(roleOf(p1).toInt(), clerk);
        QCOMPARE(roleOf(p2).toInt(), 0);
        QCOMPARE(roleOf(p4).toInt(), 99999);
        QVERIFY(!w->isChanged());

        w->bar()->clickTool(QStringLiteral("functionBand"), QStringLiteral("print"));
        QVERIFY(errorProcs().isEmpty());
    }

    // The role column's drop-down lists the roles under Chinese headings.
    void roleListInChinese() {
        frmWarrantSet* w = openWindow();
        QVERIFY(w);
        QVERIFY(atSecondRole(w));
        orvo::grid::DataGrid* g = w->grid();
        QTableView* v = g->view();
        QTest::keyClick(v, Qt::Key_Down, Qt::AltModifier);
        QVERIFY(QApplication::activePopupWidget());
        auto* list = QApplication::activePopupWidget()->findChild<QTableView*>();
        QVERIFY(list);
        QStringList headings;
        for (int c = 0; c < list->model()->columnCount(); ++c)
            if (!list->isColumnHidden(c))
                headings << list->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headings, (QStringList{"角色名称", "描述"}));
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        QVERIFY(!QApplication::activePopupWidget());
        QVERIFY(w->close());
    }

    // The window deleted while a role cell is being typed into, its drop-down open or closed: the
    // edit goes with the window, and nothing touches the window's rows on the way.
    void deletedWithACellOpen_data() {
        QTest::addColumn<bool>("listOpen");
        QTest::newRow("typing") << false;
        QTest::newRow("its list open") << true;
    }
    void deletedWithACellOpen() {
        QFETCH(bool, listOpen);
        QPointer<frmWarrantSet> w = openWindow();
        QVERIFY(w);
        QVERIFY(atSecondRole(w));
        orvo::grid::DataGrid* g = w->grid();
        windowtest::typeText("x");
        QVERIFY(g->editor());
        if (listOpen) {
            QTest::keyClick(g->editor(), Qt::Key_Down, Qt::AltModifier);
            QVERIFY(QApplication::activePopupWidget());
        }
        delete w.data();
        QCoreApplication::processEvents();
        QVERIFY(w.isNull());
        QVERIFY(!QApplication::activePopupWidget());
        QVERIFY(roleOf(p2).toInt() == 0);
    }

    // Opened at the size it asks for, the window shows every column whole without scrolling
    // sideways, and a page of persons.
    void opensShowingItsColumnsWhole() {
        frmWarrantSet* w = openWindow();
        QVERIFY(w);
        w->resize(w->sizeHint());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QTableView* v = w->grid()->view();
        QCOMPARE(windowtest::cutColumns(v, v->horizontalHeader()), QStringList());
        QCOMPARE(v->horizontalScrollBar()->maximum(), 0);
        QVERIFY2(v->viewport()->height() >= 10 * v->verticalHeader()->defaultSectionSize(),
                 qPrintable(QString::number(v->viewport()->height())));
        QVERIFY(w->close());
    }

    void aFailureInTheMiddleWritesNothing() {
        frmWarrantSet* w = openWindow();
        typeRole(w, 0, QString());
        typeRole(w, 1, QStringLiteral("主管"));
        typeRole(w, 2, QStringLiteral("职员"));
        // Another workstation deletes 职员 after the window read its roles.
        m_db->second().execute("UPDATE character SET visible = 0 WHERE id = ?", {clerk});
        QVERIFY(!w->doSave());
        QCOMPARE(messages(), QStringList{"您输入的角色名称不存在!"});
        QCOMPARE(w->rows().absolutePosition(), 3);
        QCOMPARE(roleOf(p1).toInt(), clerk);
        QCOMPARE(roleOf(p2).toInt(), 0);
        QVERIFY(roleOf(p3).isNull());
        QVERIFY(!cn().inTransaction());
    }

    void aChangeMadeMeanwhileIsNotOverwritten() {
        frmWarrantSet* w = openWindow();
        typeRole(w, 1, QStringLiteral("职员"));
        m_db->second().execute("UPDATE person SET characterID = ? WHERE id = ?", {boss, p2});
        QVERIFY(!w->doSave());
        QCOMPARE(messages().size(), 1);
        QCOMPARE(w->rows().absolutePosition(), 2);
        QCOMPARE(roleOf(p2).toInt(), boss);
        QVERIFY(w->isChanged());
    }

    // The user 主管 (whose role denies node 98) can neither change his own role nor hand out a
    // role that allows node 98; handing out 职员, which denies more, is saved.
    void noOneRaisesHisOwnRights() {
        const qint32 me = userWithRole(QStringLiteral("boss"), boss);
        const qint32 free = role(QStringLiteral("全权"), QString());
        frmWarrantSet* w = openWindow();
        const int myRow = int(column(w, 0).indexOf("boss"));
        QVERIFY(myRow >= 0);
        typeRole(w, myRow, QStringLiteral("全权"));
        QVERIFY(!w->doSave());
        QCOMPARE(messages().last(), QString("不能修改自己的角色!"));
        QCOMPARE(roleOf(me).toInt(), boss);
        typeRole(w, myRow, QStringLiteral("主管"));

        const int row3 = int(column(w, 0).indexOf("C王"));
        typeRole(w, row3, QStringLiteral("全权"));
        QVERIFY(!w->doSave());
        QVERIFY(messages().last().startsWith("不能授予您自己没有的权限"));
        QVERIFY(roleOf(p3).isNull());
        Q_UNUSED(free);

        typeRole(w, row3, QStringLiteral("职员"));
        QVERIFY(w->doSave());
        QCOMPARE(roleOf(p3).toInt(), clerk);
    }

    // A role name typed in other letters and with blanks names the role; a cell opened and left
    // as it was, or typed back to what it held, is no change: closing asks nothing.
    void namesIgnoreCaseAndUnchangedCellsAreNoChange() {
        const qint32 latin = role(QStringLiteral("Clerk"), key(98));
        cn().execute("UPDATE person SET characterID = ? WHERE id = ?", {latin, p3});
        frmWarrantSet* w = openWindow();
        QCOMPARE(column(w, 1), (QStringList{"职员", "", "Clerk", ""}));
        typeRole(w, 0, QStringLiteral("职员"));
        typeRole(w, 1, QString());
        typeRole(w, 2, QStringLiteral(" CLERK "));
        QVERIFY(!w->isChanged());
        typeRole(w, 3, QStringLiteral("clerk"));
        QVERIFY(w->isChanged());
        typeRole(w, 3, QString());
        QVERIFY(!w->isChanged());
        typeRole(w, 1, QStringLiteral("  clerk"));
        QVERIFY(w->isChanged());
        QVERIFY(w->doSave());
        QVERIFY(messages().isEmpty());
        QCOMPARE(roleOf(p2).toInt(), latin);
        QCOMPARE(roleOf(p3).toInt(), latin);
        QCOMPARE(roleOf(p4).toInt(), 99999);
        QVERIFY(!w->isChanged());

        typeRole(w, 0, QStringLiteral("职员"));
        QVERIFY(w->close());
        QVERIFY(messages().isEmpty());
        QVERIFY(errorProcs().isEmpty());
    }
};

ORVO_TEST_MAIN(TestWarrantSet)
#include "tst_warrantset.moc"
