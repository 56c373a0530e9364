// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// A document's change carried into the stock by its own transaction: after any sequence of saves,
// edits, voids, revivals and deletions of every stock document kind, with keys spelled in several
// ways (case, blanks, empty texts, Nulls), the stock tables equal a rebuild from the lines.
#include "database/Creator.h"
#include "database/Routines.h"
#include "database/StockChange.h"
#include "platform/db/Connection.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestMain.h"

#include <QRandomGenerator>
#include <QtTest>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

using namespace orvo;

namespace {

const QVariant NStockchange;  // NULL

struct Kind {
    const char* header;
    const char* lines;
    bool ingot;
    bool move;       // lines carry toPosID
    bool hasWeight;  // lines carry a weight
};

const Kind kKinds[] = {
    {"sto_In", "sto_InDetail", false, false, true},
    {"sto_Out", "sto_OutDetail", false, false, true},
    {"sto_ProStoreChangePos", "sto_ProStoreChangeDetail", false, true, false},
    {"orderForm", "orderDetail", false, false, true},
    {"orderBack", "orderBackDetail", false, false, true},
    {"ingotIn", "ingotInDetail", true, false, true},
    {"ingotOut", "ingotOutDetail", true, false, true},
    {"ingotChangePos", "ingotChangePosDetail", true, true, true},
};

// A stock table's rows in one order, each as text (but the column `mark` a test adds to tell the
// rows a save kept from those it made); the weights rounded, since sums of reals
// added up in another order may differ in their last bits.
QStringList stockRows(db::Connection& cn, const QString& table) {
    const db::Recordset rs = cn.query(QStringLiteral("SELECT * FROM %1").arg(table));
    QStringList out;
    for (const QVariantList& row : rs.visibleRows()) {
        QStringList cells;
        for (int i = 0; i < row.size(); ++i) {
            const QVariant& v = row.at(i);
            const QString name = rs.fields().at(i).name.toLower();
            if (name == QLatin1String("mark"))
                continue;
            if (v.isNull())
                cells << QStringLiteral("<null>");
            else if (name == QLatin1String("weight") || name == QLatin1String("calweight"))
                cells << QString::number(std::round(v.toDouble() * 1e6) / 1e6, 'f', 6);
            else if (name == QLatin1String("fixsize"))
                cells << QString::number(v.toDouble(), 'g', 12);
            else
                cells << name + QLatin1Char('=') + v.toString();
        }
        out << cells.join(QLatin1Char('|'));
    }
    out.sort();
    return out;
}

class Plant {
public:
    Plant(db::Connection& cn, quint32 draw) : cn(cn), rnd(draw) {}

    // The schema, the positions and the dictionaries.
    void setUp() {
        database::createSchema(cn);
        for (const char* name : {"A区", "B区", "C区"})
            positions << cn.insert(QStringLiteral("INSERT INTO sto_Pos (pos, visible) VALUES (?, 1)"),
                                   {QString::fromUtf8(name)});
        cn.execute(QStringLiteral("UPDATE sto_Pos SET visible = 0 WHERE id = ?"), {positions.at(1)});
        const qint64 series = cn.insert(QStringLiteral("INSERT INTO pro_Catlog (catlog) VALUES ('门窗')"));
        cn.insert(
            QStringLiteral("INSERT INTO pro_Token (token, catlogID, unitWeight) VALUES ('T100', ?, 2.0)"),
            {series});
        cn.insert(
            QStringLiteral(
                "INSERT INTO pro_Token (token, catlogID, unitWeight, visible) VALUES ('t200 ', ?, 1.5, 0)"),
            {series});
        cn.insert(QStringLiteral("INSERT INTO pro_OxColor (oxColor) VALUES ('Silver')"));
        cn.insert(QStringLiteral("INSERT INTO pro_Metal (metal) VALUES (' 6063 ')"));
    }

    template <typename T>
    T pick(const QList<T>& from) {
        return from.at(int(rnd.bounded(quint32(from.size()))));
    }

    // The text with each letter in upper or lower case at random.
    QVariant anyCase(const char* text) {
        QString out;
        for (const QChar c : QString::fromUtf8(text))
            out += rnd.bounded(2u) ? c.toUpper() : c;
        return out;
    }

