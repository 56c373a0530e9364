// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// Current stock: the two rebuild routines, the movement views and the book balance view, on a
// fixture with every document kind, voided and reserved headers, hidden lines, NULL quantities and
// "empty" keys stored in different ways.
#include "database/Creator.h"
#include "database/Routines.h"
#include "database/StockSql.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestMain.h"

#include <QtTest>

#include <cmath>

using namespace orvo;

namespace {

// Fills a test database with hand-worked stock documents, runs the two stock rebuilds and compares
// tables, views and balance queries with results worked out by hand or with each other. Fixture
// writes headers and lines; the fill methods use it to build the scenarios, and each test slot
// picks the ones it needs on its own TestDb. fillProducts has to run first, because it creates the
// positions whose ids the other two fill methods and the expected keys read from m_p1 to m_p3.
// Results become text keys joined with '|', so a wrongly folded, missing or extra key shows up as
// a plain string difference.
struct Sums {
    qint64 pieces = 0;
    double weight = 0;
    int rows = 0;
};

// Turns a cell into text that compares equal however the number was computed. Twelve significant
// digits make 6.0 read "6" and hide binary rounding noise in sums such as 0.1 + 0.2. NULL gets its
// own mark, so a key stored as '' does not pass for one stored as NULL.
QString keyText(const QVariant& v) {
    if (v.isNull())
        return QStringLiteral("<null>");
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return QString::number(v.toDouble(), 'g', 12);
    return v.toString();
}

// Joins the cells in the order of `cols`. Expected keys written by hand in the tests must list
// their parts in that same order.
QString keyOf(const db::Recordset& rs, const QStringList& cols) {
    QStringList parts;
    for (const QString& c : cols)
        parts << keyText(rs.value(c));
    return parts.join(QLatin1Char('|'));
}

// Adds up pieces and weight in C++ rather than in SQL, so one function serves both a rebuilt table
// with one row per key and a view with many movements per key. QMap keeps its keys sorted, which
// lets callers compare keys() of two results without an ORDER BY.
QMap<QString, Sums> sumByKey(db::Connection& cn, const QString& sql, const QStringList& keyCols,
                             const QString& piecesCol, const QString& weightCol,
                             const QVariantList& params = {}) {
    QMap<QString, Sums> out;
    db::Recordset rs = cn.query(sql, params);
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        // operator[] creates a zeroed Sums the first time a key appears, so no separate insert is
        // needed.
        Sums& s = out[keyOf(rs, keyCols)];
        // A NULL quantity or weight converts to 0 and adds nothing, but the row is still counted
        // and its key still appears in the result.
        s.pieces += rs.value(piecesCol).toLongLong();
        s.weight += rs.value(weightCol).toDouble();
        ++s.rows;
    }
    return out;
}

// An absolute tolerance is enough here, as the weights compared are small: the largest are around
// ten, and the smallest differences that matter are in the thousandths.
bool near(double a, double b) {
    return std::fabs(a - b) < 1e-9;
}

// Writes rows with plain INSERT statements, so a test can store spellings, NULLs and flags exactly
// as it wants them. It holds only a reference, so the connection must outlive it.
class Fixture {
public:
    explicit Fixture(db::Connection& cn) : cn(cn) {}
    db::Connection& cn;

    // Returns the new row's id, which the lines then store as posID or toPosID. With visible = 0
    // it makes a deleted position.
    qint64 pos(const QString& name, int visible = 1) {
        return cn.insert(QStringLiteral("INSERT INTO sto_Pos (pos, visible) VALUES (?, ?)"), {name, visible});
    }
    // A saved, live document unless told otherwise.
    qint64 header(const QString& table, const QDate& date, int valid = 1, int visible = 1,
                  const QVariant& totalWeight = {}) {
        // ingotIn names its date column differently from the other header tables used here.
        const QString dateCol =
            table == QLatin1String("ingotIn") ? QStringLiteral("inDate") : QStringLiteral("madeDate");
        // These three header tables are written without a totalWeight. For the others the column
        // is included, with NULL when the caller gives no weight.
        const bool hasTotal = table != QLatin1String("sto_ProStoreChangePos") &&
                              table != QLatin1String("ingotIn") && table != QLatin1String("ingotChangePos");
        // The optional column, its placeholder and its bound value are switched by the same flag,
        // so the number of question marks stays equal to the number of parameters.
        return cn.insert(
            QStringLiteral(
                "INSERT INTO %1 (token, %2, madeBy, valid, visible%3) VALUES (?, ?, 'tester', ?, ?%4)")
                .arg(table, dateCol, hasTotal ? ", totalWeight" : "", hasTotal ? ", ?" : ""),
            hasTotal ? QVariantList{QStringLiteral("20240101001"), date, valid, visible, totalWeight}
                     : QVariantList{QStringLiteral("20240101001"), date, valid, visible});
    }
    // Only the token is set, so date, maker and flags keep the column defaults. Lines put under
    // such a header must not move any stock, as with the 700 pieces in fillProducts.
    qint64 reserved(const QString& table) {
        return cn.insert(QStringLiteral("INSERT INTO %1 (token) VALUES ('20240101999')").arg(table));
    }
    // A product line: token, fixSize, oxColor, metal, agreeNum, branchNum, weight, posID.
    void productLine(const QString& table, qint64 mainID, const QVariantList& v, int visible = 1) {
        // Product relocations record no weight. Moved pieces therefore change the piece count at
        // both positions but leave the recorded weight where it was received.
        const bool hasWeight = table != QLatin1String("sto_ProStoreChangeDetail");
        QVariantList params{mainID, v[0], v[1], v[2], v[3], v[4], v[5], v[7], visible};
        QString sql =
            QStringLiteral(
                "INSERT INTO %1 (mainID, token, fixSize, oxColor, metal, agreeNum, branchNum, posID, visible")
                .arg(table);
        if (hasWeight) {
            sql += QStringLiteral(", weight) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
            params << v[6];
        } else {
            sql += QStringLiteral(", toPosID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
            params << v[6];  // the target position takes the weight's place for relocations
        }
        cn.insert(sql, params);
    }
    // An ingot line: token, agreeNum, metal, branchNum, weight, posID[, toPosID].
    void ingotLine(const QString& table, qint64 mainID, const QVariantList& v, int visible = 1) {
        // The target comes last here, after the source position, while productLine takes the
        // target before the source. Swapping the two would reverse the move and still insert
        // without complaint.
        const bool move = v.size() > 6;
        cn.insert(QStringLiteral(
                      "INSERT INTO %1 (mainID, token, agreeNum, metal, branchNum, weight, posID, visible%2) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?%3)")
                      .arg(table, move ? ", toPosID" : "", move ? ", ?" : ""),
                  move ? QVariantList{mainID, v[0], v[1], v[2], v[3], v[4], v[5], visible, v[6]}
                       : QVariantList{mainID, v[0], v[1], v[2], v[3], v[4], v[5], visible});
    }
};

// A default QVariant is null and is bound as SQL NULL, which the tests need to keep apart from ""
// and "  ".
const QVariant N;  // NULL

}  // namespace

// The position ids are kept as members because the fill methods write them and the slots build
// expected keys from them. They belong to the database of the running slot and are set anew by
// each call of fillProducts.
class TstStock : public QObject {
    Q_OBJECT

