// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The department tree through its real window: the tree read at once (order, deleted branches),
// the persons of a branch, names trimmed and limited to 50 characters, deleting a department
// that moves its persons to "未指定..." in one transaction, another workstation's new
// sub-department blocking a delete, and opening a person's detail window.
#include "client/organisation/frmDeptList.h"
#include "client/organisation/frmPsnDetail.h"
#include "tests/client/TreeTestKit.h"
#include "tests/client/organisation/PersonTestKit.h"
#include "tests/support/TestMain.h"

#include <QLineEdit>
#include <QTreeWidget>

using namespace psntest;
using namespace treetest;

namespace {

// The cast gives null both when nothing opened and when the key opened a window of another class,
// so a caller that does not check the result would crash on its first use.
frmDeptList* openTree() {
    return qobject_cast<frmDeptList*>(FormFactory::open(QStringLiteral("deptMng")));
}

// The qualified call is needed: this overload hides the one in treetest, and an unqualified call
// here would find only itself, which does not take a tree.
void finishEdit(frmDeptList* w, const QString& text) {
    treetest::finishEdit(w->tree(), text);
}

// Moving persons out of a department fails: the delete's second statement.
void armFailure(orvo::db::Engine engine) {
    // Both triggers fire only on an update that takes deptID from non-zero to 0, so fixture
    // inserts and other updates of person still pass. Either way the error leaves the ending of an
    // open transaction to the client: SQLite's ABORT undoes just the failing statement, PostgreSQL
    // refuses further work until a rollback.
    if (engine == orvo::db::Engine::SQLite) {
        cn().execute(
            "CREATE TRIGGER boom_upd BEFORE UPDATE ON person WHEN NEW.deptID = 0 AND OLD.deptID <> 0 "
            "BEGIN SELECT RAISE(ABORT, 'boom'); END");
    } else {
        // Disarming drops the trigger but leaves this function in the database, so OR REPLACE lets
        // it be armed again.
        cn().execute(
            "CREATE OR REPLACE FUNCTION boom() RETURNS trigger AS $$ BEGIN "
            "IF NEW.deptID = 0 AND OLD.deptID <> 0 THEN RAISE EXCEPTION 'boom'; END IF; RETURN NEW; END $$ "
            "LANGUAGE plpgsql");
        cn().execute("CREATE TRIGGER boom BEFORE UPDATE ON person FOR EACH ROW EXECUTE FUNCTION boom()");
    }
}

// IF EXISTS matters because cleanup calls this after every test function, including those that
// never armed the trigger and the one that has already disarmed it.
void disarmFailure(orvo::db::Engine engine) {
    if (engine == orvo::db::Engine::SQLite)
        cn().execute("DROP TRIGGER IF EXISTS boom_upd");
    else
        cn().execute("DROP TRIGGER IF EXISTS boom ON person");
}

}  // namespace

class TestDeptList : public QObject {
    Q_OBJECT
    std::unique_ptr<Db> m_db;
    // Ids of the departments made by init, new for each run. 0 is no department: as topID it means
    // top level, as deptID a person without a department.
    qint32 prod = 0, press = 0, die = 0, office = 0;

private slots:
    void initTestCase() { m_db = std::make_unique<Db>(); }
    // The reset still runs statements on the client connection, so it has to come before the
    // database is released.
    void cleanupTestCase() {
        resetAll();
        m_db.reset();
    }
    // The subtree is made with 模具车间 before 挤压车间, while the tree is expected to list them the other
    // way round, so creation order cannot pass for the right order. 孤立 is itself visible but hangs
    // under a deleted parent, and must stay out of the tree with it.
    void init() {
        resetAll();
        office = dept(QStringLiteral("办公室"));
        prod = dept(QStringLiteral("生产部"));
        die = dept(QStringLiteral("模具车间"), prod);
        press = dept(QStringLiteral("挤压车间"), prod);
        dept(QStringLiteral("一班"), press);
        const qint32 gone = dept(QStringLiteral("已撤销"), 0, 0);
        dept(QStringLiteral("孤立"), gone);
    }
    // Runs even when a check fails between arming and disarming, so the trigger cannot leak into
    // the next test function.
    void cleanup() { disarmFailure(m_db->engine()); }

    void treeAndMembers() {
        person({QStringLiteral("乙"), QStringLiteral("b"), press});
        person({QStringLiteral("甲"), QStringLiteral("a"), die});
        person({QStringLiteral("丙"), QStringLiteral("c"), office});
        person({QStringLiteral("丁"), QStringLiteral("d"), 0});
        person({QStringLiteral("删"), QStringLiteral("e"), press, 0});
        // The padded account escapes the plain comparison with 'admin', yet this person must not
        // appear among the members of 挤压车间 or its parent.
        person({QStringLiteral("管理"), QStringLiteral(" admin "), press});
        frmDeptList* w = openTree();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("部门设置"));
        QCOMPARE(treeText(w->tree()),
                 (QStringList{"办公室", "生产部", "  挤压车间", "    一班", "  模具车间", "未指定..."}));
        select(w, "生产部");
        // The branch counts persons of its sub-departments: 甲 from 模具车间 and 乙 from 挤压车间. The
        // deleted person and the padded admin are left out.
        QCOMPARE(members(w).size(), 2);
        QVERIFY(members(w).contains("甲") && members(w).contains("乙"));
        QCOMPARE(members(w, 2).size(), 2);
        select(w, "未指定...");
        QCOMPARE(members(w), QStringList{"丁"});
        // No row was clicked; selecting the branch has already filled the fields from its member.
        QCOMPARE(w->fields()->getValueByKey(QStringLiteral("name")), QString("丁"));

