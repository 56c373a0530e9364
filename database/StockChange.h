#pragma once
// A change of one stock document carried into the stock tables inside the change's own
// transaction, so that the stock any window reads next already counts it and nobody waits for a
// rebuild of the whole stock.
//
//   stock::DocumentChange change(cn, "orderForm", id);   // inside the transaction, before writing
//   ... write the header and lines, or void the header ...
//   change.apply(id);                                    // before the commit
//
// The change first takes its locks, then notes the document's movements as they stand. SQLite: the
// database's write lock. PostgreSQL: the stock table in ROW EXCLUSIVE mode (a rebuild, which takes
// it in EXCLUSIVE mode, and the change follow each other) and the document's header row (two
// changes of one document follow each other); apply() then locks the keys it touches, so that saves
// of other keys run side by side: each stock row's key alone, then each text key's value shared, or
// alone when the change may alter the value's spelling in other keys' stock rows (a sums row of a
// value without a dictionary spelling made or gone, or stock rows that spell the value otherwise
// than the dictionary does now). The mode of every lock is known before the first value is locked
// and all are taken in one fixed order, so that two changes never wait for each other in a circle.
// apply() reads the movements again, looks up every touched value's spellings in one statement,
// adds the difference to the sums table (stock/StockSql.h) in one statement, drops sums that no
// line makes any more, and brings the stock rows of every key the difference touched to the sums
// by the same rules as the rebuild: keys compared ignoring case, each text key in the live
// dictionary's spelling, else the first spelling of the sums in code point order (a change of
// that spelling reaches every stock row of the key), the position's name, the code's series and
// theoretical weight. A row whose key keeps sums stays and has them set in place (one statement
// that assigns no indexed column, so none of the row's indexes is written again); a key with sums
// and no row gets one (one statement), a row whose key has none left goes. The stock after any sequence of
// changes equals a rebuild from the lines; the server's rebuild stays as the periodic check and mends
// anything written past this class (a dictionary's spelling changed while a save of its value runs).
#include "database/StockSql.h"
#include "platform/db/Connection.h"

#include <QHash>
#include <QList>
#include <QSet>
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

    // The spellings of a text key value: the live dictionary's (Null: none), the first of the sums
    // and the one its stock rows show (Null: no stock row).
    struct Spellings {
        QVariant entry;
        QVariant first;
        QVariant shown;
    };
    QList<QHash<QString, Spellings>> lookUp(const QList<QStringList>& values);

    // PostgreSQL: transaction locks on the keys a change touches (see apply()).
    struct Lock {
        int space;  // lockSpace()
        qint32 key;
        bool exclusive;
    };
    int lockSpace(int textKey) const;
    static qint32 lockKey(const QString& value);
    void takeLocks(QList<Lock> locks);

    db::Connection& m_cn;
    QString m_header;
    const StockShape* m_shape = nullptr;
    QList<Sum> m_before;
};

}  // namespace orvo::database::stock
