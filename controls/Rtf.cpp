/*
 * Converts between RTF markup, a list of paragraphs made of formatted runs, and a QTextDocument.
 * Markup goes through read(), where Reader walks it once, character by character, keeping a state
 * for each open group; insert() then puts the paragraphs at a text cursor, and toPlainText() joins
 * their text. The other way, fromDocument() gathers the runs of a document and write() turns them
 * into markup. Escaped bytes wait in a buffer until their code page can be applied, so Reader
 * empties it before a change of font, format, group or paragraph. What escaped() and write() emit
 * is tied to what Reader understands.
 */
#include "controls/Rtf.h"

#include "platform/core/Gbk.h"

#include <QFont>
#include <QHash>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace orvo::controls {

namespace {

constexpr int kDefaultCharset = 1;  // "the system's charset"
constexpr int kGbCharset = 134;

enum class Dest { Text, FontTable, ColourTable, Skip };

// What a group inherits and gives back: '{' saves a copy and '}' restores it, so a format, font or
// skipped destination set inside a group ends with it.
struct GroupState {
    Dest dest = Dest::Text;
    RtfCharFormat format;
    int font = -1;
    int uc = 1;
};

struct FontEntry {
    QString name;
    int charset = kDefaultCharset;
};

// Destinations that hold no text of the document.
bool isSkippedDestination(const QString& w) {
    // fldinst is listed but fldrslt is not, so a field contributes its result and not its
    // instruction.
    static const QStringList skipped = {QStringLiteral("stylesheet"),
                                        QStringLiteral("info"),
                                        QStringLiteral("pict"),
                                        QStringLiteral("object"),
                                        QStringLiteral("objdata"),
                                        QStringLiteral("header"),
                                        QStringLiteral("headerl"),
                                        QStringLiteral("headerr"),
                                        QStringLiteral("headerf"),
                                        QStringLiteral("footer"),
                                        QStringLiteral("footerl"),
                                        QStringLiteral("footerr"),
                                        QStringLiteral("footerf"),
                                        QStringLiteral("listtable"),
                                        QStringLiteral("listoverridetable"),
                                        QStringLiteral("rsidtbl"),
                                        QStringLiteral("xmlnstbl"),
                                        QStringLiteral("themedata"),
                                        QStringLiteral("colorschememapping"),
                                        QStringLiteral("datastore"),
                                        QStringLiteral("latentstyles"),
                                        QStringLiteral("fldinst"),
                                        QStringLiteral("generator"),
                                        QStringLiteral("pntext"),
                                        QStringLiteral("pntxta"),
                                        QStringLiteral("pntxtb"),
                                        QStringLiteral("bkmkstart"),
                                        QStringLiteral("bkmkend"),
                                        QStringLiteral("filetbl"),
                                        QStringLiteral("revtbl"),
                                        QStringLiteral("nonshppict"),
                                        QStringLiteral("shppict"),
                                        QStringLiteral("title"),
                                        QStringLiteral("author"),
                                        QStringLiteral("operator"),
                                        QStringLiteral("comment"),
                                        QStringLiteral("doccomm"),
                                        QStringLiteral("keywords"),
                                        QStringLiteral("subject"),
                                        QStringLiteral("company"),
                                        QStringLiteral("footnote"),
                                        QStringLiteral("annotation"),
                                        QStringLiteral("atnid"),
                                        QStringLiteral("atnauthor"),
                                        QStringLiteral("xe"),
                                        QStringLiteral("tc"),
                                        QStringLiteral("txe"),
                                        QStringLiteral("private"),
                                        QStringLiteral("template"),
                                        QStringLiteral("mmathPr"),
                                        QStringLiteral("listtext")};
    return skipped.contains(w);
}

// These words are read on even behind \*; any other word marked so turns its group to Skip.
bool isKnownDestination(const QString& w) {
    return w == QLatin1String("fonttbl") || w == QLatin1String("colortbl") || w == QLatin1String("fldrslt") ||
           w == QLatin1String("field") || w == QLatin1String("ud") || w == QLatin1String("upr");
}

class Reader {
public:
    explicit Reader(const QString& s) : m_s(s) {}

