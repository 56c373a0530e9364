// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The customer entry and edit windows through their real widgets: the field set and the area
// choice, saves with contacts added, changed and removed, the checks before a save, a failure in
// the middle of a save (nothing half-written, nothing doubled by the next save), a customer that
// another workstation voided meanwhile, the questions on loading, stepping, printing and closing,
// and a load that fails.
#include "client/customers/CustomerFields.h"
#include "client/customers/frmCstAdd.h"
#include "client/customers/frmCstEdit.h"
#include "client/customers/frmCstList.h"
#include "controls/SuperList.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/RecordsetModel.h"
#include "tests/client/customers/CustomerTestKit.h"
#include "tests/support/TestMain.h"

#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTableView>

using namespace csttest;
using orvo::controls::SuperList;
using orvo::grid::DataGrid;
using windowtest::deleteLine;
using windowtest::typeInto;

namespace {

// The contact names of a customer, live ones and voided ones.
QStringList contacts(qint32 customerId, int visible = 1) {
    QStringList names;
    const auto rs = cn().query("SELECT name FROM conactor WHERE mainID = ? AND visible = ? ORDER BY id",
                               {customerId, visible});
    for (const QVariantList& row : rs.visibleRows())
        names << (row.at(0).isNull() ? QStringLiteral("<null>") : row.at(0).toString());
    return names;
}

QVariant column(qint32 customerId, const char* name) {
    return cn().scalar(QStringLiteral("SELECT %1 FROM customer WHERE id = ?").arg(QLatin1String(name)),
                       {customerId});
}

frmCstAdd* openAdd() {
    frmCstAdd* add = SharedForm<frmCstAdd>::instance();
    FormFactory::showChild(add);
    return add;
}

frmCstEdit* openEdit(qint32 id, const QList<qint32>& list = {}) {
    frmCstEdit* edit = SharedForm<frmCstEdit>::instance();
    edit->id = id;
    edit->arrID = list.isEmpty() ? std::optional<mainClass::IdArray>() : mainClass::makeIdArray(list);
    edit->setDefaultValue();
    edit->showAndFocus();
    return edit;
}

// A contact whose name is "boom" cannot be written: the failure in the middle of a save.
void armFailure(orvo::db::Engine engine) {
    if (engine == orvo::db::Engine::SQLite) {
        cn().execute(
            "CREATE TRIGGER boom_ins BEFORE INSERT ON conactor WHEN NEW.name = 'boom' "
            "BEGIN SELECT RAISE(ABORT, 'boom'); END");
        cn().execute(
            "CREATE TRIGGER boom_upd BEFORE UPDATE ON conactor WHEN NEW.name = 'boom' "
            "BEGIN SELECT RAISE(ABORT, 'boom'); END");
    } else {
        cn().execute(
            "CREATE OR REPLACE FUNCTION boom() RETURNS trigger AS $$ BEGIN "
            "IF NEW.name = 'boom' THEN RAISE EXCEPTION 'boom'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
        cn().execute(
            "CREATE TRIGGER boom BEFORE INSERT OR UPDATE ON conactor FOR EACH ROW EXECUTE FUNCTION boom()");
    }
}

void disarmFailure(orvo::db::Engine engine) {
    if (engine == orvo::db::Engine::SQLite) {
        cn().execute("DROP TRIGGER IF EXISTS boom_ins");
        cn().execute("DROP TRIGGER IF EXISTS boom_upd");
    } else {
        cn().execute("DROP TRIGGER IF EXISTS boom ON conactor");
    }
}

}  // namespace

class TestCstEdit : public QObject {
    Q_OBJECT
    std::unique_ptr<Db> m_db;

private slots:
    void initTestCase() { m_db = std::make_unique<Db>(); }
    void cleanupTestCase() {
        resetAll();
        m_db.reset();
    }
    void init() { resetAll(); }
    void cleanup() { disarmFailure(m_db->engine()); }

