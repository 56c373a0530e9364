// The connection string the server hands out: its exact shape, and values that must never add
// or change an item however hostile they are.
#include "platform/db/ConnectionString.h"
#include "tests/support/TestMain.h"

#include <QTest>

using orvo::db::ConnectionString;
using orvo::db::Engine;

// Takes connection strings through build, parse and toString and expects the same values and the
// same text at the end, whatever characters the values hold. The slots with a matching _data
// function run once for each row it adds, with the row's columns fetched by name. Parsing is also
// checked on text that build would not write, and editing on a parsed string. Each slot makes its
// own strings, so the slots share no state and need no order.
class TestConnectionString : public QObject {
    Q_OBJECT
private slots:
    void buildShape();
    void roundTrip_data();
    void roundTrip();
    void parse_data();
    void parse();
    void setValueKeepsPlace();
};

void TestConnectionString::buildShape() {
    // Whole strings are compared, so the order of the items, the blanks around the equals sign of
    // Password and the lack of a closing semicolon all count. With no catalog or port passed, the
    // catalog is ORVO and no Port item appears.
    QCOMPARE(ConnectionString::build(Engine::PostgreSQL, QStringLiteral("sa"), QStringLiteral("pw"),
                                     QStringLiteral("PLANT1")),
             QStringLiteral("Provider=ORVO.PostgreSQL;Persist Security Info=False;User ID=sa;Password = pw;"
                            "Initial Catalog=ORVO;Data Source=PLANT1"));
    // Empty credentials still write their items, so the number of items does not depend on the
    // values. For SQLite the file path goes into Data Source.
    QCOMPARE(ConnectionString::build(Engine::SQLite, QString(), QString(), QStringLiteral("/data/orvo.db")),
             QStringLiteral("Provider=ORVO.SQLite;Persist Security Info=False;User ID=;Password = ;"
                            "Initial Catalog=ORVO;Data Source=/data/orvo.db"));
    // A port adds a seventh item at the end; without one there are six, the count roundTrip relies
    // on.
    QCOMPARE(ConnectionString::build(Engine::PostgreSQL, QStringLiteral("u"), QStringLiteral("p"),
                                     QStringLiteral("h"), QStringLiteral("orvo_t"), 5433),
             QStringLiteral("Provider=ORVO.PostgreSQL;Persist Security Info=False;User ID=u;Password = p;"
                            "Initial Catalog=orvo_t;Data Source=h;Port=5433"));
    // Clients recognise the string by this word.
    QVERIFY(ConnectionString::build(Engine::PostgreSQL, {}, {}, {})
                .contains(QLatin1String("password"), Qt::CaseInsensitive));
}

// The columns must exist before the first row, and each row gives its values in their order: user,
// password, host.
void TestConnectionString::roundTrip_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("host");
    QTest::newRow("plain") << "sa"
                           << "secret"
                           << "PLANT1";
    // Written bare, this password would be cut at the semicolon, and its second half would become
    // another Data Source item.
    QTest::newRow("semicolon") << "sa"
                               << "a;Data Source=evil"
                               << "PLANT1";
    QTest::newRow("equals") << "sa"
                            << "x=y"
                            << "h";
    // The password holds a key of its own and a second user; the user must still read back as sa.
    QTest::newRow("password item inside") << "sa"
                                          << "Password=1;User ID=root"
                                          << "h";
    // The quotes around the password belong to the value, so parse must not strip them as if they
    // were the string's own quoting.
    QTest::newRow("double quotes") << "s\"a"
                                   << "\"quoted\""
                                   << "h";
    // Parse takes single quotes as delimiters too, so a value that begins with one needs
    // protection just as one with a double quote does.
    QTest::newRow("single quotes") << "o'brien"
                                   << "'x';"
                                   << "h";
    // Parse trims blanks around an unquoted value, so these survive only if build quotes them.
    QTest::newRow("blanks around") << " sa "
                                   << "  two  "
                                   << " h ";
    QTest::newRow("only blanks") << " "
                                 << "   "
                                 << "h";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
    QTest::newRow("chinese") << "用户"
                             << "密码;="
                             << "服务器";
    // If the leading quote were not doubled inside the quoted value, it would close the value at
    // once and leave a Provider item behind it.
    QTest::newRow("quote then semicolon") << "u"
                                          << "\";Provider=ORVO.SQLite"
                                          << "h";
}