    qint64 m_p1 = 0, m_p2 = 0, m_p3 = 0;

    // Products: every kind, voided/reserved headers, hidden lines, NULL quantities, empty keys
    // stored as NULL, '' and blanks.
    void fillProducts(db::Connection& cn) {
        // Net pieces this fixture must give: T100 at 6 m has 100 + 50 - 30 - 5 - 20 = 95 at the
        // first position and 20 - 5 + 2 = 17 at the third; T100 at 4 m has 10 - 10 = 0; T200 has
        // 10 and T300 has -50 at the second. Changing a line here means recalculating these in
        // several slots.
        Fixture f(cn);
        m_p1 = f.pos(QStringLiteral("A区"));
        m_p2 = f.pos(QStringLiteral("B区"), 0);  // deleted position, still named
        m_p3 = f.pos(QStringLiteral("C区"));
        const qint64 series = cn.insert(QStringLiteral("INSERT INTO pro_Catlog (catlog) VALUES ('门窗')"));
        const qint64 old = cn.insert(QStringLiteral("INSERT INTO pro_Catlog (catlog) VALUES ('旧系列')"));
        // A hidden dictionary row for the same code, inserted first and with another series and
        // unit weight. If a rebuild took it instead of the live row below, the theoretical weight
        // would use 9.9 in place of 2.0.
        cn.insert(
            QStringLiteral(
                "INSERT INTO pro_Token (token, catlogID, unitWeight, visible) VALUES ('T100', ?, 9.9, 0)"),
            {old});
        cn.insert(
            QStringLiteral("INSERT INTO pro_Token (token, catlogID, unitWeight) VALUES ('T100', ?, 2.0)"),
            {series});
        // T200 has no live dictionary row, only this hidden one with a trailing blank. Its stock
        // row can get a series only if the lookup trims the code and falls back to hidden rows.
        cn.insert(
            QStringLiteral(
                "INSERT INTO pro_Token (token, catlogID, unitWeight, visible) VALUES ('T200 ', ?, 1.5, 0)"),
            {series});

        const QDate d1(2024, 1, 10), d2(2024, 2, 1);
        const qint64 in1 = f.header(QStringLiteral("sto_In"), d1, 1, 1, 10.0);
        // The first two lines differ only in blanks and in NULL against '' for the batch, so they
        // must fold into one key holding 150 pieces and 1.8 of weight.
        f.productLine("sto_InDetail", in1, {"T100", 6.0, "银白", "6063", N, 100, 1.2, m_p1});
        f.productLine("sto_InDetail", in1, {" T100 ", 6.0, "银白 ", "6063", "", 50, 0.6, m_p1});
        f.productLine("sto_InDetail", in1, {"T100", 6.0, "银白", "6063", N, 1000, 9.0, m_p1}, 0);  // hidden
        f.productLine("sto_InDetail", in1, {"T999", 6.0, "银白", "6063", N, N, N, m_p1});  // moves nothing
        // Cut length, colour, metal and batch are all empty, each in its own way. The expected row
        // has length 0 and NULL for the three texts.
        f.productLine("sto_InDetail", in1, {"T200", N, N, "", "  ", 10, N, m_p2});
        f.productLine("sto_InDetail", in1, {"T100", 4.0, "银白", "6063", N, 10, 0.1, m_p1});
        const qint64 voided = f.header(QStringLiteral("sto_In"), d1, 1, 0, 99.0);
        f.productLine("sto_InDetail", voided, {"T100", 6.0, "银白", "6063", N, 500, 5.0, m_p1});
        const qint64 reserved = f.reserved(QStringLiteral("sto_In"));
        f.productLine("sto_InDetail", reserved, {"T100", 6.0, "银白", "6063", N, 700, 7.0, m_p1});

        const qint64 out = f.header(QStringLiteral("sto_Out"), d2, 1, 1, 2.0);
        f.productLine("sto_OutDetail", out, {"T100", 6.0, "银白", "6063", "", 30, 0.36, m_p1});
        // Issues 5 pieces without a weight: the count drops to include them, while the recorded
        // weight only loses the 0.36 of the line before.
        f.productLine("sto_OutDetail", out, {"T100", 6.0, "银白", "6063", "", 5, N, m_p1});
        f.productLine("sto_OutDetail", out, {"T100", 4.0, "银白", "6063", N, 10, 0.1, m_p1});
        const qint64 outReserved = f.reserved(QStringLiteral("sto_Out"));
        f.productLine("sto_OutDetail", outReserved, {"T100", 6.0, "银白", "6063", "", 60, 0.6, m_p1});

        const qint64 move = f.header(QStringLiteral("sto_ProStoreChangePos"), d2);
        // Moves 20 pieces from m_p1 to m_p3, which must appear as -20 at one and +20 at the other.
        // The next line has a NULL quantity and must change neither.
        f.productLine("sto_ProStoreChangeDetail", move, {"T100", 6.0, "银白", "6063", "  ", 20, m_p3, m_p1});
        f.productLine("sto_ProStoreChangeDetail", move, {"T100", 6.0, "银白", "6063", N, N, m_p3, m_p1});
        const qint64 moveVoided = f.header(QStringLiteral("sto_ProStoreChangePos"), d2, 1, 0);
        f.productLine("sto_ProStoreChangeDetail", moveVoided,
                      {"T100", 6.0, "银白", "6063", N, 40, m_p3, m_p1});

        const qint64 order = f.header(QStringLiteral("orderForm"), d2, 1, 1, 1.0);
        f.productLine("orderDetail", order, {"T100", 6.0, "银白", "6063", "", 5, 0.06, m_p3});
        // Nothing was ever received under T300, so this sale alone creates the key with -50
        // pieces.
        f.productLine("orderDetail", order, {"T300", 6.0, "银白", "6063", "", 50, 0.5, m_p2});
        const qint64 back = f.header(QStringLiteral("orderBack"), d2, 1, 1, 0.5);
        f.productLine("orderBackDetail", back, {"T100", 6.0, "银白", "6063", N, 2, 0.024, m_p3});
        f.productLine("orderBackDetail", back, {"T100", 6.0, "银白", "6063", N, 9, 0.1, m_p3}, 0);  // hidden
        const qint64 backVoided = f.header(QStringLiteral("orderBack"), d2, 1, 0, 7.0);
        f.productLine("orderBackDetail", backVoided, {"T100", 6.0, "银白", "6063", N, 9, 0.1, m_p3});
    }

