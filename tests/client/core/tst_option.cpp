// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The options window through its real widgets: loading from the globals, saving to the person row,
// the globals and the workstation setting, the unsaved-changes question and failures.
#include "client/core/DE.h"
#include "client/core/frmAlert.h"
#include "client/core/frmError.h"
#include "client/core/frmOption.h"
#include "client/core/var.h"
#include "controls/UpDownText.h"
#include "platform/bar/ActionBar.h"
#include "platform/core/Settings.h"
#include "platform/ui/Messages.h"
#include "tests/client/core/ClientTestKit.h"
#include "tests/support/TestMain.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace orvo::client;

using namespace orvo;
using ui::Messages;

// Drives the options window by clicks, set values and a key press, then checks the three places a
// save reaches: the person row, the var globals and the server name in the user settings. One
// database and one person row serve the whole run, while init() puts the globals and the setting
// back before each test and data row. It doesn't put the person row back, so a test that expects
// an old value there has to write it first. Messages, frmError and frmAlert record what was shown,
// and the tests read those records.
class TestOption : public QObject {
    Q_OBJECT
    std::unique_ptr<clienttest::ClientDb> m_db;
    QTemporaryDir m_dir;
    int m_userID = 0;

    static QString serverSetting(bool* exists = nullptr) {
        core::UserSettings s;
        if (exists)
            *exists = s.contains("ORVO", "login", "serverName");
        return s.value("ORVO", "login", "serverName");
    }
    // The columns come in the order of the select, so index 3 is pageSize. If no row matches,
    // value(0) gives an empty list and the caller's comparison fails.
    QVariantList personOptions() {
        const db::Recordset rs = DE::cn().query(
            "select queryFlag, autoPy, isSound, pageSize from person where id = ?", {m_userID});
        return rs.visibleRows().value(0);
    }
    // The unique_ptr has to be the only owner. With WA_DeleteOnClose left on, close() would delete
    // the window and the pointer would delete it a second time.
    std::unique_ptr<frmOption> loaded() {
        auto w = std::make_unique<frmOption>();
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->load();
        return w;
    }

private slots:
    // The variable is set before the database and the first settings object are made. The row
    // starts with the same options that init() puts into the globals: 1, 0, 1 and 30.
    void initTestCase() {
        qputenv("ORVO_USER_SETTINGS", m_dir.filePath("user.ini").toLocal8Bit());
        m_db = std::make_unique<clienttest::ClientDb>();
        m_userID = int(DE::cn().insert(
            "insert into person (name, account, queryFlag, autoPy, isSound, pageSize, visible) "
            "values ('张三', 'zhang', 1, 0, 1, 30, 1)"));
    }
    void cleanupTestCase() { m_db.reset(); }
    void init() {
        var::userID = m_userID;
        var::queryFlag = true;
        var::autoPy = false;
        var::isSound = true;
        var::pageSize = 30;
        core::UserSettings().setValue("ORVO", "login", "serverName", "srv1");
        Messages::reset();
        frmError::reset();
        frmAlert::reset();
        // Covers a test that stopped at a failed check while it had the connection closed.
        if (!DE::cn().isOpen())
            m_db->reopen();
    }

    void loadsFromGlobalsAndSetting() {
        auto w = loaded();
        QCOMPARE(w->windowTitle(), QString("选项"));
        QVERIFY(w->exactButton()->isChecked());
        QVERIFY(!w->fuzzyButton()->isChecked());
        QVERIFY(!w->autoPyBox()->isChecked());
        QVERIFY(w->isSoundBox()->isChecked());
        QCOMPARE(int(w->pageSizeSpinner()->Value()), 30);
        QCOMPARE(w->serverNameBox()->text(), QString("srv1"));
        // Filling the widgets must not count as a change, or an untouched window would ask its
        // question on closing.
        QVERIFY(!w->isChanged());
        QVERIFY(w->bar()->hasTool("myBand", "save"));
        QCOMPARE(w->bar()->tool("myBand", "save")->caption(), QString("保存(&S)"));
    }

    // Opening and closing without touching anything asks nothing.
    void closeUntouchedAsksNothing() {
        auto w = loaded();
        w->show();
        QVERIFY(w->close());
        QVERIFY(Messages::shown().isEmpty());
    }

    // Choosing fuzzy search, pinyin off->on, sound on->off, a new page size and server name.
    void saveWritesRowGlobalsAndSetting() {
        auto w = loaded();
        w->show();
        QTest::mouseClick(w->fuzzyButton(), Qt::LeftButton);
        QTest::mouseClick(w->autoPyBox(), Qt::LeftButton);
        QTest::mouseClick(w->isSoundBox(), Qt::LeftButton);
        w->pageSizeSpinner()->setValue(55);
        w->serverNameBox()->setText("srv2");
        QVERIFY(w->isChanged());

        QVERIFY(w->bar()->clickTool("myBand", "save"));
        QVERIFY(frmError::shown().isEmpty());
        // Fuzzy search is stored as queryFlag 0. The clicks take autoPy from 0 to 1 and isSound
        // from 1 to 0, and 55 replaces the loaded 30.
        QCOMPARE(personOptions(), (QVariantList{0, 1, 0, 55}));
        QCOMPARE(var::queryFlag, false);
        QCOMPARE(var::autoPy, true);
        QCOMPARE(var::isSound, false);
        QCOMPARE(var::pageSize, 55);
        QCOMPARE(serverSetting(), QString("srv2"));
        QCOMPARE(frmAlert::shown(), QStringList{"保存成功！"});
        QVERIFY(!w->isChanged());
        QVERIFY(w->close());
        QVERIFY(Messages::shown().isEmpty());
    }

