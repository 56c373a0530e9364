#pragma once
// The design of a pivot: which columns of the source stand in the row, column, filter (page) and
// data areas, how each is summarised, sorted, filtered, totalled and formatted. A layout names
// columns by their names, so that it survives a new run of the query; fields whose column the
// source lacks are left out when the pivot is computed.
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace orvo::pivot {

enum class Area { None, Row, Column, Filter, Data };

enum class Aggregate { Sum, Count, Average, Min, Max };

enum class SortOrder { Ascending, Descending };

// A field of the row, column or filter area.
struct AxisField {
    AxisField() = default;
    explicit AxisField(const QString& fieldName) : name(fieldName) {}

    QString name;
    bool subtotals = true;  // a subtotal line after each member's group (rows and columns)
    SortOrder sort = SortOrder::Ascending;
    QSet<QString> hidden;     // member keys (memberKey) left out of the pivot: the value checklist
    QSet<QString> collapsed;  // member keys whose inner members are folded into one line

    bool operator==(const AxisField&) const = default;
};

// A field of the data area.
struct DataField {
    DataField() = default;
    DataField(const QString& fieldName, Aggregate how, const QString& format = {})
        : name(fieldName), aggregate(how), numberFormat(format) {}

    QString name;
    Aggregate aggregate = Aggregate::Sum;
    // The number format, e.g. "#,##0.00", "0%" (see NumberFormat.h); empty shows numbers as they are.
    QString numberFormat;

    bool operator==(const DataField&) const = default;
};

struct Layout {
    QList<AxisField> rows;
    QList<AxisField> columns;
    QList<AxisField> filters;
    QList<DataField> data;
    bool rowGrandTotals = true;     // the 总计 line under the rows
    bool columnGrandTotals = true;  // the 总计 column right of the columns

    bool operator==(const Layout&) const = default;

    // The fields of an axis area (Row, Column, Filter); nullptr for Data and None.
    QList<AxisField>* axis(Area area);
    const QList<AxisField>* axis(Area area) const;

    // Where a column stands among the row, column and filter areas (a column stands in at most one
    // of them), and at which position; Area::None when in none.
    Area axisAreaOf(const QString& name, int* position = nullptr) const;
    AxisField* axisField(const QString& name);
    const AxisField* axisField(const QString& name) const;

    // Puts a column into an axis area at a position (-1 or beyond the end: last), taking it out of
    // the axis area it stood in and keeping its settings. For Area::Data it adds a data field
    // (the aggregate given, a column may be summarised more than once) at that position.
    void placeField(const QString& name, Area area, int position = -1, Aggregate aggregate = Aggregate::Sum);
    // Moves the data field at `from` to position `to` of the data area.
    void moveDataField(int from, int to);
    // Takes a column out of an axis area, or the data field at `dataIndex` out of the data area.
    void removeField(const QString& name);
    void removeDataField(int dataIndex);
    bool isEmpty() const;
    // Takes every field out whose column `has` denies (axis and data fields alike), in one pass;
    // gives their names, each once, in the order they stood.
    QStringList keepOnly(const std::function<bool(const QString&)>& has);
};

// "求和项:金额", "计数项:客户", "平均值项:…", "最小值项:…", "最大值项:…".
QString dataCaption(const DataField& field);
QString aggregateName(Aggregate aggregate);  // "求和", "计数", "平均值", "最小值", "最大值"

}  // namespace orvo::pivot
