#include "client/products/frmInstoreInAnaly.h"

#include "client/products/frmInstoreInTotal.h"

namespace orvo::client {

PivotSpec frmInstoreInAnaly::pivotSpec() {
    PivotSpec s;
    s.formName = QStringLiteral("frmInstoreInAnaly");
    s.caption = QStringLiteral("型材入库情况分析");
    // The statistics' pieces with eight fixed dimensions, and pieces and theoretical weight only.
    s.pieces = frmInstoreInTotal::statsSpec();
    const QStringList kept{QStringLiteral("madeDate"), QStringLiteral("deptName"), QStringLiteral("inType"),
                           QStringLiteral("catlog"),   QStringLiteral("token"),    QStringLiteral("fixSize"),
                           QStringLiteral("oxColor"),  QStringLiteral("metal")};
    QList<StatsDimension> dimensions;
    for (const StatsDimension& d : s.pieces.dimensions)
        if (kept.contains(d.key))
            dimensions << d;
    s.pieces.dimensions = dimensions;
    QList<StatsMeasure> measures;
    for (const StatsMeasure& m : s.pieces.measures)
        if (m.alias != QStringLiteral("重量(t)"))
            measures << m;
    s.pieces.measures = measures;
    s.orderByMeasures = true;
    s.askBeforeClose = false;
    return s;
}

frmInstoreInAnaly::frmInstoreInAnaly(QWidget* parent) : PivotForm(pivotSpec(), parent) {}

}  // namespace orvo::client