    // Expected result: batch B1 keeps 10 + 3 - 2 - 3 = 8 pieces at m_p1 and gets 3 at m_p3, and
    // the line without a batch stays a key of its own with 4. Uses the position ids, so
    // fillProducts must have run on the same database.
    void fillIngots(db::Connection& cn) {
        Fixture f(cn);
        const QDate d1(2024, 1, 10), d2(2024, 2, 1);
        const qint64 in = f.header(QStringLiteral("ingotIn"), d1);
        f.ingotLine("ingotInDetail", in, {"φ178", "B1", "6063", 10, 5.0, m_p1});
        f.ingotLine("ingotInDetail", in, {"φ178", "", " 6063", 4, 2.0, m_p1});
        // Pieces without a weight: B1 gains 3 pieces while its weight stays at 5.0 until the issue
        // and the move.
        f.ingotLine("ingotInDetail", in, {"φ178 ", "B1", "6063", 3, N, m_p1});
        f.ingotLine("ingotInDetail", in, {"φ178", "B1", "6063", 100, 50.0, m_p1}, 0);  // hidden
        f.ingotLine("ingotInDetail", in, {"φ178", "B1", "6063", N, N, m_p1});          // moves nothing
        const qint64 voided = f.header(QStringLiteral("ingotIn"), d1, 1, 0);
        f.ingotLine("ingotInDetail", voided, {"φ178", "B1", "6063", 10, 5.0, m_p1});
        const qint64 reserved = f.reserved(QStringLiteral("ingotIn"));
        f.ingotLine("ingotInDetail", reserved, {"φ178", "B1", "6063", 10, 5.0, m_p1});

        const qint64 out = f.header(QStringLiteral("ingotOut"), d2);
        f.ingotLine("ingotOutDetail", out, {"φ178", "B1", "6063", 2, 1.0, m_p1});
        const qint64 move = f.header(QStringLiteral("ingotChangePos"), d2);
        // Unlike a product relocation, an ingot relocation carries its weight along, so 1.5 leaves
        // m_p1 and arrives at m_p3.
        f.ingotLine("ingotChangePosDetail", move, {"φ178", " B1 ", "6063", 3, 1.5, m_p1, m_p3});
        f.ingotLine("ingotChangePosDetail", move, {"φ178", "B1", "6063", N, N, m_p1, m_p3});
    }

