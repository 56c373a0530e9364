#include "platform/pivot/ReadOnlyQuery.h"

#include <QRegularExpression>

#include <functional>

namespace orvo::pivot {

namespace {

bool isIdentChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// The end of the quoted text that starts at `start` (past its closing quote; a doubled quote stands
// for one inside), or the end of the text when it is left open (*closed false).
qsizetype quotedEnd(const QString& sql, qsizetype start, bool backslashEscapes, bool* closed) {
    const QChar quote = sql.at(start);
    const qsizetype n = sql.size();
    qsizetype k = start + 1;
    *closed = false;
    while (k < n) {
        const QChar ch = sql.at(k);
        if (backslashEscapes && ch == QLatin1Char('\\')) {
            k += 2;
            continue;
        }
        if (ch == quote) {
            if (k + 1 < n && sql.at(k + 1) == quote) {
                k += 2;
                continue;
            }
            *closed = true;
            return k + 1;
        }
        ++k;
    }
    return n;
}

// The statement with everything its lexer does not read as code blanked out, position for
// position: comments become blanks, strings and quoted names '#' (a mark that is neither a blank,
// a semicolon nor part of a word, so that a statement ending in a quoted name or a string keeps
// its end); ok false when a quote or comment is left open or the text uses a form the check does
// not read (dollar quoting, positional parameters).
struct Masked {
    QString code;
    bool ok = true;
};

Masked mask(const QString& sql, db::Engine engine, bool backslashInEveryString) {
    const bool pg = engine == db::Engine::PostgreSQL;
    Masked m;
    m.code = sql;
    const qsizetype n = sql.size();
    auto fill = [&](qsizetype from, qsizetype to, QChar with) {
        for (qsizetype k = from; k < to && k < n; ++k)
            m.code[k] = with;
    };
    auto blank = [&](qsizetype from, qsizetype to) { fill(from, to, QLatin1Char(' ')); };
    auto quoted = [&](qsizetype from, qsizetype to) { fill(from, to, QLatin1Char('#')); };
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        const QChar next = i + 1 < n ? sql.at(i + 1) : QChar();
        const QChar prev = i > 0 ? sql.at(i - 1) : QChar();
        if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            end = end < 0 ? n : end;
            blank(i, end);
            i = end;
            continue;
        }
        if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            // PostgreSQL nests block comments; SQLite ends one at the first "*/".
            int depth = 1;
            qsizetype k = i + 2;
            while (k < n && depth > 0) {
                if (sql.at(k) == QLatin1Char('*') && k + 1 < n && sql.at(k + 1) == QLatin1Char('/')) {
                    --depth;
                    k += 2;
                } else if (pg && sql.at(k) == QLatin1Char('/') && k + 1 < n &&
                           sql.at(k + 1) == QLatin1Char('*')) {
                    ++depth;
                    k += 2;
                } else {
                    ++k;
                }
            }
            if (depth > 0)
                m.ok = false;
            blank(i, k);
            i = k;
            continue;
        }
        const bool stringQuote = c == QLatin1Char('\'');
        if (stringQuote || c == QLatin1Char('"') || (!pg && c == QLatin1Char('`'))) {
            // PostgreSQL's E'...' strings take backslash escapes; with standard_conforming_strings
            // off every string does. Quoted names never do.
            const bool eString = pg && (prev == QLatin1Char('e') || prev == QLatin1Char('E')) &&
                                 (i < 2 || !isIdentChar(sql.at(i - 2)));
            const bool escapes = stringQuote && pg && (backslashInEveryString || eString);
            bool closed = false;
            const qsizetype k = quotedEnd(sql, i, escapes, &closed);
            if (!closed)
                m.ok = false;
            quoted(i, k);
            i = k;
            continue;
        }
        if (!pg && c == QLatin1Char('[')) {
            const qsizetype end = sql.indexOf(QLatin1Char(']'), i + 1);
            if (end < 0)
                m.ok = false;
            const qsizetype k = end < 0 ? n : end + 1;
            quoted(i, k);
            i = k;
            continue;
        }
        if (pg && c == QLatin1Char('$') && !isIdentChar(prev)) {
            m.ok = false;  // dollar-quoted text or a positional parameter
            ++i;
            continue;
        }
        ++i;
    }
    return m;
}