    QVariant pos() { return rnd.bounded(8u) == 0 ? NStockchange : QVariant(pick(positions)); }

    QVariantList line(const Kind& k) {
        const QVariant pieces = rnd.bounded(6u) == 0 ? NStockchange : QVariant(int(rnd.bounded(40u)) - 5);
        const QVariant weight =
            rnd.bounded(5u) == 0 ? NStockchange : QVariant(double(rnd.bounded(1000u)) / 97.0);
        if (fewKeys && k.ingot)
            return {anyCase("φabc"),   anyCase("b1"),   pick<QVariant>({"6063", " 6063"}), pieces, weight,
                    positions.first(), positions.last()};
        if (fewKeys)
            return {anyCase("tpqr"),
                    6.0,
                    anyCase("bronze"),
                    pick<QVariant>({"7075", "7075 "}),
                    anyCase("b1"),
                    pieces,
                    weight,
                    positions.first(),
                    positions.last()};
        if (k.ingot)
            return {pick<QVariant>({"φ178", "Φ178", " φ178", "A1", "a1 ", "", NStockchange}),
                    pick<QVariant>({"B1", "b1", " B1 ", "B2", "", NStockchange}),
                    pick<QVariant>({"6063", " 6063", "6061", "", NStockchange}),
                    pieces,
                    weight,
                    pos(),
                    pos()};
        return {pick<QVariant>({"T100", "t100", " T100 ", "T200", "t200", "T300", "", NStockchange}),
                pick<QVariant>({6.0, 4.0, 0.0, NStockchange}),
                pick<QVariant>({"银白", "银白 ", "silver", "SILVER", "Bronze", "bronze ", "", NStockchange}),
                pick<QVariant>({"6063", "6063 ", "6061", NStockchange}),
                pick<QVariant>({"B1", "b1", " B1 ", "B2", "", NStockchange}),
                pieces,
                weight,
                pos(),
                pos()};
    }

