#pragma once

#include <QString>
#include <QStringList>

namespace orvo::core {

// The machine-wide store of named text values, organised in keys addressed by
// backslash paths such as "SOFTWARE\Veltracon\ORVOSERVER". Key paths and value
// names are matched ignoring case; the case given when a key or value is first
// written is kept in the file.
//
// Rules that the programs rely on:
//  - an empty key path is refused by every call;
//  - a value can only be written into a key that exists (createKey first);
//  - createKey creates every key on the path and is true when the key exists
//    afterwards, whether created now or before; it changes nothing in it;
//  - reading a missing value, an empty value or a value of a missing key gives
//    the empty text (valueExists / the `exists` flag tell the cases apart);
//  - a failed write leaves the store unchanged.
//
// The store is an INI-style file. Its location is, in order: the file named by
// the environment variable ORVO_MACHINE_SETTINGS; the system configuration file
// /etc/xdg/Veltracon/ORVO-machine.ini when it exists or can be created there;
// otherwise the same name in the user's writable configuration folder. Under
// ORVO_TEST_MODE=1 without the variable, a folder of the temporary directory
// (orvo-test-<uid>) takes the place of both, so tests never touch a real store. Every
// call reads the file afresh and every write is committed to disk before it
// returns, under a lock file, so several processes can share it safely.
class Registry {
public:
    enum class Access { Read, ReadWrite };

    // An empty filePath means the default location described above.
    explicit Registry(const QString& filePath = QString());

    QString filePath() const;
    // The file used when no filePath is given.
    static QString defaultFilePath();
    // The folder of that file; the secret key lives there too.
    static QString machineConfigDir();

    bool createKey(const QString& keyPath);
    bool keyExists(const QString& keyPath) const;
    // True when the key exists and this process may use it with the given access
    // (ReadWrite also needs the store to be writable).
    bool openKey(const QString& keyPath, Access access = Access::Read) const;

    // False (and nothing written) for an empty path, a key that does not exist,
    // or a store that cannot be written.
    bool setValue(const QString& keyPath, const QString& name, const QString& text);
    QString value(const QString& keyPath, const QString& name, bool* exists = nullptr) const;
    bool valueExists(const QString& keyPath, const QString& name) const;
    // True when the value is gone afterwards (removed now or never there) in an existing key.
    bool deleteValue(const QString& keyPath, const QString& name);
    // The names of the values of a key, in the order they were first written.
    QStringList valueNames(const QString& keyPath) const;

private:
    QString m_file;
};

// The current user's own settings, addressed by application title, section and
// key (the client keeps its server name under its title, section "login", key
// "serverName"). Titles, sections and keys are matched ignoring case. Writing
// creates whatever is missing.
//
// Location: the file named by ORVO_USER_SETTINGS, else
// <user config folder>/Veltracon/ORVO-user.ini (under ORVO_TEST_MODE=1 the
// orvo-test-<uid> folder of the temporary directory). Writes are committed to disk
// before they return, under a lock file.
class UserSettings {
public:
    explicit UserSettings(const QString& filePath = QString());

    QString filePath() const;
    static QString defaultFilePath();

    QString value(const QString& appTitle, const QString& section, const QString& key,
                  const QString& defaultValue = QString()) const;
    bool contains(const QString& appTitle, const QString& section, const QString& key) const;
    bool setValue(const QString& appTitle, const QString& section, const QString& key, const QString& value);
    bool remove(const QString& appTitle, const QString& section, const QString& key);

private:
    QString m_file;
};

}  // namespace orvo::core
