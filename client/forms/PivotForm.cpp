#include "client/forms/PivotForm.h"

#include "client/core/DE.h"
#include "client/core/MainClassUi.h"
#include "client/forms/FormKit.h"
#include "client/reports/analyse.h"
#include "platform/ui/FormRegistry.h"

#include <exception>

namespace orvo::client {

namespace {

// The open statistics window of that name, or nullptr.
const StatsForm* statisticsWindow(const QString& formName) {
    for (QWidget* w : ui::FormRegistry::findAll(formName))
        if (auto* stats = qobject_cast<const StatsForm*>(w); stats && !mainClass::wasUnloaded(stats))
            return stats;
    return nullptr;
}

}  // namespace

PivotForm::PivotForm(PivotSpec spec, QWidget* parent)
    : AnalyserWindow(spec.formName, parent), m_spec(std::move(spec)) {
    setAskBeforeClose(m_spec.askBeforeClose);
}

PivotForm::~PivotForm() = default;

QString PivotForm::statement() const {
    if (!m_spec.statement.isEmpty())
        return m_spec.statement;
    QDate first, last;
    if (!m_spec.pieces.dateColumn.isEmpty())
        if (const StatsForm* stats = statisticsWindow(m_spec.pieces.formName)) {
            first = stats->dateBegin();
            last = stats->dateEnd();
        }
    return StatsForm::pivotStatement(m_spec.pieces, first, last, m_spec.orderByMeasures);
}

void PivotForm::load() {
    if (!beforeOpen()) {
        mainClass::unloadForm(this);
        return;
    }
    setWindowTitle(m_spec.caption);
    analyse1->setConnection(&DE::cn());
    formkit::WaitCursor wait;
    try {
        analyse1->setCommandText(statement());
    } catch (const std::exception& e) {
        wait.restore();
        mainClass::showError(e, QStringLiteral("Form_Load"));
        return;
    }
    analyse1->changeFlag = false;
    wait.restore();
    analyse1->DispFieldList(true);
}

}  // namespace orvo::client
