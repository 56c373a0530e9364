/*
 * Checks two stores kept in files: Registry, a tree of backslash-separated keys that hold named
 * values, and UserSettings, whose values are found by title, section and name. The tests use
 * separate files in one temporary folder, and a second object on the same file shows what was
 * really saved. Environment variables can name the files instead, which is how
 * concurrentProcessesLoseNothing points child runs of this program at shared files; in those runs
 * childWrites does the writing.
 */
#include "platform/core/Settings.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace orvo::core;

namespace {
const QString kServerKey = QStringLiteral("SOFTWARE\\Veltracon\\ORVOSERVER");

// Runs a check (0: passed, else the number of the failing step) with the rights of an ordinary
// account: in this process when it has them, otherwise in a child that gives up the superuser's
// rights for those of the unprivileged account "nobody" first.
int asOrdinaryAccount(const std::function<int()>& check) {
    if (::geteuid() != 0)
        return check();
    // The child works on a copy of everything the check captures, so nothing it changes in memory
    // reaches the parent; only the exit status comes back.
    const pid_t child = ::fork();
    // Negative results mean the check could not be run, which keeps them apart from the step
    // numbers.
    if (child < 0)
        return -1;
    // The child must end inside this block, or it would go on running the remaining tests as a
    // second process. _exit also skips exit handlers and output buffers copied from the parent.
    if (child == 0) {
        // The order matters: once setuid has given up the superuser's rights, the process may no
        // longer change its groups. Status 100 must stay unused as a step number.
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(100);
        ::_exit(check());
    }
    int status = 0;
    // A child ended by a signal has no exit status and is reported as -2.
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -2;
    // An exit status keeps only eight bits, so step numbers have to stay below 256.
    return WEXITSTATUS(status);
}

}  // namespace

class TestSettings : public QObject {
    Q_OBJECT
private:
    // Shared by the whole class, so each test picks its own file name to keep clear of the others.
    QTemporaryDir m_dir;
    QString file(const QString& name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Run as a child process by the concurrency test: writes its share of values.
    void childWrites() {
        const QString who = qEnvironmentVariable("ORVO_TEST_CHILD");
        if (who.isEmpty())
            QSKIP("only runs as a child of concurrentProcessesLoseNothing");
        // Built without a path, both stores take their files from the environment that the parent
        // has set.
        Registry reg;
        UserSettings user;
        // Child 2, for example, writes v2_0 to v2_14 in the registry and names 0 to 14 in section
        // s2, each with the value 2. No two children write the same value, so any gap is a lost
        // write.
        for (int i = 0; i < 15; ++i) {
            QVERIFY(reg.setValue(kServerKey, QStringLiteral("v%1_%2").arg(who).arg(i), who));
            QVERIFY(
                user.setValue(QStringLiteral("ORVO"), QStringLiteral("s") + who, QString::number(i), who));
        }
    }

    void writeNeedsAnExistingKey() {
        Registry reg(file(QStringLiteral("write.ini")));
        QVERIFY(!reg.keyExists(kServerKey));
        // setValue never makes the key itself; createKey has to come first.
        QVERIFY(!reg.setValue(kServerKey, QStringLiteral("DataUser"), QStringLiteral("sa")));
        QVERIFY(!reg.valueExists(kServerKey, QStringLiteral("DataUser")));
        // The refused write may or may not leave a file behind, as long as the key is not in it.
        QVERIFY(!QFile::exists(reg.filePath()) || !reg.keyExists(kServerKey));

        QVERIFY(reg.createKey(kServerKey));
        QVERIFY(reg.setValue(kServerKey, QStringLiteral("DataUser"), QStringLiteral("sa")));
        QCOMPARE(reg.value(kServerKey, QStringLiteral("DataUser")), QStringLiteral("sa"));
        // Creating it again gives true and changes nothing in it.
        QVERIFY(reg.createKey(kServerKey));
        QCOMPARE(reg.value(kServerKey, QStringLiteral("DataUser")), QStringLiteral("sa"));
        // Every key on the path exists afterwards.
        QVERIFY(reg.keyExists(QStringLiteral("SOFTWARE\\Veltracon")));
        // Shows two rules at once: the topmost key was created along with the full path, and its
        // name is found in any letter case.
        QVERIFY(reg.keyExists(QStringLiteral("software")));
        // Velt is only the beginning of a key name. Keys match by whole parts between backslashes,
        // not by leading text.
        QVERIFY(!reg.keyExists(QStringLiteral("SOFTWARE\\Velt")));
        QVERIFY(
            reg.setValue(QStringLiteral("SOFTWARE\\Veltracon"), QStringLiteral("x"), QStringLiteral("1")));
    }

    void emptyPathRefused() {
        Registry reg(file(QStringLiteral("empty.ini")));
        QVERIFY(!reg.createKey(QString()));
        // A lone backslash names no key, so it is refused like the empty path.
        QVERIFY(!reg.createKey(QStringLiteral("\\")));
        QVERIFY(!reg.setValue(QString(), QStringLiteral("a"), QStringLiteral("b")));
        QVERIFY(!reg.keyExists(QString()));
        QCOMPARE(reg.value(QString(), QStringLiteral("a")), QString());
    }

    void valuesReadBack_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("one character") << "x";
        QTest::newRow("empty") << "";
        QTest::newRow("chinese") << QString::fromUtf8("数据库密码");
        QTest::newRow("blanks kept") << "  a b  ";
        // These characters have a meaning of their own in ini files, and %41 must come back as
        // three characters, not decoded to A.
        QTest::newRow("line breaks and escapes") << "a\nb\r\n%41=[x]\\;#";
        QTest::newRow("leading bracket") << "[section]";
        QTest::newRow("protected form") << "ORVOPROT1:AAAA+/==";
    }
    void valuesReadBack() {
        QFETCH(QString, text);
        const QString path = file(QStringLiteral("values.ini"));
        {
            // The inner block ends this object before the file is read again. The rows share one
            // file, so from the second row on the key already exists and the values are
            // overwritten.
            Registry reg(path);
            QVERIFY(reg.createKey(kServerKey));
            QVERIFY(reg.setValue(kServerKey, QStringLiteral("DataPassword"), text));
            // Odd value names survive as well.
            QVERIFY(reg.setValue(kServerKey, QStringLiteral("[odd=name] "), text));
        }
        Registry again(path);  // a new instance reads the file afresh
        bool exists = false;
        QCOMPARE(again.value(kServerKey, QStringLiteral("DataPassword"), &exists), text);
        QVERIFY(exists);
        // Brackets, the equals sign and the trailing blank belong to the name and must survive the
        // file.
        QCOMPARE(again.value(kServerKey, QStringLiteral("[odd=name] ")), text);
    }

