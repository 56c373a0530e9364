// Programs, help files and addresses handed to the desktop, recorded instead of run; and the
// key-click sounds of the sound folder, recorded instead of played.
#include "platform/ui/Launcher.h"
#include "platform/ui/Sound.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace orvo::ui;

namespace {
// Creates an empty file. The tests that use these files look at whether a name is found, not at
// what is inside. QFile closes the file when it goes out of scope, and a failed QVERIFY leaves
// only this helper, not its caller, though the test is still marked as failed.
void touch(const QString& path) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}
}  // namespace

// The test slots share one folder tree, made once and then only read. What changes from test to
// test is the static state of Launcher and Sound, which init() resets before each test function
// and each data row.
class TestLauncher : public QObject {
    Q_OBJECT
    QTemporaryDir root;  // the installation folder
    // A second folder, separate from the installation, for files that do exist but do not belong
    // to it.
    QTemporaryDir m_outside;

private slots:
    // If a check fails here, Qt Test runs none of the test functions, so they can rely on these
    // files.
    void initTestCase() {
        QVERIFY(root.isValid() && m_outside.isValid());
        QVERIFY(QDir(root.path()).mkpath("help"));
        QVERIFY(QDir(root.path()).mkpath("sound"));
        QVERIFY(QDir(root.path()).mkpath("sub"));
        // Has no ending on purpose: asking for "dbpass.exe" must find this file, while backup.exe
        // below is found under its full name.
        touch(root.filePath("dbpass"));
        touch(root.filePath("backup.exe"));
        touch(root.filePath("sub/tool"));
        touch(root.filePath("help/orvos.chm"));
        touch(root.filePath("sound/7.wav"));
        touch(root.filePath("sound/dot.wav"));
        // This file exists, so when its absolute path is refused as a program the reason is its
        // place, not its absence. openFile() accepts the very same path as a document.
        touch(m_outside.filePath("evil"));
    }
    // Runs before every data row too, which is why the tests can expect calls() to hold exactly
    // one entry or none.
    void init() {
        Launcher::reset();
        Launcher::setInstallationFolder(root.path());
        Sound::reset();
        Sound::setSoundFolder(root.filePath("sound"));
    }

    void programsOfTheInstallationOnly_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("runs");  // file of the installation that starts, empty = refused
        QTest::newRow("plain name") << "dbpass"
                                    << "dbpass";
        // The ending is dropped when looking for the file: "dbpass.exe" starts dbpass.
        QTest::newRow("windows name of a program without ending") << "dbpass.exe"
                                                                  << "dbpass";
        QTest::newRow("name with its ending") << "backup.exe"
                                              << "backup.exe";
        QTest::newRow("missing program") << "nothing.exe"
                                         << "";
        QTest::newRow("up and out") << "../evil"
                                    << "";
        QTest::newRow("absolute path") << QString() << "";  // filled in below
        // sub/tool is a real file, so the refusal comes from the folder in the name.
        // startProgramIn() is the way to reach it.
        QTest::newRow("sub-folder") << "sub/tool"
                                    << "";
        QTest::newRow("backslash") << "sub\\tool"
                                   << "";
        QTest::newRow("parent") << ".."
                                << "";
        // The whole string counts as one program name. It is not split at the semicolon or the
        // blanks, so dbpass does not start either.
        QTest::newRow("command line") << "dbpass; rm -rf /"
                                      << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void programsOfTheInstallationOnly() {
        QFETCH(QString, name);
        QFETCH(QString, runs);
        // The row is recognised by its tag. If the row is renamed without changing this line, the
        // name stays empty and the row silently repeats the "empty" case, still passing.
        if (QByteArray(QTest::currentDataTag()) == "absolute path")
            name = m_outside.filePath("evil");
        // The argument "a b" contains a blank to show that arguments travel as a list: it must
        // come back as one element, not as two.
        const bool ok = Launcher::startProgram(name, {"-x", "a b"});
        QCOMPARE(ok, !runs.isEmpty());
        // A refusal has to show in three places: the return value, no recorded call, and an empty
        // path from programPath(), so looking up a program and starting it agree.
        if (runs.isEmpty()) {
            QVERIFY(Launcher::calls().isEmpty());
            QVERIFY(Launcher::programPath(name).isEmpty());
            return;
        }
        QCOMPARE(Launcher::calls().size(), 1);
        const LaunchCall& c = Launcher::calls().first();
        QCOMPARE(c.kind, LaunchCall::StartProgram);
        QCOMPARE(c.target, QDir(root.path()).absoluteFilePath(runs));
        QCOMPARE(c.arguments, QStringList({"-x", "a b"}));
    }

    // Six requests are made and three are accepted. Refused ones leave no record, so the indexes
    // below count accepted calls only: help is 0, the address 1 and the document 2.
    void helpFilesAndAddresses() {
        QVERIFY(Launcher::openHelp("orvos.chm"));
        QVERIFY(!Launcher::openHelp("orvoc.chm"));  // not shipped
        // Seen from the help folder this path leads to the existing dbpass, so the refusal is for
        // leaving the folder and not for a missing file.
        QVERIFY(!Launcher::openHelp("../dbpass"));  // not in the help folder
        QVERIFY(Launcher::openUrl(QString("http://www.example.com/orvo")));
        QVERIFY(Launcher::openFile(m_outside.filePath("evil")));  // documents may lie anywhere
        QVERIFY(!Launcher::openFile(m_outside.filePath("none.tbl")));
        const QList<LaunchCall>& c = Launcher::calls();
        QCOMPARE(c.size(), 3);
        QCOMPARE(c[0].kind, LaunchCall::OpenHelp);
        QCOMPARE(c[0].target, QDir(root.path()).absoluteFilePath("help/orvos.chm"));
        QCOMPARE(c[1].kind, LaunchCall::OpenUrl);
        QCOMPARE(c[1].target, QString("http://www.example.com/orvo"));
        QCOMPARE(c[2].kind, LaunchCall::OpenFile);
    }

