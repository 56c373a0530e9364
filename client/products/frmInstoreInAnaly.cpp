/*
 * Derives the receipt pivot's setup from the receipt statistics' setup, so a change made there
 * reaches the pivot too, and narrows the dimensions and measures before the base form receives it.
 */
#include "client/products/frmInstoreInAnaly.h"

#include "client/products/frmInstoreInTotal.h"

namespace orvo::client {

PivotSetup frmInstoreInAnaly::pivotSetup() {
    PivotSetup s;
    s.formName = QStringLiteral("frmInstoreInAnaly");
    s.caption = QStringLiteral("型材入库情况分析");
    // The statistics setup with eight fixed dimensions, and pieces and theoretical weight only.
    s.stats = frmInstoreInTotal::statsSetup();
    const QStringList kept{QStringLiteral("madeDate"), QStringLiteral("deptName"), QStringLiteral("inType"),
                           QStringLiteral("catlog"),   QStringLiteral("token"),    QStringLiteral("fixSize"),
                           QStringLiteral("oxColor"),  QStringLiteral("metal")};
    // Walking the statistics' dimensions keeps their order, not that of the key list; submitCop
    // and agreeNum, for example, fall away.
    QList<StatsDimension> dimensions;
    for (const StatsDimension& d : s.stats.dimensions)
        if (kept.contains(d.key))
            dimensions << d;
    s.stats.dimensions = dimensions;
    // The measure is matched by its alias, so renaming it in the statistics would let it through
    // here.
    QList<StatsMeasure> measures;
    for (const StatsMeasure& m : s.stats.measures)
        if (m.alias != QStringLiteral("重量(t)"))
            measures << m;
    s.stats.measures = measures;
    s.orderByMeasures = true;
    s.askBeforeClose = false;
    return s;
}

frmInstoreInAnaly::frmInstoreInAnaly(QWidget* parent) : PivotForm(pivotSetup(), parent) {}

}  // namespace orvo::client
