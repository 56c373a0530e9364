// The installation launcher's window through its widgets: hover hints, the setup programs in
// "Server" and "Client" beside it, its help on F1, the web-site label, dragging, and one running
// copy of the program.
#include "platform/ui/Launcher.h"
#include "platform/ui/Messages.h"
#include "server/registry/RegEdit.h"
#include "server/registry/ServerSettings.h"
#include "tests/support/TestMain.h"
#include "tools/launcher/frmSetup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace orvo;
using launcher::frmSetup;
using ui::LaunchCall;
using ui::Launcher;
using ui::Messages;

// Drives the launcher's window with simulated mouse and key events and checks what it asks of
// Launcher and Messages, which record program starts and message boxes for the whole process. init
// points the installation folder at an empty temporary directory, so a test supplies the setup
// programs, the web address or the help page it needs, and their absence can be tested as well.
// Most tests just count the recorded calls; setupPrograms lets a script really run, and
// oneInstance starts the built launcher itself.
class TestLauncher : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;

    // Writes an executable shell script named "setup" that stores its working directory in the
    // marker file. The marker thus tells both that the script ran and in which folder.
    void writeSetup(const QString& folder, const QString& marker) {
        QVERIFY(QDir(m_dir->path()).mkpath(folder));
        QFile script(m_dir->filePath(folder + QStringLiteral("/setup")));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\necho \"$PWD\" > '%1'\n").arg(marker).toUtf8());
        script.close();
        // A new file is not executable, so the owner's right to run it is added to the rights it
        // already has.
        QVERIFY(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));
    }
    void setWebSite(const QString& address) {
        QVERIFY(regedit::createKey(regedit::Root::LocalMachine, server::settings::keyPath()));
        regedit::setKeyValue(regedit::Root::LocalMachine, server::settings::keyPath(),
                             QStringLiteral("webSiteAddress"), address);
    }
    // A lit button is told by its text colour, which is read from the label's palette.
    static QColor textColour(QLabel* label) { return label->palette().color(QPalette::WindowText); }

