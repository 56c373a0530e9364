/*
 * Edits the field lists of a pivot layout: rows, columns and filters are searched by name, data
 * fields are addressed by index. Edits of axis fields find their place through axisAreaOf() and
 * then change the list that axis() returns. Placing a field on an axis moves it if it is already
 * on one, while placing it in the data area adds a new entry each time, so one name can be
 * summarized several ways.
 */
#include "platform/pivot/Layout.h"

namespace orvo::pivot {

QList<AxisField>* Layout::axis(Area area) {
    switch (area) {
        case Area::Row:
            return &rows;
        case Area::Column:
            return &columns;
        case Area::Filter:
            return &filters;
        default:
            // Data fields have another entry type, so Data has no list to return here. Rule out
            // Data and None before dereferencing.
            return nullptr;
    }
}

const QList<AxisField>* Layout::axis(Area area) const {
    return const_cast<Layout*>(this)->axis(area);
}

Area Layout::axisAreaOf(const QString& name, int* position) const {
    // The first match wins, in the order rows, columns, filters.
    for (Area area : {Area::Row, Area::Column, Area::Filter}) {
        const QList<AxisField>& fields = *axis(area);
        for (qsizetype i = 0; i < fields.size(); ++i) {
            if (fields.at(i).name == name) {
                if (position)
                    *position = int(i);
                return area;
            }
        }
    }
    if (position)
        *position = -1;
    return Area::None;
}

// The pointer leads into the list itself, so it must not be kept across adding, moving or removing
// fields.
AxisField* Layout::axisField(const QString& name) {
    int position = -1;
    const Area area = axisAreaOf(name, &position);
    return area == Area::None ? nullptr : &(*axis(area))[position];
}

const AxisField* Layout::axisField(const QString& name) const {
    return const_cast<Layout*>(this)->axisField(name);
}

void Layout::placeField(const QString& name, Area area, int position, Aggregate aggregate) {
    if (area == Area::None)
        return;
    if (area == Area::Data) {
        // A negative or too large position appends.
        const int at = position < 0 || position > data.size() ? int(data.size()) : position;
        data.insert(at, DataField{name, aggregate, QString()});
        return;
    }
    AxisField field;
    field.name = name;
    int from = -1;
    const Area old = axisAreaOf(name, &from);
    if (old != Area::None) {
        // Taking the whole entry carries along what it holds besides the name. In A, B, C, moving
        // A to position 2 first leaves B, C, then lowers the position to 1 and gives B, A, C.
        field = axis(old)->takeAt(from);
        // Moving within one area: the position counts without the field itself.
        if (old == area && position > from)
            --position;
    }
    QList<AxisField>& target = *axis(area);
    const int at = position < 0 || position > target.size() ? int(target.size()) : position;
    target.insert(at, field);
}

void Layout::moveDataField(int from, int to) {
    if (from < 0 || from >= data.size())
        return;
    DataField field = data.takeAt(from);
    // Unlike in placeField(), the target counts after the removal: moving 0 to 2 in A, B, C gives
    // B, C, A.
    const int at = to < 0 || to > data.size() ? int(data.size()) : to;
    data.insert(at, field);
}

// Data entries of the same name stay.
void Layout::removeField(const QString& name) {
    int position = -1;
    const Area area = axisAreaOf(name, &position);
    if (area != Area::None)
        axis(area)->removeAt(position);
}

void Layout::removeDataField(int dataIndex) {
    if (dataIndex >= 0 && dataIndex < data.size())
        data.removeAt(dataIndex);
}

bool Layout::isEmpty() const {
    return rows.isEmpty() && columns.isEmpty() && filters.isEmpty() && data.isEmpty();
}

QString aggregateName(Aggregate aggregate) {
    switch (aggregate) {
        case Aggregate::Sum:
            return QStringLiteral("求和");
        case Aggregate::Count:
            return QStringLiteral("计数");
        case Aggregate::Average:
            return QStringLiteral("平均值");
        case Aggregate::Min:
            return QStringLiteral("最小值");
        case Aggregate::Max:
            return QStringLiteral("最大值");
    }
    return {};
}

QString dataCaption(const DataField& field) {
    return aggregateName(field.aggregate) + QStringLiteral("项:") + field.name;
}

// Returns each dropped name once, in the order first met, even if it stood both on an axis and in
// the data list.
QStringList Layout::keepOnly(const std::function<bool(const QString&)>& has) {
    QStringList dropped;
    QSet<QString> seen;
    auto note = [&](const QString& name) {
        if (!seen.contains(name)) {
            seen.insert(name);
            dropped << name;
        }
    };
    for (Area area : {Area::Row, Area::Column, Area::Filter}) {
        QList<AxisField>& fields = *axis(area);
        fields.removeIf([&](const AxisField& f) {
            if (has(f.name))
                return false;
            note(f.name);
            return true;
        });
    }
    data.removeIf([&](const DataField& f) {
        if (has(f.name))
            return false;
        note(f.name);
        return true;
    });
    return dropped;
}

}  // namespace orvo::pivot
