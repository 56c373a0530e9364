// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The customer list through its real window: paging and the page box, the status combo, header
// sorting, the quick search and the query panel, the void with and without the deny-list entry,
// the hand-over to the detail and edit windows with stepping at both ends of the id array, the
// pop-up menu, printing, and a refresh asked of the closed list.
#include "client/core/querySet.h"
#include "client/customers/frmCstDetail.h"
#include "client/customers/frmCstEdit.h"
#include "client/customers/frmCstList.h"
#include "controls/SuperList.h"
#include "tests/client/customers/CustomerTestKit.h"
#include "tests/client/forms/ListTestKit.h"
#include "tests/support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

using namespace csttest;
using namespace listtest;
using orvo::bar::Tool;

namespace {

// Works the customer list through clicks and key strokes on its real widgets and compares the
// rows, page remark, id array and database with what the test stored. A test usually stores
// customers first and then opens the list, since rows added later show up only after another read.
// The small helpers reach tools by band and key, turn rows into mouse points and flatten the id
// array for comparison. The answer to a question is set before the action that asks it, because
// the question comes up inside that call.
frmCstList* openList() {
    return qobject_cast<frmCstList*>(FormFactory::open(QStringLiteral("cstList")));
}

// The band is part of the address because the same key can sit in several bands, such as del and
// query in both functionBand and mnuBand.
Tool* tool(ListForm* list, const char* band, const char* key) {
    return list->bar()->tool(QLatin1String(band), QLatin1String(key));
}

// Selecting the old text first makes the typed text replace it; otherwise "3" would be added to
// the page number already in the box. Return then commits the jump.
void typePage(ListForm* list, const QString& text) {
    QLineEdit* edit = tool(list, "bottomBand", "page")->comboBox()->lineEdit();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// The row counts from 0 within the page shown, not within the whole result. The point is in
// viewport coordinates, so mouse events using it must go to the viewport and not to the list
// widget.
QPoint rowPoint(ListForm* list, int row) {
    return list->listView()->visualItemRect(list->listView()->topLevelItem(row)).center();
}

// The point lies 3 pixels above the lower edge of the viewport, which is empty ground only while
// the rows do not fill the window. Use it with a handful of customers.
QPoint belowRows(ListForm* list) {
    return QPoint(10, list->listView()->viewport()->height() - 3);
}

// An entry without a value becomes -1, so the array compares as a plain list. The list's own array
// ends with such an entry: three customers give four elements.
QList<qint32> ids(const mainClass::IdArray& arr) {
    QList<qint32> out;
    for (const auto& id : arr)
        out << id.value_or(-1);
    return out;
}

}  // namespace

// One database object serves the whole run. A slot ending in _data supplies the rows for the test
// of the same name.
class TestCstList : public QObject {
    Q_OBJECT
    std::unique_ptr<Db> m_db;

