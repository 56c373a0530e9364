/*
 * Keeps a table of rows in memory with a cursor, a filter, a sort order and paging. m_rows holds
 * the rows in stored order, while m_view lists the indexes of the visible ones in display order;
 * m_pos is a place in m_view, not in m_rows. setFilter() and setSort() check their text, then
 * rebuildView() makes the list afresh and puts the cursor on the first row. Edits, additions and
 * deletions work on both lists directly without rebuilding. After a deletion m_onDeleted marks
 * that the cursor stands on no row until it is moved.
 */
#include "platform/db/Recordset.h"

#include "platform/db/Values.h"

#include <algorithm>

namespace orvo::db {

namespace {

const QString kSource = QStringLiteral("ORVO.Recordset");

[[noreturn]] void fail(int number, const QString& description) {
    throw DbError(number, kSource, description);
}

bool isWildcard(QChar c) {
    return c == QLatin1Char('%') || c == QLatin1Char('*');
}

}  // namespace

// adBoolean is not in the list, so the filter parser names it separately where a yes/no field
// takes numbers.
bool isNumericType(int type) {
    switch (type) {
        case adSmallInt:
        case adInteger:
        case adSingle:
        case adDouble:
        case adCurrency:
        case adUnsignedTinyInt:
        case adBigInt:
        case adNumeric:
            return true;
        default:
            return false;
    }
}

bool isTextType(int type) {
    switch (type) {
        case adChar:
        case adWChar:
        case adVarChar:
        case adLongVarChar:
        case adVarWChar:
            return true;
        default:
            return false;
    }
}

bool isDateType(int type) {
    return type == adDBTimeStamp;
}

// ---------------------------------------------------------------------------------------------
// Filter: parsed once against the columns, then evaluated on each row.
//
//   expr   := term { OR term }          term := factor { AND factor }
//   factor := "(" expr ")" | field op value
//   op     := = | <> | < | > | <= | >= | LIKE
//   value  := 'text' (quotes doubled) | #date# | number | NULL
// A field name is matched against the recordset's own names (so names holding blanks or brackets
// work), or written in [brackets].

struct Recordset::Filter {
    enum class Op { Eq, Ne, Lt, Gt, Le, Ge, Like };
    enum class Kind { Or, And, Cond };
    // One node of the parsed filter. Or and And nodes use left and right; a Cond node is a leaf
    // and uses the remaining fields.
    struct Node {
        Kind kind = Kind::Cond;
        std::unique_ptr<Node> left, right;
        // parseCondition() sets it before the node is used; eval() reads the row at this index
        // without checking it.
        int column = -1;
        Op op = Op::Eq;
        bool isNull = false;  // `= NULL` / `<> NULL`
        QVariant literal;     // already brought to the column's type
        // like: the pattern without its outer wildcards
        QString core;
        bool anyBefore = false, anyAfter = false;
    };
    std::unique_ptr<Node> root;

    bool matches(const QVariantList& row) const { return eval(root.get(), row); }

    // Walks the tree from the root. The right side is evaluated only when the left one has not
    // settled the result.
    static bool eval(const Node* n, const QVariantList& row) {
        switch (n->kind) {
            case Kind::Or:
                return eval(n->left.get(), row) || eval(n->right.get(), row);
            case Kind::And:
                return eval(n->left.get(), row) && eval(n->right.get(), row);
            case Kind::Cond:
                break;
        }
        const QVariant& v = row.at(n->column);
        const bool vNull = !v.isValid() || v.isNull();
        if (n->isNull)
            return n->op == Op::Eq ? vNull : !vNull;
        // A null value fails each comparison, "<>" included: Name <> 'x' does not show rows whose
        // Name is null. They are reached with "= NULL".
        if (vNull)
            return false;
        if (n->op == Op::Like) {
            QString text = values::asText(v);
            // Without a wildcard at the end, trailing blanks of the value are ignored, so '%son'
            // also finds "Johnson" padded with blanks. With one, they belong to the text the
            // wildcard covers.
            if (!n->anyAfter) {
                qsizetype e = text.size();
                while (e > 0 && text.at(e - 1).isSpace())
                    --e;
                text.truncate(e);
            }
            if (n->anyBefore && n->anyAfter)
                return text.contains(n->core, Qt::CaseInsensitive);
            if (n->anyBefore)
                return text.endsWith(n->core, Qt::CaseInsensitive);
            if (n->anyAfter)
                return text.startsWith(n->core, Qt::CaseInsensitive);
            return text.compare(n->core, Qt::CaseInsensitive) == 0;
        }
        const int c = values::compare(v, n->literal);
        switch (n->op) {
            case Op::Eq:
                return c == 0;
            case Op::Ne:
                return c != 0;
            case Op::Lt:
                return c < 0;
            case Op::Gt:
                return c > 0;
            case Op::Le:
                return c <= 0;
            case Op::Ge:
                return c >= 0;
            // Like has returned above; the case stands here so that the switch names each
            // operator.
            case Op::Like:
                break;
        }
        return false;
    }
};

namespace {

// Recursive-descent parser for the grammar above. The methods share the position i, and each one
// leaves it behind what it has consumed. It holds references, so the filter text and the field
// list must outlive it.
struct FilterParser {
    using Filter = Recordset::Filter;
    using Node = Filter::Node;

