#pragma once
// A recordset in memory: the result of a query, detached from the connection that produced it,
// or a local table built from declared columns (document lines, transposed views, pick lists).
//
// It moves like the cursor the client has always used: bof()/eof() bracket the rows, positions and
// pages count from 1, a filter and a sort narrow and order the visible rows without touching the data,
// and a deleted row stays "current" until the cursor moves (so `moveLast(); while (!bof()) {
// deleteCurrent(); movePrevious(); }` empties it).
//
// Copies are independent (a copy is a clone). Null (an invalid QVariant) is distinct from empty text.
//
// Column types: the codes below are the ones the client tests. Where they come from:
//   PostgreSQL  int2 -> adSmallInt, int4 -> adInteger, int8 -> adBigInt, float4 -> adSingle,
//               float8 -> adDouble, numeric -> adNumeric, money -> adCurrency, bool -> adBoolean,
//               varchar -> adVarWChar, bpchar -> adWChar, timestamp/timestamptz/date -> adDBTimeStamp;
//               definedSize of varchar/char from the column; a text table column -> adLongVarChar
//               (definedSize 0 = unlimited), while a text expression (ltrim(...), a || b) and any
//               other type are decided from the values as on SQLite below.
//   SQLite      the declared type of the table column behind a result column ("varchar(50)",
//               "smallint", "text", "numeric(18,2)", "boolean", "timestamp"/"datetime"/"date", ...),
//               mapped the same way; for an expression, which has no
//               declared type, the values decide: all integers -> adInteger (adBigInt beyond 32 bits),
//               any real -> adDouble, otherwise adVarWChar sized to the longest value (at least 1).
//               A date-typed column holds text on SQLite; it comes back as a QDateTime.
//   Fixed-size types report their byte size as definedSize (2, 4, 8, 16 for timestamps, 19 numerics).
#include "platform/db/DbError.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

namespace orvo::db {

enum FieldType {
    adSmallInt = 2,
    adInteger = 3,
    adSingle = 4,
    adDouble = 5,
    adCurrency = 6,
    adBoolean = 11,
    adUnsignedTinyInt = 17,
    adBigInt = 20,
    adChar = 129,
    adWChar = 130,
    adNumeric = 131,
    adDBTimeStamp = 135,
    adVarChar = 200,
    adLongVarChar = 201,
    adVarWChar = 202,
};

bool isNumericType(int type);  // integers, floats, currency, numeric (not Boolean)
bool isTextType(int type);     // the char/varchar/long text codes
bool isDateType(int type);     // adDBTimeStamp

struct Field {
    QString name;
    int type = adVarWChar;
    int definedSize = 0;  // characters for text; bytes for fixed types; 0 = unknown/unlimited
};

class Recordset {
public:
    // Cursor positions reported when there is no current row (the values the client knows).
    static constexpr int PosUnknown = -1;
    static constexpr int PosBOF = -2;
    static constexpr int PosEOF = -3;

    Recordset();                                     // closed
    explicit Recordset(const QList<Field>& fields);  // open, local, no rows

    bool isOpen() const;
    void open(const QList<Field>& fields);  // (re)opens as a local recordset with no rows
    void close();                           // drops columns and rows

    int fieldCount() const;
    const Field& field(int index) const;  // throws DbError for a bad index
    QList<Field> fields() const;
    // Changes how a column is presented (e.g. a 0/1 SMALLINT flag shown as adBoolean); the values
    // of every row are converted to the new type (text that does not convert becomes null).
    void setFieldType(int index, int type, int definedSize = -1);
    int fieldIndex(const QString& name) const;  // ignores case; -1 when absent

    int recordCount() const;  // rows visible under the filter
    bool bof() const;
    bool eof() const;
    void moveFirst();
    void moveNext();      // throws DbError when already at EOF
    void movePrevious();  // throws DbError when already at BOF
    void moveLast();
    int absolutePosition() const;            // 1-based; PosBOF / PosEOF off the rows
    void setAbsolutePosition(int position);  // throws DbError outside 1..recordCount()

