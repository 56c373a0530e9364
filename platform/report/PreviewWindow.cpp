/*
 * Shows a report on screen one page at a time and sends it to a printer. PreviewWindow holds the
 * document, the page number and the zoom; PageView keeps no copy of them and reads them back on
 * each paint, so a change shows once the view is updated. Toolbar clicks and keys end in
 * setCurrentPage() or setZoomPercent(), which clamp their argument, and the page is drawn by
 * ReportDocument::paintPage() in twips under a scaled painter. Printing and page setup both fill a
 * QPrinter, pass it through the dialog service and go on only when the dialog is accepted.
 */
#include "platform/report/PreviewWindow.h"

#include "platform/ui/Messages.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QScrollArea>
#include <QToolBar>
#include <QVBoxLayout>

namespace orvo::report {

namespace {
// Must stay in ascending order: the first and last entries are the zoom limits, and zoomIn() and
// zoomOut() take the first step they meet beyond the current zoom.
const QList<int> kZoomSteps = {25, 50, 75, 100, 125, 150, 200, 300, 400};
}

// One page, painted at the zoom on a white sheet.
class PageView : public QWidget {
public:
    explicit PageView(PreviewWindow* preview) : QWidget(preview), m_preview(preview) {
        // Qt does not clear the background for this widget, so paintEvent() has to fill its whole
        // rectangle first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    // Without a document a default PageSetup gives the size, so the view never depends on one
    // being set.
    QSize pageSize() const {
        const ReportDocument* doc = m_preview->document();
        const PageSetup page = doc ? doc->layout().page : PageSetup();
        const qreal scale = factor();
        return QSize(qRound(page.paperWidth * scale), qRound(page.paperHeight * scale));
    }
    // At 75 % and 96 dots per inch this is 0.75 * 96 / 1440 = 0.05 pixels per twip, so an inch of
    // paper takes 72 pixels.
    qreal factor() const {
        // twips to pixels at 96 dots per inch, times the zoom
        return m_preview->zoomPercent() / 100.0 * logicalDpiX() / TwipsPerInch;
    }
    QSize sizeHint() const override { return pageSize() + QSize(2 * kMargin, 2 * kMargin); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Dark));
        const ReportDocument* doc = m_preview->document();
        if (!doc)
            return;
        const QRect sheet(QPoint(kMargin, kMargin), pageSize());
        p.fillRect(sheet, Qt::white);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        // Moving before scaling keeps the margin at 12 pixels at every zoom; the other way round
        // it would be taken as twips and shrink to almost nothing.
        p.translate(sheet.topLeft());
        p.scale(factor(), factor());
        doc->paintPage(p, m_preview->currentPage());
    }

private:
    static constexpr int kMargin = 12;
    // Held separately because the scroll area reparents the view, after which parentWidget() is no
    // longer the preview.
    PreviewWindow* m_preview;
};

PreviewWindow::PreviewWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("preview"));
    resize(900, 700);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("previewToolbar"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(m_toolBar);

    // The order of these appends fixes the positions, separators and embedded widgets included.
    // Inserting one shifts the numbers used in the connections below and in updatePageTools().
    m_tools << m_toolBar->addAction(QStringLiteral("Table of Contents"));
    m_tools << m_toolBar->addSeparator();
    m_tools << m_toolBar->addAction(QStringLiteral("Print"));
    m_tools << m_toolBar->addSeparator();
    m_tools << m_toolBar->addAction(QStringLiteral("Zoom Out"));
    m_tools << m_toolBar->addAction(QStringLiteral("Zoom In"));
    m_zoomBox = new QComboBox(this);
    for (int z : kZoomSteps)
        m_zoomBox->addItem(QStringLiteral("%1%").arg(z), z);
    m_tools << m_toolBar->addWidget(m_zoomBox);
    m_tools << m_toolBar->addSeparator();
    m_tools << m_toolBar->addAction(QStringLiteral("Previous Page"));
    m_tools << m_toolBar->addAction(QStringLiteral("Next Page"));
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("pageLabel"));
    m_pageLabel->setContentsMargins(8, 0, 8, 0);
    m_tools << m_toolBar->addWidget(m_pageLabel);
    m_tools << m_toolBar->addSeparator();
    m_tools << m_toolBar->addAction(QStringLiteral("Back"));
    m_tools << m_toolBar->addAction(QStringLiteral("Forward"));
    m_tools.at(0)->setCheckable(true);

    connect(m_tools.at(2), &QAction::triggered, this, [this] { print(); });
    connect(m_tools.at(4), &QAction::triggered, this, &PreviewWindow::zoomOut);
    connect(m_tools.at(5), &QAction::triggered, this, &PreviewWindow::zoomIn);
    connect(m_tools.at(8), &QAction::triggered, this, [this] { setCurrentPage(m_page - 1); });
    connect(m_tools.at(9), &QAction::triggered, this, [this] { setCurrentPage(m_page + 1); });
    // activated comes only from a choice by the user, so setZoomPercent() can set the box's index
    // without being called again.
    connect(m_zoomBox, &QComboBox::activated, this,
            [this](int i) { setZoomPercent(m_zoomBox->itemData(i).toInt()); });
    connect(m_toolBar, &QToolBar::actionTriggered, this, &PreviewWindow::toolClicked);

    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_view = new PageView(this);
    m_scroll->setWidget(m_view);
    m_scroll->setWidgetResizable(false);
    layout->addWidget(m_scroll, 1);
    // Gives the view its first size and selects the starting zoom in the box, so both widgets must
    // exist by now.
    setZoomPercent(m_zoom);
}

