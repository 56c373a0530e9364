// Our RTF reader and writer: the plain text the hosts store beside the markup, Chinese text in
// code page 936 and as \uN, skipped destinations, and basic character formatting.
#include "controls/Editors.h"
#include "controls/Rtf.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

using orvo::controls::Rtf;
using orvo::controls::RtfCharFormat;
using orvo::controls::RtfEdit;
using orvo::controls::RtfParagraph;

// Checks the RTF conversions in both directions, with markup written out by hand and with text
// that goes out and comes back. A slot ending in _data fills a table, and the slot named without
// the suffix then runs once per row, fetching its columns by name. Reading goes through
// Rtf::toPlainText for bare text and Rtf::read for runs with their format; writing goes through
// Rtf::fromPlainText, Rtf::fromDocument and the RtfEdit widget. The round trips compare content,
// so they do not fix the exact markup a writer produces.
class TestRtf : public QObject {
    Q_OBJECT
private slots:
    void plainText_data();
    void plainText();
    void formatting();
    void writesCodePage936();
    void roundTrip_data();
    void roundTrip();
    // Uses the rows of roundTrip_data, so a row added there is tested both directly and through
    // the widget.
    void roundTripThroughEditor_data() { roundTrip_data(); }
    void roundTripThroughEditor();
    void formattedRoundTrip();
};

void TestRtf::plainText_data() {
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("plain");

    QTest::newRow("ascii") << QStringLiteral(
                                  "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 "
                                  "Arial;}}\r\n\\viewkind4\\uc1\\pard\\f0\\fs20 Hello World\\par\r\n}")
                           << QStringLiteral("Hello World");
    // Two escaped bytes make one character: d6 d0 is 中 and ce c4 is 文, while abc passes as it
    // stands. The bytes in the font table name a font and must not reach the text.
    QTest::newRow("cp936 bytes")
        << QStringLiteral(
               "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 "
               "\\'cb\\'ce\\'cc\\'e5;}}\r\n"
               "\\viewkind4\\uc1\\pard\\lang2052\\f0\\fs18 \\'d6\\'d0\\'ce\\'c4abc\\par\r\n}")
        << QStringLiteral("中文abc");
    // Without \ansicpg the bytes are still read as code page 936 pairs, so four bytes give two
    // characters.
    QTest::newRow("bytes without a code page")
        << QStringLiteral("{\\rtf1 \\'b1\\'a3\\'b4\\'e6}") << QStringLiteral("保存");
    QTest::newRow("latin code page")
        << QStringLiteral(
               "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\\f0 caf\\'e9}")
        << QStringLiteral("café");
    QTest::newRow("unicode with fallback")
        << QStringLiteral("{\\rtf1\\ansi\\uc1 \\u20013?\\u25991?}") << QStringLiteral("中文");
    QTest::newRow("unicode with byte fallback")
        << QStringLiteral("{\\rtf1\\ansi\\uc2\\u20013\\'d6\\'d0 x}") << QStringLiteral("中 x");
    QTest::newRow("negative unicode") << QStringLiteral("{\\rtf1\\u-3?}") << QString(QChar(0xFFFD));
    // \par separates paragraphs in the result. The last one adds no line break, while two in a row
    // give an empty line.
    QTest::newRow("paragraphs") << QStringLiteral("{\\rtf1 a\\par b\\par\\par c\\par}")
                                << QStringLiteral("a\r\nb\r\n\r\nc");
    QTest::newRow("no final par") << QStringLiteral("{\\rtf1 a\\par b}") << QStringLiteral("a\r\nb");
    QTest::newRow("line and tab") << QStringLiteral("{\\rtf1 a\\line b\\tab c}")
                                  << QStringLiteral("a\r\nb\tc");
    QTest::newRow("escapes") << QStringLiteral("{\\rtf1 \\\\ \\{ \\} end}") << QStringLiteral("\\ { } end");
    QTest::newRow("markup line ends") << QStringLiteral("{\\rtf1 ab\r\ncd}") << QStringLiteral("abcd");
    QTest::newRow("skipped destinations")
        << QStringLiteral(
               "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl ;\\red255\\green0\\blue0;}"
               "{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}{\\author A}}{\\*\\generator Riched20 10.0;}"
               "x{\\pict\\wmetafile8\\picw10 0102ff}y{\\*\\unknowndest junk}z}")
        << QStringLiteral("xyz");
    QTest::newRow("field result kept")
        << QStringLiteral("{\\rtf1 {\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt link}}}")
        << QStringLiteral("link");
    QTest::newRow("binary data skipped")
        << QStringLiteral("{\\rtf1 a{\\pict\\bin4 {}\\}}b}") << QStringLiteral("ab");
    QTest::newRow("not rtf") << QStringLiteral("plain\r\nline") << QStringLiteral("plain\r\nline");
    QTest::newRow("empty") << QString() << QString();
}

void TestRtf::plainText() {
    QFETCH(QString, markup);
    QFETCH(QString, plain);
    QCOMPARE(Rtf::toPlainText(markup), plain);
}

