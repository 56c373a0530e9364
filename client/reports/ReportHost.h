#pragma once
// What every report of the client does with its preview: one preview window per report, with
// the standard toolbar adapted by mainClass::setPreviewToolbar; its added tool " 页面设置" asks
// for the page setup and, when confirmed, has the report laid out again for the new paper and
// margins; Esc or the close box closes it. Fixed layouts (rptCst) and the run-time laid-out grid
// print (rptAutoReport) both build on it.
#include "platform/db/Recordset.h"
#include "platform/report/PreviewWindow.h"
#include "platform/report/ReportDocument.h"

#include <QPointer>
#include <QString>

#include <memory>

namespace orvo::client {

class ReportHost {
public:
    ReportHost();
    virtual ~ReportHost();
    ReportHost(const ReportHost&) = delete;
    ReportHost& operator=(const ReportHost&) = delete;

    // The paper and margins the report lays itself out for (margins 1440 on every side).
    report::PageSetup page;

    report::PreviewWindow* preview() const { return m_preview; }
    bool isShowing() const;
    // The document the preview shows (nullptr before the first run).
    std::shared_ptr<const report::ReportDocument> document() const { return m_document; }
    void closePreview();

    // The detail rows of a report from a query's result: its field names and rows.
    static report::RowData rowsOf(const db::Recordset& rs);

protected:
    // Lays the report out on pages and shows it: the preview opens (with its toolbar) when it is
    // not showing, otherwise it shows the new pages; in both cases it comes to the front.
    void run(const report::ReportLayout& layout, report::RowData rows, const QString& caption);
    // The page setup was confirmed; `page` holds the new paper. Lay out and run again.
    virtual void pageSetupConfirmed() = 0;
    // The preview is closing (Esc, its close box, or the next job).
    virtual void previewClosed() {}

private:
    QPointer<report::PreviewWindow> m_preview;
    std::shared_ptr<const report::ReportDocument> m_document;
};

// One report of a kind for the whole client: created at its first use, ended (its preview
// closed, its contents dropped) by end(), which its preview's closing calls.
template <typename Report>
class SharedReport {
public:
    static Report& instance() {
        std::unique_ptr<Report>& s = slot();
        if (!s)
            s.reset(new Report());
        return *s;
    }
    static Report* current() { return slot().get(); }
    static void end() {
        // Taken out of its slot first, so that closing its preview cannot end it twice.
        std::unique_ptr<Report> ending = std::move(slot());
    }

private:
    static std::unique_ptr<Report>& slot() {
        static std::unique_ptr<Report> s;
        return s;
    }
};

}  // namespace orvo::client