    // Keys that differ only in letter case and blanks, beside dictionary rows that spell them: they
    // must fold into one stock row each, spelled by the live dictionary row, else by the first
    // spelling in code order.
    void fillMixedCase(db::Connection& cn) {
        // Nets to 10 + 5 - 6 = 9 pieces of T100 at m_p1 and 6 at m_p3, 4 + 1 = 5 of X9, and for
        // the ingots 5 + 3 - 2 = 6 at m_p1 and 2 at m_p3. It relies on the positions and the T100
        // dictionary row made by fillProducts.
        Fixture f(cn);
        // The hidden spelling comes first, so the test can tell whether the live 'Silver ' wins,
        // trimmed, over an older hidden row.
        cn.execute(QStringLiteral("INSERT INTO pro_OxColor (oxColor, visible) VALUES ('SILVER', 0)"));
        cn.execute(QStringLiteral("INSERT INTO pro_OxColor (oxColor) VALUES ('Silver ')"));
        cn.execute(QStringLiteral("INSERT INTO pro_Metal (metal) VALUES ('Al6063')"));
        const QDate d(2024, 3, 1);
        const qint64 in = f.header(QStringLiteral("sto_In"), d, 1, 1, 1.0);
        // No dictionary row is inserted for batches, so "b7" and "B7 " are settled by code order:
        // 'B' sorts before 'b' and the row is spelled B7.
        f.productLine("sto_InDetail", in, {"t100", 6.0, "SILVER", "al6063", "b7", 10, 0.1, m_p1});
        f.productLine("sto_InDetail", in, {" T100  ", 6.0, "silver ", "AL6063", "B7 ", 5, 0.05, m_p1});
        // X9 has no dictionary row at this point. Its colour is NULL on one line and "" on the
        // next, its batch NULL and "  ", and both lines must still land in one row.
        f.productLine("sto_InDetail", in, {"x9", 2.0, N, N, N, 4, 0.02, m_p1});
        f.productLine("sto_InDetail", in, {"X9 ", 2.0, "", N, "  ", 1, 0.01, m_p1});
        const qint64 move = f.header(QStringLiteral("sto_ProStoreChangePos"), d);
        f.productLine("sto_ProStoreChangeDetail", move,
                      {"T100", 6.0, "Silver", "Al6063", "b7", 6, m_p3, m_p1});

        const qint64 ingotIn = f.header(QStringLiteral("ingotIn"), d);
        f.ingotLine("ingotInDetail", ingotIn, {"d178", "b1", "al6063", 5, 2.5, m_p1});
        f.ingotLine("ingotInDetail", ingotIn, {"D178 ", "B1", "AL6063 ", 3, 1.5, m_p1});
        const qint64 ingotMove = f.header(QStringLiteral("ingotChangePos"), d);
        f.ingotLine("ingotChangePosDetail", ingotMove, {"D178", "b1 ", "Al6063", 2, 1.0, m_p1, m_p3});
    }

    // Gives each row as one '|' joined string with the cells in SELECT order.
    static QStringList rowsOf(db::Connection& cn, const QString& sql, const QVariantList& params = {}) {
        QStringList out;
        db::Recordset rs = cn.query(sql, params);
        for (const QVariantList& row : rs.visibleRows()) {
            QStringList cells;
            for (const QVariant& v : row)
                cells << keyText(v);
            out << cells.join(QLatin1Char('|'));
        }
        // The queries passed in have no ORDER BY, so sorting here is what makes comparison with a
        // fixed list possible. Expected lists must be written in this order too.
        out.sort();
        return out;
    }

    // The order must match the hand-built keys in the slots: position, code, length, colour,
    // metal, batch.
    static QStringList productKey() { return {"posid", "token", "fixsize", "oxcolor", "metal", "agreenum"}; }
    static QStringList ingotKey() { return {"posid", "token", "agreenum", "metal"}; }
    // The rows of `rows` summed per key as the stock compares them: the text keys trimmed (empty
    // read as NULL) and in lower case, the other keys as they stand; branchNum and `weight` summed.
    static QString foldedSums(const QString& rows, const QStringList& textKeys, const QStringList& otherKeys,
                              const QString& weight) {
        QStringList select, group;
        for (const QString& k : otherKeys) {
            select << k;
            group << k;
        }
        for (const QString& k : textKeys) {
            // TRIM comes before NULLIF, so "  " first becomes '' and then NULL. GROUP BY puts
            // NULLs together, which makes all empty forms one key.
            const QString folded = QStringLiteral("lower(NULLIF(TRIM(%1), ''))").arg(k);
            select << QStringLiteral("%1 AS %2").arg(folded, k);
            // Groups by the whole expression rather than by its alias. The alias equals the source
            // column's name, and PostgreSQL would read it as the raw column and split "t100 " from
            // "T100".
            group << folded;
        }
        select << QStringLiteral("SUM(branchNum) AS branchNum")
               << QStringLiteral("SUM(%1) AS %1").arg(weight);
        // The three-argument arg() replaces all markers in one pass, so text inside `rows` is not
        // itself searched for markers.
        return QStringLiteral("SELECT %1 FROM (%2) f GROUP BY %3")
            .arg(select.join(QStringLiteral(", ")), rows, group.join(QStringLiteral(", ")));
    }

private slots:
    // Qt Test calls this once before the other slots, so the routines can be run by name in each
    // of them.
    void initTestCase() { database::installRoutines(); }

