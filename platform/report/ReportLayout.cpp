#include "platform/report/ReportLayout.h"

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
            return QString::number(value.toDouble(), 'g', 15);
        case QMetaType::QDateTime: {
            const QDateTime dt = value.toDateTime();
            return dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("yyyy-M-d"))
                                            : dt.toString(QStringLiteral("yyyy-M-d H:mm:ss"));
        }
        case QMetaType::QDate:
            return value.toDate().toString(QStringLiteral("yyyy-M-d"));
        default:
            return value.toString();
    }
}

void addPageNumbering(Section& footer, int top, int height, const FontSpec& font, int numberWidth,
                      int slashWidth, int countWidth) {
    Control number;
    number.kind = Kind::PageNumber;
    number.name = QStringLiteral("Field1");
    number.top = top;
    number.height = height;
    number.width = numberWidth;
    number.font = font;
    number.alignment = Qt::AlignRight;
    footer.add(number);
    Control slash;
    slash.kind = Kind::Label;
    slash.name = QStringLiteral("Label1");
    slash.text = QStringLiteral("/");
    slash.left = numberWidth;
    slash.top = top;
    slash.width = slashWidth;
    slash.height = height;
    slash.font = font;
    slash.alignment = Qt::AlignHCenter;
    footer.add(slash);
    Control count;
    count.kind = Kind::PageCount;
    count.name = QStringLiteral("Field2");
    count.left = numberWidth + slashWidth;
    count.top = top;
    count.width = countWidth;
    count.height = height;
    count.font = font;
    footer.add(count);
}

}  // namespace orvo::report