    QList<RtfParagraph> run() {
        const int n = int(m_s.size());
        while (m_p < n) {
            const QChar c = m_s.at(m_p++);
            if (c == QLatin1Char('{')) {
                flushBytes();
                m_skipChars = 0;
                m_stack.append(m_st);
            } else if (c == QLatin1Char('}')) {
                flushBytes();
                m_skipChars = 0;
                // A name without a closing ';' is still stored here, before the state that says
                // this is the font table is replaced.
                if (m_st.dest == Dest::FontTable)
                    finishFontEntry();
                if (m_stack.isEmpty())
                    break;  // the document's closing brace
                m_st = m_stack.takeLast();
            } else if (c == QLatin1Char('\\')) {
                controlWord();
            } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                // Line ends in markup carry no text.
            } else {
                character(c);
            }
        }
        flushBytes();
        // A final \par ends the last paragraph and opens none: "a\par b\par" leaves "a", "b" and
        // an empty third, which is dropped. Only one goes, so a blank line before it stays.
        if (m_paras.size() > 1 && m_lastOpenedByPar && m_paras.last().text().isEmpty())
            m_paras.removeLast();
        return m_paras;
    }

private:
    // Reads a word of ASCII letters, an optional signed number and one delimiting space, then
    // hands it on: "\fs24 x" gives fs with 24 and leaves "x" as text. A second space would be
    // text. A backslash before anything but an ASCII letter goes to controlSymbol().
    void controlWord() {
        const int n = int(m_s.size());
        if (m_p >= n)
            return;
        const QChar c = m_s.at(m_p);
        if (!c.isLetter() || c.unicode() > 0x7F) {
            ++m_p;
            controlSymbol(c);
            return;
        }
        int start = m_p;
        while (m_p < n && m_s.at(m_p).unicode() < 0x80 && m_s.at(m_p).isLetter())
            ++m_p;
        const QString word = m_s.mid(start, m_p - start);
        bool hasParam = false;
        int param = 0;
        start = m_p;
        if (m_p < n && m_s.at(m_p) == QLatin1Char('-'))
            ++m_p;
        while (m_p < n && m_s.at(m_p).isDigit() && m_s.at(m_p).unicode() < 0x80)
            ++m_p;
        if (m_p > start && !(m_p == start + 1 && m_s.at(start) == QLatin1Char('-'))) {
            hasParam = true;
            param =
                int(qBound<qlonglong>(-2147483647LL, m_s.mid(start, m_p - start).toLongLong(), 2147483647LL));
        } else {
            m_p = start;
        }
        if (m_p < n && m_s.at(m_p) == QLatin1Char(' '))
            ++m_p;
        applyWord(word, hasParam, param);
    }

