/*
 * Turns a sheet, or a block of it, into an HTML table and fills a sheet from the first table of an
 * HTML text. The writer gives each cell three layers: inline CSS, classic attributes and tags for
 * programs without CSS, and data attributes that hold the formula, number or text where the
 * visible text could lose something. The reader is a tolerant one-pass scanner: the markup drives
 * a row and column position, one open cell gathers text and style, and finishing that cell stores
 * it. A marker attribute on the table tells the reader that the writer made it, which changes how
 * fonts, numbers and the origin are taken. Input from bytes or a file passes through size limits
 * and a choice of encoding before the scanner sees it.
 */
#include "platform/sheet/SheetHtml.h"

#include "platform/core/Gbk.h"
#include "platform/sheet/Sheet.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace orvo::sheet {

namespace {

// ------------------------------------------------------------------------------- writing

void appendEscaped(QString& out, const QString& text, bool attribute) {
    // A line feed is written so that the reader finds it again: as a character reference inside an
    // attribute, decoded by decodeEntities, and as a br element in content, which inCell turns
    // back into a line feed. Carriage returns are dropped, so a Windows line end gives one break.
    for (QChar c : text) {
        switch (c.unicode()) {
            case '&':
                out += QLatin1String("&amp;");
                break;
            case '<':
                out += QLatin1String("&lt;");
                break;
            case '>':
                out += QLatin1String("&gt;");
                break;
            case '"':
                out += attribute ? QLatin1String("&quot;") : QLatin1String("\"");
                break;
            case '\n':
                out += attribute ? QLatin1String("&#10;") : QLatin1String("<br>");
                break;
            case '\r':
                break;
            default:
                out += c;
        }
    }
}

// A twip is a twentieth of a point, so two decimals lose nothing: 305 twips become 15.25pt.
QString points(int twips) {
    QString s = QString::number(twips / 20.0, 'f', 2);
    // The fixed format always holds a decimal point, and the loop stops there, so 2000 twips go
    // from 100.00 to "100." and then to 100pt; the zeros before the point stay.
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s + QLatin1String("pt");
}

QString borderCss(const Border& b) {
    if (b.isNone())
        return QStringLiteral("none");
    // Indexed by the numeric value of LineStyle, so the order here must follow that enumeration.
    static const char* const names[] = {"solid", "dashed", "dotted", "double"};
    return QString::number(b.weight) + QLatin1String("px ") + QLatin1String(names[int(b.style)]) +
           QLatin1Char(' ') + toHtmlColor(b.color);
}

// The inline style of a cell: what differs from the default in the document's style sheet.
QString cellCss(const Style& s) {
    // What equals a default Style is left out. That works only while the style sheet in writeTable
    // shows the same defaults; the reader skips style sheets and starts each cell from a default
    // Style.
    static const Style standard;
    QStringList parts;
    if (s.fontName != standard.fontName) {
        // The name goes between single quotes in a declaration, and applyCss splits at every
        // semicolon, quoted or not, so these characters cannot stay in it.
        QString name = s.fontName;
        name.remove(QLatin1Char('"')).remove(QLatin1Char(';'));
        parts << QLatin1String("font-family:'") + name.remove(QLatin1Char('\'')) + QLatin1Char('\'');
    }
    if (s.fontSize != standard.fontSize)
        parts << QLatin1String("font-size:") + QString::number(s.fontSize) + QLatin1String("pt");
    if (s.bold)
        parts << QStringLiteral("font-weight:bold");
    if (s.italic)
        parts << QStringLiteral("font-style:italic");
    if (s.underline)
        parts << QStringLiteral("text-decoration:underline");
    if (s.fontColor != standard.fontColor)
        parts << QLatin1String("color:") + toHtmlColor(s.fontColor);
    if (s.fillColor != kNoFill)
        parts << QLatin1String("background-color:") + toHtmlColor(s.fillColor);
    // The index is the alignment value itself. The range check below keeps the null entry for
    // general alignment from being used.
    static const char* const hNames[] = {nullptr, "left", "center", "right"};
    if (s.hAlign >= 1 && s.hAlign <= 3)
        parts << QLatin1String("text-align:") + QLatin1String(hNames[s.hAlign]);
    // Needs VAlignMiddle to be 1 and VAlignTop to be 2. Bottom is not written, because the style
    // sheet already sets it.
    static const char* const vNames[] = {nullptr, "middle", "top"};
    if (s.vAlign == VAlignMiddle || s.vAlign == VAlignTop)
        parts << QLatin1String("vertical-align:") + QLatin1String(vNames[s.vAlign]);
    // Same order as the indexes of Style::borders: top, left, bottom, right.
    static const char* const edges[] = {"border-top", "border-left", "border-bottom", "border-right"};
    for (int e = 0; e < 4; ++e)
        if (!s.borders[size_t(e)].isNone())
            parts << QLatin1String(edges[e]) + QLatin1Char(':') + borderCss(s.borders[size_t(e)]);
    return parts.join(QLatin1Char(';'));
}

// The seven font sizes of classic HTML (<font size="1"> to "7"), in points.
constexpr int kClassicFontPoints[7] = {8, 10, 12, 14, 18, 24, 36};

// Picks the nearest size, and on a tie the smaller one, because only a strictly smaller distance
// replaces the best so far. For 11 points, 10 and 12 are equally far, so the result is size 2.
int classicFontSize(int points) {
    int best = 1;
    for (int i = 1; i < 7; ++i)
        if (std::abs(kClassicFontPoints[i] - points) < std::abs(kClassicFontPoints[best - 1] - points))
            best = i + 1;
    return best;
}

// 15 twips make a pixel, as 1440 twips and 96 pixels both make an inch: 1080 twips give 72. The
// lower bound of 1 keeps a very narrow column from getting a width of zero in the attribute.
int pixels(int twips) {
    return std::max(1, int(std::lround(twips / 15.0)));
}

// The classic attributes of a cell, beside its inline style: office suites that read no CSS
// keep fills and alignment from them.
QString cellAttributes(const Style& s) {
    // Bottom and general alignment give no attribute. The reader applies these attributes before
    // the inline style, so where both speak the CSS wins.
    QString out;
    if (s.fillColor != kNoFill)
        out += QLatin1String(" bgcolor=\"") + toHtmlColor(s.fillColor) + QLatin1Char('"');
    static const char* const hNames[] = {nullptr, "left", "center", "right"};
    if (s.hAlign >= 1 && s.hAlign <= 3)
        out += QLatin1String(" align=\"") + QLatin1String(hNames[s.hAlign]) + QLatin1Char('"');
    if (s.vAlign == VAlignTop)
        out += QLatin1String(" valign=\"top\"");
    else if (s.vAlign == VAlignMiddle)
        out += QLatin1String(" valign=\"middle\"");
    return out;
}

// The classic markup around a cell's text: <b>, <i>, <u> and <font> with face, size and colour.
void appendClassicText(QString& out, const Style& s, const QString& shown) {
    // The tags open in the order b, i, u, font and close in reverse, so they nest properly.
    if (s.bold)
        out += QLatin1String("<b>");
    if (s.italic)
        out += QLatin1String("<i>");
    if (s.underline)
        out += QLatin1String("<u>");
    out += QLatin1String("<font");
    if (s.fontName != kDefaultFontName) {
        out += QLatin1String(" face=\"");
        appendEscaped(out, s.fontName, true);
        out += QLatin1Char('"');
    }
    // This size is only an approximation: 11 points go out as size 2, which stands for 10. The
    // reader therefore ignores it in tables that carry the writer's marker and relies on font-size
    // in the inline style.
    out += QLatin1String(" size=\"") + QString::number(classicFontSize(s.fontSize)) + QLatin1Char('"');
    if (s.fontColor != kBlack)
        out += QLatin1String(" color=\"") + toHtmlColor(s.fontColor) + QLatin1Char('"');
    out += QLatin1Char('>');
    appendEscaped(out, shown, false);
    out += QLatin1String("</font>");
    if (s.underline)
        out += QLatin1String("</u>");
    if (s.italic)
        out += QLatin1String("</i>");
    if (s.bold)
        out += QLatin1String("</b>");
}

// Whether HTML's white-space folding would change the text.
bool needsExactText(const QString& t) {
    // Spaces beside a line break count too, since finishCell trims each line separately.
    if (t.startsWith(QLatin1Char(' ')) || t.endsWith(QLatin1Char(' ')) || t.contains(QLatin1String("  ")) ||
        t.contains(QLatin1Char('\t')) || t.contains(QLatin1String(" \n")) || t.contains(QLatin1String("\n ")))
        return true;
    // The reader turns a no-break space into an ordinary one, so text with such a space needs its
    // exact copy as well.
    return t.contains(QChar(0xA0));
}

// Writes the head, the column widths, then one row after another. Merged blocks are worked out
// beforehand, so that the row loop can tell at each place whether to write a cell, write one with
// spans, or skip it.
QString writeTable(const Sheet& sheet, const Range& block, bool withOrigin) {
    QString out;
    // A guess of 16 characters a cell to save regrowth, capped so that a huge block does not claim
    // a huge buffer at once. The string still grows beyond it if needed.
    out.reserve(int(std::min<qint64>(block.area() * 16 + 1024, 64 * 1024 * 1024)));
    out += QLatin1String(
        "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"generator\" content=\"ORVO\">\n<style>\n"
        "table.orvo{border-collapse:collapse;table-layout:fixed}\n"
        "table.orvo td{font-family:'");
    out += kDefaultFontName;
    out += QLatin1String(
        "';font-size:12pt;color:#000000;vertical-align:bottom;padding:0 2px;"
        "white-space:nowrap;overflow:hidden}\n"
        "table.orvo td.n{text-align:right}\n</style>\n</head>\n<body>\n");
    // The marker is what the reader tests to recognise this dialect. Without it a data-origin is
    // ignored and plain digits are taken as numbers.
    out += QLatin1String("<table class=\"orvo\" data-orvo-sheet=\"1\"");
    if (withOrigin)
        out += QLatin1String(" data-origin=\"") + cellAddress(block.top, block.left) + QLatin1Char('"');
    out += QLatin1String(" cellspacing=\"0\">\n");
    // The width is given twice: rounded pixels in the attribute and points in the style. The
    // reader lets the style override the attribute, so the rounding to pixels does not come back
    // into the sheet.
    for (int col = block.left; col <= block.right; ++col)
        out += QLatin1String("<col width=\"") + QString::number(pixels(sheet.columnWidth(col))) +
               QLatin1String("\" style=\"width:") + points(sheet.columnWidth(col)) + QLatin1String("\">\n");
    // Office suites take a column's width from the first cell of it that spans no other column.
    std::vector<bool> widthGiven(size_t(block.columnCount()), false);

    // Which cells a merged block covers, and where each merged block starts.
    std::vector<bool> covered(size_t(block.area()), false);
    // Keyed by the place within the block as at() counts it, row by row. In a block three columns
    // wide, the cell two rows down and one to the right of the corner has the index 2 * 3 + 1 = 7.
    QHash<quint32, Range> starts;
    auto at = [&](int row, int col) {
        return size_t(qint64(row - block.top) * block.columnCount() + (col - block.left));
    };
    for (const Range& m : sheet.merges()) {
        // A merged block that reaches over the edge is cut to the part inside, so its spans never
        // lead out of the table. If only one cell of it lies inside, that cell is written as an
        // ordinary one.
        const auto part = m.intersected(block);
        if (!part || part->isSingleCell())
            continue;
        starts.insert(quint32(at(part->top, part->left)), *part);
        for (int r = part->top; r <= part->bottom; ++r)
            for (int c = part->left; c <= part->right; ++c)
                covered[at(r, c)] = true;
        // The first cell carries the spans and the content, so it must be written although it lies
        // within the merged block.
        covered[at(part->top, part->left)] = false;
    }

    for (int row = block.top; row <= block.bottom; ++row) {
        out += QLatin1String("<tr style=\"height:") + points(sheet.rowHeight(row)) + QLatin1String("\">");
        for (int col = block.left; col <= block.right; ++col) {
            if (covered[at(row, col)])
                continue;
            out += QLatin1String("<td");
            // A copy, because the edges of a merged block are changed below for the output only.
            Style style = sheet.style(row, col);
            const auto m = starts.constFind(quint32(at(row, col)));
            if (m != starts.constEnd()) {
                if (m->columnCount() > 1)
                    out +=
                        QLatin1String(" colspan=\"") + QString::number(m->columnCount()) + QLatin1Char('"');
                if (m->rowCount() > 1)
                    out += QLatin1String(" rowspan=\"") + QString::number(m->rowCount()) + QLatin1Char('"');
                // A merged block is drawn with the right edge of its right column and the bottom
                // edge of its bottom row.
                style.borders[EdgeRight] = sheet.style(m->top, m->right).borders[EdgeRight];
                style.borders[EdgeBottom] = sheet.style(m->bottom, m->left).borders[EdgeBottom];
            }
            // A place with no stored cell is still written, with its style and an empty value, so
            // that the later cells of the row keep their columns.
            const Sheet::Cell* cell = sheet.cell(row, col);
            const Value value = cell ? cell->value : Value();
            // Numbers without an alignment of their own are shown at the right through a class
            // instead of a style. The reader does not look at the class, so the cell comes back
            // with general alignment.
            if (value.isNumber() && style.hAlign == HAlignGeneral)
                out += QLatin1String(" class=\"n\"");
            // A cell spanning several columns is passed over and the next row tried; a column that
            // has only such cells gets its width from the col element alone.
            if (!widthGiven[size_t(col - block.left)] && (m == starts.constEnd() || m->columnCount() == 1)) {
                widthGiven[size_t(col - block.left)] = true;
                out += QLatin1String(" width=\"") + QString::number(pixels(sheet.columnWidth(col))) +
                       QLatin1Char('"');
            }
            out += cellAttributes(style);
            const QString css = cellCss(style);
            if (!css.isEmpty()) {
                out += QLatin1String(" style=\"");
                // The font name may still hold an ampersand or an angle bracket, so the style is
                // escaped like any other attribute.
                appendEscaped(out, css, true);
                out += QLatin1Char('"');
            }
            // A formula cell with a number gets both attributes. On reading, finishCell takes the
            // formula first and leaves the number aside.
            if (cell && cell->formula) {
                out += QLatin1String(" data-formula=\"");
                appendEscaped(out, cell->formula->text(), true);
                out += QLatin1Char('"');
            }
            // Seventeen significant digits are enough for a double to return bit for bit, whatever
            // shorter form the visible text has.
            if (value.isNumber())
                out +=
                    QLatin1String(" data-v=\"") + QString::number(value.number, 'g', 17) + QLatin1Char('"');
            if (value.isText() && needsExactText(value.text)) {
                out += QLatin1String(" data-t=\"");
                appendEscaped(out, value.text, true);
                out += QLatin1Char('"');
            }
            out += QLatin1Char('>');
            const QString shown = value.shown();
            // An empty cell gets no font element, which would only lengthen the output.
            if (!shown.isEmpty())
                appendClassicText(out, style, shown);
            out += QLatin1String("</td>");
        }
        out += QLatin1String("</tr>\n");
    }
    out += QLatin1String("</table>\n</body>\n</html>\n");
    return out;
}

// ------------------------------------------------------------------------------- reading

// More cells than any table of the plant needs; a table beyond it is refused as too large.
constexpr qint64 kMaxCells = 2'000'000;

const QHash<QString, QChar>& namedEntities() {
    // Built on first use and then shared. The keys are lower case, and decodeEntities lowers a
    // name before it looks here, so NBSP in capitals is found too.
    static const QHash<QString, QChar> map = {
        {QStringLiteral("amp"), QChar('&')},       {QStringLiteral("lt"), QChar('<')},
        {QStringLiteral("gt"), QChar('>')},        {QStringLiteral("quot"), QChar('"')},
        {QStringLiteral("apos"), QChar('\'')},     {QStringLiteral("nbsp"), QChar(0xA0)},
        {QStringLiteral("yen"), QChar(0xA5)},      {QStringLiteral("copy"), QChar(0xA9)},
        {QStringLiteral("reg"), QChar(0xAE)},      {QStringLiteral("deg"), QChar(0xB0)},
        {QStringLiteral("plusmn"), QChar(0xB1)},   {QStringLiteral("times"), QChar(0xD7)},
        {QStringLiteral("divide"), QChar(0xF7)},   {QStringLiteral("middot"), QChar(0xB7)},
        {QStringLiteral("ensp"), QChar(0x2002)},   {QStringLiteral("emsp"), QChar(0x2003)},
        {QStringLiteral("mdash"), QChar(0x2014)},  {QStringLiteral("ndash"), QChar(0x2013)},
        {QStringLiteral("hellip"), QChar(0x2026)},
    };
    return map;
}

// Character references; an unknown or malformed one stays as it is written.
QString decodeEntities(QStringView text) {
    // Most text holds no reference, and this saves the character loop.
    if (!text.contains(QLatin1Char('&')))
        return text.toString();
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c != QLatin1Char('&')) {
            out += c;
            ++i;
            continue;
        }
        const qsizetype semi = text.indexOf(QLatin1Char(';'), i + 1);
        // Limits the search to names of up to 11 characters, enough for the longest valid numeric
        // form. A lone ampersand far ahead of some semicolon is thus kept as text, and the scan
        // goes on with the character after it.
        if (semi < 0 || semi - i > 12) {
            out += c;
            ++i;
            continue;
        }
        const QStringView name = text.mid(i + 1, semi - i - 1);
        bool done = false;
        if (name.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            const bool hex = name.size() > 1 && (name[1] == QLatin1Char('x') || name[1] == QLatin1Char('X'));
            const uint code = hex ? name.mid(2).toUInt(&ok, 16) : name.mid(1).toUInt(&ok, 10);
            // Zero, surrogates and values above the Unicode range are not characters, so such a
            // reference stays as it is written.
            if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
                // A code above 0xFFFF needs two QChars, which fromUcs4 makes; a plain QChar could
                // not hold it.
                out += QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
                done = true;
            }
        } else {
            const auto it = namedEntities().constFind(name.toString().toLower());
            if (it != namedEntities().constEnd()) {
                out += it.value();
                done = true;
            }
        }
        if (done) {
            // Decoding goes on after the semicolon and never looks at its own result, so an
            // escaped reference is decoded one level only and shows as the literal text of that
            // reference.
            i = semi + 1;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

std::optional<double> parseLength(QStringView text, double* unitToTwips) {
    QString t = text.trimmed().toString().toLower();
    double factor = 15;  // a bare number is pixels
    static const std::pair<const char*, double> units[] = {{"pt", 20},  {"px", 15},   {"in", 1440},
                                                           {"cm", 567}, {"mm", 56.7}, {"pc", 240}};
    bool unitFound = false;
    for (const auto& [unit, f] : units) {
        if (t.endsWith(QLatin1String(unit))) {
            // Every unit in the table has two letters, which is why a fixed count can be cut.
            t.chop(2);
            factor = f;
            unitFound = true;
            break;
        }
    }
    if (!unitFound && !t.isEmpty() && !t.back().isDigit() && t.back() != QLatin1Char('.'))
        return std::nullopt;  // em, %, keywords
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < 0)
        return std::nullopt;
    if (unitToTwips)
        *unitToTwips = factor;
    return v;
}

