#pragma once
// The site key: 32 random bytes that one installation generates once and that the server and
// every workstation of that installation keep. A workstation proves it to the server before it
// gets anything (SecureChannel.h). The key is kept in the machine store in protected form
// (core::Secret), under the server's key on the server machine and under the client's key on a
// workstation; it travels from the server to a workstation only as a key file that an
// administrator carries over.
#include <QByteArray>
#include <QString>

namespace orvo::core {
class Registry;
}

namespace orvo::net {

class SiteKey {
public:
    static constexpr int Size = 32;

    static QString serverKeyPath();       // SOFTWARE\Veltracon\ORVOSERVER
    static QString workstationKeyPath();  // SOFTWARE\Veltracon\ORVO
    static QString valueName();           // SiteKey

    static QByteArray generate();
    // The key as 64 lower-case hexadecimal digits, the form of a key file.
    static QString toText(const QByteArray& key);
    // The key back from its text (blanks and line ends around it ignored); empty unless the text
    // is exactly 64 hexadecimal digits.
    static QByteArray fromText(const QString& text);

    // The key stored under keyPath, or empty when none (or it cannot be opened).
    static QByteArray load(const core::Registry& registry, const QString& keyPath);
    // Stores the key protected under keyPath (the key is created when missing).
    static bool store(core::Registry& registry, const QString& keyPath, const QByteArray& key);
    // The server's key; generated and stored at the first call of an installation. Empty only
    // when the store cannot be written.
    static QByteArray ensureServerKey(core::Registry& registry);
    // The key a workstation uses: its own, else the server's (a workstation on the server machine).
    static QByteArray loadWorkstationKey(const core::Registry& registry);

    // Key files: the text form on one line, readable by the owner alone.
    static bool writeFile(const QString& path, const QByteArray& key);
    static QByteArray readFile(const QString& path);
};

}  // namespace orvo::net
