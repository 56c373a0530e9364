// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The sales area tree through its real window: the tree and the extra node, the members of a
// whole branch with one member's details, new names, adding beside and below, renaming with its
// checks, deleting with its refusals, another workstation's new sub-area blocking a delete, the
// deny-list on the Delete key, the pop-up menu and opening a member's detail window.
#include "client/core/frmMain.h"
#include "client/customers/frmAreaSet.h"
#include "client/customers/frmCstDetail.h"
#include "controls/SuperList.h"
#include "tests/client/TreeTestKit.h"
#include "tests/client/customers/CustomerTestKit.h"
#include "tests/support/TestMain.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTreeWidget>

using namespace csttest;
using namespace treetest;

namespace {

// Returns null when the form opened under this key is not a frmAreaSet; most tests use the result
// unchecked, so a failure to open ends them in a crash rather than a failed check.
frmAreaSet* openTree() {
    return qobject_cast<frmAreaSet*>(FormFactory::open(QStringLiteral("cstArea")));
}

// Ends the open name edit with this text (Enter).
void finishEdit(frmAreaSet* w, const QString& text) {
    // The qualification is needed: inside this function its own name hides the kit's helper of the
    // same name, which takes the tree and not the window.
    treetest::finishEdit(w->tree(), text);
}

// Reads the stored row, so a test can tell what was saved from what the tree shows. The column
// name is pasted into the statement because an identifier cannot be a bound value; pass literals
// only.
QVariant areaColumn(qint32 id, const char* column) {
    return cn().scalar(QStringLiteral("SELECT %1 FROM area WHERE id = ?").arg(QLatin1String(column)), {id});
}

}  // namespace

class TestAreaSet : public QObject {
    Q_OBJECT
    std::unique_ptr<Db> m_db;
    // Ids of the rows that init inserts. They are assigned afresh before each test, so no value
    // may be carried from one test to the next.
    qint32 north = 0, beijing = 0, chaoyang = 0, tianjin = 0, south = 0;

private slots:
    void initTestCase() { m_db = std::make_unique<Db>(); }
    void cleanupTestCase() {
        resetAll();
        m_db.reset();
    }
    // Qt runs this before each test function and again before each data row, so a rename in one
    // row cannot affect the next. Siblings are inserted in the reverse of the order the tree is
    // expected to show (华南 before 华北, 天津 before 北京), which lets a test tell sorting from insertion
    // order.
    void init() {
        resetAll();
        south = area("华南");
        north = area("华北");
        tianjin = area("天津", north);
        beijing = area("北京", north);
        chaoyang = area("朝阳", beijing);
        // A voided area with a live child. Neither may appear in the tree, not even the child as a
        // top-level node. The voided name also serves the rename row that takes over a deleted
        // area's name.
        const qint32 gone = area("已删除", 0, 0);
        area("孤儿", gone);
    }

    void treeMembersAndDetails() {
        // The state is Null here, not 0; the window must show it as 非活动 all the same. The full
        // names start with a and b against the order of insertion, so the sort by full name is
        // visible in the result.
        customer(Customer{"朝阳厂", "b朝阳铝业", "王", "1", {}, chaoyang, QVariant()});
        customer(Customer{"天津厂", "a天津铝业", "李", "2", {}, tianjin, 1});
        customer(Customer{"作废厂", "c作废", {}, {}, {}, tianjin, 1, 0});
        customer(Customer{"无区域", "d无区域", {}, {}, {}, 0, 1});
        frmAreaSet* w = openTree();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("客户区域管理"));
        QCOMPARE(treeText(w->tree()),
                 (QStringList{"华北", "  北京", "    朝阳", "  天津", "华南", "未指定..."}));
        // The first node is selected: its whole branch, by full name.
        QCOMPARE(w->tree()->currentItem()->text(0), QString("华北"));
        QCOMPARE(members(w, 1), (QStringList{"a天津铝业", "b朝阳铝业"}));
        // 朝阳 lies two levels below the selected 华北, so this also proves that the branch is
        // followed to its full depth and not just to direct children.
        QCOMPARE(members(w, 2), (QStringList{"天津", "朝阳"}));
        QCOMPARE(members(w, 5), (QStringList{"活动", "非活动"}));
        // Nobody has clicked a member yet: the details follow the first row of the sorted list,
        // which is a天津铝业.
        QCOMPARE(w->fields()->getValueByKey("simpleName"), QString("天津厂"));
        QCOMPARE(w->fields()->getValueByKey("area"), QString("天津"));
        QVERIFY(w->fields()->Locked());

