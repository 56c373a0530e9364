/*
 * Parses spreadsheet formulas, evaluates them, writes them back as text and adjusts their
 * references when cells move. Formula::parse runs the Lexer over the text and the Parser over the
 * tokens, which leaves a tree in one vector of nodes linked by index. render, eval and
 * callFunction walk that tree from the root, while references and rewrite go through the vector
 * directly. Cell values come from the FormulaContext passed to evaluate, so the formula itself
 * holds none. Moving references works on a copy and leaves the original as it was.
 */
#include "platform/sheet/Formula.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace orvo::sheet {

namespace {

using Node = Formula::Node;
using Kind = Formula::Node::Kind;

// Number, String and Ident tokens carry text, and a string's text is already without its quotes.
// Op tokens carry only the character.
struct Token {
    enum class Type { Number, String, Ident, Op, End, Bad };
    Type type = Type::End;
    QString text;
    QChar op;
};

// Cuts the formula into tokens. It holds a view of the text and copies none of it up front, so the
// text must outlive the lexer.
class Lexer {
public:
    explicit Lexer(QStringView s) : m_s(s) {}

    // The list ends in exactly one End or Bad token and is therefore not empty. Formula::parse
    // looks at the last token alone to learn whether the whole text could be read.
    std::vector<Token> run() {
        std::vector<Token> out;
        while (true) {
            skipBlanks();
            if (m_i >= m_s.size()) {
                out.push_back({Token::Type::End, {}, {}});
                return out;
            }
            const QChar c = m_s[m_i];
            // A point starts a number only when a digit follows, so ".5" is a number and a lone
            // "." is Bad.
            if (isDigit(c) || (c == QLatin1Char('.') && m_i + 1 < m_s.size() && isDigit(m_s[m_i + 1]))) {
                out.push_back(number());
            } else if (c == QLatin1Char('"')) {
                out.push_back(string());
            } else if (isIdentStart(c)) {
                // "$", digits and points are all taken into the word, so "$A$1" arrives as one
                // token and parseRefPart takes it apart later.
                const qsizetype start = m_i;
                while (m_i < m_s.size() && isIdentPart(m_s[m_i]))
                    ++m_i;
                out.push_back({Token::Type::Ident, m_s.mid(start, m_i - start).toString(), {}});
            } else if (QStringLiteral("+-*/^(),:").contains(c)) {
                ++m_i;
                out.push_back({Token::Type::Op, {}, c});
            } else {
                out.push_back({Token::Type::Bad, {}, {}});
                return out;
            }
            if (out.back().type == Token::Type::Bad)
                return out;
        }
    }

private:
    static bool isDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }
    static bool isAsciiLetter(QChar c) {
        const char16_t u = c.unicode();
        return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
    }
    static bool isIdentStart(QChar c) {
        return isAsciiLetter(c) || c == QLatin1Char('$') || c == QLatin1Char('_');
    }
    static bool isIdentPart(QChar c) { return isIdentStart(c) || isDigit(c) || c == QLatin1Char('.'); }

    void skipBlanks() {
        while (m_i < m_s.size() && m_s[m_i].isSpace())
            ++m_i;
    }

    Token number() {
        const qsizetype start = m_i;
        while (m_i < m_s.size() && isDigit(m_s[m_i]))
            ++m_i;
        if (m_i < m_s.size() && m_s[m_i] == QLatin1Char('.')) {
            ++m_i;
            while (m_i < m_s.size() && isDigit(m_s[m_i]))
                ++m_i;
        }
        if (m_i < m_s.size() && (m_s[m_i] == QLatin1Char('e') || m_s[m_i] == QLatin1Char('E'))) {
            // The exponent is tried with a second index and taken only if it has a digit. In "2E"
            // the index stays on the "E", and the test below then makes the token Bad.
            qsizetype j = m_i + 1;
            if (j < m_s.size() && (m_s[j] == QLatin1Char('+') || m_s[j] == QLatin1Char('-')))
                ++j;
            if (j < m_s.size() && isDigit(m_s[j])) {
                m_i = j;
                while (m_i < m_s.size() && isDigit(m_s[m_i]))
                    ++m_i;
            }
        }
        // A number glued to letters ("1A") is no token of the language.
        if (m_i < m_s.size() && isIdentStart(m_s[m_i]))
            return {Token::Type::Bad, {}, {}};
        return {Token::Type::Number, m_s.mid(start, m_i - start).toString(), {}};
    }