    void controlSymbol(QChar c) {
        if (c == QLatin1Char('\'')) {
            const int n = int(m_s.size());
            bool ok = false;
            const int byte = m_p + 2 <= n ? m_s.mid(m_p, 2).toInt(&ok, 16) : 0;
            m_p = qMin(n, m_p + 2);
            if (!ok || m_st.dest == Dest::Skip || m_st.dest == Dest::ColourTable)
                return;
            if (m_skipChars > 0) {
                --m_skipChars;
                return;
            }
            // The byte is only collected: a GBK character can take two escapes, such as \'d6\'d0
            // for 中, and neither half can be decoded alone.
            m_bytes.append(char(byte));
            return;
        }
        if (c == QLatin1Char('*')) {
            m_star = true;
            return;
        }
        if (m_skipChars > 0) {
            --m_skipChars;
            return;
        }
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}'))
            character(c, true);
        else if (c == QLatin1Char('~'))
            character(QChar(0x00A0), true);
        else if (c == QLatin1Char('_'))
            character(QLatin1Char('-'), true);
        else if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            applyWord(QStringLiteral("par"), false, 0);
        // "\-" (optional hyphen) and anything else carries no text.
    }

    // The order of the tests matters: a \* mark is settled first, then \bin, then skipped groups,
    // then the tables, and only what is left acts on document text.
    void applyWord(const QString& w, bool hasParam, int param) {
        if (m_star) {
            m_star = false;
            if (!isKnownDestination(w)) {
                flushBytes();
                m_st.dest = Dest::Skip;
                return;
            }
        }
        // Raw data may hold braces and backslashes that would upset the group nesting, so this
        // comes before the Skip test; pictures are themselves skipped.
        if (w == QLatin1String("bin")) {  // binary data: skip it whatever the destination
            m_p = qMin(int(m_s.size()), m_p + qMax(0, param));
            return;
        }
        if (m_st.dest == Dest::Skip)
            return;
        if (isSkippedDestination(w)) {
            // Flushed while the old destination still holds, since bytes flushed under Skip are
            // lost.
            flushBytes();
            m_st.dest = Dest::Skip;
            return;
        }
        if (w == QLatin1String("fonttbl")) {
            flushBytes();
            m_st.dest = Dest::FontTable;
            return;
        }
        if (w == QLatin1String("colortbl")) {
            flushBytes();
            m_st.dest = Dest::ColourTable;
            return;
        }
        if (m_st.dest == Dest::FontTable) {
            if (w == QLatin1String("f")) {
                flushBytes();
                finishFontEntry();
                m_fontEntry = param;
                m_fonts[param];
            } else if (w == QLatin1String("fcharset") && m_fontEntry >= 0) {
                // Applies to the name's own bytes too, as flushBytes() looks the charset up
                // through m_fontEntry.
                m_fonts[m_fontEntry].charset = param;
            }
            return;
        }
        if (m_st.dest == Dest::ColourTable) {
            if (w == QLatin1String("red"))
                m_red = param, m_colourSet = true;
            else if (w == QLatin1String("green"))
                m_green = param, m_colourSet = true;
            else if (w == QLatin1String("blue"))
                m_blue = param, m_colourSet = true;
            return;
        }
        // Document text.
        if (w == QLatin1String("u")) {
            // The number is a signed 16-bit one: -10179 becomes 55357, 0xD83D. A character beyond
            // U+FFFF arrives as two such words, whose halves are appended one after the other.
            const int code = param < 0 ? param + 65536 : param;
            if (m_skipChars > 0)
                m_skipChars = 0;
            character(QChar(char16_t(code & 0xFFFF)), true);
            m_skipChars = qMax(0, m_st.uc);
            return;
        }
        if (m_skipChars > 0) {
            // A whole control word counts as one fallback character and has no effect.
            --m_skipChars;
            return;
        }
        const bool on = !hasParam || param != 0;
        // A reference into the group's state: a change holds until the group closes. \fs counts
        // half points, so 21 gives 10.5 points, and 0 means no size of its own.
        RtfCharFormat& f = m_st.format;
        if (w == QLatin1String("par") || w == QLatin1String("row") || w == QLatin1String("page") ||
            w == QLatin1String("sect")) {
            flushBytes();
            m_paras.append(RtfParagraph{});
            m_lastOpenedByPar = true;
        } else if (w == QLatin1String("line"))
            character(QChar::LineSeparator, true);
        else if (w == QLatin1String("tab") || w == QLatin1String("cell"))
            character(QLatin1Char('\t'), true);
        else if (w == QLatin1String("emdash"))
            character(QChar(0x2014), true);
        else if (w == QLatin1String("endash"))
            character(QChar(0x2013), true);
        else if (w == QLatin1String("bullet"))
            character(QChar(0x2022), true);
        else if (w == QLatin1String("lquote"))
            character(QChar(0x2018), true);
        else if (w == QLatin1String("rquote"))
            character(QChar(0x2019), true);
        else if (w == QLatin1String("ldblquote"))
            character(QChar(0x201C), true);
        else if (w == QLatin1String("rdblquote"))
            character(QChar(0x201D), true);
        else if (w == QLatin1String("emspace") || w == QLatin1String("enspace") ||
                 w == QLatin1String("qmspace"))
            character(QLatin1Char(' '), true);
        else if (w == QLatin1String("plain")) {
            flushBytes();
            f = RtfCharFormat{};
            m_st.font = m_defaultFont;
        } else if (w == QLatin1String("b"))
            flushAnd([&] { f.bold = on; });
        else if (w == QLatin1String("i"))
            flushAnd([&] { f.italic = on; });
        else if (w == QLatin1String("strike"))
            flushAnd([&] { f.strike = on; });
        else if (w == QLatin1String("ul"))
            flushAnd([&] { f.underline = on; });
        else if (w == QLatin1String("ulnone"))
            flushAnd([&] { f.underline = false; });
        else if (w == QLatin1String("uld") || w == QLatin1String("uldb") || w == QLatin1String("ulw") ||
                 w == QLatin1String("ulwave") || w == QLatin1String("ulth") || w == QLatin1String("uldash"))
            flushAnd([&] { f.underline = on; });
        else if (w == QLatin1String("fs"))
            flushAnd([&] { f.pointSize = param > 0 ? param / 2.0 : 0; });
        else if (w == QLatin1String("cf"))
            flushAnd([&] { f.colour = m_colours.value(param); });
        else if (w == QLatin1String("f")) {
            // The pending bytes need the old font's charset, so they go out before the switch. A
            // number missing from the font table gives an empty family.
            flushBytes();
            m_st.font = param;
            f.family = m_fonts.value(param).name;
        } else if (w == QLatin1String("deff"))
            m_defaultFont = param;
        else if (w == QLatin1String("ansicpg"))
            m_codePage = param;
        else if (w == QLatin1String("uc"))
            m_st.uc = param;
    }

    template <typename F>
    void flushAnd(F change) {
        // The change runs after the flush, so bytes read earlier keep the old format.
        flushBytes();
        change();
    }

    // Takes one character for the current destination. Callers that have already dealt with the
    // fallback count pass fromWord, so that the character is not dropped as part of it.
    void character(QChar c, bool fromWord = false) {
        if (m_st.dest == Dest::Skip)
            return;
        if (!fromWord && m_skipChars > 0) {
            --m_skipChars;
            return;
        }
        flushBytes();
        if (m_st.dest == Dest::FontTable) {
            if (c == QLatin1Char(';'))
                finishFontEntry();
            else
                m_fontName += c;
            return;
        }
        if (m_st.dest == Dest::ColourTable) {
            if (c == QLatin1Char(';')) {
                // An entry without any component is the automatic colour, kept as an invalid
                // QColor so that the numbering holds: in "{\colortbl ;\red255\green0\blue0;}" \cf0
                // means no colour and \cf1 red.
                m_colours.append(m_colourSet ? QColor(qBound(0, m_red, 255), qBound(0, m_green, 255),
                                                      qBound(0, m_blue, 255))
                                             : QColor());
                m_red = m_green = m_blue = 0;
                m_colourSet = false;
            }
            return;
        }
        appendText(QString(c));
    }

    // Extends the last run while the format stays the same. m_paras is never empty here: it starts
    // with one paragraph, and run() removes the last only at its end and only if another remains.
    void appendText(const QString& t) {
        if (t.isEmpty())
            return;
        QList<RtfRun>& runs = m_paras.last().runs;
        if (!runs.isEmpty() && runs.last().format == m_st.format)
            runs.last().text += t;
        else
            runs.append(RtfRun{t, m_st.format});
    }

    // The GB charset always means 936; any other charset uses the code page of \ansicpg, or 936 if
    // none was named.
    int codePageOf(int charset) const {
        if (charset == kGbCharset)
            return 936;
        return m_codePage;
    }

    void flushBytes() {
        if (m_bytes.isEmpty())
            return;
        const QByteArray b = m_bytes;
        m_bytes.clear();
        // In the font table the entry being read decides, elsewhere the group's current font. An
        // unknown font number has the default charset and so the document's code page.
        const int font = m_st.dest == Dest::FontTable ? m_fontEntry : m_st.font;
        const int cp = codePageOf(m_fonts.value(font).charset);
        // Each code page but 936 is read as Latin-1, one byte to a character.
        const QString text = cp == 936 ? orvo::core::Gbk::decode(b) : QString::fromLatin1(b);
        if (m_st.dest == Dest::FontTable)
            m_fontName += text;
        else if (m_st.dest == Dest::Text)
            appendText(text);
    }

    // Can run twice for one entry, at ';' and again at '}': the second time the name is empty and
    // the stored one is left alone.
    void finishFontEntry() {
        flushBytes();
        if (m_fontEntry >= 0 && !m_fontName.trimmed().isEmpty())
            m_fonts[m_fontEntry].name = m_fontName.trimmed();
        m_fontName.clear();
    }

    // Only a reference: the string must outlive the reader. read() passes a temporary, which lives
    // until its full expression, run() included, is done.
    const QString& m_s;
    int m_p = 0;
    QList<GroupState> m_stack;
    GroupState m_st;
    QList<RtfParagraph> m_paras{RtfParagraph{}};
    bool m_lastOpenedByPar = false;
    QHash<int, FontEntry> m_fonts;
    int m_fontEntry = -1;
    QString m_fontName;
    QList<QColor> m_colours;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colourSet = false;
    int m_codePage = 936;  // the system's ANSI code page when the markup names none
    int m_defaultFont = -1;
    QByteArray m_bytes;
    int m_skipChars = 0;
    bool m_star = false;
};