void TestConnectionString::roundTrip() {
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, host);
    // For the row that carries Provider=ORVO.SQLite in its password, the PostgreSQL pass is the
    // telling one: there a provider that slipped out could change the engine.
    for (Engine e : {Engine::PostgreSQL, Engine::SQLite}) {
        const QString text = ConnectionString::build(e, user, password, host);
        const ConnectionString cs = ConnectionString::parse(text);
        // The count shows a value that broke into further items even where every accessor below
        // still returns the expected text.
        QCOMPARE(cs.items().size(), 6);
        QCOMPARE(cs.engine(), e);
        QVERIFY(cs.hasKnownProvider());
        QCOMPARE(cs.userId(), user);
        QCOMPARE(cs.password(), password);
        QCOMPARE(cs.dataSource(), host);
        QCOMPARE(cs.catalog(), QStringLiteral("ORVO"));
        QCOMPARE(cs.toString(), text);
    }
}

void TestConnectionString::parse_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("legacy provider") << "Provider=SQLOLEDB.1;Password = pw ;Data Source=srv"
                                     << "provider"
                                     << "SQLOLEDB.1";
    // Blanks go from both ends of key and value, while the one inside the key stays; the lookup
    // then ignores case.
    QTest::newRow("blanks around key and value") << "  user id  =  sa  ;x=1"
                                                 << "User ID"
                                                 << "sa";
    QTest::newRow("case of key") << "PASSWORD = p1"
                                 << "password"
                                 << "p1";
    // Between quotes a semicolon is plain text and a doubled quote stands for one, so "a;b""c"
    // reads as a;b"c.
    QTest::newRow("quoted") << "Password=\"a;b\"\"c\";Data Source=h"
                            << "Password"
                            << "a;b\"c";
    QTest::newRow("single quoted") << "Password='it''s';Data Source=h"
                                   << "Password"
                                   << "it's";
    QTest::newRow("quoted keeps blanks") << "Password=\"  x  \""
                                         << "Password"
                                         << "  x  ";
    // An item with no equals sign is dropped and reading goes on with the next one.
    QTest::newRow("item without equals ignored") << "junk;Data Source=h"
                                                 << "Data Source"
                                                 << "h";
    // The end of the text closes an open quote; parsing does not fail.
    QTest::newRow("unterminated quote") << "Password=\"abc"
                                        << "Password"
                                        << "abc";
    // An absent key gives empty text, so value() alone cannot tell it from the empty item in the
    // next row.
    QTest::newRow("missing key") << "Provider=x"
                                 << "Password"
                                 << "";
    QTest::newRow("empty value") << "User ID=;Password=p"
                                 << "User ID"
                                 << "";
    QTest::newRow("port") << "Port=5433"
                          << "port"
                          << "5433";
}

void TestConnectionString::parse() {
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QCOMPARE(ConnectionString::parse(text).value(key), value);
}

void TestConnectionString::setValueKeepsPlace() {
    ConnectionString cs =
        ConnectionString::parse(QStringLiteral("Provider=SQLOLEDB.1;User ID=a;Data Source=h"));
    // The legacy provider name counts as known and stands for PostgreSQL.
    QCOMPARE(cs.engine(), Engine::PostgreSQL);
    QVERIFY(cs.hasKnownProvider());
    // The key matches whatever its case, and the item keeps both its place and its spelling, User
    // ID. The new value has a semicolon, so toString quotes it.
    cs.setValue(QStringLiteral("user id"), QStringLiteral("b;c"));
    // No Port item exists yet, so this one is appended at the end.
    cs.setValue(QStringLiteral("Port"), QStringLiteral("6000"));
    QCOMPARE(cs.toString(), QStringLiteral("Provider=SQLOLEDB.1;User ID=\"b;c\";Data Source=h;Port=6000"));
    QCOMPARE(cs.port(), 6000);
    // A provider that is not known does not make parse fail; it shows in hasKnownProvider.
    QVERIFY(!ConnectionString::parse(QStringLiteral("Provider=MSDASQL")).hasKnownProvider());
    QCOMPARE(ConnectionString::parse(QStringLiteral("Provider=orvo.sqlite")).engine(), Engine::SQLite);
}

// The moc file is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
ORVO_TEST_GUILESS_MAIN(TestConnectionString)
#include "tst_connectionstring.moc"
