/*
 * Finds out which column each "?" of an SQL statement belongs to by looking at the tokens around
 * it, without a full parse. tokenize() reduces the text to a flat list in which comments are gone
 * and literals are opaque, and the other functions work on indexes into that list. targetColumns()
 * tries the patterns it knows in turn and leaves the column empty when none fits. isDefinition()
 * needs just the first token.
 */
#include "platform/db/Placeholders.h"

#include <QList>

namespace orvo::db::placeholders {

namespace {

struct Token {
    enum Kind { Name, Param, Open, Close, Comma, Compare, Other } kind = Other;
    QString text;  // names in lower case, without quotes; the last part of a dotted name
};

bool isNameStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}
bool isNamePart(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Unclosed comments, literals and quoted names run to the end of the text instead of failing. A
// "?" inside any of them is swallowed with the rest and gives no Param token.
QList<Token> tokenize(const QString& sql) {
    QList<Token> out;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    auto push = [&](Token::Kind kind, const QString& text = QString()) { out.append(Token{kind, text}); };
    while (i < n) {
        const QChar c = sql.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char('\'')) {
            // A literal; a doubled quote inside it is part of it.
            ++i;
            while (i < n) {
                if (sql.at(i) == QLatin1Char('\'')) {
                    if (i + 1 < n && sql.at(i + 1) == QLatin1Char('\'')) {
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            // Steps over the closing quote. After an unclosed literal i ends at n + 1, which still
            // ends the outer loop.
            ++i;
            push(Token::Other);
        } else if (c == QLatin1Char('"') || isNameStart(c)) {
            // A name, possibly quoted and dotted: only its last part counts.
            QString part;
            // Each pass reads one part and overwrites the last, so t."madeDate" leaves madeDate,
            // which is pushed as madedate.
            for (;;) {
                if (i < n && sql.at(i) == QLatin1Char('"')) {
                    const qsizetype end = sql.indexOf(QLatin1Char('"'), i + 1);
                    part = sql.mid(i + 1, (end < 0 ? n : end) - i - 1);
                    i = end < 0 ? n : end + 1;
                } else {
                    const qsizetype start = i;
                    while (i < n && isNamePart(sql.at(i)))
                        ++i;
                    part = sql.mid(start, i - start);
                }
                // The dot is followed only if another name starts behind it; otherwise it is left
                // to become an Other token.
                if (i + 1 < n && sql.at(i) == QLatin1Char('.') &&
                    (sql.at(i + 1) == QLatin1Char('"') || isNameStart(sql.at(i + 1)))) {
                    ++i;
                    continue;
                }
                break;
            }
            push(Token::Name, part.toLower());
        } else if (c == QLatin1Char('?')) {
            ++i;
            push(Token::Param);
        } else if (c == QLatin1Char('(')) {
            ++i;
            push(Token::Open);
        } else if (c == QLatin1Char(')')) {
            ++i;
            push(Token::Close);
        } else if (c == QLatin1Char(',')) {
            ++i;
            push(Token::Comma);
        } else if (c == QLatin1Char('=') || c == QLatin1Char('<') || c == QLatin1Char('>') ||
                   (c == QLatin1Char('!') && i + 1 < n && sql.at(i + 1) == QLatin1Char('='))) {
            // Takes "<=", "<>", ">=" and "!=" as one token, so the column stays exactly two tokens
            // away from the placeholder.
            qsizetype start = i++;
            while (i < n && (sql.at(i) == QLatin1Char('=') || sql.at(i) == QLatin1Char('>')))
                ++i;
            push(Token::Compare, sql.mid(start, i - start));
        } else if (c.isDigit()) {
            // Letters are taken along with the digits, or 1e5 would leave a name "e5" that could
            // pass for a column.
            while (i < n && (sql.at(i).isLetterOrNumber() || sql.at(i) == QLatin1Char('.')))
                ++i;
            push(Token::Other);
        } else {
            ++i;
            push(Token::Other);
        }
    }
    return out;
}

bool isKeyword(const Token& t, const char* word) {
    return t.kind == Token::Name && t.text == QLatin1String(word);
}

// A column name: a name that is not a keyword of an expression and is not a function's name.
bool isColumnAt(const QList<Token>& t, qsizetype i) {
    // Callers pass offsets such as i - 2 without checking them, so an index outside the list
    // simply means no column.
    if (i < 0 || i >= t.size() || t.at(i).kind != Token::Name)
        return false;
    static const QStringList keywords{"and",     "or",   "not",    "null",  "is",   "in",
                                      "between", "like", "select", "where", "set",  "on",
                                      "when",    "then", "else",   "case",  "end",  "values",
                                      "having",  "by",   "all",    "any",   "some", "exists"};
    if (keywords.contains(t.at(i).text))
        return false;
    // A name followed by "(" is a function: in "? = lower(a)" the token lower is not a column.
    return !(i + 1 < t.size() && t.at(i + 1).kind == Token::Open);
}

// The index of the `(` that encloses token i, or -1.
qsizetype enclosingOpen(const QList<Token>& t, qsizetype i) {
    int depth = 0;
    for (qsizetype j = i - 1; j >= 0; --j) {
        if (t.at(j).kind == Token::Close)
            ++depth;
        else if (t.at(j).kind == Token::Open && depth-- == 0)
            return j;
    }
    return -1;
}

// The columns of `INSERT INTO name (a, b, ...) VALUES`, or an empty list.
QStringList insertColumns(const QList<Token>& t, qsizetype* valuesAt) {
    if (t.size() < 4 || !isKeyword(t.at(0), "insert") || !isKeyword(t.at(1), "into") ||
        t.at(2).kind != Token::Name || t.at(3).kind != Token::Open)
        return {};
    QStringList columns;
    qsizetype i = 4;
    for (; i < t.size() && t.at(i).kind != Token::Close; ++i) {
        // Anything but names and commas in the list makes it unusable, since the values are later
        // matched to it by position.
        if (t.at(i).kind == Token::Name)
            columns << t.at(i).text;
        else if (t.at(i).kind != Token::Comma)
            return {};
    }
    if (i + 1 >= t.size() || !isKeyword(t.at(i + 1), "values"))
        return {};
    *valuesAt = i + 1;
    return columns;
}

}  // namespace

QStringList targetColumns(const QString& sql) {
    const QList<Token> t = tokenize(sql);
    QStringList out;
    // Stays -1 unless insertColumns() finds both a column list and VALUES, which switches off the
    // VALUES case below.
    qsizetype valuesAt = -1;
    const QStringList inserted = insertColumns(t, &valuesAt);
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t.at(i).kind != Token::Param)
            continue;
        // Stays empty if no pattern fits and is still added to the list, so entry k belongs to the
        // k-th "?".
        QString column;
        const bool compareBefore = i >= 1 && t.at(i - 1).kind == Token::Compare;
        const bool compareAfter = i + 1 < t.size() && t.at(i + 1).kind == Token::Compare;
        if (compareBefore && isColumnAt(t, i - 2)) {
            column = t.at(i - 2).text;
        } else if (compareAfter && isColumnAt(t, i + 2)) {
            column = t.at(i + 2).text;
        } else if (i >= 1 && isKeyword(t.at(i - 1), "between") && isColumnAt(t, i - 2)) {
            column = t.at(i - 2).text;
        } else if (i >= 3 && isKeyword(t.at(i - 1), "and") && t.at(i - 2).kind == Token::Param &&
                   isKeyword(t.at(i - 3), "between") && isColumnAt(t, i - 4)) {
            column = t.at(i - 4).text;
        } else if (const qsizetype open = enclosingOpen(t, i); open >= 0) {
            if (open >= 2 && isKeyword(t.at(open - 1), "in") && isColumnAt(t, open - 2)) {
                // Each "?" directly inside the list gets the same column, however many stand
                // before it.
                column = t.at(open - 2).text;
            } else if (valuesAt >= 0 && open > valuesAt && enclosingOpen(t, open) < 0) {
                // A row of VALUES: the placeholder's place among the row's items names the column.
                const bool alone = t.at(i - 1).kind == Token::Open || t.at(i - 1).kind == Token::Comma;
                // The "?" must be a whole item: in "VALUES (? + 1)" it is part of an expression
                // and names no column.
                const bool ends = i + 1 < t.size() &&
                                  (t.at(i + 1).kind == Token::Close || t.at(i + 1).kind == Token::Comma);
                if (alone && ends) {
                    // Commas inside nested parentheses do not separate items. In "VALUES (f(1, 2),
                    // ?)" the count is 1, so the second column is taken. Counting starts at the
                    // row's own "(", so later rows begin again at 0.
                    int item = 0, depth = 0;
                    for (qsizetype j = open + 1; j < i; ++j) {
                        if (t.at(j).kind == Token::Open)
                            ++depth;
                        else if (t.at(j).kind == Token::Close)
                            --depth;
                        else if (t.at(j).kind == Token::Comma && depth == 0)
                            ++item;
                    }
                    // value() gives an empty text when the row has more items than the column
                    // list.
                    column = inserted.value(item);
                }
            }
        }
        out << column;
    }
    return out;
}

bool isDefinition(const QString& sql) {
    const QList<Token> t = tokenize(sql);
    // Comments and blanks before the first word do not matter, as tokenize() has dropped them. An
    // empty statement is no definition.
    return !t.isEmpty() &&
           (isKeyword(t.first(), "create") || isKeyword(t.first(), "alter") || isKeyword(t.first(), "drop"));
}

}  // namespace orvo::db::placeholders