QString hexByte(uchar b) {
    return QStringLiteral("\\'") + QStringLiteral("%1").arg(uint(b), 2, 16, QLatin1Char('0'));
}

QString escaped(const QString& text) {
    QString out;
    out.reserve(text.size() * 2);
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}')) {
            out += QLatin1Char('\\');
            out += c;
        } else if (c == QLatin1Char('\t')) {
            out += QStringLiteral("\\tab ");
        } else if (c == QChar::LineSeparator) {
            out += QStringLiteral("\\line ");
        } else if (u == 0x00A0) {
            out += QStringLiteral("\\~");
        } else if (u < 0x20) {
            // Other control characters carry nothing a reader would show.
        } else if (u < 0x80) {
            out += c;
        } else {
            bool mappable = false;
            const int code = orvo::core::Gbk::charCode(c, &mappable);
            if (mappable) {
                if (orvo::core::Gbk::isDoubleByte(code))
                    out += hexByte(uchar(code >> 8));
                out += hexByte(uchar(code & 0xFF));
            } else {
                out += QStringLiteral("\\u%1?").arg(int(qint16(u)));
            }
        }
    }
    return out;
}

// A \line break and a paragraph end look alike in the result. The last block gets no line end: "a"
// and "b" give "a\r\nb".
QString joinPlain(const QStringList& blocks) {
    QString t = blocks.join(QStringLiteral("\r\n"));
    t.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    return t;
}

}  // namespace

