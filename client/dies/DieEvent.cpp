/*
 * Turns the description of a die event, a table name with a list of typed fields, into the entry,
 * edit and detail windows of that table. The dieevent functions walk the same field list to lay
 * out the items, fill, check, collect, load and print them, while the window classes at the end
 * choose which function to call and with which variant of the description. Items must be appended
 * before anything else runs, since the other functions address them by field key. The meaning of a
 * field kind is spread over branches in several of these functions, so a new kind has to be
 * considered in each.
 */
#include "client/dies/DieEvent.h"

#include "client/core/DE.h"
#include "client/core/MainClassData.h"
#include "client/core/var.h"
#include "client/forms/FormKit.h"
#include "client/reports/AutoReport.h"
#include "controls/SuperList.h"
#include "platform/db/Sql.h"
#include "platform/db/Values.h"
#include "platform/ui/Messages.h"

#include <QCoreApplication>

#include <algorithm>

namespace orvo::client {

using controls::SuperList;
using Kind = DieEventField::Kind;
using Check = DieEventField::Check;

namespace {

// These kinds store an id and show a name, so they are filled and read through the item's key.
// DieShown is left out on purpose of the test: its column holds a die id too, but its item is
// written as plain text.
bool keyed(const DieEventField& f) {
    return f.kind == Kind::Die || f.kind == Kind::Team;
}

// The name of a die or a team by id, live or not; empty when none.
QString nameOf(const DieEventField& f, const QVariant& id) {
    if (id.isNull() || !id.isValid())
        return {};
    // Any kind but Team is looked up among the dies, which lets DieShown fields share this lookup.
    const QString sql = f.kind != Kind::Team ? QStringLiteral("SELECT token FROM modelIn WHERE id = ?")
                                             : QStringLiteral("SELECT name FROM team WHERE id = ?");
    return formkit::cellText(DE::cn().scalar(sql + db::Sql::limit(1), {id}));
}

// The die of a kind that allows one live record per die, resolved inside the save: the die's row
// is locked (an update on both engines), then any other live record of the die refuses the save.
QVariant oneLiveRecord(const DieEventKind& kind, const QString& key, qint32 dieId, qint32 recordId) {
    // What is returned stands for the id until the save works it out. The lambda holds its own
    // copies of the table, message and key, because it runs after this call has returned.
    return resolvedValue([table = kind.table, message = kind.oneLivePerDie, key, dieId,
                          recordId](db::Connection& cn) {
        // Setting the column to itself changes no data; it makes a second save for the same die
        // wait until the first has ended. Without it both could count no other record and both be
        // written.
        cn.execute(QStringLiteral("UPDATE modelIn SET isOld = isOld WHERE id = ?"), {dieId});
        // The record being saved is left out by its id, so an edit does not collide with itself.
        const QVariant other =
            cn.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE visible = 1 AND modelID = ? AND id <> ?")
                          .arg(table),
                      {dieId, recordId});
        if (other.toInt() > 0)
            throw SaveRefused(message, 0, key);
        return QVariant(dieId);
    });
}

void refuse(SuperList* list, const QString& message, const QString& key) {
    ui::Messages::show(message, ui::Buttons::OK, ui::Icon::Information);
    list->setFocusByKey(key);
}

}  // namespace

