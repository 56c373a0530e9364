// Id stepping through the list hand-over array, key texts, dates and file-name helpers.
#include "client/core/MainClassData.h"
#include "platform/ui/Launcher.h"
#include "tests/support/TestMain.h"

#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace orvo::client;

using mainClass::IdArray;

// The macros let QtTest carry these types through its data columns, from addColumn() to QFETCH.
// They must stand outside a namespace and before the first use.
Q_DECLARE_METATYPE(mainClass::IdArray)
Q_DECLARE_METATYPE(std::optional<qint32>)

class TestNavigation : public QObject {
    Q_OBJECT
private slots:
    // The two stepping results tell two cases apart: 0 means there is no record to go to, while an
    // empty optional means that the step landed on the slot that ends the array.
    void stepping_data() {
        QTest::addColumn<IdArray>("arr");
        QTest::addColumn<bool>("missing");
        QTest::addColumn<qint32>("id");
        QTest::addColumn<std::optional<qint32>>("next");
        QTest::addColumn<std::optional<qint32>>("previous");
        QTest::addColumn<bool>("first");
        QTest::addColumn<bool>("last");

        // Makes four slots: 5, 7, 9 and the empty one at the end.
        const IdArray three = mainClass::makeIdArray({5, 7, 9});
        const std::optional<qint32> endSlot = std::nullopt;
        // Nothing stands before 5, so the previous id is 0 and not an empty value.
        QTest::newRow("first of three")
            << three << false << 5 << std::optional<qint32>(7) << std::optional<qint32>(0) << true << false;
        QTest::newRow("middle") << three << false << 7 << std::optional<qint32>(9) << std::optional<qint32>(5)
                                << false << false;
        // The slot after 9 is the empty one, and getNextID() hands it on as it is. That empty
        // neighbour goes with 9 being the last id.
        QTest::newRow("last gives the end slot")
            << three << false << 9 << endSlot << std::optional<qint32>(7) << false << true;
        // An id that is missing from a filled array has no neighbours and is neither first nor
        // last.
        QTest::newRow("not listed") << three << false << 4 << std::optional<qint32>(0)
                                    << std::optional<qint32>(0) << false << false;
        // Without a record in the array the answer turns round: the id counts as both first and
        // last, although it is not listed.
        QTest::newRow("only the end slot")
            << mainClass::makeIdArray({}) << false << 5 << std::optional<qint32>(0)
            << std::optional<qint32>(0) << true << true;
        QTest::newRow("one record") << mainClass::makeIdArray({5}) << false << 5 << endSlot
                                    << std::optional<qint32>(0) << true << true;
        QTest::newRow("empty array") << IdArray{} << false << 5 << std::optional<qint32>(0)
                                     << std::optional<qint32>(0) << true << true;
        // The array is passed as a null pointer here. Only isFirstID() and isLastID() take a
        // pointer, so the two stepping values of this row are not compared.
        QTest::newRow("missing array")
            << IdArray{} << true << 5 << std::optional<qint32>(0) << std::optional<qint32>(0) << true << true;
        // The scan does not stop at the first match: the last one counts.
        QTest::newRow("repeated id") << mainClass::makeIdArray({5, 7, 5, 8}) << false << 5
                                     << std::optional<qint32>(8) << std::optional<qint32>(7) << true << false;
    }
    // In the repeated row {5, 7, 5, 8}, the match that counts is the third slot, which gives 8 as
    // next and 7 as previous. isFirstID() is still true there, because the first slot holds 5 as
    // well.
    void stepping() {
        QFETCH(IdArray, arr);
        QFETCH(bool, missing);
        QFETCH(qint32, id);
        QFETCH(std::optional<qint32>, next);
        QFETCH(std::optional<qint32>, previous);
        QFETCH(bool, first);
        QFETCH(bool, last);
        const IdArray* p = missing ? nullptr : &arr;
        if (!missing) {
            QCOMPARE(mainClass::getNextID(id, arr), next);
            QCOMPARE(mainClass::getPreID(id, arr), previous);
        }
        QCOMPARE(mainClass::isFirstID(id, p), first);
        QCOMPARE(mainClass::isLastID(id, p), last);
    }

    void makeIdArrayEndsInEmptySlot() {
        const IdArray arr = mainClass::makeIdArray({3, 4});
        // Two ids take three slots. Code that walks such an array has to allow for the empty one
        // at its end.
        QCOMPARE(arr.size(), 3);
        QVERIFY(!arr.last().has_value());
    }