std::optional<int> parseTwips(QStringView text) {
    double factor = 15;
    const auto v = parseLength(text, &factor);
    if (!v)
        return std::nullopt;
    // "48px" and "36pt" both come to 720 twips.
    return int(std::lround(*v * factor));
}

// Understands three forms: hexadecimal with three or six digits, rgb() with three whole numbers,
// and the names listed below. Anything else gives nothing, and the callers then keep the colour
// they had.
std::optional<int> parseColor(QStringView text) {
    const QString t = text.trimmed().toString().toLower();
    if (t.startsWith(QLatin1Char('#'))) {
        QString hex = t.mid(1);
        // Each digit of the short form is doubled, so f80 becomes ff8800.
        if (hex.size() == 3)
            hex = QString(hex[0]) + hex[0] + hex[1] + hex[1] + hex[2] + hex[2];
        bool ok = false;
        const uint v = hex.toUInt(&ok, 16);
        // The length is checked after the widening above, so forms with four or eight digits,
        // which carry transparency, are refused.
        if (!ok || hex.size() != 6)
            return std::nullopt;
        return toRgb(QColor(int(v >> 16 & 0xFF), int(v >> 8 & 0xFF), int(v & 0xFF)));
    }
    if (t.startsWith(QLatin1String("rgb(")) && t.endsWith(QLatin1Char(')'))) {
        // Cuts off the four characters before the first number and the closing bracket.
        const QStringList parts = t.mid(4, t.size() - 5).split(QLatin1Char(','));
        if (parts.size() != 3)
            return std::nullopt;
        int rgb[3];
        for (int i = 0; i < 3; ++i) {
            bool ok = false;
            // Numbers out of range are pulled in, so 300 counts as 255. Percentages do not parse
            // as whole numbers and make the whole colour fail.
            rgb[i] = std::clamp(parts[i].trimmed().toInt(&ok), 0, 255);
            if (!ok)
                return std::nullopt;
        }
        return toRgb(QColor(rgb[0], rgb[1], rgb[2]));
    }
    static const QHash<QString, int> names = {
        {QStringLiteral("black"), 0x000000},      {QStringLiteral("white"), 0xFFFFFF},
        {QStringLiteral("red"), 0xFF0000},        {QStringLiteral("green"), 0x008000},
        {QStringLiteral("blue"), 0x0000FF},       {QStringLiteral("yellow"), 0xFFFF00},
        {QStringLiteral("gray"), 0x808080},       {QStringLiteral("grey"), 0x808080},
        {QStringLiteral("silver"), 0xC0C0C0},     {QStringLiteral("maroon"), 0x800000},
        {QStringLiteral("navy"), 0x000080},       {QStringLiteral("purple"), 0x800080},
        {QStringLiteral("teal"), 0x008080},       {QStringLiteral("olive"), 0x808000},
        {QStringLiteral("lime"), 0x00FF00},       {QStringLiteral("aqua"), 0x00FFFF},
        {QStringLiteral("cyan"), 0x00FFFF},       {QStringLiteral("fuchsia"), 0xFF00FF},
        {QStringLiteral("magenta"), 0xFF00FF},    {QStringLiteral("orange"), 0xFFA500},
        {QStringLiteral("windowtext"), 0x000000},
    };
    const auto it = names.constFind(t);
    if (it == names.constEnd())
        return std::nullopt;
    // The table holds red, green and blue from the high byte down. They are unpacked so that names
    // go through the same toRgb conversion as the other two forms.
    const int v = it.value();
    return toRgb(QColor(v >> 16 & 0xFF, v >> 8 & 0xFF, v & 0xFF));
}