    // Only web pages are opened: an address stored in the settings must not open a local file
    // or run a script.
    void addressesOfTheWebOnly_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("opens");  // empty = refused
        QTest::newRow("http") << "http://www.example.com/orvo"
                              << "http://www.example.com/orvo";
        QTest::newRow("https") << "https://www.example.com/"
                               << "https://www.example.com/";
        QTest::newRow("host alone") << "www.example.com"
                                    << "http://www.example.com";
        QTest::newRow("file") << "file:///etc/passwd"
                              << "";
        // Like the bare host this has no scheme, but it must not be completed into a web address.
        QTest::newRow("local path") << "/etc/passwd"
                                    << "";
        QTest::newRow("javascript") << "javascript:alert(1)"
                                    << "";
        QTest::newRow("other scheme") << "smb://server/share"
                                      << "";
        // The scheme alone is not enough; an address without a host is refused.
        QTest::newRow("no host") << "http://"
                                 << "";
        QTest::newRow("blank") << "   "
                               << "";
    }
    // The column "opens" gives both the expected result and the expected target: when it is empty,
    // openUrl() must return false and record nothing.
    void addressesOfTheWebOnly() {
        QFETCH(QString, address);
        QFETCH(QString, opens);
        QCOMPARE(Launcher::openUrl(address), !opens.isEmpty());
        if (opens.isEmpty()) {
            QVERIFY(Launcher::calls().isEmpty());
            return;
        }
        QCOMPARE(Launcher::calls().size(), 1);
        QCOMPARE(Launcher::calls().first().target, opens);
    }

    void programsInASubFolder_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("runs");
        QTest::newRow("plain") << "sub"
                               << "tool"
                               << "sub/tool";
        // The folder exists but holds only "tool", so this row tests a missing program and not a
        // missing folder.
        QTest::newRow("missing") << "sub"
                                 << "setup"
                                 << "";
        QTest::newRow("folder up") << ".."
                                   << "tool"
                                   << "";
        // The path would resolve to "sub", where "tool" exists. It is refused for its form: the
        // folder must be a single name, even if a longer path ends in the right place.
        QTest::newRow("folder with a path") << "sub/../sub"
                                            << "tool"
                                            << "";
    }
    void programsInASubFolder() {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QFETCH(QString, runs);
        QCOMPARE(Launcher::startProgramIn(folder, name), !runs.isEmpty());
        if (runs.isEmpty()) {
            QVERIFY(Launcher::calls().isEmpty());
            return;
        }
        QCOMPARE(Launcher::calls().first().target, QDir(root.path()).absoluteFilePath(runs));
    }

    // The recorder's return value becomes the result of startProgram(). The call is still kept in
    // calls() when the recorder says no, so a failed start can be told from a refused name, which
    // records nothing.
    void recorderDecides() {
        QStringList seen;
        Launcher::setRecorder([&](const LaunchCall& c) {
            seen << c.target;
            return false;  // as if the program could not be started
        });
        QVERIFY(!Launcher::startProgram("dbpass.exe"));
        QCOMPARE(seen.size(), 1);
        QCOMPARE(Launcher::calls().size(), 1);
    }

    // The sound file is named after the typed text without its surrounding blanks, and a sound is
    // played only if that file exists in the sound folder. Only 7.wav and dot.wav exist there.
    void keySounds_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("plays");  // empty = silence
        QTest::newRow("digit") << "7"
                               << "7.wav";
        QTest::newRow("blanks around") << " 7 "
                                       << "7.wav";
        QTest::newRow("full stop") << "."
                                   << "dot.wav";
        // Trimming leaves an empty name, so the file asked for is ".wav". It does not exist, and
        // the result is silence instead of an error.
        QTest::newRow("space asks for .wav") << " "
                                             << "";
        QTest::newRow("no file") << "x"
                                 << "";
        QTest::newRow("slash stays in the folder") << "/"
                                                   << "";
        QTest::newRow("backslash stays in the folder") << "\\"
                                                       << "";
    }
    void keySounds() {
        QFETCH(QString, typed);
        QFETCH(QString, plays);
        Sound::playKey(typed);
        if (plays.isEmpty()) {
            QVERIFY(Sound::played().isEmpty());
        } else {
            // Comparing with a list of one element checks the full path and also that the key
            // sounded only once.
            QCOMPARE(Sound::played(), QStringList(QDir(root.path()).absoluteFilePath("sound/" + plays)));
        }
    }

    // Checks the naming rule by itself, without needing the files: the full stop becomes a word, a
    // blank leaves only the ending, and the case of a letter is kept.
    void keyFileNames() {
        QCOMPARE(Sound::keyFileName("."), QString("dot.wav"));
        QCOMPARE(Sound::keyFileName(" "), QString(".wav"));
        QCOMPARE(Sound::keyFileName("A"), QString("A.wav"));
    }
};

ORVO_TEST_GUILESS_MAIN(TestLauncher)
#include "tst_launcher.moc"