    Token string() {
        ++m_i;
        QString text;
        while (m_i < m_s.size()) {
            const QChar c = m_s[m_i++];
            if (c == QLatin1Char('"')) {
                // Two quotes in a row stand for one quote inside the text: "a""b" in quotes reads
                // as a"b. A text that ends before its closing quote falls out of the loop and is
                // Bad.
                if (m_i < m_s.size() && m_s[m_i] == QLatin1Char('"')) {
                    text += c;
                    ++m_i;
                    continue;
                }
                return {Token::Type::String, text, {}};
            }
            text += c;
        }
        return {Token::Type::Bad, {}, {}};
    }

    QStringView m_s;
    qsizetype m_i = 0;
};

// One side of a reference as typed: "$A$1", "A1", "A", "3".
struct RefPart {
    int row = 0;
    int col = 0;
    bool absRow = false;
    bool absCol = false;
};

// Splits one side of a reference into column and row. It returns false for anything that does not
// fit the sheet, and then leaves *out untouched.
bool parseRefPart(const QString& text, RefPart* out) {
    RefPart p;
    qsizetype i = 0;
    // The first "$" is put down to the column, since letters usually follow. When none do, the
    // correction below moves it to the row.
    if (i < text.size() && text[i] == QLatin1Char('$')) {
        p.absCol = true;
        ++i;
    }
    const qsizetype ls = i;
    while (i < text.size() && text[i].isLetter() && text[i].unicode() < 128)
        ++i;
    const QString letters = text.mid(ls, i - ls).toUpper();
    if (i < text.size() && text[i] == QLatin1Char('$')) {
        p.absRow = true;
        ++i;
    }
    const qsizetype ds = i;
    while (i < text.size() && text[i].unicode() >= '0' && text[i].unicode() <= '9')
        ++i;
    const QString digits = text.mid(ds, i - ds);
    // The limits on length come before the conversions, so neither number can overflow an int. The
    // position test refuses leftovers such as the point in "A1.5".
    if (i != text.size() || letters.size() > 3 || digits.size() > 6 ||
        (letters.isEmpty() && digits.isEmpty()))
        return false;
    if (letters.isEmpty()) {
        // "$3": the sign belongs to the row.
        p.absRow = p.absCol || p.absRow;
        p.absCol = false;
    }
    p.col = columnNumber(letters);
    p.row = digits.isEmpty() ? 0 : digits.toInt();
    // A typed "0" is refused here, because a row of 0 would later be read as no row at all.
    if (p.col > kMaxColumns || p.row > kMaxRows || (!digits.isEmpty() && p.row < 1))
        return false;
    *out = p;
    return true;
}

// A recursive descent parser. Each parsing method takes its tokens from m_pos on and returns the
// index of the node it added, or -1, which callers pass straight up. Nodes are linked by index
// because the vector may move them as it grows. Children are added before their parent, and nodes
// of a failed parse are left for Formula::parse to clear.
class Parser {
public:
    Parser(std::vector<Token> tokens, std::vector<Node>& nodes) : m_t(std::move(tokens)), m_nodes(nodes) {}

    // The root node, or -1 when the text is no formula of the language.
    int run() {
        const int root = expr();
        // The whole text must be used up: "1 2" parses its first number but fails here on the
        // second.
        if (root < 0 || peek().type != Token::Type::End)
            return -1;
        return root;
    }

private:
    const Token& peek(int ahead = 0) const {
        // A position past the end gives the last token again, which is End, so methods can look
        // ahead without a test of their own. The list must hold at least one token, as size() - 1
        // would wrap around otherwise.
        const size_t i = std::min(m_pos + size_t(ahead), m_t.size() - 1);
        return m_t[i];
    }
    bool isOp(char c, int ahead = 0) const {
        const Token& t = peek(ahead);
        return t.type == Token::Type::Op && t.op == QLatin1Char(c);
    }
    bool peekOneOf(const char* ops) const {
        const Token& t = peek();
        const char16_t u = t.op.unicode();
        // strchr also finds the terminating zero of the list, so a null character has to be
        // excluded before the call.
        return t.type == Token::Type::Op && u > 0 && u < 128 && std::strchr(ops, char(u));
    }
    int add(Node n) {
        m_nodes.push_back(std::move(n));
        return int(m_nodes.size()) - 1;
    }
    int binary(QChar op, int left, int right) {
        Node n;
        n.kind = Kind::Binary;
        n.op = op;
        n.children = {left, right};
        return add(std::move(n));
    }