    // n live active customers named C001, C002 ...
    QList<qint32> many(int n) {
        QList<qint32> made;
        // Padding to three digits makes text order equal creation order up to 999, so made.at(k)
        // is also row k of the list in its default order. With n = 0 nothing is stored.
        for (int i = 1; i <= n; ++i)
            made << customer(QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0')));
        return made;
    }

private slots:
    void initTestCase() { m_db = std::make_unique<Db>(); }
    void cleanupTestCase() {
        // The reset runs while the database object still exists; the object is released after it.
        resetAll();
        m_db.reset();
    }
    // Qt Test calls this before each test and before each data row, so the case with 21 customers
    // does not also count the 20 of the case before it.
    void init() { resetAll(); }

    void paging_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("remark");
        QTest::addColumn<int>("shownRows");
        // One digit per paging tool, 1 for enabled. The first two are off on the first page, the
        // last two on the last page, and all four when there is a single page.
        QTest::addColumn<QString>("nav");
        QTest::newRow("empty") << 0 << 1 << "第 1 页/共 1 页  共 0条记录" << 0 << "0000";
        QTest::newRow("one page") << 20 << 1 << "第 1 页/共 1 页  共 20条记录" << 20 << "0000";
        QTest::newRow("21 rows, page 1") << 21 << 1 << "第 1 页/共 2 页  共 21条记录" << 20 << "0011";
        QTest::newRow("21 rows, page 2") << 21 << 2 << "第 2 页/共 2 页  共 21条记录" << 1 << "1100";
        QTest::newRow("45 rows, middle") << 45 << 2 << "第 2 页/共 3 页  共 45条记录" << 20 << "1111";
    }
    void paging() {
        QFETCH(int, rows);
        QFETCH(int, page);
        QFETCH(QString, remark);
        QFETCH(int, shownRows);
        QFETCH(QString, nav);
        many(rows);
        ListForm* list = openList();
        QVERIFY(list);
        list->showList(page, true);
        QCOMPARE(list->pageRemark(), remark);
        QCOMPARE(list->listView()->topLevelItemCount(), shownRows);
        QCOMPARE(navState(list), nav);
        // The id array covers the whole result and not just the page: page 2 of 21 customers shows
        // one row, yet the array holds 21 ids and the end entry.
        QCOMPARE(ids(list->arrID).size(), rows + 1);
        QCOMPARE(ids(list->arrID).last(), -1);
        const QStringList pages = tool(list, "bottomBand", "page")->items();
        // Adding 19 before the integer division rounds up: 20 rows give 39 / 20 = 1 page, 21 give
        // 40 / 20 = 2, and 45 give 64 / 20 = 3. For no rows the division gives 0, which qMax lifts
        // to the one page an empty list still has.
        QCOMPARE(pages.size(), qMax(1, (rows + 19) / 20));
        QCOMPARE(tool(list, "bottomBand", "page")->text(), QString::number(page));
        for (const char* key : {"modify", "del", "detail", "print"})
            QCOMPARE(tool(list, "functionBand", key)->isEnabled(), rows > 0);
    }

    void pageBoxAndTools() {
        many(65);  // 4 pages
        ListForm* list = openList();
        list->bar()->clickTool("bottomBand", "next");
        QCOMPARE(list->CurrentPage, 2);
        list->bar()->clickTool("bottomBand", "last");
        QCOMPARE(list->CurrentPage, 4);
        // Three full pages take 60 of the 65 customers, which leaves C061 to C065 for page 4.
        QCOMPARE(shown(list), (QStringList{"C061", "C062", "C063", "C064", "C065"}));
        list->bar()->clickTool("mnuBand", "pre");
        QCOMPARE(list->CurrentPage, 3);
        list->bar()->clickTool("bottomBand", "first");
        QCOMPARE(list->CurrentPage, 1);

        // The page reached and the text left in the box are checked apart, because the box must be
        // rewritten even when the page does not change: "abc" leaves page 2 and must turn back
        // into "2".
        struct Jump {
            const char* typed;
            int page;
            const char* box;
        };
        // From page 2: a number rounds half to even, below 1 keeps the page, beyond the last goes to
        // the last, a text that is no number only puts the page back.
        const Jump jumps[] = {{"3", 3, "3"},     {"0", 2, "2"},   {"-3", 2, "2"},  {"abc", 2, "2"},
                              {"2.6", 3, "3"},   {"2.5", 2, "2"}, {"3.5", 4, "4"}, {"99999999999", 4, "4"},
                              {"1e300", 4, "4"}, {" 1 ", 1, "1"}};
        for (const Jump& j : jumps) {
            // Each case starts on page 2, so input that keeps the page can be told from input that
            // falls back to page 1.
            list->showList(2, true);
            typePage(list, QString::fromLatin1(j.typed));
            // The typed text is the failure message, since the line number alone would not tell
            // which case of the loop failed.
            QVERIFY2(list->CurrentPage == j.page, j.typed);
            QCOMPARE(tool(list, "bottomBand", "page")->text(), QString::fromLatin1(j.box));
        }
        // The jump tool and a choice from the page list do the same.
        tool(list, "bottomBand", "page")->setText("4");
        list->bar()->clickTool("bottomBand", "jump");
        QCOMPARE(list->CurrentPage, 4);
        QComboBox* combo = tool(list, "bottomBand", "page")->comboBox();
        combo->setCurrentIndex(1);
        // QComboBox emits activated only for a choice by the user and not for setCurrentIndex, so
        // the signal is sent by hand. Index 1 is page 2.
        emit combo->activated(1);
        QCOMPARE(list->CurrentPage, 2);
        QVERIFY(errorProcs().isEmpty());
    }