    void fieldsAndAreaChoice() {
        const qint32 north = area("华北");
        area("天津", north);
        area("北京", north);
        area("华南");
        const qint32 gone = area("已删除", 0, 0);
        area("孤儿", gone);  // under a deleted area: left out
        var::autoPy = true;
        const auto items = cstfields::showAreaList();
        QStringList tree;
        for (const auto& item : items)
            tree << QString(item.indent * 2, QLatin1Char(' ')) + item.text;
        QCOMPARE(tree, (QStringList{"H|华北", "  B|北京", "  T|天津", "H|华南"}));

        frmCstAdd* add = openAdd();
        SuperList* l1 = add->fieldList1();
        SuperList* l2 = add->fieldList2();
        QCOMPARE(add->windowTitle(), QString("新增客户"));
        QCOMPARE(l1->keyList().mid(0, l1->elementCount()),
                 (QStringList{"simpleName", "name", "eName", "chief", "address", "postCode", "phone", "fax",
                              "http", "email"}));
        QCOMPARE(l2->keyList().mid(0, l2->elementCount()),
                 (QStringList{"area", "bank", "bankCode", "active", "remark"}));
        QCOMPARE(l2->getValueByKey("active"), QString("活动"));
        // Text limits from the customer table's column sizes.
        auto* shortName = qobject_cast<QLineEdit*>(l1->editorAt(0));
        QCOMPARE(shortName->maxLength(), 50);
        QCOMPARE(shortName->toolTip(), QString("输入最大长度:50"));
        QCOMPARE(add->lineGrid()->caption(), QString(" 联系人资料"));
        QVERIFY(!add->lineGrid()->column("id")->visible);
        QVERIFY(!add->isChanged());
        QVERIFY(errorProcs().isEmpty());
    }

    void entrySavesTheCustomerWithItsContacts() {
        const qint32 north = area("华北");
        const qint32 beijing = area("北京", north);
        auto* list = qobject_cast<ListForm*>(FormFactory::open("cstList"));
        list->bar()->clickTool("functionBand", "add");
        frmCstAdd* add = SharedForm<frmCstAdd>::current();
        QVERIFY(add);
        add->fieldList1()->setValueByKey("simpleName", " 恒通 ");
        add->fieldList1()->setValueByKey("name", "恒通铝业");
        add->fieldList2()->setComboKeyByKey("area", beijing);
        add->fieldList2()->setValueByKey("remark", "{\\rtf1\\ansi 重要 客户\\par}");
        QVERIFY(add->isChanged());
        DataGrid* g = add->lineGrid();
        typeInto(g, 0, 1, "  张三  ");
        typeInto(g, 0, 3, "010-1");
        typeInto(g, 1, 1, "李四");
        typeInto(g, 1, 3, "x");
        typeInto(g, 1, 3, "");  // an emptied cell
        QCOMPARE(add->lines().recordCount(), 2);

        add->bar()->clickTool("myBand", "save");
        QVERIFY(errorProcs().isEmpty());
        QCOMPARE(frmAlert::shown(), QStringList{"保存成功!"});
        QVERIFY(add->id > 0);
        QVERIFY(!add->isChanged());
        const qint32 id = add->id;
        QCOMPARE(column(id, "simpleName").toString(), QString(" 恒通 "));  // as typed
        QCOMPARE(column(id, "eName").toString(), QString(""));             // empty text, not Null
        QVERIFY(!column(id, "eName").isNull());
        QCOMPARE(column(id, "area").toInt(), beijing);
        QCOMPARE(column(id, "active").toInt(), 1);
        QCOMPARE(column(id, "remarkTxt").toString().trimmed(), QString("重要 客户"));
        QCOMPARE(contacts(id), (QStringList{"张三", "李四"}));  // trimmed
        QVERIFY(cn().scalar("SELECT phone FROM conactor WHERE name = '李四'").isNull());
        QCOMPARE(cn().scalar("SELECT phone FROM conactor WHERE name = '张三'").toString(), QString("010-1"));
        // The grid's lines carry their new ids; the list was read again.
        add->lines().moveFirst();
        QVERIFY(add->lines().value(0).toInt() > 0);
        QCOMPARE(list->recordCount, 1);

        // A second save updates the same rows.
        typeInto(g, 0, 2, "经理");
        deleteLine(g, 1);
        QCOMPARE(add->removedLines().size(), 1);
        typeInto(g, 1, 1, "临时");
        deleteLine(g, 1);  // added and deleted before a save: nothing to void
        QCOMPARE(add->removedLines().size(), 1);
        add->bar()->clickTool("mnuBand", "save");
        QCOMPARE(cn().scalar("SELECT count(*) FROM customer").toInt(), 1);
        QCOMPARE(contacts(id), QStringList{"张三"});
        QCOMPARE(contacts(id, 0), QStringList{"李四"});
        QCOMPARE(cn().scalar("SELECT position FROM conactor WHERE name = '张三'").toString(),
                 QString("经理"));
        QVERIFY(add->removedLines().isEmpty());

        // Save and new: a fresh window; the status keeps its choice.
        add->fieldList2()->setComboKeyByKey("active", "0");
        add->bar()->clickTool("myBand", "add");
        QCOMPARE(column(id, "active").toInt(), 0);
        QCOMPARE(add->id, 0);
        QCOMPARE(add->fieldList1()->getValueByKey("simpleName"), QString());
        QCOMPARE(add->fieldList2()->getValueByKey("active"), QString("非活动"));
        QCOMPARE(add->lines().recordCount(), 0);
        QVERIFY(!add->isChanged());
        // An empty window refuses to save and to start anew.
        add->bar()->clickTool("myBand", "add");
        QCOMPARE(messages().last(), QString("客户简称不能为空!"));
        QCOMPARE(cn().scalar("SELECT count(*) FROM customer").toInt(), 1);
    }