PreviewWindow::~PreviewWindow() = default;

QAction* PreviewWindow::tool(int position) const {
    return position >= 0 && position < m_tools.size() ? m_tools.at(position) : nullptr;
}

void PreviewWindow::setDocument(std::shared_ptr<const ReportDocument> document) {
    m_document = std::move(document);
    m_page = 0;
    // The zoom is unchanged, but the new document's paper may differ, so the view is resized and
    // repainted through the same call.
    setZoomPercent(m_zoom);
    updatePageTools();
}

void PreviewWindow::setCurrentPage(int page) {
    const int count = m_document ? m_document->pageCount() : 0;
    if (count == 0)
        return;
    // Callers may pass one page too far either way: with 3 pages, 3 becomes 2 and -1 becomes 0.
    m_page = qBound(0, page, count - 1);
    updatePageTools();
    m_view->update();
}

void PreviewWindow::setZoomPercent(int percent) {
    m_zoom = qBound(kZoomSteps.first(), percent, kZoomSteps.last());
    // A zoom between the steps, such as 110, is kept, but the box has no entry for it and goes on
    // showing its previous one.
    const int i = m_zoomBox->findData(m_zoom);
    if (i >= 0)
        m_zoomBox->setCurrentIndex(i);
    m_view->resize(m_view->sizeHint());
    m_view->update();
}

void PreviewWindow::zoomIn() {
    for (int z : kZoomSteps)
        if (z > m_zoom) {
            setZoomPercent(z);
            return;
        }
}

// From a zoom between steps this goes to the nearest lower one, 110 to 100; at 25 nothing happens.
void PreviewWindow::zoomOut() {
    for (auto it = kZoomSteps.rbegin(); it != kZoomSteps.rend(); ++it)
        if (*it < m_zoom) {
            setZoomPercent(*it);
            return;
        }
}

void PreviewWindow::updatePageTools() {
    const int count = m_document ? m_document->pageCount() : 0;
    m_pageLabel->setText(count ? QStringLiteral("%1 / %2").arg(m_page + 1).arg(count) : QString());
    m_tools.at(8)->setEnabled(m_page > 0);
    m_tools.at(9)->setEnabled(m_page + 1 < count);
}

// False also means that there is no document or the dialog was cancelled; printFailed is emitted
// only when printing itself fails.
bool PreviewWindow::print() {
    if (!m_document)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(pageLayoutOf(m_document->layout().page));
    // Page numbers are 1-based here, unlike m_page. ReportDocument::print() reads them back only
    // when the dialog chose a page range.
    printer.setFromTo(1, m_document->pageCount());
    printer.setDocName(windowTitle());
    ui::DialogRequest request;
    request.kind = ui::DialogKind::Print;
    request.title = windowTitle();
    request.printer = &printer;
    if (!ui::Messages::dialog(request, this).accepted)
        return false;
    if (m_document->print(printer))
        return true;
    // When the output goes to a file, its name tells the user more than the printer's.
    emit printFailed(printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName());
    return false;
}

void PreviewWindow::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Escape:
            close();
            return;
        case Qt::Key_PageDown:
            setCurrentPage(m_page + 1);
            return;
        case Qt::Key_PageUp:
            setCurrentPage(m_page - 1);
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}

void PreviewWindow::closeEvent(QCloseEvent* event) {
    // Emitted before the base class handles the event, while the window still exists for the
    // receivers.
    emit closing();
    QWidget::closeEvent(event);
}

bool runPageSetup(PageSetup& page, QWidget* parent) {
    QPrinter printer;
    printer.setFullPage(false);
    // Unlike for printing, the margins are included, so that the dialog starts from the page's
    // current ones.
    printer.setPageLayout(pageLayoutOf(page, true));
    ui::DialogRequest request;
    request.kind = ui::DialogKind::PageSetup;
    request.printer = &printer;
    if (!ui::Messages::dialog(request, parent).accepted)
        return false;
    // Reached only after acceptance, so a cancelled dialog leaves the caller's page untouched. The
    // sizes come back rounded to whole twips.
    page = pageSetupOf(printer.pageLayout());
    return true;
}

}  // namespace orvo::report
