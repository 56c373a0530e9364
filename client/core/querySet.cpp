#include "client/core/querySet.h"

#include "client/core/MainClassData.h"
#include "client/core/MainClassUi.h"
#include "controls/SuperList.h"
#include "platform/core/Text.h"
#include "platform/db/Values.h"

#include <QCheckBox>
#include <QLineEdit>

namespace orvo::client {

namespace querySet {

using namespace orvo::db;
using orvo::controls::SuperList;

namespace {

enum class Kind { None, Number, Text, FixedText, WideFixedText, Boolean, Date };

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

QString escaped(QString value) {
    return value.replace(QLatin1Char('\''), QLatin1String("''"));
}

QString likeCondition(const QString& name, const QString& value) {
    return QLatin1Char(' ') + name + QLatin1String(" like '%") + escaped(value) + QLatin1String("%' ");
}

QString equalCondition(const QString& name, const QString& value) {
    return QLatin1Char(' ') + name + QLatin1String(" = '") + escaped(value) + QLatin1String("' ");
}

QString booleanCondition(const QString& name, const QString& value) {
    if (value == QLatin1String("True"))
        return QLatin1Char(' ') + name + QLatin1String(" = 1 ");
    if (value == QLatin1String("False"))
        return QLatin1Char(' ') + name + QLatin1String(" = 0 ");
    return QString();
}

bool hasDigit(const QString& s) {
    for (QChar c : s)
        if (c.isDigit())
            return true;
    return false;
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
    if (!filter.isEmpty())
        filter.chop(joiner.size());
    return filter;
}

}  // namespace

QString formatCaption(QString& text) {
    text = orvo::core::trimBlanks(text);
    if (text.size() == 2)
        return text.at(0) + QLatin1String("    ") + text.at(1);
    if (text.size() == 3)
        return text.at(0) + QLatin1Char(' ') + text.at(1) + QLatin1Char(' ') + text.at(2);
    return text;
}

bool isNumericText(const QString& text) {
    return hasDigit(text) && orvo::db::values::parseNumber(text).has_value();
}

bool isDateText(const QString& text) {
    return hasDigit(text) && orvo::db::values::parseDateTime(text.trimmed()).isValid();
}

QString quickFilter(const QString& keyWord, const QList<Field>& fields) {
    if (keyWord.isEmpty())
        return QString(QLatin1String(""));
    return joinConditions(fields, QLatin1String("or"), [&](const QString& name, Kind kind) {
        switch (kind) {
            case Kind::Number:
                return isNumericText(keyWord) ? equalCondition(name, keyWord) : QString();
            case Kind::WideFixedText:
                return equalCondition(name, keyWord);
            case Kind::FixedText:
            case Kind::Text:
                return likeCondition(name, keyWord);
            case Kind::Date:
                return isDateText(keyWord) ? equalCondition(name, keyWord) : QString();
            case Kind::Boolean:
                return booleanCondition(name, keyWord);
            case Kind::None:
                break;
        }
        return QString();
    });
}

QString panelFilter(const QList<Field>& fields, const std::function<QString(const QString&)>& valueOf) {
    return joinConditions(fields, QLatin1String("and"), [&](const QString& name, Kind kind) {
        const QString v = valueOf(name);
        switch (kind) {
            case Kind::Number:
                return isNumericText(v) ? equalCondition(name, v) : QString();
            case Kind::FixedText:
            case Kind::WideFixedText:
            case Kind::Text:
                return v.isEmpty() ? QString() : likeCondition(name, v);
            case Kind::Date:
                return isDateText(v) ? equalCondition(name, v) : QString();
            case Kind::Boolean:
                return booleanCondition(name, v);
            case Kind::None:
                break;
        }
        return QString();
    });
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
                panel->setValueByKey(key, mainClass::getServerDate());
                panel->setValueByKey(key, QString(QLatin1String("")));
                // The field list keeps a date when given the empty text; the element must start empty.
                if (auto* date =
                        qobject_cast<orvo::controls::DateEditor*>(panel->editorAt(panel->elementCount() - 1)))
                    date->setEmptyDate(true);
                break;
            case Kind::None:
                break;
        }
    }
}

void doFilter(const QLineEdit* keyWord, SuperList* panel, Recordset& rs) {
    const QList<Field> fields = rs.fields();
    QString filter;
    if (keyWord && keyWord->isEnabled())
        filter = quickFilter(keyWord->text(), fields);
    else if (panel)
        filter = panelFilter(fields, [panel](const QString& key) { return panel->getValueByKey(key); });
    try {
        rs.setFilter(filter);
    } catch (const DbError& e) {
        mainClass::showError(e, QStringLiteral("doFilter"));
        try {
            rs.setFilter(QString());
        } catch (const DbError&) {
        }
    }
}

}  // namespace querySet

}  // namespace orvo::client