private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        regedit::setStoreFile(m_dir->filePath(QStringLiteral("machine.ini")));
        Launcher::reset();
        // The folder is set after the reset; help keeps the same order when it switches folders.
        Launcher::setInstallationFolder(m_dir->path());
        Messages::reset();
    }
    // The store, Launcher and Messages are static and outlive a test, so they are put back here.
    // The store's path points into m_dir, which the next init deletes.
    void cleanup() {
        regedit::setStoreFile(QString());
        Launcher::reset();
        Messages::reset();
    }

    void hoverShowsHints() {
        frmSetup window;
        window.show();
        // Mouse moves are sent to a window that is on the screen, so the test waits until it is.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.size(), QSize(450, 300));
        QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(window.labInof()->text().isEmpty());
        const QColor grey(128, 128, 128);
        // ServerSetup is the button of the client components, as its hint shows, and in
        // setupPrograms it looks in "Client". DataSetup is the one that goes with "Server".
        QLabel* client = window.button(frmSetup::ServerSetup);
        QTest::mouseMove(client, client->rect().center());
        QCOMPARE(window.labInof()->text(), QStringLiteral("安装ORVO客户端组件"));
        QCOMPARE(textColour(client), grey);
        // Straight onto another button: the first stays lit until the background is crossed.
        QLabel* help = window.button(frmSetup::ReadHelp);
        QTest::mouseMove(help, help->rect().center());
        QCOMPARE(window.labInof()->text(), QStringLiteral("阅读相关帮助文件"));
        QCOMPARE(textColour(client), grey);
        // Crossing the hint label clears the hint, but the help button stays lit. The colours go
        // back when the mouse reaches the background image.
        QTest::mouseMove(window.labInof(), QPoint(5, 5));
        QVERIFY(window.labInof()->text().isEmpty());
        QCOMPARE(textColour(help), grey);
        QTest::mouseMove(window.image(), QPoint(420, 20));
        // Walks the enumeration by number, so the buttons from DataSetup to Exit have to keep
        // consecutive values.
        for (int b = frmSetup::DataSetup; b <= frmSetup::Exit; ++b)
            QCOMPARE(textColour(window.button(frmSetup::Button(b))), QColor(Qt::white));
        QCOMPARE(window.button(frmSetup::Exit)->toolTip(), QStringLiteral("退出安装程序"));
    }

    // The setup labels start the programs beside the launcher; the launch itself is real here.
    void setupPrograms() {
        const QString marker = m_dir->filePath(QStringLiteral("ran"));
        writeSetup(QStringLiteral("Server"), marker);
        // The recorder stands in for the launch and here starts the target for real, in the folder
        // the target lies in. Its return value tells Launcher whether the start succeeded.
        Launcher::setRecorder([](const LaunchCall& c) {
            return QProcess::startDetached(c.target, c.arguments, QFileInfo(c.target).path());
        });
        frmSetup window;
        window.show();
        QLabel* server = window.button(frmSetup::DataSetup);
        QTest::mouseClick(server, Qt::LeftButton, {}, server->rect().center());
        // The script runs detached, so its marker appears some time after the click and has to be
        // waited for.
        QTRY_VERIFY(QFile::exists(marker));
        QFile ran(marker);
        QVERIFY(ran.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(ran.readAll()).trimmed(), QDir(m_dir->filePath("Server")).canonicalPath());
        QVERIFY(Messages::shown().isEmpty());

        // No Client/setup: the error box names the folder looked in.
        QLabel* client = window.button(frmSetup::ServerSetup);
        QTest::mouseClick(client, Qt::LeftButton, {}, client->rect().center());
        QCOMPARE(Messages::shown().size(), 1);
        const ui::MessageRequest& box = Messages::shown().first();
        QCOMPARE(box.title, QStringLiteral("错误"));
        QCOMPARE(box.icon, ui::Icon::Critical);
        // The path in the message is absolute and ends with a slash after "Client".
        QCOMPARE(box.text, QStringLiteral("在指定路径\"%1/Client/\"下未找到安装文件！")
                               .arg(QDir(m_dir->path()).absolutePath()));
        QVERIFY(window.isVisible());
    }

    // Only web pages open from the web-site label.
    void webSite_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << "https://www.example.com/" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
    }
    // A refused address is dropped silently: no call is recorded and no box is shown. The address
    // is stored before the window is built.
    void webSite() {
        QFETCH(QString, address);
        QFETCH(bool, opens);
        setWebSite(address);
        frmSetup window;
        window.show();
        QLabel* web = window.button(frmSetup::Websit);
        QTest::mouseClick(web, Qt::LeftButton, {}, web->rect().center());
        QCOMPARE(Launcher::calls().size(), opens ? 1 : 0);
        QVERIFY(Messages::shown().isEmpty());
    }

    // F1 and the help label open the launcher's page of the help the build installs.
    void help() {
        // The build puts the help beside the programs, so the folder of the test program serves as
        // the installation folder.
        Launcher::setInstallationFolder(QCoreApplication::applicationDirPath());
        frmSetup window;
        window.show();
        QVERIFY(window.hasHelp());
        QTest::keyClick(&window, Qt::Key_F1);
        QLabel* help = window.button(frmSetup::ReadHelp);
        QTest::mouseClick(help, Qt::LeftButton, {}, help->rect().center());
        QCOMPARE(Launcher::calls().size(), 2);
        for (const LaunchCall& c : Launcher::calls()) {
            QCOMPARE(c.kind, LaunchCall::OpenHelp);
            QCOMPARE(c.target,
                     QDir(QCoreApplication::applicationDirPath()).absoluteFilePath("help/orvo.html"));
            QVERIFY(QFileInfo(c.target).isFile());
        }
        // Without the page, F1 opens nothing and says which page is missing.
        Launcher::setInstallationFolder(m_dir->path());
        Launcher::reset();
        Launcher::setInstallationFolder(m_dir->path());
        // A second window, built after the folder was changed, so nothing the first one may have
        // found out about the page can play a part.
        frmSetup bare;
        bare.show();
        QTest::keyClick(&bare, Qt::Key_F1);
        QVERIFY(Launcher::calls().isEmpty());
        QCOMPARE(Messages::shown().size(), 1);
        QCOMPARE(Messages::shown().first().text, QStringLiteral("找不到帮助页面“orvo.html”。"));
    }

    // The left button on the background moves the window with the mouse; the right one does not.
    void drag() {
        frmSetup window;
        window.show();
        const QPoint start = window.pos();
        // Sends a mouse event straight to the background image. The local position is worked out
        // anew from the global one on each call, so it stays right after the window has moved.
        const auto send = [&](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held,
                              QPoint global) {
            QMouseEvent e(type, window.image()->mapFromGlobal(QPointF(global)), QPointF(global), button, held,
                          Qt::NoModifier);
            QApplication::sendEvent(window.image(), &e);
        };
        const QPoint grab = window.image()->mapToGlobal(QPoint(400, 40));
        // The right button makes the same movement first and is released again, so the left drag
        // starts from an unmoved window with no button held.
        send(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, grab);
        send(QEvent::MouseMove, Qt::NoButton, Qt::RightButton, grab + QPoint(30, 20));
        QCOMPARE(window.pos(), start);
        send(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, grab + QPoint(30, 20));
        send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, grab);
        send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, grab + QPoint(30, 20));
        send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, grab + QPoint(30, 20));
        // The mouse went 30 to the right and 20 down while the button was held, and the window
        // must have moved by exactly that.
        QCOMPARE(window.pos(), start + QPoint(30, 20));
    }

    // The real program: a second start ends at once while the first runs on.
    void oneInstance() {
        const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/launcher");
        QVERIFY(QFile::exists(program));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The lock file goes into the test's own directory, so a launcher already running on this
        // machine does not take part in the test.
        env.insert(QStringLiteral("ORVO_INSTANCE_DIR"), m_dir->path());
        env.insert(QStringLiteral("ORVO_MACHINE_SETTINGS"), m_dir->filePath(QStringLiteral("machine.ini")));
        QProcess first;
        first.setProcessEnvironment(env);
        first.start(program, {});
        QVERIFY(first.waitForStarted());
        // The second copy may start only when the first holds its lock; otherwise either of them
        // could turn out to be the first.
        QTRY_VERIFY(QFile::exists(m_dir->filePath(QStringLiteral("ORVO-launcher.lock"))));
        QProcess second;
        second.setProcessEnvironment(env);
        second.start(program, {});
        QVERIFY(second.waitForFinished(60000));
        // Ending because another copy runs counts as success, so the exit code is 0.
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);
        // The first copy would run on until its window is closed, so it is killed, and then waited
        // for before its directory is removed.
        first.kill();
        first.waitForFinished();
    }
};

ORVO_TEST_MAIN(TestLauncher)
#include "tst_launcher.moc"