namespace dieevent {

DieEventKind eventKind(const QString& table, const QString& sheetTitle, const QString& dieMessage) {
    DieEventKind k;
    k.table = table;
    // The table name serves as the list key unless the caller sets another one afterwards.
    k.listKey = table;
    k.dieMessage = dieMessage;
    k.sheetTitle = sheetTitle;
    return k;
}

DieEventField numberField() {
    return {QStringLiteral("单据编号"), QStringLiteral("formNo"), DieEventField::Kind::Text};
}

DieEventField dieField() {
    return {QStringLiteral("模具编号"), QStringLiteral("modelID"), DieEventField::Kind::Die};
}

// The remark is loaded and saved like other rich fields but stays off the printed sheet. Being
// rich, it fills two columns: remark with the formatted text and remarkTxt with the plain text.
DieEventField remarkField() {
    DieEventField f{QStringLiteral("备    注"), QStringLiteral("remark"), DieEventField::Kind::Rich};
    f.printed = false;
    return f;
}

DieEventField recorderField() {
    return {QStringLiteral("记 录 人"), QStringLiteral("madeBy"), DieEventField::Kind::Recorder};
}

// The pick is a query whose first column supplies the texts offered. When it is empty the item
// gets no list but still takes typed text.
DieEventField earlierField(const QString& caption, const QString& key, const QString& pick) {
    DieEventField f{caption, key, DieEventField::Kind::Earlier};
    f.pick = pick;
    return f;
}

// Works in two passes: the items are appended in field order, then the pick lists are filled. The
// edit event is switched off here and not switched on again, and resetFields, which the entry
// window calls next, restores only the state it finds.
void setDateStru(SuperList* list, const DieEventKind& kind, dierecord::DiePick pick) {
    list->setEditEventEnabled(false);
    const auto limit = formkit::textLimits(kind.table);
    // Read once, so that the date fields of one window all open on the same day.
    const QString today = mainClass::getServerDate();
    for (const DieEventField& f : kind.fields) {
        switch (f.kind) {
            case Kind::Text:
                list->append(f.caption, f.key, SuperList::kelText, f.proposal, limit(f.key));
                break;
            case Kind::Earlier:
                list->append(f.caption, f.key, SuperList::kelcombotext, f.proposal, limit(f.key));
                break;
            case Kind::Die:
                list->append(f.caption, f.key, SuperList::kelcombo);
                break;
            case Kind::DieShown:
                list->append(f.caption, f.key, SuperList::kelText, QString(), 0, true);
                break;
            case Kind::Team:
                list->append(f.caption, f.key, SuperList::kelcombo, QString(), 0, false, true);
                break;
            case Kind::Date:
                list->append(f.caption, f.key, SuperList::kelDate, today);
                break;
            case Kind::DayOrNone:
                list->append(f.caption, f.key, SuperList::kelDate, today, 0, false, false,
                             SuperList::Folder_Close, false, true);
                break;
            case Kind::Rich:
                list->append(f.caption, f.key, SuperList::kelRtf);
                break;
            case Kind::Recorder:
                list->append(f.caption, f.key, SuperList::kelText, var::userName, 0, true);
                break;
        }
    }
    for (const DieEventField& f : kind.fields) {
        db::Recordset rows;
        if (f.kind == Kind::Die)
            rows = dierecord::dieList(pick);
        else if (f.kind == Kind::Team)
            rows = DE::cn().query(
                QStringLiteral("SELECT id, name FROM team WHERE visible = 1 AND name <> '' ORDER BY id"));
        else if (f.kind == Kind::Earlier && !f.pick.isEmpty())
            rows = DE::cn().query(f.pick);
        else
            continue;
        for (const QVariantList& row : rows.visibleRows()) {
            // Rows for a die or a team carry the id in column 0 and the name in column 1; rows of
            // earlier texts have the text in column 0. A team row (7, "Night") thus becomes the
            // key "7" with the text "Night", while an earlier text is added with an empty key.
            const QString text = formkit::cellText(row.at(keyed(f) ? 1 : 0));
            if (text.trimmed().isEmpty())
                continue;
            list->AddListItem(f.key, keyed(f) ? row.at(0).toString() : QString(), text, 0, false,
                              f.kind == Kind::Team ? SuperList::Folder_Open : SuperList::Folder_Close);
        }
    }
    list->setLocked(false);
}

// Puts the fields into the state of a new record: no die or team chosen, today's date, the current
// user and each remaining field's proposal. The edit event is off meanwhile, so that filling in
// the fields is not taken for the user's typing.
void resetFields(SuperList* list, const DieEventKind& kind) {
    const bool gate = list->EditEventEnabled();
    list->setEditEventEnabled(false);
    for (const DieEventField& f : kind.fields) {
        if (keyed(f))
            list->setComboKeyByKey(f.key, QString());
        else if (f.kind == Kind::DieShown)
            list->setValueByKey(f.key, QString());
        else if (f.kind == Kind::Recorder)
            list->setValueByKey(f.key, var::userName);
        else if (f.kind == Kind::Date || f.kind == Kind::DayOrNone)
            list->setValueByKey(f.key, mainClass::getServerDate());
        else
            list->setValueByKey(f.key, f.proposal);
    }
    // Whatever the setters have queued is delivered while the edit event is still off; restoring
    // the event first would let it arrive as an edit.
    QCoreApplication::processEvents();
    list->setEditEventEnabled(gate);
}

// Unlike resetFields this proposes nothing: dates become null and even the recorder is blank.
void emptyFields(SuperList* list, const DieEventKind& kind) {
    const bool gate = list->EditEventEnabled();
    list->setEditEventEnabled(false);
    for (const DieEventField& f : kind.fields) {
        if (keyed(f))
            list->setComboKeyByKey(f.key, QString());
        else if (f.kind == Kind::Date || f.kind == Kind::DayOrNone)
            list->setValueByKey(f.key, QVariant());
        else
            list->setValueByKey(f.key, QString());
    }
    list->setEditEventEnabled(gate);
}

// Stops at the first field that fails, in field order, so the user gets one message at a time and
// the focus goes to the field it is about.
bool checkData(SuperList* list, const DieEventKind& kind, bool entry) {
    for (const DieEventField& f : kind.fields) {
        // In an edit, a field marked entryOnly passes whatever it holds.
        if (f.entryOnly && !entry)
            continue;
        const QString text = list->getValueByKey(f.key).trimmed();
        // A die must be chosen whatever the field's own check says, and the message comes from the
        // kind, not the field. A DieShown field does not come through here.
        if (f.kind == Kind::Die) {
            const QVariant chosen = formkit::storedKey(list, f.key);
            if (!chosen.isValid() || chosen.toString().trimmed().isEmpty()) {
                refuse(list, kind.dieMessage, f.key);
                return false;
            }
            continue;
        }
        // The text is already trimmed, so an item holding only blanks counts as empty: it passes
        // NumberOrBlank and fails Required.
        const bool failed =
            (f.check == Check::Number && !dierecord::isNumber(text)) ||
            (f.check == Check::NumberOrBlank && !text.isEmpty() && !dierecord::isNumber(text)) ||
            (f.check == Check::Required && text.isEmpty());
        if (failed) {
            refuse(list, f.message, f.key);
            return false;
        }
    }
    return true;
}

// Collects the column and value pairs for a save. It does not check the input itself, so checkData
// has to have passed first; text that is no number would otherwise be written as null without a
// word.
ColumnValues values(SuperList* list, const DieEventKind& kind, qint32 recordId) {
    ColumnValues out;
    for (const DieEventField& f : kind.fields) {
        const QString text = list->getValueByKey(f.key);
        switch (f.kind) {
            case Kind::Die:
            case Kind::Team: {
                const QVariant chosen = formkit::storedKey(list, f.key);
                // The key is text, so " 12 " becomes 12. With nothing chosen the value is null,
                // which clears the column.
                const QVariant id = chosen.isValid() && !chosen.toString().trimmed().isEmpty()
                                        ? QVariant(chosen.toString().trimmed().toInt())
                                        : QVariant();
                // A message in oneLivePerDie is what turns the rule on; kinds without one write
                // the plain id.
                if (f.kind == Kind::Die && !kind.oneLivePerDie.isEmpty() && !id.isNull())
                    out << qMakePair(f.key, oneLiveRecord(kind, f.key, id.toInt(), recordId));
                else
                    out << qMakePair(f.key, id);
                break;
            }
            // No pair is produced, so an edit cannot alter the die of the stored record.
            case Kind::DieShown:
                break;
            case Kind::Date:
            case Kind::DayOrNone:
                out << qMakePair(f.key, text.trimmed().isEmpty() ? QVariant() : QVariant(text));
                break;
            case Kind::Rich:
                out << qMakePair(f.key, QVariant(text));
                out << qMakePair(f.key + QStringLiteral("Txt"), QVariant(list->RtfToText(text)));
                break;
            case Kind::Recorder:
                // The user who saves is written, not the name on show, so an edit replaces the
                // recorder loaded with the record.
                out << qMakePair(f.key, QVariant(var::userName));
                break;
            // Text and Earlier fields end up here. A checked number is written as a number, and
            // the plain twin, where asked for, goes to the key with Txt added.
            default:
                if (f.check == Check::Number || f.check == Check::NumberOrBlank) {
                    const std::optional<double> n = db::values::parseNumber(text.trimmed());
                    out << qMakePair(f.key, n ? QVariant(*n) : QVariant());
                } else {
                    out << qMakePair(f.key, QVariant(text));
                }
                if (f.plainTwin)
                    out << qMakePair(f.key + QStringLiteral("Txt"), QVariant(list->RtfToText(text)));
        }
    }
    // loadFields and the count in oneLiveRecord look only at rows with visible = 1, so a record
    // written without it would not be found by either.
    out << qMakePair(QStringLiteral("visible"), QVariant(1));
    return out;
}

// Returns false when no live row has the id, and then leaves both the fields and the caption
// untouched.
bool loadFields(SuperList* list, const DieEventKind& kind, qint32 id, QString* captionText) {
    const db::Recordset row = DE::cn().query(
        QStringLiteral("SELECT * FROM %1 WHERE visible = 1 AND id = ?").arg(kind.table) + db::Sql::limit(1),
        {id});
    if (row.recordCount() == 0)
        return false;
    // The lock decides how values are shown, so the caller sets it before loading: the edit window
    // unlocks the list, the detail window locks it.
    const bool locked = list->Locked();
    for (const DieEventField& f : kind.fields) {
        const QVariant v = row.value(f.key);
        if (keyed(f)) {
            if (locked) {  // a detail window shows the name
                list->setValueByKey(f.key, nameOf(f, v));
                continue;
            }
            // A die or team no longer live is kept under its name, so that the record keeps it.
            const QString name = v.isNull() ? QString() : nameOf(f, v);
            // When an id has no row left to name it, the id itself is shown: 57 appears as "57"
            // and remains the key, so the next save writes it back. A null id shows as blank.
            formkit::showStoredKey(list, f.key, v, name.isEmpty() && !v.isNull() ? v.toString() : name);
        } else if (f.kind == Kind::DieShown) {
            list->setValueByKey(f.key, nameOf(f, v));
        } else if (f.kind == Kind::Recorder || f.kind == Kind::Rich) {
            list->setValueByKey(f.key, mainClass::nullToEmpty(v));
        } else if ((f.kind == Kind::Date || f.kind == Kind::DayOrNone) && !locked) {
            // Only an unlocked list has date items to take the value itself. In the detail window
            // dates are text items and get formatted text in the last branch.
            list->setValueByKey(f.key, v);
        } else {
            list->setValueByKey(f.key, formkit::cellText(v));
        }
    }
    *captionText = formkit::cellText(row.value(kind.captionKey));
    // A caption taken from a die or team column would be a bare id, so the name replaces it.
    for (const DieEventField& f : kind.fields)
        if (keyed(f) && f.key == kind.captionKey)
            *captionText = nameOf(f, row.value(f.key));
    return true;
}

// Prints what the items hold at the moment, without reading the record again, so unsaved typing
// appears on the sheet.
void printSheet(SuperList* list, const DieEventKind& kind) {
    AutoReport job;
    job.sKeyWidth = qint16(kind.sheetKeyWidth);
    job.title = kind.sheetTitle;
    job.formCaption = QStringLiteral("打印预览");
    job.ColCount = 1;
    // These point into kind.fields, so sorting them leaves the order of the kind itself alone.
    QList<const DieEventField*> printed;
    for (const DieEventField& f : kind.fields)
        if (f.printed && f.kind != Kind::Recorder)
            printed << &f;
    if (!kind.sheetOrder.isEmpty())
        std::stable_sort(printed.begin(), printed.end(), [&](const DieEventField* a, const DieEventField* b) {
            // A key missing from sheetOrder has index -1 and comes before the listed ones. With
            // the order b, a and the fields a, x, b the sheet shows x, b, a; the stable sort keeps
            // several unlisted fields in field order.
            return kind.sheetOrder.indexOf(a->key) < kind.sheetOrder.indexOf(b->key);
        });
    for (const DieEventField* f : printed) {
        const QString value = list->getValueByKey(f->key);
        job.AddHeadItem(f->caption, f->kind == Kind::Rich ? list->RtfToText(value) : value);
    }
    job.ShowReport();
}

}  // namespace dieevent

