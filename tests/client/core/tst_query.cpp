// The list filters built from the quick-search text and from the query panel, and the
// spaced-out captions of the panel.
#include "client/core/querySet.h"
#include "tests/support/TestMain.h"

#include <QHash>
#include <QTest>

using namespace orvo::client;

using namespace orvo::db;

// Checks the filters and captions that querySet builds by comparing whole strings, so blanks,
// quotes and the order of conditions count. quickFilter() tries one text against the fields and
// joins the conditions with or; panelFilter() asks a callback for a value per field and joins with
// and. Both skip field 0 and leave out fields whose type doesn't suit the value. No recordset is
// needed, as plain field records are enough. The metatype declaration lets a field list travel
// through QTest's data columns.
Q_DECLARE_METATYPE(QList<orvo::db::Field>)

namespace {
Field f(const char* name, int type) {
    return Field{QString::fromUtf8(name), type, 50};
}
// Takes position 0 in the lists, which both builders skip. Without it the first real field of a
// case would get no condition.
const Field kId{QStringLiteral("id"), adInteger, 4};
}  // namespace

class TestQuery : public QObject {
    Q_OBJECT
private slots:
    void quick_data() {
        QTest::addColumn<QList<Field>>("fields");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("filter");

        const QList<Field> twoTexts{kId, f("客户简称", adVarChar), f("电话", adVarWChar)};
        // Empty text means no filter, not a like '%%' on the text fields.
        QTest::newRow("empty text") << twoTexts << ""
                                    << "";
        QTest::newRow("two text fields") << twoTexts << "abc"
                                         << " 客户简称 like '%abc%' or 电话 like '%abc%' ";
        QTest::newRow("number and text")
            << QList<Field>{kId, f("支数", adInteger), f("批号", adVarChar)} << "12"
            << " 支数 = '12' or 批号 like '%12%' ";
        QTest::newRow("quote doubled") << QList<Field>{kId, f("地址", adVarChar)} << "a'b"
                                       << " 地址 like '%a''b%' ";
        // The three quotes typed become six inside the literal, so none of them can end it early.
        QTest::newRow("every quote doubled") << QList<Field>{kId, f("地址", adLongVarChar)} << "'a''"
                                             << " 地址 like '%''a''''%' ";
        QTest::newRow("text kept untrimmed") << QList<Field>{kId, f("地址", adVarChar)} << " a "
                                             << " 地址 like '% a %' ";
        QTest::newRow("Boolean True")
            << QList<Field>{kId, f("是否报废", adBoolean), f("记录人", adVarChar)} << "True"
            << " 是否报废 = 1 or 记录人 like '%True%' ";
        QTest::newRow("Boolean False") << QList<Field>{kId, f("是否报废", adBoolean)} << "False"
                                       << " 是否报废 = 0 ";
        // The spelling matters: lower-case true gives the Boolean field no condition, though the
        // text field still searches for it.
        QTest::newRow("Boolean lower case")
            << QList<Field>{kId, f("是否报废", adBoolean), f("记录人", adVarChar)} << "true"
            << " 记录人 like '%true%' ";
        // adWChar is compared for equality here, while adChar in the next row gets a substring
        // match.
        QTest::newRow("wide fixed text is equality") << QList<Field>{kId, f("性别", adWChar)} << "abc"
                                                     << " 性别 = 'abc' ";
        QTest::newRow("fixed text is substring") << QList<Field>{kId, f("性别", adChar)} << "abc"
                                                 << " 性别 like '%abc%' ";
        QTest::newRow("nothing fits")
            << QList<Field>{kId, f("支数", adSmallInt), f("日期", adDBTimeStamp)} << "abc"
            << "";
        // The text is used as typed, without padding the day to 05. It is a date but not a number,
        // so the double field drops out.
        QTest::newRow("date fits") << QList<Field>{kId, f("日期", adDBTimeStamp), f("重量", adDouble)}
                                   << "2003-12-5"
                                   << " 日期 = '2003-12-5' ";
        // The check looks at the text and not at the field's own range, so 1.5 is compared even
        // with the integer types.
        QTest::newRow("every numeric type")
            << QList<Field>{kId,
                            f("a", adSmallInt),
                            f("b", adInteger),
                            f("c", adDouble),
                            f("d", adCurrency),
                            f("e", adUnsignedTinyInt),
                            f("g", adBigInt),
                            f("h", adNumeric)}
            << "1.5"
            << " a = '1.5' or b = '1.5' or c = '1.5' or d = '1.5' or e = '1.5' or g = '1.5' or h = '1.5' ";
        QTest::newRow("types without a condition")
            << QList<Field>{kId, f("a", adSingle), f("b", 7), f("c", 72), f("d", 203)} << "1"
            << "";
        // A text field would suit the value, but position 0 excludes it, and with no other field
        // the filter is empty.
        QTest::newRow("field 0 never filtered") << QList<Field>{f("编号", adVarChar)} << "abc"
                                                << "";
        // The builder neither escapes nor removes wildcards, so their meaning is left to whatever
        // reads the filter.
        QTest::newRow("wildcards stay as typed") << QList<Field>{kId, f("备注", adVarChar)} << "5%*"
                                                 << " 备注 like '%5%*%' ";
    }
    void quick() {
        QFETCH(QList<Field>, fields);
        QFETCH(QString, text);
        QFETCH(QString, filter);
        QCOMPARE(querySet::quickFilter(text, fields), filter);
    }

