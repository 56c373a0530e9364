// Password digest: RFC 1321 for ASCII text, this system's own unit rule for
// code-page-936 characters. The Chinese expectations were computed with a
// separate implementation of the word-array rule (one unit per character, the
// two-byte code as a negative 16-bit number OR-ed in, length one byte per character).
#include "platform/core/Md5.h"
#include "tests/support/TestMain.h"

#include <QCryptographicHash>
#include <QTest>

using namespace orvo::core;

class TestMd5 : public QObject {
    Q_OBJECT
private slots:
    void asciiIsRfc1321_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("digest");
        // RFC 1321 appendix A.5 test suite.
        QTest::newRow("empty") << ""
                               << "d41d8cd98f00b204e9800998ecf8427e";
        QTest::newRow("a") << "a"
                           << "0cc175b9c0f1b6a831c399e269772661";
        QTest::newRow("abc") << "abc"
                             << "900150983cd24fb0d6963f7d28e17f72";
        QTest::newRow("message digest") << "message digest"
                                        << "f96b697d7cb7938d525a2f31aaf161d0";
        QTest::newRow("alphabet") << "abcdefghijklmnopqrstuvwxyz"
                                  << "c3fcd3d76192e4007dfb496cca67e13b";
        QTest::newRow("alnum") << "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
                               << "d174ab98d277d9f5a5611c2c9f419d9f";
        QTest::newRow("digits80")
            << "12345678901234567890123456789012345678901234567890123456789012345678901234567890"
            << "57edf4a22be3c955ac49da2e2107b67a";
        QTest::newRow("ABC") << "ABC"
                             << "902fbdd2b1df0c4f70b4a5d23525e932";
    }
    void asciiIsRfc1321() {
        QFETCH(QString, text);
        QFETCH(QString, digest);
        QCOMPARE(getMD5(text), digest);
    }

    // Block boundaries: one block up to 55 characters, two from 56, three from 120.
    void blockBoundaries_data() {
        QTest::addColumn<int>("length");
        for (int n : {55, 56, 63, 64, 119, 120, 183, 184})
            QTest::newRow(qPrintable(QString::number(n))) << n;
    }
    void blockBoundaries() {
        QFETCH(int, length);
        QString text;
        for (int i = 0; i < length; ++i)
            text += QChar(u'!' + (i * 7) % 90);
        const QString expected =
            QString::fromLatin1(QCryptographicHash::hash(text.toLatin1(), QCryptographicHash::Md5).toHex());
        QCOMPARE(getMD5(text), expected);
    }

    void codePage936Units_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("digest");
        // One two-byte character: word 0 = 0xFFFFB0A1, the padding mark adds nothing, length 8 bits.
        QTest::newRow("one char") << QString::fromUtf8("啊") << "9d50612ce384675c561bd332dacbe590";
        // Two ASCII characters after it are OR-ed over its high bits: word 0 = 0xFFFFF1A1.
        QTest::newRow("char then ASCII") << QString::fromUtf8("啊AB") << "60b5f5ffa857f9df959f32d3a355c47b";
        // At byte position 3 only the second byte survives: word 0 = 0xA1434241.
        QTest::newRow("char at position 3")
            << QString::fromUtf8("ABC啊") << "0a0b9a5d047b9e3ccce91a315890416d";
        QTest::newRow("account and name")
            << QString::fromUtf8("ADMIN管理员") << "5217d9afd825c78ed8eeac349331ac3e";
        // 60 characters: two blocks by character count (the GBK bytes would need three).
        QTest::newRow("sixty chars") << QString::fromUtf8("生产部").repeated(20)
                                     << "7b2f1b49c37d1a14dfe845bb8d6118b7";
        // The euro sign is the one-byte code 0x80, so it behaves like that byte.
        QTest::newRow("euro one byte") << QString::fromUtf8("€") << "8d39dd7eef115ea6975446ef4082951f";
        // A character the code page lacks counts as "?".
        QTest::newRow("unmappable") << QString::fromUtf8("ABCก") << "daca929455c2d1f252f5d67b7d705df8";
    }
    void codePage936Units() {
        QFETCH(QString, text);
        QFETCH(QString, digest);
        QCOMPARE(getMD5(text), digest);
    }

    void outputForm() {
        // 32 lower-case hex digits, leading zeros of each byte kept.
        const QString d = getMD5(QStringLiteral("message digest"));
        QCOMPARE(d.size(), 32);
        QVERIFY(d.startsWith(QLatin1String("f96b")));
        const QString withZeroByte = getMD5(QString());  // d4 1d 8c d9 8f 00 ...
        QCOMPARE(withZeroByte.mid(10, 2), QStringLiteral("00"));
        QCOMPARE(withZeroByte, withZeroByte.toLower());
    }
};

ORVO_TEST_GUILESS_MAIN(TestMd5)
#include "tst_md5.moc"