namespace {

// The part of the setup the three windows share. The detail window uses it as it is; entrySetup
// and editSetup each add one setting.
RecordSetup eventSetup(const DieEventKind& kind, const QString& formName, const QString& caption) {
    RecordSetup setup = dierecord::recordSetup(formName, caption, 600);
    setup.captionWidth = kind.captionWidth;
    setup.headerTable = kind.table;
    setup.listKey = kind.listKey;
    return setup;
}

}  // namespace

namespace {

RecordSetup entrySetup(const DieEventKind& kind, const QString& formName, const QString& caption) {
    RecordSetup setup = eventSetup(kind, formName, caption);
    setup.menuPrint = true;
    return setup;
}

}  // namespace

DieEventAdd::DieEventAdd(const DieEventKind& kind, const QString& formName, const QString& caption,
                         QWidget* parent)
    : EntryForm(entrySetup(kind, formName, caption), parent), m_kind(kind) {}

void DieEventAdd::buildFields() {
    dieevent::setDateStru(SuperList1, m_kind, m_kind.entryPick);
    dieevent::resetFields(SuperList1, m_kind);
}

bool DieEventAdd::checkData() {
    return dieevent::checkData(SuperList1, m_kind, true);
}

ColumnValues DieEventAdd::headerValues() {
    return dieevent::values(SuperList1, m_kind, id);
}

