#pragma once
// One running copy of a program per machine account (ORVOServer, dbpass, launcher): the first
// start holds a lock file named after the program; a later start finds it held and ends. A lock
// left by a program that died is taken over.
#include <QString>
#include <memory>

class QLockFile;

namespace orvo::core {

class SingleInstance {
public:
    // The lock lives in the runtime folder (or the folder ORVO_INSTANCE_DIR names).
    explicit SingleInstance(const QString& name);
    ~SingleInstance();
    // True when this is the only instance (the lock is now held by this object).
    bool acquire();
    QString lockPath() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};

}  // namespace orvo::core