    const QString& s;
    const QList<Field>& fields;
    qsizetype i = 0;

    // Throws with the whole filter text in the message. As it does not return, callers go on below
    // without a branch of their own.
    [[noreturn]] void refuse(const QString& why) const {
        fail(DbError::BadArgument, QStringLiteral("The filter cannot be used (%1): %2").arg(why, s));
    }

    void skipBlanks() {
        while (i < s.size() && s.at(i).isSpace())
            ++i;
    }
    bool atEnd() {
        skipBlanks();
        return i >= s.size();
    }
    static bool isDelimiter(QChar c) { return c.isSpace() || QStringLiteral("()=<>'#[]").contains(c); }
    // The next bare word (not consumed).
    QString peekWord() {
        // The blanks are consumed although the word is not. takeKeyword() and parseValue() depend
        // on this when they add the word's length to i.
        skipBlanks();
        qsizetype j = i;
        while (j < s.size() && !isDelimiter(s.at(j)))
            ++j;
        return s.mid(i, j - i);
    }
    // Compares the whole word, so a word such as "order" is not taken for "or".
    bool takeKeyword(const char* kw) {
        const QString w = peekWord();
        if (w.compare(QLatin1String(kw), Qt::CaseInsensitive) != 0)
            return false;
        i += w.size();
        return true;
    }

    // Operands joined by keyword, grouped from the left: a or b or c = (a or b) or c.
    template <typename Operand>
    std::unique_ptr<Node> parseChain(const char* keyword, Filter::Kind kind, Operand operand) {
        auto left = operand();
        // The tree so far becomes the left child of a new node, and operand() reads the right one.
        // A keyword with nothing behind it is refused by parseFactor().
        while (takeKeyword(keyword)) {
            auto n = std::make_unique<Node>();
            n->kind = kind;
            n->left = std::move(left);
            n->right = operand();
            left = std::move(n);
        }
        return left;
    }

    // Or is the outer level and And the inner one, so And binds tighter: a = 1 or b = 2 and c = 3
    // is read as a = 1 or (b = 2 and c = 3).
    std::unique_ptr<Node> parseExpr() {
        return parseChain("or", Filter::Kind::Or, [this] { return parseTerm(); });
    }

    std::unique_ptr<Node> parseTerm() {
        return parseChain("and", Filter::Kind::And, [this] { return parseFactor(); });
    }

    std::unique_ptr<Node> parseFactor() {
        skipBlanks();
        if (i >= s.size())
            refuse(QStringLiteral("a condition is missing"));
        // Fields are tried before "(", so a field whose own name begins with a parenthesis can
        // still be written plainly. matchField() reads the character at i at once, hence the end
        // check above.
        const int column = matchField();
        if (column < 0 && s.at(i) == QLatin1Char('(')) {
            ++i;
            auto inner = parseExpr();
            skipBlanks();
            if (i >= s.size() || s.at(i) != QLatin1Char(')'))
                refuse(QStringLiteral("a \")\" is missing"));
            ++i;
            return inner;
        }
        if (column < 0)
            refuse(QStringLiteral("no such field"));
        return parseCondition(column);
    }