    void insertLine(const Kind& k, qint64 mainID) {
        const QVariantList v = line(k);
        QStringList cols{QStringLiteral("mainID")};
        QVariantList params{mainID};
        if (k.ingot) {
            cols << "token"
                 << "agreeNum"
                 << "metal"
                 << "branchNum"
                 << "weight"
                 << "posID";
            params << v.mid(0, 6);
            if (k.move) {
                cols << "toPosID";
                params << v.at(6);
            }
        } else {
            cols << "token"
                 << "fixSize"
                 << "oxColor"
                 << "metal"
                 << "agreeNum"
                 << "branchNum"
                 << "posID";
            params << v.mid(0, 6) << v.at(7);
            if (k.hasWeight) {
                cols << "weight";
                params << v.at(6);
            }
            if (k.move) {
                cols << "toPosID";
                params << v.at(8);
            }
        }
        cn.insert(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(QLatin1String(k.lines), cols.join(QStringLiteral(", ")),
                           QStringList(cols.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
                  params);
    }

    // One change of one document, in its own transaction, as the windows make them.
    void change() {
        const Kind& k = kKinds[rnd.bounded(quint32(std::size(kKinds)))];
        const QString header = QLatin1String(k.header);
        const QList<qint64> ids = cn.integers(QStringLiteral("SELECT id FROM %1 ORDER BY id").arg(header));
        const int what = ids.isEmpty() ? 0 : int(rnd.bounded(7u));
        const qint64 id = ids.isEmpty() ? 0 : pick(ids);
        cn.beginTrans();
        database::stock::DocumentChange stock(cn, header, what == 0 ? 0 : id);
        qint64 written = id;
        switch (what) {
            case 0: {  // a new document: a reserved number first, or saved at once
                const QString dateCol = k.ingot && QByteArray(k.header) == "ingotIn"
                                            ? QStringLiteral("inDate")
                                            : QStringLiteral("madeDate");
                written =
                    cn.insert(QStringLiteral("INSERT INTO %1 (token, %2, valid, visible) VALUES (?, ?, ?, 1)")
                                  .arg(header, dateCol),
                              {QStringLiteral("20240101001"), QDate(2024, 1, 10), rnd.bounded(5u) ? 1 : 0});
                for (int i = int(rnd.bounded(5u)); i > 0; --i)
                    insertLine(k, written);
                break;
            }
            case 1:  // an edit: a line more, a line removed, a line changed
                insertLine(k, id);
                [[fallthrough]];
            case 2: {
                const QList<qint64> lines =
                    cn.integers(QStringLiteral("SELECT id FROM %1 WHERE mainID = ? ORDER BY id")
                                    .arg(QLatin1String(k.lines)),
                                {id});
                if (!lines.isEmpty()) {
                    const qint64 lineId = pick(lines);
                    cn.execute(
                        QStringLiteral("UPDATE %1 SET visible = ? WHERE id = ?").arg(QLatin1String(k.lines)),
                        {rnd.bounded(2u) ? 0 : 1, lineId});
                    cn.execute(
                        QStringLiteral("UPDATE %1 SET branchNum = ?, metal = ? WHERE id = ?")
                            .arg(QLatin1String(k.lines)),
                        {int(rnd.bounded(30u)), pick<QVariant>({"6063", "6061 ", NStockchange}), lineId});
                }
                break;
            }
            case 3:  // a void
                cn.execute(QStringLiteral("UPDATE %1 SET visible = 0 WHERE id = ?").arg(header), {id});
                break;
            case 4:  // an edit that brings a voided document back, saved
                cn.execute(QStringLiteral("UPDATE %1 SET visible = 1, valid = 1 WHERE id = ?").arg(header),
                           {id});
                break;
            case 5:  // a reserved number given up: the header and its lines go
                cn.execute(QStringLiteral("DELETE FROM %1 WHERE mainID = ?").arg(QLatin1String(k.lines)),
                           {id});
                cn.execute(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(header), {id});
                written = 0;
                break;
            default:  // a save that changes nothing of the stock
                cn.execute(QStringLiteral("UPDATE %1 SET madeBy = 'other' WHERE id = ?").arg(header), {id});
                break;
        }
        stock.apply(written);
        cn.commitTrans();
    }

    db::Connection& cn;
    QRandomGenerator rnd;
    QList<qint64> positions;
    bool fewKeys = false;  // a handful of spellings of one key per column: every change meets the others
};

}  // namespace

class TstStockChange : public QObject {
    Q_OBJECT

private slots:
    // Only the stock documents' headers move stock: no table, or any other, names no stock.
    void onlyDocumentHeadersMoveStock() {
        QVERIFY(database::stock::shapeOf(QStringLiteral("sto_In")) == &database::stock::productShape());
        QVERIFY(database::stock::shapeOf(QStringLiteral("ingotOut")) == &database::stock::ingotShape());
        for (const QString& other :
             {QString(), QStringLiteral(" "), QStringLiteral("character"), QStringLiteral("sto_InDetail")})
            QVERIFY2(!database::stock::shapeOf(other), qPrintable(other));
    }

    // After every few changes, the stock tables as the changes left them equal a rebuild from the
    // lines.
    void changesEqualRebuild_data() {
        QTest::addColumn<quint32>("draw");
        for (quint32 draw : {1u, 2u, 3u, 4u})
            QTest::newRow(qPrintable(QStringLiteral("draw %1").arg(draw))) << draw;
    }
    void changesEqualRebuild() {
        QFETCH(quint32, draw);
        test::TestDb db;
        db::Connection& cn = db.cn();
        Plant plant(cn, draw);
        plant.setUp();
        for (int step = 1; step <= 120; ++step) {
            plant.change();
            if (step % 10 == 0 && !equalsRebuild(cn))
                return;
        }
        QVERIFY(cn.scalar(QStringLiteral("SELECT COUNT(*) FROM sto_proStoreInfo")).toInt() > 0);
        QVERIFY(cn.scalar(QStringLiteral("SELECT COUNT(*) FROM sto_IngotStoreInfo")).toInt() > 0);
    }

