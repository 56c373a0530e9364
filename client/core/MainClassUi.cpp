/*
 * Gives the client's windows one route for telling the user things and for closing or restricting
 * a window. The error overloads converge on the one that takes number, source and description,
 * which picks the Chinese wording, records the error and then shows the dialog. Status texts go
 * through a tool on the main window's bar, looked up afresh on each use, so they have no effect
 * while that window is absent. The permission check reads the list held in `var`, and on refusal
 * it hands the window to the unloading code, which leaves a mark on it that can be queried
 * afterwards.
 */
#include "client/core/MainClassUi.h"

#include "client/core/DE.h"
#include "client/core/WarrantLookup.h"
#include "client/core/frmAlert.h"
#include "client/core/frmError.h"
#include "client/core/frmMain.h"
#include "client/core/var.h"
#include "platform/bar/ActionBar.h"
#include "platform/core/Paths.h"
#include "platform/core/Settings.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/DbError.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Sound.h"
#include "platform/ui/Wait.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRegularExpression>
#include <QToolBar>
#include <QWidget>

namespace orvo::client {

namespace mainClass {

namespace {

// Dynamic property that unloadForm sets after a successful close and wasUnloaded reads; a window
// that never got it reads as false.
const char* const kUnloadedProperty = "orvoUnloaded";

using orvo::core::testMode;

// Tests each level before using it, so callers need to handle only one null result, whichever of
// window, bar or tool is absent.
orvo::bar::Tool* statusTool() {
    frmMain* main = frmMain::current();
    if (!main || !main->mainBar())
        return nullptr;
    if (!main->mainBar()->hasTool(QStringLiteral("bottomBand"), QStringLiteral("status")))
        return nullptr;
    return main->mainBar()->tool(QStringLiteral("bottomBand"), QStringLiteral("status"));
}

// A non-null tool also proves that the main window and its bar exist, which is why they are used
// below without another test.
void writeStatus(const QString& text) {
    if (orvo::bar::Tool* tool = statusTool()) {
        tool->setText(text);
        frmMain::current()->mainBar()->recalcLayout();
    }
}

}  // namespace

QString supportAddress() {
    // Kept among the user's settings of the client, so that a plant can name its own contact.
    return orvo::core::UserSettings().value(QStringLiteral("ORVO"), QStringLiteral("support"),
                                            QStringLiteral("address"),
                                            QStringLiteral("support@veltracon.com"));
}

// A kind without a row gives an empty text, and showError takes empty as "no wording given". A new
// kind therefore needs a row here only if the user should see a specific message.
QString errorMessage(orvo::db::DbError::Kind kind) {
    using Kind = orvo::db::DbError::Kind;
    // The one table of the database failures a clerk can act on.
    static const QList<QPair<Kind, QString>> texts = {
        {Kind::Locked, QStringLiteral("其他用户正在使用数据库，等待超时，操作未能完成。请稍后再试。")},
        {Kind::ConnectionLost,
         QStringLiteral("与数据库的连接已断开，操作未能完成。请稍后再试；如仍无法连接，请与管理员联系。")},
        {Kind::Timeout, QStringLiteral("数据库操作超时，未能完成。请稍后再试。")},
        {Kind::LoginRefused, QStringLiteral("数据库拒绝登录（用户名或密码不正确），请与管理员联系。")},
        {Kind::ValueTooLong, QStringLiteral("输入的内容超出了允许的长度，请缩短后再试。")},
        {Kind::Duplicate, QStringLiteral("数据库中已有相同的记录，未能保存。")},
    };
    for (const auto& [k, text] : texts)
        if (k == kind)
            return text;
    return QString();
}

QString relayedMessage(int number, const QString& source, const QString& description) {
    using orvo::db::ConnectionString;
    using orvo::db::Engine;
    // Only a positive number is passed on as the engine's code, so 5 becomes "5"; for 0 or a
    // negative number the code is empty and the description is all there is to classify by.
    if (source == ConnectionString::providerName(Engine::SQLite))
        return errorMessage(orvo::db::errorKindOf(
            Engine::SQLite, number > 0 ? QString::number(number) : QString(), description));
    if (source == ConnectionString::providerName(Engine::PostgreSQL)) {
        // The database layer puts PostgreSQL's SQLSTATE in brackets before its text.
        static const QRegularExpression state(QStringLiteral("\\[([0-9A-Z]{5})\\]"));
        // Takes the first bracketed group of exactly five digits or capitals: "[23505] duplicate
        // key" yields "23505". Without such a group the code is empty.
        const QRegularExpressionMatch m = state.match(description);
        return errorMessage(
            orvo::db::errorKindOf(Engine::PostgreSQL, m.hasMatch() ? m.captured(1) : QString(), description));
    }
    return QString();
}

void showError(int number, const QString& source, const QString& description, const QString& procName,
               const QString& given) {
    // The caller's wording wins. Only an empty one leads to the lookup by source, and if that
    // finds nothing the dialog receives an empty message.
    const QString message = given.isEmpty() ? relayedMessage(number, source, description) : given;
    frmError::record(ShownError{number, source, description, procName, message});
    QPointer<frmError> dialog = new frmError(frmMain::current());
    dialog->fill(number, source, description, procName, supportAddress(), message);
    if (testMode()) {
        // Tests look at the dialog through a handler; without one it is only recorded.
        if (auto& handler = frmError::testHandler()) {
            dialog->show();
            handler(*dialog);
        }
        // The handler may have closed and destroyed the dialog; the QPointer is then null, so the
        // dialog must be tested again before it is closed.
        if (dialog)
            dialog->close();
        return;
    }
    dialog->exec();
}

void showError(const orvo::db::DbError& error, const QString& procName) {
    // When the kind has no wording, the empty text makes the called overload try relayedMessage on
    // the same number, source and description.
    showError(error.number, error.source, error.description, procName, errorMessage(error.kind));
}

void showError(const std::exception& error, const QString& procName) {
    // Handlers that catch std::exception also receive database errors; the cast keeps their
    // number, source and kind, which what() alone would lose.
    if (const auto* db = dynamic_cast<const orvo::db::DbError*>(&error)) {
        showError(*db, procName);
        return;
    }
    showError(-1, QStringLiteral("ORVO"), QString::fromLocal8Bit(error.what()), procName);
}

void showAlert(const QString& text, bool centred, bool autoClose, bool modal) {
    frmAlert::showNotice(text, centred, autoClose, modal);
}

void showConfirmation(const QString& text) {
    frmAlert::showConfirmation(text);
}

void setStatus(const QString& text, bool idle, int delayMs) {
    writeStatus(idle ? QStringLiteral("Ready") : text);
    // With a positive delay the call returns only after the wait. Events run meanwhile, so a
    // status written by one of them is replaced by "Ready" at the end.
    if (delayMs > 0) {
        waitTicks(delayMs);
        writeStatus(QStringLiteral("Ready"));
    }
}

QString statusText() {
    orvo::bar::Tool* tool = statusTool();
    return tool ? tool->text() : QString();
}

void waitTicks(int ms) {
    orvo::ui::Wait::ticks(ms);
}

bool checkWarrant(QWidget* form) {
    if (!form)
        return false;
    auto refuse = [form] {
        // The message is shown while the form is still open because the form is passed to it;
        // unloading has to come second.
        orvo::ui::Messages::show(QStringLiteral("对不起，权限错误，请联系管理员重新设置系统权限！"),
                                 orvo::ui::Buttons::OK, orvo::ui::Icon::Critical, QString(), 0, form);
        unloadForm(form);
        return false;
    };
    // A list that was never loaded lets no guarded window open.
    if (!var::warrantLoaded)
        return refuse();
    QString name = orvo::ui::FormRegistry::nameOf(form);
    if (name.isEmpty())
        name = form->objectName();
    // Both sides are upper-cased, so the window name in an entry matches regardless of letter
    // case.
    const QString upperName = name.toUpper();
    const QStringList entries = var::warrantList;
    for (const QString& entry : entries) {
        if (entry.trimmed().isEmpty())
            continue;
        // An entry has the form "window:a:b:c"; the first part selects the window and the other
        // three go to resolveWarrantEntry to find the tool.
        const QStringList parts = entry.split(QLatin1Char(':'));
        if (parts.size() != 4)
            continue;
        if (parts.at(0).toUpper() != upperName)
            continue;
        const WarrantLookup found = resolveWarrantEntry(form, parts.at(1), parts.at(2), parts.at(3));
        if (!found.ok() || !found.tool)
            return refuse();
        // Entries take effect one by one, so tools named earlier are already hidden if a later
        // entry leads to refusal. Disabling comes on top of hiding.
        found.tool->setVisible(false);
        found.tool->setEnabled(false);
    }
    return true;
}

void unloadForm(QWidget* form) {
    if (!form)
        return;
    QWidget* target = form;
    // In the MDI area the form sits inside a QMdiSubWindow; closing that frame takes the form with
    // it, whereas closing the form alone would leave the frame to deal with.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget()))
        target = sub;
    if (!target->close())
        return;  // the window refused (the main window's exit question answered No)
    // Reached only after an accepted close, so a window that refused stays unmarked. Qt deletes a
    // WA_DeleteOnClose widget through the event loop, not inside close(), so the form can still be
    // marked here.
    form->setProperty(kUnloadedProperty, true);
    // Forms with WA_DeleteOnClose are already being deleted by Qt, and the main window is left to
    // its owner; any other form is scheduled here. Deferred deletion lets callers such as
    // checkWarrant, running for that form, return first.
    if (form != frmMain::current() && !form->testAttribute(Qt::WA_DeleteOnClose))
        form->deleteLater();
}

bool wasUnloaded(const QWidget* form) {
    return form && form->property(kUnloadedProperty).toBool();
}

void clearLog() {
    try {
        DE::cn().runRoutine(QStringLiteral("ClearLog"));
    } catch (...) {
        // The log clearing never stops a login.
    }
}

QString soundFileFor(const QString& character) {
    return orvo::ui::Sound::pathOf(orvo::ui::Sound::keyFileName(character));
}

void playSound(const QString& character) {
    if (!var::isSound)
        return;
    orvo::ui::Sound::playKey(character);
}

void setPreviewToolbar(QToolBar* toolbar) {
    if (!toolbar)
        return;
    // Positions count every action, separators included, and hiding one does not shift the rest.
    // With ten actions, 0 to 9 are valid and the calls for 12 and 13 do nothing.
    const QList<QAction*> tools = toolbar->actions();
    auto at = [&tools](int position) -> QAction* {
        return position >= 0 && position < tools.size() ? tools.at(position) : nullptr;
    };
    auto hide = [&at](int position) {
        if (QAction* a = at(position))
            a->setVisible(false);
    };
    auto caption = [&at](int position, const QString& text, const QString& tip) {
        if (QAction* a = at(position)) {
            a->setText(text);
            a->setToolTip(tip);
        }
    };
    hide(0);
    hide(1);
    caption(2, QStringLiteral("打印"), QStringLiteral("开始打印"));
    caption(4, QStringLiteral("缩小"), QStringLiteral("缩小"));
    caption(5, QStringLiteral("放大"), QStringLiteral("放大"));
    caption(8, QStringLiteral("上一页"), QStringLiteral("上一页"));
    caption(9, QStringLiteral("下一页"), QStringLiteral("下一页"));
    hide(12);
    hide(13);
    // Appended after the positional changes, so it cannot be taken for one of the numbered tools.
    // Each call appends another, so adapt a toolbar once.
    toolbar->addAction(QStringLiteral(" 页面设置"));
}

}  // namespace mainClass

}  // namespace orvo::client
