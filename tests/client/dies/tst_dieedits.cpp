// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// Every die edit window (repair, scrap, use, trial, die register) saves what the record holds and
// the user changed, nothing else: a record without a date keeps none, also when the window steps
// onto it from a record with one, and a key whose dictionary row was retired since is kept.
#include "client/dies/frmModelCurEdit.h"
#include "client/dies/frmModelFixEdit.h"
#include "client/dies/frmModelFixList.h"
#include "client/dies/frmModelRejectEdit.h"
#include "client/dies/frmModelRejectList.h"
#include "client/dies/frmModelTestEdit.h"
#include "client/dies/frmModelTestList.h"
#include "client/dies/frmModelUseEdit.h"
#include "client/dies/frmModelUseList.h"
#include "client/forms/FormKit.h"
#include "client/forms/RecordWindow.h"
#include "controls/SuperList.h"
#include "tests/client/dies/DieTestKit.h"
#include "tests/support/TestMain.h"

#include <functional>

using namespace dietest;

namespace {

// One edit window: its table, date column, a text field the user types into, and the keyed
// column whose dictionary row the "retired" situation retires.
struct EditCase {
    // Spliced into the SQL text with arg(), as are the column names below, because a placeholder
    // can only stand for a value. All of them must therefore be fixed identifiers written in this
    // file.
    QString table;
    QString dateColumn;
    // Serves both as the field key in the window and as the column read back. It must differ from
    // dateColumn and keyColumn, or the typing itself would change the values whose preservation is
    // checked.
    QString typedKey;
    QString keyColumn;
    // Hands over the window without loading it. The caller sets arrID and id first and then calls
    // setDefaultValue().
    std::function<EditForm*()> open;
    // A record of the window's table: its date (NULL or a day) and its key.
    std::function<qint32(const QVariant& date, qint32 key)> record;
    // A live dictionary row for the key, and the statement that retires it.
    std::function<qint32()> keyRow;
    QString retire;
};

template <class W>
std::function<EditForm*()> opener() {
    return [] { return static_cast<EditForm*>(SharedForm<W>::instance()); };
}

// Writes the row directly so that the caller chooses both the date and the position. A null
// QVariant for inDate is stored as NULL, which is what the "no date" situations need.
qint32 insertDie(const QString& token, const QVariant& inDate, const QVariant& posID) {
    return qint32(
        cn().insert("INSERT INTO modelIn (token, catLog, holeNum, inDate, posID, visible, isOld) VALUES (?, "
                    "?, 1, ?, ?, 1, 1)",
                    {token, QStringLiteral("A系列"), inDate, posID}));
}

// Picks the case by window name. A name that matches none of the four tests falls through to the
// die register, so a misspelt name would run that case instead of failing.
EditCase editCase(const QString& window) {
    const QString retireDie = QStringLiteral("UPDATE modelIn SET visible = 0 WHERE id = ?");
    // The static counter is shared by the three cases that use this lambda, so die numbers do not
    // repeat within a run. A full run gives repair D-1 and D-2 for its first two situations, then
    // D-3 and D-4 for "retired key", which asks for two rows.
    auto dieRow = [] {
        static int n = 0;
        return die(QStringLiteral("D-%1").arg(++n));
    };
    if (window == QLatin1String("repair"))
        return {"modelFix",
                "madeDate",
                "bug",
                "modelID",
                opener<frmModelFixEdit>(),
                [](const QVariant& date, qint32 key) {
                    return qint32(cn().insert(
                        "INSERT INTO modelFix (modelID, madeDate, bug, visible) VALUES (?, ?, '裂纹', 1)",
                        {key, date}));
                },
                dieRow,
                retireDie};
    if (window == QLatin1String("scrap"))
        return {"modelReject",
                "rejectDate",
                "rejectReason",
                "modelID",
                opener<frmModelRejectEdit>(),
                [](const QVariant& date, qint32 key) {
                    return qint32(
                        cn().insert("INSERT INTO modelReject (formNo, modelID, rejectDate, visible) "
                                    "VALUES ('R1', ?, ?, 1)",
                                    {key, date}));
                },
                dieRow,
                retireDie};
    // The retired dictionary here is the team, not the die. The key passed to the record function
    // is therefore a team id, and the use has to bring a die of its own.
    if (window == QLatin1String("use"))
        return {
            "modelUse",
            "useDate",
            "formNo",
            "useTeam",
            opener<frmModelUseEdit>(),
            [](const QVariant& date, qint32 key) {
                return qint32(cn().insert(
                    "INSERT INTO modelUse (formNo, modelID, useDate, ingotLength, ingotBranch, pinchWeight, "
                    "useTeam, visible) VALUES ('U1', ?, ?, 1, 2, 3, ?, 1)",
                    {die(QStringLiteral("U-%1").arg(key)), date, key}));
            },
            [] {
                static int n = 0;
                return qint32(cn().insert("INSERT INTO team (name, visible) VALUES (?, 1)",
                                          {QStringLiteral("班组%1").arg(++n)}));
            },
            QStringLiteral("UPDATE team SET visible = 0 WHERE id = ?")};
    if (window == QLatin1String("trial"))
        return {"modelTest",
                "testTime",
                "formNo",
                "modelID",
                opener<frmModelTestEdit>(),
                [](const QVariant& date, qint32 key) {
                    return qint32(
                        cn().insert("INSERT INTO modelTest (formNo, modelID, testTime, result, visible) "
                                    "VALUES ('T1', ?, ?, '合格', 1)",
                                    {key, date}));
                },
                dieRow,
                retireDie};
    // The die register: the die's position.
    return {"modelIn",
            "inDate",
            "metal",
            "posID",
            opener<frmModelCurEdit>(),
            [](const QVariant& date, qint32 key) {
                // Two records of one test can share a position, so the number cannot be derived
                // from the key. The counter gives them distinct names, such as M-1 and M-2.
                static int n = 0;
                return insertDie(QStringLiteral("M-%1").arg(++n), date, key);
            },
            [] {
                static int n = 0;
                return position(QStringLiteral("P%1区").arg(++n));
            },
            QStringLiteral("UPDATE sto_Pos SET visible = 0 WHERE id = ?")};
}

}  // namespace