    void emptyServerNameIsSaved() {
        auto w = loaded();
        w->serverNameBox()->clear();
        QVERIFY(w->doSave());
        bool exists = false;
        QCOMPARE(serverSetting(&exists), QString(""));
        // Clearing the box stores an empty name; it neither removes the key nor keeps srv1.
        QVERIFY(exists);
    }

    void spinnerStaysInRange() {
        auto w = loaded();
        controls::UpDownText* spin = w->pageSizeSpinner();
        QCOMPARE(spin->Min(), 1);
        QCOMPARE(spin->Max(), 20000);
        spin->setValue(20000);
        QCOMPARE(int(spin->Value()), 20000);
        spin->setValue(20001);
        QCOMPARE(int(spin->Value()), 20000);
        // An out-of-range value is ignored, not clamped: 0 leaves 20000 in place, where clamping
        // would give 1. The 20001 above can't show this, since both ways end at 20000.
        spin->setValue(0);
        QCOMPARE(int(spin->Value()), 20000);
        spin->setValue(1);
        QCOMPARE(int(spin->Value()), 1);
    }

    // A failing statement leaves the globals and the setting as they were.
    void failedSaveChangesNothing() {
        auto w = loaded();
        QTest::mouseClick(w->fuzzyButton(), Qt::LeftButton);
        w->serverNameBox()->setText("srv3");
        DE::cn().close();
        QVERIFY(!w->doSave());
        m_db->reopen();
        QCOMPARE(frmError::shown().size(), 1);
        QCOMPARE(frmError::shown().first().procName, QString("doSave"));
        // The old values show that neither the globals nor the setting is written ahead of the
        // statement.
        QCOMPARE(var::queryFlag, true);
        QCOMPARE(serverSetting(), QString("srv1"));
        QVERIFY(w->isChanged());
        QVERIFY(frmAlert::shown().isEmpty());
    }

    // Closing with unsaved changes: Cancel keeps the window, No closes without saving, Yes saves,
    // and a failing save keeps the window open.
    void closingWithChanges_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("connectionOpen");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("saved");
        QTest::newRow("cancel") << int(ui::AnswerCancel) << true << false << false;
        QTest::newRow("no") << int(ui::AnswerNo) << true << true << false;
        QTest::newRow("yes") << int(ui::AnswerYes) << true << true << true;
        QTest::newRow("yes, save fails") << int(ui::AnswerYes) << false << false << false;
    }
    void closingWithChanges() {
        QFETCH(int, answer);
        QFETCH(bool, connectionOpen);
        QFETCH(bool, closes);
        QFETCH(bool, saved);
        // An earlier test or data row may have left 55 or 77 here, which would spoil the check for
        // an unsaved 30.
        DE::cn().execute("update person set pageSize = 30 where id = ?", {m_userID});
        // Made directly and not through loaded(), because this test needs the window to delete
        // itself on closing.
        auto w = std::make_unique<frmOption>();
        w->load();
        QPointer<frmOption> guard = w.get();
        w->show();
        w->pageSizeSpinner()->setValue(77);
        if (!connectionOpen)
            DE::cn().close();
        Messages::queueAnswers({answer});
        QTest::keyClick(w.get(), Qt::Key_Escape);  // Esc closes through the hidden close button
        // Deletion on close is deferred and no event loop runs here to carry it out, so the
        // pending deletes are delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!connectionOpen)
            m_db->reopen();
        QCOMPARE(Messages::shown().size(), 1);
        QCOMPARE(Messages::shown().first().text, QString("是否保存当前记录!"));
        QCOMPARE(Messages::shown().first().buttons, ui::Buttons::YesNoCancel);
        QCOMPARE(Messages::shown().first().icon, ui::Icon::Question);
        QCOMPARE(Messages::shown().first().title, QString("选项"));
        QCOMPARE(guard.isNull(), closes);  // the window unloads itself when it closes
        QCOMPARE(personOptions().value(3).toInt(), saved ? 77 : 30);
        // A surviving window is left to the unique_ptr. A closed one is already deleted, so
        // release() drops the stale pointer to avoid a second delete.
        if (guard)
            w->setAttribute(Qt::WA_DeleteOnClose, false);
        else
            (void)w.release();
    }
};

ORVO_TEST_MAIN(TestOption)
#include "tst_option.moc"