void DieEventAdd::clearData() {
    dieevent::resetFields(SuperList1, m_kind);
}

void DieEventAdd::printRecord() {
    dieevent::printSheet(SuperList1, m_kind);
}

namespace {

// The kind as an edit or detail window has it: its fields in the review order, and the die shown
// only where the edit window keeps it.
DieEventKind reviewKind(const DieEventKind& kind) {
    DieEventKind out = kind;
    if (!kind.reviewOrder.isEmpty())
        std::stable_sort(out.fields.begin(), out.fields.end(),
                         [&](const DieEventField& a, const DieEventField& b) {
                             // As on the printed sheet, a field that reviewOrder does not name
                             // gets -1 and moves to the front.
                             return kind.reviewOrder.indexOf(a.key) < kind.reviewOrder.indexOf(b.key);
                         });
    // Changing the kind of the field is enough to fix the die: checkData no longer asks for one,
    // values no longer writes it and loadFields shows its name as text.
    if (kind.editKeepsDie)
        for (DieEventField& f : out.fields)
            if (f.kind == Kind::Die)
                f.kind = Kind::DieShown;
    return out;
}

RecordSetup editSetup(const DieEventKind& kind, const QString& formName, const QString& caption) {
    RecordSetup setup = eventSetup(kind, formName, caption);
    setup.recordCaptionNamesRecord = !kind.editCaptionBare;
    return setup;
}

}  // namespace

