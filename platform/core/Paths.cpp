#include "platform/core/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace orvo::core {

QString Paths::appDir()
{
    const QString overridden = qEnvironmentVariable("ORVO_APP_DIR");
    if (!overridden.isEmpty())
        return QDir::cleanPath(QFileInfo(overridden).absoluteFilePath());
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Before the application object exists: the folder of this executable.
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    return QFileInfo(self.symLinkTarget()).absolutePath();
}

QString Paths::appFile(const QString& relativePath)
{
    return QDir::cleanPath(QDir(appDir()).filePath(relativePath));
}

QString Paths::helpDir()
{
    return appFile(QStringLiteral("help"));
}

QString Paths::soundDir()
{
    return appFile(QStringLiteral("sound"));
}

QString Paths::reportModelDir()
{
    return appFile(QStringLiteral("ReportModel"));
}

} // namespace orvo::core
