/*
 * Describes the customer record to its form and converts it between controls, contact lines and
 * column values. setDateStru has to run first, because checkData, headerValues and clearFields
 * find their elements by the keys it appends. For contacts, contactFields defines the line layout,
 * loadContacts fills lines by position, and contactValues reads them back by cell title. The
 * Chinese titles therefore have to match between contactFields, kContactColumns and recordSetup.
 * Database errors are caught only while the areas are read; those from loadContacts reach the
 * caller.
 */
#include "client/customers/CustomerFields.h"

#include "client/core/DE.h"
#include "client/core/GetPY.h"
#include "client/core/MainClassData.h"
#include "client/core/MainClassUi.h"
#include "client/forms/FormKit.h"
#include "controls/SuperList.h"
#include "platform/db/Sql.h"
#include "platform/ui/Messages.h"

namespace orvo::client::cstfields {

using controls::SuperList;

namespace {

// Field list 1: caption, key (a column of customer).
const QList<QPair<QString, QString>> kFields1{
    {QStringLiteral("客户简称"), QStringLiteral("simpleName")},
    {QStringLiteral("客户全称"), QStringLiteral("name")},
    {QStringLiteral("英文名称"), QStringLiteral("eName")},
    {QStringLiteral("负 责 人"), QStringLiteral("chief")},
    {QStringLiteral("地    址"), QStringLiteral("address")},
    {QStringLiteral("邮    编"), QStringLiteral("postCode")},
    {QStringLiteral("电    话"), QStringLiteral("phone")},
    {QStringLiteral("传    真"), QStringLiteral("fax")},
    {QStringLiteral("网    址"), QStringLiteral("http")},
    {QStringLiteral("Email"), QStringLiteral("email")},
};

// The contact cells and their conactor columns, in the order the save writes them.
const QList<QPair<QString, QString>> kContactColumns{
    {QStringLiteral("姓名"), QStringLiteral("name")},     {QStringLiteral("电话"), QStringLiteral("phone")},
    {QStringLiteral("职位"), QStringLiteral("position")}, {QStringLiteral("地址"), QStringLiteral("address")},
    {QStringLiteral("邮编"), QStringLiteral("postCode")}, {QStringLiteral("email"), QStringLiteral("email")},
    {QStringLiteral("传真"), QStringLiteral("fax")},      {QStringLiteral("备注"), QStringLiteral("remark")},
};

// Walks the area tree depth first, with one query per area. An area is appended before its
// children, so the list order and the depth together describe the tree. If area 1 has the child 7,
// the queries run for parents 0, 1 and 7, and the two items get depths 0 and 1. Children of an
// invisible area are not reached, even if they are visible themselves.
void addAreas(db::Connection& cn, qint32 parent, int depth, QList<AreaItem>& out) {
    const db::Recordset rows = cn.query(
        QStringLiteral("SELECT id, area FROM area WHERE visible = 1 AND topID = ? ORDER BY area"), {parent});
    for (const QVariantList& row : rows.visibleRows()) {
        QVariant name = row.at(1);
        out.append(AreaItem{row.at(0).toInt(), GetPY::addPYPrefix(name), depth});
        addAreas(cn, row.at(0).toInt(), depth + 1, out);
    }
}

}  // namespace

RecordSetup recordSetup(const QString& formName, const QString& caption) {
    RecordSetup setup;
    setup.formName = formName;
    setup.caption = caption;
    setup.toolbarCaption = QStringLiteral("客户资料");
    setup.fieldLists = 2;
    setup.listMargin = 150;
    setup.rtfHeight = 600;
    setup.designSize = QSize(7095, 4665);
    setup.lineFields = contactFields();
    setup.gridCaption = QStringLiteral(" 联系人资料");
    setup.gridColumnWidth = 900;
    // The title must be spelled as in contactFields, which supplies the line's cells.
    setup.gridColumnWidths = {{QStringLiteral("备注"), 1500}};
    setup.headerTable = QStringLiteral("customer");
    setup.lineTable = QStringLiteral("conactor");
    // This is the column by which loadContacts selects a customer's contacts.
    setup.lineParent = QStringLiteral("mainID");
    setup.listKey = QStringLiteral("cstList");
    return setup;
}

// The order is fixed by the SELECT in loadContacts, whose rows are added by position: id first,
// then name, position, phone and so on. A new column has to go into the same place in both, and
// into kContactColumns to be saved.
QList<db::Field> contactFields() {
    QList<db::Field> fields{db::Field{QStringLiteral("id"), db::adBigInt, 8}};
    for (const char* name : {"姓名", "职位", "电话", "地址", "邮编", "email", "传真"})
        fields << db::Field{QString::fromUtf8(name), db::adVarWChar, 50};
    fields << db::Field{QStringLiteral("备注"), db::adVarWChar, 200};
    return fields;
}

QList<AreaItem> showAreaList() {
    QList<AreaItem> items;
    try {
        // The walk starts at parent 0, the top level. If a query fails midway, the areas gathered
        // so far are still returned after the error is shown, so the list can be incomplete.
        addAreas(DE::cn(), 0, 0, items);
    } catch (const db::DbError& e) {
        mainClass::showError(e, QStringLiteral("showAreaList"));
    }
    return items;
}

void setDateStru(SuperList* list1, SuperList* list2) {
    // Edit events are switched off while the lists are built and are still off on return; a caller
    // that needs them has to switch them on.
    list1->setEditEventEnabled(false);
    list2->setEditEventEnabled(false);
    // The text limits are the defined sizes of the customer table's columns.
    const auto limit = formkit::textLimits(QStringLiteral("customer"));
    for (const auto& [caption, key] : kFields1)
        list1->append(caption, key, SuperList::kelText, QString(), limit(key));
    list2->append(QStringLiteral("客户区域"), QStringLiteral("area"), SuperList::kelcombo, QString(), 0,
                  false, true);
    list2->append(QStringLiteral("开户银行"), QStringLiteral("bank"), SuperList::kelText, QString(),
                  limit(QStringLiteral("bank")));
    list2->append(QStringLiteral("银行帐号"), QStringLiteral("bankCode"), SuperList::kelText, QString(),
                  limit(QStringLiteral("bankCode")));
    list2->append(QStringLiteral("当前状态"), QStringLiteral("active"), SuperList::kelcombo);
    list2->append(QStringLiteral("备    注"), QStringLiteral("remark"), SuperList::kelRtf);
    // Items are attached by element key, so the "active" and "area" elements must have been
    // appended before this point. The item marked true is 活动.
    list2->AddListItem(QStringLiteral("active"), QStringLiteral("1"), QStringLiteral("活动"), 0, true);
    list2->AddListItem(QStringLiteral("active"), QStringLiteral("0"), QStringLiteral("非活动"), 0, false);
    // The area id becomes the item's key as text, and headerValues turns it back into a number.
    // The depth from addAreas becomes the indent.
    for (const AreaItem& item : showAreaList())
        list2->AddListItem(QStringLiteral("area"), QString::number(item.id), item.text, qint16(item.indent),
                           false, SuperList::Folder_Open);
    list1->setLocked(false);
}

// True means the save may go on. The short name is trimmed only for this test; headerValues passes
// it on as typed.
bool checkData(SuperList* list1, qint32 id) {
    if (list1->getValueByKey(QStringLiteral("simpleName")).trimmed().isEmpty()) {
        ui::Messages::show(QStringLiteral("客户简称不能为空!"), ui::Buttons::OK, ui::Icon::Information);
        list1->setFocusByKey(QStringLiteral("simpleName"));
        return false;
    }
    // A customer that already exists is not refused outright: the user may answer Yes and keep it.
    // Any other answer puts the focus back on the short name and returns false.
    if (!mainClass::checkCstExist(list1->getValueByKey(QStringLiteral("name")),
                                  list1->getValueByKey(QStringLiteral("simpleName")), id))
        return true;
    if (ui::Messages::show(QStringLiteral("该客户已经存在，是否继续新增？"), ui::Buttons::YesNo,
                           ui::Icon::Question) == ui::AnswerYes)
        return true;
    list1->setFocusByKey(QStringLiteral("simpleName"));
    return false;
}

ColumnValues headerValues(SuperList* list1, SuperList* list2) {
    ColumnValues values;
    // Each name serves both as the element key in list1 and as the column name, so the two must
    // stay identical.
    for (const char* key :
         {"name", "simpleName", "eName", "address", "postCode", "chief", "phone", "fax", "http", "email"})
        values << qMakePair(QString::fromLatin1(key),
                            QVariant(list1->getValueByKey(QString::fromLatin1(key))));
    values << qMakePair(QStringLiteral("bank"), QVariant(list2->getValueByKey(QStringLiteral("bank"))));
    values << qMakePair(QStringLiteral("bankCode"),
                        QVariant(list2->getValueByKey(QStringLiteral("bankCode"))));
    // No area chosen is stored as 0, the value every reader takes for "no area".
    const QVariant area = formkit::storedKey(list2, QStringLiteral("area"));
    // An empty key converts to 0 and the key "12" to 12.
    values << qMakePair(QStringLiteral("area"), QVariant(area.toString().trimmed().toInt()));
    const QString remark = list2->getValueByKey(QStringLiteral("remark"));
    values << qMakePair(QStringLiteral("remark"), QVariant(remark));
    // The plain text is derived from the same string as the stored rich text, so the two columns
    // match after each save.
    values << qMakePair(QStringLiteral("remarkTxt"), QVariant(list2->RtfToText(remark)));
    values << qMakePair(QStringLiteral("visible"), QVariant(1));
    const QVariant active = list2->getComboKeyByKey(QStringLiteral("active"));
    // The item key is stored, not its caption: 活动 gives 1 and 非活动 gives 0. An empty key also gives
    // 0.
    values << qMakePair(QStringLiteral("active"), QVariant(qint16(active.toString().trimmed().toInt())));
    return values;
}

// Cells are looked up by title, so the order of kContactColumns may differ from that of the line.
// The line's id is not among the pairs, so the caller has to supply the row's identity itself.
ColumnValues contactValues(const db::Recordset& line) {
    ColumnValues values;
    for (const auto& [cell, column] : kContactColumns) {
        const QVariant v = line.value(cell);
        const QString text = v.isNull() ? QString() : v.toString().trimmed();
        // A cell that is null, empty or only blanks is stored as NULL; other text is stored
        // trimmed.
        values << qMakePair(column, text.isEmpty() ? QVariant() : QVariant(text));
    }
    return values;
}

void loadContacts(db::Recordset& lines, qint32 customerId) {
    const db::Recordset rows = DE::cn().query(
        QStringLiteral("SELECT id, name, position, phone, address, postCode, email, fax, remark "
                       "FROM conactor WHERE visible = 1 AND mainID = ? ORDER BY id"),
        {customerId});
    // Rows are appended to whatever `lines` already holds, so loading twice into the same
    // recordset would list the contacts twice. The recordset needs the layout of contactFields, as
    // values are placed by position.
    for (const QVariantList& row : rows.visibleRows())
        lines.addNew(row);
}

// The "active" element is not in either list and keeps its current choice. A field added to
// setDateStru must be added here too, or its old value would remain.
void clearFields(SuperList* list1, SuperList* list2) {
    for (const char* key :
         {"name", "simpleName", "eName", "address", "postCode", "chief", "phone", "fax", "http", "email"})
        list1->setValueByKey(QString::fromLatin1(key), QString());
    for (const char* key : {"area", "bank", "bankCode", "remark"})
        list2->setValueByKey(QString::fromLatin1(key), QString());
}

}  // namespace orvo::client::cstfields