    void statusCombo() {
        many(45);
        // In these three records the seventh value is the status and the eighth the visible flag:
        // one inactive, one with a Null status, and one active but voided.
        const qint32 sleeping = customer(Customer{"Z非活动", {}, {}, {}, {}, 0, 0});
        customer(Customer{"Z空状态", {}, {}, {}, {}, 0, QVariant()});
        customer(Customer{"Z已作废", {}, {}, {}, {}, 0, 1, 0});
        ListForm* list = openList();
        QCOMPARE(list->status(), QString("活动"));
        QCOMPARE(list->recordCount, 45);
        // Leaving page 1 first is what gives the later check for page 1 its meaning.
        list->showList(3, true);
        Tool* status = tool(list, "functionBand", "active");
        QCOMPARE(status->items(), (QStringList{"活动", "非活动", "全部"}));
        status->comboBox()->setCurrentIndex(1);
        emit status->comboBox()->activated(1);
        // A status change reads page 1 of the new result; NULL is no status of either kind.
        QCOMPARE(list->CurrentPage, 1);
        QCOMPARE(shown(list), QStringList{"Z非活动"});
        QCOMPARE(ids(list->arrID), (QList<qint32>{sleeping, -1}));
        status->comboBox()->setCurrentIndex(2);
        emit status->comboBox()->activated(2);
        // All means 45 active, one inactive and one with a Null status. The voided customer stays
        // out here too.
        QCOMPARE(list->recordCount, 47);
    }

    void sortingByHeader() {
        const qint32 b = customer(Customer{"B", "乙公司", {}, "2"});
        const qint32 a = customer(Customer{"A", "丙公司", {}, "3"});
        const qint32 c = customer(Customer{"C", "甲公司", {}, "1"});
        ListForm* list = openList();
        // The customers were stored as B, A, C, so this order comes from the sort by short name
        // and not from the ids.
        QCOMPARE(shown(list), (QStringList{"A", "B", "C"}));
        clickHeader(list, "客户全称");
        QCOMPARE(list->sort(), QString("客户全称"));
        // The expected order is that of the code points, U+4E19, U+4E59, U+7532. Ordering by
        // pinyin (bing, jia, yi) would put 甲公司 second.
        QCOMPARE(shown(list, 1), (QStringList{"丙公司", "乙公司", "甲公司"}));
        QCOMPARE(ids(list->arrID), (QList<qint32>{a, b, c, -1}));
        clickHeader(list, "客户全称");
        QCOMPARE(list->sort(), QString("客户全称 DESC"));
        QCOMPARE(ids(list->arrID), (QList<qint32>{c, b, a, -1}));
        // The third click returns to ascending: the header switches between two directions and has
        // no unsorted step.
        clickHeader(list, "客户全称");
        QCOMPARE(list->sort(), QString("客户全称"));
        clickHeader(list, "客户全称");
        clickHeader(list, "电话");  // another column after a descending sort starts ascending
        QCOMPARE(list->sort(), QString("电话"));
        // The phone numbers run against the short names, C with 1, B with 2 and A with 3, so the
        // result cannot be mistaken for the default order.
        QCOMPARE(shown(list), (QStringList{"C", "B", "A"}));
        // OrderBY and OrderDir stay; the query still orders by the short name.
        QCOMPARE(list->OrderBY + list->OrderDir, QString("simpleName ASC"));
    }

