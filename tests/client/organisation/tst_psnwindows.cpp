// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The person windows through their real widgets: the entry window's checks in their order (a
// check that cannot ask the database stops the save), what a save writes and the salted digest it
// stores, save-and-new, the department choice as a tree; the edit window's password choice and
// account change, each asking for a new password; the missing state; the list, the entry window's
// pop-up print and the detail window's person card.
#include "client/organisation/frmPsnAdd.h"
#include "client/organisation/frmPsnDetail.h"
#include "client/organisation/frmPsnEdit.h"
#include "client/organisation/frmPsnList.h"
#include "tests/client/organisation/PersonTestKit.h"
#include "tests/support/TestMain.h"

#include <QTreeWidget>

using namespace psntest;

namespace {

// Takes the user's way in, through the add tool of the person list, and then picks up the shared
// window which that tool opened. Returns null when the list does not open or the tool cannot be
// clicked, so callers check the pointer before using it.
frmPsnAdd* openAdd() {
    auto* list = qobject_cast<frmPsnList*>(FormFactory::open(QStringLiteral("psnMng")));
    if (!list || !list->bar()->clickTool(QStringLiteral("functionBand"), QStringLiteral("add")))
        return nullptr;
    return SharedForm<frmPsnAdd>::current();
}

// Sets the three fields that the entry checks look at. Other fields keep what the window put
// there, such as the default birthday.
void fill(SuperList* l, const QString& name, const QString& account, const QString& password) {
    l->setValueByKey(QStringLiteral("name"), name);
    l->setValueByKey(QStringLiteral("account"), account);
    l->setValueByKey(QStringLiteral("password"), password);
}

// Does by hand what a caller of the edit window must do. id and arrID are set before
// setDefaultValue(), which loads the person that id names; the window is shown only after that.
// The id list holds this one person, so a test that steps to another person has to set arrID
// itself.
frmPsnEdit* handOver(qint32 id) {
    frmPsnEdit* w = SharedForm<frmPsnEdit>::instance();
    w->id = id;
    w->arrID = mainClass::makeIdArray({id});
    w->setDefaultValue();
    w->showAndFocus();
    return w;
}

// Reads column 0 of the top-level rows in display order, so a comparison checks the order of the
// list as well as its content.
QStringList listNames(frmPsnList* list) {
    QStringList out;
    for (int i = 0; i < list->listView()->topLevelItemCount(); ++i)
        out << list->listView()->topLevelItem(i)->text(0);
    return out;
}

}  // namespace

// Each test adds the persons and departments it needs. Exact results, such as the names in the
// list or the count of live persons, hold only if a test starts with no persons but the
// administrator.
class TestPsnWindows : public PersonTest {
    Q_OBJECT

private slots:
    // The refused rows follow the order of the checks: name, account, names and accounts already
    // in use, password. Only "blank name and account" breaks two rules at once, and it must report
    // the name. The last three rows have an empty message and must be saved.
    void entryChecksInTheirOrder_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");  // empty: saved

