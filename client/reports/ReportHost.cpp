/*
 * Keeps one preview window per report and feeds it a new document at each run. Window signals lead
 * back into the report: the page setup tool to pageSetupConfirmed, which is expected to call run
 * again, and closing to previewClosed. m_preview is null whenever no window is open, and run
 * relies on that to decide whether to create one.
 */
#include "client/reports/ReportHost.h"

#include "client/core/MainClassUi.h"

#include <QAction>

namespace orvo::client {

ReportHost::ReportHost() = default;

ReportHost::~ReportHost() {
    closePreview();
}

bool ReportHost::isShowing() const {
    return m_preview && m_preview->isVisible();
}

void ReportHost::closePreview() {
    if (!m_preview)
        return;
    report::PreviewWindow* window = m_preview;
    m_preview = nullptr;
    QObject::disconnect(window, nullptr, nullptr, nullptr);  // no closing news for a report that goes
    window->close();
}

void ReportHost::run(const report::ReportLayout& layout, report::RowData rows, const QString& caption) {
    m_document = std::make_shared<report::ReportDocument>(layout, std::move(rows));
    if (!m_preview) {
        m_preview = new report::PreviewWindow();
        mainClass::setPreviewToolbar(m_preview->toolBar());
        QObject::connect(m_preview, &report::PreviewWindow::toolClicked, m_preview, [this](QAction* tool) {
            // Trimmed because the tool's text begins with a space; clicks on other tools are
            // ignored here.
            if (tool->text().trimmed() != QStringLiteral("页面设置"))
                return;
            if (report::runPageSetup(page, m_preview))
                pageSetupConfirmed();
        });
        QObject::connect(
            m_preview, &report::PreviewWindow::printFailed, m_preview, [](const QString& printer) {
                mainClass::showError(-1, QStringLiteral("ORVO"), QStringLiteral("无法打印到 ") + printer,
                                     QStringLiteral("print"));
            });
        QObject::connect(m_preview, &report::PreviewWindow::closing, m_preview, [this] {
            // Cleared first, so that a report ended by previewClosed finds no window left to close
            // in its destructor.
            m_preview = nullptr;
            previewClosed();  // may end the report: nothing of it is touched after this
        });
    }
    m_preview->setWindowTitle(caption);
    m_preview->setDocument(m_document);
    m_preview->show();
    m_preview->raise();
    m_preview->activateWindow();
}

report::RowData ReportHost::rowsOf(const db::Recordset& rs) {
    report::RowData rows;
    for (const db::Field& f : rs.fields())
        rows.fields << f.name;
    // Only the visible rows are taken.
    rows.rows = rs.visibleRows();
    return rows;
}

}  // namespace orvo::client