    void quickSearchAndPanel() {
        customer(Customer{"O'Neil", "奥尼尔", "王经理", "010-1"});
        customer(Customer{"恒通", "恒通铝业", "李经理", "010-2"});
        customer(Customer{"达美", "达美铝材", "王涛", "020-3"});
        customer(Customer{"睡眠", "不活动", "王", "030", {}, 0, 0});
        ListForm* list = openList();
        QVERIFY(!list->queryFields()->isVisible());
        QVERIFY(!tool(list, "functionBand", "query")->isChecked());
        // keyList is cut to elementCount, so only the keys of the real fields are compared, in
        // their order on the panel.
        QCOMPARE(list->queryFields()->keyList().mid(0, list->queryFields()->elementCount()),
                 (QStringList{"客户简称", "客户全称", "销售负责人", "电话", "传真", "地址", "所属区域"}));

        struct Search {
            const char* keyWord;
            QStringList rows;
        };
        // The cases hit different columns: 王 is found in the person in charge, 010 in the phone
        // and 铝 in the full name. The lone quote must find O'Neil without breaking the query.
        const Search searches[] = {{"'", {"O'Neil"}},
                                   {"王", {"O'Neil", "达美"}},  // the status filter stays: 睡眠 is not read
                                   {"010", {"O'Neil", "恒通"}},
                                   {"铝", {"恒通", "达美"}},
                                   {"", {"O'Neil", "恒通", "达美"}}};
        // The searches run one after another on the same list, so they also show that a new key
        // word replaces the old filter: 王 gives two rows although the search before it left only
        // one.
        for (const Search& s : searches) {
            list->keyWordBox()->setText(QString::fromUtf8(s.keyWord));
            QTest::mouseClick(list->queryButton(), Qt::LeftButton);
            QCOMPARE(shown(list), s.rows);
            QCOMPARE(list->CurrentPage, 1);
        }
        // The panel: its values must all match; the key word box is off meanwhile.
        QTest::mouseClick(list->advancedBox(), Qt::LeftButton);
        QVERIFY(!list->keyWordBox()->isEnabled());
        list->queryFields()->setValueByKey("销售负责人", "王");
        // 王 alone would match both O'Neil and 达美; the phone value removes O'Neil, whose number
        // starts with 010.
        list->queryFields()->setValueByKey("电话", "020");
        QTest::mouseClick(list->queryButton(), Qt::LeftButton);
        QCOMPARE(shown(list), QStringList{"达美"});
        // One id and the end entry: the array shrinks with the filter, so stepping in a detail
        // window stays within the rows found.
        QCOMPARE(ids(list->arrID).size(), 2);
        // The list tool reads the table again and drops the filter; the panel keeps its values.
        customer("新客户");
        list->bar()->clickTool("functionBand", "list");
        QCOMPARE(shown(list), (QStringList{"O'Neil", "恒通", "新客户", "达美"}));
        QCOMPARE(list->queryFields()->getValueByKey("电话"), QString("020"));
        QVERIFY(errorProcs().isEmpty());
    }

    // A search and a sort together act on the whole result, not on the page shown.
    void searchAndSortOverSeveralPages() {
        QList<qint32> odd;
        // The full names run from 全称99 for C001 down to 全称55 for C045, so sorting by them reverses
        // the short names. All have two digits, which keeps text order equal to number order. The
        // 23 odd customers carry the place searched for.
        for (int i = 1; i <= 45; ++i) {
            const qint32 id = customer(Customer{QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0')),
                                                QStringLiteral("全称%1").arg(100 - i),
                                                {},
                                                {},
                                                i % 2 ? QStringLiteral("北京") : QStringLiteral("上海")});
            if (i % 2)
                odd.prepend(id);  // the full names of the odd ones, ascending: 45, 43, ... 1
        }
        ListForm* list = openList();
        list->keyWordBox()->setText("北京");
        QTest::mouseClick(list->queryButton(), Qt::LeftButton);
        QCOMPARE(list->pageRemark(), QString("第 1 页/共 2 页  共 23条记录"));
        QCOMPARE(shown(list).mid(0, 2), (QStringList{"C001", "C003"}));
        clickHeader(list, "客户全称");
        QCOMPARE(shown(list).mid(0, 2), (QStringList{"C045", "C043"}));
        QCOMPARE(ids(list->arrID), odd + QList<qint32>{-1});
        list->bar()->clickTool("bottomBand", "next");
        // The 23 hits fill one page of 20 and leave three. Ascending by full name those are the
        // lowest numbers, C005, C003 and C001.
        QCOMPARE(shown(list), (QStringList{"C005", "C003", "C001"}));
        QCOMPARE(list->pageRemark(), QString("第 2 页/共 2 页  共 23条记录"));
        clickHeader(list, "客户全称");
        // Changing the direction keeps the page number but not the rows: page 2 now holds the
        // other end of the result.
        QCOMPARE(list->CurrentPage, 2);
        QCOMPARE(shown(list), (QStringList{"C041", "C043", "C045"}));
        // Clearing the key word lists every row again, in the same sort.
        list->keyWordBox()->clear();
        QTest::mouseClick(list->queryButton(), Qt::LeftButton);
        QCOMPARE(list->recordCount, 45);
        // The sort is still descending by full name, so C001 with 全称99 leads the 45 rows.
        QCOMPARE(shown(list).first(), QString("C001"));
        QVERIFY(errorProcs().isEmpty());
    }