    void idByKey_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<qint32>("id");
        QTest::newRow("key17") << "key17" << 17;
        // Blanks on both sides of the number are ignored, and a key with nothing but blanks after
        // its prefix gives 0 and not an error.
        QTest::newRow("blanks around the number") << "key 42 " << 42;
        QTest::newRow("bare key") << "key" << 0;
        QTest::newRow("blanks only") << "key   " << 0;
        // The largest qint32 must survive the way through makeKey() and back.
        QTest::newRow("made key") << mainClass::makeKey(2147483647) << 2147483647;
    }
    void idByKey() {
        QFETCH(QString, key);
        QFETCH(qint32, id);
        QCOMPARE(mainClass::getIDByKey(key), id);
    }
    void idByBadKeyThrows() {
        // Three kinds of bad key: text that is no number, a key shorter than the prefix, and a
        // number beyond the qint32 range, which has to be refused and not wrapped round.
        QVERIFY_THROWS_EXCEPTION(mainClass::BadValue, mainClass::getIDByKey("keyabc"));
        QVERIFY_THROWS_EXCEPTION(mainClass::BadValue, mainClass::getIDByKey("ke"));
        QVERIFY_THROWS_EXCEPTION(mainClass::BadValue, mainClass::getIDByKey("key99999999999"));
    }

    void dates() {
        const QDate d(2003, 12, 5);
        QCOMPARE(mainClass::formatDate(d), QString("2003-12-05"));
        // The Chinese form writes month and day without leading zeros: 5日 here, while formatDate()
        // pads to 05.
        QCOMPARE(mainClass::getChineseDate(d), QString("2003年12月5日"));
        // A date with a time loses its time, and text is read as a date first, so the single-digit
        // day of 2003-12-5 comes back padded.
        QCOMPARE(mainClass::formatDate(QVariant(QDateTime(d, QTime(13, 4)))), QString("2003-12-05"));
        QCOMPARE(mainClass::formatDate(QVariant(QString("2003-12-5"))), QString("2003-12-05"));
        QCOMPARE(mainClass::getChineseDate(QVariant(QString("2003-01-02"))), QString("2003年1月2日"));
        // The year is padded to four digits too, which keeps the text at ten characters.
        QCOMPARE(mainClass::formatDate(QDate(987, 3, 4)), QString("0987-03-04"));
        QVERIFY_THROWS_EXCEPTION(mainClass::BadValue, mainClass::formatDate(QVariant(QString("abc"))));
    }

    void nullToEmpty() {
        QCOMPARE(mainClass::nullToEmpty(QVariant()).toString(), QString(""));
        // The type check carries the weight: an invalid QVariant also turns into an empty text, so
        // the comparison above would pass without a conversion.
        QCOMPARE(mainClass::nullToEmpty(QVariant()).typeId(), int(QMetaType::QString));
        QCOMPARE(mainClass::nullToEmpty(QVariant(QString())).toString(), QString(""));
        // Any other value keeps its own type.
        QCOMPARE(mainClass::nullToEmpty(QVariant(12)).typeId(), int(QMetaType::Int));
        // Blanks around a text are kept; only null is replaced.
        QCOMPARE(mainClass::nullToEmpty(QVariant(QString(" a "))).toString(), QString(" a "));
    }

    void fileNames_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("fixed");
        // fixPath() does not ask whether the path names a file: b.tbl gets its separator just like
        // a folder. A path written with backslashes gets a backslash, one with slashes a slash.
        QTest::newRow("windows file") << "C:\\a\\b.tbl"
                                      << "b.tbl"
                                      << "C:\\a\\b.tbl\\";
        QTest::newRow("windows folder") << "C:\\data"
                                        << "data"
                                        << "C:\\data\\";
        // A path that already ends in its separator is left as it is, and nothing follows that
        // separator, so the file name is empty.
        QTest::newRow("trailing backslash") << "C:\\data\\"
                                            << ""
                                            << "C:\\data\\";
        QTest::newRow("unix folder") << "/home/u/data"
                                     << "data"
                                     << "/home/u/data/";
        QTest::newRow("unix trailing") << "/home/u/"
                                       << ""
                                       << "/home/u/";
        QTest::newRow("bare name") << "b.tbl"
                                   << "b.tbl"
                                   << "b.tbl/";
        // Blanks count as no path. The result has to stay empty, since adding a separator would
        // turn it into the root folder.
        QTest::newRow("blanks") << "   "
                                << ""
                                << "";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }
    void fileNames() {
        QFETCH(QString, path);
        QFETCH(QString, fileName);
        QFETCH(QString, fixed);
        QCOMPARE(mainClass::getFileName(path), fileName);
        QCOMPARE(mainClass::fixPath(path), fixed);
    }

    // A document goes to the desktop through the launcher, which tests record instead of running.
    void shellOpenGoesThroughTheLauncher() {
        // This class has no init(), so the record of launches is emptied here before the calls are
        // counted.
        orvo::ui::Launcher::reset();
        QTemporaryDir dir;
        QFile file(dir.filePath("report.TBL"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(mainClass::shellOpen(nullptr, file.fileName()));
        // A blank path is turned down before it reaches the launcher, which is why the count below
        // stays at one.
        QVERIFY(!mainClass::shellOpen(nullptr, "  "));
        QCOMPARE(orvo::ui::Launcher::calls().size(), 1);
        QCOMPARE(orvo::ui::Launcher::calls().first().kind, orvo::ui::LaunchCall::OpenFile);
        QCOMPARE(orvo::ui::Launcher::calls().first().target, QFileInfo(file).absoluteFilePath());
    }

    void transpose() {
        using namespace orvo::db;
        // Transposing makes one row per field, with the field's name on the left and its value on
        // the right. Without a record the three names still appear, each beside a null value.
        Recordset empty({Field{"模具编号", adVarWChar, 20}, Field{"孔数", adDouble, 8},
                         Field{"入库日期", adDBTimeStamp, 16}});
        Recordset t = mainClass::transposeRecordset(empty, "资料", "详情");
        QCOMPARE(t.fieldCount(), 2);
        QCOMPARE(t.field(0).name, QString("资料"));
        QCOMPARE(t.field(1).name, QString("详情"));
        QCOMPARE(t.field(0).definedSize, 200);
        QCOMPARE(
            t.visibleRows(),
            (QList<QVariantList>{{"模具编号", QVariant()}, {"孔数", QVariant()}, {"入库日期", QVariant()}}));

        Recordset one = empty.clone();
        one.addNew({"M-1", 4.0, QVariant()});
        one.addNew({"M-2", 2.0, QVariant()});
        // The function shows a single record, the current one. Going back to the first makes that
        // M-1, so nothing of M-2 appears in the result.
        one.moveFirst();
        t = mainClass::transposeRecordset(one, "资料", "详情");
        // Values arrive as text, so the number 4.0 becomes "4", while the null date stays null and
        // does not become an empty text.
        QCOMPARE(t.visibleRows(),
                 (QList<QVariantList>{{"模具编号", "M-1"}, {"孔数", "4"}, {"入库日期", QVariant()}}));
    }

    void clearAndRollback() {
        using namespace orvo::db;
        Recordset rs({Field{"a", adInteger, 4}});
        for (int i = 0; i < 5; ++i)
            rs.addNew({i});
        // Of the values 0 to 4 the filter leaves only the record with 3 visible. Clearing removes
        // that one, and the count of 4 after lifting the filter shows that the hidden records were
        // kept.
        rs.setFilter("a = 3");
        mainClass::clearRecordset(rs);  // empties what the filter shows
        rs.setFilter(QString());
        QCOMPARE(rs.recordCount(), 4);
        mainClass::clearRecordset(rs);
        QCOMPARE(rs.recordCount(), 0);
        mainClass::clearRecordset(rs);  // nothing to do
        // This recordset was never opened. There is nothing to compare afterwards: an exception
        // leaving the call would fail the test.
        Recordset closed;
        mainClass::clearRecordset(closed);  // errors are ignored

        Connection cn;  // never opened: nothing to roll back, nothing reported
        mainClass::rollbackTrans(cn);
    }

    void listItems() {
        QTreeWidget tree;
        tree.setColumnCount(2);
        // Two short rows leave free room at the bottom of this height, which the miss further down
        // needs.
        tree.resize(300, 200);
        auto* item = new QTreeWidgetItem(&tree, QStringList{"甲", "乙"});
        mainClass::setListItemKey(item, mainClass::makeKey(17));
        auto* bare = new QTreeWidgetItem(&tree, QStringList{"丙"});
        QCOMPARE(mainClass::getListItemKey(item).toString(), QString("key17"));
        // An item that was never given a key and a null item both give a null value, so callers
        // need not check the item first.
        QVERIFY(mainClass::getListItemKey(bare).isNull());
        QVERIFY(mainClass::getListItemKey(nullptr).isNull());

        // The row's rectangle depends on the layout, so the tree has to be on screen before it is
        // asked for.
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        const QRect r = tree.visualItemRect(item);
        QVERIFY(mainClass::isListItemHit(&tree, r.center().x(), r.center().y()));
        // Two pixels above the lower edge lies below both rows, so the point is inside the view
        // but on no item.
        QVERIFY(!mainClass::isListItemHit(&tree, 5, tree.viewport()->height() - 2));
        QVERIFY(!mainClass::isListItemHit(nullptr, 1, 1));

        // The return value reports that the call worked, not the new state: it is true for
        // switching on and for switching off. The state itself is read from the header.
        QVERIFY(Api::setHeaderDragDrop(&tree, true));
        QVERIFY(tree.header()->sectionsMovable());
        QVERIFY(Api::setHeaderDragDrop(&tree, false));
        QVERIFY(!tree.header()->sectionsMovable());
    }
};

// The moc file has to be included below because the Q_OBJECT class is defined in this source file
// and not in a header.
ORVO_TEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