// The points of a classic font size: "1" to "7", or "+n"/"-n" from the usual size 3.
std::optional<int> classicFontPoints(const QString& size) {
    const QString t = size.trimmed();
    bool ok = false;
    // toInt accepts a sign, so the sign has to be looked for in the text: "+1" parses as 1,
    // becomes 4 and gives 14 points, while a plain "1" gives 8.
    int n = t.toInt(&ok);
    if (!ok)
        return std::nullopt;
    if (t.startsWith(QLatin1Char('+')) || t.startsWith(QLatin1Char('-')))
        n += 3;
    // Sizes outside the range take the nearest end: "-5" becomes -2, then 1, and gives 8 points.
    return kClassicFontPoints[std::clamp(n, 1, 7) - 1];
}

// Words of a CSS value; "rgb(0, 0, 0)" stays one word.
QStringList cssWords(QStringView value) {
    QStringList words;
    QString cur;
    int depth = 0;
    for (QChar c : value) {
        if (c == QLatin1Char('('))
            ++depth;
        // Held at zero, so that a stray closing bracket does not upset the depth for the brackets
        // that follow.
        if (c == QLatin1Char(')'))
            depth = std::max(0, depth - 1);
        if (c.isSpace() && depth == 0) {
            if (!cur.isEmpty())
                words << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.isEmpty())
        words << cur;
    return words;
}

// The words may come in any order, and unknown ones are passed over. As in CSS, a border without a
// line style is no border, so "1px black" gives an empty Border, while "solid" alone gives weight
// 1.
Border parseBorder(QStringView value) {
    Border b;
    bool styled = false;
    bool none = false;
    std::optional<int> widthPx;
    for (const QString& w : cssWords(value)) {
        const QString lw = w.toLower();
        if (lw == QLatin1String("none") || lw == QLatin1String("hidden")) {
            none = true;
        } else if (lw == QLatin1String("solid") || lw == QLatin1String("groove") ||
                   lw == QLatin1String("ridge") || lw == QLatin1String("inset") ||
                   lw == QLatin1String("outset")) {
            styled = true;
            b.style = LineStyle::Solid;
        } else if (lw == QLatin1String("dashed")) {
            styled = true;
            b.style = LineStyle::Dashed;
        } else if (lw == QLatin1String("dotted")) {
            styled = true;
            b.style = LineStyle::Dotted;
        } else if (lw == QLatin1String("double")) {
            styled = true;
            b.style = LineStyle::Double;
        } else if (lw == QLatin1String("thin")) {
            widthPx = 1;
        } else if (lw == QLatin1String("medium")) {
            widthPx = 2;
        } else if (lw == QLatin1String("thick")) {
            widthPx = 3;
        } else if (const auto len = parseTwips(lw)) {
            const double px = *len / 15.0;
            // Weights run from 1 to 3, and zero stands for no line. "0.5pt" is 10 twips or 0.67
            // pixels and becomes 1; "1.5pt" is 2 pixels and becomes 2; wider lines than 2.5 pixels
            // become 3.
            widthPx = px <= 0 ? 0 : (px <= 1.5 ? 1 : (px <= 2.5 ? 2 : 3));
        } else if (const auto colour = parseColor(lw)) {
            b.color = *colour;
        }
    }
    if (none || !styled || (widthPx && *widthPx == 0))
        return Border{};
    b.weight = widthPx.value_or(1);
    return b;
}

// Changes only what a declaration clearly states; an unknown property, or a length or colour that
// cannot be read, leaves the style as it was. Callers can therefore apply row and cell styles one
// over the other. Declarations run in order, so the last one wins. Height and width are not part
// of Style and are reported only when the caller passes a place for them.
void applyCss(QStringView css, Style& s, std::optional<int>* height, std::optional<int>* width) {
    for (QStringView decl : css.split(QLatin1Char(';'))) {
        const qsizetype colon = decl.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        const QString name = decl.left(colon).trimmed().toString().toLower();
        QString value = decl.mid(colon + 1).trimmed().toString();
        // Priority is not weighed; the word is removed only so that the value can be compared and
        // parsed.
        value.remove(QLatin1String("!important"), Qt::CaseInsensitive);
        value = value.trimmed();
        const QString lower = value.toLower();
        if (name == QLatin1String("font-family")) {
            // Style holds one font, so the first of the list is taken.
            QString family = value.section(QLatin1Char(','), 0, 0).trimmed();
            family.remove(QLatin1Char('"')).remove(QLatin1Char('\''));
            if (!family.isEmpty())
                s.fontName = family;
        } else if (name == QLatin1String("font-size")) {
            double factor = 15;
            if (const auto v = parseLength(lower, &factor)) {
                // Goes through twips to points: "16px" is 240 twips, so 12 points. Relative sizes
                // do not parse and leave the size alone, as do sizes outside 1 to 409 points.
                const double pt = *v * factor / 20.0;
                if (pt >= 1 && pt <= 409)
                    s.fontSize = int(std::lround(pt));
            }
        } else if (name == QLatin1String("font-weight")) {
            // A word such as "normal" converts to 0 and so switches bold off, while "700" switches
            // it on.
            s.bold =
                lower == QLatin1String("bold") || lower == QLatin1String("bolder") || lower.toInt() >= 600;
        } else if (name == QLatin1String("font-style")) {
            s.italic = lower == QLatin1String("italic") || lower == QLatin1String("oblique");
        } else if (name == QLatin1String("text-decoration") ||
                   name == QLatin1String("text-decoration-line")) {
            // Set or cleared as a whole, so "none" removes an underline that came from the row.
            s.underline = lower.contains(QLatin1String("underline"));
        } else if (name == QLatin1String("color")) {
            if (const auto c = parseColor(lower))
                s.fontColor = *c;
        } else if (name == QLatin1String("background-color") || name == QLatin1String("background")) {
            if (lower == QLatin1String("transparent") || lower == QLatin1String("none"))
                s.fillColor = kNoFill;
            else if (const auto c = parseColor(cssWords(lower).value(0)))
                s.fillColor = *c;
        } else if (name == QLatin1String("text-align")) {
            if (lower == QLatin1String("left") || lower == QLatin1String("justify") ||
                lower == QLatin1String("start"))
                s.hAlign = HAlignLeft;
            else if (lower == QLatin1String("center"))
                s.hAlign = HAlignCenter;
            else if (lower == QLatin1String("right") || lower == QLatin1String("end"))
                s.hAlign = HAlignRight;
        } else if (name == QLatin1String("vertical-align")) {
            if (lower == QLatin1String("top"))
                s.vAlign = VAlignTop;
            else if (lower == QLatin1String("middle"))
                s.vAlign = VAlignMiddle;
            else if (lower == QLatin1String("bottom"))
                s.vAlign = VAlignBottom;
        } else if (name == QLatin1String("border")) {
            const Border b = parseBorder(value);
            // Sets all four edges at once, so a border-top after it refines it, while one before
            // it is overwritten.
            s.borders.fill(b);
        } else if (name == QLatin1String("border-top")) {
            s.borders[EdgeTop] = parseBorder(value);
        } else if (name == QLatin1String("border-left")) {
            s.borders[EdgeLeft] = parseBorder(value);
        } else if (name == QLatin1String("border-bottom")) {
            s.borders[EdgeBottom] = parseBorder(value);
        } else if (name == QLatin1String("border-right")) {
            s.borders[EdgeRight] = parseBorder(value);
        } else if (name == QLatin1String("height") && height) {
            if (const auto t = parseTwips(lower))
                *height = *t;
        } else if (name == QLatin1String("width") && width) {
            if (const auto t = parseTwips(lower))
                *width = *t;
        }
    }
}

struct Tag {
    QString name;  // lower case
    bool closing = false;
    bool selfClosing = false;
    QHash<QString, QString> attributes;  // names in lower case, values decoded
    QString attribute(const char* n) const { return attributes.value(QLatin1String(n)); }
    // Tells a missing attribute from an empty one, which attribute() returns alike. The callers
    // that keep exact text need the difference.
    bool has(const char* n) const { return attributes.contains(QLatin1String(n)); }
};

// Builds the sheet from the first table of the text.
class TableReader {
public:
    // Only references are kept, so the text and the sheet must outlive the reader.
    TableReader(const QString& html, Sheet& sheet) : m_src(html), m_sheet(sheet) {}

    // Reads the whole text, then adds the merged blocks and fills in the result. Where several
    // errors apply, the later assignment wins: too large comes before beyond the sheet, which
    // comes before no table.
    ReadResult run() {
        ReadResult result;
        // Undo steps are not recorded while the table is read, and clearUndo must come before
        // recording is switched on again, so that the user cannot step back into a half-filled
        // sheet.
        m_sheet.setUndoRecording(false);
        m_sheet.beginGroup();
        parse();
        // Text that ends without closing its table leaves the last cell open; this stores it.
        // After a proper end the call does nothing.
        finishCell();
        // The reader's merged blocks never overlap (see startCell), and the sheet was empty.
        m_sheet.addDisjointMerges(m_merges);
        m_sheet.endGroup();
        m_sheet.clearUndo();
        m_sheet.setUndoRecording(true);
        if (!m_found)
            result.error = ReadError::NoTable;
        result.rows = m_maxRow;
        result.columns = m_maxColumn;
        if (m_beyondSheet) {
            // Never opened as if whole: its size is told, and nothing of it is kept.
            result.error = ReadError::BeyondSheet;
            // The extents are 64 bits wide because spans count as written: a rowspan of 2147483647
            // in row 2 ends at row 2147483648, which no int can hold.
            result.rows = int(std::min<qint64>(m_extentRows, std::numeric_limits<int>::max()));
            result.columns = int(std::min<qint64>(m_extentColumns, std::numeric_limits<int>::max()));
        }
        if (m_tooLarge)
            result.error = ReadError::TooLarge;
        result.origin = m_origin;
        return result;
    }

private:
    void parse() {
        const qsizetype n = m_src.size();
        // Ends at the close of the first table, so later tables are not read. Every call of markup
        // moves the position forward, which keeps the loop from standing still.
        while (m_pos < n && !m_done && !m_tooLarge) {
            const qsizetype lt = m_src.indexOf(QLatin1Char('<'), m_pos);
            if (lt < 0) {
                text(QStringView(m_src).mid(m_pos));
                return;
            }
            if (lt > m_pos)
                text(QStringView(m_src).mid(m_pos, lt - m_pos));
            m_pos = lt;
            markup();
        }
    }

    void skipPast(QLatin1String end) {
        const qsizetype i = m_src.indexOf(end, m_pos);
        // Without its end mark, a comment or declaration takes the rest of the text with it.
        m_pos = i < 0 ? m_src.size() : i + end.size();
    }

    void markup() {
        const QStringView rest = QStringView(m_src).mid(m_pos);
        // Must be tested before the general "!" form below, which would stop at the first angle
        // bracket inside the comment.
        if (rest.startsWith(QLatin1String("<!--"))) {
            skipPast(QLatin1String("-->"));
            return;
        }
        if (rest.startsWith(QLatin1String("<!")) || rest.startsWith(QLatin1String("<?"))) {
            skipPast(QLatin1String(">"));
            return;
        }
        const bool closing = rest.startsWith(QLatin1String("</"));
        qsizetype i = m_pos + (closing ? 2 : 1);
        // A bracket not followed by a letter is ordinary text, so "a < 5" keeps its sign. Just
        // that one character is taken, and scanning goes on after it.
        if (i >= m_src.size() || !m_src[i].isLetter()) {
            text(QStringView(m_src).mid(m_pos, 1));
            ++m_pos;
            return;
        }
        Tag tag;
        tag.closing = closing;
        const qsizetype nameStart = i;
        // The colon belongs to the name, so prefixed elements such as o:p stay distinct from p and
        // add no line break.
        while (i < m_src.size() &&
               (m_src[i].isLetterOrNumber() || m_src[i] == QLatin1Char('-') || m_src[i] == QLatin1Char(':')))
            ++i;
        tag.name = m_src.mid(nameStart, i - nameStart).toLower();
        i = attributes(i, tag);
        m_pos = i;
        // The closing tag is consumed here as well, so element() sees neither of the two. Without
        // this, a td inside a script would count as a cell.
        if (!tag.closing && !tag.selfClosing && isRawText(tag.name)) {
            // The content of a script or a style sheet is not the table's; skip it whole.
            const qsizetype end = m_src.indexOf(QLatin1String("</") + tag.name, m_pos, Qt::CaseInsensitive);
            if (end < 0) {
                m_pos = m_src.size();
                return;
            }
            m_pos = end;
            skipPast(QLatin1String(">"));
            return;
        }
        element(tag);
    }

    static bool isRawText(const QString& name) {
        return name == QLatin1String("script") || name == QLatin1String("style") ||
               name == QLatin1String("textarea") || name == QLatin1String("title") ||
               name == QLatin1String("xmp") || name == QLatin1String("iframe") ||
               name == QLatin1String("noscript") || name == QLatin1String("object");
    }

    // Reads from behind the element's name and returns the position after the closing bracket, or
    // the end of the text if the tag is never closed.
    qsizetype attributes(qsizetype i, Tag& tag) {
        const qsizetype n = m_src.size();
        while (i < n) {
            while (i < n && m_src[i].isSpace())
                ++i;
            if (i >= n)
                break;
            if (m_src[i] == QLatin1Char('>'))
                return i + 1;
            if (m_src[i] == QLatin1Char('/')) {
                if (i + 1 < n && m_src[i + 1] == QLatin1Char('>')) {
                    tag.selfClosing = true;
                    return i + 2;
                }
                // A slash that does not end the tag is skipped like white space.
                ++i;
                continue;
            }
            const qsizetype ns = i;
            // The name may turn out empty when the tag has a stray equals sign. The sign and its
            // value are then consumed below and dropped, so the loop still moves on.
            while (i < n && !m_src[i].isSpace() && m_src[i] != QLatin1Char('=') &&
                   m_src[i] != QLatin1Char('>') && m_src[i] != QLatin1Char('/'))
                ++i;
            const QString name = m_src.mid(ns, i - ns).toLower();
            while (i < n && m_src[i].isSpace())
                ++i;
            QString value;
            if (i < n && m_src[i] == QLatin1Char('=')) {
                ++i;
                while (i < n && m_src[i].isSpace())
                    ++i;
                if (i < n && (m_src[i] == QLatin1Char('"') || m_src[i] == QLatin1Char('\''))) {
                    const QChar quote = m_src[i];
                    const qsizetype end = m_src.indexOf(quote, i + 1);
                    // An angle bracket or white space inside the quotes is part of the value. If
                    // the closing quote is missing, the value runs to the end of the text.
                    const qsizetype stop = end < 0 ? n : end;
                    value = decodeEntities(QStringView(m_src).mid(i + 1, stop - i - 1));
                    i = end < 0 ? n : end + 1;
                } else {
                    const qsizetype vs = i;
                    // A slash does not end an unquoted value, so paths stay whole.
                    while (i < n && !m_src[i].isSpace() && m_src[i] != QLatin1Char('>'))
                        ++i;
                    value = decodeEntities(QStringView(m_src).mid(vs, i - vs));
                }
            }
            // Of a repeated attribute the first counts, as in browsers.
            if (!name.isEmpty() && !tag.attributes.contains(name))
                tag.attributes.insert(name, value);
        }
        return n;
    }

    bool inMainTable() const { return m_found && m_depth == 1; }

    // Sends a tag to the part that handles it, depending on how deep in tables it stands. HTML
    // allows many closing tags to be left out, so the tags for rows, cells and sections finish an
    // open cell first instead of relying on its own closing tag.
    void element(const Tag& tag) {
        const QString& name = tag.name;
        if (name == QLatin1String("table")) {
            if (tag.closing) {
                // A closing tag with no table open is ignored. When the depth comes back to zero,
                // the first table is complete and the scan stops.
                if (m_depth > 0 && --m_depth == 0 && m_found) {
                    finishCell();
                    m_done = true;
                }
                return;
            }
            if (!m_found) {
                m_found = true;
                m_depth = 1;
                // Needed before the origin is looked at, because an origin counts only in a table
                // with the marker.
                m_ownDialect = tag.has("data-orvo-sheet");
                if (const auto origin = parseCell(tag.attribute("data-origin")); origin && m_ownDialect)
                    m_origin = origin;
                bool ok = false;
                const int border = tag.attribute("border").toInt(&ok);
                // A missing value, zero or something that is no number means no lines of its own.
                m_tableBorder = ok && border > 0;
                return;
            }
            ++m_depth;
            inlineBreak();
            return;
        }
        if (!m_found)
            return;
        if (m_depth > 1) {
            // A table inside a cell: its text joins the cell's.
            if (!tag.closing && (name == QLatin1String("td") || name == QLatin1String("th") ||
                                 name == QLatin1String("tr") || name == QLatin1String("br")))
                inlineBreak();
            return;
        }
        if (name == QLatin1String("tr")) {
            finishCell();
            if (!tag.closing)
                startRow(tag);
            else
                m_inRow = false;
        } else if (name == QLatin1String("td") || name == QLatin1String("th")) {
            finishCell();
            if (!tag.closing)
                startCell(tag);
        } else if (name == QLatin1String("col")) {
            if (!tag.closing && !m_inWideColgroup)
                column(tag);
        } else if (name == QLatin1String("colgroup")) {
            finishCell();
            // A column group with a width of its own (office suites write them) stands for its
            // columns; the columns inside it then add none.
            m_inWideColgroup = !tag.closing && tag.has("width");
            if (m_inWideColgroup)
                column(tag);
        } else if (name == QLatin1String("tbody") || name == QLatin1String("thead") ||
                   name == QLatin1String("tfoot") || name == QLatin1String("caption")) {
            // Text in a caption falls between cells, and text() drops it because no cell is open.
            finishCell();
        } else if (m_cell.open) {
            inCell(tag);
        }
    }

    void inlineBreak() {
        // Keeps the words of neighbouring inner cells apart. Outside an open cell there is nothing
        // to separate.
        if (m_cell.open)
            m_cell.text += QLatin1Char(' ');
    }

    // A sheet cell has a single style, so formatting found anywhere inside is given to the whole
    // cell, and closing tags take nothing back: one bold word makes the cell bold.
    void inCell(const Tag& tag) {
        const QString& name = tag.name;
        if (name == QLatin1String("br")) {
            m_cell.text += QLatin1Char('\n');
        } else if (name == QLatin1String("p") || name == QLatin1String("div") ||
                   name == QLatin1String("li")) {
            // Opening and closing tags both break the line, but only after real text. A cell with
            // one div around "a" becomes "a" and a line feed, and finishCell removes the empty
            // last line.
            if (m_cell.hasText)
                m_cell.text += QLatin1Char('\n');
        } else if (!tag.closing) {
            if (name == QLatin1String("b") || name == QLatin1String("strong"))
                m_cell.style.bold = true;
            else if (name == QLatin1String("i") || name == QLatin1String("em"))
                m_cell.style.italic = true;
            else if (name == QLatin1String("u"))
                m_cell.style.underline = true;
            else if (name == QLatin1String("font")) {
                if (const auto c = parseColor(tag.attribute("color")))
                    m_cell.style.fontColor = *c;
                const QString face = tag.attribute("face").section(QLatin1Char(','), 0, 0).trimmed();
                if (!face.isEmpty())
                    m_cell.style.fontName = face;
                // Our own tables give the exact size in their style; <font size> is the nearest
                // classic size, for readers without CSS.
                if (!m_ownDialect)
                    if (const auto points = classicFontPoints(tag.attribute("size")))
                        m_cell.style.fontSize = *points;
            }
            // Comes after the font attributes, so the CSS of the same tag overrides them.
            if (tag.has("style"))
                applyCss(tag.attribute("style"), m_cell.style, nullptr, nullptr);
        }
    }

    void startRow(const Tag& tag) {
        // Rows count from 1, and a row without cells takes a number too.
        ++m_row;
        m_column = 0;
        m_inRow = true;
        if (m_beyondSheet)
            return;  // only measured
        std::optional<int> height;
        if (tag.has("height"))
            height = parseTwips(tag.attribute("height"));
        // Only the height is wanted here. The row's look is kept as text instead, because
        // startCell has to put it beneath the style of every cell. A height in the CSS replaces
        // the one from the attribute.
        Style ignored;
        applyCss(tag.attribute("style"), ignored, &height, nullptr);
        m_rowHeightGiven = height.has_value();
        m_rowStyle = tag.has("style") ? tag.attribute("style") : QString();
        m_rowBgColor = tag.attribute("bgcolor");
        m_rowAlign = tag.attribute("align");
        m_rowVAlign = tag.attribute("valign");
        if (height && m_row <= kMaxRows)
            m_sheet.setRowHeight(m_row, *height);
    }

    void column(const Tag& tag) {
        bool ok = false;
        // A col with a span of 3 and a width of 64 sets the next three columns to 960 twips.
        int span = tag.attribute("span").toInt(&ok);
        if (!ok || span < 1)
            span = 1;
        std::optional<int> width;
        if (tag.has("width"))
            width = parseTwips(tag.attribute("width"));
        Style ignored;
        applyCss(tag.attribute("style"), ignored, nullptr, &width);
        for (int i = 0; i < std::min(span, kMaxColumns) && m_colCursor < kMaxColumns; ++i) {
            // Moves on even without a width, so that the following col elements meet the right
            // columns. A cursor above zero also tells startCell that widths on cells are no longer
            // needed.
            ++m_colCursor;
            if (width)
                m_sheet.setColumnWidth(m_colCursor, *width);
        }
    }

    // Places that row spans from above take in this row: each column remembers the last row a
    // span takes in it, so that a cell costs the same however many spans are open.
    bool occupied(int row, int col) const { return col <= kMaxColumns && m_busyUntil[size_t(col)] >= row; }

    // Finds the cell's place, measures the table, and builds the cell's first style. The measuring
    // goes on even when the table no longer fits the sheet, so that its full size can be reported.
    void startCell(const Tag& tag) {
        if (!m_inRow) {
            Tag row;
            row.name = QStringLiteral("tr");
            startRow(row);
        }
        int col = m_column + 1;
        // Ends at the latest just past the last column, where occupied() is false.
        while (occupied(m_row, col))
            ++col;
        bool ok = false;
        int colspan = tag.attribute("colspan").toInt(&ok);
        if (!ok || colspan < 1)
            colspan = 1;
        int rowspan = tag.attribute("rowspan").toInt(&ok);
        if (!ok || rowspan < 1)
            rowspan = 1;
        // The table's whole size counts the spans as written; inside, they end just past the sheet.
        const qint64 writtenColspan = colspan;
        const qint64 writtenRowspan = rowspan;
        // One more than the sheet holds is enough to show that the cell reaches out of it, and
        // keeps the sums below small.
        colspan = std::min(colspan, kMaxColumns + 1);
        rowspan = std::min(rowspan, kMaxRows + 1);
        const int clampedColspan = colspan;
        // A cell never reaches into the places row spans from above take (a table drawn so by
        // mistake): its column span ends before them, so no two cells share a place.
        for (int c = col + 1; c < col + colspan && c <= kMaxColumns; ++c)
            if (occupied(m_row, c)) {
                // With column 3 taken from above, a cell in column 2 that asks for three columns
                // gets 3 - 2 = 1.
                colspan = c - col;
                break;
            }
        m_column = col + colspan - 1;
        m_extentRows = std::max(m_extentRows, qint64(m_row) + writtenRowspan - 1);
        // The span as written counts only if it was not cut short just above; a shortened cell
        // counts with the columns it has left.
        m_extentColumns = std::max(m_extentColumns,
                                   qint64(col) + (colspan == clampedColspan ? writtenColspan : colspan) - 1);
        if (m_extentRows > kMaxRows || m_extentColumns > kMaxColumns)
            m_beyondSheet = true;
        // Later rows skip the places a row span takes.
        if (rowspan > 1)
            for (int c = col; c <= std::min(m_column, kMaxColumns); ++c)
                m_busyUntil[size_t(c)] = std::max(m_busyUntil[size_t(c)], m_row + rowspan - 1);
        // Checked by parse before its next step, so reading stops at once instead of filling
        // memory.
        if (++m_cellCount > kMaxCells)
            m_tooLarge = true;

        // The fresh cell is not open yet, so if the function returns here, the text and tags that
        // follow are ignored.
        m_cell = CellBuild{};
        // A table larger than the sheet is only measured from here on: nothing of it is kept.
        if (m_beyondSheet)
            return;
        m_cell.open = true;
        m_cell.row = m_row;
        m_cell.column = col;
        m_cell.rowspan = rowspan;
        m_cell.colspan = colspan;
        // The layers go from general to particular, each overriding the one before: table border,
        // heading cell, row attributes, row CSS, cell attributes, cell CSS. Changing the order
        // changes which of them wins.
        Style& s = m_cell.style;
        if (m_tableBorder)
            s.borders.fill(Border{1, kBlack, LineStyle::Solid});
        if (tag.name == QLatin1String("th")) {
            s.bold = true;
            s.hAlign = HAlignCenter;
        }
        applyAttributes(s, m_rowBgColor, m_rowAlign, m_rowVAlign);
        applyCss(m_rowStyle, s, nullptr, nullptr);
        applyAttributes(s, tag.attribute("bgcolor"), tag.attribute("align"), tag.attribute("valign"));
        std::optional<int> width;
        if (tag.has("width"))
            width = parseTwips(tag.attribute("width"));
        applyCss(tag.attribute("style"), s, nullptr, &width);
        // A cell sets a column's width only if it spans that column alone, is the first to do so,
        // and no col or colgroup has described columns before it.
        if (width && colspan == 1 && col <= kMaxColumns && !m_widthSet.contains(col) && m_colCursor == 0) {
            m_widthSet.insert(col);
            m_sheet.setColumnWidth(col, *width);
        }
        // Office suites give a row's height on its first cell.
        if (!m_rowHeightGiven && rowspan == 1 && tag.has("height") && m_row <= kMaxRows)
            if (const auto height = parseTwips(tag.attribute("height"))) {
                m_rowHeightGiven = true;
                m_sheet.setRowHeight(m_row, *height);
            }
        if (tag.has("data-formula"))
            m_cell.formula = tag.attribute("data-formula");
        if (tag.has("data-v"))
            m_cell.exactNumber = tag.attribute("data-v");
        if (tag.has("data-t"))
            m_cell.exactText = tag.attribute("data-t");
    }

    // Called for the row and then for the cell. An empty or unknown value changes nothing, so what
    // the cell leaves out is inherited from the row.
    static void applyAttributes(Style& s, const QString& bg, const QString& align, const QString& valign) {
        if (const auto c = parseColor(bg))
            s.fillColor = *c;
        const QString a = align.toLower();
        if (a == QLatin1String("left"))
            s.hAlign = HAlignLeft;
        else if (a == QLatin1String("center") || a == QLatin1String("middle"))
            s.hAlign = HAlignCenter;
        else if (a == QLatin1String("right"))
            s.hAlign = HAlignRight;
        const QString v = valign.toLower();
        if (v == QLatin1String("top"))
            s.vAlign = VAlignTop;
        else if (v == QLatin1String("middle") || v == QLatin1String("center"))
            s.vAlign = VAlignMiddle;
        else if (v == QLatin1String("bottom"))
            s.vAlign = VAlignBottom;
    }

    void text(QStringView raw) {
        if (!m_cell.open || raw.isEmpty())
            return;
        // References are decoded before the folding, so a line feed written as a reference in
        // content becomes a space; a real break needs a br element.
        const QString t = decodeEntities(raw);
        QString& out = m_cell.text;
        for (QChar c : t) {
            if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
                c == QLatin1Char('\r') || c == QLatin1Char('\f')) {
                // Looks at the text gathered so far, not just at this piece, so white space on
                // both sides of an inner tag still gives one space. At the start of the cell or of
                // a line it is dropped.
                if (!out.isEmpty() && !out.endsWith(QLatin1Char(' ')) && !out.endsWith(QLatin1Char('\n')))
                    out += QLatin1Char(' ');
            } else {
                // A no-break space becomes an ordinary space but is not folded, so two of them in
                // a row stay two. It does not count as text, and a cell holding nothing else ends
                // up empty after the trimming in finishCell.
                out += c == QChar(0xA0) ? QLatin1Char(' ') : c;
                m_cell.hasText = m_cell.hasText || c != QChar(0xA0);
            }
        }
    }

    // Stores the open cell. The flag is cleared first, so the many callers can call it at any
    // time, also twice in a row.
    void finishCell() {
        if (!m_cell.open)
            return;
        m_cell.open = false;
        const CellBuild& b = m_cell;
        if (b.row > kMaxRows || b.column > kMaxColumns || m_beyondSheet)
            return;
        // Empty cells count towards the size as well, with their spans cut at the edge of the
        // sheet.
        m_maxRow = std::max(m_maxRow, std::min(b.row + b.rowspan - 1, kMaxRows));
        m_maxColumn = std::max(m_maxColumn, std::min(b.column + b.colspan - 1, kMaxColumns));

        QStringList lines = b.text.split(QLatin1Char('\n'));
        for (QString& l : lines)
            l = l.trimmed();
        // Removes empty lines at both ends, which come mostly from block elements, while those
        // between lines of text stay.
        while (!lines.isEmpty() && lines.back().isEmpty())
            lines.removeLast();
        while (!lines.isEmpty() && lines.front().isEmpty())
            lines.removeFirst();
        const QString shown = lines.join(QLatin1Char('\n'));

        double number = 0;
        // The most exact source comes first: formula, number, text, and last what is visible. A
        // data-v that does not parse falls through to the next one.
        if (b.formula) {
            QString f = *b.formula;
            if (!f.startsWith(QLatin1Char('=')))
                f.prepend(QLatin1Char('='));
            // The value stays empty, so a result written beside the formula is not taken over.
            m_sheet.setCellContent(b.row, b.column, Value(), Formula::parse(f));
        } else if (b.exactNumber && parseNumber(*b.exactNumber, &number)) {
            m_sheet.setValue(b.row, b.column, Value::fromNumber(number));
        } else if (b.exactText) {
            m_sheet.setValue(b.row, b.column, Value::fromText(*b.exactText));
        } else if (!m_ownDialect && parseNumber(shown, &number)) {
            m_sheet.setValue(b.row, b.column, Value::fromNumber(number));
        } else if (!shown.isEmpty()) {
            m_sheet.setValue(b.row, b.column, Value::fromText(shown));
        }

        // A cell with the default look needs no style, which spares the sheet an entry for every
        // plain cell.
        if (!(b.style == Style{})) {
            const Range block{b.row, b.column, std::min(b.row + b.rowspan - 1, kMaxRows),
                              std::min(b.column + b.colspan - 1, kMaxColumns)};
            // Each cell of a merged block gets the style, since writeTable takes the right and
            // bottom edges from the block's last column and row.
            for (int r = block.top; r <= block.bottom; ++r)
                for (int c = block.left; c <= block.right; ++c)
                    m_sheet.setCellStyle(r, c, b.style);
        }
        // Only collected here; run() hands all of them to the sheet in one go at the end.
        if (b.rowspan > 1 || b.colspan > 1)
            m_merges.push_back(Range{b.row, b.column, std::min(b.row + b.rowspan - 1, kMaxRows),
                                     std::min(b.column + b.colspan - 1, kMaxColumns)});
    }

    // What is known of the cell being read. The three optional fields distinguish an attribute
    // that was not there from one that is empty: an empty data-t still stores a text value.
    struct CellBuild {
        bool open = false;
        bool hasText = false;  // a character other than white space was read
        int row = 0;
        int column = 0;
        int rowspan = 1;
        int colspan = 1;
        Style style;
        QString text;
        std::optional<QString> formula;
        std::optional<QString> exactNumber;
        std::optional<QString> exactText;
    };

    const QString& m_src;
    Sheet& m_sheet;
    qsizetype m_pos = 0;
    bool m_found = false;
    bool m_done = false;
    bool m_ownDialect = false;
    bool m_tableBorder = false;
    // Number of tables open at this point: 1 in the table being read, more inside tables nested in
    // its cells.
    int m_depth = 0;
    int m_row = 0;
    // The last column taken in the current row, counted from 1; zero at the start of a row.
    int m_column = 0;
    bool m_inRow = false;
    // Cleared by startRow, and set by the row itself or by the first cell that gives a height.
    bool m_rowHeightGiven = false;
    bool m_inWideColgroup = false;
    // How many columns the col and colgroup elements have described so far.
    int m_colCursor = 0;
    // Size of what was stored, cut to the sheet, unlike the extents below.
    int m_maxRow = 0;
    int m_maxColumn = 0;
    QString m_rowStyle;
    QString m_rowBgColor;
    QString m_rowAlign;
    QString m_rowVAlign;
    // One entry more than there are columns, so that a column number counted from 1 is the index;
    // entry 0 stays unused.
    std::vector<int> m_busyUntil = std::vector<int>(size_t(kMaxColumns) + 1, 0);
    qint64 m_extentRows = 0;  // the table's whole size, also beyond the sheet
    qint64 m_extentColumns = 0;
    bool m_beyondSheet = false;
    qint64 m_cellCount = 0;
    bool m_tooLarge = false;
    // Columns whose width a cell has already set, so that later cells do not change it.
    QSet<int> m_widthSet;
    CellBuild m_cell;
    std::vector<Range> m_merges;
    std::optional<CellRef> m_origin;
};

}  // namespace

