#include "client/forms/RecordWrite.h"

#include "client/forms/FormKit.h"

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
        qint32 headerId = write.headerId;
        const ColumnValues header = resolved(cn, write.header);
        if (headerId == 0) {
            headerId = qint32(insertRow(cn, write.headerTable, header));
        } else if (updateRow(cn, write.headerTable, header, headerId,
                             write.reviveVoided ? QString() : QStringLiteral(" AND visible = 1")) == 0) {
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
            for (const RecordWrite::Line& given : write.lines) {
                const RecordWrite::Line line{given.id, resolved(cn, given.values)};
                // An update is bound to its header: a line id that is not this header's is never
                // written over; the line is stored anew.
                const bool updated =
                    line.id != 0 &&
                    updateRow(cn, write.lineTable, line.values, line.id,
                              QStringLiteral(" AND %1 = ?").arg(write.lineParent), {headerId}) > 0;
                if (updated) {
                    written.lineIds << line.id;
                } else {
                    ColumnValues withParent{{write.lineParent, headerId}};
                    withParent << line.values;
                    written.lineIds << qint32(insertRow(cn, write.lineTable, withParent));
                }
            }
        }
        cn.commitTrans();
        written.headerId = headerId;
        return written;
    } catch (...) {
        cn.rollbackTrans();
        throw;
    }
}

}  // namespace orvo::client