        select(w, "北京");
        // 北京 has no customer of its own; the one listed comes from its sub-area 朝阳.
        QCOMPARE(members(w), QStringList{"朝阳厂"});
        QCOMPARE(w->fields()->getValueByKey("active"), QString("非活动"));
        select(w, "未指定...");
        QCOMPARE(members(w), QStringList{"无区域"});
        QCOMPARE(w->fields()->getValueByKey("area"), QString());
        select(w, "华南");
        QVERIFY(members(w).isEmpty());
        // An area without members must clear the details, or those of the previously selected
        // customer would stay on display.
        QCOMPARE(w->fields()->getValueByKey("simpleName"), QString());
        // A click on a member shows its details; a header click sorts nothing.
        select(w, "华北");
        QTreeWidget* list = w->memberList();
        // Row 1 is clicked because row 0 is already shown after the selection; a click on row 0
        // would prove nothing.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowPoint(list, 1));
        QCOMPARE(w->fields()->getValueByKey("simpleName"), QString("朝阳厂"));
        QVERIFY(!list->header()->sectionsClickable());
        QVERIFY(errorProcs().isEmpty());
    }

    void newNamesAndAdding() {
        area("新区域1", chaoyang);
        area("新区域3");
        frmAreaSet* w = openTree();
        // Numbers 1 and 3 are taken, one of them deep in the tree. The expected 2 is the lowest
        // free number over all levels, not the highest plus one.
        QCOMPARE(w->getNewName(), QString("新区域2"));

        // Beside a sub-area: a sibling under the same parent, named and inserted at once.
        select(w, "天津");
        w->bar()->clickTool("functionBand", "addSameLevel");
        finishEdit(w, "河北");
        QTreeWidgetItem* hebei = node(w->tree(), "河北");
        QVERIFY(hebei);
        QCOMPARE(hebei->parent()->text(0), QString("华北"));
        QCOMPARE(cn().scalar("SELECT topID FROM area WHERE area = '河北'").toInt(), north);
        // The new area was renamed to 河北, so the suggested name it started with is free again.
        QCOMPARE(w->getNewName(), QString("新区域2"));

        // Beside the extra node: a top-level area after it. Below it: refused.
        select(w, "未指定...");
        w->bar()->clickTool("functionBand", "addSameLevel");
        finishEdit(w, "西北");
        QCOMPARE(w->tree()->topLevelItem(w->tree()->topLevelItemCount() - 1)->text(0), QString("西北"));
        QCOMPARE(cn().scalar("SELECT topID FROM area WHERE area = '西北'").toInt(), 0);
        select(w, "未指定...");
        w->bar()->clickTool("mnuBand", "addSubLevel");
        // Compares the whole message list, so it also proves that the two additions before this
        // refusal asked nothing.
        QCOMPARE(messages(),
                 QStringList{"\"未指定...\" 是所有不能对应区域的客户集合，所以不能进行相应操作！"});

        // Below an area: its last child; the row exists even when the user keeps the name.
        select(w, "华南");
        w->bar()->clickTool("functionBand", "addSubLevel");
        finishEdit(w, "新区域2");
        QCOMPARE(node(w->tree(), "华南")->child(0)->text(0), QString("新区域2"));
        QCOMPARE(
            cn().scalar("SELECT count(*) FROM area WHERE area = '新区域2' AND topID = ?", {south}).toInt(),
            1);
        // With 新区域2 now kept as a real name, 1 to 3 are taken and the next suggestion is 4.
        QCOMPARE(w->getNewName(), QString("新区域4"));
        QVERIFY(errorProcs().isEmpty());
    }

    // An answer of 0 means that none is queued. "stored" is the name expected in both the table
    // and the tree afterwards: a refused name or a No leaves 天津.
    void renaming_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("answer");  // to the duplicate question, when it comes
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("asked");
        // Characters outside ASCII, three bytes each in UTF-8: 50 of them make 150 bytes, so the
        // row passes only if the limit counts characters.
        const QString fifty(50, QChar(0x5C71));
        QTest::newRow("plain") << "东北" << 0 << "东北" << QStringList{};
        QTest::newRow("blanks trimmed") << "  东北  " << 0 << "东北" << QStringList{};
        QTest::newRow("50 characters") << fifty << 0 << fifty << QStringList{};
        QTest::newRow("51 characters")
            << fifty + "x" << 0 << "天津" << QStringList{"区域名称长度不应超过50！"};
        // An apostrophe ends a string literal in SQL, so this row fails if the name is pasted into
        // the statement unescaped.
        QTest::newRow("apostrophe") << "O'Hare" << 0 << "O'Hare" << QStringList{};
        QTest::newRow("blank") << "   " << 0 << "天津" << QStringList{"客户区域不能为空!"};
        QTest::newRow("duplicate, yes")
            << "华南" << int(orvo::ui::AnswerYes) << "华南" << QStringList{"该客户区域已存在,确实要修改吗?"};
        QTest::newRow("duplicate, no")
            << "华南" << int(orvo::ui::AnswerNo) << "天津" << QStringList{"该客户区域已存在,确实要修改吗?"};
        // Only live areas count as duplicates, and in the next row an area is not a duplicate of
        // itself; neither may raise the question.
        QTest::newRow("a deleted area's name") << "已删除" << 0 << "已删除" << QStringList{};
        QTest::newRow("its own name") << "天津" << 0 << "天津" << QStringList{};
    }
    void renaming() {
        QFETCH(QString, typed);
        QFETCH(int, answer);
        QFETCH(QString, stored);
        QFETCH(QStringList, asked);
        frmAreaSet* w = openTree();
        select(w, "天津");
        if (answer)
            csttest::answer({answer});
        w->bar()->clickTool("functionBand", "modify");
        finishEdit(w, typed);
        QCOMPARE(messages(), asked);
        QCOMPARE(areaColumn(tianjin, "area").toString(), stored);
        // The tree must agree with the table, which after a refusal means that the typed text has
        // been put back to the old name.
        QCOMPARE(node(w->tree(), stored) != nullptr, true);
        QVERIFY(errorProcs().isEmpty());
    }

    // A question at the end of a rename comes once the edit has ended, with the tree's window in
    // front; the user's next keys reach the tree, not another window.
    void aRenameQuestionLeavesTheUserInTheTree() {
        // The real main window is needed because the test is about which MDI child is active and
        // where the keyboard focus goes.
        frmMain main;
        main.load();
        main.show();
        QApplication::setActiveWindow(&main);
        // Without an active window the application has no focus widget, and the focus checks and
        // key press below would have nothing to work on.
        QVERIFY(QTest::qWaitForWindowActive(&main));
        auto* other = new QLineEdit;
        main.showChild(other);
        frmAreaSet* w = openTree();
        QVERIFY(w);
        select(w, "天津");
        // Both flags start at the failing value, so the test also fails if the question is never
        // asked.
        bool editing = true;
        bool treeInFront = false;
        // Runs while the question is being asked, inside finishEdit below, and records the state
        // at that moment. An editor may still exist while it waits for deletion, so visibility is
        // checked rather than existence.
        orvo::ui::Messages::setAnswerer([&](const orvo::ui::MessageRequest&) {
            editing = false;
            for (QLineEdit* e : w->tree()->findChildren<QLineEdit*>())
                editing = editing || e->isVisible();
            treeInFront = main.mdiArea()->activeSubWindow() == main.subWindowOf(w);
            return int(orvo::ui::AnswerNo);
        });
        w->bar()->clickTool("functionBand", "modify");
        finishEdit(w, "华南");
        QCOMPARE(messages(), QStringList{"该客户区域已存在,确实要修改吗?"});
        QVERIFY(!editing);
        QVERIFY(treeInFront);
        QCOMPARE(main.mdiArea()->activeSubWindow(), main.subWindowOf(w));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->tree()));
        QCOMPARE(w->tree()->currentItem()->text(0), QString("天津"));
        // Sent to whatever has the focus, as a user's key would be, not to the tree directly. 天津
        // has rows above it, so Up must move the selection.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QVERIFY(w->tree()->currentItem()->text(0) != QString("天津"));
        QVERIFY(other->text().isEmpty());
        QCOMPARE(areaColumn(tianjin, "area").toString(), QString("天津"));
    }

    void renamingTheExtraNodeIsRefused() {
        frmAreaSet* w = openTree();
        select(w, "未指定...");
        w->bar()->clickTool("functionBand", "modify");
        for (QLineEdit* e : w->tree()->findChildren<QLineEdit*>())
            QVERIFY(!e->isVisible());
        QCOMPARE(messages().size(), 1);
    }

    void deleting() {
        const qint32 inTianjin = customer("天津厂", "天津", tianjin);
        frmAreaSet* w = openTree();
        // With sub-areas: refused.
        select(w, "北京");
        w->bar()->clickTool("functionBand", "del");
        QCOMPARE(messages(),
                 QStringList{"该客户区域有下级区域,不能直接删除\r请删除所有下级区域后,再执行此操作!"});
        select(w, "未指定...");
        w->bar()->clickTool("functionBand", "del");
        // The messages add up over the test: one refusal for the area with sub-areas and one for
        // the extra node.
        QCOMPARE(messages().size(), 2);

        select(w, "天津");
        answer({orvo::ui::AnswerNo});
        w->bar()->clickTool("mnuBand", "del");
        QCOMPARE(messages().last(), QString("确实要删除\"天津\"吗?"));
        QCOMPARE(areaColumn(tianjin, "visible").toInt(), 1);
        // The Delete key in the member list deletes the selected area, not a customer.
        answer({orvo::ui::AnswerYes});
        QTest::keyClick(w->memberList(), Qt::Key_Delete);
        QCOMPARE(areaColumn(tianjin, "visible").toInt(), 0);
        // The customer outlives its area: its area becomes 0, which puts it under 未指定..., and it
        // stays visible.
        QCOMPARE(cn().scalar("SELECT area FROM customer WHERE id = ?", {inTianjin}).toInt(), 0);
        QCOMPARE(cn().scalar("SELECT visible FROM customer WHERE id = ?", {inTianjin}).toInt(), 1);
        QVERIFY(!node(w->tree(), "天津"));
        QVERIFY(!cn().inTransaction());
        QVERIFY(errorProcs().isEmpty());
    }

    void anotherWorkstationsSubAreaBlocksTheDelete() {
        const qint32 inChaoyang = customer("朝阳厂", "朝阳", chaoyang);
        frmAreaSet* w = openTree();
        select(w, "朝阳");
        QCOMPARE(node(w->tree(), "朝阳")->childCount(), 0);
        // Inserted through the second connection after the tree was loaded, so the window still
        // shows 朝阳 as a leaf. The refusal therefore has to come from the database and not from the
        // node's child count.
        m_db->second().insert("INSERT INTO area (area, topID, visible) VALUES ('望京', ?, 1)", {chaoyang});
        answer({orvo::ui::AnswerYes});
        w->bar()->clickTool("functionBand", "del");
        QCOMPARE(messages().last(),
                 QString("该客户区域有下级区域,不能直接删除\r请删除所有下级区域后,再执行此操作!"));
        QCOMPARE(areaColumn(chaoyang, "visible").toInt(), 1);
        // A refused delete must leave nothing half done: the customer keeps its area, and no
        // transaction stays open.
        QCOMPARE(cn().scalar("SELECT area FROM customer WHERE id = ?", {inChaoyang}).toInt(), chaoyang);
        QVERIFY(node(w->tree(), "朝阳"));
        QVERIFY(!cn().inTransaction());
    }

    void deleteDeniedByWarrant() {
        var::warrantList = {"frmAreaSet:ActiveBar21:functionBand:del", "frmAreaSet:ActiveBar21:mnuBand:del"};
        frmAreaSet* w = openTree();
        QVERIFY(!w->bar()->tool("functionBand", "del")->isVisible());
        select(w, "天津");
        // Hiding the tool is not enough, as the key is a second way to the same action. No answer
        // is queued, and the empty message list shows that not even the confirmation was asked.
        QTest::keyClick(w->tree(), Qt::Key_Delete);
        QTest::keyClick(w->memberList(), Qt::Key_Delete);
        QVERIFY(messages().isEmpty());
        QCOMPARE(areaColumn(tianjin, "visible").toInt(), 1);
    }

    void popupMenuAndOpeningAMember() {
        const qint32 id = customer("天津厂", "天津", tianjin);
        frmAreaSet* w = openTree();
        QWidget* viewport = w->tree()->viewport();
        // One digit per tool in the order of the list: 1000 means that only adding at the same
        // level is enabled.
        auto state = [w] {
            QString s;
            for (const char* key : {"addSameLevel", "addSubLevel", "del", "modify"})
                s += w->bar()->tool("mnuBand", key)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
            return s;
        };
        // A point near the bottom edge, below the last row, stands for a click on empty space.
        // This holds only while the tree is shorter than its viewport.
        QTest::mouseRelease(viewport, Qt::RightButton, {}, QPoint(5, viewport->height() - 3));
        QCOMPARE(state(), QString("1000"));
        w->bar()->hidePopup("mnuBand");
        QTest::mouseRelease(viewport, Qt::RightButton, {}, rowPoint(w->tree(), node(w->tree(), "华北")));
        QCOMPARE(state(), QString("1111"));
        w->bar()->hidePopup("mnuBand");

        // A double-click on a member replaces any open detail window with one without a list.
        QPointer<frmCstDetail> before = SharedForm<frmCstDetail>::instance();
        select(w, "天津");
        QTreeWidget* list = w->memberList();
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rowPoint(list, 0));
        frmCstDetail* detail = SharedForm<frmCstDetail>::current();
        QVERIFY(detail);
        // The QPointer turns null when its window is deleted, so the comparison holds even if the
        // new window gets the old address.
        QVERIFY(detail != before.data());
        QCOMPARE(detail->id, id);
        // No id list is handed over from the tree, so there is nothing to step through and both
        // pre and next must be off.
        QVERIFY(!detail->arrID);
        QVERIFY(!detail->bar()->tool("myBand", "pre")->isEnabled());
        QVERIFY(!detail->bar()->tool("myBand", "next")->isEnabled());
    }
};

// The class with Q_OBJECT is declared in this source file and not in a header, so its moc output
// has to be included after it.
ORVO_TEST_MAIN(TestAreaSet)
#include "tst_areaset.moc"