    // The longest field name written at the current position, ending at a blank or an operator;
    // or a [bracketed] name. Consumes it.
    int matchField() {
        if (s.at(i) == QLatin1Char('[')) {
            const qsizetype close = s.indexOf(QLatin1Char(']'), i + 1);
            if (close < 0)
                refuse(QStringLiteral("a \"]\" is missing"));
            // A bracketed name must match a field in full, letter case aside. There is no fallback
            // to the plain search: an unknown name is refused here.
            const QString name = s.mid(i + 1, close - i - 1).trimmed();
            for (int f = 0; f < fields.size(); ++f) {
                if (fields.at(f).name.compare(name, Qt::CaseInsensitive) == 0) {
                    i = close + 1;
                    return f;
                }
            }
            refuse(QStringLiteral("no such field"));
        }
        int best = -1;
        qsizetype bestLen = 0;
        for (int f = 0; f < fields.size(); ++f) {
            const QString& name = fields.at(f).name;
            // Only a longer name replaces the best one. With fields "Name" and "Name 2", the text
            // "Name 2 = 5" first fits "Name", then "Name 2" wins with 6 characters over 4. Of two
            // fields with the same name the first is taken.
            if (name.isEmpty() || name.size() <= bestLen)
                continue;
            if (s.mid(i, name.size()).compare(name, Qt::CaseInsensitive) != 0)
                continue;
            const qsizetype after = i + name.size();
            // Keeps "Name" from matching the start of "Names = 1". The end of the text is accepted
            // too, and the missing operator is then reported later.
            if (after < s.size() && !s.at(after).isSpace() && !QStringLiteral("=<>").contains(s.at(after)))
                continue;
            best = f;
            bestLen = name.size();
        }
        if (best >= 0)
            i += bestLen;
        return best;
    }

    std::unique_ptr<Node> parseCondition(int column) {
        auto n = std::make_unique<Node>();
        n->column = column;
        skipBlanks();
        if (takeKeyword("like")) {
            n->op = Filter::Op::Like;
        } else {
            // The two-character operators come first; otherwise "<=" would be taken as "<" and the
            // "=" left over as the value.
            static const QList<QPair<QString, Filter::Op>> ops = {
                {QStringLiteral("<="), Filter::Op::Le}, {QStringLiteral(">="), Filter::Op::Ge},
                {QStringLiteral("<>"), Filter::Op::Ne}, {QStringLiteral("="), Filter::Op::Eq},
                {QStringLiteral("<"), Filter::Op::Lt},  {QStringLiteral(">"), Filter::Op::Gt}};
            bool found = false;
            for (const auto& [text, op] : ops) {
                if (s.mid(i, text.size()) == text) {
                    n->op = op;
                    i += text.size();
                    found = true;
                    break;
                }
            }
            if (!found)
                refuse(QStringLiteral("an operator is missing"));
        }
        parseValue(*n);
        return n;
    }

