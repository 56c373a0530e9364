// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The program's window table: one row for every window command of the main menu, in the menu's
// order, and the windows built so far open through their command at a size that shows them whole.
#include "client/WindowTable.h"
#include "client/core/FormFactory.h"
#include "client/core/MD5.h"
#include "client/core/frmAccountPassword.h"
#include "client/core/frmMain.h"
#include "client/core/frmOption.h"
#include "client/core/var.h"
#include "platform/bar/ActionBar.h"
#include "platform/ui/Messages.h"
#include "tests/client/core/ClientTestKit.h"
#include "tests/support/TestMain.h"

#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStatusBar>
#include <QToolBar>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace orvo::client;

namespace {

// The command keys of a menu band and the sub-menus inside it, in the order the user sees them.
void collectCommands(orvo::bar::Band* band, QStringList& keys) {
    for (orvo::bar::Tool* tool : band->tools()) {
        if (tool->kind() != orvo::bar::ToolKind::Button)
            continue;
        if (orvo::bar::Band* sub = tool->subBand())
            collectCommands(sub, keys);
        else
            keys << tool->key();
    }
}

}  // namespace

class TestWindowTable : public QObject {
    Q_OBJECT
    std::unique_ptr<clienttest::ClientDb> m_db;
    std::unique_ptr<frmMain> m_main;

private slots:
    void initTestCase() {
        m_db = std::make_unique<clienttest::ClientDb>();
        var::userID = int(DE::cn().insert(
            "insert into person (name, account, password, visible) values (?, ?, ?, 1)",
            {QStringLiteral("张三"), QStringLiteral("zhang"), MD5::passwordDigest("zhang", "pw")}));
        var::userAccount = QStringLiteral("zhang");
        var::pageSize = 20;
        // Windows that open connections of their own open them as the client does.
        var::connectionString = DE::cn().connectionString();
        installWindowTable();
    }
    void cleanupTestCase() { m_db.reset(); }

    void init() {
        orvo::ui::Messages::reset();
        FormFactory::reset();
        var::warrantList.clear();
        var::warrantLoaded = true;
        m_main = std::make_unique<frmMain>();
        QVERIFY(m_main->load());
        m_main->resize(1024, 768);
        m_main->show();
    }
    void cleanup() { m_main.reset(); }

    // Every window command of the menu has its row, and the rows come in the menu's order.
    void tableFollowsTheMenu() {
        QStringList menuCommands;
        for (orvo::bar::Tool* menu : m_main->mainBar()->band(QStringLiteral("bandMnu"))->tools())
            collectCommands(menu->subBand(), menuCommands);
        QStringList windowCommands;
        for (const QString& key : menuCommands) {
            if (!frmMain::actionKeys().contains(key))
                windowCommands << key;
        }
        QCOMPARE(FormFactory::windowKeys(), windowCommands);
        QCOMPARE(windowCommands.size(), 43);
        QCOMPARE(QSet<QString>(windowCommands.begin(), windowCommands.end()).size(), 43);
        for (const FormFactory::WindowEntry& row : windowTable())
            QVERIFY2(QString::fromLatin1(row.formName).startsWith(QLatin1String("frm")), row.key);
        QCOMPARE(FormFactory::formName(QStringLiteral("proOutStore")), QStringLiteral("frmProOutStoreList"));
        QCOMPARE(FormFactory::formName(QStringLiteral("option")), QStringLiteral("frmOption"));
        // The windows that other windows open are reachable by key, but no commands of the menu.
        for (const FormFactory::WindowEntry& row : openedByWindowsTable()) {
            QVERIFY2(FormFactory::isRegistered(QString::fromLatin1(row.key)), row.key);
            QVERIFY2(!FormFactory::isWindowKey(QString::fromLatin1(row.key)), row.key);
        }
    }

