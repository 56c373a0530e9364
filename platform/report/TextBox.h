#pragma once
// The text of a report box, laid out in lines the same way when it is measured (to grow its box)
// and when it is painted, whatever the device: lines wrap at word boundaries, or anywhere in a
// word wider than the box; a tab advances to the next stop of a fixed grid in twips; a carriage
// return, a line feed or both break the line; other control characters print as nothing.
#include "platform/report/ReportLayout.h"

#include <QFont>
#include <QList>
#include <QPair>
#include <QRect>
#include <QString>

#include <memory>
#include <vector>

class QPainter;

namespace orvo::report {

// Text between a box's edges and its text, left and right.
constexpr int kTextInset = 30;
// The distance between tab stops: half an inch, the word processors' default.
constexpr int kTabStop = 720;

// The text as it prints: line breaks as one kind, control characters other than tabs dropped.
QString printableText(const QString& text);

// Whether the text is a number as a whole ("18500.55", "￥2312345.56", "-1,234", "12%", "1E+20"),
// which prints on one line.
bool isNumberText(const QString& text);
// Whether a control prints its text on one line, smaller when it is wider than the box, rather
// than wrapping it: a code or position (shrinkToFit) or a number.
bool printsOnOneLine(const Control& control, const QString& text);

// Measures the texts of many boxes. It keeps the widths of characters per font, so that a text
// that plainly fits on one line is told apart without laying it out.
class TextMeasure {
public:
    TextMeasure();
    ~TextMeasure();
    TextMeasure(const TextMeasure&) = delete;
    TextMeasure& operator=(const TextMeasure&) = delete;

    // The height (twips, rounded up) that a text or rich-text control needs for all its lines in
    // a box as wide as `box`, when it needs more than one line and more than the box's height;
    // 0 otherwise. `text` is the printable text (plain controls only).
    int grownHeight(const Control& control, const QString& text, const QRect& box);

    const QFont& font(const FontDef& setup);
    // The width (twips) of the text on one line in that font, line breaks ignored.
    qreal lineWidth(const FontDef& setup, const QString& text);
    // Where the lines of a text or rich-text control lie in its box as it is painted: top and
    // bottom of each line, twips below the box's top.
    QList<QPair<int, int>> lineSpans(const Control& control, const QString& text, const QRect& box);

private:
    struct Font;
    Font& fontOf(const FontDef& setup);
    std::vector<std::unique_ptr<Font>> m_fonts;
};

// Paints a control's plain text in its box, clipped to it: aligned as the control says, and
// vertically centred unless it asks for top or bottom. A text that prints on one line and is
// wider than the box prints in a font made smaller until it fits.
// `part`, when given, is the part of a control continued over pages that prints here: only the
// lines inside it print (a PDF keeps the text of clipped lines; a reader would find it twice).
void drawTextBox(QPainter& painter, const QRect& box, const Control& control, const QString& text,
                 const QFont& font, const QRect& part = QRect());
// Paints a control's rich text from the top of its box, clipped to it.
void drawRichBox(QPainter& painter, const QRect& box, const Control& control, const QRect& part = QRect());

}  // namespace orvo::report
