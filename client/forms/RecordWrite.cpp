#include "client/forms/RecordWrite.h"

#include "client/forms/FormKit.h"
#include "database/StockChange.h"

#include <QStringList>

#include <algorithm>

namespace orvo::client {

QVariant resolvedValue(std::function<QVariant(db::Connection&)> resolve) {
    return QVariant::fromValue(ResolvedValue{std::move(resolve)});
}

namespace {

// The row's values with every resolved value found on the writing connection, in column order.
ColumnValues resolved(db::Connection& cn, const ColumnValues& values) {
    ColumnValues out;
    out.reserve(values.size());
    for (const auto& [column, value] : values) {
        if (value.metaType() == QMetaType::fromType<ResolvedValue>())
            out << qMakePair(column, value.value<ResolvedValue>().resolve(cn));
        else
            out << qMakePair(column, value);
    }
    return out;
}

qint64 insertRow(db::Connection& cn, const QString& table, const ColumnValues& values) {
    QStringList columns;
    QVariantList params;
    for (const auto& [column, value] : values) {
        columns << column;
        params << value;
    }
    return cn.insert(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(table, columns.join(QStringLiteral(", ")), formkit::placeholders(columns.size())),
        params);
}

// Inserts the rows, each run of rows with the same columns in statements of many rows, and gives
// back their new ids in the rows' order. A statement numbers its rows in the order of its VALUES
// (the ids rise from row to row), whatever order RETURNING gives them back in.
QList<qint64> insertRows(db::Connection& cn, const QString& table, const QList<ColumnValues>& rows) {
    constexpr qsizetype kRowsAStatement = 50;
    QList<qint64> out;
    for (qsizetype from = 0; from < rows.size();) {
        QStringList columns;
        for (const auto& cell : rows.at(from))
            columns << cell.first;
        qsizetype to = from;
        QVariantList params;
        while (to < rows.size() && to - from < kRowsAStatement) {
            const ColumnValues& row = rows.at(to);
            bool same = row.size() == columns.size();
            for (qsizetype c = 0; same && c < row.size(); ++c)
                same = row.at(c).first == columns.at(c);
            if (!same)
                break;
            for (const auto& cell : row)
                params << cell.second;
            ++to;
        }
        const QString tuple = QLatin1Char('(') + formkit::placeholders(columns.size()) + QLatin1Char(')');
        QList<qint64> ids = cn.integers(QStringLiteral("INSERT INTO %1 (%2) VALUES %3 RETURNING id")
                                            .arg(table, columns.join(QStringLiteral(", ")),
                                                 QStringList(to - from, tuple).join(QStringLiteral(", "))),
                                        params);
        if (ids.size() != to - from)
            throw db::DbError(
                db::DbError::Failed, QStringLiteral("ORVO"),
                QStringLiteral("The insert gave back %1 new rows of %2.").arg(ids.size()).arg(to - from));
        std::sort(ids.begin(), ids.end());
        out << ids;
        from = to;
    }
    return out;
}

// UPDATE table SET ... WHERE id = ? <extra>; the rows changed.
int updateRow(db::Connection& cn, const QString& table, const ColumnValues& values, qint64 id,
              const QString& extraCondition = QString(), const QVariantList& extraParams = {}) {
    QStringList sets;
    QVariantList params;
    for (const auto& [column, value] : values) {
        sets << column + QStringLiteral(" = ?");
        params << value;
    }
    params << id << extraParams;
    return cn.execute(QStringLiteral("UPDATE %1 SET %2 WHERE id = ?%3")
                          .arg(table, sets.join(QStringLiteral(", ")), extraCondition),
                      params);
}

}  // namespace

RecordWritten writeRecord(db::Connection& cn, const RecordWrite& write) {
    RecordWritten written;
    cn.rollbackTrans();
    cn.beginTrans();
    try {
        // A stock document carries its lines into the stock in this transaction.
        database::stock::DocumentChange stock(cn, write.headerTable, write.headerId);
        qint32 headerId = write.headerId;
        const ColumnValues header = resolved(cn, write.header);
        if (headerId == 0) {
            headerId = qint32(insertRow(cn, write.headerTable, header));
        } else if (updateRow(cn, write.headerTable, header, headerId, QStringLiteral(" AND visible = 1")) ==
                   0) {
            cn.rollbackTrans();
            written.gone = true;
            return written;
        }
        if (!write.lineTable.isEmpty() && !write.removedLines.isEmpty()) {
            QVariantList params;
            for (qint32 lineId : write.removedLines)
                params << lineId;
            params << headerId;
            cn.execute(
                QStringLiteral("UPDATE %1 SET visible = 0 WHERE id IN (%2) AND %3 = ?")
                    .arg(write.lineTable, formkit::placeholders(write.removedLines.size()), write.lineParent),
                params);
        }
        if (!write.lineTable.isEmpty()) {
            written.lineIds.resize(write.lines.size());
            QList<int> fresh;  // the lines stored anew, in their order
            QList<ColumnValues> freshRows;
            for (int i = 0; i < write.lines.size(); ++i) {
                const RecordWrite::Line& given = write.lines.at(i);
                const RecordWrite::Line line{given.id, resolved(cn, given.values)};
                // An update is bound to its header and to a live line: a line id that is not this
                // header's is never written over (the line is stored anew), and a line another
                // user removed meanwhile is not written into its removed row, where the change
                // would be lost without a word; the save stops and says so.
                const bool updated =
                    line.id != 0 &&
                    updateRow(cn, write.lineTable, line.values, line.id,
                              QStringLiteral(" AND %1 = ? AND visible = 1").arg(write.lineParent),
                              {headerId}) > 0;
                if (!updated && line.id != 0 &&
                    cn.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE id = ? AND %2 = ?")
                                  .arg(write.lineTable, write.lineParent),
                              {line.id, headerId})
                            .toInt() > 0)
                    throw SaveRefused(
                        QStringLiteral("第%1行明细已被其他用户删除，所做修改未保存。").arg(i + 1), i + 1);
                if (updated) {
                    written.lineIds[i] = line.id;
                } else {
                    ColumnValues withParent{{write.lineParent, headerId}};
                    withParent << line.values;
                    fresh << i;
                    freshRows << withParent;
                }
            }
            const QList<qint64> ids = insertRows(cn, write.lineTable, freshRows);
            for (qsizetype j = 0; j < fresh.size(); ++j)
                written.lineIds[fresh.at(j)] = qint32(ids.at(j));
        }
        stock.apply(headerId);
        if (write.beforeCommit)
            write.beforeCommit(cn, headerId);
        cn.commitTrans();
        written.headerId = headerId;
        return written;
    } catch (...) {
        cn.rollbackTrans();
        throw;
    }
}

}  // namespace orvo::client
