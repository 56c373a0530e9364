#pragma once
// The shared grid print of the whole client: a report without a fixed layout that builds its
// page header (title, label and value cells of the header items) and its detail band (the grid's
// visible columns) at run time, copies the grid's rows and shows them in its preview. There is
// one at a time: it comes into being at the first access and ends when its preview closes.
// Print jobs reach it through AutoReport.
#include "client/reports/ReportHost.h"
#include "platform/grid/DataGrid.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace orvo::client {

class rptAutoReport : public ReportHost, public SharedReport<rptAutoReport> {
public:
    // instance(), current() and end(): one report for the whole client (SharedReport).
    qint16 ColCount = 0;
    QString title;
    qint16 sKeyWidth = 0;
    // The printed grid; a grid that goes away meanwhile is no longer printed by a page setup.
    QPointer<grid::DataGrid> DBGrid;
    QString formCaption;          // the preview's caption
    QStringList noPinyinColumns;  // grid columns printed without their pinyin initial
    // Header items keyed by their label, in the order they were added (labels unique).
    QList<QPair<QString, QString>> dicArray;

    // Adds one header item; a label already present goes to the error dialog ("AddHeadItem").
    void AddHeadItem(const QString& vbKey, const QString& vbValue);
    // Lays the report out for the page and shows or refreshes the preview.
    void ShowReport();

    // The layout of the last ShowReport (tests read it).
    const report::ReportLayout& layout() const { return m_layout; }

    // The layout as ShowReport builds it, without touching any window. Adds the filler items to
    // `items` when the last row is not full. Without `rows` the grid's visible columns share the
    // printable width in proportion to their widths on screen. With the rows that will print,
    // columns of short values (codes, numbers, positions) are as wide as their widest value and
    // print on one line, smaller only when the page has no room for them; columns of longer text
    // share what is left in proportion to their widths on screen and wrap.
    static report::ReportLayout buildLayout(const report::PageSetup& page, qint16 colCount,
                                            const QString& title, qint16 sKeyWidth,
                                            QList<QPair<QString, QString>>& items, const grid::DataGrid* grid,
                                            const report::RowData* rows = nullptr);
    // The default height of a new text field (the title's), which fixes where the first header
    // row starts.
    static constexpr int DefaultFieldHeight = 540;

protected:
    void pageSetupConfirmed() override;
    void previewClosed() override;

private:
    rptAutoReport() = default;
    friend class SharedReport<rptAutoReport>;
    friend struct std::default_delete<rptAutoReport>;
    ~rptAutoReport() override = default;

    report::ReportLayout m_layout;
};

}  // namespace orvo::client