// The length of the statement without what trails it: blanks, comments and semicolons.
qsizetype statementEnd(const QString& code) {
    qsizetype end = code.size();
    while (end > 0 && (code.at(end - 1).isSpace() || code.at(end - 1) == QLatin1Char(';')))
        --end;
    return end;
}

QString checkReading(const Masked& m) {
    if (!m.ok)
        return onlySelectMessage();
    const QString code = m.code.left(statementEnd(m.code));
    if (code.contains(QLatin1Char(';')))
        return onlySelectMessage();
    static const QRegularExpression first(QStringLiteral("^\\s*([A-Za-z_]+)"));
    const QRegularExpressionMatch word = first.match(code);
    if (!word.hasMatch() || word.captured(1).compare(QLatin1String("select"), Qt::CaseInsensitive) != 0)
        return onlySelectMessage();
    // SELECT ... INTO creates a table. WITH, wherever it stands (a sub-query may hold one), can
    // recurse without end.
    static const QRegularExpression refusedWord(QStringLiteral("(?<![\\w$])(into|with)(?![\\w$])"),
                                                QRegularExpression::CaseInsensitiveOption);
    if (refusedWord.match(code).hasMatch())
        return onlySelectMessage();
    return {};
}

}  // namespace

QString onlySelectMessage() {
    return QStringLiteral("数据分析只能运行一条 SELECT 查询语句，该查询未被执行。");
}

QString checkSingleSelect(const QString& sql, db::Engine engine) {
    QString why = checkReading(mask(sql, engine, false));
    if (why.isEmpty() && engine == db::Engine::PostgreSQL)
        why = checkReading(mask(sql, engine, true));
    return why;
}

QString statementText(const QString& sql, db::Engine engine) {
    return sql.left(statementEnd(mask(sql, engine, false).code));
}

namespace {

// Checks the statement and hands its text to `run` inside a read-only transaction of the
// connection, which is rolled back afterwards (an open one first).
void withReadOnly(db::Connection& cn, const QString& sql, const std::function<void(const QString&)>& run) {
    const QString why = checkSingleSelect(sql, cn.engine());
    if (!why.isEmpty())
        throw QueryRefused(why);
    const QString statement = statementText(sql, cn.engine());
    cn.rollbackTrans();
    const bool sqlite = cn.engine() == db::Engine::SQLite;
    if (sqlite)
        cn.execute(QStringLiteral("PRAGMA query_only = 1"));
    auto restore = [&] {
        cn.rollbackTrans();
        if (sqlite) {
            try {
                cn.execute(QStringLiteral("PRAGMA query_only = 0"));
            } catch (const db::DbError&) {
                // The connection is gone; nothing is left to restore.
            }
        }
    };
    try {
        cn.beginReadTrans();
        if (!sqlite)
            cn.execute(QStringLiteral("SET TRANSACTION READ ONLY"));
        run(statement);
        restore();
    } catch (...) {
        restore();
        throw;
    }
}

}  // namespace

db::Recordset runReadOnly(db::Connection& cn, const QString& sql) {
    db::Recordset rs;
    withReadOnly(cn, sql, [&](const QString& statement) { rs = cn.query(statement); });
    return rs;
}

void readReadOnly(db::Connection& cn, const QString& sql,
                  const std::function<void(const QList<db::Field>&)>& columns,
                  const std::function<bool(const db::RawRow&)>& row) {
    withReadOnly(cn, sql, [&](const QString& statement) { cn.readRows(statement, columns, row); });
}

}  // namespace orvo::pivot