// The base is constructed before m_kind, so its setup comes from the kind passed in. That does no
// harm, as the setup uses neither the field order nor the field kinds that reviewKind changes.
DieEventEdit::DieEventEdit(const DieEventKind& kind, const QString& formName, const QString& caption,
                           QWidget* parent)
    : EditForm(editSetup(kind, formName, caption), caption + QStringLiteral("-记录已被删除!"), false, parent),
      m_kind(reviewKind(kind)) {}

void DieEventEdit::buildFields() {
    // The entry window offers the dies of the kind's entryPick instead. Where the die is only
    // shown, no die list is read at all.
    dieevent::setDateStru(SuperList1, m_kind, dierecord::DiePick::All);
}

bool DieEventEdit::loadRecord(qint32 recordId, QString* captionText) {
    // showMissing leaves the list locked, and loadFields sets keys only on an unlocked one.
    // Without this step, a record loaded after a missing one would show names with no keys behind
    // them to save.
    SuperList1->setLocked(false);
    return dieevent::loadFields(SuperList1, m_kind, recordId, captionText);
}

void DieEventEdit::showMissing() {
    if (m_kind.editMissing == DieEventKind::Missing::Empty)
        dieevent::emptyFields(SuperList1, m_kind);
    else
        dieevent::resetFields(SuperList1, m_kind);
    // Locked last, once the fields are filled, so that nothing can be typed where there is no
    // record.
    SuperList1->setLocked(true);
}

