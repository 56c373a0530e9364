// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// A record another workstation voided (or deleted) meanwhile, through the real windows of every
// record skeleton: an entry window whose stored record was voided never brings it back and says
// so once, in words, and its next save stores the record anew; a detail window that steps on from
// a record the list's ids no longer hold shows the deleted state, never the record shown before,
// with nothing to print or edit; an edit window handed a voided record shows it deleted and
// neither writes nor inserts.
#include "client/WindowTable.h"
#include "client/customers/frmCstAdd.h"
#include "client/customers/frmCstDetail.h"
#include "client/customers/frmCstEdit.h"
#include "client/dies/frmModelCurAdd.h"
#include "client/dies/frmModelCurDetail.h"
#include "client/dies/frmModelCurEdit.h"
#include "client/forms/ListForm.h"
#include "client/organisation/frmPsnAdd.h"
#include "client/organisation/frmPsnDetail.h"
#include "client/organisation/frmPsnEdit.h"
#include "client/products/frmInstoreAdd.h"
#include "client/products/frmInstoreDetail.h"
#include "client/products/frmInstoreEdit.h"
#include "client/roles/frmCharacterAdd.h"
#include "client/roles/frmCharacterEdit.h"
#include "client/sales/frmSaleOrderFormDetail.h"
#include "tests/client/products/ProductTestKit.h"
#include "tests/support/TestMain.h"

#include <QLineEdit>
#include <QTreeWidget>

#include <functional>

using namespace protest;