        QTest::newRow("blank name") << "   "
                                    << "a1"
                                    << "pw"
                                    << "姓名不能为空!";
        QTest::newRow("blank name and account") << "  "
                                                << "  "
                                                << "pw"
                                                << "姓名不能为空!";
        // The blanks around the name do not hide it: the comparison trims them, and the message
        // shows the trimmed name.
        QTest::newRow("administrator's name") << " 系统认管理员 "
                                              << "a1"
                                              << "pw"
                                              << "'系统认管理员'已经存在!";
        QTest::newRow("blank account") << "李四"
                                       << "   "
                                       << "pw"
                                       << "帐号不能为空!";
        // Recognised in spite of blanks and capitals; the message gives the account in its plain
        // form.
        QTest::newRow("administrator's account") << "李四"
                                                 << " ADMIN "
                                                 << "pw"
                                                 << "帐号admin为系统管理员帐号!";
        QTest::newRow("live name") << "张三"
                                   << "a2"
                                   << "pw"
                                   << "该姓名已存在,请修改后再保存!";
        // Collides with the stored "zs", so accounts are compared without outer blanks and without
        // regard to letter case.
        QTest::newRow("live account") << "李四"
                                      << " ZS "
                                      << "pw"
                                      << "该帐号已存在,请修改后再保存!";
        QTest::newRow("empty password") << "李四"
                                        << "ls"
                                        << ""
                                        << "密码不能为空,请修改后再作保存!";
        // The test stores a deleted person with this same name and account. Only live persons
        // block a name or an account, so both are free to be used again.
        QTest::newRow("deleted person's name") << "已删"
                                               << "gone"
                                               << "pw"
                                               << "";
        // An apostrophe in both name and account must pass through the checks and the insert as
        // plain data.
        QTest::newRow("quote in the name") << "O'Neil"
                                           << "o'neil"
                                           << "Pw 1"
                                           << "";
        // Trimming serves the checks only. The name is stored with its blanks, and the blanks of
        // the password belong to it: the login below is tried with " x ", not "x".
        QTest::newRow("blanks kept") << " 王五 "
                                     << "ww"
                                     << " x "
                                     << "";
    }
    void entryChecksInTheirOrder() {
        QFETCH(QString, name);
        QFETCH(QString, account);
        QFETCH(QString, password);
        QFETCH(QString, message);
        person({QStringLiteral("张三"), QStringLiteral("zs")});
        // The last 0 stores this person as deleted, for the row that uses the name and account
        // again.
        person({QStringLiteral("已删"), QStringLiteral("gone"), 0, 0});
        frmPsnAdd* add = openAdd();
        QVERIFY(add);
        fill(add->fieldList1(), name, account, password);
        // Taken after the two persons above are stored. A refused save must leave exactly this
        // number, whatever rows the table already held.
        const int before = count(QStringLiteral("SELECT count(*) FROM person"));

        QVERIFY(add->bar()->clickTool(QStringLiteral("myBand"), QStringLiteral("save")));
        QVERIFY2(errorProcs().isEmpty(), qPrintable(errorProcs().join(',')));
        // A refused save shows its one message and nothing else. The window's id stays 0, meaning
        // that no row belongs to it yet, and the row count is unchanged.
        if (!message.isEmpty()) {
            QCOMPARE(messages(), QStringList{message});
            QCOMPARE(add->id, 0);
            QCOMPARE(count(QStringLiteral("SELECT count(*) FROM person")), before);
            return;
        }
        QCOMPARE(frmAlert::shown(), QStringList{"保存成功!"});
        QVERIFY(add->id > 0);
        // Compared with the text as typed, including outer blanks, so a save that trimmed the name
        // would fail here.
        QCOMPARE(column(add->id, "name").toString(), name);
        QCOMPARE(column(add->id, "account").toString(), account);
        // The salted digest, which the login accepts for the account in any letter case.
        const QString digest = column(add->id, "password").toString();
        // An encoded Argon2id string starts with this marker and carries its parameters and salt
        // along with the hash. The length check after it catches a digest that was cut off or made
        // in another form.
        QVERIFY2(digest.startsWith(QLatin1String("$argon2id$")), qPrintable(digest));
        QCOMPARE(digest.size(), 97);
        QVERIFY(logsIn(add->id, account.toUpper(), password));
        // The counterpart of the line above: without a wrong password being refused, a login check
        // that accepts everything would pass too.
        QVERIFY(!logsIn(add->id, account, password + QStringLiteral("?")));
    }

    // A name check that cannot ask the database must not count the name as free: the save stops
    // after the check's own error dialog, with nothing written.
    void checkThatCannotAskStopsTheSave() {
        frmPsnAdd* add = openAdd();
        QVERIFY(add);
        fill(add->fieldList1(), QStringLiteral("李四"), QStringLiteral("ls"), QStringLiteral("pw"));
        // With the table renamed, the query of the name check fails. The window is opened before
        // this, because the person list needs the table. No QVERIFY or QCOMPARE stands between the
        // two renames: a failing one would return at once and leave the table under the wrong name
        // for the tests that follow.
        cn().execute(QStringLiteral("ALTER TABLE person RENAME TO person_away"));
        add->bar()->clickTool(QStringLiteral("myBand"), QStringLiteral("save"));
        cn().execute(QStringLiteral("ALTER TABLE person_away RENAME TO person"));
        // Exactly one entry: had the save gone on after the failed name check, a later query on
        // the missing table could have added its own.
        QCOMPARE(errorProcs(), QStringList{"checkNameExist"});
        QVERIFY(messages().isEmpty());
        QVERIFY(frmAlert::shown().isEmpty());
        QCOMPARE(add->id, 0);
        // The window still counts as changed, so what the user typed is not taken for saved.
        QVERIFY(add->isChanged());
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM person WHERE name = '李四'")), 0);
    }

    void saveWritesTheRowAndSaveAndNewStartsAgain() {
        // The departments are added out of order, A2 before A1 and C before B, and D1 lies under
        // the retired D. The choice must come out as A, A1, A2, B, C: sorted by name within each
        // level, children after their parent, and the whole retired branch left out.
        const qint32 a = dept(QStringLiteral("A"));
        dept(QStringLiteral("A2"), a);
        dept(QStringLiteral("A1"), a);
        dept(QStringLiteral("C"));
        dept(QStringLiteral("B"));
        const qint32 gone = dept(QStringLiteral("D"), 0, 0);
        dept(QStringLiteral("D1"), gone);
        frmPsnAdd* add = openAdd();
        QVERIFY(add);
        SuperList* l = add->fieldList1();
        QCOMPARE(comboItems(l, QStringLiteral("deptID")), (QStringList{"A", "A1", "A2", "B", "C"}));
        QCOMPARE(comboItems(l, QStringLiteral("gender")), (QStringList{"男", "女"}));
        QCOMPARE(l->getValueByKey(QStringLiteral("birthday")), QString("1975-10-10"));

        fill(l, QStringLiteral("李四"), QStringLiteral("ls"), QStringLiteral("pw"));
        l->setValueByKey(QStringLiteral("gender"), QStringLiteral("女"));
        // Picks the department by its id, where other fields are set by their text; the same id is
        // expected in deptID after the save.
        l->setComboKeyByKey(QStringLiteral("deptID"), QString::number(a));
        l->setValueByKey(QStringLiteral("job"), QStringLiteral("会计"));
        // Clears the default date. The column must then hold NULL, not the default and not an
        // empty text.
        l->setValueByKey(QStringLiteral("birthday"), QVariant());
        QVERIFY(add->isChanged());
        QVERIFY(add->doSave());
        const qint32 first = add->id;
        QCOMPARE(column(first, "gender").toString(), QString("女"));
        QCOMPARE(column(first, "deptID").toInt(), a);
        QCOMPARE(column(first, "job").toString(), QString("会计"));
        QCOMPARE(column(first, "title").toString(), QString(""));
        QVERIFY(column(first, "birthday").isNull());
        QCOMPARE(column(first, "visible").toInt(), 1);
        QVERIFY(!add->isChanged());

        // A second save updates the same person.
        l->setValueByKey(QStringLiteral("job"), QStringLiteral("出纳"));
        QVERIFY(add->doSave());
        // The first save gave the window an id, so this one has to update that row and keep the
        // id.
        QCOMPARE(add->id, first);
        QCOMPARE(column(first, "job").toString(), QString("出纳"));

        // One deleted meanwhile is not brought back (his account would log in again): the window
        // says so once, and its next save stores the person anew.
        cn().execute(QStringLiteral("UPDATE person SET visible = 0 WHERE id = ?"), {first});
        l->setValueByKey(QStringLiteral("title"), QStringLiteral("高工"));
        // The update finds the row deleted and is refused. The row stays as it was, without the
        // new title, and the window stays changed, so the user's entries are still there for
        // another save.
        QVERIFY(!add->doSave());
        QCOMPARE(messages(), QStringList{"该记录已被其他用户删除，所做修改未保存。"});
        QCOMPARE(column(first, "visible").toInt(), 0);
        QCOMPARE(column(first, "title").toString(), QString(""));
        QVERIFY(add->isChanged());
        QVERIFY(errorProcs().isEmpty());
        QVERIFY(add->doSave());
        // The window no longer holds on to the deleted row, so this save inserts a new one. Name
        // and account raise no complaint, as the only other row with them is deleted.
        QVERIFY(add->id != first);
        QCOMPARE(column(add->id, "title").toString(), QString("高工"));
        QCOMPARE(column(add->id, "visible").toInt(), 1);
        QCOMPARE(column(first, "visible").toInt(), 0);
        // Still the single message from the refused save; storing the person anew says nothing
        // more.
        QCOMPARE(messages().size(), 1);

        // Starts a new person in the same window: id back to 0, name and password empty, the
        // default birthday again and no department chosen. Saved like that, the person gets deptID
        // 0.
        add->bar()->clickTool(QStringLiteral("myBand"), QStringLiteral("add"));
        QCOMPARE(add->id, 0);
        QCOMPARE(l->getValueByKey(QStringLiteral("name")), QString());
        QCOMPARE(l->getValueByKey(QStringLiteral("password")), QString());
        QCOMPARE(l->getValueByKey(QStringLiteral("birthday")), QString("1975-10-10"));
        QVERIFY(!l->getComboKeyByKey(QStringLiteral("deptID")).isValid());
        fill(l, QStringLiteral("王五"), QStringLiteral("ww"), QStringLiteral("pw"));
        QVERIFY(add->doSave());
        QVERIFY(add->id != first);
        QCOMPARE(column(add->id, "deptID").toInt(), 0);
        // Three rows were written: the first 李四, now deleted, 李四 stored anew, and 王五. That leaves
        // 3 - 1 = 2 live ones, with the administrator excluded by account.
        QCOMPARE(count(QStringLiteral(
                     "SELECT count(*) FROM person WHERE visible = 1 AND TRIM(account) <> 'admin'")),
                 2);
    }

    void editPasswordChoice_data() {
        QTest::addColumn<QString>("choice");     // 清除 or 保留
        QTest::addColumn<QString>("account");    // the account saved
        QTest::addColumn<bool>("accepted");      // the new-password dialog
        QTest::addColumn<QString>("typed");      // typed first
        QTest::addColumn<QString>("confirmed");  // typed again
        QTest::addColumn<int>("asked");          // times the dialog was asked
        QTest::addColumn<QString>("message");    // empty: saved
        QTest::addColumn<QString>("password");   // what logs in afterwards with the stored account

        QTest::newRow("keep") << "保留"
                              << "ls" << true << ""
                              << "" << 0 << ""
                              << "old";
        // A change of letter case alone is no new account: the dialog is not asked, "LS" is stored
        // and the old password goes on working.
        QTest::newRow("keep, account in other letters") << "保留"
                                                        << "LS" << true << ""
                                                        << "" << 0 << ""
                                                        << "old";
        QTest::newRow("clear") << "清除"
                               << "ls" << true << "new1"
                               << "new1" << 1 << ""
                               << "new1";
        // Cancelling gives no message, yet nothing is saved: the old password must still log in.
        QTest::newRow("clear, cancelled") << "清除"
                                          << "ls" << false << ""
                                          << "" << 1 << ""
                                          << "old";
        QTest::newRow("clear, empty") << "清除"
                                      << "ls" << true << ""
                                      << "" << 1 << "密码不能为空,请修改后再作保存!"
                                      << "old";
        QTest::newRow("clear, typed twice differently")
            << "清除"
            << "ls" << true << "a"
            << "b" << 1 << "输入的密码与确认密码不同,请修改后再作保存!"
            << "old";
        // Keeping the password is not possible with another account: the dialog is asked although
        // 保留 is chosen. passwordDigest() takes the account as well as the password.
        QTest::newRow("new account") << "保留"
                                     << "ls2" << true << "n2"
                                     << "n2" << 1 << ""
                                     << "n2";
        QTest::newRow("new account, cancelled") << "保留"
                                                << "ls2" << false << ""
                                                << "" << 1 << ""
                                                << "old";
    }
    void editPasswordChoice() {
        QFETCH(QString, choice);
        QFETCH(QString, account);
        QFETCH(bool, accepted);
        QFETCH(QString, typed);
        QFETCH(QString, confirmed);
        QFETCH(int, asked);
        QFETCH(QString, message);
        QFETCH(QString, password);
        // Static, so it is computed for the first row and reused for the others. The last check
        // compares the stored column with this very text.
        static const QString oldDigest =
            orvo::core::passwordDigest(QStringLiteral("ls"), QStringLiteral("old"));
        const qint32 id = person({QStringLiteral("李四"), QStringLiteral("ls"), 0, 1, oldDigest});
        frmPsnEdit* edit = handOver(id);
        QCOMPARE(edit->windowTitle(), QString("修改人员-李四"));
        SuperList* l = edit->fieldList1();
        // In the edit window this field holds a choice, not a password: clear or keep, with keep
        // preselected.
        QCOMPARE(comboItems(l, QStringLiteral("password")), (QStringList{"清除", "保留"}));
        QCOMPARE(l->getValueByKey(QStringLiteral("password")), QString("保留"));
        l->setValueByKey(QStringLiteral("password"), choice);
        l->setValueByKey(QStringLiteral("account"), account);
        // The answers must be laid down before doSave(), which asks for the new password while it
        // runs.
        answerPassword(typed, confirmed, accepted);

        const bool saved = edit->doSave();
        QCOMPARE(passwordAsked(), asked);
        QCOMPARE(messages(), message.isEmpty() ? QStringList() : QStringList{message});
        QVERIFY(errorProcs().isEmpty());
        // No message is not enough to expect a save. For "clear, cancelled" the message is empty,
        // but asked is 1 and accepted is false, so the result is false. For "keep" asked is 0, and
        // accepted plays no part.
        const bool expectSaved = message.isEmpty() && (asked == 0 || accepted);
        QCOMPARE(saved, expectSaved);
        const QString stored = column(id, "account").toString();
        // A save that did not go through must leave the old account too, not just the old
        // password.
        QCOMPARE(stored, expectSaved ? account : QStringLiteral("ls"));
        QVERIFY(logsIn(id, stored, password));
        // Where the old password still counts, the digest must be the same text as before; one
        // made anew from the same password would not do.
        if (password == QLatin1String("old"))
            QCOMPARE(column(id, "password").toString(), oldDigest);
    }

    // "清除" stays chosen for the next person, and the account check of the edit window names the
    // administrator's account as taken.
    void editKeepsItsChoiceAndRefusesTheAdministrator() {
        const qint32 a = person({QStringLiteral("甲"), QStringLiteral("a")});
        const qint32 b = person({QStringLiteral("乙"), QStringLiteral("b")});
        frmPsnEdit* edit = SharedForm<frmPsnEdit>::instance();
        edit->id = a;
        // Both persons are in the list, in this order, so that "next" leads from 甲 to 乙.
        // handOver() would give a list of one.
        edit->arrID = mainClass::makeIdArray({a, b});
        edit->setDefaultValue();
        SuperList* l = edit->fieldList1();
        l->setValueByKey(QStringLiteral("password"), QStringLiteral("清除"));
        answerPassword(QStringLiteral("p"), QStringLiteral("p"));
        QVERIFY(edit->doSave());
        edit->bar()->clickTool(QStringLiteral("myBand"), QStringLiteral("next"));
        QCOMPARE(edit->windowTitle(), QString("修改人员-乙"));
        QCOMPARE(l->getValueByKey(QStringLiteral("password")), QString("清除"));
        QVERIFY(edit->doSave());
        // The count runs over both saves, one dialog each, and the answer given before the first
        // save serves the second as well.
        QCOMPARE(passwordAsked(), 2);
        QVERIFY(logsIn(b, QStringLiteral("b"), QStringLiteral("p")));

        // The leading blank and the capital do not get past the check; the message names the
        // account trimmed and in small letters.
        l->setValueByKey(QStringLiteral("account"), QStringLiteral(" Admin"));
        QVERIFY(!edit->doSave());
        QCOMPARE(messages().last(), QString("帐号'admin'已经存在!"));

        // The administrator's row is never edited here.
        edit->id =
            qint32(cn().scalar(QStringLiteral("SELECT id FROM person WHERE account = 'admin'")).toInt());
        // The administrator is opened by id alone, without a list to step through.
        edit->arrID = std::nullopt;
        // The refused account is still an unsaved change, so setDefaultValue() asks before it
        // loads another person. The answer has to be in place before that call.
        answer({orvo::ui::AnswerNo});  // the edits of 乙 are dropped
        edit->setDefaultValue();
        // The window treats the administrator's id like that of a deleted person: the title says
        // so, saving is disabled and the fields show the defaults instead of the row's data.
        QCOMPARE(edit->windowTitle(), QString("修改人员-记录已被删除!"));
        QVERIFY(!edit->bar()->tool(QStringLiteral("myBand"), QStringLiteral("save"))->isEnabled());
        QCOMPARE(l->getValueByKey(QStringLiteral("birthday")), QString("1975-10-10"));
    }

    // The entry window's pop-up menu prints the card of what the window shows, as its toolbar does.
    void entryMenuPrints() {
        frmPsnAdd* add = openAdd();
        QVERIFY(add);
        add->fieldList1()->setValueByKey(QStringLiteral("name"), QStringLiteral("王五"));
        const auto* tool = add->bar()->tool(QStringLiteral("mnuBand"), QStringLiteral("print"));
        QVERIFY(tool);
        QCOMPARE(tool->caption(), QString("打印"));
        // Drops any report left from earlier, so that the one found after the click can only come
        // from this menu.
        rptAutoReport::end();
        QVERIFY(add->bar()->clickTool(QStringLiteral("mnuBand"), QStringLiteral("print")));
        rptAutoReport* report = rptAutoReport::current();
        QVERIFY(report);
        QCOMPARE(report->title, QString("人员信息"));
        // The name has only been typed, never saved, so the card must be taken from the fields and
        // not from the table.
        QCOMPARE(report->dicArray.value(0), qMakePair(QString("姓    名"), QString("王五")));
    }

    // The list shows live persons but the administrator, with the department's name; its print
    // and the detail window's print the person card of eight rows, the department without pinyin.
    void listDetailAndCard() {
        var::autoPy = true;
        const qint32 d = dept(QStringLiteral("财务部"));
        const qint32 gone = dept(QStringLiteral("旧部门"), 0, 0);
        const qint32 zs = person({QStringLiteral("张三"), QStringLiteral("zs"), d});
        person({QStringLiteral("李四"), QStringLiteral("ls"), gone});
        person({QStringLiteral("已删"), QStringLiteral("x"), d, 0});
        // Stored with blanks around the account, yet left out of the list: the administrator is
        // recognised by the trimmed account. Together with the deleted person this leaves two of
        // the four names.
        person({QStringLiteral("管理员二"), QStringLiteral(" admin ")});
        auto* list = qobject_cast<frmPsnList*>(FormFactory::open(QStringLiteral("psnMng")));
        QVERIFY(list);
        QCOMPARE(listNames(list), (QStringList{"张三", "李四"}));
        QCOMPARE(list->listView()->topLevelItem(0)->text(6), QString("财务部"));
        // A retired department is no longer offered as a choice, but a person stored with it is
        // still listed with its name.
        QCOMPARE(list->listView()->topLevelItem(1)->text(6), QString("旧部门"));

        // Print and detail both act on the current row, so 张三 has to be made current first.
        list->listView()->setCurrentItem(list->listView()->topLevelItem(0));
        list->bar()->clickTool(QStringLiteral("functionBand"), QStringLiteral("print"));
        rptAutoReport* report = rptAutoReport::current();
        QVERIFY(report);
        QCOMPARE(report->title, QString("人员信息"));
        QCOMPARE(report->formCaption, QString("打印预览"));
        QStringList keys, values;
        // Labels and values are split so that the labels can be compared as one list, which fixes
        // the number and the order of the card's rows. Value 3 is then the one under the fourth
        // label, the department.
        for (const auto& [k, v] : report->dicArray) {
            keys << k;
            values << v;
        }
        QCOMPARE(keys, (QStringList{"姓    名", "帐    号", "性    别", "部    门", "职    务", "职    称",
                                    "出生日期", "籍    贯"}));
        QCOMPARE(values.at(0), QString("张三"));
        QCOMPARE(values.at(3), QString("财务部"));

        list->bar()->clickTool(QStringLiteral("functionBand"), QStringLiteral("detail"));
        frmPsnDetail* detail = SharedForm<frmPsnDetail>::current();
        QVERIFY(detail);
        QCOMPARE(detail->windowTitle(), QString("人员详情-张三"));
        QCOMPARE(detail->fieldList1()->getValueByKey(QStringLiteral("deptID")), QString("财务部"));
        // The person is deleted while the detail window is open. Loading the same id again must
        // give the title for a missing record and disable printing, instead of leaving the old
        // card in place.
        cn().execute(QStringLiteral("UPDATE person SET visible = 0 WHERE id = ?"), {zs});
        detail->setDefaultValue();
        QCOMPARE(detail->windowTitle(), QString("人员详情-记录已被删除!"));
        QVERIFY(!detail->bar()->tool(QStringLiteral("myBand"), QStringLiteral("print"))->isEnabled());
    }
};

ORVO_TEST_MAIN(TestPsnWindows)
#include "tst_psnwindows.moc"
