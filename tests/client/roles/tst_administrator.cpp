// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// One rule tells the administrator apart everywhere: an account the login takes for the
// administrator ("admin" in any letter case, with blanks around it) gets no deny-list and is never
// listed, picked or shown as a person; an account it does not take for him is an ordinary person
// in every window, restricted by his role.
#include "client/core/Administrator.h"
#include "client/core/filterDataList.h"
#include "client/core/frmLogin.h"
#include "client/forms/ListForm.h"
#include "client/organisation/frmPsnAdd.h"
#include "client/organisation/frmPsnDetail.h"
#include "client/roles/RoleRights.h"
#include "client/roles/frmWarrantSet.h"
#include "tests/client/roles/RoleTestKit.h"
#include "tests/support/TestMain.h"

#include <QTreeWidget>

using namespace roletest;

namespace {

// The texts of the first column of a list window's rows.
QStringList listed(const QString& key) {
    QStringList out;
    if (auto* list = qobject_cast<ListForm*>(FormFactory::open(key)))
        for (int i = 0; i < list->listView()->topLevelItemCount(); ++i)
            out << list->listView()->topLevelItem(i)->text(0);
    return out;
}

}  // namespace

class TestAdministrator : public QObject {
    Q_OBJECT
    std::unique_ptr<Db> m_db;

private slots:
    void initTestCase() { m_db = std::make_unique<Db>(); }
    void cleanupTestCase() {
        resetRoles();
        m_db.reset();
    }
    void init() { resetRoles(); }

    void oneRuleEverywhere_data() {
        QTest::addColumn<QString>("account");
        QTest::addColumn<bool>("admin");
        QTest::newRow("blanks around") << " admin " << true;
        QTest::newRow("capital and blanks") << "  Admin " << true;
        QTest::newRow("capitals") << "ADMIN" << true;
        QTest::newRow("a tab is no blank") << "admin\t" << false;
        QTest::newRow("blank inside") << "ad min" << false;
        QTest::newRow("longer") << "admins" << false;
    }
    void oneRuleEverywhere() {
        QFETCH(QString, account);
        QFETCH(bool, admin);
        QCOMPARE(orvo::client::administrator::isAccount(account), admin);

        const qint32 restricted = role(QStringLiteral("职员"), key(98));
        const qint32 id = userWithRole(account, restricted);
        cn().execute(QStringLiteral("UPDATE person SET name = ?, job = ? WHERE id = ?"),
                     {"甲", "职务甲", id});

        // The login and the rights.
        frmLogin::getWarrant();
        QCOMPARE(var::warrantList.isEmpty(), admin);
        QCOMPARE(rolerights::refusalOf(QString(""), cn()).isEmpty(), admin);
        var::userAccount = QStringLiteral("admin");

        // The windows that show persons.
        QCOMPARE(listed(QStringLiteral("psnMng")).contains("甲"), !admin);
        auto* assign = qobject_cast<frmWarrantSet*>(FormFactory::open(QStringLiteral("warrantSet")));
        QVERIFY(assign);
        bool assigned = false;
        for (int r = 1; r <= assign->rows().recordCount(); ++r)
            assigned = assigned || assign->rows().valueAt(r, 0).toString() == "甲";
        QCOMPARE(assigned, !admin);
        frmPsnDetail* detail = SharedForm<frmPsnDetail>::instance();
        detail->id = id;
        detail->setDefaultValue();
        QCOMPARE(detail->windowTitle(), admin ? QString("人员详情-记录已被删除!") : QString("人员详情-甲"));
        frmPsnAdd* add = SharedForm<frmPsnAdd>::instance();
        QCOMPARE(comboItems(add->fieldList1(), QStringLiteral("job")).contains("职务甲"), !admin);
        bool picked = false;
        const orvo::db::Recordset names = filterDataList::getPsn();
        for (const QVariantList& row : names.visibleRows())
            picked = picked || row.at(0).toString() == "甲";
        QCOMPARE(picked, !admin);
        QVERIFY(errorProcs().isEmpty());
    }
};

ORVO_TEST_MAIN(TestAdministrator)
#include "tst_administrator.moc"