class TestDieEdits : public QObject {
    Q_OBJECT
    std::unique_ptr<Db> m_db;

private slots:
    void initTestCase() { m_db = std::make_unique<Db>(); }
    // The reset comes first, while the database object is still alive; m_db is released after it.
    void cleanupTestCase() {
        resetAll();
        m_db.reset();
    }
    // Qt Test calls this before each data row, so no row sees records, messages or windows left by
    // the one before.
    void init() {
        resetAll();
        registerEventLists();
    }

    // Crosses five windows with three situations, giving 15 rows. The names are matched as plain
    // strings in editCase() and in the test body, so a change here has to be made there too.
    void savesWhatTheRecordHolds_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("situation");
        for (const char* window : {"repair", "scrap", "use", "trial", "die register"})
            for (const char* situation : {"no date", "stepped onto no date", "retired key"})
                QTest::newRow(
                    qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(window), QLatin1String(situation))))
                    << QString::fromLatin1(window) << QString::fromLatin1(situation);
    }
    // Builds two records, opens the window on one of them, changes one unrelated field, saves, and
    // then reads the database rather than the window to see what was stored.
    void savesWhatTheRecordHolds() {
        QFETCH(QString, window);
        QFETCH(QString, situation);
        const EditCase c = editCase(window);
        const QString dated = QStringLiteral("2026-03-01");
        const qint32 liveKey = c.keyRow();
        // A: dated; B: the record saved, without a date, or with a key retired since.
        const qint32 a = c.record(dated, liveKey);
        const bool retired = situation == QLatin1String("retired key");
        // A retired key gets a dictionary row of its own, so retiring it leaves record A's key
        // live. In the other situations both records share one key.
        const qint32 retiredKey = retired ? c.keyRow() : liveKey;
        // Each situation varies one thing: with a retired key the record keeps its date, otherwise
        // the date is NULL and the key stays live.
        const qint32 b = c.record(retired ? QVariant(dated) : QVariant(), retiredKey);
        // Looks up the text the window should show for the key: team.name for a use, sto_Pos.pos
        // for the die register, modelIn.token for the other three.
        const QString retiredName =
            retired ? cn().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE id = ?")
                                      .arg(window == QLatin1String("use")            ? "name"
                                           : window == QLatin1String("die register") ? "pos"
                                                                                     : "token",
                                           window == QLatin1String("use")            ? "team"
                                           : window == QLatin1String("die register") ? "sto_Pos"
                                                                                     : "modelIn"),
                                  {retiredKey})
                          .toString()
                    : QString();
        // Runs after the record was stored and before the window opens, so the window meets a key
        // whose dictionary row already has visible = 0.
        if (retired)
            cn().execute(c.retire, {retiredKey});

        EditForm* edit = c.open();
        QVERIFY(edit);
        edit->arrID = mainClass::makeIdArray({a, b});
        // Starting on A makes the window display a date before it moves to B. The other situations
        // load B directly.
        edit->id = situation == QLatin1String("stepped onto no date") ? a : b;
        edit->setDefaultValue();
        edit->showAndFocus();
        if (situation == QLatin1String("stepped onto no date")) {
            // Without this check the empty date after the step would prove little, because the
            // window might not have shown A's date at all.
            QCOMPARE(edit->fieldList1()->getValueByKey(c.dateColumn), dated);
            edit->bar()->clickTool("myBand", "next");
        }
        QCOMPARE(edit->shownId(), b);
        if (retired)
            QCOMPARE(edit->fieldList1()->getValueByKey(c.keyColumn), retiredName);
        else
            QCOMPARE(edit->fieldList1()->getValueByKey(c.dateColumn), QString());

        // The user changes another field and saves.
        QWidget* typed = edit->fieldList1()->editorAt(int(edit->fieldList1()->keyList().indexOf(c.typedKey)));
        // Keystrokes must go to the line edit inside a combo box. lineEdit() returns null when the
        // combo is not editable, and the check below stops the test in that case.
        if (auto* combo = qobject_cast<QComboBox*>(typed))
            typed = combo->lineEdit();
        QVERIFY(typed);
        QTest::keyClicks(typed, QStringLiteral("x"));
        edit->bar()->clickTool("myBand", "save");
        QVERIFY2(messages().isEmpty(), qPrintable(messages().join('|')));
        QVERIFY(errorProcs().isEmpty());
        const orvo::db::Recordset row = cn().query(QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE id = ?")
                                                       .arg(c.dateColumn, c.keyColumn, c.typedKey, c.table),
                                                   {b});
        // Checked before the date and key, since a save that did nothing would also leave those
        // unchanged. Finding the letter anywhere is enough, because the field may already hold
        // text such as 裂纹.
        QVERIFY2(row.value(2).toString().contains(QLatin1Char('x')), "the save went through");
        if (retired)
            QCOMPARE(row.value(1).toInt(), retiredKey);
        else
            QVERIFY2(row.value(0).isNull(), qPrintable(row.value(0).toString()));
        // A must keep its date although B was saved from the same window. Only the first ten
        // characters are compared, so a time after the day does not matter.
        const QVariant untouched =
            cn().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE id = ?").arg(c.dateColumn, c.table), {a});
        QCOMPARE(formkit::cellText(untouched).left(10), dated);
    }
};

ORVO_TEST_MAIN(TestDieEdits)
#include "tst_dieedits.moc"
