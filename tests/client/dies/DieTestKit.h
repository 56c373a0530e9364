/*
 * Puts the die register tests into a known starting state and fills the tables by plain SQL,
 * without going through the windows under test. All helpers write through the one connection that
 * cn() returns. resetAll() comes first, since it resets the form factory; registerEventLists() and
 * the records follow. The ids returned by die() are what use() and scrap() take. The armed insert
 * failure is a trigger in the database, which resetAll() does not remove, so a test that arms it
 * also has to disarm it.
 */
#pragma once
// Fixture code the die register tests share: the client's connection on a fresh database of the
// run's engine, the die windows registered under their command keys, and dies, series, uses and
// scrap records made directly in the tables.
#include "client/core/FormFactory.h"
#include "client/core/frmAlert.h"
#include "client/core/frmError.h"
#include "client/core/var.h"
#include "client/dies/frmModelCurAnaly.h"
#include "client/dies/frmModelCurList.h"
#include "client/dies/frmModelCurTotal.h"
#include "client/dies/frmModelFixList.h"
#include "client/dies/frmModelList.h"
#include "client/dies/frmModelRejectList.h"
#include "client/dies/frmModelTestList.h"
#include "client/dies/frmModelUseList.h"
#include "client/dies/rptModelTotal.h"
#include "client/reports/rptAutoReport.h"
#include "platform/ui/FormRegistry.h"
#include "tests/client/WindowTestKit.h"

#include <QDate>

namespace dietest {

using namespace orvo::client;
using windowtest::answer;
using windowtest::Db;
using windowtest::errorProcs;
using windowtest::messages;

inline orvo::db::Connection& cn() {
    return DE::cn();
}

// Every window and report gone, the tables empty, the globals as a user has them.
inline void resetAll() {
    // The loop walks a local list, so it does not depend on the registry while the windows are
    // being destroyed.
    const QList<QWidget*> forms = orvo::ui::FormRegistry::forms();
    for (QWidget* w : forms)
        delete w;
    orvo::ui::FormRegistry::clear();
    FormFactory::reset();
    rptModelTotal::end();
    rptAutoReport::end();
    orvo::ui::Messages::reset();
    frmError::reset();
    frmAlert::reset();
    var::warrantLoaded = true;
    var::warrantList.clear();
    var::pageSize = 20;
    var::queryFlag = true;
    var::autoPy = false;
    var::userName = QStringLiteral("王工");
    // The first argument is the command key and the second the form's name; frmModelCurAnaly uses
    // one string for both.
    FormFactory::registerForm("modelIn", "frmModelCurList", &FormFactory::loaded<frmModelCurList>);
    FormFactory::registerForm("modelExplorer", "frmModelList", &FormFactory::loaded<frmModelList>);
    FormFactory::registerForm("curModelTotal", "frmModelCurTotal", &FormFactory::loaded<frmModelCurTotal>);
    FormFactory::registerForm("frmModelCurAnaly", "frmModelCurAnaly", &FormFactory::loaded<frmModelCurAnaly>);
    // A table name cannot be a bound parameter, so it is put into the text. Tables outside this
    // list keep their rows between tests.
    for (const char* table : {"modelIn", "modelUse", "modelReject", "modelTest", "modelFix", "modelCatlog",
                              "sto_Pos", "person", "team", "workShop"})
        cn().execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
}

// The lists of the die records (repair, scrap, use, trial) under their command keys.
inline void registerEventLists() {
    // Call this after resetAll(), which resets the factory and registers only the four windows
    // above.
    FormFactory::registerForm("modelFix", "frmModelFixList", &FormFactory::loaded<frmModelFixList>);
    FormFactory::registerForm("modelReject", "frmModelRejectList", &FormFactory::loaded<frmModelRejectList>);
    FormFactory::registerForm("modelUse", "frmModelUseList", &FormFactory::loaded<frmModelUseList>);
    FormFactory::registerForm("modelTest", "frmModelTestList", &FormFactory::loaded<frmModelTestList>);
}

// Returns the new id. Passing 0 for visible makes a deleted series.
inline qint32 series(const QString& name, int visible = 1) {
    return qint32(cn().insert("INSERT INTO modelCatlog (catlog, visible) VALUES (?, ?)", {name, visible}));
}

inline qint32 position(const QString& name) {
    return qint32(cn().insert("INSERT INTO sto_Pos (pos, visible) VALUES (?, 1)", {name}));
}

// The series is stored by name, not by id, and no modelCatlog row is created for it. Without a
// pinchWeight the column is bound as NULL; without an inDate the die gets 2026-01-05.
inline qint32 die(const QString& token, const QString& catLog = QStringLiteral("A系列"),
                  const QVariant& pinchWeight = QVariant(), int visible = 1,
                  const QVariant& inDate = QVariant()) {
    return qint32(
        cn().insert("INSERT INTO modelIn (token, catLog, pinchWeight, holeNum, inDate, visible, isOld) "
                    "VALUES (?, ?, ?, 1, ?, ?, 1)",
                    {token, catLog, pinchWeight,
                     inDate.isValid() ? inDate : QVariant(QStringLiteral("2026-01-05")), visible}));
}

inline void use(qint32 dieId, double tonnes, int visible = 1) {
    cn().insert("INSERT INTO modelUse (modelID, pinchWeight, useDate, visible) VALUES (?, ?, ?, ?)",
                {dieId, tonnes, QStringLiteral("2026-02-01"), visible});
}

// The day is stored as ISO text: QDate(2026, 3, 5) becomes "2026-03-05".
inline void scrap(qint32 dieId, const QDate& day, int visible = 1) {
    cn().insert("INSERT INTO modelReject (modelID, rejectDate, visible) VALUES (?, ?, ?)",
                {dieId, day.toString(Qt::ISODate), visible});
}

inline int liveDies(const QString& token) {
    return cn().scalar("SELECT count(*) FROM modelIn WHERE visible = 1 AND token = ?", {token}).toInt();
}

// A failure armed on inserts of one die number (the failure in the middle of a batch).
inline void armInsertFailure(orvo::db::Engine engine, const QString& token) {
    // A trigger body takes no bound parameters, so the die number is written into the statement.
    // Inserts of other numbers pass, which lets a batch get partway before it fails.
    if (engine == orvo::db::Engine::SQLite) {
        cn().execute(QStringLiteral("CREATE TRIGGER boom BEFORE INSERT ON modelIn WHEN NEW.token = '%1' "
                                    "BEGIN SELECT RAISE(ABORT, 'boom'); END")
                         .arg(token));
    } else {
        // PostgreSQL needs a function for the trigger to call. OR REPLACE matters because
        // disarming drops only the trigger and leaves the function, so a later test can arm
        // another number.
        cn().execute(
            QStringLiteral("CREATE OR REPLACE FUNCTION boom() RETURNS trigger AS $$ BEGIN "
                           "IF NEW.token = '%1' THEN RAISE EXCEPTION 'boom'; END IF; RETURN NEW; END $$ "
                           "LANGUAGE plpgsql")
                .arg(token));
        cn().execute("CREATE TRIGGER boom BEFORE INSERT ON modelIn FOR EACH ROW EXECUTE FUNCTION boom()");
    }
}

inline void disarmInsertFailure(orvo::db::Engine engine) {
    // PostgreSQL names the table when dropping a trigger, SQLite does not. IF EXISTS allows the
    // call when nothing is armed.
    if (engine == orvo::db::Engine::SQLite)
        cn().execute("DROP TRIGGER IF EXISTS boom");
    else
        cn().execute("DROP TRIGGER IF EXISTS boom ON modelIn");
}

}  // namespace dietest
