/*
 * Shared helpers for the client's windows: date texts, list keys, stepping through record ids,
 * file paths, recordset handling and small database lookups. The lookups build their SQL here,
 * bind the values and run it on DE::cn(). Most of them go through reporting(), which shows an
 * error and returns a fixed fallback, while personValueTaken() and checkModelExist() answer
 * "taken" on an error and getModelTokenByID() lets it reach the caller. The id stepping functions
 * depend on the closing empty element that makeIdArray() appends.
 */
#include "client/core/MainClassData.h"

#include "client/core/DE.h"
#include "platform/db/Sql.h"
#include "platform/db/Values.h"

#include "client/core/MainClassUi.h"
#include "platform/core/Text.h"
#include "platform/ui/Launcher.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QTableView>
#include <QTreeView>
#include <QTreeWidgetItem>

#include <limits>

namespace orvo::client {

namespace mainClass {

using orvo::core::trimBlanks;
using orvo::db::DbError;
using orvo::db::Field;
using orvo::db::Recordset;

// Invalid and null values, and a null QString inside a variant, all become an empty text that is
// not null. Other values keep their type, so a number stays a number.
QVariant nullToEmpty(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return QString(QLatin1String(""));
    if (value.typeId() == QMetaType::QString && value.toString().isEmpty())
        return QString(QLatin1String(""));
    return value;
}

namespace {

// Month and day get no leading zero: 5 March 2024 becomes 2024-3-5.
QString plainDate(const QDate& d) {
    return QStringLiteral("%1-%2-%3").arg(d.year()).arg(d.month()).arg(d.day());
}

// A value of a date type is taken as it is, even if the date in it is invalid. Text has to match
// one of the formats; everything else, null included, throws BadValue.
QDate toDate(const QVariant& value) {
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    if (value.typeId() == QMetaType::QString) {
        const QString s = value.toString().trimmed();
        // A text must match a format in full, so "2024-3-5 14:07:00" fails the date-only patterns
        // and is read by the one with H:m:s. The time is then dropped.
        for (const char* fmt : {"yyyy-M-d", "yyyy/M/d", "yyyy-M-d H:m:s", "yyyy-M-d H:m:s.z",
                                "yyyy-M-dTH:m:s", "yyyy年M月d日"}) {
            const QDateTime dt = QDateTime::fromString(s, QLatin1String(fmt));
            if (dt.isValid())
                return dt.date();
            const QDate d = QDate::fromString(s, QLatin1String(fmt));
            if (d.isValid())
                return d;
        }
    }
    throw BadValue("not a date");
}

}  // namespace

QString getServerDate() {
    try {
        const QDateTime now = DE::cn().serverDate();
        // An invalid answer is thrown as a DbError so that it takes the same way as a failed
        // query: the error is shown and the date of this computer's clock is returned.
        if (!now.isValid())
            throw DbError(DbError::Failed, QStringLiteral("getServerDate"),
                          QStringLiteral("the server gave no date"));
        return plainDate(now.date());
    } catch (const DbError& e) {
        mainClass::showError(e, QString());
    }
    return plainDate(QDate::currentDate());
}

QString getChineseDate(const QDate& date) {
    return QStringLiteral("%1年%2月%3日").arg(date.year()).arg(date.month()).arg(date.day());
}

// A value that toDate() cannot read throws BadValue to the caller; nothing is shown here.
QString getChineseDate(const QVariant& date) {
    return getChineseDate(toDate(date));
}

QString formatDate(const QDate& date) {
    return db::values::dayText(date);
}

QString formatDate(const QVariant& date) {
    return formatDate(toDate(date));
}

QString makeKey(qint32 id) {
    return QStringLiteral("key") + QString::number(id);
}

// Reverses makeKey(): "key42" gives 42 and a bare "key" gives 0. The first three characters are
// skipped without being compared, so only their number matters. A shorter key, or a rest that is
// no 32-bit integer, throws BadValue.
qint32 getIDByKey(const QString& key) {
    if (key.size() < 3)
        throw BadValue("key too short");
    const QString rest = trimBlanks(key.mid(3));
    if (rest.isEmpty())
        return 0;
    bool ok = false;
    const qint32 id = rest.toInt(&ok);
    if (!ok)
        throw BadValue("key without a number");
    return id;
}

// The ids 3, 7, 9 become 3, 7, 9, nullopt. The closing empty element gives the last id a successor
// to return, and isLastID() counts on it when it looks at the place before the end.
IdArray makeIdArray(const QList<qint32>& ids) {
    IdArray arr;
    arr.reserve(ids.size() + 1);
    for (qint32 id : ids)
        arr.append(id);
    arr.append(std::nullopt);
    return arr;
}

// With 3, 7, 9, nullopt the successor of 7 is 9 and that of 9 is nullopt. An id that is not in the
// array gives 0, so the two outcomes stay distinct. The loop runs on after a match, so the last of
// several equal ids decides.
std::optional<qint32> getNextID(qint32 id, const IdArray& arrID) {
    std::optional<qint32> result = 0;
    const qsizetype upper = arrID.size() - 1;
    if (upper != 0) {
        for (qsizetype i = 0; i < upper; ++i) {
            if (arrID.at(i) == id)
                result = arrID.at(i + 1);
        }
    }
    return result;
}

// The search starts at the second element, so the first id has no predecessor and gives 0, as does
// an id that is not found. With 3, 7, 9, nullopt the predecessor of 9 is 7.
std::optional<qint32> getPreID(qint32 id, const IdArray& arrID) {
    std::optional<qint32> result = 0;
    const qsizetype upper = arrID.size() - 1;
    if (upper != 0) {
        for (qsizetype i = 1; i <= upper; ++i) {
            if (arrID.at(i) == id)
                result = arrID.at(i - 1);
        }
    }
    return result;
}

bool isFirstID(qint32 id, const IdArray* arrID) {
    // No array, or one with at most the closing element, holds no ids; the record then counts as
    // both first and last.
    if (!arrID || arrID->size() <= 1)
        return true;
    return arrID->at(0) == id;
}

bool isLastID(qint32 id, const IdArray* arrID) {
    if (!arrID || arrID->size() <= 1)
        return true;
    // The last element is the closing nullopt, so the last real id stands one place before it.
    return arrID->at(arrID->size() - 2) == id;
}

void setListItemKey(QTreeWidgetItem* item, const QString& key) {
    if (item)
        item->setData(0, ListKeyRole, key);
}

QVariant getListItemKey(const QTreeWidgetItem* item) {
    if (!item)
        return QVariant();
    const QVariant key = item->data(0, ListKeyRole);
    // An item without a key gives an invalid value, which the caller can tell from an item whose
    // key is an empty text.
    if (!key.isValid())
        return QVariant();
    return key.toString();
}

bool isListItemHit(const QAbstractItemView* view, float x, float y) {
    if (!view)
        return false;
    // indexAt() expects viewport coordinates, so x and y must be relative to the viewport and not
    // to the whole widget.
    const QModelIndex index = view->indexAt(QPoint(qRound(x), qRound(y)));
    return index.isValid();
}

QString getFileName(const QString& path) {
    if (trimBlanks(path).isEmpty())
        return QString(QLatin1String(""));
    qsizetype cut = -1;
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        if (path.at(i) == QLatin1Char('\\') || path.at(i) == QLatin1Char('/')) {
            cut = i;
            break;
        }
    }
    // Without a separator cut is still -1 and the whole text is returned. A path that ends in a
    // separator gives an empty text.
    return path.mid(cut + 1);
}

QString fixPath(const QString& path) {
    if (trimBlanks(path).isEmpty())
        return QString(QLatin1String(""));
    if (path.endsWith(QLatin1Char('\\')) || path.endsWith(QLatin1Char('/')))
        return path;
    // The separator follows the path's own style: "C:\data" gets a backslash, while a path with
    // forward slashes, both kinds or none gets "/". A blank path was answered above, so it never
    // turns into a root "/".
    const bool backslashes = path.contains(QLatin1Char('\\')) && !path.contains(QLatin1Char('/'));
    return path + (backslashes ? QLatin1Char('\\') : QLatin1Char('/'));
}

bool shellOpen(QWidget* owner, const QString& filePath, const QString& parameters) {
    Q_UNUSED(owner);
    Q_UNUSED(parameters);  // documents take no parameters from the desktop's default action
    if (trimBlanks(filePath).isEmpty())
        return false;
    orvo::ui::Launcher::openFile(filePath);
    // True means that the path was not blank and was passed on; it does not tell whether the file
    // opened.
    return true;
}

// Turns the source's current record into one row per field, with the field's name and its value as
// text. The caller has to place the source on the wanted record first. A null value stays null,
// and without a current record the names are listed with null values.
Recordset transposeRecordset(const Recordset& source, const QString& nameTitle, const QString& valueTitle) {
    Recordset out(QList<Field>{Field{nameTitle, orvo::db::adVarWChar, 200},
                               Field{valueTitle, orvo::db::adVarWChar, 200}});
    const bool hasRecord = !source.bof() && !source.eof();
    for (int i = 0; i < source.fieldCount(); ++i) {
        QVariant value;
        if (hasRecord) {
            const QVariant v = source.value(i);
            if (v.isValid() && !v.isNull())
                value = v.toString();
        }
        out.addNew(QVariantList{source.field(i).name, value});
    }
    if (out.recordCount() > 0)
        out.moveFirst();
    return out;
}

void clearRecordset(Recordset& rs) {
    try {
        if (rs.recordCount() <= 0)
            return;
        // Deletes from the last row backwards until the position passes the first one. An
        // exception ends the work silently, so rows may remain.
        rs.moveLast();
        while (!rs.bof()) {
            rs.deleteCurrent();
            rs.movePrevious();
        }
    } catch (...) {
    }
}

// A failing rollback is swallowed, so a call from an error handler cannot replace the error being
// handled there.
void rollbackTrans(orvo::db::Connection& cn) {
    try {
        cn.rollbackTrans();
    } catch (...) {
    }
}

// --- Lookups ---------------------------------------------------------------------------------------

namespace {

using orvo::db::Sql::ciEquals;

// The row of an existence check, leaving out the record being edited.
bool existsOther(const QString& sqlWithoutId, QVariantList params, qint32 id) {
    QString sql = sqlWithoutId;
    // An id of 0 stands for a record not saved yet, so nothing is left out. The condition is added
    // to the end of the text, so sqlWithoutId must end inside its where clause and keep
    // alternatives joined by "or" in brackets.
    if (id != 0) {
        sql += QStringLiteral(" and id <> ?");
        params << id;
    }
    sql += orvo::db::Sql::limit(1);
    const Recordset rs = DE::cn().query(sql, params);
    return rs.recordCount() > 0;
}

// Runs fn and returns its result. A DbError or standard exception is shown under procName and
// answered with failure, whose type is fn's own return type; other exceptions pass through.
template <typename Fn>
auto reporting(const char* procName, decltype(std::declval<Fn>()()) failure, Fn fn) {
    try {
        return fn();
    } catch (const DbError& e) {
        mainClass::showError(e, QLatin1String(procName));
    } catch (const std::exception& e) {
        mainClass::showError(e, QLatin1String(procName));
    }
    return failure;
}

// Table and column go into the SQL text as they are, so they must be names fixed in the code; the
// name itself is bound. Only rows with visible = 1 are found. A null name gives nullopt without a
// query.
std::optional<qint32> idByName(const char* procName, const QString& table, const QString& column,
                               const QVariant& name) {
    return reporting(procName, std::optional<qint32>(), [&]() -> std::optional<qint32> {
        if (!name.isValid() || name.isNull())
            return std::nullopt;
        const QString sql =
            QStringLiteral("select id from %1 where %2 and visible = 1").arg(table, ciEquals(column)) +
            orvo::db::Sql::limit(1);
        const Recordset rs = DE::cn().query(sql, {trimBlanks(name.toString())});
        if (rs.recordCount() == 0 || rs.isNull(0))
            return std::nullopt;
        return rs.value(0).toInt();
    });
}

// An id argument as the database takes it: a null value is no id (nullopt); a value that is no
// integer is an error.
std::optional<qint32> idValue(const QVariant& id) {
    if (!id.isValid() || id.isNull())
        return std::nullopt;
    bool ok = false;
    // Read as a 64-bit number first, so that 3000000000 is refused by the range check and not cut
    // down to 32 bits.
    const qlonglong n = id.toString().trimmed().toLongLong(&ok);
    if (!ok || n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
        throw DbError(DbError::BadArgument, QStringLiteral("ORVO"),
                      QStringLiteral("不是有效的编号: %1").arg(id.toString()));
    return qint32(n);
}

// Unlike idByName() this does not look at visible, so a hidden record still yields its name. An
// unknown id, a null one or an error gives an empty text.
QString nameByID(const char* procName, const QString& table, const QString& column, const QVariant& id,
                 bool positiveOnly) {
    return reporting(procName, QString(QLatin1String("")), [&]() -> QString {
        if (!id.isValid() || id.isNull())
            return QString(QLatin1String(""));
        const std::optional<qint32> n = idValue(id);
        // Reading *n needs the null check above, since idValue() returns nullopt for a null id.
        if (positiveOnly && *n < 1)
            return QString(QLatin1String(""));
        const QString sql =
            QStringLiteral("select %1 from %2 where id = ?").arg(column, table) + orvo::db::Sql::limit(1);
        const Recordset rs = DE::cn().query(sql, {*n});
        if (rs.recordCount() == 0)
            return QString(QLatin1String(""));
        return nullToEmpty(rs.value(0)).toString();
    });
}

}  // namespace

namespace {

// A person check that fails closed: an error is reported under the check's name and answers
// "taken", so that a value that could not be checked is never counted as free.
bool personValueTaken(const char* procName, const char* column, const QString& value, qint32 id,
                      bool* failed) {
    if (failed)
        *failed = false;
    try {
        return existsOther(QStringLiteral("select id from person where visible = 1 and ") + ciEquals(column),
                           {trimBlanks(value)}, id);
    } catch (const std::exception& e) {
        mainClass::showError(e, QLatin1String(procName));
    }
    // Reached only after an exception. The flag lets the caller tell a check that failed from a
    // value that really is taken, as both return true.
    if (failed)
        *failed = true;
    return true;
}

}  // namespace

bool checkNameExist(const QString& name, qint32 id, bool* failed) {
    return personValueTaken("checkNameExist", "name", name, id, failed);
}

bool checkAccountExist(const QString& account, qint32 id, bool* failed) {
    return personValueTaken("checkAccountExist", "account", account, id, failed);
}

// The short name is compared with both name columns, and so is the full name unless it is blank.
// This finds a customer whose full name equals the new short name, and the reverse. An error is
// shown and answers false, unlike in the person checks.
bool checkCstExist(const QString& name, const QString& simpleName, qint32 id) {
    return reporting("checkCstExist", false, [&] {
        const QString simple = trimBlanks(simpleName);
        const QString full = trimBlanks(name);
        QString match = ciEquals("name") + QStringLiteral(" or ") + ciEquals("simpleName");
        QVariantList params{simple, simple};
        if (!full.isEmpty()) {
            match +=
                QStringLiteral(" or ") + ciEquals("name") + QStringLiteral(" or ") + ciEquals("simpleName");
            // The values are bound by position, so they must be appended in the order in which
            // their comparisons joined match.
            params << full << full;
        }
        return existsOther(QStringLiteral("select id from customer where visible = 1 and (%1)").arg(match),
                           params, id);
    });
}

// Answers like the person checks: an error is shown, sets failed and counts as taken.
bool checkModelExist(const QString& token, qint32 id, bool* failed) {
    if (failed)
        *failed = false;
    try {
        // The expression the index on die numbers is built on, so the check reads the index.
        return existsOther(
            QStringLiteral("select id from modelIn where visible = 1 and lower(trim(token)) = ?"),
            {trimBlanks(token).toLower()}, id);
    } catch (const std::exception& e) {
        mainClass::showError(e, QStringLiteral("checkModelExist"));
    }
    if (failed)
        *failed = true;
    return true;
}

std::optional<qint32> getWorkShopByName(const QVariant& name) {
    return idByName("getWorkShopByName", QStringLiteral("workShop"), QStringLiteral("name"), name);
}

std::optional<qint32> getCatLogByName(const QVariant& name) {
    return idByName("getCatLogByName", QStringLiteral("pro_Catlog"), QStringLiteral("catlog"), name);
}

std::optional<qint32> getPosIDByName(const QVariant& name) {
    return idByName("getPosIDByName", QStringLiteral("sto_Pos"), QStringLiteral("pos"), name);
}

// The last argument lets ids below 1 reach the query here; the three lookups that follow answer
// them with an empty text at once.
QString getPosNameByID(const QVariant& id) {
    return nameByID("getPosNameByID", QStringLiteral("sto_Pos"), QStringLiteral("pos"), id, false);
}

QString getInType(const QVariant& id) {
    return trimBlanks(
        nameByID("getInType", QStringLiteral("sto_InType"), QStringLiteral("inType"), id, true));
}

QString getDeptNameByID(const QVariant& id) {
    return nameByID("getDeptNameByID", QStringLiteral("department"), QStringLiteral("deptName"), id, true);
}

QString getAreaByID(const QVariant& id) {
    return nameByID("getAreaByID", QStringLiteral("area"), QStringLiteral("area"), id, true);
}

// Not wrapped in reporting(), so a database error reaches the caller. An invalid value means that
// no record has this id.
QVariant getModelTokenByID(qint32 id) {
    const Recordset rs = DE::cn().query(
        QStringLiteral("select token from modelIn where id = ?") + orvo::db::Sql::limit(1), {id});
    if (rs.recordCount() == 0)
        return QVariant();
    return rs.value(0);
}

// True means that the value is a text the list does not offer. Null and empty values answer false,
// so a field left empty passes.
bool notInComboList(const QVariant& value, Recordset& rows, const QString& listField) {
    if (!value.isValid() || value.isNull())
        return false;
    if (value.toString().isEmpty())
        return false;
    const QString v = trimBlanks(value.toString());
    if (rows.recordCount() > 0)
        rows.moveFirst();
    const QString field = listField.isEmpty() ? rows.field(0).name : listField;
    QString escapedValue = v;
    // The filter is a text without bound values, so a quote in the value is doubled to keep it
    // inside the literal: O'Neil becomes 'O''Neil'.
    escapedValue.replace(QLatin1Char('\''), QLatin1String("''"));
    rows.setFilter(field + QStringLiteral(" = '") + escapedValue + QLatin1Char('\''));
    const int matching = rows.recordCount();
    // Clearing the filter gives the caller all rows again; a filter that was set before the call
    // is lost.
    rows.setFilter(QString());
    return matching == 0;
}

}  // namespace mainClass

namespace Api {

// For a table this concerns the column header, not the row header. A null view, or one that is
// neither tree nor table, changes nothing and gives false.
bool setHeaderDragDrop(QAbstractItemView* view, bool on) {
    QHeaderView* header = nullptr;
    if (auto* tree = qobject_cast<QTreeView*>(view))
        header = tree->header();
    else if (auto* table = qobject_cast<QTableView*>(view))
        header = table->horizontalHeader();
    if (!header)
        return false;
    header->setSectionsMovable(on);
    return true;
}

}  // namespace Api

}  // namespace orvo::client
