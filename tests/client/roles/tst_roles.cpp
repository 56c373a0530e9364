// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The role windows through their real widgets: a new role starts denying everything and saves the
// default list; names checked; a second save updates; the edit window marks a stored role and
// keeps its changes when handed the same role; the list deletes a role for real; a user other than
// the administrator can neither change his own role's rights nor store rights his role lacks.
#include "client/core/frmLogin.h"
#include "client/core/frmMain.h"
#include "client/roles/RightsTree.h"
#include "client/roles/frmCharacterAdd.h"
#include "client/roles/frmCharacterEdit.h"
#include "client/roles/frmCharacterList.h"
#include "database/WarrantTexts.h"
#include "tests/client/roles/RoleTestKit.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QStatusBar>
#include <QTreeWidget>

using namespace roletest;

namespace {

frmCharacterList* openList() {
    return qobject_cast<frmCharacterList*>(FormFactory::open(QStringLiteral("characterSet")));
}

frmCharacterAdd* openAdd() {
    frmCharacterList* list = openList();
    if (!list || !list->bar()->clickTool(QStringLiteral("functionBand"), QStringLiteral("add")))
        return nullptr;
    return SharedForm<frmCharacterAdd>::current();
}

frmCharacterEdit* openEdit(frmCharacterList* list, int row) {
    list->listView()->setCurrentItem(list->listView()->topLevelItem(row));
    list->bar()->clickTool(QStringLiteral("functionBand"), QStringLiteral("modify"));
    return SharedForm<frmCharacterEdit>::current();
}

// Types into a box as an input method commits text, so that Chinese arrives as the user's.
void type(QLineEdit* box, const QString& text) {
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QInputMethodEvent typed;
    typed.setCommitString(text);
    QApplication::sendEvent(box, &typed);
}

QString warrantOf(qint32 id) {
    return column(id, "warrant", "character").toString();
}

bool saveEnabled(frmCharacterEdit* edit) {
    return edit->bar()->tool(QStringLiteral("myBand"), QStringLiteral("save"))->isEnabled();
}

// The deny-list entries the login gives a person holding this role.
QStringList loginEntries(const QVariant& roleId) {
    userWithRole(QStringLiteral("u%1").arg(count("SELECT count(*) FROM person")), roleId);
    var::warrantList = QStringList{QStringLiteral("unread")};
    frmLogin::getWarrant();
    const QStringList entries = var::warrantList;
    var::userAccount = QStringLiteral("admin");
    return entries;
}

}  // namespace

class TestRoles : public QObject {
    Q_OBJECT
    std::unique_ptr<Db> m_db;

private slots:
    void initTestCase() { m_db = std::make_unique<Db>(); }
    void cleanupTestCase() {
        resetRoles();
        m_db.reset();
    }
    void init() { resetRoles(); }

