/*
 * Breaks the text of report boxes into lines, once to find how much room it needs and again to
 * paint it. Plain text goes through layOut on a QTextLayout and rich text through buildRich on a
 * QTextDocument, so measuring and painting break lines by the same code. TextMeasure caches
 * character widths and laid-out heights per font, and tries the cheap sum of widths before a full
 * layout. The two drawing functions keep no state and lay the text out anew on each call. Plain
 * text should have gone through printableText first, because the later steps look for a line feed
 * as the line break.
 */
#include "platform/report/TextBox.h"

#include "platform/report/Fonts.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace orvo::report {
namespace {

// The inset is taken off both sides, so a box 1000 wide leaves 940. The result is zero or negative
// for a box of 60 or less, which is why callers test it before laying out plain text.
qreal innerWidth(const QRect& box) {
    return box.width() - 2 * kTextInset;
}

// Lays the text out in lines of `width` from y 0 down; returns the height of all lines.
qreal layOut(QTextLayout& layout, const Control& c, qreal width, bool oneLine = false) {
    QTextOption option;
    option.setWrapMode(c.wordWrap && !oneLine ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                              : QTextOption::NoWrap);
    // Only the horizontal part of the alignment goes to Qt. The vertical part is worked out by the
    // callers, from the height returned here.
    option.setAlignment(Qt::Alignment(int(c.alignment & Qt::AlignHorizontal_Mask)));
    option.setTabStopDistance(kTabStop);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    qreal y = 0;
    layout.beginLayout();
    // createLine hands out an invalid line once the text is used up, which ends the loop. Each
    // line needs its width before its height is read, because the width decides which characters
    // it takes.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

// Qt lays plain text out in lines at the Unicode line separator only.
QString withLineSeparators(const QString& text) {
    // One character replaces one character, so positions in the result match those in the original
    // text.
    QString out = text;
    out.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return out;
}

// Fills an empty document with the control's paragraphs, one text block each. Measuring and
// painting both build their document here, so a change of font or width rules reaches both.
void buildRich(QTextDocument& doc, const Control& c, qreal width) {
    doc.setDocumentMargin(0);
    doc.setDefaultFont(twipsFont(c.font));
    // drawRichBox passes its width unchecked, and a text width of -1 tells QTextDocument not to
    // wrap at all. A box 59 wide would give just that (59 - 60), hence the lower bound of 1.
    doc.setTextWidth(qMax<qreal>(1, width));
    QTextCursor cursor(&doc);
    for (int i = 0; i < c.rich.size(); ++i) {
        // A new document already holds one empty block, which takes the first paragraph. Inserting
        // a block before it too would leave a blank line on top.
        if (i > 0)
            cursor.insertBlock();
        for (const RichRun& run : c.rich.at(i).runs) {
            // Each run starts from the control's font. Family and size fall back to it when the
            // run leaves them out, but bold, italic and underline come from the run alone, so a
            // bold control does not make its runs bold.
            FontDef setup = c.font;
            if (!run.family.isEmpty())
                setup.family = run.family;
            if (run.pointSize > 0)
                setup.pointSize = run.pointSize;
            setup.bold = run.bold;
            setup.italic = run.italic;
            setup.underline = run.underline;
            QFont f = twipsFont(setup);
            f.setStrikeOut(run.strike);
            QTextCharFormat format;
            format.setFont(f);
            format.setForeground(run.colour.isValid() ? run.colour : QColor(Qt::black));
            cursor.insertText(run.text, format);
        }
    }
}

}  // namespace

bool isNumberText(const QString& text) {
    // The sign may stand before or after the currency sign, so "-$5" and "$-5" both match. Commas
    // must part groups of three digits: "1,234" matches and "12,34" does not. The expression is
    // static so that it is compiled once.
    static const QRegularExpression number(
        QStringLiteral("^\\s*[-+]?[￥¥$]?[-+]?(\\d{1,3}(,\\d{3})+|\\d+)?(\\.\\d+)?%?([eE][-+]?\\d+)?\\s*$"));
    // The parts of the pattern are all optional, so it would also accept an empty text, blanks or
    // a lone "%". Asking for a digit first rules these out and spares most words the regular
    // expression.
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); }) &&
           number.match(text).hasMatch();
}

