#pragma once
// Small helpers for text values of the machine store, shared by the server and the installation
// tools. They never report and never throw: a read that fails gives the empty text, a write that
// fails leaves the store as it was, a creation that fails gives false.
#include <QString>

namespace orvo::core {
class Registry;
}

namespace orvo::regedit {

// The programs keep everything under the local machine's root.
enum class Root { LocalMachine };

// The value's text; empty for a missing key, a missing or empty value, an empty key path, or
// any failure.
QString getKeyValue(Root root, const QString& keyPath, const QString& valueName);
// Writes the text into a key that must exist already (createKey first); an empty text is
// written as an empty value.
void setKeyValue(Root root, const QString& keyPath, const QString& valueName, const QString& text);
// True when the key exists afterwards, created now (with every key on its path) or before.
bool createKey(Root root, const QString& keyPath);

// The store the helpers use; by default the machine store at its usual place. Tests and tools
// may name another file.
void setStoreFile(const QString& filePath);
QString storeFile();

}  // namespace orvo::regedit
