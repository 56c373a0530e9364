/*
 * Turns the text values under the server's key into typed settings with defaults and limits. The
 * plain settings pass through read(), which opens the store on each call, so nothing is cached and
 * an edit shows at the next call. The login goes through the regedit helpers instead, with
 * core::Secret protecting the password on its way in and out.
 */
#include "server/registry/ServerSettings.h"

#include "platform/core/Paths.h"
#include "platform/core/Secret.h"
#include "platform/core/Settings.h"
#include "server/registry/RegEdit.h"

namespace orvo::server::settings {

namespace {

using regedit::Root;

// With emptyMeansUnset false, a value that exists but is blank is returned as it stands, which
// lets startCommand() tell "start nothing" from "not set". Values come back untrimmed, so callers
// that parse them trim first.
QString read(const char* name, const QString& fallback, bool emptyMeansUnset = true) {
    const core::Registry registry(regedit::storeFile());
    bool exists = false;
    const QString value = registry.value(keyPath(), QString::fromLatin1(name), &exists);
    if (!exists || (emptyMeansUnset && value.trimmed().isEmpty()))
        return fallback;
    return value;
}

}  // namespace

QString keyPath() {
    return QStringLiteral("SOFTWARE\\Veltracon\\ORVOSERVER");
}

QString defaultLoginName() {
    return read("defaultLoginName", QStringLiteral("sa"));
}

QString webSiteAddress() {
    return read("webSiteAddress", QStringLiteral("https://www.veltracon.com/"));
}

db::Engine engine() {
    // Any other text, a misspelt name included, selects PostgreSQL.
    return read("DataEngine", QString()).trimmed().compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0
               ? db::Engine::SQLite
               : db::Engine::PostgreSQL;
}

QString dataFile() {
    return read("DataFile", QString());
}

int dataPort() {
    // toInt() gives 0 for text that is no number, so an unset and an unreadable port look alike to
    // the caller.
    return read("DataPort", QString()).trimmed().toInt();
}

QString startCommand() {
    return read("DataStartCommand", QStringLiteral("pg_ctlcluster 15 main start"), false);
}

namespace {

int positive(const char* name, int fallback, int most) {
    bool ok = false;
    const int value = read(name, QString()).trimmed().toInt(&ok);
    // Too large a number is cut to the limit, while one that is not positive or does not fit an
    // int gives the fallback: for HandshakeSeconds "5000" yields 3600, but "0" and "99999999999"
    // yield 10.
    return ok && value > 0 ? qMin(value, most) : fallback;
}

}  // namespace

int handshakeSeconds() {
    return positive("HandshakeSeconds", 10, 3600);
}

int maxUnproved() {
    return positive("MaxUnproved", 256, 30000);
}

int maxQueuedKiB() {
    return positive("MaxQueuedKiB", 4096, 1 << 20);
}

quint16 servicePort() {
    if (orvo::core::testMode()) {
        bool ok = false;
        const int port = qEnvironmentVariableIntValue("ORVO_SERVER_PORT", &ok);
        // A number outside 1 to 65535 is ignored rather than narrowed to quint16, where 65537
        // would become 1.
        if (ok && port > 0 && port < 65536)
            return quint16(port);
    }
    return 7510;
}

QString storedUser() {
    const QString user = regedit::getKeyValue(Root::LocalMachine, keyPath(), QString::fromLatin1(DataUser));
    return user.trimmed().isEmpty() ? defaultLoginName() : user;
}

QString storedPassword() {
    const QString stored =
        regedit::getKeyValue(Root::LocalMachine, keyPath(), QString::fromLatin1(DataPassword));
    if (stored.trimmed().isEmpty())
        return {};
    bool ok = false;
    const QString plain = core::Secret::unprotect(stored, &ok);
    return ok ? plain : QString();
}

void storeLogin(const QString& user, const QString& password) {
    if (!regedit::createKey(Root::LocalMachine, keyPath()))
        return;
    // The key must exist by now, since setKeyValue() silently writes nothing into a missing one.
    regedit::setKeyValue(Root::LocalMachine, keyPath(), QString::fromLatin1(DataUser), user);
    bool ok = false;
    const QString stored = core::Secret::protect(password, &ok);
    if (ok)
        regedit::setKeyValue(Root::LocalMachine, keyPath(), QString::fromLatin1(DataPassword), stored);
}

}  // namespace orvo::server::settings
