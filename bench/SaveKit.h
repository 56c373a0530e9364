#pragma once
// Saves of the document benchmarks: a document saved as the entry window's 保存并新增 saves it,
// and its floor, the same header and lines by plain prepared inserts.
#include "client/forms/DocNumber.h"
#include "client/forms/RecordWrite.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include <QStringList>

namespace orvo::bench {

// `w` saved on the number reserved before (`number`; reserved first when there is none), then the
// next number of its table, which `number` holds afterwards. A lost save or a number that cannot
// be reserved throws.
inline void saveAndNew(db::Connection& c, const QString& prefix, client::docnumber::Reserved& number,
                       client::RecordWrite w) {
    if (number.id == 0)
        number = client::docnumber::reserveToken(c, w.headerTable, prefix);
    w.headerId = number.id;
    const qsizetype lines = w.lines.size();
    const client::docnumber::SavedAndNext saved = client::docnumber::saveAndReserve(c, w, prefix);
    if (saved.written.gone || saved.written.lineIds.size() != lines)
        throw db::DbError(db::DbError::Failed, QStringLiteral("bench"), QStringLiteral("save lost"));
    if (saved.next.failure)
        std::rethrow_exception(saved.next.failure);
    number = saved.next.reserved;
}

// A row of a table, for insertPlain.
struct PlainRow {
    QString table;
    client::ColumnValues values;
    bool hasId = true;  // false: the table has no id column
};

// The header and lines of `w` by plain prepared inserts in one transaction, no number reserved, no
// stock kept: the floor of its save; with `more`, those rows too in the same transaction. Its values
// must be plain (no resolved value).
inline void insertPlain(db::Connection& c, const client::RecordWrite& w, const QList<PlainRow>& more = {}) {
    // The statement of a row and its values; `id` gives back the new row's id (tables with one).
    const auto insert = [&c](const QString& table, const client::ColumnValues& values, bool id = true) {
        QStringList columns, marks;
        QVariantList params;
        for (const auto& [column, value] : values) {
            columns << column;
            marks << QStringLiteral("?");
            params << value;
        }
        const QString sql =
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        return id ? c.insert(sql, params) : qint64(c.execute(sql, params));
    };
    c.beginTrans();
    const qint64 header = insert(w.headerTable, w.header);
    for (const client::RecordWrite::Line& line : w.lines) {
        client::ColumnValues values{{w.lineParent, header}};
        values << line.values;
        insert(w.lineTable, values);
    }
    for (const PlainRow& row : more)
        insert(row.table, row.values, row.hasId);
    c.commitTrans();
}

}  // namespace orvo::bench
