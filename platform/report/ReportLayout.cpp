/*
 * Builds the controls of a report's bands, turns row values into printable text and fits a
 * layout's width to its paper. The control makers each return a plain Control, which Section::add
 * copies into its band. Lookups of controls and fields ignore case and give the first match when
 * names repeat. Formatting a value falls back to the plain text form whenever no number can be had
 * from it.
 */
#include "platform/report/ReportLayout.h"

#include "platform/core/NumberFormat.h"

#include <QDateTime>

namespace orvo::report {

Control* Section::find(const QString& name) {
    for (Control& c : controls)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

const Control* Section::find(const QString& name) const {
    return const_cast<Section*>(this)->find(name);
}

Control& Section::add(const Control& control) {
    controls.append(control);
    // The reference points into the list, so use it before the next add, which may move the
    // controls.
    return controls.last();
}

int RowData::fieldIndex(const QString& name) const {
    for (int f = 0; f < fields.size(); ++f)
        if (fields.at(f).compare(name, Qt::CaseInsensitive) == 0)
            return f;
    return -1;
}

QString RowData::text(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            // Fifteen significant digits hide binary rounding: 0.1 + 0.2 prints as 0.3.
            return QString::number(value.toDouble(), 'g', 15);
        case QMetaType::QDateTime: {
            const QDateTime dt = value.toDateTime();
            // A time of exactly midnight counts as a date without a time, so the time is left off.
            return dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("yyyy-M-d"))
                                            : dt.toString(QStringLiteral("yyyy-M-d H:mm:ss"));
        }
        case QMetaType::QDate:
            return value.toDate().toString(QStringLiteral("yyyy-M-d"));
        default:
            return value.toString();
    }
}

QString RowData::text(const QVariant& value, const QString& outputFormat) {
    if (outputFormat.isEmpty() || !value.isValid() || value.isNull())
        return text(value);
    bool number = false;
    double n = 0;
    // A bool is kept out because it would convert to 1 or 0 and print as a number.
    if (value.typeId() == QMetaType::QString)
        n = value.toString().trimmed().toDouble(&number);
    else if (value.typeId() != QMetaType::Bool)
        n = value.toDouble(&number);  // numbers of every width; dates and the like give no number
    return number ? core::formatNumber(n, outputFormat) : text(value);
}

void PageSetup::fitWidth(int width) {
    const int over = width - printableWidth();
    if (over <= 0)
        return;
    // Half from each side; what one side cannot give, the other does.
    int fromLeft = qMin(marginLeft, (over + 1) / 2);
    const int fromRight = qMin(marginRight, over - fromLeft);
    // Takes up what the right margin could not give. With margins 1000 and 100 and 600 too many,
    // left first offers 300, right gives 100, and left then gives 500. If both run out, the layout
    // stays too wide.
    fromLeft = qMin(marginLeft, over - fromRight);
    marginLeft -= fromLeft;
    marginRight -= fromRight;
}

Control makeControl(Kind kind, const QString& name, const QRect& place, const FontDef& font,
                    const QString& text) {
    Control c;
    c.kind = kind;
    c.name = name;
    c.left = place.x();
    c.top = place.y();
    c.width = place.width();
    c.height = place.height();
    c.font = font;
    c.text = text;
    return c;
}

Control makeControl(Kind kind, const QString& name, const QRect& place, const FontDef& font,
                    const QString& text, Qt::Alignment alignment) {
    Control c = makeControl(kind, name, place, font, text);
    c.alignment = alignment;
    return c;
}

Control makeRule(int x1, int y1, int x2, int y2) {
    // The rectangle carries the line's extent: zero width makes a vertical rule, and a negative
    // width or height keeps its direction.
    return makeControl(Kind::RuleLine, QString(), QRect(x1, y1, x2 - x1, y2 - y1), FontDef{});
}

void addPageNumbering(Section& footer, int top, int height, const FontDef& font, int numberWidth,
                      int slashWidth, int countWidth) {
    footer
        .add(
            makeControl(Kind::PageNumber, QStringLiteral("Field1"), QRect(0, top, numberWidth, height), font))
        .alignment = Qt::AlignRight;
    footer
        .add(makeControl(Kind::Label, QStringLiteral("Label1"), QRect(numberWidth, top, slashWidth, height),
                         font, QStringLiteral("/")))
        .alignment = Qt::AlignHCenter;
    // Keeps the default left alignment, so the count starts right after the slash; with the
    // default widths it begins at 972.
    footer.add(makeControl(Kind::PageCount, QStringLiteral("Field2"),
                           QRect(numberWidth + slashWidth, top, countWidth, height), font));
}

}  // namespace orvo::report