    void productStockFollowsTheCountingRules() {
        test::TestDb db(test::TestDb::Schema);
        auto& cn = db.cn();
        fillProducts(cn);
        cn.runRoutine(QStringLiteral("updateProStoreInfo"));

        db::Recordset rs = cn.query(QStringLiteral("SELECT * FROM sto_proStoreInfo"));
        QMap<QString, QVariantList> rows;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            rows.insert(keyOf(rs, productKey()),
                        {rs.value("branchNum"), rs.value("weight"), rs.value("calWeight"),
                         rs.value("posName"), rs.value("catLog")});
        // Builds a key the way keyOf does, with the length formatted like keyText so that 6.0
        // gives "6". The last part is fixed to "<null>", since each batch in fillProducts is NULL,
        // '' or blanks.
        const auto k = [](qint64 pos, const char* token, double fix, const char* ox, const char* metal) {
            return QStringList{QString::number(pos),
                               QString::fromUtf8(token),
                               QString::number(fix, 'g', 12),
                               ox ? QString::fromUtf8(ox) : "<null>",
                               metal ? QString::fromUtf8(metal) : "<null>",
                               "<null>"}
                .join('|');
        };
        // T100 at 6 m in two positions, T100 at 4 m, T200 and T300. The T999 line has neither
        // quantity nor weight and must not create a sixth key.
        QCOMPARE(rows.size(), 5);
        // 100 + 50 received (untrimmed and '' batch fold into the same key), 30 + 5 issued, 20 moved away.
        const QVariantList a = rows.value(k(m_p1, "T100", 6, "银白", "6063"));
        QCOMPARE(a.value(0).toLongLong(), 95);
        // Gives 1.44. The 20 pieces moved away took no weight along, and the issue of 5 had none.
        QVERIFY(near(a.value(1).toDouble(), 1.2 + 0.6 - 0.36));
        // Pieces times cut length times unit weight, divided by 1000: 95 * 6 * 2.0 / 1000 = 1.14.
        // It depends only on the net pieces, not on the recorded weights.
        QVERIFY(near(a.value(2).toDouble(), 95 * 6 * 2.0 / 1000));  // the live code's unit weight
        QCOMPARE(a.value(3).toString(), QStringLiteral("A区"));
        QCOMPARE(a.value(4).toString(), QStringLiteral("门窗"));
        // 20 moved in, 5 sold, 2 returned.
        const QVariantList c = rows.value(k(m_p3, "T100", 6, "银白", "6063"));
        QCOMPARE(c.value(0).toLongLong(), 17);
        // Comes to -0.036 although 17 pieces are there, because the 20 moved in brought no
        // recorded weight.
        QVERIFY(near(c.value(1).toDouble(), -0.06 + 0.024));
        QVERIFY(near(c.value(2).toDouble(), 17 * 6 * 2.0 / 1000));
        // Empty cut length counts as 0; a deleted position keeps its name; a deleted code its series.
        const QVariantList b = rows.value(k(m_p2, "T200", 0, nullptr, nullptr));
        QCOMPARE(b.value(0).toLongLong(), 10);
        QCOMPARE(b.value(3).toString(), QStringLiteral("B区"));
        QCOMPARE(b.value(4).toString(), QStringLiteral("门窗"));
        QVERIFY(near(b.value(2).toDouble(), 0));
        // A sale without stock leaves a negative row; an unknown code weighs 0 in theory.
        const QVariantList neg = rows.value(k(m_p2, "T300", 6, "银白", "6063"));
        QCOMPARE(neg.value(0).toLongLong(), -50);
        QVERIFY(neg.value(4).isNull());
        QVERIFY(near(neg.value(2).toDouble(), 0));
        // Received and issued alike: the row stays with zero.
        const QVariantList zero = rows.value(k(m_p1, "T100", 4, "银白", "6063"));
        // A missing key would give an empty list whose value(0) also reads as 0, so the size is
        // checked first to prove that the row exists.
        QCOMPARE(zero.size(), 5);
        QCOMPARE(zero.value(0).toLongLong(), 0);
    }

    void ingotStockFollowsTheCountingRules() {
        test::TestDb db(test::TestDb::Schema);
        auto& cn = db.cn();
        // Called only for the position ids; the product documents must not show up in the ingot
        // table.
        fillProducts(cn);
        fillIngots(cn);
        cn.runRoutine(QStringLiteral("updateIngotStoreInfo"));
        const auto got = sumByKey(cn, QStringLiteral("SELECT * FROM sto_IngotStoreInfo"), ingotKey(),
                                  "branchnum", "weight");
        const auto k = [](qint64 pos, const char* batch) {
            return QStringList{QString::number(pos), QStringLiteral("φ178"), batch ? batch : "<null>", "6063"}
                .join('|');
        };
        QCOMPARE(got.size(), 3);
        QCOMPARE(got.value(k(m_p1, "B1")).pieces, 10 + 3 - 2 - 3);
        QVERIFY(near(got.value(k(m_p1, "B1")).weight, 5.0 - 1.0 - 1.5));
        QCOMPARE(got.value(k(m_p1, nullptr)).pieces, 4);
        QVERIFY(near(got.value(k(m_p1, nullptr)).weight, 2.0));
        QCOMPARE(got.value(k(m_p3, "B1")).pieces, 3);
        QVERIFY(near(got.value(k(m_p3, "B1")).weight, 1.5));
        QCOMPARE(cn.scalar(QStringLiteral("SELECT posName FROM sto_IngotStoreInfo WHERE posID = ?"), {m_p3})
                     .toString(),
                 QStringLiteral("C区"));
    }

