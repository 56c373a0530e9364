#pragma once
// The print preview: one page of a ReportDocument at a time, with the viewer's standard toolbar
// of fourteen tools addressed by position, which report hosts adapt (captions, hidden tools, an
// added tool whose click they handle through toolClicked):
//   0 table of contents   1 (separator)   2 print          3 (separator)
//   4 zoom out            5 zoom in       6 zoom choice    7 (separator)
//   8 previous page       9 next page     10 page number   11 (separator)
//   12 back               13 forward
// Esc closes the window. Printing asks the dialog service for Qt's print dialog (which also
// writes PDF files). The window deletes itself when it is closed.
#include "platform/report/ReportDocument.h"

#include <QWidget>

#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QScrollArea;
class QToolBar;

namespace orvo::report {

class PageView;

class PreviewWindow : public QWidget {
    Q_OBJECT
public:
    explicit PreviewWindow(QWidget* parent = nullptr);
    ~PreviewWindow() override;

    void setDocument(std::shared_ptr<const ReportDocument> document);
    const ReportDocument* document() const { return m_document.get(); }

    QToolBar* toolBar() const { return m_toolBar; }
    QAction* tool(int position) const;  // a standard tool by its position; nullptr outside

    int currentPage() const { return m_page; }  // 0-based
    void setCurrentPage(int page);
    int zoomPercent() const { return m_zoom; }
    void setZoomPercent(int percent);
    void zoomIn();
    void zoomOut();
    // Asks for the print dialog and prints the document when it is confirmed.
    bool print();

signals:
    // Every click on a tool, the standard ones included.
    void toolClicked(QAction* tool);
    // The window is closing (Esc, its close box, or close()).
    void closing();
    // Printing was confirmed but the printer could not be used.
    void printFailed(const QString& printerName);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void updatePageTools();

    std::shared_ptr<const ReportDocument> m_document;
    QToolBar* m_toolBar = nullptr;
    QList<QAction*> m_tools;
    QComboBox* m_zoomBox = nullptr;
    QLabel* m_pageLabel = nullptr;
    QScrollArea* m_scroll = nullptr;
    PageView* m_view = nullptr;
    int m_page = 0;
    int m_zoom = 75;
};

// Shows the page-setup dialog (through the dialog service) for a page; true, with the page
// changed, when the user confirms.
bool runPageSetup(PageSetup& page, QWidget* parent = nullptr);

}  // namespace orvo::report