    // Counts one level of nesting for as long as it lives, so each early return gives its level
    // back.
    struct DepthGuard {
        explicit DepthGuard(int& d) : depth(d) { ++depth; }
        ~DepthGuard() { --depth; }
        int& depth;
    };

    // Entered again for each bracket and each argument. The depth limit keeps deeply nested input
    // from exhausting the stack; unary has the same check, because a row of signs recurses without
    // passing through here.
    int expr() {
        DepthGuard g(m_depth);
        if (m_depth > Formula::kMaxDepth)
            return -1;
        return leftAssociative("+-", &Parser::term);
    }

    // Each level calls the next tighter one for its operands: sums, then products, then powers,
    // then signs. A sign binds tighter than "^", so "-2^2" is (-2)^2 = 4.
    int term() { return leftAssociative("*/", &Parser::power); }
    int power() { return leftAssociative("^", &Parser::unary); }

    // operand (op operand)*, grouped from the left.
    int leftAssociative(const char* ops, int (Parser::*operand)()) {
        int left = (this->*operand)();
        while (left >= 0 && peekOneOf(ops)) {
            const QChar op = peek().op;
            ++m_pos;
            const int right = (this->*operand)();
            if (right < 0)
                return -1;
            // The result so far becomes the left side of the next operation: "8-3-2" is (8-3)-2 =
            // 3, and "2^3^2" is (2^3)^2 = 64.
            left = binary(op, left, right);
        }
        return left;
    }

    int unary() {
        if (isOp('+') || isOp('-')) {
            DepthGuard g(m_depth);
            if (m_depth > Formula::kMaxDepth)
                return -1;
            const QChar op = peek().op;
            ++m_pos;
            const int child = unary();
            if (child < 0)
                return -1;
            Node n;
            n.kind = Kind::Unary;
            n.op = op;
            n.children = {child};
            return add(std::move(n));
        }
        return primary();
    }

    int primary() {
        const Token t = peek();
        switch (t.type) {
            case Token::Type::Number: {
                ++m_pos;
                // A number before a colon is the first row of a block such as "3:5", not a value.
                if (isOp(':'))
                    return reference(t.text);
                Node n;
                n.kind = Kind::Number;
                // The number is kept as typed next to its value, so that writing the formula back
                // does not turn "1.50" into "1.5".
                n.text = t.text;
                bool ok = false;
                n.number = t.text.toDouble(&ok);
                // A literal too large for a double, such as "1e999", makes the whole formula
                // invalid.
                if (!ok || !std::isfinite(n.number))
                    return -1;
                return add(std::move(n));
            }
            case Token::Type::String: {
                ++m_pos;
                Node n;
                n.kind = Kind::Text;
                n.text = t.text;
                return add(std::move(n));
            }
            case Token::Type::Ident:
                ++m_pos;
                // The bracket decides: a word followed by "(" is a function name even if it looks
                // like a cell, and any other word has to be a reference.
                if (isOp('('))
                    return call(t.text);
                return reference(t.text);
            case Token::Type::Op:
                if (t.op == QLatin1Char('(')) {
                    ++m_pos;
                    const int inner = expr();
                    if (inner < 0 || !isOp(')'))
                        return -1;
                    ++m_pos;
                    Node n;
                    // Brackets get a node of their own, so render can put them back where they
                    // were without working out precedence.
                    n.kind = Kind::Paren;
                    n.children = {inner};
                    return add(std::move(n));
                }
                return -1;
            case Token::Type::End:
            case Token::Type::Bad:
                return -1;
        }
        return -1;
    }

    int call(const QString& name) {
        ++m_pos;  // "("
        Node n;
        n.kind = Kind::Call;
        // callFunction compares with upper-case names, so "sum" works too. The name is not checked
        // here: an unknown function still parses and gives an error only when it is evaluated.
        n.text = name.toUpper();
        if (isOp(')')) {
            ++m_pos;
            return add(std::move(n));
        }
        while (true) {
            // An expression is required after each comma, so "SUM(1,)" fails, while "SUM()" was
            // accepted above with no arguments.
            const int arg = expr();
            if (arg < 0)
                return -1;
            n.children.push_back(arg);
            if (isOp(',')) {
                ++m_pos;
                continue;
            }
            if (isOp(')')) {
                ++m_pos;
                return add(std::move(n));
            }
            return -1;
        }
    }

