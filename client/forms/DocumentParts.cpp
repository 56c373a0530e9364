/*
 * Drives a document form from a DocumentKind description, so that fields, grid columns, checks and
 * written columns are data rather than code per form. The role (Entry, Edit or Detail) picks
 * captions, columns and the queries that fill the form. The field lists are built first, as
 * setting values and loading find a field by its key, and setupGrid prepares the line grid and its
 * pick lists. On saving, checkData judges what is on screen, then headerValues and lineValues turn
 * it into column and value pairs, some resolved only when they are written. Field lists, line
 * store and grid belong to the RecordForm and are shared with it, so edits, totals and printing
 * work on the same live data.
 */
#include "client/forms/DocumentParts.h"

#include "client/core/DE.h"
#include "client/core/GetPY.h"
#include "client/core/MainClassData.h"
#include "client/core/MainClassUi.h"
#include "client/core/var.h"
#include "client/forms/CustomerStep.h"
#include "client/forms/FormKit.h"
#include "client/reports/AutoReport.h"
#include "controls/SuperList.h"
#include "platform/db/Sql.h"
#include "platform/db/Values.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/DropDown.h"
#include "platform/ui/Messages.h"

#include <QComboBox>

#include <cmath>
#include <limits>

namespace orvo::client {

using controls::SuperList;

namespace {

// Zero is not blank and neither is a text of spaces: only a null, an invalid value or an empty
// string counts. Callers that want spaces treated as missing trim first.
bool isBlank(const QVariant& v) {
    return v.isNull() || !v.isValid() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

// The name behind a pick-list text, without the pinyin initial its list gave it: also when the
// user has switched initials off since the list was read ("Z|张三" is still 张三's entry then).
QString withoutInitial(QString text) {
    // With initials switched on, GetPY does the stripping. Otherwise the prefix goes only if it is
    // the initial the name itself would get: "Z|张三" becomes 张三 when getFirstPY gives "Z", while a
    // name that merely has "|" as its second character stays whole.
    if (var::autoPy)
        return GetPY::removePYPrefix(text);
    if (text.size() > 2 && text.at(1) == QLatin1Char('|')) {
        QString name = text.mid(2);
        if (GetPY::getFirstPY(name) == text.left(1))
            return name;
    }
    return text;
}

void showInfo(const QString& message) {
    ui::Messages::show(message, ui::Buttons::OK, ui::Icon::Information);
}

QString heldColumn(const DocField& f) {
    return QStringLiteral("__held_") + f.key;
}

// Accepts a null stock list and answers false, so callers may dereference the list once this has
// returned true.
bool isStockPick(const StockPickList* stock, const QString& name) {
    return stock && stock->setup().name.compare(name, Qt::CaseInsensitive) == 0;
}

// A field without a column of its own is stored under its key.
QString columnOf(const DocField& f) {
    return f.column.isEmpty() ? f.key : f.column;
}

// The position a line leaves from or goes to (DocLineValue::PositionId).
QVariant positionValue(const db::Recordset& line, const DocColumn& c, const QVariant& name) {
    // An id already carried by the line wins over the name, which saves the lookup. The name is
    // looked up only if the kind has no id field or the line's one is blank.
    if (!c.idField.isEmpty()) {
        const QVariant carried = line.value(c.idField);
        if (!isBlank(carried))
            return carried.toInt();
    }
    // No position entered is stored as null and is not an error; only a name that cannot be found
    // refuses the save.
    if (isBlank(name))
        return QVariant();
    // Name and line number are taken now and captured by value, because the lookup runs later,
    // when the recordset may stand on another line. The number tells SaveRefused which line to
    // report.
    const QString text = name.toString().trimmed();
    const int lineNo = line.absolutePosition();
    // Looked up where the line is written: a position removed meanwhile refuses the save, and a
    // lookup that fails fails it.
    return resolvedValue([text, lineNo](db::Connection& cn) -> QVariant {
        const db::Recordset rs = cn.query(QStringLiteral("SELECT id FROM sto_Pos WHERE visible = 1 AND ") +
                                              db::Sql::ciEquals("pos") + db::Sql::limit(1),
                                          {text});
        if (rs.recordCount() == 0 || rs.isNull(0))
            throw SaveRefused(QStringLiteral("您输入的货位不存在!"), lineNo);
        return rs.value(0).toInt();
    });
}

}  // namespace

const DocField* DocumentKind::field(const QString& key) const {
    // Keys compare without regard to case, and the first match wins. The pointer leads into this
    // kind's own field list, so it is good only while that list is unchanged; null means no such
    // key.
    for (const DocField& f : fields)
        if (f.key.compare(key, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

// Edit uses its own stock list if the kind defines one and otherwise shares the one for Entry.
// Detail gets an unset setup, as its lines are not edited.
StockPickSetup DocumentKind::stockPickOf(DocRole role) const {
    switch (role) {
        case DocRole::Entry:
            return stockPick;
        case DocRole::Edit:
            return editStockPick ? *editStockPick : stockPick;
        case DocRole::Detail:
            break;
    }
    return {};
}

DocumentParts::DocumentParts(RecordForm& form, const DocumentKind& kind, DocRole role)
    : m_form(form), m_kind(kind), m_role(role) {}

DocumentParts::~DocumentParts() = default;

// Works from its arguments alone, so the setup can be made before any DocumentParts exists.
RecordSetup DocumentParts::recordSetup(const DocumentKind& kind, DocRole role) {
    RecordSetup s;
    switch (role) {
        case DocRole::Entry:
            s.formName = kind.entryForm;
            s.caption = kind.entryCaption;
            break;
        case DocRole::Edit:
            s.formName = kind.editForm;
            s.caption = kind.editCaption;
            s.recordCaption = kind.editRecordCaption;
            break;
        case DocRole::Detail:
            s.formName = kind.detailForm;
            s.caption = kind.detailCaption;
            s.recordCaption = kind.detailRecordCaption;
            break;
    }
    s.toolbarCaption = kind.toolbarCaption;
    s.fieldLists = kind.fieldLists;
    s.listMargin = kind.listMargin;
    s.captionWidth = kind.captionWidth;
    s.rtfHeight = kind.rtfHeight;
    s.designSize = kind.designSize;
    const QList<DocColumn>& cols = role == DocRole::Detail ? kind.detailColumns : kind.columns;
    // The line store gets one field per column in exactly this order. loadLines relies on it: it
    // fills its rows by position in columns(), which picks the same list for the same role.
    for (const DocColumn& c : cols) {
        s.lineFields << db::Field{c.field, c.type, c.size};
        // A column without a positive width adds no entry of its own here.
        if (c.width > 0)
            s.gridColumnWidths << qMakePair(c.field, c.width);
    }
    // Edit and Detail may name their grid themselves; an empty caption falls back to the general
    // one.
    const QString& ownCaption = role == DocRole::Detail ? kind.detailGridCaption
                                : role == DocRole::Edit ? kind.editGridCaption
                                                        : kind.gridCaption;
    s.gridCaption = ownCaption.isEmpty() ? kind.gridCaption : ownCaption;
    s.gridColumnWidth = kind.gridColumnWidth;
    s.firstLineAfterSave = kind.firstLineAfterSave;
    s.menuPrint = role == DocRole::Entry && kind.entryMenuPrint;
    // Table names, parent column and list key are filled for Entry and Edit only. A Detail setup
    // leaves them at their defaults.
    if (role != DocRole::Detail) {
        s.headerTable = kind.headerTable;
        s.lineTable = kind.lineTable;
        s.lineParent = kind.lineParent;
        s.listKey = kind.listKey;
    }
    return s;
}

const QList<DocColumn>& DocumentParts::columns() const {
    return m_role == DocRole::Detail ? m_kind.detailColumns : m_kind.columns;
}

// The second list is searched first, and the first list is the answer for everything else,
// including a key that neither list has. An unknown key is therefore not reported here. A field is
// found in the second list only once it has been appended.
SuperList* DocumentParts::listOf(const QString& key) const {
    SuperList* second = m_form.fieldList2();
    if (second) {
        for (const QString& k : second->keyList())
            if (k.compare(key, Qt::CaseInsensitive) == 0)
                return second;
    }
    return m_form.fieldList1();
}

QString DocumentParts::text(const QString& key) const {
    return listOf(key)->getValueByKey(key);
}

// --- Building ------------------------------------------------------------------------------------

void DocumentParts::buildFields() {
    // The defined sizes of the header's text columns, as the database reports them.
    const db::Recordset probe =
        DE::cn().query(QStringLiteral("SELECT * FROM %1").arg(m_kind.headerTable) + db::Sql::limit(0));
    // Gives the length limit for sized fields: a text column defined with 50 gives 50, one with
    // 100000 is cut to 32767, the most a qint16 holds. An unknown column or one that is not text
    // gives 0. The probe query reads no rows, only the column definitions.
    auto maxLength = [&probe](const QString& column) -> qint16 {
        const int i = probe.fieldIndex(column);
        if (i < 0)
            return 0;
        const db::Field& f = probe.field(i);
        // A number's defined size is its bytes, not a count of characters.
        return db::isTextType(f.type) && f.definedSize > 0 ? qint16(qMin(f.definedSize, 32767)) : 0;
    };
    auto initialText = [](DocValue v) {
        switch (v) {
            case DocValue::Zero:
                return QStringLiteral("0");
            case DocValue::ServerDate:
                return mainClass::getServerDate();
            case DocValue::UserName:
                return var::userName;
            // The prefix is added to a copy, so the shared var::userName cannot be altered.
            case DocValue::UserNamePinyin: {
                QString name = var::userName;
                return GetPY::addPYPrefix(name);
            }
            // The user's department also lands here and starts empty: it is chosen by key, which
            // the second pass of buildFields does once the items are there.
            default:
                return QString();
        }
    };
    // The first pass only appends. The list is chosen from f.list directly, as listOf cannot find
    // a key that is not in its list yet; without a second list, fields meant for it go to the
    // first.
    for (const DocField& f : m_kind.fields) {
        SuperList* list = f.list == 2 && m_form.fieldList2() ? m_form.fieldList2() : m_form.fieldList1();
        const QString caption =
            m_role == DocRole::Edit && !f.editCaption.isEmpty() ? f.editCaption : f.caption;
        list->append(caption, f.key, f.kind, initialText(f.initial),
                     f.sized ? maxLength(f.key) : qint16(f.maxLength), f.locked, f.comboImage);
    }
    // Runs after all fields are appended, so a source of items can rely on the other fields being
    // present. Department and prefixed user name are set after the field's own items are filled,
    // because they have to match one of those items.
    for (const DocField& f : m_kind.fields) {
        if (f.items)
            f.items(*listOf(f.key), f.key, m_role);
        if (f.initial == DocValue::UserDept || f.initial == DocValue::UserNamePinyin)
            setValue(f.key, f.initial);
    }
}

// Appends the fields without values or items; loadDetail or applyDetailMissing fills them later.
void DocumentParts::buildDetailFields() {
    for (const DocDetailField& f : m_kind.detailFields) {
        SuperList* list = f.list == 2 && m_form.fieldList2() ? m_form.fieldList2() : m_form.fieldList1();
        list->append(f.caption, f.key, f.kind);
    }
}

void DocumentParts::setupGrid() {
    grid::DataGrid* g = m_form.lineGrid();
    if (!g)
        return;
    for (const DocColumn& c : columns()) {
        // A hidden column stays in the line store, so code can still read its value and lineValues
        // can save it. Locking it and forbidding sizing keeps the user from reaching it or
        // dragging it open.
        if (c.hidden) {
            g->setColumnVisible(c.field, false);
            g->setColumnLocked(c.field, true);
            g->setColumnAllowSizing(c.field, false);
        }
        const QString& format = m_role == DocRole::Edit && !c.editFormat.isEmpty() ? c.editFormat : c.format;
        if (!format.isEmpty())
            g->setNumberFormat(c.field, format);
        if (c.readOnly) {
            g->setColumnLocked(c.field, true);
            g->setColumnShaded(c.field, true);
        }
    }
    // The read-only view needs no pick lists and no recalculation, so nothing below is set up for
    // Detail and m_picks and m_stock stay empty.
    if (m_role == DocRole::Detail)
        return;
    for (const DocPick& p : m_kind.picks) {
        m_picks.push_back(Pick{p, new grid::DropDown(&m_form), db::Recordset()});
        Pick& pick = m_picks.back();
        pick.dropDown->setObjectName(p.name);
        pick.dropDown->setColumnHeaders(false);
        pick.dropDown->setListSize(p.width, p.height);
        g->setColumnDropDown(p.field, pick.dropDown);
        // Further columns share the same drop-down and so the same rows.
        for (const QString& more : p.moreFields)
            g->setColumnDropDown(more, pick.dropDown);
    }
    // A separate loop on purpose: the drop-downs keep the address of each pick's rows, and that is
    // taken only when m_picks has stopped growing, since growth could move its elements. Adding a
    // pick after this point would put those addresses at risk.
    for (Pick& pick : m_picks) {
        // A pick without a source of its own stays unbound until setPickRows hands it rows.
        if (!pick.setup.rows)
            continue;
        // A source that fails has shown its error and gives an empty list.
        formkit::ignoringErrors([&] { pick.rows = pick.setup.rows(); });
        pick.dropDown->setDataSource(&pick.rows);
        pick.dropDown->setDataField(pick.setup.valueField);
    }
    const StockPickSetup stock = m_kind.stockPickOf(m_role);
    // The list is only created here; its rows come with loadStockPick. For kinds without one
    // m_stock stays null, which the other methods test for.
    if (stock.isSet())
        m_stock = std::make_unique<StockPickList>(stock, g, &m_form.lines(), nullptr);
    QObject::connect(g, &grid::DataGrid::keyPress, &m_form,
                     [](const QString& character) { mainClass::playSound(character); });
    // Connected before the totals because Qt calls slots in the order of connection. If a quantity
    // goes from 3 to 5 at a price of 2, the line's product becomes 10 first and the total then
    // adds up 10, not the old 6. The lambdas hold this object while the connection lasts as long
    // as form and grid, so it must live as long as the grid can signal.
    if (m_kind.amount)
        QObject::connect(g, &grid::DataGrid::afterColEdit, &m_form, [this](int col) { followFactors(col); });
    if (!m_kind.totals.isEmpty()) {
        QObject::connect(g, &grid::DataGrid::afterColEdit, &m_form, [this](int) { calcTotal(); });
        // Deleting a line changes the totals but no product, so only calcTotal follows it.
        QObject::connect(g, &grid::DataGrid::afterDelete, &m_form, [this] { calcTotal(); });
    }
}

// --- Field values --------------------------------------------------------------------------------

void DocumentParts::setValue(const QString& key, DocValue value) {
    SuperList* list = listOf(key);
    switch (value) {
        case DocValue::Keep:
            return;
        case DocValue::Empty:
            list->setValueByKey(key, QVariant());  // a null value empties a date field too
            return;
        case DocValue::Zero:
            list->setValueByKey(key, QStringLiteral("0"));
            return;
        case DocValue::ServerDate:
            list->setValueByKey(key, mainClass::getServerDate());
            return;
        case DocValue::UserName:
            list->setValueByKey(key, var::userName);
            return;
        case DocValue::UserNamePinyin: {
            QString name = var::userName;
            list->setValueByKey(key, GetPY::addPYPrefix(name));
            return;
        }
        case DocValue::UserDept:
            list->setComboKeyByKey(key, var::userDeptID);
            return;
    }
}

// The member pointer says which of a field's presets to use, so one loop serves them all:
// &DocField::initial, for example, puts the starting values back.
void DocumentParts::applyValues(DocValue DocField::*which) {
    for (const DocField& f : m_kind.fields)
        setValue(f.key, f.*which);
}

void DocumentParts::applyDetailMissing() {
    for (const DocDetailField& f : m_kind.detailFields) {
        // Detail fields are given no items, so a department id would have nothing to select; the
        // name is shown as plain text instead.
        if (f.missing == DocValue::UserDept)
            listOf(f.key)->setValueByKey(f.key, var::userDeptName);
        else
            setValue(f.key, f.missing);
    }
}

// --- Saving --------------------------------------------------------------------------------------

bool DocumentParts::checkData() {
    // Header checks come before line checks and run in the kind's order. The first that fails ends
    // the whole check, so the user sees one message at a time.
    for (const DocHeaderCheck& c : m_kind.headerChecks) {
        if (c.kind == DocHeaderCheck::Custom) {
            // A custom check reports its own failure, as nothing is shown from here. One without a
            // function passes.
            if (c.custom && !c.custom(m_form))
                return false;
            continue;
        }
        SuperList* list = listOf(c.key);
        const QString value = list->getValueByKey(c.key).trimmed();
        bool failed = false;
        // Required asks only for something other than spaces. The remaining kinds ask for a
        // number: an empty field is filled with "0" on screen and passes, while a text like "12a"
        // fails.
        if (c.kind == DocHeaderCheck::Required) {
            failed = value.isEmpty();
        } else if (const auto n = db::values::parseNumber(value); !n) {
            if (value.isEmpty())
                list->setValueByKey(c.key, QStringLiteral("0"));
            else
                failed = true;
        } else if (c.kind == DocHeaderCheck::Count) {
            // A count must be whole and fit 32 bits: 12 passes, 2.5 fails because its floor is 2,
            // and 3000000000 fails as larger than 2147483647.
            failed = *n != std::floor(*n) || *n < std::numeric_limits<qint32>::min() ||
                     *n > std::numeric_limits<qint32>::max();
        }
        if (failed) {
            showInfo(c.message);
            // Focus is a courtesy; if setting it fails, the check still ends with false.
            formkit::ignoringErrors([&] { list->setFocusByKey(c.key); });
            return false;
        }
    }
    db::Recordset& lines = m_form.lines();
    // A document without lines passes here. A kind that insists on lines has to ask for them
    // through a header check.
    if (!lines.isOpen() || lines.recordCount() == 0 || m_kind.lineChecks.isEmpty())
        return true;
    // The walk moves the form's current line. On a failure it stays on the line at fault, which
    // failLine then brings into view; after a pass it is left behind the last line.
    lines.moveFirst();
    while (!lines.eof()) {
        for (const DocLineCheck& c : m_kind.lineChecks) {
            if (c.entryOnly && m_role != DocRole::Entry)
                continue;
            // Some kinds of check name no field, and the lines are not asked for an empty name.
            const QVariant value = c.field.isEmpty() ? QVariant() : lines.value(c.field);
            // A filled passedBy field waives the check for this line.
            if (!c.passedBy.isEmpty() && !isBlank(lines.value(c.passedBy)))
                continue;
            switch (c.kind) {
                case DocLineCheck::Required:
                    if (isBlank(value))
                        return failLine(c.message);
                    break;
                case DocLineCheck::Exceeds:
                    // The user has just answered No, so failLine gets no message: the save stops
                    // without a second box.
                    if (!askExceeds(lines, c.field, c.other, c.message))
                        return failLine(QString());
                    break;
                case DocLineCheck::Shortage:
                    // The questions come from the stock list's setup, each pairing a field of the
                    // line with a stock figure. The first No stops the save; without a stock list
                    // there is nothing to compare and the line passes.
                    if (m_stock)
                        for (const StockQuestion& q : m_stock->setup().questions)
                            if (!askExceeds(lines, q.lineField, q.stockField, q.question))
                                return failLine(QString());
                    break;
                case DocLineCheck::NotStockRow:
                    // Applies only if the check names the stock list. The list reads the current
                    // line through the callback to decide whether it still has a matching row.
                    if (m_stock && isStockPick(m_stock.get(), c.other) &&
                        !m_stock->holds([&lines](const QString& field) { return lines.value(field); })) {
                        // Without ask a missing row is final; with it the user may keep the line
                        // by answering Yes.
                        if (!c.ask)
                            return failLine(c.message);
                        if (ui::Messages::show(c.message, ui::Buttons::YesNo, ui::Icon::Question) !=
                            ui::AnswerYes)
                            return failLine(QString());
                    }
                    break;
                case DocLineCheck::NotInList: {
                    // The stock pick list asks the stock; it holds the rows of one line at most.
                    if (m_stock && isStockPick(m_stock.get(), c.other)) {
                        if (!m_stock->hasValue(value))
                            return failLine(c.message);
                        break;
                    }
                    db::Recordset* rows = pickRows(c.other);
                    // An ordinary pick is judged by the rows it has loaded. An unknown name or
                    // rows that are not open, as after a source that failed, give no basis for a
                    // verdict and the line passes.
                    if (rows && rows->isOpen() &&
                        mainClass::notInComboList(value, *rows, pickValueField(c.other)))
                        return failLine(c.message);
                    break;
                }
            }
        }
        lines.moveNext();
    }
    return true;
}

// True means carry on: nothing to ask, or the user said Yes. The limit itself is allowed, so 10
// against 10 passes silently and 12 against 10 asks.
bool DocumentParts::askExceeds(const db::Recordset& line, const QString& field, const QString& other,
                               const QString& question) {
    const QVariant value = line.value(field);
    const QVariant limit = line.value(other);
    // A line without the figure to compare with (never picked here) is not asked.
    if (isBlank(value) || isBlank(limit) || value.toDouble() <= limit.toDouble())
        return true;
    return ui::Messages::show(question, ui::Buttons::YesNo, ui::Icon::Question) == ui::AnswerYes;
}

// Answers false in every case, so that checkData can return its result directly. An empty message
// means the user already knows why.
bool DocumentParts::failLine(const QString& message) {
    if (!message.isEmpty())
        showInfo(message);
    if (grid::DataGrid* g = m_form.lineGrid()) {
        g->refresh();
        formkit::ignoringErrors([&] { g->focusGrid(); });
    }
    return false;
}

// Collects the header's pairs in the order of the kind's writes. Some values are still unresolved
// lookups that need the connection of the save. Columns marked entryOnly are left out on Edit, so
// their stored content is not part of the update.
ColumnValues DocumentParts::headerValues() {
    ColumnValues out;
    for (const DocWrite& w : m_kind.writes) {
        if (w.entryOnly && m_role != DocRole::Entry)
            continue;
        // Constants such as UserName and One need no field, so the list may be null and shown()
        // then gives an empty text. Customer dereferences the list and must have a key.
        SuperList* list = w.key.isEmpty() ? nullptr : listOf(w.key);
        auto shown = [&] { return list ? list->getValueByKey(w.key) : QString(); };
        QVariant value;
        switch (w.kind) {
            case DocWrite::Text:
            case DocWrite::Rtf:
                value = shown();
                break;
            case DocWrite::Number: {
                const QString t = shown().trimmed();
                // An empty number is stored as zero. Text that is no number throws rather than
                // being saved as zero; this matters for fields that no header check covers.
                if (t.isEmpty()) {
                    value = 0.0;
                } else if (const auto n = db::values::parseNumber(t)) {
                    value = *n;
                } else {
                    throw db::DbError(db::DbError::BadArgument, QStringLiteral("ORVO"),
                                      QStringLiteral("%1 不是数字").arg(t));
                }
                break;
            }
            case DocWrite::Date: {
                // An empty or unreadable date is stored as null.
                const QDate d = SuperList::textToDate(shown());
                value = d.isValid() ? QVariant(d) : QVariant();
                break;
            }
            case DocWrite::ComboKey: {
                // The key is taken as text and must read as a 32-bit integer: "17" is stored as
                // 17, while no choice or a key that is not numeric is stored as null.
                const QVariant k = list ? formkit::storedKey(list, w.key) : QVariant();
                bool ok = false;
                const qint32 id = k.toString().trimmed().toInt(&ok);
                value = ok ? QVariant(id) : QVariant();
                break;
            }
            case DocWrite::NoPinyin:
                value = withoutInitial(shown());
                break;
            case DocWrite::RtfText: {
                const QString rtf = shown();
                // Empty RTF skips the conversion and gives an empty string that is not null.
                value = rtf.isEmpty() ? QString(QLatin1String("")) : list->RtfToText(rtf);
                break;
            }
            case DocWrite::UserName:
                value = var::userName;
                break;
            case DocWrite::One:
                value = 1;
                break;
            case DocWrite::Customer: {
                const QString name = shown();
                // A customer key the field still holds is used as it is. Only without one is the
                // name looked up, and that on the save's own connection, with the name captured by
                // value because the field may change by then.
                if (const QVariant key = keptCustomer(*list, w.key); key.isValid()) {
                    value = key;
                    break;
                }
                value = resolvedValue([name](db::Connection& cn) { return QVariant(getCstID(cn, name)); });
                break;
            }
        }
        out << qMakePair(w.column, value);
    }
    return out;
}

// Reads the line the recordset stands on, so the caller moves through the lines. Columns without a
// database column exist for display or calculation only and are skipped.
ColumnValues DocumentParts::lineValues(const db::Recordset& line) {
    ColumnValues out;
    for (const DocColumn& c : m_kind.columns) {
        if (c.column.isEmpty())
            continue;
        const QVariant v = line.value(c.field);
        QVariant value;
        // The modes differ in how they treat missing text. For two spaces, Trim stores an empty
        // text and TrimOrNull a null; for a null, Trim keeps the null and TrimOrEmpty stores an
        // empty text. ZeroIfNull also turns an empty text into 0, while EmptyIfNull changes nulls
        // only.
        switch (c.save) {
            case DocLineValue::AsIs:
                value = v;
                break;
            case DocLineValue::Trim:
                value = v.isNull() ? QVariant() : QVariant(v.toString().trimmed());
                break;
            case DocLineValue::TrimOrNull: {
                const QString t = v.isNull() ? QString() : v.toString().trimmed();
                value = t.isEmpty() ? QVariant() : QVariant(t);
                break;
            }
            case DocLineValue::TrimOrEmpty:
                value = v.isNull() ? QString(QLatin1String("")) : v.toString().trimmed();
                break;
            case DocLineValue::ZeroIfNull:
                value = isBlank(v) ? QVariant(0) : v;
                break;
            case DocLineValue::EmptyIfNull:
                value = v.isNull() ? QVariant(QString(QLatin1String(""))) : v;
                break;
            case DocLineValue::NoPinyin: {
                // A null stays null instead of becoming an empty name.
                if (v.isNull())
                    break;
                value = withoutInitial(v.toString()).trimmed();
                break;
            }
            case DocLineValue::PositionId:
                value = positionValue(line, c, v);
                break;
        }
        out << qMakePair(c.column, value);
    }
    return out;
}

void DocumentParts::followFactors(int column) {
    grid::DataGrid* g = m_form.lineGrid();
    const grid::Column* c = g ? g->column(column) : nullptr;
    // Dereferenced without a test: setupGrid connects this method only if the kind defines a
    // product.
    const DocProduct& p = *m_kind.amount;
    if (!c || (c->dataField.compare(p.first, Qt::CaseInsensitive) != 0 &&
               c->dataField.compare(p.second, Qt::CaseInsensitive) != 0))
        return;
    db::Recordset& lines = m_form.lines();
    formkit::ignoringErrors([&] {
        const QVariant a = lines.value(p.first), b = lines.value(p.second);
        // With one factor missing the earlier result stays as it is, so a line being filled in is
        // not set to zero halfway.
        if (isBlank(a) || isBlank(b))
            return;
        // The product is stored as computed, with no rounding here: 3 times 2.5 gives 7.5. An edit
        // of the result column itself is not a factor, so a value typed there stays until a factor
        // changes.
        lines.setValue(p.result, a.toDouble() * b.toDouble());
        g->refresh();
    });
}

void DocumentParts::calcTotal() {
    const db::Recordset& lines = m_form.lines();
    if (!lines.isOpen())
        return;
    // Each total is added up afresh from all lines, so it cannot drift after edits and deletions.
    // With no lines it becomes 0; a total whose field the lines lack is left untouched.
    for (const DocTotal& t : m_kind.totals) {
        const int col = lines.fieldIndex(t.field);
        if (col < 0)
            continue;
        // Read without moving the grid's current line.
        double sum = 0;
        qint64 count = 0;
        // Rows count from 1 up to and including recordCount.
        for (int i = 1; i <= lines.recordCount(); ++i) {
            const QVariant v = lines.valueAt(i, col);
            if (isBlank(v))
                continue;
            // Whole totals are summed as 64-bit integers and shown as plain digits; the others are
            // summed as doubles and formatted by cellText.
            if (t.whole)
                count += v.toLongLong();
            else
                sum += v.toDouble();
        }
        listOf(t.key)->setValueByKey(t.key, t.whole ? QString::number(count) : formkit::cellText(sum));
    }
}

// --- Reading a stored document -------------------------------------------------------------------

bool DocumentParts::loadHeader(qint32 id, QString* token) {
    // The stored names of combo keys are selected beside the header's own columns, under a
    // "__held_" alias so that they cannot clash with one of them. Everything is then found by
    // column name, not by position.
    QStringList select{QStringLiteral("*")};
    for (const DocField& f : m_kind.fields)
        if (f.load == DocLoad::ComboKey && !f.storedName.isEmpty())
            select << db::Sql::as(f.storedName, heldColumn(f));
    const db::Recordset row =
        DE::cn().query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND id = ?")
                           .arg(select.join(QStringLiteral(", ")), m_kind.headerTable, m_kind.liveCondition),
                       {id});
    // Returns before any field or the token is touched, so a document that is gone or no longer
    // live leaves the form as it was.
    if (row.recordCount() == 0)
        return false;
    const QVariantList values = row.visibleRows().first();
    for (const DocField& f : m_kind.fields) {
        SuperList* list = listOf(f.key);
        // A field whose column the table lacks reads as null and is shown empty.
        const int col = row.fieldIndex(columnOf(f));
        const QVariant v = col >= 0 ? values.at(col) : QVariant();
        switch (f.load) {
            case DocLoad::None:
                break;
            case DocLoad::Text:
                list->setValueByKey(f.key, formkit::cellText(v));
                break;
            case DocLoad::Date:
                // No stored date shows empty and is saved as none, unless the user enters one.
                list->setValueByKey(f.key, v.isNull() ? QVariant() : QVariant(mainClass::formatDate(v)));
                break;
            case DocLoad::ComboKey: {
                // A key no item has any more is kept, under its stored name, until the user
                // chooses another item.
                QVariant name;
                if (!f.storedName.isEmpty())
                    name = values.value(row.fieldIndex(heldColumn(f)));
                formkit::showStoredKey(list, f.key, v.isNull() ? QVariant() : QVariant(v.toString()),
                                       f.storedNamePinyin ? GetPY::addPYPrefix(name) : name.toString());
                break;
            }
            case DocLoad::Pinyin: {
                QVariant t = v;
                list->setValueByKey(f.key, GetPY::addPYPrefix(t));
                break;
            }
            case DocLoad::UserName:
                // Shows who is working now, not the name stored with the document.
                list->setValueByKey(f.key, var::userName);
                break;
        }
    }
    // Callers that do not need the token pass null. It is read from the same row as the fields, so
    // both describe the same state of the document.
    if (token)
        *token = formkit::cellText(values.value(row.fieldIndex(QStringLiteral("token"))));
    return true;
}

DocumentParts::Found DocumentParts::loadDetail(qint32 id, QString* token) {
    // These two must stay first, in this order: they are read by position as 0 and 1, and the
    // detail fields follow from position 2. Another fixed column would also need kFirst raised.
    QStringList select{
        QStringLiteral("token AS \"__token\""),
        QStringLiteral("CASE WHEN %1 THEN 1 ELSE 0 END AS \"__live\"").arg(m_kind.liveCondition)};
    for (const DocDetailField& f : m_kind.detailFields)
        select << db::Sql::as(f.expr.isEmpty() ? f.key : f.expr, f.key);
    // Unless the kind shows voided documents, the query filters them out and they are reported as
    // None. Found::Voided can therefore come back only where detailShowsVoided is set.
    const QString where = m_kind.detailShowsVoided ? QStringLiteral("id = ?")
                                                   : m_kind.liveCondition + QStringLiteral(" AND id = ?");
    const db::Recordset row =
        DE::cn().query(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                           .arg(select.join(QStringLiteral(", ")), m_kind.headerTable, where),
                       {id});
    if (row.recordCount() == 0)
        return Found::None;
    const QVariantList values = row.visibleRows().first();
    const bool live = values.at(1).toInt() == 1;
    constexpr int kFirst = 2;
    for (int i = 0; i < m_kind.detailFields.size(); ++i) {
        const DocDetailField& f = m_kind.detailFields.at(i);
        const QVariant v = values.at(i + kFirst);
        QString text = f.date ? (v.isNull() ? QString() : mainClass::formatDate(v)) : formkit::cellText(v);
        // A viewer field shows the current user whatever its column holds.
        if (f.viewer)
            text = var::userName;
        // The mark is added to the shown text alone: a voided "A12" reads "A12(作废)" on screen,
        // while the token handed back below is still "A12".
        if (!live && f.key.compare(QLatin1String("token"), Qt::CaseInsensitive) == 0)
            text += QStringLiteral("(作废)");
        listOf(f.key)->setValueByKey(f.key, text);
    }
    if (token)
        *token = formkit::cellText(values.at(0));
    return live ? Found::Live : Found::Voided;
}

void DocumentParts::loadLines(qint32 id) {
    QStringList select;
    QList<int> loaded;  // the store's field of each selected column
    const QList<DocColumn>& cols = columns();
    for (int i = 0; i < cols.size(); ++i) {
        // Columns without a load expression are not selected and stay null in the new lines.
        if (cols.at(i).load.isEmpty())
            continue;
        select << db::Sql::as(cols.at(i).load, cols.at(i).field);
        loaded << i;
    }
    if (select.isEmpty())
        return;
    // In the order the lines were entered.
    const db::Recordset rows =
        DE::cn().query(QStringLiteral("SELECT %1 FROM %2 WHERE visible = 1 AND %3 = ? ORDER BY id")
                           .arg(select.join(QStringLiteral(", ")), m_kind.lineTable, m_kind.lineParent),
                       {id});
    for (const QVariantList& row : rows.visibleRows()) {
        // Each row is spread to the full width of the store. With four columns of which the first
        // and third are loaded, loaded is {0, 2}, so the second selected value goes to position 2,
        // and positions 1 and 3 stay null.
        QVariantList values(cols.size());
        for (int j = 0; j < loaded.size(); ++j) {
            values[loaded.at(j)] = row.at(j);
            // The initial is put back to match the pick list texts; columns saved as NoPinyin lose
            // it again in lineValues. A null gets no prefix and so remains null.
            if (cols.at(loaded.at(j)).pinyin && !row.at(j).isNull()) {
                QString text = row.at(j).toString();
                values[loaded.at(j)] = GetPY::addPYPrefix(text);
            }
        }
        // Lines are added behind those already in the store, which is not cleared here.
        m_form.lines().addNew(values);
    }
}

// --- Printing ------------------------------------------------------------------------------------

void DocumentParts::print(const QList<DocPrintItem>& items) {
    // Prints what the form shows now, including changes that are not saved yet, since both grid
    // and header texts are read from the screen.
    AutoReport job;
    job.DBGrid = m_form.lineGrid();
    job.title = m_kind.printTitle;
    job.formCaption = QStringLiteral("打印预览");
    job.ColCount = 2;
    // The report gets the names of the columns whose texts carry an initial; header items are
    // stripped below, each by its own setting.
    for (const DocColumn& c : columns())
        if (c.pinyin)
            job.noPinyinColumns << c.field;
    for (const DocPrintItem& item : items) {
        const QString value = text(item.key);
        job.AddHeadItem(item.caption, item.noPinyin ? withoutInitial(value) : value);
    }
    job.ShowReport();
}

// --- Pick lists ----------------------------------------------------------------------------------

grid::DropDown* DocumentParts::pick(const QString& name) const {
    // Ordinary picks are searched before the stock list, here and in pickRows and pickValueField,
    // so all three agree on which list a name means. A name that neither has gives null.
    for (const Pick& p : m_picks)
        if (p.setup.name.compare(name, Qt::CaseInsensitive) == 0)
            return p.dropDown;
    return isStockPick(m_stock.get(), name) ? m_stock->dropDown() : nullptr;
}

db::Recordset* DocumentParts::pickRows(const QString& name) {
    // The pointer leads to the recordset the drop-down itself shows, so changes made through it
    // affect the list as well.
    for (Pick& p : m_picks)
        if (p.setup.name.compare(name, Qt::CaseInsensitive) == 0)
            return &p.rows;
    return isStockPick(m_stock.get(), name) ? &m_stock->rows() : nullptr;
}

QString DocumentParts::pickValueField(const QString& name) const {
    for (const Pick& p : m_picks)
        if (p.setup.name.compare(name, Qt::CaseInsensitive) == 0)
            return p.setup.valueField;
    return isStockPick(m_stock.get(), name) ? m_stock->setup().valueField : QString();
}

void DocumentParts::loadStockPick() {
    // Does nothing for kinds or roles without a stock list, so a form may call it without asking
    // first.
    if (m_stock)
        m_stock->load(DE::cn());
}

void DocumentParts::setPickRows(const QString& name, db::Recordset rows) {
    for (Pick& p : m_picks) {
        if (p.setup.name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // The drop-down is detached while its rows are replaced, so that it cannot read them
        // halfway through, and then bound again to the same address with its value field set anew.
        // The rows are moved into the match, so pick names must be unique. The stock list is not
        // reached from here.
        p.dropDown->setDataSource(nullptr);
        p.rows = std::move(rows);
        p.dropDown->setDataSource(&p.rows);
        p.dropDown->setDataField(p.setup.valueField);
    }
}

}  // namespace orvo::client
