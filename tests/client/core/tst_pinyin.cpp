// First-letter pinyin initials over code page 936 and the pick-list prefix.
#include "client/core/GetPY.h"
#include "client/core/var.h"
#include "platform/core/Gbk.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace orvo::client;

// Checks how GetPY turns Chinese text into initials and how it adds and strips the initial in
// front of pick-list entries. A Chinese character gets its letter from where its code falls among
// 23 boundary codes; getPY() strings the letters together, and getFirstPY() takes the first one,
// with a blank standing for none. addPYPrefix() and removePYPrefix() depend on var::autoPy and
// return the text unchanged while it is off. Some calls also change their argument, so the tests
// check the caller's variable as well as the result.
class TestPinyin : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { var::autoPy = false; }

    void firstLetter_data() {
        QTest::addColumn<QString>("character");
        QTest::addColumn<QString>("initial");
        QTest::newRow("latin lower") << "a"
                                     << "A";
        QTest::newRow("latin upper") << "Z"
                                     << "Z";
        QTest::newRow("digit") << "7"
                               << "7";
        QTest::newRow("hyphen") << "-"
                                << "";
        QTest::newRow("blank") << " "
                               << "";
        QTest::newRow("first A 啊 B0A1") << "啊"
                                         << "A";
        QTest::newRow("first B 芭 B0C5") << "芭"
                                         << "B";
        // 0xB0C4 is the code directly below the first B at 0xB0C5, so it still falls to A.
        QTest::newRow("last A 澳 B0C4") << "澳"
                                        << "A";
        QTest::newRow("H 哈 B9FE") << "哈"
                                   << "H";
        QTest::newRow("J 击 BBF7") << "击"
                                   << "J";
        QTest::newRow("O 哦 C5B6") << "哦"
                                   << "O";
        QTest::newRow("P 啪 C5BE") << "啪"
                                   << "P";
        QTest::newRow("W 挖 CDDA") << "挖"
                                   << "W";
        QTest::newRow("first Z 匝 D4D1") << "匝"
                                         << "Z";
        // The last boundary is 0xD4D1, and these higher codes stay with Z. The second level isn't
        // sorted by pinyin, so 亍 and 鑫 get Z although they are read chu and xin.
        QTest::newRow("second level 亍 D8A1") << "亍"
                                              << "Z";
        QTest::newRow("second level 鑫 F6CE") << "鑫"
                                              << "Z";
        // Full-width forms lie below 0xB0A1, where the first letter begins, so even a full-width T
        // has no initial.
        QTest::newRow("full-width T A3D4") << "Ｔ"
                                           << "";
        QTest::newRow("full-width colon A3BA") << "："
                                               << "";
        QTest::newRow("GBK lead 81 丂") << "丂"
                                        << "";
        QTest::newRow("not in code page") << "😀"
                                          << "";
        QTest::newRow("Hangul not in code page") << "한"
                                                 << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void firstLetter() {
        QFETCH(QString, character);
        QFETCH(QString, initial);
        QCOMPARE(GetPY::getFirstLetter(character), initial);
    }

    // Every boundary character starts its letter, and the character just before it in the code
    // order still has the letter before (or none, before 啊).
    void boundaries_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QString>("letterBefore");
        // The codes at which a new letter begins, in rising order. I, U and V are absent because
        // no Mandarin syllable is spelled with them at the start.
        const QList<QPair<int, char>> table{
            {0xB0A1, 'A'}, {0xB0C5, 'B'}, {0xB2C1, 'C'}, {0xB4EE, 'D'}, {0xB6EA, 'E'}, {0xB7A2, 'F'},
            {0xB8C1, 'G'}, {0xB9FE, 'H'}, {0xBBF7, 'J'}, {0xBFA6, 'K'}, {0xC0AC, 'L'}, {0xC2E8, 'M'},
            {0xC4C3, 'N'}, {0xC5B6, 'O'}, {0xC5BE, 'P'}, {0xC6DA, 'Q'}, {0xC8BB, 'R'}, {0xC8F6, 'S'},
            {0xCBFA, 'T'}, {0xCDDA, 'W'}, {0xCEF4, 'X'}, {0xD1B9, 'Y'}, {0xD4D1, 'Z'}};
        // Carries the letter of the preceding row; it is empty for the first row, as the code
        // below 啊 has no initial.
        QString before;
        for (const auto& [code, letter] : table) {
            QTest::newRow(qPrintable(QString::number(code, 16))) << code << QString(QChar(letter)) << before;
            before = QString(QChar(letter));
        }
    }
    void boundaries() {
        QFETCH(int, code);
        QFETCH(QString, letter);
        QFETCH(QString, letterBefore);
        const auto character = [](int c) {
            QByteArray bytes;
            bytes.append(char(c >> 8));
            bytes.append(char(c & 0xFF));
            return orvo::core::Gbk::decode(bytes);
        };
        QCOMPARE(GetPY::getFirstLetter(character(code)), letter);
        int previous = code - 1;
        if ((previous & 0xFF) < 0xA1)  // step back over the end of the previous row
            previous = ((code >> 8) - 1) << 8 | 0xFE;
        // Stepping back from 0xB0A1 gives 0xB0A0, whose low byte is under A1, so the lines above
        // turn it into 0xAFFE. This row wants the direct neighbour, so it goes back to 0xB0A0.
        if (code == 0xB0A1)
            previous = 0xB0A0;  // a GBK extension character just below the first level
        // Makes sure the neighbour decoded to the intended character. Otherwise the first row,
        // which expects no letter, could pass on a failed decode.
        QCOMPARE(orvo::core::Gbk::charCode(character(previous).at(0)), previous);
        QCOMPARE(GetPY::getFirstLetter(character(previous)), letterBefore);
    }

    void getPY_data() {
        QTest::addColumn<QVariant>("text");
        QTest::addColumn<QString>("initials");
        QTest::newRow("department") << QVariant("生产部") << "SCB";
        QTest::newRow("mixed") << QVariant("A区3号") << "AQ3H";
        // Characters without an initial are left out and the rest keep their order, so the hyphen
        // goes and 6063T5 remains.
        QTest::newRow("alloy") << QVariant("6063-T5") << "6063T5";
        QTest::newRow("blanks around") << QVariant("  仓库 ") << "CK";
        QTest::newRow("full-width dashes") << QVariant("——") << "";
        QTest::newRow("null") << QVariant() << "";
        QTest::newRow("blanks") << QVariant("   ") << "";
    }
    void getPY() {
        QFETCH(QVariant, text);
        QFETCH(QString, initials);
        QCOMPARE(GetPY::getPY(text), initials);
    }

    void firstPY_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("textAfter");
        QTest::newRow("department") << "生产部"
                                    << "S"
                                    << "生产部";
        QTest::newRow("blanks trimmed") << " 仓库  "
                                        << "C"
                                        << "仓库";
        // Without any initial the result is one blank, not an empty string.
        QTest::newRow("dashes") << "——"
                                << " "
                                << "——";
        // The opening bracket has no initial, so the search goes on to 甲 and returns J. The text
        // keeps its brackets.
        QTest::newRow("punctuation first") << "（甲）"
                                           << "J"
                                           << "（甲）";
        QTest::newRow("empty") << ""
                               << " "
                               << "";
    }
    void firstPY() {
        QFETCH(QString, text);
        QFETCH(QString, initial);
        QFETCH(QString, textAfter);
        // A copy is passed because getFirstPY() trims the caller's variable, which is compared
        // afterwards.
        QString s = text;
        QCOMPARE(GetPY::getFirstPY(s), initial);
        QCOMPARE(s, textAfter);
        QVariant v = text;
        QCOMPARE(GetPY::getFirstPY(v), initial);
        QCOMPARE(v.toString(), textAfter);
    }

    void firstPYOfNullBecomesEmpty() {
        QVariant v;
        QCOMPARE(GetPY::getFirstPY(v), QString(" "));
        // Checked apart from the text, because toString() gives an empty string for a null value
        // too.
        QVERIFY(v.isValid());
        QCOMPARE(v.toString(), QString(""));
    }

    // Prefix add and remove, with the user's option on and off.
    void prefix_data() {
        // Both added and removed are worked out from text; removal isn't applied to the result of
        // adding. textAfterAdd is what addPYPrefix() leaves in its argument.
        QTest::addColumn<bool>("autoPy");
        QTest::addColumn<QVariant>("text");
        QTest::addColumn<QString>("added");
        QTest::addColumn<QVariant>("textAfterAdd");
        QTest::addColumn<QString>("removed");

        QTest::newRow("on: department")
            << true << QVariant("生产部") << "S|生产部" << QVariant("生产部") << "生产部";
        // Adding trims the argument. Removing finds no bar to cut at here and keeps the blanks
        // around 一车间.
        QTest::newRow("on: blanks around")
            << true << QVariant(" 一车间 ") << "Y|一车间" << QVariant("一车间") << " 一车间 ";
        QTest::newRow("on: no initial") << true << QVariant("——") << " |——" << QVariant("——") << "——";
        QTest::newRow("on: empty") << true << QVariant("") << "" << QVariant("") << "";
        // Blanks alone get no prefix, and the argument keeps them. A null argument, in the next
        // row, becomes an empty string.
        QTest::newRow("on: blanks only") << true << QVariant("  ") << "" << QVariant("  ") << "  ";
        QTest::newRow("on: null") << true << QVariant() << "" << QVariant("") << "";
        // An existing prefix isn't recognised, so a second S is put in front. Add the prefix only
        // once per text.
        QTest::newRow("on: prefixed")
            << true << QVariant("S|生产部") << "S|S|生产部" << QVariant("S|生产部") << "生产部";
        // Trimming takes away the blank before the bar and leaves |——. That has no initial, so the
        // new blank prefix puts two bars in a row. Removing works on the untrimmed text and gives
        // ——.
        QTest::newRow("on: blank prefix") << true << QVariant(" |——") << " ||——" << QVariant("|——") << "——";
        QTest::newRow("on: later bars stay")
            << true << QVariant("A|B|C") << "A|A|B|C" << QVariant("A|B|C") << "B|C";
        QTest::newRow("off: blanks kept")
            << false << QVariant(" 一车间 ") << " 一车间 " << QVariant(" 一车间 ") << " 一车间 ";
        QTest::newRow("off: prefix stays")
            << false << QVariant("S|生产部") << "S|生产部" << QVariant("S|生产部") << "S|生产部";
        // With the option off the argument isn't touched, so null stays null.
        QTest::newRow("off: null") << false << QVariant() << "" << QVariant() << "";
    }
    void prefix() {
        QFETCH(bool, autoPy);
        QFETCH(QVariant, text);
        QFETCH(QString, added);
        QFETCH(QVariant, textAfterAdd);
        QFETCH(QString, removed);
        var::autoPy = autoPy;

        QVariant v = text;
        QCOMPARE(GetPY::addPYPrefix(v), added);
        // Compared separately, since a null and an empty string compare equal as text.
        QCOMPARE(v.isNull(), textAfterAdd.isNull());
        QCOMPARE(v.toString(), textAfterAdd.toString());

        QVariant r = text;
        QCOMPARE(GetPY::removePYPrefix(r), removed);
        if (autoPy)
            QVERIFY(!r.isNull());  // a null caller's value becomes ""

        // The QString overloads agree with the QVariant ones.
        QString s = text.isNull() ? QString() : text.toString();
        QCOMPARE(GetPY::addPYPrefix(s), added);
        QString t = text.isNull() ? QString() : text.toString();
        QCOMPARE(GetPY::removePYPrefix(t), removed);
    }

    // The arguments are temporaries, so there is no caller's variable to receive the trimmed text
    // and only the result counts.
    void temporaries() {
        var::autoPy = true;
        QCOMPARE(GetPY::addPYPrefix(QVariant(" 仓库 ")), QString("C|仓库"));
        QCOMPARE(GetPY::addPYPrefix(QString("仓库")), QString("C|仓库"));
        QCOMPARE(GetPY::removePYPrefix(QVariant("C|仓库")), QString("仓库"));
        QCOMPARE(GetPY::removePYPrefix(QString("C|仓库")), QString("仓库"));
        QCOMPARE(GetPY::getFirstPY(QVariant()), QString(" "));
        QCOMPARE(GetPY::getFirstPY(QString("库")), QString("K"));
    }

    // The option is read at every call: a change applies at once.
    void optionAppliesAtOnce() {
        QString s = "生产部";
        var::autoPy = true;
        const QString listed = GetPY::addPYPrefix(s);
        QCOMPARE(listed, QString("S|生产部"));
        var::autoPy = false;
        QString back = listed;
        // With the option off the text comes back whole, and back still holds its prefix for the
        // last call to remove.
        QCOMPARE(GetPY::removePYPrefix(back), QString("S|生产部"));
        var::autoPy = true;
        QCOMPARE(GetPY::removePYPrefix(back), QString("生产部"));
    }
};

ORVO_TEST_GUILESS_MAIN(TestPinyin)
#include "tst_pinyin.moc"
