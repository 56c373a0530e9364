#include "platform/db/Sql.h"

#include "platform/db/DbError.h"
#include "platform/db/Values.h"

#include <algorithm>

namespace orvo::db::Sql {

namespace {

const QString kSource = QStringLiteral("ORVO.Sql");

QString contains(const QString& value) {
    return QLatin1Char('%') + value + QLatin1Char('%');
}

// The condition "expr is the day or the second the parsed text names".
Fragment dateIs(const QString& expr, const QDateTime& dt, bool withTime) {
    if (withTime)
        return {QStringLiteral("%1 = ?").arg(expr), {dt}};
    return {QStringLiteral("%1 >= ? AND %1 < ?").arg(expr), {dt.date(), dt.date().addDays(1)}};
}

bool hasTime(const QString& text) {
    return text.contains(QLatin1Char(':'));
}

}  // namespace

void Fragment::appendAnd(QString& statement, QVariantList& values) const {
    if (sql.isEmpty())
        return;
    statement += QStringLiteral(" and (%1) ").arg(sql);
    values += params;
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

QString ciEquals(const QString& lhs, const QString& rhs) {
    return QStringLiteral("lower(rtrim(%1)) = lower(rtrim(%2))").arg(lhs, rhs);
}

QString ciLike(const QString& lhs, const QString& rhs) {
    return QStringLiteral("lower(%1) LIKE lower(%2)").arg(lhs, rhs);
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

Fragment textEquals(const QString& expr, const QString& value) {
    return {ciEquals(QStringLiteral("coalesce(%1, '')").arg(expr)), {value}};
}

QString likePattern(const QString& value, Engine engine) {
    if (engine != Engine::PostgreSQL)
        return value;
    QString out = value;
    out.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    return out;
}

Fragment textContains(const QString& expr, const QString& value, Engine engine) {
    return {ciLike(QStringLiteral("coalesce(%1, '')").arg(expr)), {contains(likePattern(value, engine))}};
}

namespace {

// Whether no letter case can reach the character: lower() maps no other character onto it and
// keeps it. Digits, punctuation, blanks and letters without case (Chinese) are such characters.
bool caseless(char32_t c) {
    if (c < 0x80)
        return !((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
    if (QChar::toLower(c) != c || QChar::toUpper(c) != c)
        return false;
    switch (QChar::category(c)) {
        case QChar::Letter_Other:
        case QChar::Number_DecimalDigit:
        case QChar::Punctuation_Connector:
        case QChar::Punctuation_Dash:
        case QChar::Punctuation_Open:
        case QChar::Punctuation_Close:
        case QChar::Punctuation_InitialQuote:
        case QChar::Punctuation_FinalQuote:
        case QChar::Punctuation_Other:
        case QChar::Separator_Space:
        case QChar::Symbol_Math:
        case QChar::Symbol_Currency:
        case QChar::Symbol_Modifier:
            return true;
        default:
            return false;
    }
}

// Whether SQLite's own LIKE, which folds the letters A-Z alone, finds what lower() finds: every
// character is without letter case or a letter A-Z whose lower case lower() makes of no letter
// beyond A-Z (it makes "k" of the Kelvin sign, for one).
bool foldedByLike(const QList<uint>& points) {
    static const QList<bool> reachedFromBeyond = [] {
        QList<bool> reached(128, false);
        for (char32_t c = 0x80; c <= 0x10FFFF; ++c)
            if (const char32_t l = QChar::toLower(c); l < 0x80)
                reached[int(l)] = true;
        return reached;
    }();
    return std::all_of(points.begin(), points.end(), [](uint c) {
        if (caseless(char32_t(c)))
            return true;
        const bool upper = c >= 'A' && c <= 'Z';
        if (!upper && !(c >= 'a' && c <= 'z'))
            return false;
        return !reachedFromBeyond.at(int(upper ? c + 32 : c));
    });
}

}  // namespace

Fragment literalContains(const QString& expr, const QString& value, Engine engine) {
    const QList<uint> points = value.toUcs4();
    // A text without letter case is found where lower() would find it, without lowering every
    // value searched (the list searches run over every row): lower() keeps its characters and maps
    // no other character onto them. SQLite's LIKE, which ignores the case of A-Z itself, serves a
    // text of such letters the same way. The cast reads a fixed-length text as lower() reads it.
    if (std::all_of(points.begin(), points.end(), [](uint c) { return caseless(char32_t(c)); }) ||
        (engine == Engine::SQLite && foldedByLike(points)))
        return {QStringLiteral("CAST(%1 AS TEXT) LIKE ? ESCAPE '\\'").arg(expr),
                {contains(likeEscape(value))}};
    return {ciLike(expr) + QStringLiteral(" ESCAPE '\\'"), {contains(likeEscape(value))}};
}

QString numberText(const QString& expr, Engine engine) {
    // Both give 15 significant digits without a trailing ".0": PostgreSQL's conversion of a double
    // to NUMERIC keeps 15 digits and prints no exponent; SQLite's printf follows C's %.15g.
    if (engine == Engine::PostgreSQL)
        return QStringLiteral("CAST(CAST(%1 AS NUMERIC) AS TEXT)").arg(expr);
    return QStringLiteral("CASE WHEN (%1) IS NULL THEN NULL ELSE printf('%.15g', %1) END").arg(expr);
}

Fragment numberEquals(const QString& expr, const QString& value) {
    const auto n = values::parseNumber(value);
    if (!n)
        throw DbError(DbError::BadArgument, kSource, QStringLiteral("Not a number: %1").arg(value));
    // Cast, so that an integer column compares with a fraction too (PostgreSQL would read the
    // value as an integer there).
    return {QStringLiteral("%1 = CAST(? AS DOUBLE PRECISION)").arg(expr), {*n}};
}

Fragment numberContains(const QString& expr, const QString& value, Engine engine) {
    return {QStringLiteral("coalesce(%1, '') LIKE ?").arg(numberText(expr, engine)),
            {contains(likePattern(value, engine))}};
}

QString now(Engine engine) {
    return engine == Engine::PostgreSQL ? QStringLiteral("LOCALTIMESTAMP(0)")
                                        : QStringLiteral("datetime('now','localtime')");
}

QString rare(const QString& condition, Engine engine) {
    if (engine == Engine::PostgreSQL)
        return QLatin1Char('(') + condition + QLatin1Char(')');
    return QStringLiteral("likelihood((%1), 0.000001)").arg(condition);
}

QString dateText(const QString& expr, Engine engine) {
    // SQLite keeps every date as exactly this text already.
    if (engine == Engine::PostgreSQL)
        return QStringLiteral("to_char(%1, 'YYYY-MM-DD HH24:MI:SS')").arg(expr);
    return expr;
}

Fragment dayRange(const QString& expr, const QDate& first, const QDate& last) {
    Fragment f;
    QStringList parts;
    if (first.isValid()) {
        parts << QStringLiteral("%1 >= ?").arg(expr);
        f.params << first;
    }
    if (last.isValid()) {
        parts << QStringLiteral("%1 < ?").arg(expr);
        f.params << last.addDays(1);
    }
    f.sql = parts.join(QLatin1String(" AND "));
    return f;
}

QString dayRangeLiteral(const QString& expr, const QDate& first, const QDate& last) {
    // The one stored form of a date: SQLite compares it as text, PostgreSQL reads it as a timestamp.
    const auto literal = [](const QDate& d) {
        return QLatin1Char('\'') + d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00'");
    };
    QStringList parts;
    if (first.isValid())
        parts << QStringLiteral("%1 >= %2").arg(expr, literal(first));
    if (last.isValid())
        parts << QStringLiteral("%1 < %2").arg(expr, literal(last.addDays(1)));
    return parts.join(QLatin1String(" AND "));
}

Fragment dateEquals(const QString& expr, const QString& value) {
    const QString text = value.trimmed();
    if (text.isEmpty())
        return {QStringLiteral("%1 IS NULL").arg(expr), {}};
    const QDateTime dt = values::parseDateText(text);
    if (!dt.isValid())
        throw DbError(DbError::BadArgument, kSource, QStringLiteral("Not a date: %1").arg(value));
    return dateIs(expr, dt, hasTime(text));
}

Fragment dateContains(const QString& expr, const QString& value, Engine engine) {
    const QString text = value.trimmed();
    const QDateTime dt = values::parseDateText(text);
    if (dt.isValid())
        return dateIs(expr, dt, hasTime(text));
    return {QStringLiteral("coalesce(%1, '') LIKE ?").arg(dateText(expr, engine)),
            {contains(likePattern(value, engine))}};
}

namespace {

// A statement's text cut into what selectItems needs to see.
struct Piece {
    enum Kind { Word, Quoted, Open, Close, Comma, Other } kind = Other;
    qsizetype start = 0;
    qsizetype end = 0;  // one past the last character
};

QList<Piece> pieces(const QString& sql) {
    QList<Piece> out;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    // Past a quoted text starting at i (a doubled quote stays inside).
    const auto pastQuoted = [&](QChar quote) {
        ++i;
        while (i < n) {
            if (sql.at(i) == quote) {
                if (i + 1 < n && sql.at(i + 1) == quote) {
                    i += 2;
                    continue;
                }
                ++i;
                return;
            }
            ++i;
        }
    };
    while (i < n) {
        const QChar c = sql.at(i);
        const qsizetype start = i;
        Piece::Kind kind = Piece::Other;
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            pastQuoted(c);
            kind = c == QLatin1Char('"') ? Piece::Quoted : Piece::Other;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            while (i < n && (sql.at(i).isLetterOrNumber() || sql.at(i) == QLatin1Char('_')))
                ++i;
            kind = Piece::Word;
        } else {
            ++i;
            kind = c == QLatin1Char('(')   ? Piece::Open
                   : c == QLatin1Char(')') ? Piece::Close
                   : c == QLatin1Char(',') ? Piece::Comma
                                           : Piece::Other;
        }
        out.append(Piece{kind, start, i});
    }
    return out;
}

// The name a quoted or plain identifier stands for.
QString unquoted(const QString& text) {
    if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
        return text.mid(1, text.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
    return text;
}

}  // namespace

QList<SelectItem> selectItems(const QString& sql) {
    const QList<Piece> p = pieces(sql);
    const auto text = [&](const Piece& x) { return sql.mid(x.start, x.end - x.start); };
    const auto isWord = [&](qsizetype i, const char* word) {
        return i < p.size() && p.at(i).kind == Piece::Word &&
               text(p.at(i)).compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    };
    // The outermost SELECT and the list after it, up to the outermost FROM.
    qsizetype first = -1;
    int depth = 0;
    for (qsizetype i = 0; i < p.size() && first < 0; ++i) {
        depth += p.at(i).kind == Piece::Open ? 1 : p.at(i).kind == Piece::Close ? -1 : 0;
        if (depth == 0 && isWord(i, "select"))
            first = i + 1;
    }
    if (first < 0)
        return {};
    if (isWord(first, "distinct") || isWord(first, "all"))
        ++first;
    QList<SelectItem> items;
    qsizetype itemStart = first;
    depth = 0;
    const auto endItem = [&](qsizetype end) {  // the pieces [itemStart, end)
        if (end <= itemStart)
            return;
        qsizetype exprEnd = end;
        QString name;
        for (qsizetype j = end - 2; j >= itemStart; --j)
            if (isWord(j, "as")) {
                int d = 0;
                for (qsizetype k = itemStart; k < j; ++k)
                    d += p.at(k).kind == Piece::Open ? 1 : p.at(k).kind == Piece::Close ? -1 : 0;
                if (d == 0) {
                    exprEnd = j;
                    name = unquoted(text(p.at(end - 1)));
                    break;
                }
            }
        const QString expression =
            sql.mid(p.at(itemStart).start, p.at(exprEnd - 1).end - p.at(itemStart).start).trimmed();
        if (name.isEmpty() && (end - itemStart) % 2 == 1) {
            // A plain (possibly dotted) column: its last part names the result column.
            bool plain = true;
            for (qsizetype k = itemStart; k < end; ++k)
                plain = plain && ((k - itemStart) % 2 == 0
                                      ? p.at(k).kind == Piece::Word || p.at(k).kind == Piece::Quoted
                                      : text(p.at(k)) == QLatin1String("."));
            if (plain)
                name = unquoted(text(p.at(end - 1)));
        }
        items.append(SelectItem{expression, name});
    };
    for (qsizetype i = first; i < p.size(); ++i) {
        const Piece::Kind k = p.at(i).kind;
        if (k == Piece::Open)
            ++depth;
        else if (k == Piece::Close)
            --depth;
        if (depth != 0)
            continue;
        if (k == Piece::Comma) {
            endItem(i);
            itemStart = i + 1;
        } else if (isWord(i, "from")) {
            endItem(i);
            return items;
        }
    }
    endItem(p.size());
    return items;
}

QString idColumnDdl(Engine engine) {
    return engine == Engine::PostgreSQL
               ? QStringLiteral("INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY")
               : QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
}

QString lockForWrite(const QString& table, Engine engine) {
    return engine == Engine::PostgreSQL
               ? QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE").arg(table)
               : QStringLiteral("UPDATE %1 SET id = id WHERE 1 = 0").arg(table);
}

}  // namespace orvo::db::Sql
