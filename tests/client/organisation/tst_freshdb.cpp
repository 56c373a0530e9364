// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// A clerk's first day on a fresh database, through the real windows: the administrator adds a
// department in the department tree and a person in the person windows; the person logs in with
// the password given there; the first receipt is saved, taken in by that person into that
// department.
#include "client/core/frmLogin.h"
#include "client/core/frmMain.h"
#include "client/organisation/frmDeptList.h"
#include "client/organisation/frmPsnAdd.h"
#include "client/organisation/frmPsnList.h"
#include "client/products/frmInStoreList.h"
#include "client/products/frmInstoreAdd.h"
#include "database/Creator.h"
#include "database/Routines.h"
#include "platform/grid/DataGrid.h"
#include "tests/client/TreeTestKit.h"
#include "tests/client/organisation/PersonTestKit.h"
#include "tests/support/TestMain.h"

#include <QLineEdit>
#include <QPointer>
#include <QTreeWidget>

using namespace psntest;

namespace {

// Logs in through a real frmLogin and returns what doLogin() says. Any main window of an earlier
// login is deleted first, so the account can be switched in mid-test. A refused login window is
// deleted here; after an accepted login the pointer is not touched again.
bool login(const QString& account, const QString& password) {
    delete frmMain::current();
    auto* w = new frmLogin;
    w->accountBox()->setText(account);
    w->passwordBox()->setText(password);
    const bool in = w->doLogin();
    if (!in)
        delete w;
    return in;
}

}  // namespace

// One story in one test slot: each step uses rows that earlier steps wrote, so the steps cannot be
// reordered or run alone. m_db is held from initTestCase to cleanupTestCase.
class TestFreshDb : public QObject {
    Q_OBJECT
    std::unique_ptr<Db> m_db;

private slots:
    void initTestCase() {
        orvo::database::installRoutines();
        m_db = std::make_unique<Db>();
        // Must be the password that both administrator logins in firstReceipt use.
        orvo::database::setAdminPassword(cn(), QStringLiteral("Secret1"));
        resetAll();
    }
    // The main window goes first and m_db last, so that resetAll still has the database to work
    // on.
    void cleanupTestCase() {
        delete frmMain::current();
        resetAll();
        m_db.reset();
    }