namespace {

// Compared with the whole message list as it stands, so a changed character in the wording or a
// second message fails the entry case.
const QString kVoidedMessage = QStringLiteral("该记录已被其他用户删除，所做修改未保存。");

// An entry window of a kind, opened and filled with a record that passes its checks.
struct Entry {
    // Both closures hold the window itself, so they can be called again and again on the same
    // entry window, between which the record is voided.
    std::function<bool()> save;
    // Read from the window at each call, not remembered: after the second save it gives the id of
    // the new row.
    std::function<qint32()> id;
};

// Brings the shared window of type W up as a child window before it is filled. Where there is no
// instance, nothing is shown and the null pointer goes back to the caller.
template <class W>
W* shownShared() {
    W* w = SharedForm<W>::instance();
    if (w)
        FormFactory::showChild(w);
    return w;
}

// Wraps any entry window that has doSave() and an id, so the test can drive the different window
// classes through one type. The pointer is captured by value and stays owned elsewhere.
template <class W>
Entry entryOf(W* w) {
    return Entry{[w] { return w->doSave(); }, [w] { return qint32(w->id); }};
}

// What the test needs to know about one kind of record. An empty function means that the kind has
// no such window, and voidedMeanwhile_data() then adds no row for that situation.
struct Kind {
    QString listKey;
    // Takes the record id as its single parameter and is run on the second connection.
    QString voidStatement;                  // the void (or delete) of another workstation
    // Must stop counting a record once voidStatement has run on it, and must count the one the
    // entry window stores; the live - 1 and live comparisons rest on both.
    QString liveCount;                      // counts the live records
    // The number goes into the names or tokens, so make(1) and make(2) give two records that can
    // be told apart. Returns the new id.
    std::function<qint32(int)> make;        // a live record, numbered
    std::function<RecordWindow*()> detail;  // the shared detail window open now; none: no detail
    QString detailMissing;
    std::function<QWidget*()> edit;  // the shared edit window open now
    // Expects the widget that edit returned: each implementation casts it to its own window class
    // without a check.
    std::function<bool(QWidget*)> editSave;
    QString editMissing;
    std::function<Entry()> entry;  // opens and fills the entry window
};

// Narrows the id the connection returns to the qint32 that the windows and Kind use.
qint32 insert(const QString& sql, const QVariantList& values) {
    return qint32(cn().insert(sql, values));
}

// Builds the table afresh at each call. This opens no window and stores no record, since that
// happens only when one of the functions is called; the detail and edit functions look up their
// window at that moment, so they must be called after the list's tool has opened it.
QHash<QString, Kind> kinds() {
    QHash<QString, Kind> k;
    k["customer"] =
        Kind{"cstList",
             "UPDATE customer SET visible = 0 WHERE id = ?",
             "SELECT count(*) FROM customer WHERE visible = 1",
             [](int n) {
                 return insert(
                     "INSERT INTO customer (simpleName, name, area, active, visible) VALUES (?, ?, 0, 1, 1)",
                     {QStringLiteral("客户%1").arg(n), QStringLiteral("客户公司%1").arg(n)});
             },
             [] { return static_cast<RecordWindow*>(SharedForm<frmCstDetail>::current()); },
             "客户详情-记录已被删除!",
             [] { return static_cast<QWidget*>(SharedForm<frmCstEdit>::current()); },
             [](QWidget* w) { return static_cast<frmCstEdit*>(w)->doSave(); },
             "修改客户-记录已被删除!",
             [] {
                 frmCstAdd* w = shownShared<frmCstAdd>();
                 w->fieldList1()->setValueByKey("simpleName", "新客户");
                 w->fieldList1()->setValueByKey("name", "新客户公司");
                 return entryOf(w);
             }};
    // The count takes only accounts that begin with "acc", which leaves out the admin account that
    // init() looks up. Accounts made here must keep that prefix.
    k["person"] =
        Kind{"psnMng",
             "UPDATE person SET visible = 0 WHERE id = ?",
             "SELECT count(*) FROM person WHERE visible = 1 AND account LIKE 'acc%'",
             [](int n) {
                 return insert("INSERT INTO person (name, account, deptID, visible) VALUES (?, ?, 0, 1)",
                               {QStringLiteral("甲%1").arg(n), QStringLiteral("acc%1").arg(n)});
             },
             [] { return static_cast<RecordWindow*>(SharedForm<frmPsnDetail>::current()); },
             "人员详情-记录已被删除!",
             [] { return static_cast<QWidget*>(SharedForm<frmPsnEdit>::current()); },
             [](QWidget* w) { return static_cast<frmPsnEdit*>(w)->doSave(); },
             "修改人员-记录已被删除!",
             [] {
                 frmPsnAdd* w = shownShared<frmPsnAdd>();
                 w->fieldList1()->setValueByKey("name", "新人");
                 // Begins with "acc" so that the saved person is counted by liveCount.
                 w->fieldList1()->setValueByKey("account", "accnew");
                 w->fieldList1()->setValueByKey("password", "pw");
                 return entryOf(w);
             }};
    k["die"] = Kind{"modelIn",
                    "UPDATE modelIn SET visible = 0 WHERE id = ?",
                    "SELECT count(*) FROM modelIn WHERE visible = 1",
                    [](int n) {
                        return insert(
                            "INSERT INTO modelIn (token, catLog, holeNum, inDate, visible, isOld) "
                            "VALUES (?, 'A系列', 1, ?, 1, 1)",
                            {QStringLiteral("M-%1").arg(n), QStringLiteral("2026-01-05")});
                    },
                    [] { return static_cast<RecordWindow*>(SharedForm<frmModelCurDetail>::current()); },
                    "模具详情-记录已被删除!",
                    [] { return static_cast<QWidget*>(SharedForm<frmModelCurEdit>::current()); },
                    [](QWidget* w) { return static_cast<frmModelCurEdit*>(w)->doSave(); },
                    "修改模具-记录已被删除!",
                    [] {
                        frmModelCurAdd* w = shownShared<frmModelCurAdd>();
                        w->fieldList1()->setValueByKey("token", "N-1");
                        // The same catalogue name as the modelCatlog row that init() inserts.
                        w->fieldList1()->setValueByKey("catLog", "A系列");
                        w->fieldList1()->setValueByKey("pinchWeight", "0");
                        w->fieldList1()->setValueByKey("holeNum", "1");
                        return entryOf(w);
                    }};
    k["receipt"] = Kind{"proInStore",
                        "UPDATE sto_In SET visible = 0 WHERE id = ?",
                        "SELECT count(*) FROM sto_In WHERE visible = 1 AND valid = 1",
                        [](int n) {
                            // The receipt has to exist first, because its line is stored under the
                            // receipt's id.
                            const qint32 id = receipt(QStringLiteral("R-%1").arg(n));
                            line(id, Line{});
                            return id;
                        },
                        [] { return static_cast<RecordWindow*>(SharedForm<frmInstoreDetail>::current()); },
                        "入库单详情-记录已被删除!",
                        [] { return static_cast<QWidget*>(SharedForm<frmInstoreEdit>::current()); },
                        [](QWidget* w) { return static_cast<frmInstoreEdit*>(w)->doSave(); },
                        "修改入库单-记录已被删除!",
                        [] {
                            frmInstoreAdd* w = shownShared<frmInstoreAdd>();
                            SuperList* l = w->fieldList1();
                            l->setValueByKey("typeID", "生产入库");
                            l->setValueByKey("submitCop", "一车间");
                            l->setValueByKey("submitPsn", "张三");
                            l->setValueByKey("stoInPsn", "李四");
                            // Fills the first row of the line grid, as this entry has lines
                            // besides its header fields.
                            typeLine(w->lineGrid(), 0, goodLine("1"));
                            return entryOf(w);
                        }};
    // A voided order shows as a document of its own ("(作废)"): stepping on from it must not
    // keep it.
    k["order"] =
        Kind{"saleOrderForm",
             "UPDATE orderForm SET visible = 0 WHERE id = ?",
             "SELECT count(*) FROM orderForm WHERE visible = 1",
             [](int n) {
                 // One fixed date serves as both madeDate and transeDate, so the record does not
                 // depend on the day of the run.
                 const QDate day(2024, 1, 5);
                 return insert(
                     "INSERT INTO orderForm (token, madeDate, transeDate, pickUpPsn, madeBy, totalWeight, "
                     "shouldPay, valid, visible) VALUES (?, ?, ?, '赵六', '王五', 0.5, 900, 1, 1)",
                     {QStringLiteral("S-%1").arg(n), day, day});
             },
             [] { return static_cast<RecordWindow*>(SharedForm<frmSaleOrderFormDetail>::current()); },
             "销售单详情-记录已被删除!",
             {},
             {},
             {},
             {}};
    // Roles are deleted for real.
    k["role"] =
        Kind{"characterSet",
             "DELETE FROM character WHERE id = ?",
             "SELECT count(*) FROM character",
             [](int n) {
                 return insert("INSERT INTO character (name, description, warrant) VALUES (?, '', '')",
                               {QStringLiteral("角色%1").arg(n)});
             },
             {},
             {},
             [] { return static_cast<QWidget*>(SharedForm<frmCharacterEdit>::current()); },
             [](QWidget* w) { return static_cast<frmCharacterEdit*>(w)->doSave(); },
             "修改角色-记录已被删除!",
             [] {
                 frmCharacterAdd* w = shownShared<frmCharacterAdd>();
                 // This window takes the name through a text box of its own, not through a field
                 // list as the other entry windows do.
                 w->nameBox()->setText("新角色");
                 return entryOf(w);
             }};
    return k;
}

// Gives null when the key opens something other than a ListForm; the test checks for that before
// going on.
ListForm* openList(const QString& key) {
    return qobject_cast<ListForm*>(FormFactory::open(key));
}

// Makes the list's row of this record current.
bool select(ListForm* list, qint32 id) {
    // Each row is made current in turn and the list is asked for its selected id, so the match
    // goes through the same selection the list itself reports. When no row matches, the last one
    // stays current.
    for (int i = 0; i < list->listView()->topLevelItemCount(); ++i) {
        list->listView()->setCurrentItem(list->listView()->topLevelItem(i));
        if (list->selectedId() == id)
            return true;
    }
    return false;
}

// The tool sits on two bands, and one enabled copy is enough for true. A false result therefore
// proves that both are disabled.
bool toolOn(RecordForm* w, const char* key) {
    return w->bar()->tool("myBand", key)->isEnabled() || w->bar()->tool("mnuBand", key)->isEnabled();
}

}  // namespace

