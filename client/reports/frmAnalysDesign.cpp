/*
 * Makes a pivot analyser window ready for use: load() sets the caption and opens the side panes,
 * and createWindow runs it before showing and focusing the new window.
 */
#include "client/reports/frmAnalysDesign.h"

#include "client/core/FormFactory.h"
#include "client/core/var.h"
#include "client/reports/analyse.h"

namespace orvo::client {

frmAnalysDesign::frmAnalysDesign(QWidget* parent)
    : AnalyserWindow(QStringLiteral("frmAnalysDesign"), parent) {}

frmAnalysDesign::~frmAnalysDesign() = default;

void frmAnalysDesign::load() {
    setWindowTitle(QStringLiteral("报表分析工具"));
    // A string set earlier is kept; an empty one passed to createWindow ends here too.
    if (analyse1->connectionString().isEmpty())
        analyse1->setConnectionString(var::readConnectionString);
    analyse1->DispFieldList(true);
    analyse1->showModelVisilbe(true);
}

frmAnalysDesign* frmAnalysDesign::createWindow(const QString& connectionString) {
    auto* w = new frmAnalysDesign;
    w->analyse1->setConnectionString(connectionString);
    w->load();
    FormFactory::showChild(w);
    w->analyse1->setFocus();
    return w;
}

}  // namespace orvo::client
