#include "client/forms/RecordWrite.h"

#include "client/forms/FormKit.h"
#include "database/StockChange.h"

#include <QStringList>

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
                    written.lineIds << line.id;
                } else {
                    ColumnValues withParent{{write.lineParent, headerId}};
                    withParent << line.values;
                    written.lineIds << qint32(insertRow(cn, write.lineTable, withParent));
                }
            }
        }
        stock.apply(headerId);
        cn.commitTrans();
        written.headerId = headerId;
        return written;
    } catch (...) {
        cn.rollbackTrans();
        throw;
    }
}

}  // namespace orvo::client