    // Workstations changing documents at once, each on its own connection, on the same keys spelled
    // in several ways, or on keys of every kind (and now and then the same document): afterwards the
    // stock equals a rebuild, and no change failed (no two changes waited for each other in a
    // circle).
    // With "dictionary spelled anew", the code's stock rows show another spelling than its
    // dictionary row when the workstations start: every first change of it spells them anew, all
    // at once.
    void concurrentChangesEqualRebuild_data() {
        QTest::addColumn<quint32>("draw");
        QTest::addColumn<bool>("fewKeys");
        QTest::addColumn<bool>("spelledAnew");
        QTest::newRow("one key, several spellings") << 11u << true << false;
        QTest::newRow("keys of every kind") << 12u << false << false;
        QTest::newRow("dictionary spelled anew") << 13u << true << true;
    }
    void concurrentChangesEqualRebuild() {
        QFETCH(quint32, draw);
        QFETCH(bool, fewKeys);
        QFETCH(bool, spelledAnew);
        test::TestDb db;
        db::Connection& cn = db.cn();
        Plant plant(cn, draw);
        plant.setUp();
        plant.fewKeys = spelledAnew;
        for (int step = 0; step < 30; ++step)
            plant.change();
        if (spelledAnew) {
            QVERIFY(
                cn.scalar(QStringLiteral("SELECT COUNT(*) FROM sto_proStoreInfo WHERE lower(token) = 'tpqr' "
                                         "AND token <> 'Tpqr'"))
                    .toInt() > 0);
            cn.insert(QStringLiteral("INSERT INTO pro_Token (token, unitWeight) VALUES ('Tpqr', 1.0)"));
        }
        constexpr int workstations = 6;
        QStringList failures(workstations);
        std::atomic<int> ready{0};
        std::vector<std::thread> threads;
        for (int w = 0; w < workstations; ++w)
            threads.emplace_back([&, w] {
                try {
                    db::Connection own;
                    try {
                        own.open(db.connectionString());
                    } catch (...) {
                        ++ready;
                        throw;
                    }
                    // All start at once.
                    ++ready;
                    while (ready.load() < workstations)
                        std::this_thread::yield();
                    Plant at(own, draw * 100 + quint32(w));
                    at.positions = plant.positions;
                    at.fewKeys = fewKeys;
                    for (int step = 0; step < 60; ++step)
                        at.change();
                } catch (const std::exception& e) {
                    failures[w] = QString::fromUtf8(e.what());
                }
            });
        for (std::thread& t : threads)
            t.join();
        QCOMPARE(failures, QStringList(workstations));
        if (!equalsRebuild(cn))
            return;
        QVERIFY(cn.scalar(QStringLiteral("SELECT COUNT(*) FROM sto_proStoreInfo")).toInt() > 0);
    }

