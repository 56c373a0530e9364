// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// Rights as a user meets them, through the real login and the real windows: a role allowing only
// 系统设置, 人员管理 and its 新增 shows exactly those menus and tools; an empty warrant shows
// everything; no role shows only the menus outside the rights tree; a warrant stored with the old
// key texts denies what those nodes mean today. And every window of the menu opens under the
// default deny-list and under the old texts without a permission error, with exactly its denied
// tools hidden.
#include "client/WindowTable.h"
#include "client/core/DefaultWarrant.h"
#include "client/core/FormFactory.h"
#include "client/core/frmLogin.h"
#include "client/core/frmMain.h"
#include "client/roles/RightsTree.h"
#include "database/Creator.h"
#include "database/Routines.h"
#include "database/WarrantTexts.h"
#include "platform/bar/ActionBar.h"
#include "tests/client/LinkedServer.h"
#include "tests/client/roles/RoleTestKit.h"
#include "tests/support/TestMain.h"

using namespace roletest;

namespace {

const QString kPermissionError = QStringLiteral("对不起，权限错误，请联系管理员重新设置系统权限！");

bool login(const QString& account) {
    delete frmMain::current();
    auto* w = new frmLogin;
    w->accountBox()->setText(account);
    w->passwordBox()->setText(QStringLiteral("pw"));
    const bool in = w->doLogin();
    if (!in)
        delete w;
    return in;
}

// The visible tools of a band of the main window's bar.
QStringList visibleTools(const QString& band) {
    QStringList out;
    for (orvo::bar::Tool* t : frmMain::current()->mainBar()->band(band)->tools())
        if (t->isVisible() && t->kind() == orvo::bar::ToolKind::Button)
            out << t->key();
    return out;
}

// The hidden buttons of a window's bar, as "band:tool".
QStringList hiddenTools(QWidget* window) {
    QStringList out;
    auto* bar = window->findChild<orvo::bar::ActionBar*>(QStringLiteral("ActiveBar21"));
    if (!bar)
        return out;
    for (orvo::bar::Band* band : bar->bands())
        for (orvo::bar::Tool* t : band->tools())
            if (!t->isVisible() && t->kind() == orvo::bar::ToolKind::Button)
                out << band->name() + ":" + t->key();
    out.sort();
    return out;
}

// A warrant as earlier installations stored it, one entry a line, with the old texts of nodes 14,
// 47 and 86 (模具修理统计).
QString oldTexts() {
    QString text;
    for (const orvo::database::MendedKey& k : orvo::database::mendedKeys())
        if (k.node == 14 || k.node == 47 || k.node == 86)
            text += k.oldKey;
    return text.replace(QLatin1Char(','), QStringLiteral(",\r\n"));
}

}  // namespace

class TestRoleLogin : public QObject {
    Q_OBJECT
    std::unique_ptr<Db> m_db;
    // The windows that wait for a stock rebuild open only when a server answers.
    std::unique_ptr<kit::Env> m_env;
    std::unique_ptr<kit::FrmMain> m_server;

private slots:
    void initTestCase() {
        orvo::database::installRoutines();
        m_db = std::make_unique<Db>();
        resetRoles();
        QList<bool> denied(103, true);
        for (int n : {1, 91, 97, 98})
            denied[n - 1] = false;
        const qint32 narrow = role(QStringLiteral("人事"), RightsTree::warrantOf(denied));
        const qint32 open = role(QStringLiteral("全权"), QString());
        const qint32 old = role(QStringLiteral("旧"), oldTexts());
        for (const auto& [account, roleId] : {std::pair{"hr", QVariant(narrow)},
                                              {"all", QVariant(open)},
                                              {"none", QVariant()},
                                              {"old", QVariant(old)}}) {
            const qint32 id = person({QString::fromLatin1(account), QString::fromLatin1(account)});
            cn().execute(
                QStringLiteral("UPDATE person SET characterID = ?, password = ? WHERE id = ?"),
                {roleId, orvo::core::passwordDigest(QString::fromLatin1(account), QStringLiteral("pw")), id});
        }
        var::connectionString = cn().connectionString();
        m_env = std::make_unique<kit::Env>();
        m_server = kit::linkedServer(*m_env, m_db->connectionString());
        QVERIFY(m_server);
    }
    void cleanupTestCase() {
        delete frmMain::current();
        ServerLink::instance().close();
        m_server.reset();
        m_env.reset();
        resetRoles();
        m_db.reset();
    }