    void missingReadsEmpty() {
        Registry reg(file(QStringLiteral("missing.ini")));
        QVERIFY(reg.createKey(kServerKey));
        // A null string is stored as an empty value, so the name exists afterwards.
        QVERIFY(reg.setValue(kServerKey, QStringLiteral("Empty"), QString()));
        struct Case {
            QString key, name;
            bool exists;
        };
        const Case cases[] = {
            {kServerKey, QStringLiteral("NoSuchValue"), false},
            {kServerKey, QStringLiteral("Empty"), true},
            {QStringLiteral("SOFTWARE\\Nobody"), QStringLiteral("DataUser"), false},
        };
        for (const Case& c : cases) {
            // Starts as the opposite of the expected answer. The text is empty in all three cases,
            // so only this flag tells an empty value from a missing one.
            bool exists = !c.exists;
            QCOMPARE(reg.value(c.key, c.name, &exists), QString());
            QCOMPARE(exists, c.exists);
        }
    }

    void caseInsensitive() {
        Registry reg(file(QStringLiteral("case.ini")));
        QVERIFY(reg.createKey(kServerKey));
        QVERIFY(reg.setValue(QStringLiteral("software\\veltracon\\orvoserver"), QStringLiteral("datauser"),
                             QStringLiteral("u1")));
        QCOMPARE(reg.value(kServerKey, QStringLiteral("DATAUSER")), QStringLiteral("u1"));
        QVERIFY(reg.setValue(QStringLiteral("Software\\VELTRACON\\OrvoServer"), QStringLiteral("DataUser"),
                             QStringLiteral("u2")));
        QCOMPARE(reg.valueNames(kServerKey),
                 QStringList{QStringLiteral("datauser")});  // one value, first spelling kept
        QCOMPARE(reg.value(kServerKey, QStringLiteral("DataUser")), QStringLiteral("u2"));
        // Creating the key in another spelling finds the existing one, so its value u2 stays.
        QVERIFY(reg.createKey(QStringLiteral("SOFTWARE\\veltracon\\orvoserver")));
        QCOMPARE(reg.value(kServerKey, QStringLiteral("datauser")), QStringLiteral("u2"));
    }

