#pragma once
// The query area of the paged list windows: the query panel (a field list with one element per
// column of the list's recordset) and the search that the quick-search box or the panel asks for.
// The paged lists search in the database: searchCondition gives the condition on the list
// statement's result columns, every value bound, text searched for literally (% _ * \ and quotes
// are ordinary characters). doFilter puts the same search, as a filter, on a recordset held
// locally (whose filter grammar refuses a wildcard inside a pattern).
//
// Field 0 of the recordset is the record id and takes no part. Every other field's name (the
// Chinese column title of the list's query) is the element's key, the source of its caption and
// the field name in the filter.
#include "platform/db/Recordset.h"
#include "platform/db/Sql.h"

#include <QList>
#include <QString>

#include <functional>

class QCheckBox;
class QLineEdit;
namespace orvo::controls {
class SuperList;
}

namespace orvo::client {

namespace querySet {

// Trims the caption in place and spaces out short ones so that they line up with four-character
// captions: "部门" -> "部    门", "验货人" -> "验 货 人"; other lengths come back trimmed.
QString formatCaption(QString& text);
inline QString formatCaption(QString&& text) {
    return formatCaption(text);
}

// The tests that decide whether a typed text fits a numeric or a date column: exactly the texts
// that the recordset's filter reads as a number or a date (so a condition built is never refused).
bool isNumericText(const QString& text);
bool isDateText(const QString& text);

// The filter of the quick search: one condition per field that the text fits, joined by "or".
// Empty for an empty text or when no field fits.
QString quickFilter(const QString& keyWord, const QList<orvo::db::Field>& fields);
// The filter of the query panel: one condition per element whose value fits its field, joined by
// "and". `valueOf(fieldName)` gives the element's current text.
QString panelFilter(const QList<orvo::db::Field>& fields,
                    const std::function<QString(const QString&)>& valueOf);

// The same searches as conditions on the result columns of a list statement (the columns by their
// names, Sql::alias), joined by OR (quick search) or AND (panel); empty when nothing is asked.
// A number compares as a number, a date matches the day it names (the second, with a time), a
// fixed text (adWChar) compares ignoring case and trailing blanks, and any other text must contain
// the typed text, ignoring case.
orvo::db::Sql::Fragment quickCondition(const QString& keyWord, const QList<orvo::db::Field>& fields);
orvo::db::Sql::Fragment panelCondition(const QList<orvo::db::Field>& fields,
                                       const std::function<QString(const QString&)>& valueOf);
// The quick search while the box is enabled, otherwise the panel's.
orvo::db::Sql::Fragment searchCondition(const QLineEdit* keyWord, orvo::controls::SuperList* panel,
                                        const QList<orvo::db::Field>& fields);

// Whether the search asked (the quick-search box while it is enabled, otherwise the panel's
// values) holds a control character, which no stored text holds and no statement takes: then the
// user is told (controlCharacterText) and nothing is searched.
bool refusesSearch(const QLineEdit* keyWord, orvo::controls::SuperList* panel,
                   const QList<orvo::db::Field>& fields);
QString controlCharacterText();

// Builds the query panel once from the recordset's fields (hidden, with the check box cleared).
void setQueryList(orvo::controls::SuperList* panel, const orvo::db::Recordset& rs, QCheckBox* advCheck);

// Sets the recordset's filter from the quick-search box while it is enabled, otherwise from the
// panel (nothing changes when refusesSearch). A filter the recordset refuses is reported (error dialog,
// "doFilter") and the recordset is left without a filter.
void doFilter(const QLineEdit* keyWord, orvo::controls::SuperList* panel, orvo::db::Recordset& rs);

}  // namespace querySet

}  // namespace orvo::client
