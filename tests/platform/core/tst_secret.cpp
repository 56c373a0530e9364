/*
 * Checks how Secret turns text into a stored form that begins with a marker and opens again only
 * with the same key file. ORVO_SECRET_KEY_FILE names that file for the whole process, so a test
 * that switches keys must put main.key back for those after it. protect creates a missing key file
 * while unprotect does not, and both report failure through the flag together with an empty
 * string.
 */
#include "platform/core/Secret.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace orvo::core;

class TestSecret : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString keyFile(const QString& name) const { return m_dir.filePath(name); }
    // Takes effect at the next call to Secret, even in the middle of a test; otherKeyFails relies
    // on this.
    void useKey(const QString& name) { qputenv("ORVO_SECRET_KEY_FILE", keyFile(name).toLocal8Bit()); }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // The keys folder does not exist yet, so the first protect has to make both the folder and
        // the key file.
        useKey(QStringLiteral("keys/main.key"));
    }

    void roundTrip_data() {
        QTest::addColumn<QString>("plain");
        QTest::newRow("ascii") << "s3cret!";
        QTest::newRow("empty") << "";
        QTest::newRow("chinese") << QString::fromUtf8("数据库密码123");
        // Plain text that happens to begin with the marker is still protected like any other, so
        // it comes back whole.
        QTest::newRow("marker inside") << "ORVOPROT1:not a protected value";
    }
    void roundTrip() {
        QFETCH(QString, plain);
        bool ok = false;
        const QString stored = Secret::protect(plain, &ok);
        QVERIFY(ok);
        QVERIFY(Secret::isProtected(stored));
        QVERIFY(stored.startsWith(Secret::marker()));
        // Every string contains the empty string, so an empty plain text has to be let through
        // here.
        QVERIFY(plain.isEmpty() || !stored.contains(plain));
        // A fresh nonce every time: the same text never gives the same stored form.
        QVERIFY(Secret::protect(plain) != stored);
        ok = false;
        QCOMPARE(Secret::unprotect(stored, &ok), plain);
        QVERIFY(ok);
    }

    void keyFileIsPrivate() {
        // Makes sure the key file exists when this test is run on its own.
        QVERIFY(Secret::protect(QStringLiteral("x")).size() > 0);
        const QString path = Secret::keyFilePath();
        QCOMPARE(path, keyFile(QStringLiteral("keys/main.key")));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        // The mask drops the file type but keeps the special bits, so exactly read and write for
        // the owner are allowed.
        QCOMPARE(int(st.st_mode & 07777), 0600);
        QCOMPARE(QFileInfo(path).size(), qint64(32));
    }

    void legacyPlainValueUnchanged_data() {
        QTest::addColumn<QString>("stored");
        QTest::newRow("plain") << "sa-password";
        QTest::newRow("empty") << "";
        QTest::newRow("chinese") << QString::fromUtf8("旧密码");
        // The marker counts only at the very start and in its exact letter case; this value and
        // the next are plain text.
        QTest::newRow("marker not at start") << " ORVOPROT1:abc";
        QTest::newRow("marker in other case") << "orvoprot1:abc";
    }
    void legacyPlainValueUnchanged() {
        QFETCH(QString, stored);
        bool ok = false;
        QCOMPARE(Secret::unprotect(stored, &ok), stored);
        QVERIFY(ok);
        QVERIFY(!Secret::isProtected(stored));
    }

    void damagedValueFails_data() {
        QTest::addColumn<int>("damage");
        QTest::newRow("flipped ciphertext character") << 0;
        QTest::newRow("truncated") << 1;
        QTest::newRow("not base64") << 2;
        QTest::newRow("marker only") << 3;
        QTest::newRow("non-ascii body") << 4;
    }
    void damagedValueFails() {
        QFETCH(int, damage);
        QString stored = Secret::protect(QStringLiteral("the password"));
        switch (damage) {
            case 0: {
                // Base64 ends in at most two padding signs, so the sixth character from the end is
                // real data. Choosing between A and B makes sure that it changes.
                const qsizetype at = stored.size() - 6;
                stored[at] = stored.at(at) == u'A' ? u'B' : u'A';
                break;
            }
            case 1:
                // Eight base64 characters hold up to six bytes, so the end of the protected data
                // is missing.
                stored.chop(8);
                break;
            case 2:
                // Qt's base64 decoder skips foreign characters by default. Decoding that way would
                // open this value as if nothing had been inserted.
                stored.insert(Secret::marker().size() + 3, u'*');
                break;
            case 3:
                // A marker with nothing after it is a damaged value, not a protected empty text.
                stored = Secret::marker();
                break;
            case 4:
                stored.append(QString::fromUtf8("密"));
                break;
        }
        // Starts true, so the test sees that unprotect itself clears it.
        bool ok = true;
        QCOMPARE(Secret::unprotect(stored, &ok), QString());
        QVERIFY(!ok);
    }

    void otherKeyFails() {
        const QString stored = Secret::protect(QStringLiteral("the password"));
        useKey(QStringLiteral("keys/other.key"));
        bool ok = true;
        // Without a key file nothing is created just to read.
        QCOMPARE(Secret::unprotect(stored, &ok), QString());
        QVERIFY(!ok);
        QVERIFY(!QFile::exists(keyFile(QStringLiteral("keys/other.key"))));
        // With another key the value does not open either.
        QVERIFY(!Secret::protect(QStringLiteral("y")).isEmpty());
        // The protect call above has created other.key, so this failure comes from a wrong key and
        // no longer from a missing one.
        QCOMPARE(Secret::unprotect(stored, &ok), QString());
        QVERIFY(!ok);
        useKey(QStringLiteral("keys/main.key"));
        QCOMPARE(Secret::unprotect(stored, &ok), QStringLiteral("the password"));
        QVERIFY(ok);
    }

    void unusableKeyFileFails() {
        // Opening for writing creates the file but not its folder; keys is there because protect
        // has already made main.key in it.
        QFile bad(keyFile(QStringLiteral("keys/short.key")));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("too short");
        bad.close();
        useKey(QStringLiteral("keys/short.key"));
        bool ok = true;
        QCOMPARE(Secret::protect(QStringLiteral("x"), &ok), QString());
        QVERIFY(!ok);
        QCOMPARE(QFileInfo(bad.fileName()).size(), qint64(9));  // never overwritten
        useKey(QStringLiteral("keys/main.key"));
    }

    void randomKeyHex() {
        // Each random byte is written as two hex digits, so 32 bytes give 64.
        const QString a = Secret::randomKeyHex(32);
        QCOMPARE(a.size(), 64);
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(a).hasMatch());
        QVERIFY(a != Secret::randomKeyHex(32));
        QCOMPARE(Secret::randomKeyHex(0), QString());
    }
};

ORVO_TEST_GUILESS_MAIN(TestSecret)
#include "tst_secret.moc"