// One database serves the whole run, and init() clears the records before each data row. The test
// works through cn(), while m_db->second() plays the other workstation.
class TestVoidedMeanwhile : public QObject {
    Q_OBJECT
    std::unique_ptr<Db> m_db;

private slots:
    void initTestCase() { m_db = std::make_unique<Db>(); }
    void cleanupTestCase() {
        // Runs while the database object still exists; the reset of m_db comes last.
        protest::resetAll();
        m_db.reset();
    }
    void init() {
        protest::resetAll();
        installWindowTable();
        // Leaves person alone, since the admin row is read from it below.
        for (const char* table :
             {"conactor", "customer", "orderDetail", "orderForm", "modelIn", "modelCatlog", "character"})
            cn().execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        cn().insert("INSERT INTO modelCatlog (catlog, visible) VALUES ('A系列', 1)", {});
        var::userAccount = QStringLiteral("admin");
        var::userID = cn().scalar("SELECT id FROM person WHERE account = 'admin'").toInt();
    }

    // Adds a row for each window a kind has: customer, person, die and receipt get all three
    // situations, order only the detail one, role the entry and edit ones. That makes 15 rows.
    void voidedMeanwhile_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("situation");
        const QHash<QString, Kind> all = kinds();
        // The names are listed because a QHash has no fixed order. A new kind must be added here
        // as well, or it is never run.
        for (const char* name : {"customer", "person", "die", "receipt", "order", "role"}) {
            // An unknown name yields a default Kind whose functions are all empty, so a misspelt
            // one adds no rows and reports nothing.
            const Kind& k = all.value(QString::fromLatin1(name));
            if (k.entry)
                QTest::addRow("%s, entry window saves again", name) << name << "entry";
            if (k.detail)
                QTest::addRow("%s, detail window steps on", name) << name << "detail";
            if (k.edit)
                QTest::addRow("%s, edit window handed it", name) << name << "edit";
        }
    }
    void voidedMeanwhile() {
        QFETCH(QString, kind);
        QFETCH(QString, situation);
        const Kind k = kinds().value(kind);
        if (situation == "entry") {
            const Entry e = k.entry();
            QVERIFY(e.save());
            const qint32 first = e.id();
            QVERIFY(first > 0);
            // Taken after the first save, so it includes the record about to be voided. With 1
            // live record here, the count must go to 0 after the refused save and back to 1 after
            // the next.
            const int live = count(k.liveCount);
            m_db->second().execute(k.voidStatement, {first});
            QVERIFY(!e.save());
            QCOMPARE(messages(), QStringList{kVoidedMessage});
            QCOMPARE(count(k.liveCount), live - 1);
            QVERIFY(errorProcs().isEmpty());
            // Told once: the next save stores the record anew.
            QVERIFY(e.save());
            // The list is not cleared in between, so a size of 1 means the second save added no
            // message.
            QCOMPARE(messages().size(), 1);
            // A different id shows that a new row was inserted and the voided one was not revived.
            QVERIFY(e.id() > 0 && e.id() != first);
            QCOMPARE(count(k.liveCount), live);
            QVERIFY(errorProcs().isEmpty());
            return;
        }

        // Two records are made and the first is voided, so a live one remains that the detail
        // window could step to; the test expects id 0 all the same.
        const qint32 a = k.make(1);
        k.make(2);
        ListForm* list = openList(k.listKey);
        QVERIFY(list);
        // Voided after the list read its page, before it read its ids for a hand-over.
        m_db->second().execute(k.voidStatement, {a});
        // Still finds the voided record, because the list's rows were read before the void.
        QVERIFY(select(list, a));
        // Counted after the void, so the comparison at the end catches both a revived record and a
        // newly inserted one.
        const int live = count(k.liveCount);
        if (situation == "detail") {
            list->bar()->clickTool("functionBand", "detail");
            RecordWindow* d = k.detail();
            QVERIFY(d);
            auto* form = qobject_cast<RecordForm*>(d->window());
            // Opening alone still shows the voided record under its id; the deleted state comes
            // with the step that follows.
            QCOMPARE(d->id, a);
            QVERIFY(form->bar()->clickTool("myBand", "next"));
            QCOMPARE(d->id, 0);
            QCOMPARE(form->windowTitle(), k.detailMissing);
            QVERIFY(!toolOn(form, "print"));
            QVERIFY(!toolOn(form, "edit"));
            // Only some kinds have a line grid. Where there is one, the lines of the record shown
            // before must be gone too.
            if (form->lineGrid())
                QCOMPARE(form->lines().recordCount(), 0);
        } else {
            list->bar()->clickTool("functionBand", "modify");
            QWidget* w = k.edit();
            QVERIFY(w);
            QCOMPARE(w->windowTitle(), k.editMissing);
            // The save has to report failure; the unchanged count below confirms that no live
            // record was added.
            QVERIFY(!k.editSave(w));
        }
        QCOMPARE(count(k.liveCount), live);
        QVERIFY(errorProcs().isEmpty());
    }
};

ORVO_TEST_MAIN(TestVoidedMeanwhile)
#include "tst_voidedmeanwhile.moc"
