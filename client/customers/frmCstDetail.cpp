/*
 * Shows one customer read-only in two field lists, a contacts grid and a side pane of sales
 * orders. loadRecord() fills the field lists, or showMissing() empties them when there is no such
 * customer; loadLines() then adds the contacts and refreshes the orders through showOrderList().
 * Each order item carries its id as a key, which openOrder() reads back to show that order in its
 * own window. The tool "order" and the pane "bandOrder" must agree on whether the pane is open,
 * and both toggleOrders() and the bandClose handler see to that.
 */
#include "client/customers/frmCstDetail.h"

#include "client/core/DE.h"
#include "client/customers/frmCstEdit.h"
#include "client/customers/rptCst.h"
#include "client/forms/FormKit.h"
#include "controls/SuperList.h"
#include "platform/db/Sql.h"

#include <QApplication>
#include <QStyle>
#include <QTreeWidget>

namespace orvo::client {

namespace {

// The order window is reached by this name through RecordWindows, so its class need not be
// included here.
const QString kOrderWindow = QStringLiteral("frmSaleOrderFormDetail");

RecordSetup detailSetup() {
    RecordSetup setup;
    setup.formName = QStringLiteral("frmCstDetail");
    setup.caption = QStringLiteral("客户详情");
    setup.toolbarCaption = QStringLiteral("客户资料");
    setup.fieldLists = 2;
    setup.listMargin = 150;
    setup.rtfHeight = 600;
    // The order of these fields matters: loadLines() passes each contact as a bare list of values
    // without names, so its SELECT must give id, the seven texts of 50 and the remark in this same
    // sequence.
    QList<db::Field> fields{db::Field{QStringLiteral("id"), db::adBigInt, 8}};
    for (const char* name : {"姓名", "职位", "电话", "地址", "邮编", "email", "传真"})
        fields << db::Field{QString::fromUtf8(name), db::adVarWChar, 50};
    fields << db::Field{QStringLiteral("备注"), db::adVarWChar, 200};
    setup.lineFields = fields;
    setup.gridCaption = QStringLiteral(" 联系人资料");
    setup.gridToolTip = QStringLiteral("该客户所有联系人信息");
    setup.gridColumnWidth = 900;
    setup.gridColumnWidths = {{QStringLiteral("备注"), 1500}};
    setup.extraTools = {bar::button(QStringLiteral("order"), QStringLiteral("销售单"))};
    setup.extraBands = {bar::BandDef{QStringLiteral("bandOrder"),
                                     bar::BandKind::DockedPane,
                                     QStringLiteral("销售单"),
                                     {bar::widget(QStringLiteral("orderList"))},
                                     bar::Dock::Right,
                                     false}};
    return setup;
}

// Caption and customer column for each field of the first list. buildFields(), loadRecord() and
// showMissing() all loop over this table, so a pair added here is created, filled and emptied
// without further changes. Captions are read as UTF-8, the keys as plain Latin-1.
const char* const kFields1[][2] = {
    {"客户简称", "simpleName"}, {"客户全称", "name"},     {"英文名称", "eName"}, {"负 责 人", "chief"},
    {"地    址", "address"},    {"邮    编", "postCode"}, {"电    话", "phone"}, {"传    真", "fax"},
    {"网    址", "http"},       {"Email", "email"}};

}  // namespace

// Builds the orders list and places it in the pane's "orderList" tool. The five headings and five
// widths pair up by position, and showOrderList() fills the columns in that order.
frmCstDetail::frmCstDetail(QWidget* parent)
    : DetailForm(detailSetup(), QStringLiteral("客户详情-记录已被删除!"), parent) {
    ListView1 =
        formkit::rowList(QStringLiteral("ListView1"),
                         {QStringLiteral("单据编号"), QStringLiteral("总重(t)"), QStringLiteral("总金额"),
                          QStringLiteral("提货日期"), QStringLiteral("销售负责人")},
                         {1500, 1000, 1000, 1500, 1200});
    formkit::openOnActivate(ListView1, [this] { openOrder(); });
    if (bar::Tool* host = ActiveBar21->tool(QStringLiteral("bandOrder"), QStringLiteral("orderList")))
        host->setWidget(ListView1);
    // Closing the pane directly does not pass through toggleOrders(), so the tool is unchecked
    // here. Left checked, its next click would count as switching off and the pane would stay
    // closed.
    connect(ActiveBar21, &bar::ActionBar::bandClose, this, [this](bar::Band* band) {
        if (band->name().compare(QLatin1String("bandOrder"), Qt::CaseInsensitive) == 0)
            ActiveBar21->setChecked(QStringLiteral("order"), false, {QStringLiteral("myBand")});
    });
}

void frmCstDetail::buildFields() {
    for (const auto& field : kFields1)
        SuperList1->append(QString::fromUtf8(field[0]), QString::fromLatin1(field[1]));
    // The key is areaName, not area, because this list shows the name from the subquery in
    // loadRecord() and not the id in customer.area.
    SuperList2->append(QStringLiteral("客户区域"), QStringLiteral("areaName"));
    SuperList2->append(QStringLiteral("开户银行"), QStringLiteral("bank"));
    SuperList2->append(QStringLiteral("银行帐号"), QStringLiteral("bankCode"));
    SuperList2->append(QStringLiteral("当前状态"), QStringLiteral("active"));
    SuperList2->append(QStringLiteral("备    注"), QStringLiteral("remark"), controls::SuperList::kelRtf);
}

// The row holds both area, the id from customer.*, and areaName, the name found by the subquery. A
// customer that is voided or gone gives no row: the result is false, and neither the fields nor
// the caption text are touched.
bool frmCstDetail::loadRecord(qint32 recordId, QString* captionText) {
    const db::Recordset row = DE::cn().query(
        QStringLiteral("SELECT customer.*, (SELECT area FROM area WHERE area.id = customer.area) AS areaName "
                       "FROM customer WHERE visible = 1 AND id = ?") +
            db::Sql::limit(1),
        {recordId});
    if (row.recordCount() == 0)
        return false;
    for (const auto& field : kFields1)
        SuperList1->setValueByKey(QString::fromLatin1(field[1]),
                                  formkit::cellText(row.value(QString::fromLatin1(field[1]))));
    for (const char* key : {"areaName", "bank", "bankCode"})
        SuperList2->setValueByKey(QString::fromLatin1(key),
                                  formkit::cellText(row.value(QString::fromLatin1(key))));
    SuperList2->setValueByKey(QStringLiteral("active"), row.value(QStringLiteral("active")).toInt() != 0
                                                            ? QStringLiteral("活动")
                                                            : QStringLiteral("非活动"));
    // The remark is passed on as stored, without cellText(), because its field is the kelRtf one.
    SuperList2->setValueByKey(QStringLiteral("remark"), row.value(QStringLiteral("remark")));
    *captionText = formkit::cellText(row.value(QStringLiteral("simpleName")));
    return true;
}

// Empties the ten fields of the first list and the five of the second, so nothing of a previously
// shown customer remains. The status becomes blank here, not 非活动.
void frmCstDetail::showMissing() {
    for (const auto& field : kFields1)
        SuperList1->setValueByKey(QString::fromLatin1(field[1]), QString());
    for (const char* key : {"areaName", "bank", "bankCode", "active", "remark"})
        SuperList2->setValueByKey(QString::fromLatin1(key), QString());
}

// Reads the contacts in id order. The orders are loaded here too, so the pane follows the customer
// even while it is hidden.
void frmCstDetail::loadLines(qint32 recordId) {
    const db::Recordset rows = DE::cn().query(
        QStringLiteral("SELECT id, name, position, phone, address, postCode, email, fax, remark "
                       "FROM conactor WHERE visible = 1 AND mainID = ? ORDER BY id"),
        {recordId});
    for (const QVariantList& row : rows.visibleRows())
        appendLine(row);
    showOrderList(recordId);
}

// Query column 0 is the order's id and columns 1 to 5 are the visible texts, hence the shift by
// one: token, at 1, goes to list column 0 and saleName, at 5, to list column 4. A column added to
// the SELECT before saleName would move them. The id becomes the item's key.
void frmCstDetail::showOrderList(qint32 customerId) {
    static const QIcon icon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    ListView1->clear();
    const db::Recordset rows = DE::cn().query(
        QStringLiteral("SELECT id, token, totalWeight, shouldPay, transeDate, "
                       "(SELECT name FROM person WHERE person.id = orderForm.saleID) AS saleName "
                       "FROM orderForm WHERE visible = 1 AND valid = 1 AND cstID = ? ORDER BY id"),
        {customerId});
    for (const QVariantList& row : rows.visibleRows()) {
        auto* item = new QTreeWidgetItem(ListView1);
        for (int c = 0; c < 5; ++c)
            item->setText(c, formkit::cellText(row.at(c + 1)));
        item->setIcon(0, icon);
        mainClass::setListItemKey(item, mainClass::makeKey(row.at(0).toInt()));
    }
    // Makes the first order current, so openOrder() has an item to work on before the user has
    // picked one.
    if (ListView1->topLevelItemCount() > 0)
        ListView1->setCurrentItem(ListView1->topLevelItem(0));
}

bool frmCstDetail::doPrint() {
    rptCst& sheet = rptCst::instance();
    sheet.id = id;
    sheet.setPrintInfo();
    return true;
}

RecordWindow* frmCstDetail::editWindow() {
    return SharedForm<frmCstEdit>::instance();
}

// Reverses the tool's check and applies the new state to the pane as well, then lays the bar out
// again so the window makes room for the pane or takes it back.
void frmCstDetail::toggleOrders(bar::Tool* tool) {
    if (!tool)
        return;
    const bool on = !tool->isChecked();
    tool->setChecked(on);
    if (bar::Band* pane = ActiveBar21->band(QStringLiteral("bandOrder")))
        pane->setVisible(on);
    ActiveBar21->recalcLayout();
}

void frmCstDetail::extraTool(bar::Tool* tool) {
    if (tool->key().compare(QLatin1String("order"), Qt::CaseInsensitive) == 0)
        toggleOrders(tool);
}

// Closes the shared order window before asking for it again, so the order does not open over an
// earlier state. Each step has its own ignoringErrors(), so a failed close does not stop the
// opening; without a window there is nothing more to do. The id must be set before
// setDefaultValue(), and arrID is cleared because no list of ids comes with this order.
void frmCstDetail::openOrder() {
    if (ListView1->topLevelItemCount() == 0)
        return;
    const qint32 orderId = formkit::itemId(ListView1->currentItem());
    formkit::ignoringErrors([&] { RecordWindows::closeShared(kOrderWindow); });
    RecordWindow* order = nullptr;
    formkit::ignoringErrors([&] { order = RecordWindows::shared(kOrderWindow); });
    if (!order)
        return;
    formkit::ignoringErrors([&] {
        order->arrID = std::nullopt;
        order->id = orderId;
        order->setDefaultValue();
    });
    formkit::ignoringErrors([&] { order->showAndFocus(); });
}

}  // namespace orvo::client