    // A cell ("B3") or a block ("A1:C5", "A:C", "3:5"); the first part is already taken.
    int reference(const QString& firstText) {
        RefPart a;
        if (!parseRefPart(firstText, &a))
            return -1;
        Node n;
        if (!isOp(':')) {
            // A single reference needs both parts. A lone "A" or "$3" is valid only as one side of
            // a block.
            if (a.row == 0 || a.col == 0)
                return -1;
            n.kind = Kind::Ref;
            n.row1 = a.row;
            n.col1 = a.col;
            n.absRow1 = a.absRow;
            n.absCol1 = a.absCol;
            return add(std::move(n));
        }
        ++m_pos;
        const Token t = peek();
        if (t.type != Token::Type::Ident && t.type != Token::Type::Number)
            return -1;
        ++m_pos;
        RefPart b;
        if (!parseRefPart(t.text, &b))
            return -1;
        // Both sides must be cells, columns or rows alike; a mixture such as "A1:C" is refused.
        const bool cells = a.row && a.col && b.row && b.col;
        const bool columns = !a.row && !b.row && a.col && b.col;
        const bool rows = !a.col && !b.col && a.row && b.row;
        if (!cells && !columns && !rows)
            return -1;
        // The corners are put in order, top left first, and each "$" travels with its own number:
        // "$C5:A$1" becomes "A$1:$C5".
        if (a.row > b.row) {
            std::swap(a.row, b.row);
            std::swap(a.absRow, b.absRow);
        }
        if (a.col > b.col) {
            std::swap(a.col, b.col);
            std::swap(a.absCol, b.absCol);
        }
        n.kind = Kind::Block;
        n.row1 = a.row;
        n.col1 = a.col;
        n.row2 = b.row;
        n.col2 = b.col;
        n.absRow1 = a.absRow;
        n.absCol1 = a.absCol;
        n.absRow2 = b.absRow;
        n.absCol2 = b.absCol;
        return add(std::move(n));
    }

    std::vector<Token> m_t;
    std::vector<Node>& m_nodes;
    size_t m_pos = 0;
    int m_depth = 0;
};

// The reverse of parseRefPart: a part that is 0 is left out, which gives "A" or "3" for the sides
// of whole columns and rows.
QString partText(int row, int col, bool absRow, bool absCol) {
    QString s;
    if (col > 0) {
        if (absCol)
            s += QLatin1Char('$');
        s += columnLetters(col);
    }
    if (row > 0) {
        if (absRow)
            s += QLatin1Char('$');
        s += QString::number(row);
    }
    return s;
}

// The conversion that operators and directly written function arguments go through. A blank counts
// as 0, an error is passed on unchanged, and a text counts if parseNumber can read it.
Value toNumber(const Value& v) {
    switch (v.kind) {
        case Value::Kind::Empty:
            return Value::fromNumber(0);
        case Value::Kind::Number:
        case Value::Kind::Error:
            return v;
        case Value::Kind::Text: {
            double d = 0;
            if (parseNumber(v.text, &d))
                return Value::fromNumber(d);
            return Value::error(errors::kValue);
        }
    }
    return Value::error(errors::kValue);
}

// Keeps infinity and NaN out of cells: an overflowing product or (-8)^0.5 becomes an error value.
Value finite(double d) {
    return std::isfinite(d) ? Value::fromNumber(d) : Value::error(errors::kNum);
}

}  // namespace

// The result is not null even when the text is no formula. Such an object keeps its source, has no
// nodes and evaluates to an error, so callers can hold and show it like any other.
std::shared_ptr<const Formula> Formula::parse(const QString& text) {
    std::shared_ptr<Formula> f(new Formula);
    f->m_source = text;
    QStringView body(text);
    if (body.startsWith(QLatin1Char('=')))
        body = body.mid(1);
    std::vector<Token> tokens;
    // The length is checked before any token is made, so an overlong text costs nothing more.
    if (body.size() <= kMaxLength)
        tokens = Lexer(body).run();
    if (body.size() <= kMaxLength && !tokens.empty() && tokens.back().type == Token::Type::End &&
        !body.trimmed().isEmpty()) {
        Parser parser(std::move(tokens), f->m_nodes);
        f->m_root = parser.run();
        f->m_valid = f->m_root >= 0;
    }
    // A parse that fails midway leaves nodes behind. Without clearing them, references() would
    // report cells of a formula that is not valid.
    if (!f->m_valid)
        f->m_nodes.clear();
    return f;
}