bool printsOnOneLine(const Control& c, const QString& text) {
    return c.kind != Kind::RichText && (c.shrinkToFit || isNumberText(text));
}

QString printableText(const QString& text) {
    // Most texts hold no control character and are returned as they are, without a copy being
    // built. A tab or line feed also leads to the loop below, which keeps it.
    const bool plain = std::none_of(text.cbegin(), text.cend(),
                                    [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
    if (plain)
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r')) {
            out += QLatin1Char('\n');
            // The line feed of a CR LF pair is skipped, as the carriage return has already written
            // one: "a\r\nb" becomes "a\nb", while two carriage returns still give two breaks.
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\t') ||
                   !(c.unicode() < 0x20 || c.unicode() == 0x7f)) {
            out += c;
        }
    }
    return out;
}

// All that is remembered for one font. The setup is the key fontOf searches by. The font must stay
// declared before the metrics, since members are initialised in that order and the metrics are
// built from the font.
struct TextMeasure::Font {
    FontDef setup;
    QFont font;
    QFontMetricsF metrics;
    std::vector<float> advances;  // per character of the basic plane; < 0: not measured yet
    // Heights of texts laid out before, by the box's inner width and wrapping: the values of a
    // column repeat.
    QHash<int, QHash<QString, int>> laidOut;
    // The limit holds for each width and wrapping apart, not for the font as a whole.
    static constexpr int kMaxLaidOut = 50000;

    explicit Font(const FontDef& s) : setup(s), font(twipsFont(s)), metrics(font) {}

    // The width of one line of the text, when every character of it is measured alone; < 0 when
    // the text holds characters that only a layout places (tabs, breaks, marks, other planes).
    qreal plainWidth(const QString& text) {
        // The table of 65536 floats takes 256 KB, so it is set up when a font first measures a
        // text rather than when the font is created.
        if (advances.empty())
            advances.assign(0x10000, -1.f);
        qreal sum = 0;
        for (const QChar c : text) {
            const ushort u = c.unicode();
            if (u < 0x20 || c.isSurrogate() || c.isMark() || c.category() == QChar::Other_Format)
                return -1;
            // Right-to-left letters can change shape and width with their neighbours, so adding up
            // single widths would mislead.
            const QChar::Direction d = c.direction();
            if (d == QChar::DirR || d == QChar::DirAL)
                return -1;
            // The reference writes a new width straight into the table. Widths found before a
            // later character makes the function give up are kept for the next text.
            float& a = advances[u];
            if (a < 0)
                a = float(metrics.horizontalAdvance(c));
            sum += a;
        }
        return sum;
    }
};

// Both are defined here, where Font is a complete type, because the vector of unique_ptr needs
// that to destroy its elements.
TextMeasure::TextMeasure() = default;
TextMeasure::~TextMeasure() = default;

// A plain search through the fonts seen so far, adding the font when it is new. Each Font has its
// own heap allocation, so references handed out stay valid while the vector grows, as long as the
// TextMeasure lives.
TextMeasure::Font& TextMeasure::fontOf(const FontDef& setup) {
    for (const auto& f : m_fonts)
        if (f->setup == setup)
            return *f;
    m_fonts.push_back(std::make_unique<Font>(setup));
    return *m_fonts.back();
}

const QFont& TextMeasure::font(const FontDef& setup) {
    return fontOf(setup).font;
}

qreal TextMeasure::lineWidth(const FontDef& setup, const QString& text) {
    Font& f = fontOf(setup);
    const qreal plain = f.plainWidth(text);
    if (plain >= 0)
        return plain;
    QString line = text;
    // A line break makes plainWidth return -1, so texts with breaks get here, and each break
    // counts as the width of a space.
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QTextLayout layout(line, f.font);
    Control c;
    c.wordWrap = false;
    layOut(layout, c, 1e9);
    return layout.lineCount() > 0 ? layout.lineAt(0).naturalTextWidth() : 0;
}

