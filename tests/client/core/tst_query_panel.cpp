// ORVO_DB_TEST: runs on SQLite and PostgreSQL (the date elements take the server date first).
// The query panel built on a real field list from a list's recordset, and the filter that the
// quick-search box or the panel puts on that recordset.
#include "client/core/DE.h"
#include "client/core/frmError.h"
#include "client/core/querySet.h"
#include "controls/SuperList.h"
#include "platform/ui/Messages.h"
#include "tests/client/core/ClientTestKit.h"
#include "tests/support/TestMain.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include <memory>

using namespace orvo::client;

using namespace orvo;
using orvo::controls::SuperList;

namespace {

// A list's recordset: the id, then one column of each kind the panel knows, and one it does not.
db::Recordset listRecordset() {
    db::Recordset rs({db::Field{"id", db::adInteger, 4}, db::Field{"客户简称", db::adVarWChar, 50},
                      db::Field{"支数", db::adInteger, 4}, db::Field{"性别", db::adWChar, 10},
                      db::Field{"是否报废", db::adBoolean, 2}, db::Field{"日期", db::adDBTimeStamp, 16},
                      db::Field{"比重", db::adSingle, 4}});
    rs.addNew({1, "甲厂", 12, "男", true, QDateTime(QDate(2003, 12, 5), QTime(0, 0)), 1.5});
    rs.addNew({2, "乙厂", 7, "女", false, QDateTime(QDate(2003, 12, 6), QTime(0, 0)), 2.5});
    rs.addNew({3, "a'b", 12, "男", false, QVariant(), 3.5});
    rs.moveFirst();
    return rs;
}

}  // namespace

class TestQueryPanel : public QObject {
    Q_OBJECT
    std::unique_ptr<clienttest::ClientDb> m_db;

private slots:
    void initTestCase() { m_db = std::make_unique<clienttest::ClientDb>(clienttest::Schema::Empty); }
    void cleanupTestCase() { m_db.reset(); }
    void init() { frmError::reset(); }

    void panelFromFields() {
        SuperList panel;
        QCheckBox adv;
        adv.setChecked(true);
        panel.setVisible(true);
        const db::Recordset rs = listRecordset();
        querySet::setQueryList(&panel, rs, &adv);

        QVERIFY(!panel.isVisible());
        QVERIFY(!adv.isChecked());
        QCOMPARE(panel.CaptionWidth(), 800);
        QCOMPARE(panel.CaptionAlign(), 1);
        QCOMPARE(panel.Margin(), 40);
        QCOMPARE(panel.blankHeight(), 100);
        QVERIFY(panel.Scroll());
        // The id and the single-precision column get no element.
        QCOMPARE(panel.keyList().mid(0, panel.elementCount()),
                 (QStringList{"客户简称", "支数", "性别", "是否报废", "日期"}));
        QCOMPARE(panel.captionList().mid(0, panel.elementCount()),
                 (QStringList{"客户简称", "支    数", "性    别", "是否报废", "日    期"}));
        QCOMPARE(panel.comboCount(), 1);
        QCOMPARE(panel.dateCount(), 1);
        QCOMPARE(panel.textCount(), 3);
        // A date element starts empty, and no element holds a value yet.
        for (const QString& key : panel.keyList().mid(0, panel.elementCount()))
            QCOMPARE(panel.getValueByKey(key), QString());
        // The Boolean combo offers True then False.
        auto* combo = qobject_cast<orvo::controls::ImageCombo*>(panel.editorAt(3));
        QVERIFY(combo);
        QCOMPARE(combo->count(), 2);
        QCOMPARE(combo->itemText(0), QString("True"));
        QCOMPARE(combo->itemText(1), QString("False"));
        // A fixed-size text element takes one character.
        auto* fixed = qobject_cast<QLineEdit*>(panel.editorAt(2));
        QVERIFY(fixed);
        QCOMPARE(fixed->maxLength(), 1);
        QVERIFY(frmError::shown().isEmpty());
    }

