/*
 * Holds what the windows for the die register modelIn share: building the field list, filling it,
 * checking it, turning it into columns, printing it, and the queries that list dies. setDateStru
 * has to run first, since the other field functions address fields by the keys it appends. On a
 * save, checkData or checkShared comes before recordValues or sharedValues, which turn unreadable
 * numbers into Null without a message. Some drop-down texts carry a GetPY prefix on screen: it is
 * added when lists are filled or a row is loaded, and removed again for storing and printing.
 */
#include "client/dies/DieRecord.h"

#include "client/core/Administrator.h"
#include "client/core/DE.h"
#include "client/core/GetPY.h"
#include "client/core/MainClassData.h"
#include "client/core/var.h"
#include "client/forms/FormKit.h"
#include "client/reports/AutoReport.h"
#include "controls/SuperList.h"
#include "database/Schema.h"
#include "platform/db/Sql.h"
#include "platform/db/Values.h"
#include "platform/ui/Messages.h"

#include <QCoreApplication>

namespace orvo::client::dierecord {

using controls::SuperList;

namespace {

const QString kToken = QStringLiteral("token");

// Every field of the die record: caption, key, and whether a batch shares it.
struct FieldDef {
    const char* caption;
    const char* key;
    bool shared;
};
// The row order is the order of the fields in the window and on the printed sheet. Each key is
// also the column name in modelIn. resetFields, loadFields and sharedValues name their keys
// themselves, so a new field has to be added there as well.
const FieldDef kFields[] = {
    {"模具编号", "token", false},   {"系   列", "catLog", true},  {"已通过量(t)", "pinchWeight", false},
    {"制造单位", "madeCorp", true}, {"进模日期", "inDate", true}, {"验 货 人", "checkPsn", true},
    {"材    料", "metal", true},    {"规    格", "gauge", true},  {"模 孔 数", "holeNum", true},
    {"货    位", "posID", true},    {"记 录 人", "madeBy", true}, {"备    注", "remark", true},
};

// Keys are plain ASCII, so Latin-1 is enough; the captions are Chinese and go through fromUtf8
// instead.
QString key(const char* k) {
    return QString::fromLatin1(k);
}

// Only reports and moves the focus to the field; the caller must still return false to stop the
// save.
void refuse(SuperList* list, const QString& message, const QString& field) {
    ui::Messages::show(message, ui::Buttons::OK, ui::Icon::Information);
    list->setFocusByKey(field);
}

// Adds the items of one pick list: every row's first column (or `textColumn`), blanks skipped.
void fillList(SuperList* list, const QString& element, const QString& sql, bool prefix, int image,
              bool keyed = false) {
    // A keyed query must return the id first and the text second; an unkeyed one needs only the
    // text, and its items get an empty key.
    const db::Recordset rows = DE::cn().query(sql);
    for (const QVariantList& row : rows.visibleRows()) {
        QVariant text = mainClass::nullToEmpty(row.at(keyed ? 1 : 0));
        // The queries filter out Null but not blank text, so blanks are dropped here.
        if (text.toString().trimmed().isEmpty())
            continue;
        const QString shown = prefix ? GetPY::addPYPrefix(text) : text.toString();
        list->AddListItem(element, keyed ? row.at(0).toString() : QString(), shown, 0, false, image);
    }
}

// Blank or unreadable text gives an invalid QVariant, which is stored as Null: " 12 " becomes 12,
// "abc" becomes Null.
QVariant numberOrNull(const QString& text) {
    const std::optional<double> n = db::values::parseNumber(text.trimmed());
    return n ? QVariant(*n) : QVariant();
}

}  // namespace

RecordSetup recordSetup(const QString& formName, const QString& caption, int rtfHeight) {
    RecordSetup setup;
    setup.formName = formName;
    setup.caption = caption;
    setup.fieldLists = 1;
    setup.listMargin = 150;
    setup.captionWidth = 1000;
    setup.rtfHeight = rtfHeight;
    setup.designSize = QSize(6000, 6900);
    setup.headerTable = QStringLiteral("modelIn");
    setup.listKey = QStringLiteral("modelIn");
    return setup;
}

void setDateStru(SuperList* list, Fields fields) {
    // Edit events stay off when this function returns, whereas resetFields puts back the state it
    // found.
    list->setEditEventEnabled(false);
    // The text limits are the defined sizes of the register's columns.
    const auto limit = formkit::textLimits(QStringLiteral("modelIn"));
    // Asked for once, before the loop, and used as the initial entry date.
    const QString today = mainClass::getServerDate();
    for (const FieldDef& f : kFields) {
        if (fields == Fields::Batch && !f.shared)
            continue;
        const QString k = key(f.key);
        const QString caption = QString::fromUtf8(f.caption);
        if (k == QLatin1String("catLog") || k == QLatin1String("checkPsn"))
            list->append(caption, k, SuperList::kelcombo, QString(), 0, false, true);
        else if (k == QLatin1String("posID"))
            list->append(caption, k, SuperList::kelcombo, QString(), 0, false, true, SuperList::Folder_Close);
        else if (k == QLatin1String("madeCorp") || k == QLatin1String("metal") || k == QLatin1String("gauge"))
            list->append(caption, k, SuperList::kelcombotext, QString(), limit(k));
        else if (k == QLatin1String("inDate"))
            list->append(caption, k, SuperList::kelDate, today);
        else if (k == QLatin1String("madeBy"))
            list->append(caption, k, SuperList::kelText, var::userName, 0, true);
        else if (k == QLatin1String("remark"))
            list->append(caption, k, SuperList::kelRtf);
        else if (k == kToken)
            list->append(caption, k, SuperList::kelText, QString(), limit(k));
        else
            list->append(caption, k, SuperList::kelText, QStringLiteral("0"));
    }
    // The lists are filled after the loop because AddListItem finds its field by key.
    fillList(list, QStringLiteral("catLog"),
             QStringLiteral(
                 "SELECT catLog FROM modelCatlog WHERE visible = 1 AND catLog IS NOT NULL ORDER BY catLog"),
             true, SuperList::Folder_Open);
    // These three lists carry no prefix, and sharedValues stores their text as shown. The prefix
    // flag here and the choice between text and unprefixed there must agree, or prefixes end up in
    // the table.
    for (const char* column : {"madeCorp", "metal", "gauge"})
        fillList(list, key(column), earlierValues("modelIn", column), false, SuperList::Folder_Close);
    // The only keyed list here: the item key is the position's id, which is what gets stored,
    // while the name is just shown.
    fillList(list, QStringLiteral("posID"),
             QStringLiteral("SELECT id, pos FROM sto_Pos WHERE visible = 1 AND pos IS NOT NULL ORDER BY pos"),
             true, SuperList::Folder_Close, true);
    fillList(list, QStringLiteral("checkPsn"), personNames(), true, SuperList::Folder_Open);
    list->setLocked(false);
}

void resetFields(SuperList* list, Fields fields) {
    // Remembers the caller's setting, so a reset made while events are already off does not turn
    // them on.
    const bool gate = list->EditEventEnabled();
    list->setEditEventEnabled(false);
    for (const char* k : {"token", "catLog", "madeCorp", "inDate", "checkPsn", "metal", "gauge",
                          "pinchWeight", "holeNum", "posID", "madeBy", "remark"}) {
        const QString field = key(k);
        // A batch list has no number and no throughput field, as setDateStru skips both.
        if (fields == Fields::Batch && (field == kToken || field == QLatin1String("pinchWeight")))
            continue;
        if (field == QLatin1String("pinchWeight") || field == QLatin1String("holeNum"))
            list->setValueByKey(field, QStringLiteral("0"));
        else if (field == QLatin1String("madeBy"))
            list->setValueByKey(field, var::userName);
        else if (field == QLatin1String("posID"))
            list->setComboKeyByKey(field, QString());
        else if (field != QLatin1String("inDate"))  // the date keeps the day last shown
            list->setValueByKey(field, QString());
    }
    // Pending events are handled while edit events are still off; restoring the gate first would
    // let them run with it open.
    QCoreApplication::processEvents();
    list->setEditEventEnabled(gate);
}

// Uses the same trimming and parser as numberOrNull, so text that passes here is stored as a
// number and not as Null.
bool isNumber(const QString& text) {
    return db::values::parseNumber(text.trimmed()).has_value();
}

// Covers the fields a batch has too, so it does not touch the die number or the throughput. It
// stops at the first failure, so the user sees one message at a time.
bool checkShared(SuperList* list) {
    if (list->getValueByKey(QStringLiteral("catLog")).trimmed().isEmpty()) {
        refuse(list, QStringLiteral("请选择系列!"), QStringLiteral("catLog"));
        return false;
    }
    if (!isNumber(list->getValueByKey(QStringLiteral("holeNum")))) {
        refuse(list, QStringLiteral("模孔数应为数字!"), QStringLiteral("holeNum"));
        return false;
    }
    return true;
}

bool checkData(SuperList* list, qint32 id) {
    const QString token = list->getValueByKey(kToken);
    if (token.trimmed().isEmpty()) {
        refuse(list, QStringLiteral("模具编号不能为空!"), kToken);
        return false;
    }
    bool failed = false;
    // A true result blocks the save in both cases. With failed set, the message about an existing
    // die is left out, because the lookup did not establish a duplicate.
    if (mainClass::checkModelExist(token, id, &failed)) {
        if (!failed)
            refuse(list, token + QStringLiteral("模具已经存在!"), kToken);
        return false;
    }
    if (!checkShared(list))
        return false;
    const QString weight = list->getValueByKey(QStringLiteral("pinchWeight"));
    // A blank throughput is accepted and stored as Null, unlike the hole count, which checkShared
    // requires to be a number.
    if (!weight.trimmed().isEmpty() && !isNumber(weight)) {
        refuse(list, QStringLiteral("已通过量应为数字!"), QStringLiteral("pinchWeight"));
        return false;
    }
    return true;
}

// Every save through here writes the current user as madeBy, whatever the locked field shows, and
// sets visible and isOld to 1. The rich remark is stored twice, as it is and as plain text in
// remarkTxt.
ColumnValues sharedValues(SuperList* list) {
    auto text = [list](const char* k) { return QVariant(list->getValueByKey(key(k))); };
    auto unprefixed = [list](const char* k) {
        return QVariant(GetPY::removePYPrefix(list->getValueByKey(key(k))));
    };
    // A blank date must become Null rather than an empty string.
    const QString date = list->getValueByKey(QStringLiteral("inDate"));
    // Takes the chosen item's key, not its text; a missing or blank key is stored as Null.
    const QVariant pos = formkit::storedKey(list, QStringLiteral("posID"));
    const QString remark = list->getValueByKey(QStringLiteral("remark"));
    return {
        {QStringLiteral("inDate"), date.trimmed().isEmpty() ? QVariant() : QVariant(date)},
        {QStringLiteral("madeCorp"), text("madeCorp")},
        {QStringLiteral("catLog"), unprefixed("catLog")},
        {QStringLiteral("checkPsn"), unprefixed("checkPsn")},
        {QStringLiteral("metal"), text("metal")},
        {QStringLiteral("gauge"), text("gauge")},
        {QStringLiteral("holeNum"), numberOrNull(list->getValueByKey(QStringLiteral("holeNum")))},
        {QStringLiteral("posID"), pos.isValid() && !pos.toString().trimmed().isEmpty()
                                      ? QVariant(pos.toString().trimmed().toInt())
                                      : QVariant()},
        {QStringLiteral("madeBy"), QVariant(var::userName)},
        {QStringLiteral("remark"), QVariant(remark)},
        {QStringLiteral("remarkTxt"), QVariant(list->RtfToText(remark))},
        {QStringLiteral("visible"), QVariant(1)},
        {QStringLiteral("isOld"), QVariant(1)},
    };
}

ColumnValues recordValues(SuperList* list) {
    ColumnValues values{{kToken, QVariant(list->getValueByKey(kToken).trimmed())}};
    values << sharedValues(list);
    // Counts from the end: the token and 13 shared columns make 14, so the throughput goes in at
    // index 8, between holeNum and posID. Columns added to sharedValues after holeNum shift that
    // place.
    values.insert(values.size() - 6, {QStringLiteral("pinchWeight"),
                                      numberOrNull(list->getValueByKey(QStringLiteral("pinchWeight")))});
    return values;
}

void loadFields(SuperList* list, const db::Recordset& row) {
    auto text = [&row](const char* k) { return formkit::cellText(row.value(key(k))); };
    for (const char* k : {"token", "pinchWeight", "madeCorp", "metal", "gauge", "holeNum", "madeBy"})
        list->setValueByKey(key(k), text(k));
    // Both are stored without prefix, so it is put back to match the texts of the list items.
    for (const char* k : {"catLog", "checkPsn"}) {
        QVariant v = mainClass::nullToEmpty(row.value(key(k)));
        list->setValueByKey(key(k), GetPY::addPYPrefix(v));
    }
    list->setValueByKey(QStringLiteral("inDate"), row.value(QStringLiteral("inDate")));
    // A position retired since is kept under its name.
    const QVariant pos = row.value(QStringLiteral("posID"));
    // Stays empty when the die has no position, and the query is skipped. The lookup has no test
    // of visible, unlike the list filled in setDateStru, so a retired position still yields its
    // name.
    QVariant posName;
    if (!pos.isNull())
        posName = DE::cn().scalar(QStringLiteral("SELECT pos FROM sto_Pos WHERE id = ?"), {pos});
    formkit::showStoredKey(list, QStringLiteral("posID"), pos, GetPY::addPYPrefix(posName));
    list->setValueByKey(QStringLiteral("remark"),
                        mainClass::nullToEmpty(row.value(QStringLiteral("remark"))));
}

// Empties the fields completely, while resetFields prepares a new record with "0" in the numbers,
// the user as recorder and the date left alone.
void clearFields(SuperList* list) {
    for (const FieldDef& f : kFields) {
        if (key(f.key) == QLatin1String("posID"))
            list->setComboKeyByKey(key(f.key), QString());
        else if (key(f.key) == QLatin1String("inDate"))
            list->setValueByKey(key(f.key), QVariant());  // a null value empties a date field
        else
            list->setValueByKey(key(f.key), QString());
    }
}

// Works from ready caption and value pairs and prints them in the order given, so it needs no
// field list.
void printSheet(const SheetItems& items) {
    AutoReport job;
    job.sKeyWidth = 1800;
    job.title = QStringLiteral("进模记录单");
    job.formCaption = QStringLiteral("打印预览");
    job.ColCount = 1;
    for (const auto& [caption, value] : items)
        job.AddHeadItem(caption, value);
    job.ShowReport();
}

// Leaves out recorder and remark, so ten of the twelve fields reach the sheet, in kFields order
// and without prefixes.
SheetItems sheetItems(SuperList* list) {
    SheetItems items;
    for (const FieldDef& f : kFields) {
        const QString k = key(f.key);
        if (k == QLatin1String("madeBy") || k == QLatin1String("remark"))
            continue;
        QString value = list->getValueByKey(k);
        if (k == QLatin1String("catLog") || k == QLatin1String("checkPsn") || k == QLatin1String("posID"))
            value = GetPY::removePYPrefix(value);
        items << qMakePair(QString::fromUtf8(f.caption), value);
    }
    return items;
}

// Returns statement text only; the administrator condition is placed inside the WHERE clause, so
// it must be a complete SQL condition.
QString personNames() {
    return QStringLiteral(
               "SELECT name FROM person WHERE visible = 1 AND %1 AND name IS NOT NULL ORDER BY name")
        .arg(administrator::notAdministrator());
}

// Table and column names cannot be bound as parameters and go straight into the text, so pass only
// fixed names. For "modelFix" and "bug" it selects the distinct live values of bug, sorted.
QString earlierValues(const char* table, const char* column) {
    return QStringLiteral("SELECT DISTINCT %2 FROM %1 WHERE visible = 1 AND %2 IS NOT NULL ORDER BY %2")
        .arg(QLatin1String(table), QLatin1String(column));
}

// Ends inside the WHERE clause, without an ORDER BY, so that callers can append further conditions
// and their own order. Each part of the throughput counts as 0 when Null: 5 and Null give 5, not
// Null.
QString derivedRows() {
    using db::Sql::as;
    // Every value is the die's own row: the throughput is its stored sum, the position's name and
    // the scrap state and date are kept on it by the rules, so that a page of the rows costs a
    // page and each order the browser offers has its index.
    return QStringLiteral("SELECT modelIn.id, ") +
           as(QStringLiteral("modelIn.token"), QStringLiteral("模具编号")) + QStringLiteral(", ") +
           as(QStringLiteral("modelIn.inDate"), QStringLiteral("进模日期")) + QStringLiteral(", ") +
           as(QStringLiteral("modelIn.holeNum"), QStringLiteral("模孔数")) + QStringLiteral(", ") +
           as(QStringLiteral("modelIn.madeCorp"), QStringLiteral("制造单位")) + QStringLiteral(", ") +
           as(QStringLiteral("modelIn.metal"), QStringLiteral("材料")) + QStringLiteral(", ") +
           as(QStringLiteral("modelIn.catLog"), QStringLiteral("系列")) + QStringLiteral(", ") +
           as(QStringLiteral("modelIn.gauge"), QStringLiteral("规格")) + QStringLiteral(", ") +
           as(QStringLiteral("coalesce(modelIn.pinchWeight, 0) + coalesce(modelIn.usedWeight, 0)"),
              QStringLiteral("通过量")) +
           QStringLiteral(", ") + as(QStringLiteral("modelIn.posName"), QStringLiteral("货位")) +
           QStringLiteral(", ") + as(database::dieScrappedText(), QStringLiteral("是否报废")) +
           QStringLiteral(", ") + as(QStringLiteral("modelIn.scrapDate"), QStringLiteral("报废日期")) +
           QStringLiteral(" FROM modelIn WHERE modelIn.visible = 1");
}

// The condition must be empty or begin with " AND ", since it is added directly behind the
// existing WHERE. The id settles the order of equal die numbers.
QString derivedSql(const QString& where) {
    return derivedRows() + where + QStringLiteral(" ORDER BY modelIn.token, modelIn.id");
}

// For All the scrap condition stays empty. The id in keep is returned in addition, even when that
// die is voided or scrapped, so an edit window can still show the die its record holds.
db::Recordset dieList(DiePick pick, qint32 keep) {
    db::Connection& cn = DE::cn();
    QString scrap;
    // Only a scrap date already past excludes the die: one scrapped as of a later day is still
    // offered, and so is one whose scrap record has no date. NoScrap excludes both.
    if (pick == DiePick::NotScrapped)
        scrap = QStringLiteral(
                    " AND NOT EXISTS (SELECT 1 FROM modelReject WHERE modelReject.modelID = modelIn.id "
                    "AND modelReject.visible = 1 AND modelReject.rejectDate < ") +
                db::Sql::now(cn.engine()) + QStringLiteral(")");
    else if (pick == DiePick::NoScrap)
        scrap = QStringLiteral(
            " AND NOT EXISTS (SELECT 1 FROM modelReject WHERE modelReject.modelID = modelIn.id "
            "AND modelReject.visible = 1)");
    // The brackets keep the scrap condition with the other tests; without them the grouping around
    // OR would no longer be plain. A keep that matches no id adds no row.
    return cn.query(QStringLiteral("SELECT id, token FROM modelIn WHERE (visible = 1 AND token IS NOT NULL "
                                   "AND trim(token) <> ''") +
                        scrap + QStringLiteral(") OR id = ? ORDER BY token, id"),
                    {keep});
}

}  // namespace orvo::client::dierecord