// Follows the same steps as the drawing functions, so that the lines reported are the lines
// painted. An empty list means there are no separate lines to report: the box is too narrow, or
// the text is empty or prints on one line.
QList<QPair<int, int>> TextMeasure::lineSpans(const Control& c, const QString& text, const QRect& box) {
    QList<QPair<int, int>> spans;
    const qreal width = innerWidth(box);
    if (width <= 0)
        return spans;
    if (c.kind == Kind::RichText) {
        QTextDocument doc;
        buildRich(doc, c, width);
        doc.size();  // lays the document out
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
            const QTextLayout* layout = b.layout();
            const qreal y0 = layout->position().y();
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                // Rounding outwards covers the whole line: one from 10.4 to 30.2 is reported as 10
                // to 31. Neighbouring spans may therefore overlap by a unit.
                spans.append({int(std::floor(y0 + line.y())), int(std::ceil(y0 + line.y() + line.height()))});
            }
        }
        return spans;
    }
    if (text.isEmpty() || printsOnOneLine(c, text))
        return spans;  // one line, shrunk to the box at worst
    QTextLayout layout(withLineSeparators(text), fontOf(c.font).font);
    const qreal height = layOut(layout, c, width);
    // This must match the placing in drawTextBox. Centred text taller than its box starts above
    // it: 500 of text in a height of 400 gives a top of -50, so spans can be negative.
    qreal top = 0;
    const int vertical = int(c.alignment & Qt::AlignVertical_Mask);
    if (vertical & Qt::AlignBottom)
        top = box.height() - height;
    else if (!(vertical & Qt::AlignTop))
        top = (box.height() - height) / 2;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        spans.append({int(std::floor(top + line.y())), int(std::ceil(top + line.y() + line.height()))});
    }
    return spans;
}

// The tests run from cheap to costly: the sum of character widths, then the one-line rule, then
// the remembered heights, and a layout only when none of these settles it.
int TextMeasure::grownHeight(const Control& c, const QString& text, const QRect& box) {
    const qreal width = innerWidth(box);
    if (width <= 0)
        return 0;  // a box too narrow for any text shows none
    if (c.kind == Kind::RichText) {
        if (c.rich.isEmpty())
            return 0;
        QTextDocument doc;
        buildRich(doc, c, width);
        const qreal height = doc.size().height();
        // A paragraph wraps into lines of its own: the lines count, not the paragraphs.
        int lines = 0;
        // Counting stops at two lines, since it only matters whether there is more than one.
        for (QTextBlock b = doc.begin(); b.isValid() && lines < 2; b = b.next())
            lines += b.layout()->lineCount();
        return lines > 1 && height > box.height() ? int(std::ceil(height)) : 0;
    }
    if (text.isEmpty())
        return 0;
    Font& f = fontOf(c.font);
    // Shaping can make a line a little wider than its characters' own widths: a text clear of
    // the edge by a fifth of the font's size fits on one line without being laid out.
    const qreal plain = f.plainWidth(text);
    // With a font of 200 pixels the margin is 40, so in a width of 940 a text of up to 900 passes
    // here.
    if (plain >= 0 && plain + f.font.pixelSize() / 5.0 <= width)
        return 0;
    if (printsOnOneLine(c, text))
        return 0;  // it prints smaller instead
    // Width and wrapping share one key: 940 gives 1881 with wrapping and 1880 without. Horizontal
    // alignment is left out because it moves lines without changing their height.
    QHash<QString, int>& heights = f.laidOut[int(width) * 2 + (c.wordWrap ? 1 : 0)];
    auto known = heights.constFind(text);
    if (known == heights.cend()) {
        QTextLayout layout(withLineSeparators(text), f.font);
        const qreal height = layOut(layout, c, width);
        // The box's height is not part of the key, so the height stored is the text's own, with 0
        // for a single line. The comparison with the box is made on each call, at the end.
        const int needed = layout.lineCount() > 1 ? int(std::ceil(height)) : 0;
        // A full table is emptied as a whole. This makes the iterator found above invalid, which
        // is why it is set again from the insertion.
        if (heights.size() >= Font::kMaxLaidOut)
            heights.clear();
        known = heights.insert(text, needed);
    }
    return *known > box.height() ? *known : 0;
}