    // The role list opens in the main window's work area with its page line whole: the page text
    // and every tool of the line as wide as it needs.
    void roleListPageLineWhole() {
        role(QStringLiteral("仓管"));
        frmMain main;
        main.load();
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        frmCharacterList* list = openList();
        QVERIFY(list);
        QVERIFY(main.subWindowOf(list));
        QCoreApplication::processEvents();
        auto* line = list->findChild<QStatusBar*>();
        QVERIFY(line);
        QStringList cut;
        for (QWidget* w : line->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (w->isVisible() && w->width() < w->sizeHint().width())
                cut << QStringLiteral("%1 %2<%3")
                           .arg(w->objectName())
                           .arg(w->width())
                           .arg(w->sizeHint().width());
        QCOMPARE(cut.join(QLatin1Char(',')), QString());
    }

    void newRoleDeniesEverythingUntilTicked() {
        role(QStringLiteral("仓管"));
        frmCharacterAdd* add = openAdd();
        QVERIFY(add);
        QCOMPARE(add->windowTitle(), QString("新增角色"));
        QVERIFY(!add->rightsTree()->isChecked(2));
        QVERIFY(!add->isChanged());

        add->nameBox()->setText("   ");
        QVERIFY(!add->doSave());
        type(add->nameBox(), QStringLiteral(" 仓管 "));
        QVERIFY(!add->doSave());
        QCOMPARE(messages(), (QStringList{"请输入角色名称!", "该角色名称已经存在,请修改角色名称!"}));

        type(add->nameBox(), QStringLiteral("O'Brien组"));
        QVERIFY(add->isChanged());
        add->bar()->clickTool(QStringLiteral("myBand"), QStringLiteral("save"));
        QCOMPARE(frmAlert::shown(), QStringList{"保存成功！"});
        const qint32 id = add->id;
        QVERIFY(id > 0);
        QCOMPARE(column(id, "name", "character").toString(), QString("O'Brien组"));
        QCOMPARE(warrantOf(id), DefaultWarrant::oneLine());
        QCOMPARE(openList()->recordCount, 2);

        // Ticking two nodes and saving again updates the same row.
        add->rightsTree()->node(97)->setCheckState(0, Qt::Checked);
        add->rightsTree()->node(98)->setCheckState(0, Qt::Checked);
        QVERIFY(add->isChanged());
        QVERIFY(add->doSave());
        QCOMPARE(add->id, id);
        QCOMPARE(count("SELECT count(*) FROM character"), 2);
        QVERIFY(!warrantOf(id).contains(key(97)) && !warrantOf(id).contains(key(98)));
        QVERIFY(warrantOf(id).contains(key(99)));
        QVERIFY(add->close());
    }

    void editMarksTheStoredRole() {
        // Stored with line breaks, and 模具修理统计 (node 86) in the text earlier installations wrote.
        const QString oldKey86 = orvo::database::mendedKeys().at(5).oldKey;
        QVERIFY(oldKey86.contains("modelFixTotal"));
        const qint32 a = role(QStringLiteral("A甲"), key(98) + "\r\n" + oldKey86 + key(3));
        const qint32 b = role(QStringLiteral("B乙"), QString());
        frmCharacterList* list = openList();
        QCOMPARE(list->recordCount, 2);
        frmCharacterEdit* edit = openEdit(list, 0);
        QVERIFY(edit);
        QCOMPARE(edit->nameBox()->text(), QString("A甲"));
        QVERIFY(edit->rightsTree()->isChecked(1));
        QVERIFY(!edit->rightsTree()->isChecked(3) && !edit->rightsTree()->isChecked(98));
        QVERIFY(!edit->rightsTree()->isChecked(86));
        QVERIFY(edit->rightsTree()->isChecked(97) && edit->rightsTree()->isChecked(81));

        // Handed the same role: its changes stay. Another role: the question, Cancel stays.
        edit->rightsTree()->node(98)->setCheckState(0, Qt::Checked);
        QVERIFY(openEdit(list, 0) == edit);
        QVERIFY(edit->isChanged());
        answer({orvo::ui::AnswerCancel});
        openEdit(list, 1);
        QCOMPARE(messages(), QStringList{"是否保存当前记录!"});
        QCOMPARE(edit->nameBox()->text(), QString("A甲"));
        answer({orvo::ui::AnswerYes});
        openEdit(list, 1);
        QCOMPARE(warrantOf(a), key(3) + key(86));
        QCOMPARE(edit->nameBox()->text(), QString("B乙"));
        QVERIFY(edit->rightsTree()->isChecked(98));
        Q_UNUSED(b);

        // The list removes a role for real.
        list->listView()->setCurrentItem(list->listView()->topLevelItem(0));
        answer({orvo::ui::AnswerYes});
        list->bar()->clickTool(QStringLiteral("functionBand"), QStringLiteral("del"));
        QCOMPARE(count("SELECT count(*) FROM character WHERE id = ?", {a}), 0);
        QCOMPARE(list->recordCount, 1);
        QVERIFY(errorProcs().isEmpty());
    }

    // A user whose role denies 人员管理's 新增 (node 98) cannot change his own role, nor store a
    // role that allows node 98; a role that denies at least what his own denies is stored.
    void noOneRaisesHisOwnRights() {
        const qint32 own = role(QStringLiteral("A主管"), key(98) + key(99));
        const qint32 other = role(QStringLiteral("B职员"), key(98) + key(99) + key(100));
        userWithRole(QStringLiteral("boss"), own);
        frmCharacterList* list = openList();
        frmCharacterEdit* edit = openEdit(list, 0);  // 主管
        QCOMPARE(edit->nameBox()->text(), QString("A主管"));
        edit->rightsTree()->node(100)->setCheckState(0, Qt::Unchecked);
        QVERIFY(!edit->doSave());
        QCOMPARE(messages().last(), QString("不能修改自己所属角色的权限!"));
        QCOMPARE(warrantOf(own), key(98) + key(99));

        answer({orvo::ui::AnswerNo});
        edit = openEdit(list, 1);  // 职员
        QCOMPARE(edit->nameBox()->text(), QString("B职员"));
        edit->rightsTree()->node(98)->setCheckState(0, Qt::Checked);
        QVERIFY(!edit->doSave());
        QVERIFY(messages().last().startsWith("不能授予您自己没有的权限"));
        QCOMPARE(warrantOf(other), key(98) + key(99) + key(100));
        edit->rightsTree()->node(98)->setCheckState(0, Qt::Unchecked);
        edit->rightsTree()->node(2)->setCheckState(0, Qt::Unchecked);
        QVERIFY(edit->doSave());
        QCOMPARE(warrantOf(other), key(2) + key(98) + key(99) + key(100));

        // A new role from the entry window denies everything: allowed.
        frmCharacterAdd* add = openAdd();
        add->nameBox()->setText(QStringLiteral("新人"));
        QVERIFY(add->doSave());
    }

    // A role allowing everything is stored as the empty warrant, never as NULL (which the login
    // reads as the default deny-list), also when only its description is changed later. A role
    // whose warrant really is NULL shows and keeps the meaning the login gives it: every node
    // denied.
    void everythingTickedAllowsEverything() {
        const qint32 old = qint32(cn().insert(
            "INSERT INTO character (name, description, warrant) VALUES (?, ?, NULL)", {"旧角色", "说明"}));
        const QStringList byDefault = loginEntries(old);
        QCOMPARE(byDefault.size(), DefaultWarrant::entries(DefaultWarrant::oneLine()).size());

        frmCharacterAdd* add = openAdd();
        QVERIFY(add);
        type(add->nameBox(), QStringLiteral("全权"));
        for (int n = 1; n <= 103; ++n)
            add->rightsTree()->node(n)->setCheckState(0, Qt::Checked);
        QVERIFY(add->doSave());
        const qint32 all = add->id;
        QVERIFY(!column(all, "warrant", "character").isNull());
        QCOMPARE(warrantOf(all), QString(""));
        QCOMPARE(loginEntries(all), QStringList());
        QVERIFY(add->close());

        frmCharacterList* list = openList();
        QCOMPARE(list->recordCount, 2);
        for (int row : {0, 1}) {
            frmCharacterEdit* edit = openEdit(list, row);
            QVERIFY(edit);
            const qint32 id = edit->RecordWindow::id;
            if (id == old)
                for (int n = 2; n <= 103; ++n)
                    QVERIFY2(!edit->rightsTree()->isChecked(n), qPrintable(QString::number(n)));
            type(edit->descriptionBox(), QStringLiteral("改了说明"));
            QVERIFY(edit->doSave());
            QVERIFY(!column(id, "warrant", "character").isNull());
            QCOMPARE(loginEntries(id), id == all ? QStringList() : byDefault);
        }
        QCOMPARE(warrantOf(all), QString(""));
        QCOMPARE(warrantOf(old), DefaultWarrant::oneLine());
        QVERIFY(errorProcs().isEmpty());
    }

    // A role another workstation deleted: the edit window handed it shows it deleted and never
    // inserts; a save of a role deleted after it was shown says so in words and inserts nothing;
    // the entry window whose saved role was deleted says so once, and its next save stores the
    // role anew.
    void aRoleDeletedMeanwhile_data() {
        QTest::addColumn<QString>("situation");
        QTest::newRow("edit window opened on it") << "open";
        QTest::newRow("edit window handed it while showing another") << "handed";
        QTest::newRow("edit window saving it") << "save";
    }
    void aRoleDeletedMeanwhile() {
        QFETCH(QString, situation);
        const qint32 a = role(QStringLiteral("A甲"), key(98));
        const qint32 b = role(QStringLiteral("B乙"), key(99));
        frmCharacterList* list = openList();
        frmCharacterEdit* edit = nullptr;
        if (situation == "handed") {
            edit = openEdit(list, 0);
            QCOMPARE(edit->nameBox()->text(), QString("A甲"));
        }
        if (situation == "save") {
            edit = openEdit(list, 1);
            type(edit->descriptionBox(), QStringLiteral("新说明"));
        }
        m_db->second().execute("DELETE FROM character WHERE id = ?", {b});
        if (situation == "save") {
            QVERIFY(!edit->doSave());
            QCOMPARE(messages(), QStringList{"该记录已被其他用户删除，所做修改未保存。"});
        } else {
            edit = openEdit(list, 1);
            QVERIFY(messages().isEmpty());
        }
        QVERIFY(edit);
        QCOMPARE(edit->windowTitle(), QString("修改角色-记录已被删除!"));
        QVERIFY(!saveEnabled(edit));
        QCOMPARE(edit->nameBox()->text(), situation == "save" ? QString("B乙") : QString());
        QVERIFY(!edit->doSave());
        QCOMPARE(count("SELECT count(*) FROM character"), 1);
        QVERIFY(!edit->isChanged());
        QVERIFY(errorProcs().isEmpty());

        // Handed a live role, the window is whole again.
        edit = openEdit(list, 0);
        QCOMPARE(edit->windowTitle(), QString("修改角色"));
        QCOMPARE(edit->nameBox()->text(), QString("A甲"));
        QVERIFY(saveEnabled(edit));
        type(edit->descriptionBox(), QStringLiteral("改"));
        QVERIFY(edit->doSave());
        QCOMPARE(column(a, "description", "character").toString(), QString("改"));
        QCOMPARE(count("SELECT count(*) FROM character"), 1);
    }

    void anEntryWhoseRoleWasDeleted() {
        frmCharacterAdd* add = openAdd();
        type(add->nameBox(), QStringLiteral("仓管"));
        QVERIFY(add->doSave());
        const qint32 first = add->id;
        m_db->second().execute("DELETE FROM character WHERE id = ?", {first});
        type(add->descriptionBox(), QStringLiteral("库房"));
        QVERIFY(!add->doSave());
        QCOMPARE(messages(), QStringList{"该记录已被其他用户删除，所做修改未保存。"});
        QVERIFY(add->isChanged());
        QCOMPARE(count("SELECT count(*) FROM character"), 0);
        QVERIFY(add->doSave());
        QCOMPARE(messages().size(), 1);
        QVERIFY(add->id != first);
        QCOMPARE(column(add->id, "description", "character").toString(), QString("库房"));
        QCOMPARE(count("SELECT count(*) FROM character"), 1);
        QVERIFY(errorProcs().isEmpty());
    }

    // Role names compare trimmed and ignoring letter case; a role keeps its own name in another
    // case; a check the database cannot answer refuses.
    void namesIgnoreCaseAndBlanks_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("taken");
        QTest::newRow("same") << "Clerk" << true;
        QTest::newRow("small letters") << "clerk" << true;
        QTest::newRow("capitals with blanks") << " CLERK " << true;
        QTest::newRow("another name") << "Clerks" << false;
    }
    void namesIgnoreCaseAndBlanks() {
        QFETCH(QString, typed);
        QFETCH(bool, taken);
        const qint32 clerk = role(QStringLiteral("Clerk"), key(98));
        frmCharacterAdd* add = openAdd();
        type(add->nameBox(), typed);
        QCOMPARE(add->doSave(), !taken);
        QCOMPARE(messages(), taken ? QStringList{"该角色名称已经存在,请修改角色名称!"} : QStringList());
        QCOMPARE(count("SELECT count(*) FROM character"), taken ? 1 : 2);

        frmCharacterEdit* edit = openEdit(openList(), 0);
        QCOMPARE(edit->RecordWindow::id, clerk);
        type(edit->nameBox(), QStringLiteral("CLERK"));
        QVERIFY(edit->doSave());
        QCOMPARE(column(clerk, "name", "character").toString(), QString("CLERK"));
    }

    void aFailedNameCheckRefuses() {
        frmCharacterAdd* add = openAdd();
        type(add->nameBox(), QStringLiteral("仓管"));
        cn().execute(QStringLiteral("ALTER TABLE character RENAME COLUMN visible TO hidden"));
        const bool saved = add->doSave();
        const int rows = count("SELECT count(*) FROM character");
        cn().execute(QStringLiteral("ALTER TABLE character RENAME COLUMN hidden TO visible"));
        QVERIFY(!saved);
        QCOMPARE(rows, 0);
        QCOMPARE(errorProcs(), QStringList{"checkCharacterExists"});
        QVERIFY(messages().isEmpty());
    }
};

ORVO_TEST_MAIN(TestRoles)
#include "tst_roles.moc"
