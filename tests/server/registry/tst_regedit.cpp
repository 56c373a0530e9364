// The registry helpers the server and the installation tools share.
#include "platform/core/Settings.h"
#include "server/registry/RegEdit.h"
#include "tests/support/TestMain.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace orvo::regedit;

namespace {
const QString kKey = QStringLiteral("SOFTWARE\\Veltracon\\ORVOSERVER");
}

class TestRegEdit : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and again before each data row, so a key
    // created by one row is gone in the next. writeNeedsKey depends on that: it uses the same kKey
    // that readsAndWrites creates.
    void init() {
        m_dir.reset(new QTemporaryDir);
        setStoreFile(m_dir->filePath("machine.ini"));
    }
    // Runs while the directory still exists; m_dir deletes it only at the next reset or with the
    // test object.
    void cleanup() { setStoreFile(QString()); }
    void readsAndWrites_data();
    void readsAndWrites();
    void writeNeedsKey();
    void emptyPathRefused();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestRegEdit::readsAndWrites_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("one character") << QStringLiteral("x");
    QTest::newRow("chinese") << QStringLiteral("铝型材 数据库");
    QTest::newRow("empty") << QString();
    // Two blanks in front and one behind must come back untrimmed.
    QTest::newRow("blanks kept") << QStringLiteral("  sa ");
}

void TestRegEdit::readsAndWrites() {
    QFETCH(QString, text);
    QVERIFY(createKey(Root::LocalMachine, kKey));
    setKeyValue(Root::LocalMachine, kKey, "DataUser", text);
    QCOMPARE(getKeyValue(Root::LocalMachine, kKey, "DataUser"), text);
    // A second store object on the same file tells an empty value from a missing one; getKeyValue
    // cannot, as it returns empty text for both.
    orvo::core::Registry store(storeFile());
    QVERIFY(store.valueExists(kKey, "DataUser"));  // the empty text too is a value
    // Missing value, missing key: the empty text.
    QCOMPARE(getKeyValue(Root::LocalMachine, kKey, "Nothing"), QString());
    QCOMPARE(getKeyValue(Root::LocalMachine, kKey + "\\Sub", "DataUser"), QString());
    // Creating an existing key changes nothing in it.
    QVERIFY(createKey(Root::LocalMachine, kKey));
    QCOMPARE(getKeyValue(Root::LocalMachine, kKey, "DataUser"), text);
}

void TestRegEdit::writeNeedsKey() {
    // The store is new, so kKey does not exist yet. setKeyValue reports nothing here, and only
    // reading back shows that the write was dropped.
    setKeyValue(Root::LocalMachine, kKey, "dbprep", "Yes");
    QCOMPARE(getKeyValue(Root::LocalMachine, kKey, "dbprep"), QString());
    // The refused write must not create the key as a side effect either.
    QVERIFY(!orvo::core::Registry(storeFile()).keyExists(kKey));
    QVERIFY(createKey(Root::LocalMachine, kKey));
    setKeyValue(Root::LocalMachine, kKey, "dbprep", "Yes");
    QCOMPARE(getKeyValue(Root::LocalMachine, kKey, "dbprep"), QStringLiteral("Yes"));
}

void TestRegEdit::emptyPathRefused() {
    QVERIFY(!createKey(Root::LocalMachine, QString()));
    setKeyValue(Root::LocalMachine, QString(), "x", "y");
    QCOMPARE(getKeyValue(Root::LocalMachine, QString(), "x"), QString());
}

ORVO_TEST_GUILESS_MAIN(TestRegEdit)
#include "tst_regedit.moc"
