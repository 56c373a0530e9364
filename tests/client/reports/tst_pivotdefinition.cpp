// The analyser's design as text and as a file: the connection element's strip and fill rules, the
// round trip of a design, code page 936 on disk, and texts that are no design (malformed, a DTD,
// entities, too large).
#include "client/reports/PivotDefinition.h"
#include "platform/core/Gbk.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace orvo;
using namespace orvo::client;

// Tests the pivotFile functions on strings and on files in a temporary folder. A design travels
// from PivotDefinition through toXml() and writeText() to disk, and back through readText() and
// fromXml(). Stripping and filling the connection element work on the plain text, without parsing
// it. Failure is reported by the return value: an empty optional from fromXml(), an empty string
// from readText(), false from writeText().
class TestPivotDefinition : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void strip_data() {
        QTest::addColumn<QString>("definition");
        QTest::addColumn<QString>("expected");
        const QString cs = "Provider=ORVO.PostgreSQL;User ID=orvo;Password = s3cret;Data Source=srv";
        QTest::newRow("element emptied") << "<a><x:ConnectionString>" + cs + "</x:ConnectionString></a>"
                                         << "<a><x:ConnectionString></x:ConnectionString></a>";
        QTest::newRow("tags in any case") << "<X:CONNECTIONSTRING>" + cs + "</x:connectionstring>"
                                          << "<X:CONNECTIONSTRING></x:connectionstring>";
        // What stood between the tags is removed wherever else it occurs, ignoring case, so the
        // upper-case copy goes as well and just the "|" between the copies is left.
        QTest::newRow("the text elsewhere, in any case, goes too")
            << "<x:ConnectionString>" + cs + "</x:ConnectionString><d>" + cs.toUpper() + "|" + cs + "</d>"
            << "<x:ConnectionString></x:ConnectionString><d>|</d>";
        // Without a closing tag there is no element whose content could be determined, so the text
        // stays whole.
        QTest::newRow("no pair: unchanged") << "<x:ConnectionString>" + cs << "<x:ConnectionString>" + cs;
        QTest::newRow("no element: unchanged") << "<a>" + cs + "</a>"
                                               << "<a>" + cs + "</a>";
        QTest::newRow("closing tag first: unchanged")
            << "</x:ConnectionString>" + cs + "<x:ConnectionString>"
            << "</x:ConnectionString>" + cs + "<x:ConnectionString>";
        // The first element holds "a", so that letter is removed throughout and "banana" becomes
        // "bnn". The second element keeps its "b".
        QTest::newRow("first pair counts")
            << "<x:ConnectionString>a</x:ConnectionString><x:ConnectionString>b</x:ConnectionString>banana"
            << "<x:ConnectionString></x:ConnectionString><x:ConnectionString>b</x:ConnectionString>bnn";
        // Empty content gives nothing to search for in the rest of the text.
        QTest::newRow("empty element: unchanged") << "<x:ConnectionString></x:ConnectionString>"
                                                  << "<x:ConnectionString></x:ConnectionString>";
    }
    void strip() {
        QFETCH(QString, definition);
        QFETCH(QString, expected);
        QCOMPARE(pivotFile::stripConnectionString(definition), expected);
    }

    void fill_data() {
        QTest::addColumn<QString>("definition");
        QTest::addColumn<QString>("expected");
        // The tags are replaced together with the content, so the second element comes out in the
        // standard spelling whatever its case was.
        QTest::newRow("every empty element, any case")
            << "<x:ConnectionString></x:ConnectionString>|<X:connectionSTRING></X:CONNECTIONSTRING>"
            << "<x:ConnectionString>ORVO.SQLite</x:ConnectionString>|<x:ConnectionString>ORVO.SQLite</"
               "x:ConnectionString>";
        QTest::newRow("a filled element stays") << "<x:ConnectionString>other</x:ConnectionString>"
                                                << "<x:ConnectionString>other</x:ConnectionString>";
        QTest::newRow("no element") << "<a/>"
                                    << "<a/>";
    }
    void fill() {
        QFETCH(QString, definition);
        QFETCH(QString, expected);
        QCOMPARE(pivotFile::fillConnectionString(definition, "ORVO.SQLite"), expected);
    }

    void designRoundTrips() {
        PivotDefinition d;
        // Quotes, "<", "&" and Chinese text: the command survives only if it is escaped in the XML
        // and restored on reading.
        d.commandText = "select a as \"区域\", b from t where c < 'x&y'";
        pivot::AxisField area("区域");
        area.hidden = {"s:华东", "null"};
        area.collapsed = {"s:华北"};
        area.sort = pivot::SortOrder::Descending;
        pivot::AxisField b("b");
        b.subtotals = false;
        d.layout.rows = {area};
        // The four areas are filled, and "b" and "区域" appear both on an axis and as data, so
        // reading must keep a field's roles apart although the names are equal.
        d.layout.columns = {b};
        d.layout.filters = {pivot::AxisField("c")};
        d.layout.data = {pivot::DataField("b", pivot::Aggregate::Average, "#,##0.00"),
                         pivot::DataField("区域", pivot::Aggregate::Count)};
        d.layout.columnGrandTotals = false;
        const QString xml = pivotFile::toXml(d, QString());
        QVERIFY(xml.startsWith("<?xml version=\"1.0\" encoding=\"GBK\"?>"));
        // With no connection string given, the element is still written, empty, which is the form
        // fillConnectionString() looks for.
        QVERIFY(xml.contains("<x:ConnectionString></x:ConnectionString>"));
        const std::optional<PivotDefinition> back = pivotFile::fromXml(xml);
        QVERIFY(back);
        QCOMPARE(back->commandText, d.commandText);
        QVERIFY(back->layout == d.layout);
        // The same design always gives the same text.
        QCOMPARE(pivotFile::toXml(*back, QString()), xml);
    }

    void notADesign_data() {
        QTest::addColumn<QString>("xml");
        const QString head = "<?xml version=\"1.0\" encoding=\"GBK\"?>";
        QTest::newRow("empty") << "";
        // The text breaks off inside the command. The part already read must not be returned as a
        // design.
        QTest::newRow("malformed") << head + "<x:PivotTable xmlns:x=\"urn:orvo:pivot\"><x:CommandText>select";
        QTest::newRow("another root") << head + "<table/>";
        // The prefix is the usual one but is bound to another namespace, so the root must be
        // judged by the namespace and not by "x:".
        QTest::newRow("another namespace") << head + "<x:PivotTable xmlns:x=\"urn:other\"/>";
        // Here &b; would stand for 4 * 10 = 40 letters. The small size does not matter: a document
        // with these declarations is no design.
        QTest::newRow("DTD with entities")
            << head +
                   "<!DOCTYPE x:PivotTable [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
                   "<x:PivotTable "
                   "xmlns:x=\"urn:orvo:pivot\"><x:CommandText>&b;</x:CommandText></x:PivotTable>";
        // The entity names a local file, whose content must not end up in the command text.
        QTest::newRow("external entity")
            << head +
                   "<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
                   "<x:PivotTable "
                   "xmlns:x=\"urn:orvo:pivot\"><x:CommandText>&e;</x:CommandText></x:PivotTable>";
        // With no DTD at all, a reference to an undeclared entity is an error, not an empty
        // command.
        QTest::newRow("undeclared entity")
            << head +
                   "<x:PivotTable "
                   "xmlns:x=\"urn:orvo:pivot\"><x:CommandText>&e;</x:CommandText></x:PivotTable>";
    }
    void notADesign() {
        QFETCH(QString, xml);
        QVERIFY(!pivotFile::fromXml(xml));
    }

    // The field inside the foreign element is skipped although its area is valid, so there are no
    // rows. The area "Nowhere" drops field "a", while an extra attribute does no harm to "b", the
    // one column left.
    void unknownPartsArePassedOver() {
        const auto d = pivotFile::fromXml(
            "<x:PivotTable xmlns:x=\"urn:orvo:pivot\" xmlns:o=\"urn:o\"><o:Extra><x:Field Name=\"no\" "
            "Area=\"Row\"/>"
            "</o:Extra><x:Field Name=\"a\" Area=\"Nowhere\"/><x:Field Name=\"b\" Area=\"Column\" "
            "Extra=\"1\"/>"
            "<x:Future/></x:PivotTable>");
        QVERIFY(d);
        QVERIFY(d->layout.rows.isEmpty());
        QCOMPARE(d->layout.columns.size(), 1);
    }

    void filesInCodePage936() {
        const QString path = m_dir.filePath("a.ANS");
        const QString text = "<x:CommandText>select '客户' as \"区域\"</x:CommandText>\n";
        QVERIFY(pivotFile::writeText(path, text));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The raw bytes are compared, which also shows that the line feed is written as it is,
        // without a carriage return.
        QCOMPARE(f.readAll(), core::Gbk::encode(text));
        QCOMPARE(pivotFile::readText(path), text);
        // A missing file reads as an empty string, and writing does not create missing folders but
        // returns false.
        QCOMPARE(pivotFile::readText(m_dir.filePath("missing.ANS")), QString());
        QVERIFY(!pivotFile::writeText(m_dir.filePath("no/such/folder/a.ANS"), text));
    }

    // Characters outside code page 936 come back from the file as themselves: a hidden member
    // stays hidden, a literal of the query keeps its meaning.
    void charactersOutsideTheCodePageSurviveTheFile_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("written");  // what the file holds for it
        QTest::newRow("Korean") << "한국" << QByteArray("&#xD55C;&#xAD6D;");
        // The character takes two UTF-16 units in a QString but must become one reference to its
        // code point, not two to the halves.
        QTest::newRow("beyond the basic plane") << "𝄞" << QByteArray("&#x1D11E;");
        // "客" exists in the code page and is written as its bytes; the Arabic letter alone becomes
        // a reference.
        QTest::newRow("Arabic beside Chinese") << "客ع" << (core::Gbk::encode("客") + "&#x639;");
    }
    void charactersOutsideTheCodePageSurviveTheFile() {
        QFETCH(QString, text);
        QFETCH(QByteArray, written);
        PivotDefinition d;
        d.commandText = "select a from t where b = '" + text + "'";
        pivot::AxisField a("a");
        // The text is now in the command and in a hidden member, hence the count of 2 in the
        // file's bytes.
        a.hidden = {"s:" + text};
        d.layout.rows = {a};
        const QString path = m_dir.filePath("outside.ANS");
        QVERIFY(pivotFile::writeText(path, pivotFile::toXml(d, QString())));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QCOMPARE(bytes.count(written), 2);
        const std::optional<PivotDefinition> back = pivotFile::fromXml(pivotFile::readText(path));
        QVERIFY(back);
        QCOMPARE(back->commandText, d.commandText);
        QVERIFY(back->layout == d.layout);
    }

    void tooLargeFileReadsAsNothing() {
        const QString path = m_dir.filePath("big.ANS");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(100 * 1024 * 1024));  // sparse: nothing is written
        f.close();
        QCOMPARE(pivotFile::readText(path), QString());
        // The file shrinks to exactly the limit, which is still read: the limit itself is allowed.
        // QFile::resize() works on the closed file by its name.
        QVERIFY(f.resize(pivotFile::kMaxFileSize));
        QVERIFY(!pivotFile::readText(path).isEmpty());
    }
};

ORVO_TEST_GUILESS_MAIN(TestPivotDefinition)
#include "tst_pivotdefinition.moc"
