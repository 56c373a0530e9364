// The about box shared by the server and the client: its texts, the system-information program
// found through the machine store, the web link and Esc.
#include "platform/core/Settings.h"
#include "platform/ui/AboutBox.h"
#include "platform/ui/Launcher.h"
#include "platform/ui/Messages.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace orvo::ui;

namespace {
// Opens AboutBox with given texts, presses its controls and reads the outcome from the lists kept
// by Launcher and Messages. init() gives each test and data row a fresh folder and points the
// machine settings at a file inside it, so registry values written by one row do not reach the
// next. sysInfo() fills that registry and creates the program files before it builds the box, then
// expects either one launch or one message.
const QString kMsinfo = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
const QString kLocation = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");
}  // namespace

class TestAboutBox : public QObject {
    Q_OBJECT
private slots:
    void init() {
        // The old QTemporaryDir is destroyed here and removes its folder, with the settings file
        // and programs of the previous run.
        m_dir.reset(new QTemporaryDir);
        qputenv("ORVO_MACHINE_SETTINGS", m_dir->filePath("machine.ini").toLocal8Bit());
        // Both records are shared by the whole program, and the tests count their entries, so they
        // have to start empty.
        Messages::reset();
        Launcher::reset();
    }
    void texts();
    void sysInfo_data();
    void sysInfo();
    void webLinkAndEsc();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestAboutBox::texts() {
    AboutBox box(
        {QStringLiteral("关于 Veltracon ORVO Server"), QStringLiteral("ORVO 服务器"), 2, 1, 0, QString()});
    QCOMPARE(box.windowTitle(), QStringLiteral("关于 Veltracon ORVO Server"));
    QCOMPARE(box.titleLabel()->text(), QStringLiteral("ORVO 服务器"));
    QCOMPARE(box.versionLabel()->text(), QStringLiteral("版本 2.1.0"));
    QCOMPARE(box.okButton()->text(), QStringLiteral("确 定"));
    QVERIFY(box.okButton()->isDefault());
    // The & marks S as the shortcut letter; text() returns it as part of the label.
    QCOMPARE(box.sysInfoButton()->text(), QStringLiteral("系统信息(&S)..."));
    // 7245 / 15 = 483 and 4440 / 15 = 296 pixels, with no remainder.
    QCOMPARE(box.size(), QSize(7245 / 15, 4440 / 15));
}

void TestAboutBox::sysInfo_data() {
    QTest::addColumn<QString>("pathValue");    // "-": missing; "<file>": the existing program
    QTest::addColumn<QString>("folderValue");  // "-": missing; "<dir>": the folder with MSINFO32.EXE
    QTest::addColumn<bool>("programThere");
    QTest::addColumn<QString>("started");  // ends with; empty: the message
    QTest::newRow("PATH names the program") << "<file>"
                                            << "-" << true << "/msinfo";
    QTest::newRow("PATH missing, folder has it") << "-"
                                                 << "<dir>" << true << "/MSINFO32.EXE";
    QTest::newRow("PATH missing, folder lacks it") << "-"
                                                   << "<dir>" << false << "";
    QTest::newRow("nothing known") << "-"
                                   << "-" << false << "";
    // The PATH value exists but its file does not, and no folder is registered, so the message is
    // expected.
    QTest::newRow("PATH names a missing program") << "<dir>/gone"
                                                  << "-" << false << "";
}

void TestAboutBox::sysInfo() {
    QFETCH(QString, pathValue);
    QFETCH(QString, folderValue);
    QFETCH(bool, programThere);
    QFETCH(QString, started);
    const QString dir = m_dir->filePath("tools");
    // The folder is made in all rows, so where a program is lacking it is the file that is
    // missing, not its folder.
    QDir().mkpath(dir);
    if (programThere) {
        // Opening for writing creates an empty file. Both names are created together, so the
        // ending in "started" tells which registry value was followed.
        QFile(dir + "/msinfo").open(QIODevice::WriteOnly);
        QFile(dir + "/MSINFO32.EXE").open(QIODevice::WriteOnly);
    }
    orvo::core::Registry registry;
    if (pathValue != "-") {
        registry.createKey(kMsinfo);
        // replace() changes the string in place, so it works on a copy; pathValue is compared with
        // "-" again below.
        registry.setValue(kMsinfo, "PATH",
                          QString(pathValue).replace("<file>", dir + "/msinfo").replace("<dir>", dir));
    }
    if (folderValue != "-") {
        registry.createKey(kLocation);
        registry.setValue(kLocation, "MSINFO", dir);
    }
    // Built after the registry is filled, so the values are there whether they are read now or at
    // the click.
    AboutBox box({"about", "t", 1, 0, 0, QString()});
    box.sysInfoButton()->click();
    if (started.isEmpty()) {
        QVERIFY(Launcher::calls().isEmpty());
        QCOMPARE(Messages::shown().size(), 1);
        QCOMPARE(Messages::shown().first().text, QStringLiteral("此时系统信息不可用"));
        QCOMPARE(Messages::shown().first().icon, Icon::None);
    } else {
        QVERIFY(Messages::shown().isEmpty());
        QCOMPARE(Launcher::calls().size(), 1);
        // The front part of the path is a temporary folder that differs from run to run, so just
        // the ending is compared.
        QVERIFY(Launcher::calls().first().target.endsWith(started));
    }

    // Starts with some text to show that a failed lookup empties it. The result depends on the
    // value being there, not on the file: "<dir>/gone" still returns true.
    QString value = "kept";
    QCOMPARE(AboutBox::getKeyValue(kMsinfo, "PATH", value), pathValue != "-");
    if (pathValue == "-")
        QCOMPARE(value, QString());
}

void TestAboutBox::webLinkAndEsc() {
    AboutBox box({"about", "t", 1, 0, 0, QStringLiteral("https://example.test/")});
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QTest::mouseClick(box.webLink(), Qt::LeftButton);
    QCOMPARE(Launcher::calls().size(), 1);
    QCOMPARE(Launcher::calls().first().kind, LaunchCall::OpenUrl);
    QCOMPARE(Launcher::calls().first().target, QStringLiteral("https://example.test/"));
    // Esc goes to the box itself and must close it.
    QTest::keyClick(&box, Qt::Key_Escape);
    QVERIFY(!box.isVisible());
}

ORVO_TEST_MAIN(TestAboutBox)
#include "tst_aboutbox.moc"