QString writeHtml(const Sheet& sheet) {
    const Range used = sheet.usedRange();
    // Starts at the first row and column even if the used range begins further in, so that every
    // cell keeps its address when the table is read back. That makes an origin unnecessary.
    return writeTable(sheet, Range{1, 1, used.bottom, used.right}, false);
}

QString writeHtmlBlock(const Sheet& sheet, const Range& block) {
    // A block can lie anywhere, so the address of its corner goes along and comes back as the
    // result's origin.
    return writeTable(sheet, block, true);
}

ReadResult readHtml(const QString& html, Sheet& into) {
    // Counts characters here, not bytes; this also covers callers that pass text directly.
    if (html.size() > kMaxTableFileBytes)
        return ReadResult{ReadError::TooLarge, 0, 0, std::nullopt};
    return TableReader(html, into).run();
}

ReadResult readHtmlBytes(const QByteArray& bytes, Sheet& into) {
    // Checked before decoding, so that oversized input costs no conversion.
    if (bytes.size() > kMaxTableFileBytes)
        return ReadResult{ReadError::TooLarge, 0, 0, std::nullopt};
    return readHtml(decodeHtml(bytes), into);
}

ReadResult readHtmlFile(const QString& path, Sheet& into) {
    const QFileInfo info(path);
    // A folder or a path that does not exist ends here as unreadable.
    if (!info.isFile())
        return ReadResult{ReadError::Unreadable, 0, 0, std::nullopt};
    // Spares reading a file that is already known to be too big.
    if (info.size() > kMaxTableFileBytes)
        return ReadResult{ReadError::TooLarge, 0, 0, std::nullopt};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ReadResult{ReadError::Unreadable, 0, 0, std::nullopt};
    // Read no further than the limit, whatever the file grew to meanwhile.
    const QByteArray bytes = file.read(kMaxTableFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return ReadResult{ReadError::Unreadable, 0, 0, std::nullopt};
    // If the file held more than the limit, the one extra byte read above makes the size check in
    // readHtmlBytes fail, so a cut-off file is never parsed as if complete.
    return readHtmlBytes(bytes, into);
}

// Goes from the surest sign to the weakest: a byte order mark, a charset named near the start,
// bytes that are valid UTF-8, and finally GBK.
QString decodeHtml(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        // The decoder takes the byte order from the mark, so both orders share this branch.
        QStringDecoder utf16(QStringDecoder::Utf16);
        return utf16.decode(bytes);
    }
    // Lower case makes the comparisons below independent of how the name is written, and the limit
    // keeps a "charset" far down in the content from being found.
    const QByteArray head = bytes.left(4096).toLower();
    const qsizetype cs = head.indexOf("charset");
    if (cs >= 0) {
        qsizetype i = cs + 7;
        // Skips what can stand between the word and its value, so the form with a quoted attribute
        // and the one inside a content type are both understood.
        while (i < head.size() && (head[i] == ' ' || head[i] == '=' || head[i] == '"' || head[i] == '\''))
            ++i;
        // Compared by its beginning, so a quote or bracket after the name does no harm.
        const QByteArray name = head.mid(i, 12);
        if (name.startsWith("gb18030")) {
            // A superset of code page 936 with four-byte characters of its own.
            QStringDecoder gb18030("GB18030");
            // Whether Qt offers this converter depends on how it was built. Without it, the next
            // test still matches the name and decodes the text as GBK.
            if (gb18030.isValid())
                return gb18030.decode(bytes);
        }
        if (name.startsWith("gb2312") || name.startsWith("gbk") || name.startsWith("gb18030") ||
            name.startsWith("cp936") || name.startsWith("x-gbk"))
            return orvo::core::Gbk::decode(bytes);
        if (name.startsWith("utf-8") || name.startsWith("utf8"))
            return QString::fromUtf8(bytes);
    }
    // Any other charset name, or none, ends up here. Stateless makes an unfinished sequence at the
    // end count as an error instead of being held back for more input. Plain ASCII passes as
    // UTF-8, so GBK is used only when the bytes do not fit.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return orvo::core::Gbk::decode(bytes);
}

}  // namespace orvo::sheet
