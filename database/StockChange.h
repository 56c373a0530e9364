#pragma once
// A change of one stock document carried into the stock tables inside the change's own
// transaction, so that the stock any window reads next already counts it and nobody waits for a
// rebuild of the whole stock.
//
//   stock::DocumentChange change(cn, "orderForm", id);   // inside the transaction, before writing
//   ... write the header and lines, or void the header ...
//   change.apply(id);                                    // before the commit
//
// The change first takes the stock's write lock (PostgreSQL: the stock table in EXCLUSIVE mode, as
// the rebuild does, so that two saves of the same key, or a save and a rebuild, follow each other;
// SQLite: the database's write lock), then notes the document's movements as they stand. apply()
// reads them again and adds the difference to the sums table (stock/StockSql.h), drops sums that no
// line makes any more, and builds the stock rows of every key the difference touched anew from the
// sums, by the same rules as the rebuild: keys compared ignoring case, each text key in the live
// dictionary's spelling, else the first spelling of the sums in code point order (a change of
// that spelling reaches every stock row of the key), the position's name, the code's series and
// theoretical weight. The stock after any sequence of changes equals a rebuild from the lines; the
// server's rebuild stays as the periodic check and mends anything written past this class.
#include "database/StockSql.h"
#include "platform/db/Connection.h"

#include <QList>
#include <QString>
#include <QVariantList>

namespace orvo::database::stock {

class DocumentChange {
public:
    // Nothing is done for a header table that moves no stock. `headerId` 0: a document not
    // written yet.
    DocumentChange(db::Connection& cn, const QString& headerTable, qint64 headerId);

    // The stock this change keeps; nullptr when the table moves none.
    const StockShape* shape() const { return m_shape; }

    // Carries the document's movements as they stand now into the stock (see above).
    void apply(qint64 headerId);

private:
    struct Sum {
        QVariantList key;    // posID, the text keys, fixSize: as the sums table keeps them
        QStringList folded;  // the text keys folded as the stock compares them
        qint64 pieces = 0;
        double weight = 0;
        qint64 lines = 0;
    };
    QList<Sum> read(qint64 headerId);

    db::Connection& m_cn;
    QString m_header;
    const StockShape* m_shape = nullptr;
    QList<Sum> m_before;
};

}  // namespace orvo::database::stock
