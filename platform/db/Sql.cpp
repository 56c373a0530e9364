#include "platform/db/Sql.h"

namespace orvo::db::Sql {

QString ciEquals(const QString& lhs, const QString& rhs) {
    return QStringLiteral("lower(rtrim(%1)) = lower(rtrim(%2))").arg(lhs, rhs);
}

QString ciLike(const QString& lhs, const QString& rhs) {
    return QStringLiteral("lower(%1) LIKE lower(%2)").arg(lhs, rhs);
}

QString limit(int n) {
    return QStringLiteral(" LIMIT %1").arg(n < 0 ? 0 : n);
}

QString alias(const QString& name) {
    QString out = name;
    out.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

QString as(const QString& expr, const QString& name) {
    return expr + QLatin1String(" AS ") + alias(name);
}

QString now(Engine engine) {
    return engine == Engine::PostgreSQL ? QStringLiteral("LOCALTIMESTAMP(0)")
                                        : QStringLiteral("datetime('now','localtime')");
}

QString idColumnDdl(Engine engine) {
    return engine == Engine::PostgreSQL ? QStringLiteral("SERIAL PRIMARY KEY")
                                        : QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
}

QString likeEscape(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (QChar c : value) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QString lockForWrite(const QString& table, Engine engine) {
    return engine == Engine::PostgreSQL
               ? QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE").arg(table)
               : QStringLiteral("UPDATE %1 SET id = id WHERE 1 = 0").arg(table);
}

}  // namespace orvo::db::Sql
