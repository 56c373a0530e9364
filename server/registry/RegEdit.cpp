/*
 * Wraps core::Registry in one-shot calls that each open the store afresh at the current override
 * path, so a change of store file holds from the next call on.
 */
#include "server/registry/RegEdit.h"

#include "platform/core/Settings.h"

namespace orvo::regedit {

namespace {

// An empty path stands for the usual place; storeFile() lets Registry turn it into the real one.
QString& storeOverride() {
    static QString file;
    return file;
}

core::Registry store(Root) {
    return core::Registry(storeOverride());
}

}  // namespace

QString getKeyValue(Root root, const QString& keyPath, const QString& valueName) {
    if (keyPath.isEmpty())
        return {};
    const core::Registry registry = store(root);
    if (!registry.openKey(keyPath))
        return {};
    return registry.value(keyPath, valueName);
}

void setKeyValue(Root root, const QString& keyPath, const QString& valueName, const QString& text) {
    if (keyPath.isEmpty())
        return;
    core::Registry registry = store(root);
    // A missing key ends the write here instead of being created, which is why storeReadLogin()
    // calls createKey() first.
    if (!registry.openKey(keyPath, core::Registry::Access::ReadWrite))
        return;
    registry.setValue(keyPath, valueName, text);
}

bool createKey(Root root, const QString& keyPath) {
    if (keyPath.isEmpty())
        return false;
    core::Registry registry = store(root);
    return registry.createKey(keyPath);
}

void setStoreFile(const QString& filePath) {
    storeOverride() = filePath;
}

QString storeFile() {
    return core::Registry(storeOverride()).filePath();
}

}  // namespace orvo::regedit
