/*
 * Checks that ORVO_APP_DIR takes the place of the executable's own folder, and that the help,
 * sound and report model paths are built below whichever folder applies.
 */
#include "platform/core/Paths.h"
#include "tests/support/TestMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>

using namespace orvo::core;

class TestPaths : public QObject {
    Q_OBJECT
private slots:
    void installationFolders() {
        qunsetenv("ORVO_APP_DIR");
        QCOMPARE(Paths::appDir(), QCoreApplication::applicationDirPath());
        // The trailing slash is deliberate: appDir must drop it, so that joined paths hold no
        // double slash.
        qputenv("ORVO_APP_DIR", "/opt/orvo/bin/");
        QCOMPARE(Paths::appDir(), QStringLiteral("/opt/orvo/bin"));
        QCOMPARE(Paths::helpDir(), QStringLiteral("/opt/orvo/bin/help"));
        QCOMPARE(Paths::soundDir(), QStringLiteral("/opt/orvo/bin/sound"));
        QCOMPARE(Paths::reportModelDir(), QStringLiteral("/opt/orvo/bin/ReportModel"));
        QCOMPARE(Paths::appFile(QStringLiteral("help/orvoc.chm")),
                 QStringLiteral("/opt/orvo/bin/help/orvoc.chm"));
        qunsetenv("ORVO_APP_DIR");
    }
};

ORVO_TEST_GUILESS_MAIN(TestPaths)
#include "tst_paths.moc"
