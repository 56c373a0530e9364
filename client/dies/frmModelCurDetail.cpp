/*
 * Shows one live die as rows of caption and value, with a single table of captions and keys behind
 * every step. The rows are created from that table, and loading, blanking and printing then reach
 * each row by its key. A key therefore has to match a column of the loaded record as well as a row
 * of the list. Printing reads the rows back instead of the database, so the sheet carries what the
 * window shows.
 */
#include "client/dies/frmModelCurDetail.h"

#include "client/core/DE.h"
#include "client/dies/DieRecord.h"
#include "client/dies/frmModelCurEdit.h"
#include "client/forms/FormKit.h"
#include "controls/SuperList.h"
#include "platform/db/Sql.h"
#include "platform/ui/Messages.h"

namespace orvo::client {

namespace {

// Caption and key of each element; the position shows its name under `pos`.
const char* const kFields[][2] = {
    {"模具编号", "token"},    {"系   列", "catLog"},  {"已通过量(t)", "pinchWeight"},
    {"制造单位", "madeCorp"}, {"进模日期", "inDate"}, {"验 货 人", "checkPsn"},
    {"材    料", "metal"},    {"规    格", "gauge"},  {"模 孔 数", "holeNum"},
    {"货    位", "pos"},      {"记 录 人", "madeBy"}, {"备    注", "remark"},
};

}  // namespace

frmModelCurDetail::frmModelCurDetail(QWidget* parent)
    : DetailForm(dierecord::recordSetup(QStringLiteral("frmModelCurDetail"), QStringLiteral("模具详情"), 900),
                 QStringLiteral("模具详情-记录已被删除!"), parent) {}

void frmModelCurDetail::buildFields() {
    for (const auto& field : kFields) {
        const QString key = QString::fromLatin1(field[1]);
        SuperList1->append(
            QString::fromUtf8(field[0]), key,
            key == QLatin1String("remark") ? controls::SuperList::kelRtf : controls::SuperList::kelText);
    }
}

bool frmModelCurDetail::loadRecord(qint32 recordId, QString* captionText) {
    // The subselect supplies the position name under the key `pos`; where posID matches no
    // position it gives Null and the die is still found. A voided die gives no row, just like an
    // id that does not exist.
    const db::Recordset row = DE::cn().query(
        QStringLiteral("SELECT modelIn.*, (SELECT pos FROM sto_Pos WHERE sto_Pos.id = modelIn.posID) AS pos "
                       "FROM modelIn WHERE visible = 1 AND id = ?") +
            db::Sql::limit(1),
        {recordId});
    if (row.recordCount() == 0)
        return false;
    // The remark goes in as its raw string because its row was created as rich text; the other
    // values pass through cellText first.
    for (const auto& field : kFields) {
        const QString key = QString::fromLatin1(field[1]);
        SuperList1->setValueByKey(key, key == QLatin1String("remark") ? row.value(key).toString()
                                                                      : formkit::cellText(row.value(key)));
    }
    *captionText = formkit::cellText(row.value(QStringLiteral("token")));
    return true;
}

// Blanks the values only; the rows and their keys stay, so a later loadRecord can fill them again.
void frmModelCurDetail::showMissing() {
    for (const auto& field : kFields)
        SuperList1->setValueByKey(QString::fromLatin1(field[1]), QString());
}

RecordWindow* frmModelCurDetail::editWindow() {
    return SharedForm<frmModelCurEdit>::instance();
}

bool frmModelCurDetail::doPrint() {
    // Only a die shown live prints: one deleted meanwhile would print as an empty sheet.
    if (!isShowingLive()) {
        ui::Messages::show(QStringLiteral("该模具已被其它用户删除!"), ui::Buttons::OK, ui::Icon::Information,
                           QString(), 0, this);
        return false;
    }
    dierecord::SheetItems items;
    // Who registered the die and the remark stay off the sheet, so of the twelve fields ten are
    // printed, in table order.
    for (const auto& field : kFields) {
        const QString key = QString::fromLatin1(field[1]);
        if (key != QLatin1String("madeBy") && key != QLatin1String("remark"))
            items << qMakePair(QString::fromUtf8(field[0]), SuperList1->getValueByKey(key));
    }
    dierecord::printSheet(items);
    return true;
}

}  // namespace orvo::client