    // Pages in the back half are read from the end of the result: every page, in either sort
    // direction and with ties in the sorted column, shows exactly its slice of the whole result.
    void pagesFromEitherEndAreSlicesOfTheResult() {
        // The id array holds only ids, so this map turns them into the short names that the pages
        // show.
        QHash<qint32, QString> names;
        for (int i = 1; i <= 45; ++i) {
            const QString name = QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0'));
            // i % 4 leaves four different full names, each shared by 11 or 12 customers. The page
            // borders at 20 and 40 then fall inside a group of equals, where an order without a
            // tie-breaker could show a customer twice or not at all.
            names.insert(
                customer(Customer{name, QStringLiteral("全称%1").arg(i % 4), {}, {}, QStringLiteral("北京")}),
                name);
        }
        ListForm* list = openList();
        // The three passes use the default order, then the full name ascending, then descending.
        for (int click = 0; click < 3; ++click) {
            if (click > 0)
                clickHeader(list, "客户全称");
            QStringList whole;
            for (qint32 id : ids(list->arrID))
                if (id > 0)
                    whole << names.value(id);
            QStringList paged;
            for (int page = 1; page <= 3; ++page) {
                list->showList(page, true);
                paged << shown(list);
            }
            // The three pages joined must equal the id array entry by entry, so a missing,
            // repeated or swapped row fails here.
            QCOMPARE(paged, whole);
        }
        QVERIFY(errorProcs().isEmpty());
    }

    // Wildcards, quotes and backslashes typed into a search are searched for as they stand.
    void searchTakesTypedTextLiterally_data() {
        QTest::addColumn<bool>("panel");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("rows");
        // Both ways of searching get the same texts and expectations, as each has to take the
        // special characters literally.
        for (bool panel : {false, true}) {
            const char* way = panel ? "panel, " : "quick, ";
            QTest::addRow("%s%%", way) << panel << "50%off" << QStringList{"50%off"};
            QTest::addRow("%s%% alone", way) << panel << "%" << QStringList{"50%off"};
            QTest::addRow("%s*", way) << panel << "x*y" << QStringList{"x*y"};
            QTest::addRow("%s_", way) << panel << "a_b" << QStringList{"a_b"};
            QTest::addRow("%sbackslash", way) << panel << "c\\d" << QStringList{"c\\d"};
            QTest::addRow("%sletter case", way) << panel << "X*Y" << QStringList{"x*y"};
        }
    }
    void searchTakesTypedTextLiterally() {
        QFETCH(bool, panel);
        QFETCH(QString, typed);
        QFETCH(QStringList, rows);
        // Each name has a near twin that would match only if its special character had a meaning:
        // 50xoff for %, xay for *, acb for _, and cd for a backslash taken as an escape. A twin
        // among the results therefore shows a character that was not taken as typed.
        for (const char* name : {"50%off", "50xoff", "x*y", "xay", "a_b", "acb", "c\\d", "cd"})
            customer(QString::fromUtf8(name));
        ListForm* list = openList();
        if (panel) {
            QTest::mouseClick(list->advancedBox(), Qt::LeftButton);
            list->queryFields()->setValueByKey("客户简称", typed);
        } else {
            list->keyWordBox()->setText(typed);
        }
        QTest::mouseClick(list->queryButton(), Qt::LeftButton);
        QCOMPARE(shown(list), rows);
        QVERIFY(errorProcs().isEmpty());
    }