// A valid formula is written from its tree, not from its source, so blanks disappear and names
// turn upper-case: "= sum( a1 , 2 )" gives "=SUM(A1,2)".
QString Formula::text() const {
    if (!m_valid)
        return m_source;
    return QLatin1Char('=') + render(m_root);
}

QString Formula::render(int i) const {
    const Node& n = m_nodes[size_t(i)];
    switch (n.kind) {
        case Kind::Number:
            return n.text;
        case Kind::Text: {
            QString t = n.text;
            // The lexer took the doubled quotes out, so they are put back here for the text to
            // parse again.
            t.replace(QLatin1Char('"'), QLatin1String("\"\""));
            return QLatin1Char('"') + t + QLatin1Char('"');
        }
        case Kind::Ref:
            return partText(n.row1, n.col1, n.absRow1, n.absCol1);
        case Kind::Block:
            return partText(n.row1, n.col1, n.absRow1, n.absCol1) + QLatin1Char(':') +
                   partText(n.row2, n.col2, n.absRow2, n.absCol2);
        case Kind::RefError:
            return errors::kRef;
        case Kind::Unary:
            return n.op + render(n.children[0]);
        case Kind::Binary:
            // No brackets are added: those that were typed are Paren nodes, and without them the
            // operators already group as the tree does.
            return render(n.children[0]) + n.op + render(n.children[1]);
        case Kind::Paren:
            return QLatin1Char('(') + render(n.children[0]) + QLatin1Char(')');
        case Kind::Call: {
            QStringList args;
            for (int c : n.children)
                args << render(c);
            return n.text + QLatin1Char('(') + args.join(QLatin1Char(',')) + QLatin1Char(')');
        }
    }
    return QString();
}

// The missing sides of whole rows and columns are filled in with the edges of the sheet: "A:C"
// becomes rows 1 to 65536 of columns 1 to 3.
Range Formula::blockOf(const Node& n) const {
    if (n.kind == Kind::Ref)
        return Range::cell(n.row1, n.col1);
    return Range{n.row1 ? n.row1 : 1, n.col1 ? n.col1 : 1, n.row2 ? n.row2 : kMaxRows,
                 n.col2 ? n.col2 : kMaxColumns};
}

// Gives one range per reference in the order of the nodes, so a cell named twice appears twice.
// References that have turned into RefError are not among them.
std::vector<Range> Formula::references() const {
    std::vector<Range> out;
    for (const Node& n : m_nodes)
        if (n.kind == Kind::Ref || n.kind == Kind::Block)
            out.push_back(blockOf(n));
    return out;
}

Value Formula::evaluate(const FormulaContext& cx) const {
    if (!m_valid)
        return Value::error(errors::kName);
    // A formula that ends on a blank cell ("=A1") shows 0, as spreadsheets do, and counts as a
    // number wherever its cell is read.
    const Value v = eval(m_root, cx);
    return v.isEmpty() ? Value::fromNumber(0) : v;
}

// Works out one node and, through it, its children. Errors are ordinary values passed upwards, so
// nothing is thrown here.
Value Formula::eval(int i, const FormulaContext& cx) const {
    const Node& n = m_nodes[size_t(i)];
    switch (n.kind) {
        case Kind::Number:
            return Value::fromNumber(n.number);
        case Kind::Text: {
            // A quoted text stays text even when empty: "" is no blank cell, and arithmetic on
            // it fails like on any other text that is no number.
            Value v;
            v.kind = Value::Kind::Text;
            v.text = n.text;
            return v;
        }
        case Kind::Ref:
            return cx.cellValue(n.row1, n.col1);
        case Kind::Block:
            // A block has no single value. callFunction reads blocks itself, so this is reached
            // when one stands elsewhere, as in "=A1:A3+1".
            return Value::error(errors::kValue);
        case Kind::RefError:
            return Value::error(errors::kRef);
        case Kind::Paren:
            return eval(n.children[0], cx);
        case Kind::Unary: {
            const Value v = toNumber(eval(n.children[0], cx));
            if (v.isError())
                return v;
            return Value::fromNumber(n.op == QLatin1Char('-') ? -v.number : v.number);
        }
        case Kind::Binary: {
            // The left side is settled first. Its error is the result even when the right side has
            // one too, and the right side is then not evaluated.
            const Value a = toNumber(eval(n.children[0], cx));
            if (a.isError())
                return a;
            const Value b = toNumber(eval(n.children[1], cx));
            if (b.isError())
                return b;
            switch (n.op.unicode()) {
                case '+':
                    return finite(a.number + b.number);
                case '-':
                    return finite(a.number - b.number);
                case '*':
                    return finite(a.number * b.number);
                case '/':
                    // Tested before dividing, because finite() would report the resulting infinity
                    // or NaN as a different error.
                    if (b.number == 0)
                        return Value::error(errors::kDivZero);
                    return finite(a.number / b.number);
                case '^':
                    return finite(std::pow(a.number, b.number));
            }
            return Value::error(errors::kValue);
        }
        case Kind::Call:
            return callFunction(n, cx);
    }
    return Value::error(errors::kValue);
}