    // Field access on the current row. No current row (BOF/EOF or a deleted row), or an unknown
    // field, throws DbError.
    QVariant value(int index) const;
    QVariant value(const QString& name) const;
    void setValue(int index, const QVariant& value);
    void setValue(const QString& name, const QVariant& value);
    bool isNull(int index) const;
    bool isNull(const QString& name) const;
    // The value of one visible row (1-based, under filter and sort) without moving the cursor, for
    // views that show many rows at once. Throws DbError outside 1..recordCount() or for a bad field.
    QVariant valueAt(int position, int index) const;

    void addNew();                            // appends a row of nulls and makes it current
    void addNew(const QVariantList& values);  // the same, filled in column order
    void deleteCurrent();                     // throws DbError without a current row

    // Filter, evaluated here and never sent as SQL:
    //   conditions  <field> <op> <value>, op one of = <> < > <= >= like
    //   values      'text' (a quote inside doubled), #date#, a number, null (with = / <>)
    //   joined by   and / or (and binds tighter), parentheses group; keywords in any case
    //   field names as the recordset has them (Chinese, any case), or in [brackets]
    // A quoted value is read by the field's type: '12' is the number 12 for a number field,
    // '2003-12-5' a date for a date field (a date without time is midnight), `= 1` / `= 0` true and
    // false for a Boolean. Text compares ignoring case and trailing blanks. `like` takes % or * at
    // the start and/or end only, ignoring case. Null values meet no condition but `= null`.
    // A filter the grammar refuses (unknown field, a wildcard inside a pattern, text that is no
    // number for a number field or no date for a date field, ...) throws DbError and leaves the
    // previous filter in force. Empty text removes the filter. Setting it moves to the first row;
    // rows added later stay visible until the next setFilter.
    void setFilter(const QString& filter);
    QString filter() const;
    // Sort: "name ASC, other DESC" (ASC by default); nulls sort first ascending, last descending.
    // Empty text restores the original order. Throws DbError for an unknown field. Moves to the first row.
    void setSort(const QString& sort);
    QString sort() const;

    // Pages over the visible rows (default page size 10, like the cursor it replaces).
    void setPageSize(int rows);  // throws DbError for rows < 1
    int pageSize() const;
    int pageCount() const;           // 0 without rows
    int absolutePage() const;        // page of the current row; PosBOF / PosEOF off the rows
    void setAbsolutePage(int page);  // moves to the first row of the page; DbError outside 1..pageCount()

    Recordset clone() const;

    // Expires when this recordset is gone: a view that shows it and may outlive it (a grid's
    // model, whose window keeps the rows as a member that goes before the window's widgets)
    // stops reading and writing it then. Each recordset has its own; copies and assignments
    // never share it.
    std::weak_ptr<const void> lifetime() const { return m_lifetime.token; }

    // All rows under filter and sort, each as values in column order (handy for lists and tests).
    QList<QVariantList> visibleRows() const;

    // For the connection that fills it: appends without moving the cursor or checking anything.
    void appendRaw(QVariantList values);
    void setFields(const QList<Field>& fields);  // replaces the columns of an open, empty recordset

    struct Filter;  // the parsed filter (internal)

private:
    int currentRow() const;  // index into m_rows, or -1
    int visibleCheckedColumn(const QString& name) const;
    void rebuildView();

    bool m_open = false;
    QList<Field> m_fields;
    QList<QVariantList> m_rows;
    QList<int> m_view;         // indexes into m_rows, visible rows in order
    int m_pos = 0;             // index into m_view; -1 = BOF, m_view.size() = EOF
    bool m_onDeleted = false;  // the current row was deleted and the cursor has not moved yet
    QString m_filterText;
    QString m_sortText;
    QList<QPair<int, bool>> m_sortKeys;  // column, descending
    std::shared_ptr<const Filter> m_filter;
    int m_pageSize = 10;

    struct Lifetime {
        std::shared_ptr<const int> token = std::make_shared<const int>(0);
        Lifetime() = default;
        Lifetime(const Lifetime&) {}
        Lifetime& operator=(const Lifetime&) { return *this; }
    };
    Lifetime m_lifetime;
};

}  // namespace orvo::db
