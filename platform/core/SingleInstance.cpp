/*
 * Turns a program name into a lock file path at construction, creating the folder; acquire then
 * tries the lock without waiting.
 */
#include "platform/core/SingleInstance.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

namespace orvo::core {

SingleInstance::SingleInstance(const QString& name) {
    QString dir = qEnvironmentVariable("ORVO_INSTANCE_DIR");
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    QDir().mkpath(dir);
    m_path = QDir(dir).filePath(name + QStringLiteral(".lock"));
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::acquire() {
    // Without this check the assignment below would destroy the held QLockFile and so give its
    // lock up.
    if (m_lock && m_lock->isLocked())
        return true;
    m_lock = std::make_unique<QLockFile>(m_path);
    m_lock->setStaleLockTime(0);  // only a dead owner makes the lock stale
    return m_lock->tryLock(0);
}

}  // namespace orvo::core
