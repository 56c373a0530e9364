/*
 * Checks conversion between Qt strings and GBK bytes. Row tables hold fixed pairs of text and hex
 * bytes, so both directions are compared with known values, while the last test walks the 16-bit
 * code units and needs encode and decode to agree with each other. Input without a mapping is
 * tested one way only, because the question mark or U+FFFD put in its place cannot be turned back.
 */
#include "platform/core/Gbk.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace orvo::core;

class TestGbk : public QObject {
    Q_OBJECT
private slots:
    void encodeDecode_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << "ConnectionString 7510" << QByteArray("ConnectionString 7510");
        QTest::newRow("chinese") << QString::fromUtf8("生产部") << QByteArray::fromHex("c9fab2fab2bf");
        // ASCII stays one byte and Chinese takes two, so four characters give six bytes: 41, c7f8,
        // 33, bac5.
        QTest::newRow("mixed") << QString::fromUtf8("A区3号") << QByteArray::fromHex("41c7f833bac5");
        QTest::newRow("full-width dashes") << QString::fromUtf8("——") << QByteArray::fromHex("a1aaa1aa");
        QTest::newRow("full-width letter") << QString::fromUtf8("Ｔ") << QByteArray::fromHex("a3d4");
        QTest::newRow("first level start") << QString::fromUtf8("啊") << QByteArray::fromHex("b0a1");
        QTest::newRow("second level") << QString::fromUtf8("亍鑫") << QByteArray::fromHex("d8a1f6ce");
        QTest::newRow("gbk extension") << QString::fromUtf8("丂") << QByteArray::fromHex("8140");
        QTest::newRow("euro") << QString::fromUtf8("€") << QByteArray::fromHex("80");
        QTest::newRow("message text")
            << QString::fromUtf8("服务器正更新数据，请等待...")
            << QByteArray::fromHex("b7fecef1c6f7d5fdb8fcd0c2cafdbedda3acc7ebb5c8b4fd2e2e2e");
        // Qt compares a null and an empty string as equal, so this row does not tell the two
        // apart.
        QTest::newRow("empty") << QString() << QByteArray();
    }
    void encodeDecode() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(Gbk::encode(text).toHex(), bytes.toHex());
        QCOMPARE(Gbk::decode(bytes), text);
    }

    void unmappableBecomesQuestionMark_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("thai") << QString::fromUtf8("aกb") << QByteArray("a?b");
        // The emoji lies outside the 16-bit range and is held as two surrogates, and each half
        // gets its own question mark.
        QTest::newRow("emoji per unit") << QString::fromUtf8("😀") << QByteArray("??");
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << QByteArray("?");
    }
    void unmappableBecomesQuestionMark() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(Gbk::encode(text), bytes);
    }

    void charCodes_data() {
        QTest::addColumn<QString>("ch");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("mappable");
        QTest::newRow("letter") << "a" << 0x61 << true;
        // Zero is a valid code here, so a caller must look at the flag and not at the code to
        // learn whether a character is mapped.
        QTest::newRow("zero") << QString(QChar(0)) << 0 << true;
        QTest::newRow("ah") << QString::fromUtf8("啊") << 0xB0A1 << true;
        QTest::newRow("ao") << QString::fromUtf8("澳") << 0xB0C4 << true;
        QTest::newRow("za") << QString::fromUtf8("匝") << 0xD4D1 << true;
        QTest::newRow("colon") << QString::fromUtf8("：") << 0xA3BA << true;
        QTest::newRow("euro") << QString::fromUtf8("€") << 0x80 << true;
        QTest::newRow("thai") << QString::fromUtf8("ก") << int('?') << false;
    }
    void charCodes() {
        QFETCH(QString, ch);
        QFETCH(int, code);
        QFETCH(bool, mappable);
        // Starts as the opposite of the expected flag, so the test fails if charCode leaves it
        // untouched.
        bool m = !mappable;
        QCOMPARE(Gbk::charCode(ch.at(0), &m), code);
        QCOMPARE(m, mappable);
        QCOMPARE(Gbk::isDoubleByte(code), code > 0xFF);
    }

    void damagedBytesDecodeToReplacement_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("lone lead at end") << QByteArray::fromHex("41b0") << QString::fromUtf8("A\uFFFD");
        // 0a cannot be a second byte, so it is not swallowed with the lead byte: b0 becomes U+FFFD
        // and the line break survives.
        QTest::newRow("lead then control") << QByteArray::fromHex("b00a") << QString::fromUtf8("\uFFFD\n");
        QTest::newRow("ff") << QByteArray::fromHex("ff41") << QString::fromUtf8("\uFFFDA");
    }
    void damagedBytesDecodeToReplacement() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(Gbk::decode(bytes), text);
    }

    void everyMappedCharacterRoundTrips() {
        int mapped = 0;
        // The counter is an int because a 16-bit one would wrap to 0 after 0xFFFF and never end
        // the loop.
        for (int u = 0; u < 0x10000; ++u) {
            const QChar c{char16_t(u)};
            bool ok = false;
            const int code = Gbk::charCode(c, &ok);
            if (!ok)
                continue;
            // Counted so that the test cannot pass by skipping everything, as it would if charCode
            // reported no character as mapped.
            ++mapped;
            const QString one(c);
            if (Gbk::decode(Gbk::encode(one)) != one)
                QFAIL(qPrintable(
                    QStringLiteral("U+%1 -> %2 does not come back").arg(u, 4, 16).arg(code, 4, 16)));
        }
        // GBK holds more than 21000 Chinese characters besides its symbols.
        QVERIFY2(mapped > 21000, qPrintable(QString::number(mapped)));
    }
};

ORVO_TEST_GUILESS_MAIN(TestGbk)
#include "tst_gbk.moc"
