/*
 * Checks the dictionary grid before a save, collects its new rows and marks them as stored
 * afterwards. A save is meant to take these steps in that order, with the database write between
 * the last two. Whether a row is new is decided by its key alone, so writing the key back is what
 * keeps a row out of the next save. Row positions count from 1 and link the collected rows to the
 * grid, which must not be reordered in between.
 */
#include "client/dictionary/DicRows.h"

#include "client/core/MainClassData.h"

#include <QHash>

namespace orvo::client {

namespace {

bool isBlank(const QVariant& v) {
    // Text of blanks only counts as empty, while a number 0 does not, since its text is "0".
    return !v.isValid() || v.isNull() || v.toString().trimmed().isEmpty();
}

bool isKeyField(const QString& field) {
    return field.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0 ||
           field.compare(QLatin1String("vtID"), Qt::CaseInsensitive) == 0;
}

}  // namespace

std::optional<DicFault> checkDicRows(const DicKind& shown, const db::Recordset& rows,
                                     const QString& nameColumn, const DicReference* reference,
                                     db::Recordset& pickList) {
    const int nameField = rows.fieldIndex(nameColumn);
    QList<int> dataFields;
    // Key fields are left out because a new row has no id yet and would otherwise fail as empty.
    for (int f = 0; f < rows.fieldCount(); ++f)
        if (!isKeyField(rows.field(f).name))
            dataFields << f;

    const int count = rows.recordCount();
    QStringList names;
    for (int p = 1; p <= count; ++p) {
        for (int i = 0; i < dataFields.size(); ++i) {
            if (isBlank(rows.valueAt(p, dataFields.at(i))))
                return DicFault{DicFault::Empty, p, rows.field(dataFields.at(i)).name};
            // Runs right after the first data cell, so a bad reference is reported before a blank
            // in any later cell of the row.
            if (i == 0 && reference) {
                const QVariant named = rows.valueAt(p, rows.fieldIndex(reference->column));
                if (mainClass::notInComboList(named, pickList, reference->pickField))
                    return DicFault{DicFault::NotInList, p, reference->column};
            }
        }
        names << (nameField < 0 ? QString() : rows.valueAt(p, nameField).toString().trimmed());
    }
    // Stored rows are not questioned themselves but still count as rivals: with "A" stored and "a"
    // new, the fault stands on the new row.
    for (int p = 1; p <= count; ++p) {
        if (isStoredRow(shown, rows, p))
            continue;
        for (int q = 1; q <= count; ++q)
            if (q != p && names.at(p - 1).compare(names.at(q - 1), Qt::CaseInsensitive) == 0)
                return DicFault{DicFault::Duplicate, p, nameColumn};
    }
    return std::nullopt;
}

DicNewRows newDicRows(const DicKind& kind, const db::Recordset& rows) {
    DicNewRows result;
    QHash<QString, std::optional<qint32>> referenced;
    for (int p = 1; p <= (rows.isOpen() ? rows.recordCount() : 0); ++p) {
        if (isStoredRow(kind, rows, p))
            continue;
        DicNewRow row;
        for (const DicColumn& c : kind.columns) {
            const QVariant v = rows.valueAt(p, rows.fieldIndex(c.caption));
            if (c.number) {
                row.values << v;
                continue;
            }
            const QString text = v.toString().trimmed();
            if (kind.reference && c.caption == kind.reference->column) {
                // Each distinct name is looked up once, so ten new teams of one workshop need a
                // single lookup.
                if (!referenced.contains(text))
                    referenced.insert(text, kind.reference->lookup(text));
                const std::optional<qint32> id = referenced.value(text);
                if (!id) {
                    // A row naming nothing would block every later save of the kind.
                    return DicNewRows{{}, {}, p};
                }
                row.values << *id;
                continue;
            }
            row.values << text;
            if (c.caption == kind.nameColumn)
                row.name = text;
        }
        result.rows << row;
        result.positions << p;
    }
    return result;
}

void markDicRowsStored(const DicKind& kind, db::Recordset& rows, const QList<int>& positions,
                       const QList<qint32>& ids) {
    const int current = rows.absolutePosition();
    for (int i = 0; i < positions.size(); ++i) {
        rows.setAbsolutePosition(positions.at(i));
        // From here on isStoredRow holds for the row, so ids must match positions in number and
        // order.
        rows.setValue(kind.keyColumn(), ids.at(i));
        for (const DicColumn& c : kind.columns)
            if (!c.number)
                rows.setValue(c.caption, rows.value(c.caption).toString().trimmed());
    }
    // Writing moved the current row, so it is put back; a position below 1 means there was none,
    // and stepping past the last row restores that state.
    if (current >= 1) {
        rows.setAbsolutePosition(current);
    } else if (rows.recordCount() > 0) {
        rows.moveLast();
        rows.moveNext();
    }
}

}  // namespace orvo::client
