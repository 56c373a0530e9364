// The help the build installs beside the programs: every page the programs open is there, and
// every link inside the help leads to a file of it.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtTest>
#include "tests/support/TestMain.h"

// Checks the help pages in the `help` folder beside the test executable, reading them as plain
// text. One test opens the pages named in its rows and looks for a UTF-8 declaration and a title
// that is not empty; the other lists the HTML files on disk and follows the links written in them.
// Both find their files through helpDir(), so the help has to be in place there before the tests
// run.
class TestHelp : public QObject {
    Q_OBJECT
    static QDir helpDir() { return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/help")); }

private slots:
    void pagesTheProgramsOpen_data() {
        QTest::addColumn<QString>("page");
        QTest::newRow("client, F1") << "orvoc.html";
        QTest::newRow("server, F1") << "orvos.html";
        QTest::newRow("table editor") << "cellEdit.htm";
        QTest::newRow("pivot analyser") << "pivot.html";
        QTest::newRow("launcher") << "orvo.html";
    }
    void pagesTheProgramsOpen() {
        QFETCH(QString, page);
        QFile f(helpDir().filePath(page));
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
        const QString text = QString::fromUtf8(f.readAll());
        QVERIFY(text.contains(QStringLiteral("<meta charset=\"utf-8\">")));
        QVERIFY(QRegularExpression(QStringLiteral("<title>[^<]+</title>")).match(text).hasMatch());
    }

    void everyLinkResolves() {
        const QStringList pages =
            helpDir().entryList({QStringLiteral("*.html"), QStringLiteral("*.htm")}, QDir::Files);
        // An empty or wrong folder would otherwise pass, as the loop below would have nothing to
        // check.
        QVERIFY(pages.size() > 5);
        const QRegularExpression link(QStringLiteral("(?:href|src)=\"([^\"]*)\""));
        int local = 0;
        for (const QString& page : pages) {
            QFile f(helpDir().filePath(page));
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(f.readAll());
            for (auto it = link.globalMatch(text); it.hasNext();) {
                QString target = it.next().captured(1);
                QVERIFY2(!target.isEmpty(), qPrintable(page + ": an empty link"));
                if (target.startsWith(QLatin1String("http://")) ||
                    target.startsWith(QLatin1String("https://")))
                    continue;
                // Cuts the fragment: `pivot.html#top` is checked as `pivot.html`, while `#top`
                // becomes empty and is skipped as a link within its own page.
                target = target.section(QLatin1Char('#'), 0, 0);
                if (target.isEmpty())
                    continue;
                ++local;
                // Targets are taken from the help folder because entryList() does not descend, so
                // the pages read lie directly in it. A link to a folder fails at isFile().
                const QFileInfo resolved(helpDir().filePath(target));
                QVERIFY2(
                    resolved.isFile() && resolved.absoluteFilePath().startsWith(helpDir().absolutePath()),
                    qPrintable(page + QStringLiteral(": ") + target));
            }
        }
        QVERIFY(local > 0);
    }
};

ORVO_TEST_GUILESS_MAIN(TestHelp)
#include "tst_help.moc"
