#include "client/reports/AnalyserWindow.h"

#include "client/reports/analyse.h"
#include "platform/ui/FormRegistry.h"

#include <QCloseEvent>
#include <QStatusBar>
#include <QVBoxLayout>

namespace orvo::client {

AnalyserWindow::AnalyserWindow(const QString& formName, QWidget* parent) : QWidget(parent) {
    setObjectName(formName);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    analyse1 = new analyse(this);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    layout->addWidget(analyse1, 1);
    layout->addWidget(StatusBar1);
    ui::FormRegistry::add(this, formName);
}

AnalyserWindow::~AnalyserWindow() = default;

void AnalyserWindow::resizeEvent(QResizeEvent* event) {
    // The analyser follows the window's size; resizing is never a change of the document.
    const bool changed = analyse1->changeFlag;
    QWidget::resizeEvent(event);
    analyse1->changeFlag = changed;
}

void AnalyserWindow::closeEvent(QCloseEvent* event) {
    // A running query is cancelled first; the window stays until the user closes it again.
    if (analyse1->isRunning()) {
        analyse1->cancelRun();
        event->ignore();
        return;
    }
    if (!m_askBeforeClose || analyse1->confirmClose())
        event->accept();
    else
        event->ignore();
}

}  // namespace orvo::client
