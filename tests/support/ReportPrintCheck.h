#pragma once
// Checks a report's PDF as a reader sees it: every text of every page prints whole and inside its
// box (none cut off at the box's edge or lost below it), and nothing prints outside the boxes.
// A control continued over pages (a remark taller than a page) is read part by part, page after
// page, and must print whole over its parts. Tests of reports call printFaults(document, pdf) and
// expect no faults.
#include "platform/report/ReportDocument.h"
#include "tests/support/PdfPages.h"

#include <QHash>
#include <QStringList>

#include <algorithm>

namespace testsupport {

namespace detail {

inline QString withoutBlanks(QString text) {
    text.remove(QRegularExpression(QStringLiteral("[\\s\\x00-\\x1f\\x7f]")));
    return text;
}

inline QString expectedText(const orvo::report::PlacedItem& item) {
    using orvo::report::Kind;
    if (item.control.kind == Kind::RuleLine)
        return {};
    if (item.rect.width() <= 2 * orvo::report::kTextInset)
        return {};  // too narrow to show any text, by design
    if (item.control.kind != Kind::RichText)
        return withoutBlanks(item.text);
    QString text;
    for (const auto& paragraph : item.control.rich)
        for (const auto& run : paragraph.runs)
            text += run.text;
    return withoutBlanks(text);
}

// Whether the reader's text is the expected one, character for character: an ideograph read back
// as a radical (户 as ⼾) could not be searched for or copied.
inline bool sameText(const QString& printed, const QString& expected) {
    return printed == expected;
}

// The words of a box in reading order: line by line, left to right.
inline QString readingOrder(QList<PdfWord> words) {
    std::sort(words.begin(), words.end(),
              [](const PdfWord& a, const PdfWord& b) { return a.box.center().y() < b.box.center().y(); });
    QList<QList<PdfWord>> lines;
    for (const PdfWord& w : words) {
        if (lines.isEmpty() || w.box.center().y() > lines.last().first().box.bottom())
            lines.append(QList<PdfWord>());
        lines.last().append(w);
    }
    QString text;
    for (QList<PdfWord>& line : lines) {
        std::sort(line.begin(), line.end(),
                  [](const PdfWord& a, const PdfWord& b) { return a.box.left() < b.box.left(); });
        for (const PdfWord& w : line)
            text += w.text;
    }
    return withoutBlanks(text);
}

}  // namespace detail

// The faults of a printed report; empty when every text prints whole inside its box. A word may
// pass its box's sides by `slack` twips (the reader's boxes are the glyphs' advances); its top
// and bottom run over the font's full height, so a single line centred in a box lower than that
// may pass them by half the difference too.
inline QStringList printFaults(const orvo::report::ReportDocument& doc, const QString& pdfFile,
                               double slack = 20) {
    QString error;
    const QList<PdfWord> words = pdfWords(pdfFile, &error);
    if (!error.isEmpty())
        return {error};
    QStringList faults;
    // The text read so far of the controls continued over pages.
    QHash<QString, QString> continued;
    auto area = [](const orvo::report::PlacedItem& item) {
        return item.clip.isNull() ? QRectF(item.rect) : QRectF(item.rect.intersected(item.clip));
    };
    int pages = 0;
    for (const PdfWord& w : words)
        pages = qMax(pages, w.page + 1);
    if (pages > doc.pageCount())
        faults << QStringLiteral("the PDF has text on %1 pages, the report has %2")
                      .arg(pages)
                      .arg(doc.pageCount());
    for (int p = 0; p < doc.pageCount(); ++p) {
        const QList<orvo::report::PlacedItem> items = doc.pageItems(p);
        QList<QList<PdfWord>> inside(items.size());
        for (const PdfWord& w : words) {
            if (w.page != p)
                continue;
            // The smallest text box that holds the word's centre.
            int best = -1;
            for (int i = 0; i < items.size(); ++i) {
                const QRectF r = area(items.at(i));
                if (detail::expectedText(items.at(i)).isEmpty() || !r.contains(w.box.center()))
                    continue;
                if (best < 0 ||
                    r.width() * r.height() < area(items.at(best)).width() * area(items.at(best)).height())
                    best = i;
            }
            if (best < 0) {
                faults << QStringLiteral("page %1: \"%2\" prints outside every box, at %3, %4")
                              .arg(p + 1)
                              .arg(w.text)
                              .arg(qRound(w.box.left()))
                              .arg(qRound(w.box.top()));
                continue;
            }
            inside[best].append(w);
            const QRectF box = area(items.at(best));
            const double over = qMax(0.0, (w.box.height() - box.height()) / 2) + slack;
            if (!box.adjusted(-slack, -over, slack, over).contains(w.box))
                faults << QStringLiteral("page %1: \"%2\" of %3 passes its box's edge")
                              .arg(p + 1)
                              .arg(w.text, items.at(best).control.name);
        }
        for (int i = 0; i < items.size(); ++i) {
            const orvo::report::PlacedItem& item = items.at(i);
            const QString expected = detail::expectedText(item);
            QString printed = detail::readingOrder(inside.at(i));
            if (!item.clip.isNull()) {
                const QString key = QStringLiteral("%1/%2/%3/%4/%5")
                                        .arg(item.band)
                                        .arg(item.row)
                                        .arg(item.control.name)
                                        .arg(item.control.left)
                                        .arg(item.control.top);
                printed = continued.take(key) + printed;
                if (item.clip.bottom() < item.rect.bottom()) {
                    continued.insert(key, printed);  // goes on on the next page
                    continue;
                }
            }
            if (!detail::sameText(printed, expected))
                faults << QStringLiteral("page %1: %2 prints \"%3\" for \"%4\"")
                              .arg(p + 1)
                              .arg(item.control.name, printed, expected);
        }
    }
    for (auto it = continued.cbegin(); it != continued.cend(); ++it)
        faults << QStringLiteral("%1 is continued past the last page").arg(it.key());
    return faults;
}

}  // namespace testsupport