bool DieEventEdit::checkData() {
    return dieevent::checkData(SuperList1, m_kind, false);
}

ColumnValues DieEventEdit::headerValues() {
    // Passing the id of the record shown keeps the one-live-record rule from counting that record
    // against itself.
    return dieevent::values(SuperList1, m_kind, shownId());
}

void DieEventEdit::printRecord() {
    // Only the answer Stay gives up the printing; after any other the sheet is made from what the
    // items then hold.
    if (m_kind.editAsksBeforePrint && isChanged() &&
        askSaveChanges(QStringLiteral("打印之前是否保存所做的修改?"), [this] { return doSave(); }) ==
            Settled::Stay)
        return;
    dieevent::printSheet(SuperList1, m_kind);
}

DieEventDetail::DieEventDetail(const DieEventKind& kind, const QString& formName, const QString& caption,
                               QWidget* parent)
    : DetailForm(eventSetup(kind, formName, caption), caption + QStringLiteral("-记录已被删除!"), parent),
      m_kind(reviewKind(kind)) {}

// Does without setDateStru: nothing is picked here, so no lists are read, and dies, teams and
// dates are all plain text items. That works only while the list is locked, since loadFields would
// otherwise treat them as pick and date items.
void DieEventDetail::buildFields() {
    for (const DieEventField& f : m_kind.fields)
        SuperList1->append(f.caption, f.key, f.kind == Kind::Rich ? SuperList::kelRtf : SuperList::kelText);
    SuperList1->setLocked(true);
}

bool DieEventDetail::loadRecord(qint32 recordId, QString* captionText) {
    SuperList1->setLocked(true);
    return dieevent::loadFields(SuperList1, m_kind, recordId, captionText);
}

void DieEventDetail::showMissing() {
    // The server is asked for the date only when proposals are wanted. Otherwise every field is
    // blanked, and a die or team stays blank in both cases.
    const bool proposed = m_kind.detailMissing == DieEventKind::Missing::Proposed;
    const QString today = proposed ? mainClass::getServerDate() : QString();
    for (const DieEventField& f : m_kind.fields) {
        QString text;
        if (proposed) {
            if (f.kind == Kind::Date || f.kind == Kind::DayOrNone)
                text = today;
            else if (f.kind == Kind::Recorder)
                text = var::userName;
            else if (!keyed(f) && f.kind != Kind::DieShown)
                text = f.proposal;
        }
        SuperList1->setValueByKey(f.key, text);
    }
}

bool DieEventDetail::doPrint() {
    // Only a record shown live prints: one voided meanwhile would print as an empty sheet.
    if (!isShowingLive()) {
        ui::Messages::show(QStringLiteral("该记录已被其它用户删除!"), ui::Buttons::OK, ui::Icon::Information,
                           QString(), 0, this);
        return false;
    }
    dieevent::printSheet(SuperList1, m_kind);
    return true;
}

}  // namespace orvo::client
