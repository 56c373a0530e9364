/*
 * Opens a pivot window by turning its setup into one SQL statement for the inherited analyser.
 * load() settles whether the window may open before it touches the analyser. statement() returns
 * the setup's fixed text or composes one, reading the statistics window's pickers afresh on each
 * call.
 */
#include "client/forms/PivotForm.h"

#include "client/core/MainClassUi.h"
#include "client/core/var.h"
#include "client/forms/FormKit.h"
#include "client/reports/analyse.h"
#include "platform/ui/FormRegistry.h"

#include <exception>

namespace orvo::client {

namespace {

// The open statistics window of that name, or nullptr.
const StatsForm* statisticsWindow(const QString& formName) {
    // An unloaded window can still be registered under the name; it is passed over so that its old
    // pickers give no range.
    for (QWidget* w : ui::FormRegistry::findAll(formName))
        if (auto* stats = qobject_cast<const StatsForm*>(w); stats && !mainClass::wasUnloaded(stats))
            return stats;
    return nullptr;
}

}  // namespace

PivotForm::PivotForm(PivotSetup setup, QWidget* parent)
    : AnalyserWindow(setup.formName, parent), m_setup(std::move(setup)) {
    setAskBeforeClose(m_setup.askBeforeClose);
}

PivotForm::~PivotForm() = default;

QString PivotForm::statement() const {
    if (!m_setup.statement.isEmpty())
        return m_setup.statement;
    QDate first, last;
    if (!m_setup.stats.dateColumn.isEmpty())
        if (const StatsForm* stats = statisticsWindow(m_setup.stats.formName)) {
            first = stats->dateBegin();
            last = stats->dateEnd();
        }
    return StatsForm::pivotStatement(m_setup.stats, first, last, m_setup.orderByMeasures, !m_setup.plainRows);
}

void PivotForm::load() {
    if (!beforeOpen()) {
        mainClass::unloadForm(this);
        return;
    }
    setWindowTitle(m_setup.caption);
    analyse1->setConnectionString(var::readConnectionString);
    formkit::WaitCursor wait;
    try {
        // Composing the statement is inside the try as well, so a failure there is reported like
        // one while loading.
        analyse1->setCommandText(statement());
    } catch (const std::exception& e) {
        // Restored first, so that the error dialog does not appear under the hourglass.
        wait.restore();
        mainClass::showError(e, QStringLiteral("Form_Load"));
        return;
    }
    analyse1->changeFlag = false;
    wait.restore();
    analyse1->DispFieldList(true);
}

}  // namespace orvo::client
