// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The two one-record windows through their real widgets: the company data (the first save adds
// the row, later saves update it, the letterhead shows it; a blank name refused; the close
// question) and the user's own details (only the five contact columns change; the administrator
// sees its name and writes nothing).
#include "client/organisation/frmAccountSet.h"
#include "client/organisation/frmCompanySet.h"
#include "client/reports/rptCompanyInfo.h"
#include "platform/report/ReportLayout.h"
#include "tests/client/organisation/PersonTestKit.h"
#include "tests/support/TestMain.h"

using namespace psntest;

namespace {

template <class W>
W* open(const char* key) {
    return qobject_cast<W*>(FormFactory::open(QLatin1String(key)));
}

QVariantList personRow(qint32 id) {
    const auto rs = cn().query(
        "SELECT name, account, gender, deptID, job, title, born, email, phone, mobile, address, remark, "
        "visible FROM person WHERE id = ?",
        {id});
    return rs.visibleRows().value(0);
}

}  // namespace

class TestOneRecord : public PersonTest {
    Q_OBJECT

private slots:
    void companyDataInsertedThenUpdated() {
        auto* w = open<frmCompanySet>("companySet");
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("本公司信息设置"));
        SuperList* l = w->fields();
        QCOMPARE(l->keyList().size(), 12);
        QCOMPARE(l->getValueByKey("name"), QString());

        l->setValueByKey("name", "   ");
        QVERIFY(w->isChanged());
        QVERIFY(!w->doSave());
        QCOMPARE(messages(), QStringList{"公司名称不能为空,请修改后再作保存!"});
        QCOMPARE(count("SELECT count(*) FROM company"), 0);

        l->setValueByKey("name", " 奥维铝业 ");
        l->setValueByKey("address", "津南路1号");
        w->bar()->clickTool("myBand", "save");
        QCOMPARE(frmAlert::shown(), QStringList{"保存成功!"});
        QCOMPARE(count("SELECT count(*) FROM company"), 1);
        const auto row = cn().query("SELECT name, address, fax, visible FROM company").visibleRows().value(0);
        QCOMPARE(row.value(0).toString(), QString(" 奥维铝业 "));
        QCOMPARE(row.value(1).toString(), QString("津南路1号"));
        QCOMPARE(row.value(2).toString(), QString(""));  // an empty field is an empty text
        QVERIFY(!row.value(2).isNull());
        QCOMPARE(row.value(3).toInt(), 1);
        QVERIFY(!w->isChanged());
        QVERIFY(w->close());

