#pragma once
// The connection string the server hands to its clients, in the shape the clients have always
// received:
//   Provider=ORVO.PostgreSQL;Persist Security Info=False;User ID=<user>;Password = <password>;
//   Initial Catalog=ORVO;Data Source=<host>
// (one line; note the blanks around "=" after Password — clients recognise the string by the word
// "password" in it). Items are `key=value` separated by ";"; keys match ignoring case and blanks
// around them. The provider chooses the engine:
//   ORVO.PostgreSQL (and the older SQLOLEDB.1): Data Source = host, optional Port item;
//   ORVO.SQLite: Data Source = the database file's path; user, password and catalogue unused.
// A value that holds ";", "=", a quote, or leading/trailing blanks is written in double quotes with
// inner double quotes doubled, so no value can ever add or change an item; parse() reads it back exactly.
#include "platform/db/Connection.h"

#include <QList>
#include <QPair>
#include <QString>

namespace orvo::db {

class ConnectionString {
public:
    static inline const QString ProviderSQLite = QStringLiteral("ORVO.SQLite");
    static inline const QString ProviderPostgreSQL = QStringLiteral("ORVO.PostgreSQL");
    static inline const QString ProviderLegacy = QStringLiteral("SQLOLEDB.1");
    static inline const QString DefaultCatalog = QStringLiteral("ORVO");

    ConnectionString() = default;

    // Never throws: an item without "=" is ignored, an unterminated quote runs to the end.
    static ConnectionString parse(const QString& text);
    // The items in their order, each value quoted only when it has to be.
    QString toString() const;
    // The server's string, items in the order shown above; a Port item is added only when port > 0.
    static QString build(Engine engine, const QString& user, const QString& password,
                         const QString& dataSource, const QString& catalog = DefaultCatalog, int port = 0);
    static QString providerName(Engine engine);

    bool hasKnownProvider() const;  // ORVO.SQLite, ORVO.PostgreSQL or SQLOLEDB.1 (ignoring case)
    Engine engine() const;          // SQLite only for ORVO.SQLite; otherwise PostgreSQL
    QString provider() const;
    QString userId() const;  // "User ID"
    QString password() const;
    QString catalog() const;  // "Initial Catalog"
    QString dataSource() const;
    int port() const;  // 0 when absent or not a number

    bool contains(const QString& key) const;
    QString value(const QString& key) const;  // empty when absent
    // Replaces the first item of that key (keeping its place) or appends a new one.
    void setValue(const QString& key, const QString& value);
    QList<QPair<QString, QString>> items() const { return m_items; }

    // Writes one value the way the string quotes it (for callers composing by hand).
    static QString quoteValue(const QString& value);

private:
    QList<QPair<QString, QString>> m_items;
};

}  // namespace orvo::db
