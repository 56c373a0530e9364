// The help window: a help key shows the page in the program's own window (no browser), links
// between pages open in it, web addresses go to the launcher, and a missing page is said so in
// words.
#include "platform/ui/HelpWindow.h"
#include "platform/ui/Launcher.h"
#include "platform/ui/Messages.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>

using namespace orvo::ui;

namespace {

void write(const QString& path, const QByteArray& text) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// Runs `step` as a running program does, not in test mode.
template <typename Step>
void outsideTestMode(Step step) {
    const QByteArray mode = qgetenv("ORVO_TEST_MODE");
    qunsetenv("ORVO_TEST_MODE");
    step();
    qputenv("ORVO_TEST_MODE", mode);
}

}  // namespace

class TestHelpWindow : public QObject {
    Q_OBJECT
    QTemporaryDir m_root;  // the installation folder

private slots:
    void initTestCase() {
        QVERIFY(m_root.isValid());
        QVERIFY(QDir(m_root.path()).mkpath("help"));
        write(m_root.filePath("help/orvoc.html"),
              "<html><head><meta charset=\"utf-8\"><title>客户端帮助</title></head><body>"
              "<h1>客户端帮助</h1><p><a href=\"orvoc-stock.html\">库存</a> "
              "<a href=\"orvoc-gone.html\">没有的页</a> <a href=\"https://example.test/\">网站</a>"
              " <a href=\"../outside.html\">外面</a></p></body></html>");
        write(m_root.filePath("help/orvoc-stock.html"),
              "<html><head><meta charset=\"utf-8\"><title>库存</title></head><body>入库单</body></html>");
        write(m_root.filePath("outside.html"), "<html><body>secret</body></html>");
    }
    void init() {
        Launcher::reset();
        Launcher::setInstallationFolder(m_root.path());
        Messages::reset();
        delete HelpWindow::current();
    }
    void cleanup() { delete HelpWindow::current(); }

    // Outside test mode the help key shows the page in the help window, whatever opener the
    // desktop has; a second key brings the same window to the page asked for.
    void helpKeyShowsThePageInItsOwnWindow() {
        bool opened = false;
        outsideTestMode([&] { opened = Launcher::openHelp("orvoc.html"); });
        QVERIFY(opened);
        HelpWindow* help = HelpWindow::current();
        QVERIFY(help);
        QVERIFY(help->isVisible());
        QCOMPARE(help->page(), QDir(m_root.path()).absoluteFilePath("help/orvoc.html"));
        QCOMPARE(help->windowTitle(), QStringLiteral("客户端帮助"));
        QVERIFY(help->browser()->toPlainText().contains(QStringLiteral("库存")));

        outsideTestMode([&] { opened = Launcher::openHelp("orvoc-stock.html"); });
        QVERIFY(opened);
        QCOMPARE(HelpWindow::current(), help);
        QCOMPARE(help->page(), QDir(m_root.path()).absoluteFilePath("help/orvoc-stock.html"));
        QVERIFY(help->browser()->toPlainText().contains(QStringLiteral("入库单")));
        QVERIFY(Messages::shown().isEmpty());
        help->close();
        QTRY_VERIFY(!HelpWindow::current());
    }

    // A help key whose page is not installed says which page is missing, and opens nothing.
    void missingPageIsSaidInWords() {
        QStringList said;
        Messages::setAnswerer([&](const MessageRequest& r) {
            said << r.text;
            return int(AnswerOK);
        });
        bool opened = true;
        outsideTestMode([&] { opened = Launcher::openHelp("orvos.html"); });
        QVERIFY(!opened);
        QVERIFY(!HelpWindow::current());
        QCOMPARE(said, QStringList{QStringLiteral("找不到帮助页面“orvos.html”。")});
        // The same through the recorded seam: nothing is handed on, the words are still said.
        QVERIFY(!Launcher::openHelp("orvos.html"));
        QVERIFY(Launcher::calls().isEmpty());
        QCOMPARE(said.size(), 2);
    }

    void links_data() {
        QTest::addColumn<int>("link");      // the link taken, counted by Tab from the top
        QTest::addColumn<QString>("page");  // the help page then shown; empty: the missing text
        QTest::addColumn<QString>("text");  // what the window then shows
        QTest::addColumn<QString>("url");   // the web address handed to the launcher, if any
        QTest::newRow("another page") << 1 << "orvoc-stock.html"
                                      << "入库单"
                                      << "";
        QTest::newRow("missing page") << 2 << ""
                                      << "找不到帮助页面“orvoc-gone.html”。"
                                      << "";
        QTest::newRow("outside the help folder") << 4 << ""
                                                 << "找不到帮助页面“outside.html”。"
                                                 << "";
        QTest::newRow("web address") << 3 << "orvoc.html"
                                     << "客户端帮助"
                                     << "https://example.test/";
    }
    void links() {
        QFETCH(int, link);
        QFETCH(QString, page);
        QFETCH(QString, text);
        QFETCH(QString, url);
        HelpWindow* help = HelpWindow::showPage(m_root.filePath("help/orvoc.html"));
        QVERIFY(QTest::qWaitForWindowExposed(help));
        help->browser()->setFocus();
        for (int i = 0; i < link; ++i)
            QTest::keyClick(help->browser(), Qt::Key_Tab);
        QTest::keyClick(help->browser(), Qt::Key_Return);
        QCOMPARE(help->page(),
                 page.isEmpty() ? QString() : QDir(m_root.path()).absoluteFilePath("help/" + page));
        QVERIFY2(help->browser()->toPlainText().contains(text), qPrintable(help->browser()->toPlainText()));
        QCOMPARE(Launcher::calls().size(), url.isEmpty() ? 0 : 1);
        if (!url.isEmpty())
            QCOMPARE(Launcher::calls().first().target, url);
    }
};

ORVO_TEST_MAIN(TestHelpWindow)
#include "tst_helpwindow.moc"
