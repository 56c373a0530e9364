/*
 * Turns typed search text into a recordset filter or an SQL condition, and builds the panel where
 * the text is entered. Both outputs rest on the same two decisions: kindOf reduces a column type
 * to a Kind, and testOf picks a Test from the Kind and the text. filterText or sqlTest then writes
 * that Test out, and joinConditions or joinTests combines the results. setQueryList chooses its
 * editors by the same Kind, so a change in kindOf affects the panel and both searches. An enabled
 * quick-search box takes precedence over the panel wherever both are passed.
 */
#include "client/core/querySet.h"

#include "client/core/DE.h"
#include "client/core/MainClassData.h"
#include "client/core/MainClassUi.h"
#include "controls/SuperList.h"
#include "platform/core/Text.h"
#include "platform/db/Sql.h"
#include "platform/db/Values.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QLineEdit>

namespace orvo::client {

namespace querySet {

using namespace orvo::db;
using orvo::controls::SuperList;
namespace Sql = orvo::db::Sql;

namespace {

// The two fixed kinds get the same editor but differ in the quick search, where WideFixedText is
// tested for equality and FixedText for a substring. None marks a column that can be neither
// searched nor shown in the panel.
enum class Kind { None, Number, Text, FixedText, WideFixedText, Boolean, Date };

// A type missing from this list becomes None and drops out of the panel and both searches without
// a message. Adding a type here gives it an editor and a test at once.
Kind kindOf(int type) {
    switch (type) {
        case adSmallInt:
        case adInteger:
        case adDouble:
        case adCurrency:
        case adUnsignedTinyInt:
        case adBigInt:
        case adNumeric:
            return Kind::Number;
        case adVarChar:
        case adLongVarChar:
        case adVarWChar:
            return Kind::Text;
        case adChar:
            return Kind::FixedText;
        case adWChar:
            return Kind::WideFixedText;
        case adBoolean:
            return Kind::Boolean;
        case adDBTimeStamp:
            return Kind::Date;
        default:
            return Kind::None;
    }
}

// Doubles each single quote so that the value stays inside its quoted literal: O'Neil becomes
// O''Neil. The SQL path binds its values instead and does not come through here.
QString escaped(QString value) {
    return value.replace(QLatin1Char('\''), QLatin1String("''"));
}

// The blanks at both ends are needed because joinConditions adds "or" and "and" without any of its
// own. The value 12 on a column 品名 gives " 品名 like '%12%' ".
QString likeCondition(const QString& name, const QString& value) {
    return QLatin1Char(' ') + name + QLatin1String(" like '%") + escaped(value) + QLatin1String("%' ");
}

QString equalCondition(const QString& name, const QString& value) {
    return QLatin1Char(' ') + name + QLatin1String(" = '") + escaped(value) + QLatin1String("' ");
}

bool hasDigit(const QString& s) {
    for (QChar c : s)
        if (c.isDigit())
            return true;
    return false;
}

// What a typed value asks of one field: nothing, equality, containing it, or a Boolean.
enum class Test { None, Equal, Substring, True, False };

// The test of a field of a kind, in the quick search (the same text for every field) or in the
// panel (each field's own value).
Test testOf(Kind kind, const QString& v, bool quick) {
    switch (kind) {
        case Kind::Number:
            // Text that does not read as a number yields no test, so the column is left out
            // instead of producing a condition that cannot be evaluated.
            return isNumericText(v) ? Test::Equal : Test::None;
        case Kind::WideFixedText:
            // Only the quick search compares this kind for equality; a panel value falls through
            // to the substring test. This branch does not look for empty text, so the quick search
            // has to turn that away beforehand.
            if (quick)
                return Test::Equal;
            [[fallthrough]];
        case Kind::FixedText:
        case Kind::Text:
            return v.isEmpty() ? Test::None : Test::Substring;
        case Kind::Date:
            return isDateText(v) ? Test::Equal : Test::None;
        case Kind::Boolean:
            // The match is exact and case-sensitive, using the spellings setQueryList puts into
            // the combo. The text "true" gives no test.
            return v == QLatin1String("True")    ? Test::True
                   : v == QLatin1String("False") ? Test::False
                                                 : Test::None;
        case Kind::None:
            break;
    }
    return Test::None;
}

// The conditions of the fields from the second on (the first is the row's key), those that are
// not empty, joined by joiner.
QString joinConditions(const QList<Field>& fields, QLatin1StringView joiner,
                       const std::function<QString(const QString& name, Kind kind)>& conditionOf) {
    QString filter;
    for (qsizetype i = 1; i < fields.size(); ++i) {
        const QString condition = conditionOf(fields.at(i).name, kindOf(fields.at(i).type));
        if (!condition.isEmpty())
            filter += condition + joiner;
    }
    // Each condition was added with a joiner behind it, so one is left over at the end. " A = '5'
    // or B = '5' or" loses its last two characters, while an empty filter has nothing to remove.
    if (!filter.isEmpty())
        filter.chop(joiner.size());
    return filter;
}

// The recordset filter text of a test.
QString filterText(Test test, const QString& name, const QString& value) {
    switch (test) {
        // Numbers and dates are written as quoted literals too, so 5 on a column 数量 gives " 数量 =
        // '5' ".
        case Test::Equal:
            return equalCondition(name, value);
        case Test::Substring:
            return likeCondition(name, value);
        case Test::True:
            return QLatin1Char(' ') + name + QLatin1String(" = 1 ");
        case Test::False:
            return QLatin1Char(' ') + name + QLatin1String(" = 0 ");
        case Test::None:
            break;
    }
    return QString();
}

// The SQL of a test on a result column: numbers compare as numbers, dates by the day they name
// (or the second, with a time), fixed texts ignoring case and trailing blanks; a substring is the
// typed text itself, every character standing for itself.
Sql::Fragment sqlTest(Test test, Kind kind, const QString& name, const QString& value) {
    const QString column = Sql::alias(name);
    switch (test) {
        case Test::Equal:
            return kind == Kind::Number ? Sql::numberEquals(column, value)
                   : kind == Kind::Date ? Sql::dateEquals(column, value)
                                        : Sql::textEquals(column, value);
        case Test::Substring:
            return Sql::literalContains(column, value, DE::cn().engine());
        case Test::True:
            // The 1 or 0 is part of the SQL text, so the parameter list stays empty.
            return {column + QLatin1String(" = 1"), {}};
        case Test::False:
            return {column + QLatin1String(" = 0"), {}};
        case Test::None:
            break;
    }
    return {};
}

// The tests of the fields from the second on, joined by joiner ("OR", "AND").
Sql::Fragment joinTests(const QList<Field>& fields, const QString& joiner,
                        const std::function<QString(const QString& name)>& valueOf, bool quick) {
    Sql::Fragment out;
    QStringList parts;
    for (qsizetype i = 1; i < fields.size(); ++i) {
        const Kind kind = kindOf(fields.at(i).type);
        const QString v = valueOf(fields.at(i).name);
        const Sql::Fragment f = sqlTest(testOf(kind, v, quick), kind, fields.at(i).name, v);
        // A field without a test adds neither SQL nor parameters, which keeps the two lists in
        // step.
        if (f.isEmpty())
            continue;
        // The parentheses keep operators inside one test from mixing with the joiner. Parameters
        // are appended in the same order as the parts, so each value still meets its own
        // placeholder.
        parts << QLatin1Char('(') + f.sql + QLatin1Char(')');
        out.params << f.params;
    }
    out.sql = parts.join(QLatin1Char(' ') + joiner + QLatin1Char(' '));
    return out;
}

}  // namespace

// The argument itself is only trimmed; the spaced form is just the return value. With a blank
// counted as half a Chinese character, two characters and four blanks, or three characters and two
// blanks, both fill the width of four.
QString formatCaption(QString& text) {
    text = orvo::core::trimBlanks(text);
    if (text.size() == 2)
        return text.at(0) + QLatin1String("    ") + text.at(1);
    if (text.size() == 3)
        return text.at(0) + QLatin1Char(' ') + text.at(1) + QLatin1Char(' ') + text.at(2);
    return text;
}

// The digit is required first, so text without one is refused whatever parseNumber would make of
// it. isDateText applies the same rule before parseDateTime.
bool isNumericText(const QString& text) {
    return hasDigit(text) && orvo::db::values::parseNumber(text).has_value();
}

bool isDateText(const QString& text) {
    return hasDigit(text) && orvo::db::values::parseDateTime(text.trimmed()).isValid();
}

QString quickFilter(const QString& keyWord, const QList<Field>& fields) {
    // Returning here also keeps empty text away from testOf, which would ask a WideFixedText
    // column to equal the empty text.
    if (keyWord.isEmpty())
        return QString(QLatin1String(""));
    return joinConditions(fields, QLatin1String("or"), [&](const QString& name, Kind kind) {
        // The same word is tested against each field by its kind: 12 gives an equality on a number
        // column and a substring on a text column, while a date column it does not fit is skipped.
        return filterText(testOf(kind, keyWord, true), name, keyWord);
    });
}

QString panelFilter(const QList<Field>& fields, const std::function<QString(const QString&)>& valueOf) {
    return joinConditions(fields, QLatin1String("and"), [&](const QString& name, Kind kind) {
        // The value is read once, so the text that chose the test is also the text written into
        // the condition.
        const QString v = valueOf(name);
        return filterText(testOf(kind, v, false), name, v);
    });
}

Sql::Fragment quickCondition(const QString& keyWord, const QList<Field>& fields) {
    // Needed for the same reason as in quickFilter: an empty fragment means no restriction.
    if (keyWord.isEmpty())
        return {};
    return joinTests(
        fields, QStringLiteral("OR"), [&](const QString&) { return keyWord; }, true);
}

Sql::Fragment panelCondition(const QList<Field>& fields,
                             const std::function<QString(const QString&)>& valueOf) {
    return joinTests(fields, QStringLiteral("AND"), valueOf, false);
}

Sql::Fragment searchCondition(const QLineEdit* keyWord, SuperList* panel, const QList<Field>& fields) {
    // The enabled state of the box is the switch between the two searches. refusesSearch and
    // doFilter make the same choice, and all three must agree, or the text checked would not be
    // the text searched for.
    if (keyWord && keyWord->isEnabled())
        return quickCondition(keyWord->text(), fields);
    if (panel)
        return panelCondition(fields, [panel](const QString& key) { return panel->getValueByKey(key); });
    return {};
}

void setQueryList(SuperList* panel, const Recordset& rs, QCheckBox* advCheck) {
    panel->setVisible(false);
    if (advCheck)
        advCheck->setChecked(false);
    panel->setCaptionWidth(800);
    panel->setCaptionAlign(1);
    panel->setMargin(40);
    panel->setBlankHeight(100);
    panel->setScroll(true);

    for (int i = 1; i < rs.fieldCount(); ++i) {
        const Field& field = rs.field(i);
        // formatCaption changes its argument, so it gets a copy. The key stays the untouched field
        // name, by which the searches later ask the panel for its value.
        QString name = field.name;
        const QString key = field.name;
        const QString caption = formatCaption(name);
        switch (kindOf(field.type)) {
            case Kind::Number:
            case Kind::Text:
                panel->append(caption, key, SuperList::kelText);
                break;
            case Kind::FixedText:
            case Kind::WideFixedText:
                panel->append(caption, key, SuperList::kelText, QString(), 1);
                break;
            case Kind::Boolean:
                panel->append(caption, key, SuperList::kelcombo);
                panel->AddListItem(key, QStringLiteral("1"), QStringLiteral("True"));
                panel->AddListItem(key, QStringLiteral("0"), QStringLiteral("False"));
                break;
            case Kind::Date:
                panel->append(caption, key, SuperList::kelDate, QString(), 0, false, false,
                              SuperList::Folder_Close, false, true);
                // The element first receives the server's date and then the empty text, which
                // alone leaves the date standing; setEmptyDate does the emptying. The editor is
                // found as the last element, so no other append may come between.
                panel->setValueByKey(key, mainClass::getServerDate());
                panel->setValueByKey(key, QString(QLatin1String("")));
                // The field list keeps a date when given the empty text; the element must start empty.
                if (auto* date =
                        qobject_cast<orvo::controls::DateEditor*>(panel->editorAt(panel->elementCount() - 1)))
                    date->setEmptyDate(true);
                break;
            // No element is added for such a column, so element positions can differ from field
            // positions. That is why values are fetched by key and not by index.
            case Kind::None:
                break;
        }
    }
}

QString controlCharacterText() {
    return QStringLiteral("查询条件不能含有控制字符!");
}

bool refusesSearch(const QLineEdit* keyWord, SuperList* panel, const QList<Field>& fields) {
    QStringList values;
    // Only the input that will be searched is collected, so a control character in a disabled
    // quick-search box does not block a panel search.
    if (keyWord && keyWord->isEnabled())
        values << keyWord->text();
    else if (panel)
        for (qsizetype i = 1; i < fields.size(); ++i)
            values << panel->getValueByKey(fields.at(i).name);
    for (const QString& v : std::as_const(values)) {
        if (!orvo::core::hasControlCharacters(v))
            continue;
        // The message belongs to the window of whichever control exists, the box first. The return
        // below ends the check at the first bad value, so the user sees one message however many
        // there are.
        QWidget* parent = keyWord ? keyWord->window() : panel ? panel->window() : nullptr;
        orvo::ui::Messages::show(controlCharacterText(), orvo::ui::Buttons::OK, orvo::ui::Icon::Information,
                                 QString(), 0, parent);
        return true;
    }
    return false;
}

void doFilter(const QLineEdit* keyWord, SuperList* panel, Recordset& rs) {
    const QList<Field> fields = rs.fields();
    // Returning here leaves the recordset's present filter in force.
    if (refusesSearch(keyWord, panel, fields))
        return;
    // With neither an enabled box nor a panel this stays empty, and setting it below removes the
    // existing filter.
    QString filter;
    if (keyWord && keyWord->isEnabled())
        filter = quickFilter(keyWord->text(), fields);
    else if (panel)
        filter = panelFilter(fields, [panel](const QString& key) { return panel->getValueByKey(key); });
    try {
        rs.setFilter(filter);
    } catch (const DbError& e) {
        mainClass::showError(e, QStringLiteral("doFilter"));
        // Clearing the filter may fail as well. That second error is dropped, since the first has
        // already been reported.
        try {
            rs.setFilter(QString());
        } catch (const DbError&) {
        }
    }
}

}  // namespace querySet

}  // namespace orvo::client
