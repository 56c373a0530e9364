/*
 * Turns a semicolon-separated list of key=value items into an ordered list and back. parse() fills
 * m_items, the named getters read it through value(), and toString() writes it out again, quoting
 * a value whose text would otherwise break the format. Duplicate keys stay in the list, and both
 * value() and setValue() act on the first of them. build() does no parsing: it fills the list
 * directly and hands it to toString().
 */
#include "platform/db/ConnectionString.h"

namespace orvo::db {

namespace {

bool sameKey(const QString& a, const QString& b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

}  // namespace

ConnectionString ConnectionString::parse(const QString& text) {
    ConnectionString cs;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && (text[i].isSpace() || text[i] == QLatin1Char(';')))
            ++i;
        if (i >= n)
            break;
        const qsizetype keyStart = i;
        while (i < n && text[i] != QLatin1Char('=') && text[i] != QLatin1Char(';'))
            ++i;
        // When the scan stopped at ";", i still stands on it and the skip loop of the next pass
        // steps over it, so "abc;Port=5432" yields just the Port item.
        if (i >= n || text[i] == QLatin1Char(';'))
            continue;  // an item without "=" means nothing
        const QString key = text.mid(keyStart, i - keyStart).trimmed();
        ++i;  // past '='
        while (i < n && text[i].isSpace() && text[i] != QLatin1Char(';'))
            ++i;
        QString value;
        if (i < n && (text[i] == QLatin1Char('"') || text[i] == QLatin1Char('\''))) {
            // The opening quote decides which character closes the value, so the other kind of
            // quote inside is plain text.
            const QChar quote = text[i++];
            while (i < n) {
                if (text[i] == quote) {
                    // Two quotes in a row stand for one: "a"";b" in double quotes reads as a";b,
                    // and the ";" does not end the item.
                    if (i + 1 < n && text[i + 1] == quote) {
                        value += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += text[i++];
            }
            while (i < n && text[i] != QLatin1Char(';'))
                ++i;  // nothing belongs after the closing quote
        } else {
            // An unquoted value runs to the next ";" and may hold "=" itself: "Data Source=a=b"
            // gives the value a=b.
            const qsizetype start = i;
            while (i < n && text[i] != QLatin1Char(';'))
                ++i;
            value = text.mid(start, i - start).trimmed();
        }
        // An item such as "=x" has no name to find it by and is dropped. An empty value is kept,
        // so contains() can tell "Port=" from no Port item.
        if (!key.isEmpty())
            cs.m_items.append({key, value});
    }
    return cs;
}

QString ConnectionString::quoteValue(const QString& value) {
    if (value.isEmpty())
        return value;
    // Outer blanks need quotes because parse() trims an unquoted value, and a leading quote
    // because parse() would take it for the start of a quoted one. front() and back() rely on the
    // empty check above.
    const bool needs = value.contains(QLatin1Char(';')) || value.contains(QLatin1Char('=')) ||
                       value.contains(QLatin1Char('"')) || value.contains(QLatin1Char('\'')) ||
                       value.front().isSpace() || value.back().isSpace();
    if (!needs)
        return value;
    QString inner = value;
    // Inner quotes are doubled before the outer pair is added; the other way round would double
    // the outer pair too.
    inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString ConnectionString::toString() const {
    QStringList parts;
    for (const auto& [key, value] : m_items) {
        // Clients find the string by the word "password"; the item keeps its old "Password = " look.
        const QString sep =
            sameKey(key, QStringLiteral("Password")) ? QStringLiteral(" = ") : QStringLiteral("=");
        parts << key + sep + quoteValue(value);
    }
    return parts.join(QLatin1Char(';'));
}

QString ConnectionString::providerName(Engine engine) {
    return engine == Engine::SQLite ? ProviderSQLite : ProviderPostgreSQL;
}

QString ConnectionString::build(Engine engine, const QString& user, const QString& password,
                                const QString& dataSource, const QString& catalog, int port) {
    ConnectionString cs;
    cs.m_items = {{QStringLiteral("Provider"), providerName(engine)},
                  {QStringLiteral("Persist Security Info"), QStringLiteral("False")},
                  {QStringLiteral("User ID"), user},
                  {QStringLiteral("Password"), password},
                  {QStringLiteral("Initial Catalog"), catalog},
                  {QStringLiteral("Data Source"), dataSource}};
    if (port > 0)
        cs.m_items.append({QStringLiteral("Port"), QString::number(port)});
    return cs.toString();
}

bool ConnectionString::hasKnownProvider() const {
    const QString p = provider();
    return sameKey(p, ProviderSQLite) || sameKey(p, ProviderPostgreSQL) || sameKey(p, ProviderLegacy);
}

// The older provider, an unknown one and a missing one all end up as PostgreSQL here;
// hasKnownProvider() is what tells them apart.
Engine ConnectionString::engine() const {
    return sameKey(provider(), ProviderSQLite) ? Engine::SQLite : Engine::PostgreSQL;
}

QString ConnectionString::provider() const {
    return value(QStringLiteral("Provider"));
}
QString ConnectionString::userId() const {
    return value(QStringLiteral("User ID"));
}
QString ConnectionString::password() const {
    return value(QStringLiteral("Password"));
}
QString ConnectionString::catalog() const {
    return value(QStringLiteral("Initial Catalog"));
}
QString ConnectionString::dataSource() const {
    return value(QStringLiteral("Data Source"));
}

int ConnectionString::port() const {
    bool ok = false;
    const int p = value(QStringLiteral("Port")).toInt(&ok);
    // A number outside 1 to 65535 counts as no port, so "70000" gives 0.
    return ok && p > 0 && p < 65536 ? p : 0;
}

bool ConnectionString::contains(const QString& key) const {
    for (const auto& item : m_items)
        if (sameKey(item.first, key))
            return true;
    return false;
}

QString ConnectionString::value(const QString& key) const {
    for (const auto& item : m_items)
        if (sameKey(item.first, key))
            return item.second;
    return {};
}

void ConnectionString::setValue(const QString& key, const QString& value) {
    for (auto& item : m_items) {
        if (sameKey(item.first, key)) {
            item.second = value;
            return;
        }
    }
    m_items.append({key.trimmed(), value});
}

}  // namespace orvo::db
