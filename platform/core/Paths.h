#pragma once

#include <QString>

namespace orvo::core {

// Where the running program is installed. The programs find their "help",
// "sound" and "ReportModel" folders and each other beside themselves. The
// environment variable ORVO_APP_DIR names another folder (tests).
class Paths {
public:
    static QString appDir();
    static QString helpDir();         // appDir()/help
    static QString soundDir();        // appDir()/sound
    static QString reportModelDir();  // appDir()/ReportModel
    // appDir() joined with a relative file name, e.g. "help/orvoc.chm" or "dbpass".
    static QString appFile(const QString& relativePath);
    // A plain file name: no folder part, no drive, not "." or "..", no control characters, so
    // that a name typed or stored elsewhere cannot reach outside the folder it is joined to.
    static bool isPlainName(const QString& name);
};

// Whether the program runs under the tests (ORVO_TEST_MODE set): then nothing outside the
// program is started, played or waited for.
bool testMode();

}  // namespace orvo::core
