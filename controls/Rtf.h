#pragma once
// Rich text as the hosts store it: RTF markup. Qt reads and writes no RTF, so this is our own
// small reader and writer. The reader knows groups, control words, paragraphs, \'hh bytes (in
// code page 936 unless the document says otherwise), \uN with its fallback, and skips the
// destinations that carry no text (font and colour tables are read, pictures, style sheets,
// document information and unknown \* groups are skipped). It keeps bold, italic, underline,
// strike-through, font, size and colour. The writer writes exactly those.
#include "controls/ListExport.h"

#include <QColor>
#include <QList>
#include <QString>

class QTextCursor;
class QTextDocument;

namespace orvo::controls {

struct LIST_EXPORT RtfCharFormat {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    qreal pointSize = 0;  // 0: the document's default size
    QColor colour;        // invalid: automatic colour
    QString family;       // empty: the document's default font

    bool operator==(const RtfCharFormat& o) const = default;
};

struct LIST_EXPORT RtfRun {
    QString text;  // a line break inside a paragraph is QChar::LineSeparator
    RtfCharFormat format;
};

struct LIST_EXPORT RtfParagraph {
    QList<RtfRun> runs;
    QString text() const;
};

class LIST_EXPORT Rtf {
public:
    // True when the text starts (after blanks) with "{\rtf".
    static bool isRtf(const QString& markup);

    // The paragraphs of the markup. A final \par ends the last paragraph and opens no new one.
    // Text that is not RTF is taken as plain text, one paragraph per line.
    static QList<RtfParagraph> read(const QString& markup);

    // Plain text of the markup: paragraphs and line breaks become "\r\n", like the rich-text box
    // the stored texts came from.
    static QString toPlainText(const QString& markup);
    // The same for a document that holds rich text.
    static QString plainTextOf(const QTextDocument& doc);

    // Inserts the markup at the cursor, with its formatting.
    static void insert(QTextCursor& cursor, const QString& markup);

    // The markup of a whole document (plain and basic character formatting).
    static QString fromDocument(const QTextDocument& doc);
    // Markup for a plain text; "\r\n", "\n" and "\r" end paragraphs.
    static QString fromPlainText(const QString& text);
    // Markup for paragraphs.
    static QString write(const QList<RtfParagraph>& paragraphs, const QString& defaultFamily = QString(),
                         qreal defaultPointSize = 9);
};

}  // namespace orvo::controls
