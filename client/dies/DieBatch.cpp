/*
 * Inserts one modelIn row for each number of a batch inside a single transaction, so a failure
 * part way leaves none of them behind. The column list is built once from the shared values, and
 * each number then fills a value list in the same order.
 */
#include "client/dies/DieBatch.h"

#include "client/core/MainClassData.h"
#include "client/forms/FormKit.h"
#include "platform/db/Sql.h"

namespace orvo::client::dierecord {

int registerDies(db::Connection& cn, const QStringList& numbers, const ColumnValues& shared) {
    QStringList columns{QStringLiteral("token"), QStringLiteral("pinchWeight")};
    for (const auto& column : shared)
        columns << column.first;
    const QString insert =
        QStringLiteral("INSERT INTO modelIn (%1) VALUES (%2)")
            .arg(columns.join(QStringLiteral(", ")), formkit::placeholders(columns.size()));
    int added = 0;
    try {
        mainClass::rollbackTrans(cn);
        cn.beginTrans();
        // The query also sees rows this loop has inserted, so a batch holding "A1" and " a1"
        // registers one die and returns 1.
        for (const QString& number : numbers) {
            // Another workstation may have registered the number since the check.
            if (cn.query(
                      QStringLiteral("SELECT id FROM modelIn WHERE visible = 1 AND lower(trim(token)) = ?") +
                          db::Sql::limit(1),
                      {number.trimmed().toLower()})
                    .recordCount() > 0)
                continue;
            // The order follows columns: token, a null pinchWeight, then the shared values.
            QVariantList values{number.trimmed(), QVariant()};
            for (const auto& column : shared)
                values << column.second;
            cn.insert(insert, values);
            ++added;
        }
        cn.commitTrans();
    } catch (...) {
        mainClass::rollbackTrans(cn);
        throw;
    }
    return added;
}

}  // namespace orvo::client::dierecord