    void checksBeforeSaving() {
        customer("恒通", "恒通铝业");
        frmCstAdd* add = openAdd();
        add->fieldList1()->setValueByKey("simpleName", "   ");
        QVERIFY(!add->doSave());
        QCOMPARE(messages(), QStringList{"客户简称不能为空!"});
        QCOMPARE(cn().scalar("SELECT count(*) FROM customer").toInt(), 1);

        // Another live customer bears the name: No stops, Yes stores a second one.
        add->fieldList1()->setValueByKey("simpleName", "新名");
        add->fieldList1()->setValueByKey("name", "恒通");
        answer({orvo::ui::AnswerNo});
        QVERIFY(!add->doSave());
        QCOMPARE(messages().last(), QString("该客户已经存在，是否继续新增？"));
        answer({orvo::ui::AnswerYes});
        QVERIFY(add->doSave());
        QCOMPARE(cn().scalar("SELECT count(*) FROM customer").toInt(), 2);
        // Its own stored names do not ask again.
        orvo::ui::Messages::reset();
        add->fieldList1()->setValueByKey("name", "全新");
        QVERIFY(add->doSave());
        QVERIFY(messages().isEmpty());

        // Printing needs a stored customer.
        add->bar()->clickTool("myBand", "add");
        add->bar()->clickTool("myBand", "print");
        QCOMPARE(messages().last(), QString("请将记录保存后再打印"));
    }

    // The edit save keeps the area a customer is stored with, also one the area tree no longer
    // offers (retired, or under a retired area), shown under its name; no area stays 0.
    void editKeepsTheStoredArea_data() {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("shown");
        QTest::newRow("live") << "live"
                              << "华北";
        QTest::newRow("retired") << "retired"
                                 << "华北";
        QTest::newRow("under a retired one") << "under a retired one"
                                             << "北京";
        QTest::newRow("none") << "none" << QString();
    }
    void editKeepsTheStoredArea() {
        QFETCH(QString, situation);
        QFETCH(QString, shown);
        const qint32 north = area("华北");
        const qint32 beijing = area("北京", north);
        area("华南");
        const qint32 stored = situation == QLatin1String("none")                  ? 0
                              : situation == QLatin1String("under a retired one") ? beijing
                                                                                  : north;
        const qint32 id = customer("恒通", "恒通铝业", stored);
        if (situation != QLatin1String("live") && situation != QLatin1String("none"))
            cn().execute("UPDATE area SET visible = 0 WHERE id = ?", {north});
        frmCstEdit* edit = openEdit(id);
        QCOMPARE(edit->fieldList2()->getValueByKey("area"), shown);
        edit->fieldList1()->setValueByKey("name", "恒通新名");
        QVERIFY2(edit->doSave(), qPrintable(messages().join('|')));
        QVERIFY(errorProcs().isEmpty());
        QCOMPARE(column(id, "name").toString(), QString("恒通新名"));
        QCOMPARE(column(id, "area").toInt(), stored);
    }