    void stockKeysIgnoreCaseAndBlanks() {
        test::TestDb db(test::TestDb::Schema);
        auto& cn = db.cn();
        fillProducts(cn);
        fillMixedCase(cn);
        database::updateProStoreInfo(cn);
        database::updateIngotStoreInfo(cn);
        // The filter keeps just the rows made by fillMixedCase: the X9 row has length 2, and no
        // colour in fillProducts is spelled Silver. The weights follow from T100's unit weight of
        // 2.0: 9 * 6 * 2.0 / 1000 = 0.108 and 6 * 6 * 2.0 / 1000 = 0.072.
        const QString products = QStringLiteral(
            "SELECT posName, catLog, token, fixSize, oxColor, metal, agreeNum, branchNum, calWeight "
            "FROM sto_proStoreInfo WHERE fixSize = 2 OR oxColor = 'Silver'");
        QCOMPARE(rowsOf(cn, products), (QStringList{"A区|<null>|X9|2|<null>|<null>|<null>|5|0",
                                                    "A区|门窗|T100|6|Silver|Al6063|B7|9|0.108",
                                                    "C区|门窗|T100|6|Silver|Al6063|B7|6|0.072"}));
        QCOMPARE(rowsOf(cn, QStringLiteral("SELECT posName, token, agreeNum, metal, branchNum, weight "
                                           "FROM sto_IngotStoreInfo WHERE lower(token) = 'd178'")),
                 (QStringList{"A区|D178|B1|Al6063|6|3", "C区|D178|B1|Al6063|2|1"}));

        // The view spells a key value the table knows as the table does, also on a line saved since
        // the rebuild at a position that has no such row yet.
        Fixture f(cn);
        // No rebuild follows, so the table has no T100 row at m_p2. B7 can then only come from
        // rows at other positions, as no dictionary holds batches.
        const qint64 later = f.header(QStringLiteral("sto_In"), QDate(2024, 3, 2), 1, 1, 0.0);
        f.productLine("sto_InDetail", later, {"t100 ", 6.0, "SILVER", "AL6063", "b7", 1, 0.01, m_p2});
        QCOMPARE(rowsOf(cn,
                        QStringLiteral("SELECT token, oxColor, metal, agreeNum FROM view_stoInfo "
                                       "WHERE posID = ? AND madeDate >= ?"),
                        {m_p2, QDate(2024, 3, 2)}),
                 QStringList{"T100|Silver|Al6063|B7"});

        // A code entered in the dictionary gives its spelling, series and unit weight.
        cn.execute(QStringLiteral("INSERT INTO pro_Token (token, unitWeight) VALUES ('x9 ', 1.0)"));
        database::updateProStoreInfo(cn);
        QCOMPARE(rowsOf(cn, QStringLiteral("SELECT token, branchNum, calWeight FROM sto_proStoreInfo "
                                           "WHERE fixSize = 2")),
                 QStringList{"x9|5|0.01"});
    }

