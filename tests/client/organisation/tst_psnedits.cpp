// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The person edit window keeps the department a person is stored with, also one that the
// department tree no longer offers (retired, or under a retired department): shown under its
// name, printed on the card and written back unchanged by a save.
#include "client/organisation/frmPsnEdit.h"
#include "tests/client/organisation/PersonTestKit.h"
#include "tests/support/TestMain.h"

using namespace psntest;

class TestPsnEdits : public PersonTest {
    Q_OBJECT

private slots:
    void storedDepartmentKept_data() {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("shown");
        QTest::newRow("live") << "live"
                              << "生产部";
        QTest::newRow("retired") << "retired"
                                 << "生产部";
        QTest::newRow("under a retired one") << "under a retired one"
                                             << "二车间";
        QTest::newRow("none") << "none" << QString();
    }
    void storedDepartmentKept() {
        QFETCH(QString, situation);
        QFETCH(QString, shown);
        const qint32 top = dept(QStringLiteral("生产部"));
        const qint32 sub = dept(QStringLiteral("二车间"), top);
        dept(QStringLiteral("财务部"));
        const qint32 stored = situation == QLatin1String("none")                  ? 0
                              : situation == QLatin1String("under a retired one") ? sub
                                                                                  : top;
        const qint32 id = person({QStringLiteral("李四"), QStringLiteral("ls"), stored});
        if (situation != QLatin1String("live") && situation != QLatin1String("none"))
            cn().execute("UPDATE department SET visible = 0 WHERE id = ?", {top});

        frmPsnEdit* edit = SharedForm<frmPsnEdit>::instance();
        QVERIFY(edit);
        edit->id = id;
        edit->arrID = mainClass::makeIdArray({id});
        edit->setDefaultValue();
        edit->showAndFocus();
        SuperList* l = edit->fieldList1();
        QCOMPARE(l->getValueByKey(QStringLiteral("deptID")), shown);
        edit->bar()->clickTool(QStringLiteral("myBand"), QStringLiteral("print"));
        QVERIFY(rptAutoReport::current());
        QVERIFY(rptAutoReport::current()->dicArray.contains(qMakePair(QString("部    门"), shown)));

        l->setValueByKey(QStringLiteral("job"), QStringLiteral("班长"));
        QVERIFY2(edit->doSave(), qPrintable(messages().join('|')));
        QVERIFY(errorProcs().isEmpty());
        QCOMPARE(column(id, "job").toString(), QString("班长"));
        QCOMPARE(column(id, "deptID").toInt(), stored);
    }
};

ORVO_TEST_MAIN(TestPsnEdits)
#include "tst_psnedits.moc"
