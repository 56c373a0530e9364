#pragma once
// The query area of the paged list windows: the query panel (a field list with one element per
// column of the list's recordset) and the filter that the quick-search box or the panel puts on
// that recordset. The filter is evaluated by the recordset itself, locally; it never reaches SQL.
//
// Field 0 of the recordset is the record id and takes no part. Every other field's name (the
// Chinese column title of the list's query) is the element's key, the source of its caption and
// the field name in the filter.
#include "platform/db/Recordset.h"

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

// Builds the query panel once from the recordset's fields (hidden, with the check box cleared).
void setQueryList(orvo::controls::SuperList* panel, const orvo::db::Recordset& rs, QCheckBox* advCheck);

// Sets the recordset's filter from the quick-search box while it is enabled, otherwise from the
// panel. A filter the recordset refuses is reported (error dialog, "doFilter") and the recordset
// is left without a filter.
void doFilter(const QLineEdit* keyWord, orvo::controls::SuperList* panel, orvo::db::Recordset& rs);

}  // namespace querySet

}  // namespace orvo::client
