#pragma once
// The rows a pivot analyses: the result of one query, held column by column.
//
// Every column keeps the distinct values it holds ("members") in their sort order, and for every
// row the number of its member, so that the engine groups by small integers and never looks at a
// value twice. Member numbers are ranks: member 0 sorts first. NULL is a member of its own and
// sorts before every value. Values sort the way the statistics windows order them on both
// database engines: numbers by value (whole numbers beyond 2^53 exactly, each a member of its own;
// a NaN of the database after every number, as PostgreSQL orders it), dates by time, False before True, text
// by code point (case-sensitive, as SQLite and a PostgreSQL database with the C collation order it); numbers
// come before dates, dates before Booleans, Booleans before text.
//
// Numeric values also keep the number itself per row, for sums and averages.
//
// A Source is immutable once built; share it between results with std::shared_ptr.
#include "platform/db/Recordset.h"
#include "platform/pivot/ColumnArray.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <vector>

namespace orvo::db {
class RawRow;
}

namespace orvo::pivot {

struct SourceColumn {
    QString name;
    int type = db::adVarWChar;  // the recordset's type code
};

class Source {
public:
    Source() = default;
    // Every row of the recordset (its filter and sort ignored), in column order.
    static std::shared_ptr<const Source> fromRecordset(const db::Recordset& rs);

    int columnCount() const { return int(m_columns.size()); }
    int rowCount() const { return m_rows; }
    QString columnName(int column) const { return m_columns[size_t(column)].name; }
    int columnType(int column) const { return m_columns[size_t(column)].type; }
    // Exact name first, then ignoring case; -1 when there is no such column.
    int columnIndex(const QString& name) const;
    // Every non-null value of the column is a number.
    bool isNumeric(int column) const { return m_columns[size_t(column)].numeric; }

    int memberCount(int column) const { return int(m_columns[size_t(column)].members.size()); }
    // The member's value; a null QVariant for the NULL member.
    const QVariant& member(int column, int member) const {
        return m_columns[size_t(column)].members[size_t(member)];
    }
    // The NULL member's number (always 0), or -1 when the column holds no NULL.
    int nullMember(int column) const { return m_columns[size_t(column)].hasNull ? 0 : -1; }
    // A stable identity of a member that a saved design can name it by (see memberKey()).
    QString memberKey(int column, int member) const;
    // The member of that key, or -1.
    int findMember(int column, const QString& key) const;

    // Each row's member number, rowCount() entries.
    const int32_t* codes(int column) const { return m_columns[size_t(column)].codes.data(); }
    // Each row's number (NaN where the row's value is no number); nullptr for a column that holds
    // no number at all.
    const double* numbers(int column) const {
        const auto& n = m_columns[size_t(column)].numbers;
        return n.empty() ? nullptr : n.data();
    }

    // Rough bytes held, for the benchmark's figures.
    qint64 memoryUsed() const;

private:
    friend class SourceBuilder;
    struct Column {
        QString name;
        int type = db::adVarWChar;
        bool numeric = true;
        bool hasNull = false;
        ColumnArray<int32_t> codes;
        ColumnArray<double> numbers;
        std::vector<QVariant> members;
    };
    std::vector<Column> m_columns;
    int m_rows = 0;
    // Column numbers by name, and by case-folded name (the first column of each).
    QHash<QString, int> m_byName;
    QHash<QString, int> m_byFoldedName;
};

// The key of a value as a saved design names it: NULL has a key of its own, which no value's key
// can equal; numbers, dates and Booleans are written in one fixed form each.
QString memberKey(const QVariant& value);
// The text a member shows: empty for NULL, whole numbers without a decimal point, dates as
// "yyyy-MM-dd" (with the time only when it is not midnight), True/False.
QString memberText(const QVariant& value);
// Whether a value is a number (of any numeric type, NaN excepted).
bool isNumberValue(const QVariant& value);
// How the NULL member is labelled in the table and the checklists: "(空白)".
QString blankMemberCaption();

// Builds a Source row by row (a query's result) or value by value (generated data).
class SourceBuilder {
public:
    explicit SourceBuilder(const QList<SourceColumn>& columns);
    ~SourceBuilder();
    SourceBuilder(const SourceBuilder&) = delete;
    SourceBuilder& operator=(const SourceBuilder&) = delete;

    void reserve(int rows);
    // One row, values in column order; missing values are NULL.
    void addRow(const QVariantList& values);
    // One row as the engine handed it over: texts coded by their bytes, decoded once per distinct
    // text; numbers without a QVariant. The same members as addRow() of the row's values.
    void addRow(const db::RawRow& row);
    // Value by value: every column of a row once, in any order, then endRow().
    void setValue(int column, const QVariant& value);
    void setText(int column, const QString& text);
    void setNumber(int column, double number);
    void endRow();

    // Rows ended so far, and rough bytes held.
    int rowCount() const;
    qint64 memoryUsed() const;

    std::shared_ptr<const Source> finish();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace orvo::pivot
