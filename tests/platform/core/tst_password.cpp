// Password digests: the text they cover, the salted form every writer stores, and the old MD5 form
// that is still accepted until its owner's next login replaces it.
#include "platform/core/Md5.h"
#include "platform/core/Password.h"
#include "tests/support/TestMain.h"

#include <QTest>

#include <sodium.h>

using namespace orvo::core;

// Covers the two kinds of stored digest and the check that accepts both. Account and password are
// joined and upper-cased into one text, and that text is what either kind digests. checkPassword
// reports two things: whether the password matches, and whether the stored form should be replaced
// by a new one.
class TestPassword : public QObject {
    Q_OBJECT
private slots:
    void legacyDigestIsMd5OfTheUpperCasedJoinedText() {
        QCOMPARE(legacyPasswordDigest(QStringLiteral("admin"), QStringLiteral("123")),
                 getMD5(QStringLiteral("ADMIN123")));
        QCOMPARE(legacyPasswordDigest(QStringLiteral("admin"), QStringLiteral("123")),
                 QStringLiteral("3f7caa3d471688b704b73e9a77b1107f"));
        // An empty password: the digest of the upper-cased account alone.
        QCOMPARE(legacyPasswordDigest(QStringLiteral("Admin"), QString()), getMD5(QStringLiteral("ADMIN")));
        // Upper-casing changes only the account here, so the digested text is ADMIN管理员.
        QCOMPARE(legacyPasswordDigest(QStringLiteral("admin"), QString::fromUtf8("管理员")),
                 QStringLiteral("5217d9afd825c78ed8eeac349331ac3e"));
        // Character by character: the text keeps its length.
        QCOMPARE(passwordText(QStringLiteral("zs"), QString::fromUtf8("straße")),
                 QString::fromUtf8("ZSSTRAßE"));
    }

    void saltedDigestHasItsFormAndADifferentSaltEachTime() {
        const QString a = passwordDigest(QStringLiteral("zs"), QStringLiteral("abc"));
        const QString b = passwordDigest(QStringLiteral("zs"), QStringLiteral("abc"));
        QVERIFY2(a.startsWith(QLatin1String("$argon2id$")), qPrintable(a));
        // The argon2id string carries its cost parameters as decimal text beside the salt and
        // hash, so limits with more or fewer digits would change this length.
        QCOMPARE(a.size(), 97);
        // The salt is part of the string, so two digests of one password differ. A stored digest
        // can therefore be checked only through checkPassword, not by making a new one and
        // comparing.
        QVERIFY(a != b);
        QVERIFY(!a.contains(QLatin1String("ABC")));
    }

    void checks_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("matches");
        QTest::addColumn<bool>("needsUpgrade");
        const QString salted = passwordDigest(QStringLiteral("zs"), QStringLiteral("abc"));
        const QString old = legacyPasswordDigest(QStringLiteral("zs"), QStringLiteral("abc"));
        QTest::newRow("salted") << salted << "zs"
                                << "abc" << true << false;
        // Both parts are upper-cased before digesting: Zs with ABC gives ZSABC, the same as zs
        // with abc.
        QTest::newRow("salted, other letter case") << salted << "Zs"
                                                   << "ABC" << true << false;
        QTest::newRow("salted, wrong password") << salted << "zs"
                                                << "abd" << false << false;
        QTest::newRow("salted, other account") << salted << "ls"
                                               << "abc" << false << false;
        // The account is part of what is digested: the same joined text matches.
        QTest::newRow("salted, same joined text") << salted << "z"
                                                  << "sabc" << true << false;
        QTest::newRow("old form") << old << "zs"
                                  << "abc" << true << true;
        // The hex digits of an old digest are compared without regard to letter case.
        QTest::newRow("old form in upper case") << old.toUpper() << "ZS"
                                                << "abc" << true << true;
        // The old form alone does not ask for an upgrade; without a match the flag stays false.
        QTest::newRow("old form, wrong password") << old << "zs"
                                                  << "x" << false << false;
        // An empty stored digest matches nothing, not even an empty password.
        QTest::newRow("empty") << QString() << "zs"
                               << "" << false << false;
        QTest::newRow("not a digest") << "zsabc"
                                      << "zs"
                                      << "abc" << false << false;
        // The length of an MD5 digest is not enough to match.
        QTest::newRow("32 characters, not hex") << QString(32, QLatin1Char('z')) << "zs"
                                                << "abc" << false << false;
        // A digest made with weaker limits than the present ones is replaced too.
        char weak[crypto_pwhash_STRBYTES];
        // Must be the same joined text that passwordDigest covers, here ZSABC, or the row would
        // fail on the text and not show the effect of the limits.
        const QByteArray text = passwordText(QStringLiteral("zs"), QStringLiteral("abc")).toUtf8();
        // sodium_init gives 0 the first time and 1 when the library is already set up, so only a
        // negative result is a failure.
        QVERIFY(sodium_init() >= 0);
        QVERIFY(crypto_pwhash_str_alg(weak, text.constData(), std::size_t(text.size()),
                                      crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN,
                                      crypto_pwhash_ALG_ARGON2ID13) == 0);
        // The buffer is filled with zeros after the text, and the conversion stops at the first
        // one.
        QTest::newRow("weaker limits") << QString::fromLatin1(weak) << "zs"
                                       << "abc" << true << true;
    }
    void checks() {
        QFETCH(QString, stored);
        QFETCH(QString, account);
        QFETCH(QString, password);
        QFETCH(bool, matches);
        QFETCH(bool, needsUpgrade);
        const PasswordCheck check = checkPassword(stored, account, password);
        QCOMPARE(check.matches, matches);
        QCOMPARE(check.needsUpgrade, needsUpgrade);
    }
};

ORVO_TEST_GUILESS_MAIN(TestPassword)
#include "tst_password.moc"