QString RtfParagraph::text() const {
    QString t;
    for (const RtfRun& r : runs)
        t += r.text;
    return t;
}

bool Rtf::isRtf(const QString& markup) {
    return markup.trimmed().startsWith(QLatin1String("{\\rtf"));
}

// Markup that is not RTF is taken as plain text, one paragraph to a line. A final line end counts
// here: "a\r\n" gives "a" and an empty paragraph, and the empty string gives one empty paragraph.
QList<RtfParagraph> Rtf::read(const QString& markup) {
    if (!isRtf(markup)) {
        QList<RtfParagraph> paras;
        // \r\n stands first, so the pair makes one break and not two.
        static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
        for (const QString& line : markup.split(lineEnd)) {
            RtfParagraph p;
            if (!line.isEmpty())
                p.runs.append(RtfRun{line, RtfCharFormat{}});
            paras.append(p);
        }
        return paras;
    }
    const QString s = markup.trimmed();
    // Skip the opening brace: the reader treats the document group as its outermost state.
    return Reader(s.mid(1)).run();
}

QString Rtf::toPlainText(const QString& markup) {
    QStringList blocks;
    for (const RtfParagraph& p : read(markup))
        blocks.append(p.text());
    return joinPlain(blocks);
}

QString Rtf::plainTextOf(const QTextDocument& doc) {
    QStringList blocks;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        blocks.append(b.text());
    return joinPlain(blocks);
}

// The first paragraph goes on in the block where the cursor stands, as new blocks are only
// inserted between paragraphs.
void Rtf::insert(QTextCursor& cursor, const QString& markup) {
    const QList<RtfParagraph> paras = read(markup);
    for (int i = 0; i < paras.size(); ++i) {
        if (i > 0)
            cursor.insertBlock();
        for (const RtfRun& run : paras.at(i).runs) {
            // Only attributes the run has are set; for the others the document's defaults show
            // through.
            QTextCharFormat f;
            if (run.format.bold)
                f.setFontWeight(QFont::Bold);
            if (run.format.italic)
                f.setFontItalic(true);
            if (run.format.underline)
                f.setFontUnderline(true);
            if (run.format.strike)
                f.setFontStrikeOut(true);
            if (run.format.pointSize > 0)
                f.setFontPointSize(run.format.pointSize);
            if (run.format.colour.isValid())
                f.setForeground(run.format.colour);
            if (!run.format.family.isEmpty())
                f.setFontFamilies(QStringList{run.format.family});
            cursor.insertText(run.text, f);
        }
    }
}