    // For a date after every document, the movements of each view summed per key equal the
    // rebuilt table; before the later documents they give the stock of that day. The balance's
    // movements summed up to a day (stock::productBalance) give the view's sums.
    void viewMovementsAddUpToTheRebuiltTables() {
        test::TestDb db(test::TestDb::Schema);
        auto& cn = db.cn();
        fillProducts(cn);
        fillIngots(cn);
        fillMixedCase(cn);
        cn.runRoutine(QStringLiteral("updateProStoreInfo"));
        cn.runRoutine(QStringLiteral("updateIngotStoreInfo"));
        const QVariantList after{QDate(2030, 1, 1)};

        // Compares the theoretical weight, which is proportional to the pieces, so summing it per
        // movement must give the same as computing it once from the net count.
        const auto products = sumByKey(cn, QStringLiteral("SELECT * FROM sto_proStoreInfo"), productKey(),
                                       "branchnum", "calweight");
        const auto moved = sumByKey(cn, QStringLiteral("SELECT * FROM view_stoInfo WHERE madeDate < ?"),
                                    productKey(), "branchnum", "calweight", after);
        // The keys are compared without any folding, so this also proves that the view spells each
        // key exactly as the table does. It covers the key that nets to 0, which must be present
        // on both sides.
        QCOMPARE(moved.keys(), products.keys());
        for (auto it = products.cbegin(); it != products.cend(); ++it) {
            QCOMPARE(it.value().rows, 1);  // one row per key in the table
            QCOMPARE(moved.value(it.key()).pieces, it.value().pieces);
            QVERIFY2(near(moved.value(it.key()).weight, it.value().weight), qPrintable(it.key()));
        }
        // catLog in the view is the code's series, like the table's.
        QCOMPARE(
            cn.scalar(QStringLiteral("SELECT count(*) FROM view_stoInfo WHERE catLog = '门窗'")).toInt(),
            cn.scalar(QStringLiteral("SELECT count(*) FROM view_stoInfo WHERE token IN ('T100', 'T200')"))
                .toInt());

        const auto ingots = sumByKey(cn, QStringLiteral("SELECT * FROM sto_IngotStoreInfo"), ingotKey(),
                                     "branchnum", "weight");
        const auto ingotMoves =
            sumByKey(cn, QStringLiteral("SELECT * FROM view_IngotInfo WHERE madeDate < ?"), ingotKey(),
                     "branchnum", "weight", after);
        QCOMPARE(ingotMoves.keys(), ingots.keys());
        for (auto it = ingots.cbegin(); it != ingots.cend(); ++it) {
            QCOMPARE(ingotMoves.value(it.key()).pieces, it.value().pieces);
            QVERIFY(near(ingotMoves.value(it.key()).weight, it.value().weight));
        }

        // The balance at the end of 2024-01-31 holds only the January receipts.
        const auto january = sumByKey(cn, QStringLiteral("SELECT * FROM view_stoInfo WHERE madeDate < ?"),
                                      productKey(), "branchnum", "calweight", {QDate(2024, 2, 1)});
        qint64 pieces = 0;
        for (const Sums& s : january)
            pieces += s.pieces;
        QCOMPARE(pieces, 100 + 50 + 10 + 10);

        // The balance's movements, summed per stored key, give the view's sums per key (compared
        // ignoring case and blanks) and series at either end, also for a line saved since the
        // rebuild in another spelling at a new position.
        Fixture f(cn);
        const qint64 later = f.header(QStringLiteral("sto_In"), QDate(2024, 1, 20), 1, 1, 0.0);
        // Two spellings of one key, 4 + 1 pieces, saved after the rebuild. The balance may return
        // them as separate keys, which is why both sides go through foldedSums before they are
        // compared.
        f.productLine("sto_InDetail", later, {"t100 ", 6.0, "SILVER", "AL6063", "b7", 4, 0.01, m_p2});
        f.productLine("sto_InDetail", later, {"T100", 6.0, "silver ", "AL6063", "B7", 1, 0.01, m_p2});
        const QStringList productText{"token", "oxColor", "metal", "agreeNum"};
        const QStringList productOther{"posID", "fixSize", "catLog"};
        const QString balance =
            foldedSums(database::stock::productBalance(cn.engine()), productText, productOther, "calWeight");
        // The series is part of the key here, so a movement given another series by the balance
        // than by the view would fail the key comparison.
        QStringList withSeries = productKey();
        withSeries << QStringLiteral("catlog");
        // One end falls between the documents and one lies after all of them, so both a partial
        // and a full sum are checked with the same query text and another bound date.
        for (const QDate& end : {QDate(2024, 2, 1), QDate(2030, 1, 1)}) {
            const auto view =
                sumByKey(cn,
                         foldedSums(QStringLiteral("SELECT * FROM view_stoInfo WHERE madeDate < ?"),
                                    productText, productOther, "calWeight"),
                         withSeries, "branchnum", "calweight", {end});
            const auto summed = sumByKey(cn, balance, withSeries, "branchnum", "calweight", {end});

            QCOMPARE(summed.keys(), view.keys());
            for (auto it = view.cbegin(); it != view.cend(); ++it) {
                QCOMPARE(summed.value(it.key()).pieces, it.value().pieces);
                QVERIFY2(near(summed.value(it.key()).weight, it.value().weight), qPrintable(it.key()));
            }
        }

        // The same for ingots, whose balance leaves out each movement of nothing but keeps a key
        // that nets to nothing: a line in another spelling at a new position, a line of 0 pieces
        // and 0 tonnes under a key of its own, a receipt and an issue that cancel out.
        const qint64 ingotLater = f.header(QStringLiteral("ingotIn"), QDate(2024, 1, 20));
        f.ingotLine("ingotInDetail", ingotLater, {"D178 ", " B1", "al6063", 4, 2.0, m_p2});
        f.ingotLine("ingotInDetail", ingotLater, {"φ200", "B9", "6063", 0, 0.0, m_p1});
        // Received here and issued by the next statement, both before the earlier end date, so the
        // key nets to 0 pieces and 0 weight at both ends.
        f.ingotLine("ingotInDetail", ingotLater, {"φ300", "B3", "6063", 2, 1.0, m_p3});
        f.ingotLine("ingotOutDetail", f.header(QStringLiteral("ingotOut"), QDate(2024, 1, 25)),
                    {"φ300", "B3", "6063", 2, 1.0, m_p3});
        const QStringList ingotText{"token", "agreeNum", "metal"}, ingotOther{"posID"};
        const QString ingotBalance =
            foldedSums(database::stock::ingotBalance(cn.engine()), ingotText, ingotOther, "weight");
        // Drops single movements of nothing before they are summed. Filtering the sums instead
        // would also remove φ300, whose receipt and issue are real movements that cancel out.
        const QString moving = foldedSums(
            QStringLiteral(
                "SELECT * FROM view_IngotInfo WHERE (weight <> 0 OR branchNum <> 0) AND madeDate < ?"),
            ingotText, ingotOther, "weight");
        for (const QDate& end : {QDate(2024, 2, 1), QDate(2030, 1, 1)}) {
            const auto view = sumByKey(cn, moving, ingotKey(), "branchnum", "weight", {end});
            const auto summed = sumByKey(cn, ingotBalance, ingotKey(), "branchnum", "weight", {end});
            QCOMPARE(summed.keys(), view.keys());
            for (auto it = view.cbegin(); it != view.cend(); ++it) {
                QCOMPARE(summed.value(it.key()).pieces, it.value().pieces);
                QVERIFY2(near(summed.value(it.key()).weight, it.value().weight), qPrintable(it.key()));
            }
            // Written with a lower-case b3 because foldedSums lowers the text keys; φ is lower
            // case already.
            const QString cancelled = QStringList{QString::number(m_p3), "φ300", "b3", "6063"}.join('|');
            QVERIFY(summed.contains(cancelled));
            QCOMPARE(summed.value(cancelled).pieces, 0);
            QVERIFY(!summed.contains(QStringList{QString::number(m_p1), "φ200", "b9", "6063"}.join('|')));
        }
    }