    void firstReceipt() {
        QVERIFY(login(QStringLiteral("admin"), QStringLiteral("Secret1")));
        // Runs before the first FormFactory::open of each administrator login. The person's login
        // in between opens no window through the factory and does without it.
        installWindowTable();

        // The department, through the tree.
        auto* tree = qobject_cast<frmDeptList*>(FormFactory::open(QStringLiteral("deptMng")));
        QVERIFY(tree);
        QCOMPARE(tree->tree()->topLevelItemCount(), 1);  // "未指定..." alone
        tree->bar()->clickTool(QStringLiteral("functionBand"), QStringLiteral("addSameLevel"));
        treetest::finishEdit(tree->tree(), QStringLiteral("成品库"));
        // Read back from the table, so the edit in the tree must have reached the database. With
        // no such row the empty result converts to 0, which the next check refuses.
        const qint32 dept = cn().scalar("SELECT id FROM department WHERE deptName = '成品库'").toInt();
        QVERIFY(dept > 0);

        // The person, through the list's entry window.
        auto* list = qobject_cast<frmPsnList*>(FormFactory::open(QStringLiteral("psnMng")));
        QVERIFY(list);
        QVERIFY(list->bar()->clickTool(QStringLiteral("functionBand"), QStringLiteral("add")));
        frmPsnAdd* add = SharedForm<frmPsnAdd>::current();
        QVERIFY(add);
        SuperList* l = add->fieldList1();
        // The tree's placeholder entry is not offered here, only the department just added.
        QCOMPARE(comboItems(l, QStringLiteral("deptID")), QStringList{"成品库"});
        l->setValueByKey(QStringLiteral("name"), QStringLiteral("李四"));
        l->setValueByKey(QStringLiteral("account"), QStringLiteral("ls"));
        l->setValueByKey(QStringLiteral("password"), QStringLiteral("pw4"));
        l->setValueByKey(QStringLiteral("deptID"), QStringLiteral("成品库"));
        add->bar()->clickTool(QStringLiteral("myBand"), QStringLiteral("save"));
        QCOMPARE(frmAlert::shown(), QStringList{"保存成功!"});
        // The list was opened before the save and is not reloaded by the test, so the new record
        // must have reached it through the save.
        QCOMPARE(list->recordCount, 1);
        QVERIFY(add->close());

        // What a receipt picks from the dictionary.
        cn().execute("INSERT INTO sto_InType (inType) VALUES ('生产入库')");
        cn().execute("INSERT INTO workShop (name) VALUES ('一车间')");
        cn().execute("INSERT INTO sto_Pos (pos) VALUES ('A区')");
        // The new row's id goes into catlogID of the product below, so this insert has to come
        // first.
        const qint32 series = qint32(cn().insert("INSERT INTO pro_Catlog (catlog) VALUES ('门窗')"));
        cn().execute("INSERT INTO pro_Token (token, catlogID, unitWeight) VALUES ('P100', ?, 2.0)", {series});
        cn().execute("INSERT INTO pro_OxColor (oxColor) VALUES ('银白')");
        cn().execute("INSERT INTO pro_Metal (metal) VALUES ('6063')");

        // The new person logs in with the password given; without a role yet, the administrator
        // saves the first receipt, which the new person takes into the department.
        QVERIFY(login(QStringLiteral("LS"), QStringLiteral("pw4")));
        // The department was picked by name in the entry window; here its id must come back
        // through the login.
        QCOMPARE(var::userDeptID, dept);
        QVERIFY(login(QStringLiteral("admin"), QStringLiteral("Secret1")));
        installWindowTable();
        auto* receipts = qobject_cast<frmInStoreList*>(FormFactory::open(QStringLiteral("proInStore")));
        QVERIFY(receipts);
        QVERIFY(receipts->bar()->clickTool(QStringLiteral("functionBand"), QStringLiteral("add")));
        frmInstoreAdd* receipt = SharedForm<frmInstoreAdd>::current();
        QVERIFY(receipt);
        SuperList* h = receipt->fieldList1();
        QCOMPARE(comboItems(h, QStringLiteral("stoInCop")), QStringList{"成品库"});
        h->setValueByKey(QStringLiteral("typeID"), QStringLiteral("生产入库"));
        h->setValueByKey(QStringLiteral("submitCop"), QStringLiteral("一车间"));
        h->setValueByKey(QStringLiteral("submitPsn"), QStringLiteral("李四"));
        h->setValueByKey(QStringLiteral("stoInPsn"), QStringLiteral("李四"));
        h->setValueByKey(QStringLiteral("stoInCop"), QStringLiteral("成品库"));
        orvo::grid::DataGrid* g = receipt->lineGrid();
        // Cells are addressed by column heading, so the test does not depend on the order of the
        // grid's columns. All seven texts go into row 0.
        const QList<QPair<const char*, const char*>> cells{
            {"产品编号", "P100"}, {"定尺", "6"},   {"颜色", "银白"},  {"合金牌", "6063"},
            {"支数", "10"},       {"货位", "A区"}, {"重量(t)", "1.5"}};
        for (const auto& [heading, text] : cells)
            windowtest::typeInto(g, 0, g->columnIndex(QString::fromUtf8(heading)), QString::fromUtf8(text));
        // Saving the person raised the same alert text; after the reset, the one checked below can
        // only come from the receipt.
        frmAlert::reset();
        receipt->bar()->clickTool(QStringLiteral("myBand"), QStringLiteral("save"));
        QVERIFY2(errorProcs().isEmpty(), qPrintable(errorProcs().join(',')));
        QCOMPARE(messages(), QStringList());
        QCOMPARE(frmAlert::shown(), QStringList{"保存成功!"});
        // The receipt stores the department as its id but the person as the plain name, hence the
        // two different comparisons.
        QCOMPARE(column(receipt->id, "stoInCop", "sto_In").toInt(), dept);
        QCOMPARE(column(receipt->id, "stoInPsn", "sto_In").toString(), QString("李四"));
        QCOMPARE(count("SELECT count(*) FROM sto_InDetail WHERE mainID = ?", {receipt->id}), 1);
    }
};

// The moc include after this line is needed because the Q_OBJECT class is defined in a source
// file, not in a header.
ORVO_TEST_MAIN(TestFreshDb)
#include "tst_freshdb.moc"