QString Rtf::fromDocument(const QTextDocument& doc) {
    QList<RtfParagraph> paras;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        RtfParagraph p;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid())
                continue;
            const QTextCharFormat cf = frag.charFormat();
            RtfRun run;
            run.text = frag.text();
            run.format.bold = cf.fontWeight() >= QFont::DemiBold;
            run.format.italic = cf.fontItalic();
            run.format.underline = cf.fontUnderline();
            run.format.strike = cf.fontStrikeOut();
            // 0 marks a size the text does not set itself, so that write() uses the default size.
            run.format.pointSize = cf.hasProperty(QTextFormat::FontPointSize) ? cf.fontPointSize() : 0;
            if (cf.hasProperty(QTextFormat::ForegroundBrush) && cf.foreground().style() != Qt::NoBrush)
                run.format.colour = cf.foreground().color();
            run.format.family = cf.fontFamilies().toStringList().value(0);
            p.runs.append(run);
        }
        paras.append(p);
    }
    const QFont def = doc.defaultFont();
    // A default font sized in pixels reports no point size (-1); 9 takes its place.
    return write(paras, def.family(), def.pointSizeF() > 0 ? def.pointSizeF() : 9);
}

QString Rtf::fromPlainText(const QString& text) {
    return write(read(text.isEmpty() ? QString() : text));
}

// Works in two passes: the font and colour tables stand before the text and runs refer to them by
// number, so the families and colours are gathered first.
QString Rtf::write(const QList<RtfParagraph>& paragraphs, const QString& defaultFamily,
                   qreal defaultPointSize) {
    QStringList families{defaultFamily.isEmpty() ? QStringLiteral("宋体") : defaultFamily};
    QList<QColor> colours;
    for (const RtfParagraph& p : paragraphs)
        for (const RtfRun& r : p.runs) {
            if (!r.format.family.isEmpty() && !families.contains(r.format.family))
                families.append(r.format.family);
            if (r.format.colour.isValid() && !colours.contains(r.format.colour))
                colours.append(r.format.colour);
        }
    // \fs counts half points: 10.5 gives 21. A size of 0 takes the default, so a default of 9
    // gives 18.
    const auto halfPoints = [&](qreal pt) { return qRound((pt > 0 ? pt : defaultPointSize) * 2); };

    QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang2052{\\fonttbl");
    // Charset 134 for each font matches the GBK bytes of escaped(); the reader decodes by the
    // font's charset.
    for (int i = 0; i < families.size(); ++i)
        out += QStringLiteral("{\\f%1\\fnil\\fcharset134 %2;}").arg(i).arg(escaped(families.at(i)));
    out += QLatin1Char('}');
    if (!colours.isEmpty()) {
        // The empty first entry is the automatic colour, which is why the \cf numbers below are
        // the list index plus 1.
        out += QStringLiteral("{\\colortbl ;");
        for (const QColor& c : colours)
            out += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(c.red()).arg(c.green()).arg(c.blue());
        out += QLatin1Char('}');
    }
    // Sets the state that a default RtfCharFormat stands for, so leading runs without formatting
    // need no words of their own.
    out += QStringLiteral("\r\n\\viewkind4\\uc1\\pard\\f0\\fs%1 ").arg(halfPoints(0));
    RtfCharFormat current;
    for (const RtfParagraph& p : paragraphs) {
        for (const RtfRun& r : p.runs) {
            // Written only where the format changes, and carried over \par, which leaves character
            // formatting alone.
            if (!(r.format == current)) {
                const RtfCharFormat& f = r.format;
                const int font = f.family.isEmpty() ? 0 : int(families.indexOf(f.family));
                // \plain clears the old format, so the words after it need only switch things on;
                // it also drops font and size, hence both are given each time.
                out += QStringLiteral("\\plain\\f%1\\fs%2").arg(font).arg(halfPoints(f.pointSize));
                if (f.bold)
                    out += QStringLiteral("\\b");
                if (f.italic)
                    out += QStringLiteral("\\i");
                if (f.underline)
                    out += QStringLiteral("\\ul");
                if (f.strike)
                    out += QStringLiteral("\\strike");
                if (f.colour.isValid())
                    out += QStringLiteral("\\cf%1").arg(colours.indexOf(f.colour) + 1);
                // Ends the last control word: without it \b before "old" would read as \bold.
                out += QLatin1Char(' ');
                current = f;
            }
            out += escaped(r.text);
        }
        // After the last paragraph too; Reader::run() drops the empty one that this would leave.
        out += QStringLiteral("\\par\r\n");
    }
    out += QLatin1Char('}');
    return out;
}

}  // namespace orvo::controls