        // Opened again: the stored row, and a second save updates it (a deleted row too).
        cn().execute("UPDATE company SET visible = 0");
        w = open<frmCompanySet>("companySet");
        l = w->fields();
        QCOMPARE(l->getValueByKey("name"), QString(" 奥维铝业 "));
        l->setValueByKey("name", "奥维铝材");
        QVERIFY(w->doSave());
        QCOMPARE(count("SELECT count(*) FROM company"), 1);
        QCOMPARE(cn().scalar("SELECT visible FROM company").toInt(), 1);
        rptCompanyInfo letterhead;
        QCOMPARE(letterhead.layout().detail.find(QStringLiteral("companyName"))->text, QString("奥维铝材"));
        QVERIFY(errorProcs().isEmpty());
    }

    void companyCloseQuestion() {
        auto* w = open<frmCompanySet>("companySet");
        w->fields()->setValueByKey("name", "   ");
        answer({orvo::ui::AnswerYes});  // Yes, and the save is refused: the window stays
        QVERIFY(!w->close());
        QCOMPARE(messages(), (QStringList{"是否保存所做的修改!", "公司名称不能为空,请修改后再作保存!"}));
        answer({orvo::ui::AnswerCancel});
        QVERIFY(!w->close());
        answer({orvo::ui::AnswerNo});
        QVERIFY(w->close());
        QCOMPARE(count("SELECT count(*) FROM company"), 0);
    }

    void ownDetailsChangeOnlyTheContactColumns() {
        const qint32 d = dept(QStringLiteral("财务部"));
        const qint32 me = person({QStringLiteral("张三"), QStringLiteral("zs"), d});
        cn().execute(
            "UPDATE person SET gender = '男', job = '会计', email = 'old@x', phone = '1' WHERE id = ?", {me});
        var::userID = me;
        var::userAccount = QStringLiteral("zs");
        auto* w = open<frmAccountSet>("accountSet");
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("个人信息设置"));
        SuperList* l = w->fields();
        QCOMPARE(l->keyList().size(), 12);
        QCOMPARE(l->getValueByKey("deptID"), QString("财务部"));
        QCOMPARE(l->getValueByKey("email"), QString("old@x"));
        const QVariantList before = personRow(me);

        // Another user changes the person's job meanwhile: the window writes only its five columns.
        cn().execute("UPDATE person SET job = '主管' WHERE id = ?", {me});
        l->setValueByKey("email", "");
        l->setValueByKey("mobile", "139");
        l->setValueByKey("address", " 津南路 ");
        QVERIFY(w->isChanged());
        w->bar()->clickTool("myBand", "save");
        QCOMPARE(frmAlert::shown(), QStringList{"保存成功!"});
        const QVariantList after = personRow(me);
        QVariantList expected = before;
        expected[4] = QStringLiteral("主管");
        expected[7] = QStringLiteral("");
        expected[9] = QStringLiteral("139");
        expected[10] = QStringLiteral(" 津南路 ");
        expected[11] = after.at(11);  // the self-introduction, as the rich-text field gives it
        QCOMPARE(after, expected);
        QVERIFY(!after.at(7).isNull());
        QVERIFY(!w->isChanged());
        QVERIFY(w->close());
        QVERIFY(errorProcs().isEmpty());
    }

    // The user's own row deleted while the window is open (or before it opened): the save writes
    // nothing, says so in words, and leaves nothing to save; closing asks nothing.
    void ownDetailsOfADeletedPerson_data() {
        QTest::addColumn<bool>("deletedBeforeOpening");
        QTest::newRow("deleted while open") << false;
        QTest::newRow("deleted before opening") << true;
    }
    void ownDetailsOfADeletedPerson() {
        QFETCH(bool, deletedBeforeOpening);
        const qint32 me = person({QStringLiteral("张三"), QStringLiteral("zs"), 0});
        var::userID = me;
        var::userAccount = QStringLiteral("zs");
        if (deletedBeforeOpening)
            cn().execute("UPDATE person SET visible = 0 WHERE id = ?", {me});
        auto* w = open<frmAccountSet>("accountSet");
        QVERIFY(w);
        if (!deletedBeforeOpening) {
            w->fields()->setValueByKey("mobile", "139");
            QVERIFY(w->isChanged());
            cn().execute("UPDATE person SET visible = 0 WHERE id = ?", {me});
        }
        const QVariantList before = personRow(me);
        w->bar()->clickTool("myBand", "save");
        QCOMPARE(messages(), QStringList{"该记录已被其他用户删除，所做修改未保存。"});
        QVERIFY(frmAlert::shown().isEmpty());
        QVERIFY(errorProcs().isEmpty());
        QCOMPARE(personRow(me), before);
        QVERIFY(!w->isChanged());
        QVERIFY(!w->bar()->tool("myBand", "save")->isEnabled());
        QVERIFY(w->close());
        QCOMPARE(messages().size(), 1);
    }

    void administratorSeesItsNameOnly() {
        var::userID = cn().scalar("SELECT id FROM person WHERE account = 'admin'").toInt();
        var::userAccount = QStringLiteral("admin");
        const QVariantList before = personRow(var::userID);
        auto* w = open<frmAccountSet>("accountSet");
        QCOMPARE(w->fields()->keyList(), QStringList{"name"});
        QCOMPARE(w->fields()->getValueByKey("name"), QString("系统管理员"));
        QVERIFY(w->doSave());
        QCOMPARE(frmAlert::shown(), QStringList{"保存成功!"});
        QCOMPARE(personRow(var::userID), before);
    }
};

ORVO_TEST_MAIN(TestOneRecord)
#include "tst_onerecord.moc"