void drawTextBox(QPainter& p, const QRect& box, const Control& c, const QString& text, const QFont& font,
                 const QRect& part) {
    const qreal width = innerWidth(box);
    if (width <= 0 || text.isEmpty())
        return;
    const bool oneLine = printsOnOneLine(c, text);
    QString shown = withLineSeparators(text);
    // A text that prints on one line must not be broken by its own line breaks either, so they
    // become spaces.
    if (oneLine)
        shown.replace(QChar::LineSeparator, QLatin1Char(' '));
    QTextLayout layout(shown, font);
    qreal height = layOut(layout, c, width, oneLine);
    // One line wider than the box prints smaller, never cut or broken.
    QFont smaller = font;
    // Each round scales the font by the overshoot: a line of 1880 in a width of 940 takes 200
    // pixels down to 100. Widths need not scale exactly with the size, so the result is measured
    // again, for at most 8 rounds.
    for (int round = 0; oneLine && round < 8 && layout.lineCount() == 1; ++round) {
        const qreal natural = layout.lineAt(0).naturalTextWidth();
        const int pixels = smaller.pixelSize();
        if (natural <= width || pixels <= 1)
            break;
        // The bound of one pixel less makes each round shrink the font even if rounding would
        // leave it as it was. The bound of 1 is there because QFont does not accept a pixel size
        // of 0.
        smaller.setPixelSize(qMax(1, qMin(pixels - 1, int(std::floor(pixels * width / natural)))));
        layout.setFont(smaller);
        height = layOut(layout, c, width, oneLine);
    }
    qreal top = box.y();
    const int vertical = int(c.alignment & Qt::AlignVertical_Mask);
    if (vertical & Qt::AlignBottom)
        top += box.height() - height;
    else if (!(vertical & Qt::AlignTop))
        top += (box.height() - height) / 2;
    p.save();
    // Intersecting keeps a clip the caller has already set, where a plain replacement would let
    // the text print outside it.
    p.setClipRect(box, Qt::IntersectClip);
    p.setPen(c.foreColor.isValid() ? c.foreColor : QColor(Qt::black));
    const QPointF origin(box.x() + kTextInset, top);
    if (part.isNull()) {
        layout.draw(&p, origin);
    } else {
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            const qreal middle = top + line.y() + line.height() / 2;
            // A line belongs to the part that holds its middle. The lower end is excluded, so with
            // parts 1000 to 1500 and 1500 to 2000 a middle at 1500 prints in the second alone.
            // QRect::bottom() is one less than top plus height, hence the sum.
            if (middle >= part.top() && middle < part.top() + part.height())
                line.draw(&p, origin);
        }
    }
    p.restore();
}

void drawRichBox(QPainter& p, const QRect& box, const Control& c, const QRect& part) {
    QTextDocument doc;
    buildRich(doc, c, innerWidth(box));
    p.save();
    // The clip is set before the translation because the box is given in the painter's coordinates
    // as they were on entry.
    p.setClipRect(box, Qt::IntersectClip);
    p.translate(box.x() + kTextInset, box.y());
    if (part.isNull()) {
        doc.drawContents(&p, QRectF(0, 0, box.width(), box.height()));
    } else {
        doc.size();  // lays the document out
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
            const QTextLayout* layout = b.layout();
            const QPointF at = layout->position();
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                // Block and line positions count from the top of the document, while the part is
                // given in the same coordinates as the box, so the box's top is added.
                const qreal middle = box.y() + at.y() + line.y() + line.height() / 2;
                if (middle >= part.top() && middle < part.top() + part.height() &&
                    middle < box.y() + box.height())
                    line.draw(&p, at);
            }
        }
    }
    p.restore();
}

}  // namespace orvo::report