    void deleteValue() {
        Registry reg(file(QStringLiteral("delete.ini")));
        // Deleting below a key that does not exist reports false.
        QVERIFY(!reg.deleteValue(kServerKey, QStringLiteral("dbprep")));
        QVERIFY(reg.createKey(kServerKey));
        QVERIFY(reg.setValue(kServerKey, QStringLiteral("dbprep"), QStringLiteral("Yes")));
        QVERIFY(reg.setValue(kServerKey, QStringLiteral("DataVersion"), QStringLiteral("2.1")));
        // Names are matched without regard to case here too, and only this one value goes: its
        // neighbour and the key stay.
        QVERIFY(reg.deleteValue(kServerKey, QStringLiteral("DBPREP")));
        QVERIFY(!reg.valueExists(kServerKey, QStringLiteral("dbprep")));
        QCOMPARE(reg.value(kServerKey, QStringLiteral("DataVersion")), QStringLiteral("2.1"));
        QVERIFY(reg.keyExists(kServerKey));
    }

    // A store that is not writable refuses every write and keeps what it holds. File permissions
    // bind every account but the superuser, which is how CI runs: there the check runs in a child
    // process that has given up the superuser's rights.
    void readOnlyStoreRefusesWrites() {
        const QString path = file(QStringLiteral("ro/machine.ini"));
        // The store is filled while it can still be written; the same object is then used after
        // the rights are taken away.
        Registry reg(path);
        QVERIFY(reg.createKey(kServerKey));
        QVERIFY(reg.setValue(kServerKey, QStringLiteral("DataUser"), QStringLiteral("sa")));
        const auto readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
        const auto exec = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
        // QTemporaryDir makes its folder for the owner alone. Without read and execute for others,
        // the unprivileged account could not reach the file and even the reading steps would fail.
        QVERIFY(QFile::setPermissions(m_dir.path(), readOnly | exec | QFile::WriteOwner));
        QVERIFY(QFile::setPermissions(path, readOnly));
        // The folder must lose its write permission as well, because a read-only file can still be
        // replaced by a new one where its folder is writable.
        QVERIFY(QFile::setPermissions(m_dir.filePath(QStringLiteral("ro")), readOnly | exec));
        // Each failing step returns its own number, which is all that can come back from a child
        // process. Reading must still work, while opening for writing and setting a value must be
        // refused.
        const int failed = asOrdinaryAccount([&] {
            if (!reg.openKey(kServerKey, Registry::Access::Read))
                return 1;
            if (reg.openKey(kServerKey, Registry::Access::ReadWrite))
                return 2;
            if (reg.setValue(kServerKey, QStringLiteral("DataUser"), QStringLiteral("other")))
                return 3;
            if (reg.value(kServerKey, QStringLiteral("DataUser")) != QStringLiteral("sa"))
                return 4;
            return 0;
        });
        // Given back before the result is compared, since a failing QCOMPARE leaves the test at
        // once and the temporary folder could then not be removed by an ordinary account.
        QVERIFY(
            QFile::setPermissions(m_dir.filePath(QStringLiteral("ro")), readOnly | exec | QFile::WriteOwner));
        QCOMPARE(failed, 0);
        QCOMPARE(reg.value(kServerKey, QStringLiteral("DataUser")), QStringLiteral("sa"));
    }

    void environmentChoosesTheFiles() {
        const QString machine = file(QStringLiteral("env/machine.ini"));
        const QString user = file(QStringLiteral("env/user.ini"));
        qputenv("ORVO_MACHINE_SETTINGS", machine.toLocal8Bit());
        qputenv("ORVO_USER_SETTINGS", user.toLocal8Bit());
        // The variable is looked up when the object is made, so a fresh one sees the path just
        // set.
        QCOMPARE(Registry().filePath(), machine);
        QCOMPARE(Registry::machineConfigDir(), file(QStringLiteral("env")));
        QCOMPARE(UserSettings().filePath(), user);
        // Both are removed again so that the check below runs without a chosen file.
        qunsetenv("ORVO_MACHINE_SETTINGS");
        qunsetenv("ORVO_USER_SETTINGS");
        // Tests never fall through to the real stores.
        qputenv("ORVO_TEST_MODE", "1");
        QVERIFY(!Registry().filePath().startsWith(QLatin1String("/etc")));
    }

