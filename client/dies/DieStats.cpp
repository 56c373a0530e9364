/*
 * Gives the die statistics windows their building blocks and prints the die ledger from a finished
 * result. Each dimension pairs a filter with the SQL column it groups by, and the measure is an
 * SQL sum over the die's own row. A window that offers the ledger derives from DieLedgerStats,
 * which sends the tool's key to the print method.
 */
#include "client/dies/DieStats.h"

#include "client/core/MainClassUi.h"
#include "client/core/filterDataList.h"
#include "client/dies/rptModelTotal.h"
#include "client/forms/ProductLine.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>

namespace orvo::client::diestats {

StatsDimension series(const char* alias) {
    return productline::dimension("catlog", "按模具系列", true, "fCatlog", &filterDataList::getModelCatlog,
                                  "catlog", "modelIn.catLog", alias);
}

StatsDimension number() {
    return productline::dimension("token", "按模具编号", true, "fToken", &filterDataList::getModelToken,
                                  "token", "modelIn.token", "模具编号");
}

// Unlike series and number, a dimension made here starts unticked.
StatsDimension column(const char* key, const char* caption, const char* filterName,
                      std::function<db::Recordset()> list, const char* listField, const char* column,
                      const char* alias, StatsDimension::Kind kind) {
    return productline::dimension(key, caption, false, filterName, std::move(list), listField, column, alias,
                                  kind);
}

StatsMeasure throughput() {
    // Each part is made 0 before adding, because NULL plus a number is NULL and sum would skip
    // that die: 12.5 registered with NULL used counts as 12.5, not as nothing.
    return {QStringLiteral("sum(coalesce(modelIn.pinchWeight, 0) + coalesce(modelIn.usedWeight, 0))"),
            QStringLiteral("通过量")};
}

}  // namespace orvo::client::diestats

namespace orvo::client {

DieLedgerStats::DieLedgerStats(StatsSetup setup, QString ledgerTitle, QWidget* parent)
    : StatsForm(std::move(setup), parent), m_ledgerTitle(std::move(ledgerTitle)) {}

void DieLedgerStats::extraTool(const QString& key) {
    if (key == QLatin1String("printTotal"))
        doPrintTotal();
}

void DieLedgerStats::doPrintTotal() {
    const QCheckBox* series = checkBox(QStringLiteral("catlog"));
    const QCheckBox* number = checkBox(QStringLiteral("token"));
    // A window without one of the two boxes gets the same message as one with the box unticked, so
    // neither pointer is used while null.
    if (!series || !number || !series->isChecked() || !number->isChecked()) {
        ui::Messages::show(QStringLiteral("打印台帐须按模具系列和模具编号分组!"), ui::Buttons::OK,
                           ui::Icon::Information, QString(), 0, this);
        return;
    }
    try {
        rptModelTotal::instance().print(result(), m_ledgerTitle);
    } catch (const std::exception& e) {
        // A print failure ends in a message here instead of leaving through the tool's event
        // handler.
        mainClass::showError(e, QStringLiteral("doPrintTotal"));
    }
}

}  // namespace orvo::client