    void failureInTheMiddleRollsBackAtOnce() {
        const qint32 id = customer("恒通", "恒通铝业");
        contact(id, "张三");
        contact(id, "李四");
        frmCstEdit* edit = openEdit(id);
        QCOMPARE(edit->lines().recordCount(), 2);
        edit->fieldList1()->setValueByKey("name", "恒通新名");
        DataGrid* g = edit->lineGrid();
        typeInto(g, 0, 2, "经理");
        deleteLine(g, 1);
        typeInto(g, 1, 1, "boom");
        armFailure(m_db->engine());
        QVERIFY(!edit->doSave());
        QCOMPARE(errorProcs(), QStringList{"doSave"});
        QVERIFY(!cn().inTransaction());
        // Nothing of it is in the database.
        QCOMPARE(column(id, "name").toString(), QString("恒通铝业"));
        QCOMPARE(contacts(id), (QStringList{"张三", "李四"}));
        QVERIFY(cn().scalar("SELECT position FROM conactor WHERE name = '张三'").isNull());
        // The window keeps what was typed: the new line is still new, the removal still pending.
        QVERIFY(edit->isChanged());
        QCOMPARE(edit->removedLines().size(), 1);
        edit->lines().moveLast();
        QCOMPARE(edit->lines().value(0).toInt(), 0);
        QVERIFY(frmAlert::shown().isEmpty());

        // The next save writes everything once.
        typeInto(g, 1, 1, "王五");
        QVERIFY(edit->doSave());
        QCOMPARE(column(id, "name").toString(), QString("恒通新名"));
        QCOMPARE(contacts(id), (QStringList{"张三", "王五"}));
        QCOMPARE(contacts(id, 0), QStringList{"李四"});
        QCOMPARE(cn().scalar("SELECT count(*) FROM conactor").toInt(), 3);

        // The entry window's first save failing leaves no customer; the next one makes exactly one.
        frmCstAdd* add = openAdd();
        add->fieldList1()->setValueByKey("simpleName", "新厂");
        typeInto(add->lineGrid(), 0, 1, "boom");
        QVERIFY(!add->doSave());
        QCOMPARE(add->id, 0);
        QCOMPARE(cn().scalar("SELECT count(*) FROM customer WHERE simpleName = '新厂'").toInt(), 0);
        typeInto(add->lineGrid(), 0, 1, "赵六");
        QVERIFY(add->doSave());
        QCOMPARE(cn().scalar("SELECT count(*) FROM customer WHERE simpleName = '新厂'").toInt(), 1);
        QCOMPARE(contacts(add->id), QStringList{"赵六"});
    }

    void aLineIdOfAnotherCustomerIsNeverWrittenOver() {
        const qint32 mine = customer("甲");
        const qint32 other = customer("乙");
        const qint32 theirs = contact(other, "乙的联系人");
        frmCstEdit* edit = openEdit(mine);
        // However a line came to carry another customer's contact id, the save writes its own row.
        edit->lines().addNew({theirs, "甲的联系人"});
        edit->setChanged(true);
        QVERIFY(edit->doSave());
        QCOMPARE(contacts(other), QStringList{"乙的联系人"});
        QCOMPARE(contacts(mine), QStringList{"甲的联系人"});
        edit->lines().moveFirst();
        QVERIFY(edit->lines().value(0).toInt() != theirs);
    }

    void voidedMeanwhileIsNotRevived() {
        const qint32 id = customer("恒通", "恒通铝业");
        contact(id, "张三");
        frmCstEdit* edit = openEdit(id);
        m_db->second().execute("UPDATE customer SET visible = 0 WHERE id = ?", {id});
        edit->fieldList1()->setValueByKey("name", "改了");
        typeInto(edit->lineGrid(), 1, 1, "新联系人");
        QVERIFY(!edit->doSave());
        QCOMPARE(column(id, "visible").toInt(), 0);
        QCOMPARE(column(id, "name").toString(), QString("恒通铝业"));
        QCOMPARE(contacts(id), QStringList{"张三"});
        QCOMPARE(edit->windowTitle(), QString("修改客户-记录已被删除!"));
        QVERIFY(!edit->bar()->tool("myBand", "save")->isEnabled());
        QVERIFY(edit->fieldList1()->Locked());
        QVERIFY(!edit->isChanged());
        QVERIFY(frmAlert::shown().isEmpty());
        QVERIFY(errorProcs().isEmpty());
    }

    void loadingAnotherCustomerAsksFirst() {
        const qint32 a = customer("甲");
        const qint32 b = customer("乙");
        frmCstEdit* edit = openEdit(a, {a, b});
        edit->fieldList1()->setValueByKey("phone", "123");
        // Cancel: the window stays on the customer shown, with the caller's id put back.
        answer({orvo::ui::AnswerCancel});
        edit->id = b;
        edit->setDefaultValue();
        QCOMPARE(messages(), QStringList{"是否保存当前所做修改!"});
        QCOMPARE(edit->shownId(), a);
        QCOMPARE(edit->id, a);
        QVERIFY(edit->isChanged());
        // Yes saves the customer shown, then loads the other one.
        answer({orvo::ui::AnswerYes});
        edit->id = b;
        edit->setDefaultValue();
        QCOMPARE(column(a, "phone").toString(), QString("123"));
        QCOMPARE(edit->shownId(), b);
        QCOMPARE(edit->windowTitle(), QString("修改客户-乙"));
        QVERIFY(!edit->isChanged());
        // No drops the changes.
        edit->fieldList1()->setValueByKey("phone", "456");
        answer({orvo::ui::AnswerNo});
        edit->id = a;
        edit->setDefaultValue();
        QCOMPARE(edit->shownId(), a);
        QVERIFY(column(b, "phone").isNull());
        QCOMPARE(edit->fieldList1()->getValueByKey("phone"), QString("123"));
    }