    // A save that changes the sums of a key keeps its stock row (the row's own mark stays) and
    // leaves it as a rebuild makes it, whatever changed since the row was made: nothing, the
    // position's name, the code's series, unit weight or dictionary spelling, the alloy's spelling;
    // keys with no position and empty texts alike.
    void aSaveKeepsTheRowsThatStay_data() {
        QTest::addColumn<bool>("ingot");
        QTest::addColumn<bool>("emptyKeys");
        QTest::addColumn<QString>("meanwhile");
        const QString nothing;
        QTest::newRow("product, sums only") << false << false << nothing;
        QTest::newRow("product, no position, empty keys") << false << true << nothing;
        QTest::newRow("position renamed")
            << false << false << QStringLiteral("UPDATE sto_Pos SET pos = 'D区'");
        QTest::newRow("series renamed")
            << false << false << QStringLiteral("UPDATE pro_Catlog SET catlog = '幕墙'");
        QTest::newRow("unit weight changed")
            << false << false << QStringLiteral("UPDATE pro_Token SET unitWeight = 3.5");
        QTest::newRow("code spelled anew")
            << false << false << QStringLiteral("UPDATE pro_Token SET token = 'T100'");
        QTest::newRow("ingot, sums only") << true << false << nothing;
        QTest::newRow("ingot, no position, empty keys") << true << true << nothing;
        QTest::newRow("ingot, position renamed")
            << true << false << QStringLiteral("UPDATE sto_Pos SET pos = 'D区'");
        QTest::newRow("alloy spelled anew")
            << true << false << QStringLiteral("UPDATE pro_Metal SET metal = '6063A'");
    }
    void aSaveKeepsTheRowsThatStay() {
        QFETCH(bool, ingot);
        QFETCH(bool, emptyKeys);
        QFETCH(QString, meanwhile);
        test::TestDb db;
        db::Connection& cn = db.cn();
        database::createSchema(cn);
        const qint64 pos = cn.insert(QStringLiteral("INSERT INTO sto_Pos (pos, visible) VALUES ('A区', 1)"));
        const qint64 series = cn.insert(QStringLiteral("INSERT INTO pro_Catlog (catlog) VALUES ('门窗')"));
        cn.insert(
            QStringLiteral(
                "INSERT INTO pro_Token (token, catlogID, unitWeight, visible) VALUES ('t100', ?, 2.0, 1)"),
            {series});
        cn.insert(QStringLiteral("INSERT INTO pro_Metal (metal, visible) VALUES ('6063a', 1)"));
        const QString table =
            ingot ? QStringLiteral("sto_IngotStoreInfo") : QStringLiteral("sto_proStoreInfo");
        const QVariant where = emptyKeys ? NStockchange : QVariant(pos);
        const QVariant text = emptyKeys ? QVariant(QString()) : QVariant(QStringLiteral("t100"));
        const QVariant alloy = emptyKeys ? NStockchange : QVariant(QStringLiteral("6063A "));
        // One receipt of one line, saved as the entry window saves it.
        const auto receipt = [&](int pieces) {
            cn.beginTrans();
            database::stock::DocumentChange stock(
                cn, ingot ? QStringLiteral("ingotIn") : QStringLiteral("sto_In"), 0);
            const qint64 id = cn.insert(
                QStringLiteral("INSERT INTO %1 (token, %2, valid, visible) VALUES ('20240101001', ?, 1, 1)")
                    .arg(ingot ? QStringLiteral("ingotIn") : QStringLiteral("sto_In"),
                         ingot ? QStringLiteral("inDate") : QStringLiteral("madeDate")),
                {QDate(2024, 1, 10)});
            if (ingot)
                cn.insert(
                    QStringLiteral("INSERT INTO ingotInDetail (mainID, token, agreeNum, metal, branchNum, "
                                   "weight, posID) VALUES (?, ?, ?, ?, ?, 1.25, ?)"),
                    {id, text, text, alloy, pieces, where});
            else
                cn.insert(QStringLiteral(
                              "INSERT INTO sto_InDetail (mainID, token, fixSize, oxColor, metal, "
                              "agreeNum, branchNum, weight, posID) VALUES (?, ?, 6.0, ?, ?, ?, ?, 1.25, ?)"),
                          {id, text, text, alloy, text, pieces, where});
            stock.apply(id);
            cn.commitTrans();
        };
        receipt(3);
        cn.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN mark INTEGER").arg(table));
        cn.execute(QStringLiteral("UPDATE %1 SET mark = 1").arg(table));
        if (!meanwhile.isEmpty())
            cn.execute(meanwhile);
        receipt(4);
        QCOMPARE(cn.scalar(QStringLiteral("SELECT SUM(branchNum) FROM %1").arg(table)).toInt(), 7);
        QCOMPARE(cn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt(), 1);
        QCOMPARE(cn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE mark = 1").arg(table)).toInt(), 1);
        equalsRebuild(cn);
    }

private:
    // The stock tables as the changes left them equal a rebuild from the lines (run in a
    // transaction that is rolled back, so the changes go on from their own state).
    static bool equalsRebuild(db::Connection& cn) {
        for (const QString& table :
             {QStringLiteral("sto_proStoreInfo"), QStringLiteral("sto_IngotStoreInfo")}) {
            const QStringList kept = stockRows(cn, table);
            cn.beginTrans();
            database::updateProStoreInfo(cn);
            database::updateIngotStoreInfo(cn);
            const QStringList rebuilt = stockRows(cn, table);
            cn.rollbackTrans();
            if (kept != rebuilt) {
                for (const QString& r : rebuilt)
                    if (!kept.contains(r))
                        qWarning("rebuild only: %s", qPrintable(r));
                for (const QString& r : kept)
                    if (!rebuilt.contains(r))
                        qWarning("kept only:    %s", qPrintable(r));
            }
            [&] { QCOMPARE(kept, rebuilt); }();
            if (QTest::currentTestFailed())
                return false;
        }
        return true;
    }
};

ORVO_TEST_GUILESS_MAIN(TstStockChange)
#include "tst_stockchange.moc"
