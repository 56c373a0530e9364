#pragma once

#include <QString>

namespace orvo::core {

// Where the running program is installed. The programs find their "help",
// "sound" and "ReportModel" folders and each other beside themselves. The
// environment variable ORVO_APP_DIR names another folder (tests).
class Paths
{
public:
    static QString appDir();
    static QString helpDir();        // appDir()/help
    static QString soundDir();       // appDir()/sound
    static QString reportModelDir(); // appDir()/ReportModel
    // appDir() joined with a relative file name, e.g. "help/orvoc.chm" or "dbpass".
    static QString appFile(const QString& relativePath);
};

} // namespace orvo::core
