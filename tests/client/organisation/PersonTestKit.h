#pragma once
// Fixture code the personnel window tests share: the client's connection on a fresh database of
// the run's engine, a second connection (another workstation), departments and persons made
// directly in the tables, the answers of the new-password dialog, and the state the windows read
// from the client globals.
#include "client/WindowTable.h"
#include "client/core/DE.h"
#include "client/core/FormFactory.h"
#include "client/core/frmAlert.h"
#include "client/core/frmError.h"
#include "client/core/var.h"
#include "client/forms/RecordWindow.h"
#include "client/reports/rptAutoReport.h"
#include "controls/SuperList.h"
#include "platform/core/Password.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Messages.h"
#include "tests/client/WindowTestKit.h"

#include <QObject>
#include <QStringList>
#include <QTest>

#include <memory>

namespace psntest {

using namespace orvo::client;
using orvo::controls::SuperList;
using windowtest::Db;

inline orvo::db::Connection& cn() {
    return DE::cn();
}

// Every window gone, the person tables empty but for the administrator, the globals of a user
// who may do everything, the main menu's windows reachable.
inline void resetAll() {
    windowtest::freshClient();
    installWindowTable();
    rptAutoReport::end();
    for (const char* table : {"department", "company"})
        cn().execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    cn().execute(QStringLiteral("DELETE FROM person WHERE account IS NULL OR account <> 'admin'"));
}

inline qint32 dept(const QString& name, qint32 parent = 0, int visible = 1) {
    return qint32(cn().insert("INSERT INTO department (deptName, topID, visible) VALUES (?, ?, ?)",
                              {name, parent, visible}));
}

struct Person {
    QString name;
    QString account;
    qint32 deptID = 0;
    int visible = 1;
    QVariant password = QVariant();
};

inline qint32 person(const Person& p) {
    return qint32(
        cn().insert("INSERT INTO person (name, account, deptID, visible, password) VALUES (?, ?, ?, ?, ?)",
                    {p.name, p.account, p.deptID, p.visible, p.password}));
}

inline QVariant column(qint32 id, const char* name, const char* table = "person") {
    return cn().scalar(
        QStringLiteral("SELECT %1 FROM %2 WHERE id = ?").arg(QLatin1String(name), QLatin1String(table)),
        {id});
}

inline int count(const QString& sql, const QVariantList& values = {}) {
    return cn().scalar(sql, values).toInt();
}

// The new-password dialog answers with these two texts (accepted), or is cancelled.
inline void answerPassword(const QString& text, const QString& confirmation, bool accepted = true) {
    orvo::ui::Messages::setDialogAnswerer([=](const orvo::ui::DialogRequest& r) {
        orvo::ui::DialogAnswer a;
        if (r.kind != orvo::ui::DialogKind::NewPassword)
            return a;
        a.accepted = accepted;
        a.text = text;
        a.confirmation = confirmation;
        return a;
    });
}

// How many times the new-password dialog was asked since the last reset.
inline int passwordAsked() {
    int n = 0;
    for (const orvo::ui::DialogRequest& r : orvo::ui::Messages::dialogsShown())
        n += r.kind == orvo::ui::DialogKind::NewPassword ? 1 : 0;
    return n;
}

// Whether the stored digest of this person lets the account and password log in.
inline bool logsIn(qint32 id, const QString& account, const QString& password) {
    return orvo::core::checkPassword(column(id, "password").toString(), account, password).matches;
}

// The slots every personnel window test starts from: the database for the whole test, and before
// each test function every window gone and the tables emptied.
class PersonTest : public QObject {
    Q_OBJECT

protected:
    std::unique_ptr<Db> m_db;

private slots:
    void initTestCase() { m_db = std::make_unique<Db>(); }
    void cleanupTestCase() {
        resetAll();
        m_db.reset();
    }
    void init() { resetAll(); }
};

using windowtest::answer;
using windowtest::comboItems;
using windowtest::errorProcs;
using windowtest::messages;

}  // namespace psntest
