/*
 * Finds the installation folder from an environment variable, the application object or the
 * running executable, in that order, and builds the other paths on it. Nothing is cached, so each
 * call looks again.
 */
#include "platform/core/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace orvo::core {

QString Paths::appDir() {
    const QString overridden = qEnvironmentVariable("ORVO_APP_DIR");
    // A relative override is resolved against the current working directory.
    if (!overridden.isEmpty())
        return QDir::cleanPath(QFileInfo(overridden).absoluteFilePath());
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Before the application object exists: the folder of this executable.
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    return QFileInfo(self.symLinkTarget()).absolutePath();
}

QString Paths::appFile(const QString& relativePath) {
    // filePath returns an absolute argument unchanged, without joining it to appDir().
    return QDir::cleanPath(QDir(appDir()).filePath(relativePath));
}

bool Paths::isPlainName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20)
            return false;
    return true;
}

bool testMode() {
    // Being set is enough; the value, even an empty one, does not matter.
    return qEnvironmentVariableIsSet("ORVO_TEST_MODE");
}

QString Paths::helpDir() {
    return appFile(QStringLiteral("help"));
}

QString Paths::soundDir() {
    return appFile(QStringLiteral("sound"));
}

QString Paths::reportModelDir() {
    return appFile(QStringLiteral("ReportModel"));
}

}  // namespace orvo::core
