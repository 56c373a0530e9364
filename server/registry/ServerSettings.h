#pragma once
// The server's settings and stored login, all in the machine store under the server's key.
//
//   DataUser          the database login name (written at each service start)
//   DataPassword      its password, protected (core::Secret); a plain value of an earlier
//                     installation is read unchanged and written protected at the next start
//   defaultLoginName  the login name shown when DataUser is missing or blank; "sa" when unset
//   webSiteAddress    the maker's web address (tools webSit, the about box's link)
//   DataEngine        "PostgreSQL" (when unset) or "SQLite"
//   DataFile          SQLite: the database file; the connection string's data source
//   DataPort          PostgreSQL: the port, when not the engine's usual one
//   DataStartCommand  PostgreSQL: the command that starts the local cluster when it is down,
//                     a program and its arguments (no shell); when unset
//                     "pg_ctlcluster 15 main start"; an empty value starts nothing
//   ReadUser          PostgreSQL: the reading login the pivot analyser's queries run under
//   ReadPassword      its password, protected (both written by orvo-createdb;
//                     server/registry/ReadLogin.h)
//   SiteKey           the installation's site key, protected (platform/net/SiteKey.h)
//   HandshakeSeconds  how long a new connection may take to prove the site key; 10 when unset
//                     (at most 3600)
//   MaxUnproved       connections that may wait for their proof at once; 256 when unset
//   MaxQueuedKiB      KiB that may wait to go out to one workstation before it is dropped;
//                     4096 when unset (at most 1 GiB)
#include "platform/db/Connection.h"

#include <QString>

namespace orvo::server {

namespace settings {

QString keyPath();  // SOFTWARE\Veltracon\ORVOSERVER

inline constexpr auto DataUser = "DataUser";
inline constexpr auto DataPassword = "DataPassword";

QString defaultLoginName();
QString webSiteAddress();
db::Engine engine();
QString dataFile();
int dataPort();
QString startCommand();

// The limits the connection service puts on its peers (values below 1 or not numbers count as
// unset).
int handshakeSeconds();
int maxUnproved();
int maxQueuedKiB();

// The TCP port of the service: 7510. Only in test mode (ORVO_TEST_MODE) the environment
// variable ORVO_SERVER_PORT may name another one.
quint16 servicePort();

// The stored login, as the window shows it at start-up.
QString storedUser();      // DataUser, or defaultLoginName() when missing or blank
QString storedPassword();  // DataPassword unprotected; empty when missing, blank or unreadable
// Writes the login at a service start; the password only in protected form. Reports nothing.
void storeLogin(const QString& user, const QString& password);

}  // namespace settings

}  // namespace orvo::server