    void userSettingsRoundTrip() {
        const QString path = file(QStringLiteral("user.ini"));
        UserSettings s(path);
        // The fourth argument is the default for a missing value. Reading it stores nothing, as
        // the contains check after it shows.
        QCOMPARE(s.value(QStringLiteral("ORVO"), QStringLiteral("login"), QStringLiteral("serverName"),
                         QStringLiteral("localhost")),
                 QStringLiteral("localhost"));
        QVERIFY(!s.contains(QStringLiteral("ORVO"), QStringLiteral("login"), QStringLiteral("serverName")));
        QVERIFY(s.setValue(QStringLiteral("ORVO"), QStringLiteral("login"), QStringLiteral("serverName"),
                           QStringLiteral("dbhost")));
        // Same section and name as above under another title; the two must stay separate.
        QVERIFY(s.setValue(QStringLiteral("Other"), QStringLiteral("login"), QStringLiteral("serverName"),
                           QString::fromUtf8("服务器")));
        UserSettings again(path);
        // Title, section and name are all found in any letter case.
        QCOMPARE(again.value(QStringLiteral("orvo"), QStringLiteral("LOGIN"), QStringLiteral("servername")),
                 QStringLiteral("dbhost"));
        QCOMPARE(again.value(QStringLiteral("Other"), QStringLiteral("login"), QStringLiteral("serverName")),
                 QString::fromUtf8("服务器"));
        // An empty name is a value, not a missing one.
        QVERIFY(again.setValue(QStringLiteral("ORVO"), QStringLiteral("login"), QStringLiteral("serverName"),
                               QString()));
        // The stored empty text wins over the default localhost, which stands in only for a
        // missing value.
        QCOMPARE(again.value(QStringLiteral("ORVO"), QStringLiteral("login"), QStringLiteral("serverName"),
                             QStringLiteral("localhost")),
                 QString());
        QVERIFY(again.remove(QStringLiteral("ORVO"), QStringLiteral("login"), QStringLiteral("serverName")));
        QVERIFY(
            !again.contains(QStringLiteral("ORVO"), QStringLiteral("login"), QStringLiteral("serverName")));
        // Titles and sections do not run into each other.
        QVERIFY(s.setValue(QStringLiteral("A\\B"), QStringLiteral("C"), QStringLiteral("k"),
                           QStringLiteral("1")));
        // Joined by plain backslashes, both places would read A\B\C, and this would return 1.
        QCOMPARE(s.value(QStringLiteral("A"), QStringLiteral("B\\C"), QStringLiteral("k")), QString());
    }

    void concurrentProcessesLoseNothing() {
        const QString machine = file(QStringLiteral("shared/machine.ini"));
        const QString user = file(QStringLiteral("shared/user.ini"));
        // The children only set values, and setValue refuses a missing key, so the key has to
        // exist before they start.
        QVERIFY(Registry(machine).createKey(kServerKey));
        QList<QProcess*> children;
        for (int i = 0; i < 4; ++i) {
            auto* p = new QProcess(this);
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // The number marks a process as a child for childWrites and also becomes part of the
            // names and the value it writes.
            env.insert(QStringLiteral("ORVO_TEST_CHILD"), QString::number(i));
            env.insert(QStringLiteral("ORVO_MACHINE_SETTINGS"), machine);
            env.insert(QStringLiteral("ORVO_USER_SETTINGS"), user);
            p->setProcessEnvironment(env);
            // Starts this same program with only childWrites to run. Nothing waits inside the
            // loop, so the four children overlap and compete for both files.
            p->start(QCoreApplication::applicationFilePath(),
                     orvo::test::selfArguments({QStringLiteral("childWrites")}));
            children << p;
        }
        for (QProcess* p : children) {
            QVERIFY(p->waitForFinished(60000));
            // The child's own test output becomes the failure message, as its exit code alone
            // would not show which write failed.
            QVERIFY2(p->exitCode() == 0, p->readAllStandardOutput().constData());
        }
        // Opened only after the last child has ended, so both objects read the final files.
        Registry reg(machine);
        UserSettings settings(user);
        for (int c = 0; c < 4; ++c) {
            for (int i = 0; i < 15; ++i) {
                // Four children with 15 writes each make 60 values per store. If a process wrote
                // back an older copy of a file, values saved by another in the meantime would be
                // missing here.
                QCOMPARE(reg.value(kServerKey, QStringLiteral("v%1_%2").arg(c).arg(i)), QString::number(c));
                QCOMPARE(
                    settings.value(QStringLiteral("ORVO"), QStringLiteral("s%1").arg(c), QString::number(i)),
                    QString::number(c));
            }
        }
    }
};

ORVO_TEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
