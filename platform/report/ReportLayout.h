#pragma once
// The layout of a report as plain data: the page, and its bands (report header, page header,
// group headers, detail, page footer, report footer) holding labels, text fields (a fixed text
// or a field of the detail rows), rule lines, rich-text fields and page-number fields. Every
// length is in twips (1/1440 inch) and every position is relative to its band's top-left corner,
// which starts at the page's left margin. Reports build it at run time or from fixed tables;
// tests read it; ReportDocument lays it out on pages and paints them.
#include <QColor>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace orvo::report {

constexpr int TwipsPerInch = 1440;
constexpr int TwipsPerPoint = 20;

// Per-side border lines: thin and thick solid lines.
enum class Line { None, Thin, Thick };

struct Borders {
    Line left = Line::None;
    Line top = Line::None;
    Line right = Line::None;
    Line bottom = Line::None;
    bool operator==(const Borders&) const = default;
};

// A border line of its own width, colour and style, for boxes whose lines are not the two fixed
// ones of Borders (a sheet cell's edges). Drawn centred on the box's edge.
struct Pen {
    int width = 0;  // twips; 0: no line
    QColor colour = Qt::black;
    Qt::PenStyle style = Qt::SolidLine;
    bool twin = false;  // a double line: two lines of that width, one either side of the edge
    bool isNone() const { return width <= 0; }
    bool operator==(const Pen&) const = default;
};

struct Edges {
    Pen left;
    Pen top;
    Pen right;
    Pen bottom;
    bool operator==(const Edges&) const = default;
};

// The family and size the report asks for; Fonts.h maps the family to an installed font.
struct FontDef {
    QString family = QStringLiteral("宋体");
    qreal pointSize = 9;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const FontDef&) const = default;
};

// Rich text as paragraphs of formatted runs (what the RTF reader gives).
struct RichRun {
    QString text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    qreal pointSize = 0;  // 0: the field's font size
    QColor colour;        // invalid: black
    QString family;       // empty: the field's font family
};
struct RichParagraph {
    QList<RichRun> runs;
};

enum class Kind {
    Label,       // a fixed text
    Field,       // a fixed text, or the value of dataField in the current detail row
    RuleLine,    // a line from (left, top) to (left + width, top + height)
    RichText,    // formatted paragraphs
    PageNumber,  // the number of the page being printed
    PageCount,   // the number of pages of the report
};

struct Control {
    Kind kind = Kind::Label;
    QString name;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    QString text;
    QString dataField;
    FontDef font;
    // Horizontal, and optionally vertical (Qt::AlignTop, AlignVCenter, AlignBottom); a text with
    // no vertical alignment is centred in its box's height.
    Qt::Alignment alignment = Qt::AlignLeft;
    QColor foreColor = Qt::black;  // the text's colour
    Borders border;
    Edges edges;          // drawn after border
    bool opaque = false;  // fills its rectangle with backColor before the text
    QColor backColor = Qt::white;
    bool wordWrap = true;
    // A code, a number or a position prints on one line, never broken inside it: when it is wider
    // than its box, its letters print smaller to fit. A text that is a number as a whole prints
    // so whatever this says (TextBox.h).
    bool shrinkToFit = false;
    QList<RichParagraph> rich;
    // A text, field or rich text that needs more lines than its box holds grows to hold them
    // all, and its band grows with it (ReportDocument.h); otherwise it is cut at its box.
    bool canGrow = false;
    // How a number prints, in digit placeholders (platform/core/NumberFormat.h), for example
    // "￥##########.##". A value that is no number prints as it stands.
    QString outputFormat;
};

struct Section {
    QString name;
    int height = 0;
    QList<Control> controls;

    Control* find(const QString& name);  // ignores case; nullptr when absent
    const Control* find(const QString& name) const;
    Control& add(const Control& control);
};

// The paper and its margins, oriented as printed.
struct PageSetup {
    int paperWidth = 11906;  // A4
    int paperHeight = 16838;
    int marginLeft = 1440;
    int marginTop = 1440;
    int marginRight = 1440;
    int marginBottom = 1440;
    bool landscape = false;

    int printableWidth() const { return paperWidth - marginLeft - marginRight; }
    int printableHeight() const { return paperHeight - marginTop - marginBottom; }
    // Narrows the left and right margins alike, as far as needed (down to none), so that a layout
    // `width` twips wide fits between them. Wider margins are left as they are.
    void fitWidth(int width);
    bool operator==(const PageSetup&) const = default;
};

// A group of consecutive detail rows: a new group starts at the first row and wherever the
// printed value of `field` differs from the previous row's (or an outer group starts anew). Its
// header prints before the group's first row, its bound fields showing that row's values.
struct Group {
    QString field;
    Section header{QStringLiteral("GroupHeader"), 0, {}};
};

struct ReportLayout {
    PageSetup page;
    int printWidth = 0;  // the width the report was laid out for
    // Printed once, at the top of the first page, above the page header.
    Section reportHeader{QStringLiteral("ReportHeader"), 0, {}};
    Section pageHeader{QStringLiteral("PageHeader"), 0, {}};
    QList<Group> groups;  // outermost first
    Section detail{QStringLiteral("Detail"), 0, {}};
    Section pageFooter{QStringLiteral("PageFooter"), 0, {}};
    // Printed once, after the last row (on a page of its own when the last one has no room).
    Section reportFooter{QStringLiteral("ReportFooter"), 0, {}};
};

// The rows of the detail band: field names and one list of values per row (the report's own
// copy). Values print as text: Null as nothing, numbers without a format.
struct RowData {
    QStringList fields;
    QList<QVariantList> rows;

    int fieldIndex(const QString& name) const;  // ignores case; -1 when absent
    static QString text(const QVariant& value);
    // The value as a field with that output format prints it: a number (or a text that is a
    // number as a whole) through the format, anything else as text() gives it.
    static QString text(const QVariant& value, const QString& outputFormat);
};

// A control of that kind at a place of its band (twips), with a font and a text.
Control makeControl(Kind kind, const QString& name, const QRect& place, const FontDef& font,
                    const QString& text = QString());
// The same, aligned (a fixed layout's label or text box).
Control makeControl(Kind kind, const QString& name, const QRect& place, const FontDef& font,
                    const QString& text, Qt::Alignment alignment);
// A ruled line from (x1, y1) to (x2, y2) of its band.
Control makeRule(int x1, int y1, int x2, int y2);

// The standard page numbering of a footer: the page number, "/", the number of pages.
void addPageNumbering(Section& footer, int top, int height, const FontDef& font, int numberWidth = 729,
                      int slashWidth = 243, int countWidth = 648);

}  // namespace orvo::report