    void steppingPrintingAndClosing() {
        const qint32 a = customer("甲");
        const qint32 b = customer("乙");
        const qint32 c = customer("丙");
        frmCstEdit* edit = openEdit(b, {a, b, c});
        // A step with an emptied short name and Yes: the save refuses, the window stays.
        edit->fieldList1()->setValueByKey("simpleName", "");
        answer({orvo::ui::AnswerYes});
        edit->bar()->clickTool("myBand", "next");
        QCOMPARE(edit->shownId(), b);
        QVERIFY(edit->isChanged());
        answer({orvo::ui::AnswerCancel});
        edit->bar()->clickTool("myBand", "next");
        QCOMPARE(edit->shownId(), b);
        answer({orvo::ui::AnswerNo});
        edit->bar()->clickTool("myBand", "next");
        QCOMPARE(edit->shownId(), c);
        QVERIFY(!edit->bar()->tool("myBand", "next")->isEnabled());
        QCOMPARE(column(b, "simpleName").toString(), QString("乙"));

        // Print with unsaved changes and No: the stored customer prints.
        edit->fieldList1()->setValueByKey("phone", "999");
        answer({orvo::ui::AnswerNo});
        edit->bar()->clickTool("myBand", "print");
        QCOMPARE(messages().last(), QString("打印之前是否保存所做的修改?"));
        QCOMPARE(rptCst::current()->id, c);
        QVERIFY(column(c, "phone").isNull());

        // Closing: Yes with a failing save stays open; No closes without writing.
        edit->fieldList1()->setValueByKey("simpleName", "");
        answer({orvo::ui::AnswerYes});
        QVERIFY(!edit->close());
        answer({orvo::ui::AnswerNo});
        QVERIFY(edit->close());
        QCOMPARE(column(c, "simpleName").toString(), QString("丙"));
        QVERIFY(!SharedForm<frmCstEdit>::current());
    }

    void nullsAndStatusOnUnchangedSave() {
        const qint32 id = customer(Customer{"空", {}, {}, {}, {}, 0, QVariant()});
        frmCstEdit* edit = openEdit(id);
        QCOMPARE(edit->fieldList2()->getValueByKey("active"), QString("非活动"));
        QVERIFY(edit->doSave());
        QCOMPARE(column(id, "name").toString(), QString(""));
        QVERIFY(!column(id, "name").isNull());
        QCOMPARE(column(id, "active").toInt(), 0);
        QVERIFY(!column(id, "active").isNull());
        QCOMPARE(column(id, "area").toInt(), 0);
    }

    void failedLoadLocksTheWindow() {
        const qint32 a = customer("甲");
        const qint32 b = customer("乙");
        frmCstEdit* edit = openEdit(a);
        cn().execute("ALTER TABLE conactor RENAME TO conactor_gone");
        edit->id = b;
        edit->setDefaultValue();
        cn().execute("ALTER TABLE conactor_gone RENAME TO conactor");
        QCOMPARE(errorProcs(), QStringList{"setDefaultValue"});
        QVERIFY(edit->loadFailed());
        QVERIFY(edit->fieldList1()->Locked());
        QVERIFY(edit->fieldList2()->Locked());
        QVERIFY(!edit->lineGrid()->allowUpdate());
        QVERIFY(!edit->bar()->tool("myBand", "save")->isEnabled());
        QVERIFY(!edit->doSave());
        // The next load that gets through opens it again.
        edit->setDefaultValue();
        QVERIFY(!edit->loadFailed());
        QVERIFY(!edit->fieldList1()->Locked());
        QVERIFY(edit->lineGrid()->allowUpdate());
        QVERIFY(edit->bar()->tool("myBand", "save")->isEnabled());
    }
};

ORVO_TEST_MAIN(TestCstEdit)
#include "tst_cstedit.moc"