Value Formula::callFunction(const Node& n, const FormulaContext& cx) const {
    enum class Fn { Sum, Average, Min, Max, Count };
    Fn fn;
    if (n.text == QLatin1String("SUM"))
        fn = Fn::Sum;
    else if (n.text == QLatin1String("AVERAGE"))
        fn = Fn::Average;
    else if (n.text == QLatin1String("MIN"))
        fn = Fn::Min;
    else if (n.text == QLatin1String("MAX"))
        fn = Fn::Max;
    else if (n.text == QLatin1String("COUNT"))
        fn = Fn::Count;
    else
        return Value::error(errors::kName);

    double sum = 0;
    // Starting from the infinities lets the first number replace both bounds without a special
    // case.
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    qint64 count = 0;
    // Only the first error met is kept, in the order of the arguments, and it becomes the result
    // of every function but COUNT.
    Value firstError;
    auto take = [&](double d) {
        sum += d;
        lo = std::min(lo, d);
        hi = std::max(hi, d);
        ++count;
    };
    for (int c : n.children) {
        // A reference in parentheses is still a reference: "SUM((A1))" leaves a text in A1 out
        // as "SUM(A1)" does.
        while (m_nodes[size_t(c)].kind == Kind::Paren)
            c = m_nodes[size_t(c)].children[0];
        const Node& arg = m_nodes[size_t(c)];
        if (arg.kind == Kind::Ref || arg.kind == Kind::Block) {
            // Cells of a reference count when they hold numbers; texts and empty cells are left out.
            cx.forEachValue(blockOf(arg), [&](const Value& v) {
                if (v.isNumber())
                    take(v.number);
                else if (v.isError() && !firstError.isError())
                    firstError = v;
            });
        } else if (arg.kind == Kind::RefError) {
            if (!firstError.isError())
                firstError = Value::error(errors::kRef);
        } else {
            const Value v = eval(c, cx);
            // An argument written directly is converted, unlike the cells of a reference: SUM("3")
            // gives 3, but a cell holding the text "3" adds nothing.
            const Value num = toNumber(v);
            if (fn == Fn::Count) {
                if (num.isNumber() && !v.isEmpty())
                    ++count;
                // Skipping the rest keeps an argument that is no number from being noted as an
                // error: COUNT(1,"x") is 1.
                continue;
            }
            if (num.isError()) {
                if (!firstError.isError())
                    firstError = num;
            } else {
                take(num.number);
            }
        }
    }
    // COUNT returns before the error is looked at, so cells with errors are left out of the count
    // rather than spoiling it.
    if (fn == Fn::Count)
        return Value::fromNumber(double(count));
    if (firstError.isError())
        return firstError;
    switch (fn) {
        case Fn::Sum:
            return finite(sum);
        case Fn::Average:
            if (count == 0)
                return Value::error(errors::kDivZero);
            return finite(sum / double(count));
        case Fn::Min:
            // With no numbers at all the bounds are still infinite, so 0 is returned instead.
            return Value::fromNumber(count ? lo : 0);
        case Fn::Max:
            return Value::fromNumber(count ? hi : 0);
        case Fn::Count:
            break;
    }
    return Value::fromNumber(double(count));
}