    // Reads the value in the form it is written in, text, #date# or bare word, and then brings it
    // to the field's type once, so that eval() need not convert it for each row.
    void parseValue(Node& n) {
        skipBlanks();
        if (i >= s.size())
            refuse(QStringLiteral("a value is missing"));
        const int type = fields.at(n.column).type;
        enum { Text, Date, Number } kind;
        QString raw;
        if (s.at(i) == QLatin1Char('\'')) {
            ++i;
            bool closed = false;
            while (i < s.size()) {
                if (s.at(i) == QLatin1Char('\'')) {
                    // A doubled quote stands for one: 'O''Brien' gives O'Brien.
                    if (i + 1 < s.size() && s.at(i + 1) == QLatin1Char('\'')) {
                        raw += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                raw += s.at(i++);
            }
            if (!closed)
                refuse(QStringLiteral("a quote is not closed"));
            kind = Text;
        } else if (s.at(i) == QLatin1Char('#')) {
            const qsizetype close = s.indexOf(QLatin1Char('#'), i + 1);
            if (close < 0)
                refuse(QStringLiteral("a \"#\" is not closed"));
            raw = s.mid(i + 1, close - i - 1);
            i = close + 1;
            kind = Date;
        } else {
            raw = peekWord();
            if (raw.isEmpty())
                refuse(QStringLiteral("a value is missing"));
            i += raw.size();
            // A bare NULL is a test of its own and needs no literal. In quotes, 'null' is ordinary
            // text and does not get here.
            if (raw.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0) {
                if (n.op != Filter::Op::Eq && n.op != Filter::Op::Ne)
                    refuse(QStringLiteral("NULL only with = or <>"));
                n.isNull = true;
                return;
            }
            bool ok = false;
            // Checks only that the word is a number, with a decimal point whatever the system's
            // locale; the conversion for the field comes further down.
            QLocale::c().toDouble(raw, &ok);
            if (!ok)
                refuse(QStringLiteral("a value is neither text, a number nor a date"));
            kind = Number;
        }

        if (n.op == Filter::Op::Like) {
            if (kind != Text)
                refuse(QStringLiteral("LIKE needs a quoted pattern"));
            QString core = raw;
            // Cuts one wildcard off each end and remembers it: '%son%' leaves "son" with both
            // flags set. For a lone '%' the first step empties core and sets anyBefore; as each
            // text ends with an empty one, the condition holds for each value that is not null.
            if (!core.isEmpty() && isWildcard(core.front())) {
                n.anyBefore = true;
                core.remove(0, 1);
            }
            if (!core.isEmpty() && isWildcard(core.back())) {
                n.anyAfter = true;
                core.chop(1);
            }
            // eval() can only compare a start, an end, a part or the whole text, so a pattern such
            // as 'a%b' is refused.
            if (std::any_of(core.begin(), core.end(), isWildcard))
                refuse(QStringLiteral("a wildcard inside a pattern"));
            n.core = core;
            return;
        }

        if (kind == Date) {
            const QDateTime dt = values::parseDateTime(raw);
            if (!dt.isValid())
                refuse(QStringLiteral("not a date"));
            if (isNumericType(type) || type == adBoolean)
                refuse(QStringLiteral("a date for a number field"));
            // For a text field the date stays as it was written between the "#" signs; otherwise
            // the parsed date and time is the literal.
            n.literal = isTextType(type) ? QVariant(raw) : QVariant(dt);
            return;
        }
        // The written form does not matter here: Qty = '5' is accepted as well as Qty = 5, as long
        // as the text is a number.
        if (isNumericType(type) || type == adBoolean) {
            const auto d = values::parseNumber(raw);
            if (!d)
                refuse(QStringLiteral("not a number"));
            n.literal = *d;
            return;
        }
        // A date may stand in quotes or in "#" signs, but a bare number is refused.
        if (isDateType(type)) {
            if (kind == Number)
                refuse(QStringLiteral("a number for a date field"));
            const QDateTime dt = values::parseDateTime(raw);
            if (!dt.isValid())
                refuse(QStringLiteral("not a date"));
            n.literal = dt;
            return;
        }
        n.literal = raw;  // text fields (and others) compare as text
    }
};

}  // namespace

// ---------------------------------------------------------------------------------------------

Recordset::Recordset() = default;

Recordset::Recordset(const QList<Field>& fields) {
    open(fields);
}

bool Recordset::isOpen() const {
    return m_open;
}

// Starts from nothing: earlier rows, filter and sort are dropped by close(). The page size is
// kept.
void Recordset::open(const QList<Field>& fields) {
    close();
    m_open = true;
    m_fields = fields;
}

void Recordset::close() {
    m_open = false;
    m_fields.clear();
    m_rows.clear();
    m_view.clear();
    m_pos = 0;
    m_onDeleted = false;
    m_filterText.clear();
    m_sortText.clear();
    m_sortKeys.clear();
    m_filter.reset();
}

// Unlike open(), this leaves rows, filter, sort and cursor alone. The filter and the sort keys
// refer to columns by index, so those indexes must still mean the same fields afterwards.
void Recordset::setFields(const QList<Field>& fields) {
    m_fields = fields;
    m_open = true;
}

int Recordset::fieldCount() const {
    return m_fields.size();
}

// Also serves as the index check for value(), valueAt(), setValue() and setFieldType(). The
// reference points into m_fields and must not be kept across a change of the fields.
const Field& Recordset::field(int index) const {
    if (index < 0 || index >= m_fields.size())
        fail(DbError::BadArgument, QStringLiteral("No field %1").arg(index));
    return m_fields.at(index);
}

QList<Field> Recordset::fields() const {
    return m_fields;
}

int Recordset::fieldIndex(const QString& name) const {
    // Names of another length never match, letter case ignored or not: only the others are compared.
    for (int f = 0; f < m_fields.size(); ++f)
        if (m_fields.at(f).name.size() == name.size() &&
            m_fields.at(f).name.compare(name, Qt::CaseInsensitive) == 0)
            return f;
    return -1;
}

void Recordset::setFieldType(int index, int type, int definedSize) {
    field(index);  // checks the index
    Field& f = m_fields[index];
    f.type = type;
    // A negative size means keep the present one.
    if (definedSize >= 0)
        f.definedSize = definedSize;
    // Goes through m_rows, not m_view, so rows hidden by the filter are converted as well.
    for (QVariantList& row : m_rows)
        row[index] = values::toType(row.at(index), type);
}

// Counts the rows the filter lets through, not all that are stored.
int Recordset::recordCount() const {
    return m_view.size();
}

// With no visible rows both bof() and eof() are true. While the cursor stands on a deleted row and
// others remain, both are false.
bool Recordset::bof() const {
    return m_view.isEmpty() || (m_pos < 0 && !m_onDeleted);
}

// Deleting the last of three rows leaves m_pos at 2 with 2 rows in view; the flag holds eof() back
// until moveNext() clears it.
bool Recordset::eof() const {
    return m_view.isEmpty() || (m_pos >= m_view.size() && !m_onDeleted);
}

// Translates the cursor into an index of m_rows, or -1 before the first row, after the last and on
// a deleted one. Reading, writing and deleting all start from it.
int Recordset::currentRow() const {
    if (m_onDeleted || m_pos < 0 || m_pos >= m_view.size())
        return -1;
    return m_view.at(m_pos);
}

void Recordset::moveFirst() {
    m_onDeleted = false;
    m_pos = 0;
}

void Recordset::moveLast() {
    m_onDeleted = false;
    m_pos = m_view.isEmpty() ? 0 : m_view.size() - 1;
}

void Recordset::moveNext() {
    if (m_onDeleted) {  // the row after the deleted one already sits at its place
        m_onDeleted = false;
        return;
    }
    // Moving from the last row to EOF is allowed, and a further step throws. From BOF, where m_pos
    // is -1, the step leads to the first row.
    if (eof())
        fail(DbError::NoCurrentRecord,
             QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
    ++m_pos;
}

void Recordset::movePrevious() {
    if (m_onDeleted) {
        m_onDeleted = false;
        // m_pos already points at the row after the deleted one, so one step back gives the row
        // before it, or BOF when the deleted row was the first.
        --m_pos;
        if (m_pos < 0)
            m_pos = -1;
        return;
    }
    if (bof())
        fail(DbError::NoCurrentRecord,
             QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
    --m_pos;
    if (m_pos < -1)
        m_pos = -1;
}

int Recordset::absolutePosition() const {
    // Positions count from 1. A deleted row has none, though m_pos still holds a number, so the
    // flag is asked first.
    if (m_onDeleted)
        return PosUnknown;
    if (m_view.isEmpty() || m_pos < 0)
        return PosBOF;
    if (m_pos >= m_view.size())
        return PosEOF;
    return m_pos + 1;
}

void Recordset::setAbsolutePosition(int position) {
    if (position < 1 || position > m_view.size())
        fail(DbError::BadArgument, QStringLiteral("Position %1 is outside the records").arg(position));
    m_onDeleted = false;
    m_pos = position - 1;
}

QVariant Recordset::value(int index) const {
    const int row = currentRow();
    // The index is checked before the row, so a wrong index is reported as such even at BOF or
    // EOF.
    field(index);
    if (row < 0)
        fail(DbError::NoCurrentRecord,
             QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
    return m_rows.at(row).at(index);
}

// Reads by position in the view, counted from 1, without moving the cursor; it therefore also
// works while the current row is deleted.
QVariant Recordset::valueAt(int position, int index) const {
    field(index);
    if (position < 1 || position > m_view.size())
        fail(DbError::BadArgument, QStringLiteral("Position %1 is outside the records").arg(position));
    return m_rows.at(m_view.at(position - 1)).at(index);
}

// Turns the -1 of fieldIndex() into an error for the access by name.
int Recordset::visibleCheckedColumn(const QString& name) const {
    const int index = fieldIndex(name);
    if (index < 0)
        fail(DbError::BadArgument, QStringLiteral("No field named %1").arg(name));
    return index;
}

QVariant Recordset::value(const QString& name) const {
    return value(visibleCheckedColumn(name));
}

void Recordset::setValue(int index, const QVariant& v) {
    const int row = currentRow();
    const Field& f = field(index);
    if (row < 0)
        fail(DbError::NoCurrentRecord,
             QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
    bool ok = true;
    // The value is brought to the field's type first, and a failure throws before the row is
    // touched. The view is not rebuilt: an edited row stays visible and in its place, even if the
    // filter or sort would now treat it otherwise, until either is set again.
    QVariant stored = values::toType(v, f.type, &ok);
    if (!ok)
        fail(DbError::BadArgument, QStringLiteral("The value does not fit the field %1").arg(f.name));
    m_rows[row][index] = stored;
}

void Recordset::setValue(const QString& name, const QVariant& v) {
    setValue(visibleCheckedColumn(name), v);
}

bool Recordset::isNull(int index) const {
    const QVariant v = value(index);
    return !v.isValid() || v.isNull();
}

bool Recordset::isNull(const QString& name) const {
    return isNull(visibleCheckedColumn(name));
}

void Recordset::addNew() {
    if (!m_open)
        fail(DbError::NotOpen, QStringLiteral("The recordset is closed."));
    QVariantList row;
    row.reserve(m_fields.size());
    // One null for each field gives the row its full width, which the access by index relies on.
    for (int f = 0; f < m_fields.size(); ++f)
        row.append(QVariant());
    m_rows.append(row);
    // The new row is put at the end of the view whatever the filter and sort say, so that it can
    // be the current one and be filled in.
    m_view.append(m_rows.size() - 1);
    m_onDeleted = false;
    m_pos = m_view.size() - 1;
}

void Recordset::addNew(const QVariantList& values) {
    addNew();
    // Surplus values are ignored, and fields without a value stay null.
    for (int f = 0; f < values.size() && f < m_fields.size(); ++f)
        setValue(f, values.at(f));
}

void Recordset::deleteCurrent() {
    const int row = currentRow();
    if (row < 0)
        fail(DbError::NoCurrentRecord,
             QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
    m_rows.removeAt(row);
    m_view.removeAt(m_pos);
    // Removing a row shifts the later ones down by one, so their indexes must follow. With view 4,
    // 1, 3 and row 1 deleted, 4, 3 remain and become 3, 2.
    for (int& r : m_view)
        if (r > row)
            --r;
    m_onDeleted = true;  // stays "current" until the cursor moves
}

void Recordset::setFilter(const QString& filter) {
    std::shared_ptr<const Filter> parsed;
    if (!filter.trimmed().isEmpty()) {
        auto f = std::make_shared<Filter>();
        // The parser works on a node tree of its own, so a filter that is refused throws before
        // any member changes and the former one stays in force.
        FilterParser p{filter, m_fields};
        f->root = p.parseExpr();
        // Catches leftovers such as "a = 1 b = 2", where parseExpr() stops after the first
        // condition without an error.
        if (!p.atEnd())
            p.refuse(QStringLiteral("unexpected text after a condition"));
        parsed = std::move(f);
    }
    // A blank filter leaves parsed empty, which removes the filter and shows all rows.
    m_filter = std::move(parsed);
    m_filterText = m_filter ? filter : QString();
    rebuildView();
}

QString Recordset::filter() const {
    return m_filterText;
}

void Recordset::setSort(const QString& sort) {
    // Pairs of column index and descending flag, most important first. They are collected here and
    // stored only when all names are known, so a bad sort leaves the old one in place.
    QList<QPair<int, bool>> keys;
    const QStringList parts = sort.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (QString part : parts) {
        part = part.trimmed();
        if (part.isEmpty())
            continue;
        bool desc = false;
        // The blank in front is part of the ending, so a field called "Codedesc" is not cut. The 5
        // and 4 characters removed are the lengths of " desc" and " asc".
        if (part.endsWith(QLatin1String(" desc"), Qt::CaseInsensitive)) {
            desc = true;
            part.chop(5);
        } else if (part.endsWith(QLatin1String(" asc"), Qt::CaseInsensitive)) {
            part.chop(4);
        }
        part = part.trimmed();
        if (part.startsWith(QLatin1Char('[')) && part.endsWith(QLatin1Char(']')))
            part = part.mid(1, part.size() - 2);
        const int index = fieldIndex(part);
        if (index < 0)
            fail(DbError::BadArgument, QStringLiteral("The sort names no field: %1").arg(sort));
        keys.append({index, desc});
    }
    m_sortKeys = keys;
    m_sortText = keys.isEmpty() ? QString() : sort;
    rebuildView();
}

QString Recordset::sort() const {
    return m_sortText;
}

// Starts from the stored order each time, so dropping the sort brings that order back.
void Recordset::rebuildView() {
    m_view.clear();
    for (int r = 0; r < m_rows.size(); ++r)
        if (!m_filter || m_filter->matches(m_rows.at(r)))
            m_view.append(r);
    if (!m_sortKeys.isEmpty()) {
        // Here a and b are indexes into m_rows. The stable sort keeps rows with equal keys in
        // stored order.
        std::stable_sort(m_view.begin(), m_view.end(), [this](int a, int b) {
            for (const auto& [column, desc] : m_sortKeys) {
                const QVariant& x = m_rows.at(a).at(column);
                const QVariant& y = m_rows.at(b).at(column);
                const bool xn = !x.isValid() || x.isNull(), yn = !y.isValid() || y.isNull();
                int c = 0;
                // Nulls count as smaller than any value: they come first ascending and last
                // descending.
                if (xn || yn)
                    c = (xn && yn) ? 0 : (xn ? -1 : 1);
                else
                    c = values::compare(x, y);
                // The first key that differs decides; later keys are looked at only on a tie.
                if (c != 0)
                    return desc ? c > 0 : c < 0;
            }
            // Equal rows must give false in both directions, as the sort requires a strict order.
            return false;
        });
    }
    m_onDeleted = false;
    m_pos = 0;
}

void Recordset::setPageSize(int rows) {
    // pageCount() and absolutePage() divide by the size, so zero must not get in.
    if (rows < 1)
        fail(DbError::BadArgument, QStringLiteral("Page size %1").arg(rows));
    m_pageSize = rows;
}

int Recordset::pageSize() const {
    return m_pageSize;
}

int Recordset::pageCount() const {
    // Rounds up: 21 rows at 10 a page give (21 + 9) / 10 = 3. No rows give 0 for any size.
    return (m_view.size() + m_pageSize - 1) / m_pageSize;
}

int Recordset::absolutePage() const {
    const int pos = absolutePosition();
    // A result below 1 is a code and not a place, and is passed on as it is.
    if (pos < 1)
        return pos;
    // At 10 rows a page, position 10 gives 9 / 10 + 1 = 1 and position 11 gives 10 / 10 + 1 = 2.
    return (pos - 1) / m_pageSize + 1;
}

void Recordset::setAbsolutePage(int page) {
    if (page < 1 || page > pageCount())
        fail(DbError::BadArgument, QStringLiteral("Page %1 is outside the records").arg(page));
    // Goes to the first row of the page: page 3 at 10 rows is position 21. With no rows the page
    // count is 0, so each page is refused above.
    setAbsolutePosition((page - 1) * m_pageSize + 1);
}

Recordset Recordset::clone() const {
    return *this;
}

// Copies the rows in view order, so filter and sort are already applied.
QList<QVariantList> Recordset::visibleRows() const {
    QList<QVariantList> out;
    out.reserve(m_view.size());
    for (int r : m_view)
        out.append(m_rows.at(r));
    return out;
}

// Adds a row as it stands: no conversion to the field types, no check that the recordset is open,
// no filter or sort, and the cursor stays where it is. The caller must give one value for each
// field, in field order and already in its type.
void Recordset::appendRaw(QVariantList values) {
    m_rows.append(std::move(values));
    m_view.append(m_rows.size() - 1);
}

}  // namespace orvo::db
