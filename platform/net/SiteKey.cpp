/*
 * Makes, converts, stores and reloads the key that both ends of a connection share. The bytes take
 * one hexadecimal text form on the way out, which is protected before it enters the registry and
 * written plainly into a key file. Both ways back end in fromText, and a key that is missing or
 * cannot be read comes back as an empty array, so callers test for empty first.
 */
#include "platform/net/SiteKey.h"

#include "platform/core/Secret.h"
#include "platform/core/Settings.h"

#include <QFile>
#include <QSaveFile>

namespace orvo::net {

QString SiteKey::serverKeyPath() {
    return QStringLiteral("SOFTWARE\\Veltracon\\ORVOSERVER");
}

QString SiteKey::workstationKeyPath() {
    return QStringLiteral("SOFTWARE\\Veltracon\\ORVO");
}

QString SiteKey::valueName() {
    return QStringLiteral("SiteKey");
}

QByteArray SiteKey::generate() {
    return core::Secret::randomBytes(Size);
}

QString SiteKey::toText(const QByteArray& key) {
    return QString::fromLatin1(key.toHex());
}

QByteArray SiteKey::fromText(const QString& text) {
    const QString t = text.trimmed();
    // 64 characters for 32 bytes, counted after trimming, so the line end that writeFile adds does
    // not matter.
    if (t.size() != 2 * Size)
        return {};
    for (QChar c : t) {
        if (!c.isDigit() && !(c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')))
            return {};
    }
    return QByteArray::fromHex(t.toLatin1());
}

QByteArray SiteKey::load(const core::Registry& registry, const QString& keyPath) {
    const QString stored = registry.value(keyPath, valueName());
    if (stored.isEmpty() || !core::Secret::isProtected(stored))
        return {};  // a key is never accepted in clear
    bool ok = false;
    const QString text = core::Secret::unprotect(stored, &ok);
    return ok ? fromText(text) : QByteArray();
}

bool SiteKey::store(core::Registry& registry, const QString& keyPath, const QByteArray& key) {
    // The size is checked first, so a key of the wrong length does not even create the registry
    // key.
    if (key.size() != Size || !registry.createKey(keyPath))
        return false;
    bool ok = false;
    const QString stored = core::Secret::protect(toText(key), &ok);
    return ok && registry.setValue(keyPath, valueName(), stored);
}

QByteArray SiteKey::ensureServerKey(core::Registry& registry) {
    QByteArray key = load(registry, serverKeyPath());
    if (!key.isEmpty())
        return key;
    key = generate();
    // A key that could not be stored is not handed out: it would be gone at the next start, and
    // key files made from it would no longer match.
    return store(registry, serverKeyPath(), key) ? key : QByteArray();
}

QByteArray SiteKey::loadWorkstationKey(const core::Registry& registry) {
    const QByteArray own = load(registry, workstationKeyPath());
    return own.isEmpty() ? load(registry, serverKeyPath()) : own;
}

bool SiteKey::writeFile(const QString& path, const QByteArray& key) {
    if (key.size() != Size)
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Set before the key is written, so its text does not go into a file with wider rights.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(toText(key).toLatin1() + '\n');
    // QSaveFile writes to a temporary file and renames it here. An earlier failed write makes
    // commit return false, and a key file already at this path stays as it was.
    return file.commit();
}

QByteArray SiteKey::readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Reads 128 bytes at most, room for the 64 digits and some blanks, so a large file chosen by
    // mistake is not loaded whole.
    return fromText(QString::fromLatin1(file.read(4 * Size)));
}

}  // namespace orvo::net