    void bookBalanceViewSumsLiveHeadersWithoutDateLimit() {
        test::TestDb db(test::TestDb::Schema);
        auto& cn = db.cn();
        // Nothing yet: the kinds are empty, the combined weight 0.
        db::Recordset empty = cn.query(QStringLiteral("SELECT * FROM view_getProTotalWeight"));
        QCOMPARE(empty.recordCount(), 1);
        QVERIFY(empty.isNull(0));
        QVERIFY(near(empty.value(4).toDouble(), 0));

        fillProducts(cn);
        // Adds a header with a total but no lines; it counts all the same, because the view sums
        // the totals stored on the headers.
        Fixture(cn).header(QStringLiteral("sto_In"), QDate(2099, 12, 31), 1, 1,
                           1.5);  // future dates count too
        db::Recordset rs = cn.query(QStringLiteral("SELECT * FROM view_getProTotalWeight"));
        QCOMPARE(rs.recordCount(), 1);
        // The voided receipt's 99.0 is left out. The lines of the first receipt do not add up to
        // its 10.0, so a view that summed lines would fail here.
        QVERIFY(near(rs.value(0).toDouble(), 10.0 + 1.5));
        QVERIFY(near(rs.value(1).toDouble(), 2.0));
        QVERIFY(near(rs.value(2).toDouble(), 1.0));
        QVERIFY(near(rs.value(3).toDouble(), 0.5));
        // Receipts minus issues minus sales plus returns: 11.5 - 2.0 - 1.0 + 0.5 = 9.0.
        QVERIFY(near(rs.value(4).toDouble(), 11.5 - 2.0 - 1.0 + 0.5));
    }

    void rebuildReplacesTheTableAndFollowsVoids() {
        test::TestDb db(test::TestDb::Schema);
        auto& cn = db.cn();
        fillProducts(cn);
        database::updateProStoreInfo(cn);
        database::updateProStoreInfo(cn);  // a second run replaces, never adds
        QCOMPARE(cn.scalar(QStringLiteral("SELECT count(*) FROM sto_proStoreInfo")).toInt(), 5);
        // Voiding the sales order gives its 5 pieces back and drops the T300 shortage to 0.
        cn.execute(QStringLiteral("UPDATE orderForm SET visible = 0"));
        database::updateProStoreInfo(cn);
        QCOMPARE(cn.scalar(QStringLiteral(
                               "SELECT branchNum FROM sto_proStoreInfo WHERE posID = ? AND token = 'T100'"),
                           {m_p3})
                     .toLongLong(),
                 22);
        // The T300 row is gone rather than left at 0, because no live movement remains for that
        // key. T100 at 4 m differs: its receipt and issue still count, so its row stays.
        QCOMPARE(
            cn.scalar(QStringLiteral("SELECT count(*) FROM sto_proStoreInfo WHERE token = 'T300'")).toInt(),
            0);
    }

    void readersNeverSeeAHalfRebuiltTable() {
        test::TestDb db(test::TestDb::Schema);
        auto& writer = db.cn();
        fillProducts(writer);
        database::updateProStoreInfo(writer);
        // A second connection is needed because the writer would see its own uncommitted changes.
        db::Connection reader;
        reader.open(db.connectionString());

        // A rebuild inside an open transaction: the other connection keeps reading the old rows.
        writer.execute(QStringLiteral("INSERT INTO sto_proStoreInfo (token, branchNum) VALUES ('STALE', 1)"));
        writer.beginTrans();
        database::updateProStoreInfo(writer);
        // Still 6, so the rebuild must join the caller's open transaction and not commit by
        // itself. Only the commit below shows the 5 new rows, with STALE gone.
        QCOMPARE(reader.scalar(QStringLiteral("SELECT count(*) FROM sto_proStoreInfo")).toInt(), 6);
        writer.commitTrans();
        QCOMPARE(reader.scalar(QStringLiteral("SELECT count(*) FROM sto_proStoreInfo")).toInt(), 5);

        // A rebuild that fails leaves the table as it was.
        writer.execute(QStringLiteral("DROP VIEW view_stoInfo"));
        writer.execute(QStringLiteral("DROP TABLE orderBackDetail"));
        QVERIFY_THROWS_EXCEPTION(db::DbError, database::updateProStoreInfo(writer));
        // With no transaction open beforehand, the failed rebuild must end the one it started.
        // Otherwise the connection would carry it into the next statement.
        QVERIFY(!writer.inTransaction());
        QCOMPARE(reader.scalar(QStringLiteral("SELECT count(*) FROM sto_proStoreInfo")).toInt(), 5);
    }

    void clearLogNeverFails() {
        test::TestDb db(test::TestDb::Schema);
        auto& cn = db.cn();
        cn.runRoutine(QStringLiteral("ClearLog"));
        // Inside a transaction it leaves the transaction usable.
        cn.beginTrans();
        cn.execute(QStringLiteral("INSERT INTO workShop (name) VALUES ('一车间')"));
        cn.runRoutine(QStringLiteral("ClearLog"));
        cn.execute(QStringLiteral("INSERT INTO workShop (name) VALUES ('二车间')"));
        cn.commitTrans();
        // Both names must be there: the routine may neither roll back the first insert nor prevent
        // the second.
        QCOMPARE(cn.scalar(QStringLiteral("SELECT count(*) FROM workShop")).toInt(), 2);
        QVERIFY(db::Connection::hasRoutine(QStringLiteral("updateProStoreInfo")));
        QVERIFY(db::Connection::hasRoutine(QStringLiteral("updateIngotStoreInfo")));
    }
};

// The moc include below is needed because a class with Q_OBJECT is defined in this source file and
// not in a header.
ORVO_TEST_GUILESS_MAIN(TstStock)
#include "tst_stock.moc"