        // A double-click opens the person in the detail window, without a list to step through.
        QTest::mouseDClick(w->memberList()->viewport(), Qt::LeftButton, {},
                           rowPoint(w->memberList(), w->memberList()->topLevelItem(0)));
        frmPsnDetail* detail = SharedForm<frmPsnDetail>::current();
        QVERIFY(detail);
        QCOMPARE(detail->windowTitle(), QString("人员详情-丁"));
        QVERIFY(!detail->bar()->tool(QStringLiteral("myBand"), QStringLiteral("next"))->isEnabled());
        QVERIFY(errorProcs().isEmpty());
    }

    void naming_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("asked");
        const QString fifty(50, QChar(0x90E8));
        // The limit applies after trimming: 52 typed characters with a blank at each end become 50
        // and are accepted, while 50 plus "x" makes 51 and is refused. A refused name leaves the
        // new department with 新部门1.
        QTest::newRow("blanks trimmed") << "  质检部  "
                                        << "质检部" << QStringList{};
        QTest::newRow("50 characters") << " " + fifty + " " << fifty << QStringList{};
        QTest::newRow("51 characters") << fifty + "x"
                                       << "新部门1" << QStringList{"部门名称长度不应超过50！"};
        QTest::newRow("blank") << "   "
                               << "新部门1" << QStringList{"部门名称不能为空!"};
        QTest::newRow("apostrophe") << "R'D"
                                    << "R'D" << QStringList{};
    }
    void naming() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QStringList, asked);
        frmDeptList* w = openTree();
        select(w, "办公室");
        w->bar()->clickTool(QStringLiteral("functionBand"), QStringLiteral("addSameLevel"));
        finishEdit(w, typed);
        QCOMPARE(messages(), asked);
        // Finds just the added department: prod is the last visible top-level one from init, and
        // those made after it are either below another department or not visible.
        QCOMPARE(
            cn().scalar("SELECT deptName FROM department WHERE visible = 1 AND topID = 0 AND id > ?", {prod})
                .toString(),
            stored);
        QVERIFY(errorProcs().isEmpty());
    }

    void deleteMovesThePersonsInOneTransaction() {
        const qint32 a = person({QStringLiteral("甲"), QStringLiteral("a"), die});
        const qint32 gone = person({QStringLiteral("删"), QStringLiteral("e"), die, 0});
        frmDeptList* w = openTree();
        select(w, "模具车间");
        QCOMPARE(members(w), QStringList{"甲"});

        // The second statement fails: the department stays live and in the tree, nobody moves.
        armFailure(m_db->engine());
        // The answer has to be set before the click, because the confirmation is asked while the
        // click is being handled.
        answer({orvo::ui::AnswerYes});
        w->bar()->clickTool(QStringLiteral("functionBand"), QStringLiteral("del"));
        QCOMPARE(errorProcs(), QStringList{"doDel"});
        // The department still being visible shows that the first statement was rolled back along
        // with the failed one.
        QCOMPARE(column(die, "visible", "department").toInt(), 1);
        QCOMPARE(column(a, "deptID").toInt(), die);
        QVERIFY(node(w->tree(), "模具车间"));
        QVERIFY(!cn().inTransaction());
        disarmFailure(m_db->engine());

        answer({orvo::ui::AnswerYes});
        w->bar()->clickTool(QStringLiteral("functionBand"), QStringLiteral("del"));
        // Only the last message is compared, since the failed attempt asked the same question
        // before.
        QCOMPARE(messages().last(), QString("确实要删除\"模具车间\"吗?"));
        QCOMPARE(column(die, "visible", "department").toInt(), 0);
        QCOMPARE(column(a, "deptID").toInt(), 0);
        // A deleted person moves too, so no row keeps pointing at the removed department.
        QCOMPARE(column(gone, "deptID").toInt(), 0);
        QVERIFY(!node(w->tree(), "模具车间"));
        select(w, "未指定...");
        QCOMPARE(members(w), QStringList{"甲"});
    }

    void deleteRefusals() {
        frmDeptList* w = openTree();
        select(w, "挤压车间");
        w->bar()->clickTool(QStringLiteral("functionBand"), QStringLiteral("del"));
        // The exact list shows that the refusal comes without a confirmation first, as the tree
        // already knows the sub-departments.
        QCOMPARE(messages(),
                 QStringList{"该部门有下属部门,不能直接删除\r请删除所有下属部门后,再执行此操作!"});
        select(w, "未指定...");
        w->bar()->clickTool(QStringLiteral("functionBand"), QStringLiteral("addSubLevel"));
        QCOMPARE(messages().last(),
                 QString("\"未指定...\" 是所有不能对应部门的人员集合，所以不能进行相应操作！"));

        // Another workstation adds a sub-department after the tree was read.
        select(w, "办公室");
        m_db->second().insert("INSERT INTO department (deptName, topID, visible) VALUES ('文书', ?, 1)",
                              {office});
        // The open tree shows no child under 办公室, so Yes is prepared for the confirmation and the
        // refusal has to come from looking at the database again.
        answer({orvo::ui::AnswerYes});
        w->bar()->clickTool(QStringLiteral("functionBand"), QStringLiteral("del"));
        QCOMPARE(messages().last(),
                 QString("该部门有下属部门,不能直接删除\r请删除所有下属部门后,再执行此操作!"));
        QCOMPARE(column(office, "visible", "department").toInt(), 1);
        QVERIFY(node(w->tree(), "办公室"));
        // A refused delete must end its transaction as well, or later work on this connection
        // would run inside it.
        QVERIFY(!cn().inTransaction());
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// after it.
ORVO_TEST_MAIN(TestDeptList)
#include "tst_deptlist.moc"