// Applies a change to each reference of a copy. The callback edits the node in place and returns
// false when the reference no longer points to any cell, which turns it into a lasting RefError. A
// null result means that nothing changed or that the formula is invalid, and the caller can keep
// the one it has.
template <typename F>
std::shared_ptr<const Formula> Formula::rewrite(F adjust) const {
    if (!m_valid)
        return nullptr;
    std::shared_ptr<Formula> copy(new Formula(*this));
    bool changed = false;
    for (Node& n : copy->m_nodes) {
        if (n.kind != Kind::Ref && n.kind != Kind::Block)
            continue;
        const Node before = n;
        if (!adjust(n)) {
            n.kind = Kind::RefError;
            changed = true;
            continue;
        }
        changed = changed || n.row1 != before.row1 || n.row2 != before.row2 || n.col1 != before.col1 ||
                  n.col2 != before.col2;
    }
    if (!changed)
        return nullptr;
    // The source is written anew from the changed nodes, so this has to come after the loop.
    copy->m_source = copy->text();
    return copy;
}

// Adjusts references to rows or columns inserted before `at` (count above 0) or deleted from `at`
// on (count below 0). The "$" signs play no part, because the cells themselves move: "$A$3"
// follows its cell as "A3" does.
std::shared_ptr<const Formula> Formula::shifted(bool rows, int at, int count) const {
    const int limit = rows ? kMaxRows : kMaxColumns;
    return rewrite([&](Node& n) {
        int& a = rows ? n.row1 : n.col1;
        int& b = rows ? n.row2 : n.col2;
        if (a == 0)
            return true;  // a whole column under a row change (or the reverse)
        if (count > 0) {
            if (n.kind == Kind::Ref) {
                // With 2 rows inserted at 3, A3 becomes A5 and A2 stays. A cell pushed over the
                // edge of the sheet is lost.
                if (a >= at)
                    a += count;
                return a <= limit;
            }
            if (a >= at)
                a += count;
            // An insertion inside a block widens it: 2 rows at 4 turn A3:A5 into A3:A7. The end
            // stops at the edge of the sheet, so the block is lost only when its start is pushed
            // out.
            if (b >= at)
                b = std::min(b + count, limit);
            return a <= limit;
        }
        const int gone = -count;
        // The last row or column deleted: at 3 with a count of -2, these are 3 and 4.
        const int last = at + gone - 1;
        if (n.kind == Kind::Ref) {
            if (a >= at && a <= last)
                return false;
            if (a > last)
                a -= gone;
            return true;
        }
        // A block is lost only when all of it is deleted; otherwise it shrinks to what remains.
        if (a >= at && b <= last)
            return false;
        // A start inside the deleted stretch moves to the first cell after it, which now stands at
        // `at`, and an end inside it moves to the last cell before. Deleting rows 2 to 4 turns
        // A3:A6 into A2:A3, and deleting 3 to 5 turns A2:A4 into A2:A2.
        const int na = a < at ? a : (a > last ? a - gone : at);
        const int nb = b < at ? b : (b > last ? b - gone : at - 1);
        a = na;
        b = nb;
        return true;
    });
}

// Adjusts a formula copied to another cell, the given rows and columns away. Parts with "$" stay,
// the others move along, and a reference that leaves the sheet becomes an error.
std::shared_ptr<const Formula> Formula::translated(int dRow, int dColumn) const {
    if (dRow == 0 && dColumn == 0)
        return nullptr;
    return rewrite([&](Node& n) {
        auto move = [](int& v, bool abs, int d, int limit) {
            // A part of 0 is the open side of a whole row or column and must stay 0, or the block
            // would turn into another kind.
            if (v == 0 || abs)
                return true;
            v += d;
            return v >= 1 && v <= limit;
        };
        // The chain stops at the first part that leaves the sheet, with the others perhaps not
        // moved. That does no harm, since rewrite turns the node into a RefError.
        bool ok = move(n.row1, n.absRow1, dRow, kMaxRows) && move(n.col1, n.absCol1, dColumn, kMaxColumns);
        if (n.kind == Kind::Block) {
            ok = ok && move(n.row2, n.absRow2, dRow, kMaxRows) &&
                 move(n.col2, n.absCol2, dColumn, kMaxColumns);
            // When one corner is fixed and the other moves, they can pass each other: "A$5:A7"
            // moved up by 4 has rows 5 and 3 and becomes "A3:A$5". The swap restores the order
            // that blockOf and shifted rely on.
            if (ok && n.row1 > n.row2) {
                std::swap(n.row1, n.row2);
                std::swap(n.absRow1, n.absRow2);
            }
            if (ok && n.col1 > n.col2) {
                std::swap(n.col1, n.col2);
                std::swap(n.absCol1, n.absCol2);
            }
        }
        return ok;
    });
}

}  // namespace orvo::sheet