    void menusAndToolsFollowTheRole_data() {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QStringList>("menus");     // visible menus of the menu bar
        QTest::addColumn<QStringList>("sysItems");  // visible items of 系统设置
        const QStringList outside{"mnuProcure", "mnuPinchMng", "mnuOxColorMng",
                                  "mnuSelfSet", "mnuWindow",   "mnuHelp"};
        QTest::newRow("only 91, 97, 98")
            << "hr" << QStringList{"mnuSysMng"} + outside << QStringList{"psnMng", "companySet"};
        QTest::newRow("empty warrant")
            << "all"
            << QStringList{"mnuCstMng", "mnuSelMng", "mnuStoMng", "mnuModelMng", "reportTool", "mnuSysMng"} +
                   outside
            << QStringList{"deptMng", "psnMng", "companySet", "dicMng", "characterSet", "warrantSet"};
        QTest::newRow("no role") << "none" << outside << QStringList{};
    }
    void menusAndToolsFollowTheRole() {
        QFETCH(QString, account);
        QFETCH(QStringList, menus);
        QFETCH(QStringList, sysItems);
        QVERIFY(login(account));
        QStringList shown = visibleTools(QStringLiteral("bandMnu"));
        for (const QString& m : menus)
            QVERIFY2(shown.contains(m), qPrintable(m));
        QCOMPARE(shown.size(), menus.size());
        if (menus.contains("mnuSysMng")) {
            const QStringList items = visibleTools(QStringLiteral("mnuSysMng"));
            for (const QString& k :
                 {"deptMng", "psnMng", "companySet", "dicMng", "characterSet", "warrantSet"})
                QCOMPARE(items.contains(k), sysItems.contains(k));
        }
        if (account == QLatin1String("hr")) {
            installWindowTable();
            QWidget* list = FormFactory::open(QStringLiteral("psnMng"));
            QVERIFY(list);
            QCOMPARE(hiddenTools(list), (QStringList{"functionBand:del", "functionBand:modify", "mnuBand:del",
                                                     "mnuBand:modify"}));
            list->close();
        }
    }

    // A warrant stored with the old texts denies what their nodes mean today: 销售开票 and
    // 模具修理统计 leave the menu, the other die statistics stay.
    void oldKeyTextsDenyTheirNodes() {
        QVERIFY(login(QStringLiteral("old")));
        QCOMPARE(visibleTools(QStringLiteral("mnuModelTotal")),
                 (QStringList{"curModelTotal", "rejectModelTotal", "modelUseTotal", "modelTestTotal"}));
        QVERIFY(!visibleTools(QStringLiteral("mnuSelMng")).contains(QStringLiteral("saleOrderForm")));
        QVERIFY(visibleTools(QStringLiteral("mnuSelMng")).contains(QStringLiteral("saleOrderBack")));
    }

    // Every window of the menu opens without a permission error and hides exactly the tools that
    // the warrant names for it, the tools a window hides together with one of them, and those it
    // hides with nothing denied: under the default deny-list, and under a warrant stored with old
    // key texts (which once named a band the die repair list lacks).
    void everyWindowOpens_data() {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("warrant");
        QTest::newRow("default list") << "none" << DefaultWarrant::oneLine();
        QTest::newRow("old texts") << "old" << orvo::database::mendedWarrant(oldTexts());
    }
    void everyWindowOpens() {
        QFETCH(QString, account);
        QFETCH(QString, warrant);
        // form name -> {tool, the tool it follows}
        const QMultiHash<QString, std::pair<QString, QString>> followers{
            {QStringLiteral("frmModelCurList"), {QStringLiteral("batchAdd"), QStringLiteral("add")}},
        };
        // The tools each window hides of its own accord, with nothing denied.
        QHash<QString, QStringList> own;
        QString failure = openEveryWindow(QStringLiteral("all"), own);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QHash<QString, QStringList> hidden;
        failure = openEveryWindow(account, hidden);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        for (const FormFactory::WindowEntry& row : windowTable()) {
            if (!row.create)
                continue;
            const QString key = QString::fromLatin1(row.key);
            QStringList expected = own.value(key);
            for (const QStringList& e :
                 DefaultWarrant::entriesFor(QString::fromLatin1(row.formName), warrant))
                expected << e.at(2) + ":" + e.at(3);
            for (const auto& [tool, leader] : followers.values(QString::fromLatin1(row.formName)))
                for (const QString& band : {QStringLiteral("functionBand:"), QStringLiteral("mnuBand:")})
                    if (expected.contains(band + leader))
                        expected << band + tool;
            expected.sort();
            expected.removeDuplicates();
            QVERIFY2(hidden.value(key) == expected,
                     qPrintable(QStringLiteral("%1: hidden %2, expected %3")
                                    .arg(key, hidden.value(key).join(' '), expected.join(' '))));
        }
    }

private:
    // Logs in and opens every window of the menu in turn, keeping the hidden tools of each by its
    // key; the first window refused or not opened, as a text (empty when every window opened).
    QString openEveryWindow(const QString& account, QHash<QString, QStringList>& hidden) {
        if (!login(account))
            return QStringLiteral("no login as ") + account;
        installWindowTable();
        for (const FormFactory::WindowEntry& row : windowTable()) {
            if (!row.create)
                continue;
            const QString key = QString::fromLatin1(row.key);
            orvo::ui::Messages::reset();
            QWidget* w = FormFactory::open(key);
            if (messages().contains(kPermissionError))
                return account + QStringLiteral(": permission error in ") + key;
            if (!w)
                return account + QStringLiteral(": not opened ") + key;
            hidden.insert(key, hiddenTools(w));
            answer({orvo::ui::AnswerNo, orvo::ui::AnswerNo});
            w->close();
        }
        return QString();
    }
};

ORVO_TEST_MAIN(TestRoleLogin)
#include "tst_rolelogin.moc"