void TestRtf::formatting() {
    // A change of format starts a new run, which gives nine runs from n to p. \fs counts half
    // points, so 18 is 9 points and 28 is 14. Colour 1 is the red entry, because the colour table
    // opens with an empty entry 0.
    const QList<RtfParagraph> paras =
        Rtf::read(QStringLiteral("{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fnil\\fcharset134 "
                                 "\\'cb\\'ce\\'cc\\'e5;}{\\f1\\fswiss Arial;}}"
                                 "{\\colortbl ;\\red255\\green0\\blue0;}\\f0\\fs18 n\\b b\\b0 \\i i\\i0 \\ul "
                                 "u\\ulnone \\strike s\\strike0 "
                                 "\\cf1 r\\cf0 \\fs28 g\\f1 a\\plain p}"));
    QCOMPARE(paras.size(), 1);
    const QList<orvo::controls::RtfRun>& runs = paras.first().runs;
    QCOMPARE(runs.size(), 9);
    QCOMPARE(runs.at(0).format.family, QStringLiteral("宋体"));
    QCOMPARE(runs.at(0).format.pointSize, 9.0);
    QVERIFY(runs.at(1).format.bold);
    QVERIFY(!runs.at(2).format.bold);
    QVERIFY(runs.at(2).format.italic);
    QVERIFY(runs.at(3).format.underline);
    QVERIFY(runs.at(4).format.strike);
    QCOMPARE(runs.at(5).format.colour, QColor(255, 0, 0));
    QCOMPARE(runs.at(6).format.pointSize, 14.0);
    // \cf0 goes back to the automatic colour, which is an invalid QColor here and not black.
    QVERIFY(!runs.at(6).format.colour.isValid());
    QCOMPARE(runs.at(7).format.family, QStringLiteral("Arial"));
    QCOMPARE(runs.at(8).text, QStringLiteral("p"));
    QCOMPARE(runs.at(8).format, RtfCharFormat{});
}

void TestRtf::writesCodePage936() {
    const QString markup = Rtf::fromPlainText(QStringLiteral("中a{"));
    QVERIFY(markup.startsWith(QStringLiteral("{\\rtf1\\ansi\\ansicpg936")));
    // 中 is written as its two code page bytes, a stays readable, and the brace is escaped so that
    // it opens no group.
    QVERIFY(markup.contains(QStringLiteral("\\'d6\\'d0a\\{")));
    QVERIFY(markup.contains(QStringLiteral("\\fcharset134")));
    // A character the code page cannot hold travels as \uN.
    QVERIFY(Rtf::fromPlainText(QStringLiteral("\u00e9\u0e01")).contains(QStringLiteral("\\u3585?")));
}

void TestRtf::roundTrip_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("ascii") << QStringLiteral("Extrusion die 6063-T5");
    QTest::newRow("chinese") << QStringLiteral("铝型材挤压模具，已修复。");
    QTest::newRow("mixed lines") << QStringLiteral("第一行 line one\r\n第二行\r\n\r\nlast");
    // The reader drops a final \par, so the writer has to mark the empty last line in a way that
    // survives reading.
    QTest::newRow("final empty line") << QStringLiteral("ends with a break\r\n");
    QTest::newRow("special") << QStringLiteral("a\\b {c} d\te");
    // The emoji lies above U+FFFF and takes two UTF-16 units; both must come back, in order.
    QTest::newRow("outside 936") << QStringLiteral("Thai \u0e01 and emoji \U0001F600");
    QTest::newRow("empty") << QString();
}

void TestRtf::roundTrip() {
    QFETCH(QString, text);
    QCOMPARE(Rtf::toPlainText(Rtf::fromPlainText(text)), text);
}

void TestRtf::roundTripThroughEditor() {
    QFETCH(QString, text);
    RtfEdit edit;
    edit.setRtf(Rtf::fromPlainText(text));
    QCOMPARE(edit.plainText(), text);
    // The widget writes markup of its own, so its output is read twice: by the plain reader and by
    // a second widget.
    const QString markup = edit.rtf();
    QVERIFY(Rtf::isRtf(markup));
    QCOMPARE(Rtf::toPlainText(markup), text);
    RtfEdit again;
    again.setRtf(markup);
    QCOMPARE(again.plainText(), text);
}

void TestRtf::formattedRoundTrip() {
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.insertText(QStringLiteral("粗体"), bold);
    QTextCharFormat red;
    red.setForeground(QColor(200, 0, 0));
    red.setFontItalic(true);
    red.setFontPointSize(12);
    c.insertText(QStringLiteral(" red"), red);
    c.insertBlock();
    c.insertText(QStringLiteral("下划线"), [] {
        QTextCharFormat f;
        f.setFontUnderline(true);
        return f;
    }());

    const QList<RtfParagraph> paras = Rtf::read(Rtf::fromDocument(doc));
    // insertBlock starts the second paragraph. Each inserted text brings its own format, so bold
    // does not carry over into the red text and the first paragraph has two runs.
    QCOMPARE(paras.size(), 2);
    QCOMPARE(paras.at(0).runs.size(), 2);
    QCOMPARE(paras.at(0).runs.at(0).text, QStringLiteral("粗体"));
    QVERIFY(paras.at(0).runs.at(0).format.bold);
    QCOMPARE(paras.at(0).runs.at(1).format.colour, QColor(200, 0, 0));
    QVERIFY(paras.at(0).runs.at(1).format.italic);
    QCOMPARE(paras.at(0).runs.at(1).format.pointSize, 12.0);
    QVERIFY(paras.at(1).runs.at(0).format.underline);
    QCOMPARE(paras.at(1).text(), QStringLiteral("下划线"));
}

ORVO_TEST_MAIN(TestRtf)
#include "tst_rtf.moc"
