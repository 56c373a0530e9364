#pragma once
// Formulas: "=" followed by an expression of numbers, texts in double quotes, cell references
// ("B3", "$B$3"), blocks ("A1:C5", "A:C", "3:5") as function arguments, the operators + - * / ^
// with parentheses and unary signs, and the functions SUM, AVERAGE, MIN, MAX and COUNT.
//
// A formula is parsed once into a small tree. Evaluating it never throws: what cannot be
// computed gives an error value ("#DIV/0!", "#VALUE!", "#NAME?", "#REF!", "#NUM!"). Text that
// does not parse is kept as it was typed and evaluates to "#NAME?".
#include "platform/sheet/A1.h"
#include "platform/sheet/Style.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace orvo::sheet {

// What evaluation reads of the sheet.
class FormulaContext {
public:
    virtual ~FormulaContext() = default;
    virtual Value cellValue(int row, int column) const = 0;
    // Calls f for every non-empty cell of the block (other cells count as empty).
    virtual void forEachValue(const Range& block, const std::function<void(const Value&)>& f) const = 0;
};

class Formula {
public:
    // text starts with "=". Never null.
    static std::shared_ptr<const Formula> parse(const QString& text);

    bool isValid() const { return m_valid; }
    // The formula as text: rebuilt from the tree ("=SUM(A1:A4)"), or as typed when invalid.
    QString text() const;
    Value evaluate(const FormulaContext& context) const;
    // Every block the formula reads (single cells as one-cell blocks).
    std::vector<Range> references() const;

    // The formula after rows (or columns) were inserted or deleted: count > 0 inserts count
    // before `at`, count < 0 deletes -count starting at `at`. References into deleted cells
    // become "#REF!". nullptr when nothing changes.
    std::shared_ptr<const Formula> shifted(bool rows, int at, int count) const;
    // The formula copied by (dRow, dColumn): relative references move, "$" parts stay. A
    // reference moved off the sheet becomes "#REF!". nullptr when nothing changes.
    std::shared_ptr<const Formula> translated(int dRow, int dColumn) const;

    // Parsing limits: a longer text, or a deeper nesting of parentheses or signs, is refused.
    static constexpr int kMaxLength = 2048;
    static constexpr int kMaxDepth = 64;

    struct Node {
        enum class Kind : quint8 { Number, Text, Ref, Block, Unary, Binary, Call, Paren, RefError };
        Kind kind = Kind::Number;
        QChar op;           // Unary, Binary
        double number = 0;  // Number
        QString text;       // Number: the literal as typed; Text: the text; Call: the name
        int row1 = 0, col1 = 0, row2 = 0, col2 = 0;  // Ref (row1, col1), Block; 0 = whole line
        bool absRow1 = false, absCol1 = false, absRow2 = false, absCol2 = false;
        std::vector<int> children;  // indexes into the node list
    };

private:
    Formula() = default;
    QString render(int node) const;
    Value eval(int node, const FormulaContext& cx) const;
    Value callFunction(const Node& n, const FormulaContext& cx) const;
    Range blockOf(const Node& n) const;
    template <typename F>
    std::shared_ptr<const Formula> rewrite(F adjust) const;

    bool m_valid = false;
    QString m_source;  // as typed (kept for invalid formulas)
    std::vector<Node> m_nodes;
    int m_root = -1;
};

}  // namespace orvo::sheet