    // A statistics window's "自定义分析" opens its pivot window as a child of the main window.
    void pivotWindowOpensFromItsStatisticsWindow() {
        m_main->dispatch(QStringLiteral("cstTotal"));
        auto* total = qobject_cast<QWidget*>(FormFactory::openWindow(QStringLiteral("cstTotal")));
        QVERIFY(total);
        orvo::bar::ActionBar* bar = total->findChild<orvo::bar::ActionBar*>(QStringLiteral("ActiveBar21"));
        QVERIFY(bar && bar->clickTool(QStringLiteral("myBand"), QStringLiteral("advance")));
        QWidget* pivot = FormFactory::openWindow(QStringLiteral("frmCstAnaly"));
        QVERIFY(pivot);
        QCOMPARE(pivot->windowTitle(), QStringLiteral("客户资料分析"));
        QCOMPARE(m_main->mdiArea()->activeSubWindow(), m_main->subWindowOf(pivot));
        QVERIFY(orvo::ui::Messages::shown().isEmpty());
    }

    // The windows built so far open through their menu command as the window the row names.
    void builtWindowsOpenThroughTheirCommand_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("title");
        const QHash<QString, QString> titles{
            {QStringLiteral("cstList"), QStringLiteral("客户列表")},
            {QStringLiteral("cstArea"), QStringLiteral("客户区域管理")},
            {QStringLiteral("cstTotal"), QStringLiteral("客户资料统计")},
            {QStringLiteral("option"), QStringLiteral("选项")},
            {QStringLiteral("accountPassword"), QStringLiteral("帐号/密码设置")},
            {QStringLiteral("gridEdit"), QStringLiteral("报表编辑工具")},
            {QStringLiteral("queryAnaly"), QStringLiteral("报表分析工具")},
            {QStringLiteral("dicMng"), QStringLiteral("基础信息管理")},
            {QStringLiteral("proInStore"), QStringLiteral("型材入库单列表")},
            {QStringLiteral("proInStoreTotal"), QStringLiteral("型材入库情况统计")},
            {QStringLiteral("proOutStore"), QStringLiteral("型材出库列表")},
            {QStringLiteral("proOutStoreTotal"), QStringLiteral("型材出库情况统计")},
            {QStringLiteral("saleOrderForm"), QStringLiteral("销售单列表")},
            {QStringLiteral("orderFormTotal"), QStringLiteral("型材销售情况统计")},
            {QStringLiteral("saleOrderBack"), QStringLiteral("退货单列表")},
            {QStringLiteral("orderBackTotal"), QStringLiteral("型材退货情况统计")},
            {QStringLiteral("modelIn"), QStringLiteral("模具列表")},
            {QStringLiteral("modelExplorer"), QStringLiteral("模具资源浏览")},
            {QStringLiteral("curModelTotal"), QStringLiteral("库存模具情况统计")},
            {QStringLiteral("modelUse"), QStringLiteral("模具使用列表")},
            {QStringLiteral("modelTest"), QStringLiteral("试模列表")},
            {QStringLiteral("modelFix"), QStringLiteral("修模情况列表")},
            {QStringLiteral("modelReject"), QStringLiteral("报废模具列表")},
            {QStringLiteral("rejectModelTotal"), QStringLiteral("模具报废情况统计")},
            {QStringLiteral("modelUseTotal"), QStringLiteral("模具使用情况统计")},
            {QStringLiteral("modelFixTotal"), QStringLiteral("修模情况统计")},
            {QStringLiteral("modelTestTotal"), QStringLiteral("试模情况统计")},
            {QStringLiteral("proStoreChange"), QStringLiteral("型材调拨列表")},
            {QStringLiteral("ingotInStoreChange"), QStringLiteral("铸锭调拨列表")},
            {QStringLiteral("ingotOutStore"), QStringLiteral("铸锭出库列表")},
            {QStringLiteral("ingotOutStoreTotal"), QStringLiteral("铸锭出库情况统计")},
            {QStringLiteral("instoreProExists"), QStringLiteral("型材结存报表")},
            {QStringLiteral("deptMng"), QStringLiteral("部门设置")},
            {QStringLiteral("psnMng"), QStringLiteral("人员列表")},
            {QStringLiteral("companySet"), QStringLiteral("本公司信息设置")},
            {QStringLiteral("accountSet"), QStringLiteral("个人信息设置")},
            {QStringLiteral("characterSet"), QStringLiteral("角色权限设置")},
            {QStringLiteral("warrantSet"), QStringLiteral("权限设置")},
            {QStringLiteral("instoreIngotExists"), QStringLiteral("铸锭结存报表")},
            {QStringLiteral("ingotInStore"), QStringLiteral("铸锭入库列表")},
            {QStringLiteral("ingotInStoreTotal"), QStringLiteral("铸锭入库情况统计")},
        };
        // Windows that open only after the server rebuilt the stock are opened by their own tests,
        // which run a server.
        const QSet<QString> waitForTheServer{QStringLiteral("proStoreTotal"),
                                             QStringLiteral("ingotStoreTotal")};
        for (const FormFactory::WindowEntry& row : windowTable()) {
            if (!row.create)
                continue;
            const QString key = QString::fromLatin1(row.key);
            if (waitForTheServer.contains(key))
                continue;
            QVERIFY2(titles.contains(key), row.key);
            QTest::newRow(row.key) << key << titles.value(key);
        }
    }
    void builtWindowsOpenThroughTheirCommand() {
        QFETCH(QString, key);
        QFETCH(QString, title);
        m_main->dispatch(key);
        QWidget* window = FormFactory::openWindow(key);
        QVERIFY(window);
        QCOMPARE(window->objectName(), FormFactory::formName(key));
        QCOMPARE(window->windowTitle(), title);
        QVERIFY(window->isVisible());
        QCOMPARE(m_main->mdiArea()->activeSubWindow(), m_main->subWindowOf(window));
        QVERIFY(orvo::ui::Messages::shown().isEmpty());

        // Whole: the layout has its room, no part of it must be scrolled to, every tool of its
        // bars shows, and the caption shows its title unshortened.
        QMdiSubWindow* frame = m_main->subWindowOf(window);
        // A window wider than the frame's work area opens as wide as the area allows.
        const QSize wanted = window->sizeHint().boundedTo(m_main->mdiArea()->viewport()->size() -
                                                          (frame->size() - window->size()));
        QVERIFY2(window->width() >= wanted.width() && window->height() >= wanted.height(),
                 qPrintable(QStringLiteral("%1x%2 < %3x%4")
                                .arg(window->width())
                                .arg(window->height())
                                .arg(wanted.width())
                                .arg(wanted.height())));
        // Status lines (a list's page line) show whole: the window is as wide as each asks, or as
        // the area allows.
        const int room = m_main->mdiArea()->viewport()->width() - (frame->width() - window->width());
        for (QStatusBar* line : window->findChildren<QStatusBar*>()) {
            if (line->isVisibleTo(window))
                QVERIFY2(
                    line->width() >= std::min(line->sizeHint().width(), room),
                    qPrintable(QStringLiteral("%1 < %2").arg(line->width()).arg(line->sizeHint().width())));
        }
        // Form areas must not scroll; sheets, grids and pivots scroll their contents by nature.
        for (QScrollArea* area : window->findChildren<QScrollArea*>()) {
            if (!area->isVisibleTo(window))
                continue;
            QCOMPARE(area->verticalScrollBar()->maximum(), 0);
            QCOMPARE(area->horizontalScrollBar()->maximum(), 0);
        }
        for (QToolBar* bar : window->findChildren<QToolBar*>()) {
            for (QAction* action : bar->actions()) {
                if (action->isVisible() && !action->isSeparator())
                    QVERIFY2(bar->widgetForAction(action)->isVisible(), qPrintable(action->text()));
            }
        }
        QVERIFY(clienttest::titleWidth(frame) <= clienttest::titleRoom(frame));
    }
};

ORVO_TEST_MAIN(TestWindowTable)
#include "tst_windowtable.moc"
