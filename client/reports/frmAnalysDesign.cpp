#include "client/reports/frmAnalysDesign.h"

#include "client/core/DE.h"
#include "client/core/FormFactory.h"
#include "client/reports/analyse.h"
#include "platform/ui/FormRegistry.h"

#include <QCloseEvent>
#include <QStatusBar>
#include <QVBoxLayout>

namespace orvo::client {

frmAnalysDesign::frmAnalysDesign(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmAnalysDesign"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    analyse1 = new analyse(this);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    layout->addWidget(analyse1, 1);
    layout->addWidget(StatusBar1);
    ui::FormRegistry::add(this, QStringLiteral("frmAnalysDesign"));
}

frmAnalysDesign::~frmAnalysDesign() = default;

void frmAnalysDesign::load() {
    setWindowTitle(QStringLiteral("报表分析工具"));
    if (!analyse1->connection())
        analyse1->setConnection(&DE::cn());
    analyse1->DispFieldList(true);
    analyse1->showModelVisilbe(true);
}

frmAnalysDesign* frmAnalysDesign::createWindow(db::Connection* connection) {
    auto* w = new frmAnalysDesign;
    w->analyse1->setConnection(connection);
    w->load();
    FormFactory::showChild(w);
    w->analyse1->setFocus();
    return w;
}

void frmAnalysDesign::resizeEvent(QResizeEvent* event) {
    // The analyser follows the window's size; resizing is never a change of the document.
    const bool changed = analyse1->changeFlag;
    QWidget::resizeEvent(event);
    analyse1->changeFlag = changed;
}

void frmAnalysDesign::closeEvent(QCloseEvent* event) {
    if (analyse1->confirmClose())
        event->accept();
    else
        event->ignore();
}

}  // namespace orvo::client