    void doFilterQuickAndPanel() {
        SuperList panel;
        QCheckBox adv;
        QLineEdit keyWord;
        db::Recordset rs = listRecordset();
        querySet::setQueryList(&panel, rs, &adv);

        // Quick search while the box is enabled.
        keyWord.setText("12");
        querySet::doFilter(&keyWord, &panel, rs);
        QCOMPARE(rs.filter(), QString(" 客户简称 like '%12%' or 支数 = '12' or 性别 = '12' "));
        QCOMPARE(rs.recordCount(), 2);
        keyWord.setText("a'b");
        querySet::doFilter(&keyWord, &panel, rs);
        QCOMPARE(rs.recordCount(), 1);
        keyWord.setText("True");
        querySet::doFilter(&keyWord, &panel, rs);
        QCOMPARE(rs.recordCount(), 1);
        keyWord.setText("2003-12-6");
        querySet::doFilter(&keyWord, &panel, rs);
        QCOMPARE(rs.recordCount(), 1);
        keyWord.setText("");
        querySet::doFilter(&keyWord, &panel, rs);
        QCOMPARE(rs.filter(), QString());
        QCOMPARE(rs.recordCount(), 3);

        // The panel while the box is disabled.
        keyWord.setText("ignored");
        keyWord.setEnabled(false);
        panel.setValueByKey("客户简称", "厂");
        panel.setValueByKey("是否报废", "False");
        querySet::doFilter(&keyWord, &panel, rs);
        QCOMPARE(rs.filter(), QString(" 客户简称 like '%厂%' and 是否报废 = 0 "));
        QCOMPARE(rs.recordCount(), 1);
        QCOMPARE(rs.value("id").toInt(), 2);
        QVERIFY(frmError::shown().isEmpty());
    }

    // A control character in the quick search or in a panel value is refused with a message and
    // leaves the filter as it was.
    void controlCharacterInAFilter_data() {
        QTest::addColumn<bool>("panel");
        QTest::addColumn<QString>("typed");
        QTest::newRow("quick, NUL") << false << QStringLiteral("甲") + QChar(0);
        QTest::newRow("quick, escape") << false << QString(QChar(0x1b));
        QTest::newRow("panel, NUL") << true << QStringLiteral("厂") + QChar(0);
        QTest::newRow("panel, DEL") << true << QString(QChar(0x7f));
    }
    void controlCharacterInAFilter() {
        QFETCH(bool, panel);
        QFETCH(QString, typed);
        SuperList list;
        QLineEdit keyWord;
        db::Recordset rs = listRecordset();
        querySet::setQueryList(&list, rs, nullptr);
        keyWord.setText("甲");
        querySet::doFilter(&keyWord, &list, rs);
        const QString before = rs.filter();
        keyWord.setEnabled(!panel);
        if (panel)
            list.setValueByKey("客户简称", typed);
        else
            keyWord.setText(typed);
        orvo::ui::Messages::reset();
        querySet::doFilter(&keyWord, &list, rs);
        QCOMPARE(orvo::ui::Messages::shown().size(), 1);
        QCOMPARE(orvo::ui::Messages::shown().first().text, querySet::controlCharacterText());
        QCOMPARE(rs.filter(), before);
        QCOMPARE(rs.recordCount(), 1);
        QVERIFY(frmError::shown().isEmpty());
    }

    // A filter the recordset cannot read is reported and leaves every row in view.
    void refusedFilter() {
        SuperList panel;
        QLineEdit keyWord;
        db::Recordset rs = listRecordset();
        querySet::setQueryList(&panel, rs, nullptr);
        keyWord.setText("甲");
        querySet::doFilter(&keyWord, &panel, rs);
        QCOMPARE(rs.recordCount(), 1);
        keyWord.setText("5%*");
        querySet::doFilter(&keyWord, &panel, rs);
        QCOMPARE(frmError::shown().size(), 1);
        QCOMPARE(frmError::shown().first().procName, QString("doFilter"));
        QCOMPARE(rs.filter(), QString());
        QCOMPARE(rs.recordCount(), 3);
    }
};

ORVO_TEST_MAIN(TestQueryPanel)
#include "tst_query_panel.moc"
