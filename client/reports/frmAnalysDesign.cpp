#include "client/reports/frmAnalysDesign.h"

#include "client/core/DE.h"
#include "client/core/FormFactory.h"
#include "client/reports/analyse.h"

namespace orvo::client {

frmAnalysDesign::frmAnalysDesign(QWidget* parent)
    : AnalyserWindow(QStringLiteral("frmAnalysDesign"), parent) {}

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

}  // namespace orvo::client
