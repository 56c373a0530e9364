#pragma once
// Fixture code the statistics and pivot window tests share: receipt lines made directly in the
// tables, the statistics window's date range set as the user sets its pickers, and the columns a
// pivot window handed its analyser.
#include "client/core/DE.h"
#include "client/forms/StatsForm.h"
#include "client/reports/analyse.h"
#include "controls/Editors.h"
#include "platform/pivot/PivotView.h"

#include <QDateTime>

namespace statstest {

// One live line of a live, saved receipt (the line removed when visible is 0).
inline void receiptLine(const QString& cop, const QDateTime& date, double fixSize, int branches,
                        double weight, int visible = 1) {
    using orvo::client::DE::cn;
    const qint64 head = cn().insert(
        "INSERT INTO sto_In (token, madeDate, submitCop, visible, valid) VALUES ('T', ?, ?, 1, 1)",
        {date, cop});
    cn().insert(
        "INSERT INTO sto_InDetail (mainID, fixSize, branchNum, weight, visible) VALUES (?, ?, ?, ?, ?)",
        {head, fixSize, branches, weight, visible});
}

// The pickers' dates; an invalid date clears its picker.
inline void setRange(orvo::client::StatsForm* w, const QDate& begin, const QDate& end) {
    if (begin.isValid())
        w->pickerBegin()->setDate(begin);
    else
        w->pickerBegin()->setEmptyDate(true);
    if (end.isValid())
        w->pickerEnd()->setDate(end);
    else
        w->pickerEnd()->setEmptyDate(true);
}

// The column names of the data the analyser holds.
inline QStringList sourceColumns(orvo::client::analyse* a) {
    QStringList names;
    const auto source = a->pivotTable()->source();
    for (int c = 0; source && c < source->columnCount(); ++c)
        names << source->columnName(c);
    return names;
}

// The pivot's grand total of a measure, summed over every row of its data.
inline double pivotTotal(orvo::client::analyse* a, const QString& measure) {
    orvo::pivot::Layout layout;
    layout.data = {orvo::pivot::DataField(measure, orvo::pivot::Aggregate::Sum)};
    a->pivotTable()->setPivotLayout(layout);
    return a->pivotTable()->result()->value(0, 0, 0).toDouble();
}

}  // namespace statstest