    // A control character in a search is refused with a message, in the quick search and in the
    // panel, and the list stays as it was.
    void controlCharacterInASearch_data() {
        QTest::addColumn<bool>("panel");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        // The part before the NUL is the name of a stored customer. Were the text cut there, the
        // search would find 甲 alone and the comparison with the rows before would fail.
        const QString nul = QStringLiteral("甲") + QChar(0) + QStringLiteral("a");
        const QString escape = QStringLiteral("010") + QChar(0x1b);
        QTest::newRow("quick, NUL") << false << QString() << nul;
        QTest::newRow("quick, escape") << false << QString() << escape;
        // Cut at the NUL, this text would be empty and would list every row, just as before, so
        // here only the message shows the refusal.
        QTest::newRow("quick, NUL alone") << false << QString() << QString(QChar(0));
        QTest::newRow("panel, text, NUL") << true << "客户简称" << nul;
        QTest::newRow("panel, phone, escape") << true << "电话" << escape;
        QTest::newRow("panel, area, NUL") << true << "所属区域" << QString(QChar(0));
    }
    void controlCharacterInASearch() {
        QFETCH(bool, panel);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        customer(Customer{"甲", "甲公司", "王", "010-1"});
        customer(Customer{"乙", "乙公司", "李", "020-1"});
        ListForm* list = openList();
        const QStringList before = shown(list);
        if (panel) {
            QTest::mouseClick(list->advancedBox(), Qt::LeftButton);
            list->queryFields()->setValueByKey(field, typed);
        } else {
            list->keyWordBox()->setText(typed);
        }
        // Filling in the field raises no message yet; the refusal belongs to the query button.
        QVERIFY(orvo::ui::Messages::shown().isEmpty());
        QTest::mouseClick(list->queryButton(), Qt::LeftButton);
        QCOMPARE(orvo::ui::Messages::shown().size(), 1);
        QCOMPARE(orvo::ui::Messages::shown().first().text, querySet::controlCharacterText());
        QCOMPARE(shown(list), before);
        QVERIFY(errorProcs().isEmpty());
    }

    void queryPaneToggles() {
        ListForm* list = openList();
        orvo::bar::Band* pane = list->bar()->band("winElement");
        QCOMPARE(pane->caption(), QString("查询客户"));
        QVERIFY(!pane->isVisible());
        list->bar()->clickTool("functionBand", "query");
        QVERIFY(pane->isVisible());
        QVERIFY(tool(list, "functionBand", "query")->isChecked());
        QVERIFY(tool(list, "mnuBand", "query")->isChecked());
        // This closes the pane without going through the query tool, so the check marks in both
        // bands have to follow the pane itself.
        pane->dockWidget()->close();  // its own close button
        QVERIFY(!tool(list, "functionBand", "query")->isChecked());
        QVERIFY(!tool(list, "mnuBand", "query")->isChecked());
    }

    void voidWithQuestion() {
        // 21 customers put a single row on page 2, so voiding it removes that page.
        const QList<qint32> made = many(21);
        ListForm* list = openList();
        list->bar()->clickTool("bottomBand", "last");
        QCOMPARE(shown(list), QStringList{"C021"});
        answer({orvo::ui::AnswerNo});
        // The Delete key and the del tool lead to the same question; No is tried through the one
        // and Yes through the other.
        QTest::keyClick(list->listView(), Qt::Key_Delete);
        QCOMPARE(messages(), QStringList{"确实要删除记录\"C021\"吗?"});
        QCOMPARE(list->recordCount, 21);
        answer({orvo::ui::AnswerYes});
        list->bar()->clickTool("functionBand", "del");
        // The last page is gone: the list shows the new last page.
        QCOMPARE(list->pageRemark(), QString("第 1 页/共 1 页  共 20条记录"));
        // Voiding only sets visible to 0; the row stays in the table.
        QCOMPARE(cn().scalar("SELECT visible FROM customer WHERE id = ?", {made.last()}).toInt(), 0);
        QVERIFY(errorProcs().isEmpty());
    }

    void voidDeniedByWarrant() {
        many(21);
        // An entry names window, bar, band and tool. The button and its menu counterpart are
        // separate tools, so each needs its own entry.
        var::warrantList = {"frmCstList:ActiveBar21:functionBand:del", "frmCstList:ActiveBar21:mnuBand:del"};
        ListForm* list = openList();
        QVERIFY(!tool(list, "functionBand", "del")->isVisible());
        // Paging enables the row tools again; the hidden tool stays hidden and the key does nothing.
        list->bar()->clickTool("bottomBand", "next");
        // Enabled and visible are separate states: the tool is enabled here, so a key handler that
        // looked only at the enabled state would go on to void the row.
        QVERIFY(tool(list, "functionBand", "del")->isEnabled());
        QVERIFY(!tool(list, "functionBand", "del")->isVisible());
        QTest::keyClick(list->listView(), Qt::Key_Delete);
        // No message at all means the key was stopped before the question and not by an answer to
        // it.
        QVERIFY(messages().isEmpty());
        QCOMPARE(cn().scalar("SELECT count(*) FROM customer WHERE visible = 1").toInt(), 21);
    }