    void panel_data() {
        QTest::addColumn<QList<Field>>("fields");
        QTest::addColumn<QStringList>("values");  // name=value pairs
        QTest::addColumn<QString>("filter");

        const QList<Field> texts{kId, f("客户简称", adVarChar), f("电话", adVarWChar)};
        QTest::newRow("two texts") << texts << QStringList{"客户简称=a", "电话=1"}
                                   << " 客户简称 like '%a%' and 电话 like '%1%' ";
        QTest::newRow("all empty") << texts << QStringList{} << "";
        QTest::newRow("one filled") << texts << QStringList{"电话=1'2"} << " 电话 like '%1''2%' ";
        // The panel matches adWChar as a substring, unlike quick search, which compares the same
        // type for equality.
        QTest::newRow("wide fixed text is substring here")
            << QList<Field>{kId, f("性别", adWChar), f("类型", adChar)} << QStringList{"性别=男", "类型=甲"}
            << " 性别 like '%男%' and 类型 like '%甲%' ";
        QTest::newRow("number and date refuse text")
            << QList<Field>{kId, f("支数", adInteger), f("日期", adDBTimeStamp)}
            << QStringList{"支数=abc", "日期=abc"} << "";
        // Five values give four conditions, because the lower-case true isn't accepted for 启用.
        QTest::newRow("number, date and Boolean")
            << QList<Field>{kId,
                            f("支数", adInteger),
                            f("日期", adDBTimeStamp),
                            f("报废", adBoolean),
                            f("作废", adBoolean),
                            f("启用", adBoolean)}
            << QStringList{"支数=12", "日期=2003-12-05", "报废=True", "作废=False", "启用=true"}
            << " 支数 = '12' and 日期 = '2003-12-05' and 报废 = 1 and 作废 = 0 ";
    }
    void panel() {
        QFETCH(QList<Field>, fields);
        QFETCH(QStringList, values);
        QFETCH(QString, filter);
        QHash<QString, QString> byName;
        for (const QString& pair : values) {
            const qsizetype eq = pair.indexOf('=');
            byName.insert(pair.left(eq), pair.mid(eq + 1));
        }
        // Records the names asked for, since the filter text alone can't show whether field 0 was
        // looked up.
        QStringList asked;
        // The callback plays the part of the panel's elements. A name without a pair yields an
        // empty string and so no condition.
        const QString built = querySet::panelFilter(fields, [&](const QString& name) {
            asked << name;
            return byName.value(name);
        });
        QCOMPARE(built, filter);
        QVERIFY(!asked.contains(fields.first().name));  // field 0 has no element
    }

    void caption_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("trimmed");
        QTest::newRow("four, blanks around") << "  客户简称 "
                                             << "客户简称"
                                             << "客户简称";
        // Two characters get four blanks between them and three get one blank in each gap, while
        // one or four stay as they are.
        QTest::newRow("two") << "部门"
                             << "部    门"
                             << "部门";
        QTest::newRow("three") << "验货人"
                               << "验 货 人"
                               << "验货人";
        // The length is counted after trimming, or the blanks around 部门 would make it four
        // characters long.
        QTest::newRow("two after trimming") << " 部门 "
                                            << "部    门"
                                            << "部门";
        QTest::newRow("one") << "号"
                             << "号"
                             << "号";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }
    void caption() {
        QFETCH(QString, text);
        QFETCH(QString, caption);
        QFETCH(QString, trimmed);
        // formatCaption() also trims the variable passed to it, but puts no inner blanks there, so
        // the copy is checked too.
        QString arg = text;
        QCOMPARE(querySet::formatCaption(arg), caption);
        QCOMPARE(arg, trimmed);
    }

    void numericAndDateTests_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("numeric");
        QTest::addColumn<bool>("date");
        QTest::newRow("integer") << "12" << true << false;
        QTest::newRow("decimal") << "1.5" << true << false;
        QTest::newRow("negative") << "-3" << true << false;
        QTest::newRow("blanks around") << " 7 " << true << false;
        QTest::newRow("letters") << "abc" << false << false;
        QTest::newRow("inf is no number") << "inf" << false << false;
        QTest::newRow("empty") << "" << false << false;
        QTest::newRow("iso date") << "2003-12-05" << false << true;
        QTest::newRow("short date") << "2003-12-5" << false << true;
        QTest::newRow("slashes") << "2003/12/5" << false << true;
        QTest::newRow("date and time") << "2003-12-5 10:30" << false << true;
        // The right pattern isn't enough; the day has to exist in the calendar.
        QTest::newRow("no such day") << "2003-02-30" << false << false;
    }
    void numericAndDateTests() {
        QFETCH(QString, text);
        QFETCH(bool, numeric);
        QFETCH(bool, date);
        QCOMPARE(querySet::isNumericText(text), numeric);
        QCOMPARE(querySet::isDateText(text), date);
    }
};

ORVO_TEST_GUILESS_MAIN(TestQuery)
#include "tst_query.moc"
