#pragma once
// What the statistics windows of the die records share: the die's series and number as
// dimensions (both ticked at opening), the die ledger printed from a statistics result, and a
// dimension over a column of the record table.
#include "client/forms/StatsForm.h"

namespace orvo::client::diestats {

// "按模具系列" (pick list of the series dictionary) under the column title `alias`.
StatsDimension series(const char* alias);
// "按模具编号" (pick list of the live dies' numbers), "模具编号".
StatsDimension number();
// A dimension over `column`: a pick list from `list` (its column `listField`), or a text box
// without one; a date column is a Date dimension (a typed day matches the whole day).
StatsDimension column(const char* key, const char* caption, const char* filterName,
                      std::function<db::Recordset()> list, const char* listField, const char* column,
                      const char* alias, StatsDimension::Kind kind = StatsDimension::Kind::Text);

// A die's throughput: its registered tonnage and the tonnes of its live uses (0 for either when
// there is none), read from the die's row (modelIn.usedWeight, kept by rules on the use records),
// so that nothing is summed over the uses and each die counts once.
StatsMeasure throughput();

}  // namespace orvo::client::diestats

namespace orvo::client {

// A die statistics window with the die ledger: the tool `printTotal` prints "<ledgerTitle>" from
// the result, its die numbers under their series. A result not grouped by both (their boxes
// unticked) has nothing to list: a message instead.
class DieLedgerStats : public StatsForm {
    Q_OBJECT
public:
    DieLedgerStats(StatsSetup setup, QString ledgerTitle, QWidget* parent);
    void doPrintTotal();

protected:
    void extraTool(const QString& key) override;

private:
    QString m_ledgerTitle;
};

}  // namespace orvo::client