    void handOverAndStepping() {
        const QList<qint32> made = many(3);
        ListForm* list = openList();
        list->listView()->setCurrentItem(list->listView()->topLevelItem(0));
        list->bar()->clickTool("functionBand", "detail");
        frmCstDetail* detail = SharedForm<frmCstDetail>::current();
        QVERIFY(detail);
        QCOMPARE(detail->id, made.at(0));
        QCOMPARE(ids(*detail->arrID), (QList<qint32>{made.at(0), made.at(1), made.at(2), -1}));
        // Two digits, previous then next: 01 at the first customer, 11 in between and 10 at the
        // last.
        auto state = [](orvo::bar::ActionBar* bar) {
            return QString::number(bar->tool("myBand", "pre")->isEnabled()) +
                   QString::number(bar->tool("myBand", "next")->isEnabled());
        };
        QCOMPARE(state(detail->bar()), QString("01"));
        detail->bar()->clickTool("myBand", "next");
        QCOMPARE(state(detail->bar()), QString("11"));
        detail->bar()->clickTool("mnuBand", "next");
        QCOMPARE(detail->id, made.at(2));
        QCOMPARE(state(detail->bar()), QString("10"));
        QCOMPARE(detail->windowTitle(), QString("客户详情-C003"));

        // The copy handed over stays as it was when the list changes.
        customer("A000");
        // The list has to read again to show the new customer, whose name sorts before C001.
        list->showList(-1, false);
        // The list now has four customers, five entries with the end one; the copy in the detail
        // window still has three ids and its end entry.
        QCOMPARE(ids(*detail->arrID).size(), 4);

        // The same through the edit window, from the last row.
        list->listView()->setCurrentItem(list->listView()->topLevelItem(3));
        list->bar()->clickTool("functionBand", "modify");
        frmCstEdit* edit = SharedForm<frmCstEdit>::current();
        QVERIFY(edit);
        // The rows are now A000, C001, C002, C003, so row 3 is the third customer made.
        QCOMPARE(edit->id, made.at(2));
        QCOMPARE(state(edit->bar()), QString("10"));
        edit->bar()->clickTool("myBand", "pre");
        QCOMPARE(edit->shownId(), made.at(1));
        QCOMPARE(edit->windowTitle(), QString("修改客户-C002"));
        QCOMPARE(state(edit->bar()), QString("11"));

        // Enter opens the shared detail window; a double-click with Shift opens another one.
        list->listView()->setCurrentItem(list->listView()->topLevelItem(1));
        QTest::keyClick(list->listView(), Qt::Key_Return);
        QCOMPARE(SharedForm<frmCstDetail>::current()->id, made.at(0));
        const int before = orvo::ui::FormRegistry::findAll("frmCstDetail").size();
        QWidget* viewport = list->listView()->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, rowPoint(list, 2));
        QTest::mouseDClick(viewport, Qt::LeftButton, Qt::ShiftModifier, rowPoint(list, 2));
        // One more window is registered while the shared one still shows the first customer, so
        // the Shift double-click did not reuse it.
        QCOMPARE(orvo::ui::FormRegistry::findAll("frmCstDetail").size(), before + 1);
        QCOMPARE(SharedForm<frmCstDetail>::current()->id, made.at(0));
        // A double-click below the rows opens nothing.
        QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, belowRows(list));
        QCOMPARE(orvo::ui::FormRegistry::findAll("frmCstDetail").size(), before + 1);
    }

    void popupMenu() {
        many(2);
        ListForm* list = openList();
        QWidget* viewport = list->listView()->viewport();
        // The digits stand for modify, detail, del and print, in that order.
        auto menuState = [list] {
            QString s;
            for (const char* key : {"modify", "detail", "del", "print"})
                s += list->bar()->tool("mnuBand", key)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
            return s;
        };
        QTest::mouseRelease(viewport, Qt::RightButton, Qt::NoModifier, belowRows(list));
        // The click hits no row, so the four row commands are off although the list has two
        // customers. The menu opens all the same.
        QCOMPARE(menuState(), QString("0000"));
        QVERIFY(list->bar()->band("mnuBand")->menu()->isVisible());
        list->bar()->hidePopup("mnuBand");
        QTest::mouseRelease(viewport, Qt::RightButton, Qt::NoModifier, rowPoint(list, 0));
        QCOMPARE(menuState(), QString("1111"));
        list->bar()->hidePopup("mnuBand");
    }

    void printing() {
        ListForm* list = openList();
        // Called directly, because the print tool is disabled while the list is empty and a click
        // could not reach this message.
        list->printRecord();
        QCOMPARE(messages(), QStringList{"没有要打印的记录!"});
        const qint32 id = customer("印刷");
        list->showList(-1, false);
        list->bar()->clickTool("functionBand", "print");
        QVERIFY(rptCst::current());
        QCOMPARE(rptCst::current()->id, id);
        QVERIFY(rptCst::current()->isShowing());
    }

    // A save refreshes the open list (its page, read again) and leaves a closed list closed.
    void saveRefreshesOnlyAnOpenList() {
        const QList<qint32> made = many(25);
        // Setting the id alone loads nothing: setDefaultValue reads the customer, and the new name
        // must come after it or the load would overwrite it.
        auto save = [](qint32 id, const QString& name) {
            frmCstEdit* edit = SharedForm<frmCstEdit>::instance();
            edit->id = id;
            edit->setDefaultValue();
            edit->showAndFocus();
            edit->fieldList1()->setValueByKey("simpleName", name);
            edit->bar()->clickTool("myBand", "save");
        };
        save(made.at(0), "C001甲");
        // With no list open, the refresh that follows a save must not create one.
        QVERIFY(!FormFactory::openWindow("cstList"));
        QVERIFY(errorProcs().isEmpty());

        ListForm* list = openList();
        list->bar()->clickTool("bottomBand", "last");
        clickHeader(list, "客户全称");
        save(made.at(24), "C025乙");
        QCOMPARE(FormFactory::openWindow("cstList"), list);
        QCOMPARE(list->CurrentPage, 2);
        // The refresh keeps page 2 but drops the header sort, so the rows are back in short-name
        // order and the renamed customer is still the last.
        QCOMPARE(list->sort(), QString());
        QCOMPARE(shown(list), (QStringList{"C021", "C022", "C023", "C024", "C025乙"}));

        list->close();
        // Deletion on closing is only a posted event. Without the event loop it has to be
        // delivered here, or the closed list would still exist during the next save.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        save(made.at(1), "C002丙");
        QVERIFY(!FormFactory::openWindow("cstList"));
        QCOMPARE(cn().scalar("SELECT simpleName FROM customer WHERE id = ?", {made.at(1)}).toString(),
                 QString("C002丙"));
        QVERIFY(errorProcs().isEmpty());
    }

    void failedReadKeepsTheWindow() {
        many(3);
        ListForm* list = openList();
        cn().execute("ALTER TABLE customer RENAME TO customer_gone");
        list->bar()->clickTool("functionBand", "list");
        // The table gets its name back before the first check, because a failing QCOMPARE leaves
        // the function at once and the later tests would find no customer table.
        cn().execute("ALTER TABLE customer_gone RENAME TO customer");
        QCOMPARE(frmError::shown().size(), 1);
        QCOMPARE(frmError::shown().first().procName, QString());
        QVERIFY(list->listView()->isHidden());
        // The remark still tells of the last read that succeeded, while the rows themselves are
        // hidden.
        QCOMPARE(list->pageRemark(), QString("第 1 页/共 1 页  共 3条记录"));
        // The same tool reads again without reopening the window, so one failed read does not end
        // its use.
        list->bar()->clickTool("functionBand", "list");
        QCOMPARE(list->listView()->topLevelItemCount(), 3);
    }
};

// The moc include after this line is needed because the Q_OBJECT class is defined in a cpp file
// and not in a header.
ORVO_TEST_MAIN(TestCstList)
#include "tst_cstlist.moc"
