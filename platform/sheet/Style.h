#pragma once
// What a cell shows and how: its value and its format (font, colours, alignment, borders).
// Colours are Windows RGB values, red in the low byte: 0 is black, 16777215 white.
#include <QColor>
#include <QFont>
#include <QString>

#include <array>
#include <functional>

namespace orvo::sheet {

constexpr int kWhite = 0xFFFFFF;
constexpr int kBlack = 0;
constexpr int kNoFill = -1;

// RGB value <-> colour.
QColor toColor(int rgb);
int toRgb(const QColor& colour);
// "#RRGGBB".
QString toHtmlColor(int rgb);

// The value a cell holds (the result, for a formula).
struct Value {
    enum class Kind : quint8 { Empty, Number, Text, Error };
    Kind kind = Kind::Empty;
    double number = 0;
    QString text;  // Text and Error

    static Value fromNumber(double n);
    static Value fromText(const QString& t);  // the empty text gives an empty value
    static Value error(const QString& code);

    bool isEmpty() const { return kind == Kind::Empty; }
    bool isNumber() const { return kind == Kind::Number; }
    bool isText() const { return kind == Kind::Text; }
    bool isError() const { return kind == Kind::Error; }
    // What the cell shows: numbers in the general format ("3", "0.25", "1E+20").
    QString shown() const;
    bool operator==(const Value& o) const;
};

// The error texts formulas give.
namespace errors {
inline const QString kDivZero = QStringLiteral("#DIV/0!");
inline const QString kValue = QStringLiteral("#VALUE!");
inline const QString kName = QStringLiteral("#NAME?");
inline const QString kRef = QStringLiteral("#REF!");
inline const QString kNum = QStringLiteral("#NUM!");
inline const QString kCircular = QStringLiteral("#CIRC!");
}  // namespace errors

// Numbers as the general format writes them, and what a typed text reads as.
QString formatNumber(double n);
// A number as a cell `width` wide shows it, never cut: the general format when it fits, else
// rounded to as many decimals as fit, else in powers of ten ("1.2E+07"), else "#" across the
// cell. `widthOf` measures a text in the cell's font, in the units of `width`.
QString fittedNumber(double n, double width, const std::function<double(const QString&)>& widthOf);
bool parseNumber(const QString& text, double* out);

enum class LineStyle : quint8 { Solid, Dashed, Dotted, Double };

// One edge of a cell. Weight is the line's width in pixels, 1 to 3; 0 means no line.
struct Border {
    int weight = 0;
    int color = kBlack;
    LineStyle style = LineStyle::Solid;
    bool isNone() const { return weight <= 0; }
    bool operator==(const Border&) const = default;
};

enum Edge { EdgeTop = 0, EdgeLeft = 1, EdgeBottom = 2, EdgeRight = 3 };

// Horizontal alignment codes: 0 general (text left, numbers right), 1 left, 2 centre, 3 right.
// Vertical alignment codes: 0 bottom, 1 middle, 2 top.
enum HAlign { HAlignGeneral = 0, HAlignLeft = 1, HAlignCenter = 2, HAlignRight = 3 };
enum VAlign { VAlignBottom = 0, VAlignMiddle = 1, VAlignTop = 2 };

inline const QString kDefaultFontName = QStringLiteral("宋体");
constexpr int kDefaultFontSize = 12;

struct Style {
    QString fontName = kDefaultFontName;
    int fontSize = kDefaultFontSize;  // whole points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int fontColor = kBlack;
    int fillColor = kNoFill;
    int hAlign = HAlignGeneral;
    int vAlign = VAlignBottom;
    std::array<Border, 4> borders{};  // by Edge

    QFont font() const;
    bool operator==(const Style&) const = default;
};

size_t qHash(const Style& s, size_t seed = 0);

}  // namespace orvo::sheet
