#include "client/forms/StockPickList.h"

#include "client/core/MainClassUi.h"
#include "client/forms/FormKit.h"
#include "database/Schema.h"
#include "database/StockSql.h"
#include "platform/db/Sql.h"
#include "platform/db/Values.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/DropDown.h"
#include "platform/grid/RecordsetModel.h"

#include <optional>

namespace orvo::client {

namespace {

// Null, or a text that is empty after trimming.
bool isBlank(const QVariant& v) {
    return !v.isValid() || v.isNull() || formkit::cellText(v).trimmed().isEmpty();
}

QString orSame(const QString& field, const QString& fallback) {
    return field.isEmpty() ? fallback : field;
}

// An opening reads the rows the list shows first and a few screens more; scrolling on reads pages
// twice as large each time, up to kLastPage rows, so that the keys reach the end of a large stock
// in a few steps.
constexpr int kFirstPage = 200;
constexpr int kLastPage = 25600;

}  // namespace

StockPickList::StockPickList(StockPickSetup setup, grid::DataGrid* grid, db::Recordset* lines,
                             QObject* parent)
    : QObject(parent), m_setup(std::move(setup)), m_grid(grid), m_lines(lines) {
    m_dropDown = new grid::DropDown(this);
    m_dropDown->setObjectName(m_setup.name);
    if (m_setup.defColWidth > 0)
        m_dropDown->setDefColWidth(m_setup.defColWidth);
    if (!m_grid)
        return;
    m_grid->setColumnDropDown(m_setup.gridColumn, m_dropDown);
    connect(m_dropDown, &grid::DropDown::aboutToOpen, this, [this] {
        // A line that cannot be read (no current line yet) narrows nothing.
        formkit::ignoringErrors(
            [this] { narrow([this](const QString& field) { return currentLineValue(field); }); });
        layOut();
    });
    connect(m_dropDown, &grid::DropDown::picked, this, [this] { take(); });
    if (!m_setup.resets.isEmpty())
        connect(m_grid, &grid::DataGrid::afterColUpdate, this, [this](int col) { forget(col); });
}

StockPickList::~StockPickList() = default;

QString StockPickList::statement(const QString& where) const {
    QStringList select;
    for (const StockPickColumn& c : m_setup.columns)
        select << db::Sql::as(c.column, c.caption);
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(select.join(QStringLiteral(", ")), m_setup.table);
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    if (m_setup.orderBy.isEmpty())
        return sql;
    // The list's order, then every other column: rows equal in the order come the same way in
    // every page read.
    QStringList order;
    for (const QString& c : m_setup.orderBy.split(QLatin1Char(',')))
        order << c.trimmed();
    QStringList by = order;
    for (const StockPickColumn& c : m_setup.columns)
        if (!order.contains(c.column, Qt::CaseInsensitive))
            by << c.column;
    return sql + QStringLiteral(" ORDER BY ") + by.join(QStringLiteral(", "));
}

void StockPickList::load(db::Connection& cn) {
    // Read when first needed: a save that starts a new document does not wait for the stock, and
    // an opening reads the rows of its line alone.
    m_cn = &cn;
    m_pending = true;
}

db::Recordset& StockPickList::rows() {
    if (m_pending)
        read({});
    // Every row of the last read: the pages not read yet too.
    grid::RecordsetModel* model = m_dropDown->model();
    while (model->canFetchMore({}))
        model->fetchMore({});
    return m_rows;
}

bool StockPickList::read(const db::Sql::Fragment& where) {
    // The first page; the drop-down reads the next ones as the user scrolls on.
    const QString sql = statement(where.sql) + QStringLiteral(" LIMIT ? OFFSET ?");
    db::Recordset fresh;
    try {
        fresh = m_cn->query(sql, where.params + QVariantList{kFirstPage, 0});
    } catch (const db::DbError& e) {
        // Read again at the next use.
        mainClass::showError(e, QStringLiteral("setDropList"));
        return false;
    }
    m_pending = false;
    m_dropDown->setDataSource(nullptr);
    m_rows = std::move(fresh);
    m_dropDown->setDataSource(&m_rows);
    m_dropDown->setDataField(m_setup.valueField);
    if (m_rows.recordCount() >= kFirstPage) {
        db::Connection* cn = m_cn;
        m_dropDown->model()->setMoreRows([cn, sql, params = where.params,
                                          offset = kFirstPage]() mutable -> QList<QVariantList> {
            db::Recordset page;
            try {
                page = cn->query(sql, params + QVariantList{qBound(kFirstPage, offset, kLastPage), offset});
            } catch (const db::DbError& e) {
                mainClass::showError(e, QStringLiteral("setDropList"));
                return {};
            }
            offset += page.recordCount();
            return page.visibleRows();
        });
    }
    layOut();
    return true;
}

QString StockPickList::columnOf(const QString& field) const {
    for (const StockPickColumn& c : m_setup.columns)
        if (c.caption.compare(field, Qt::CaseInsensitive) == 0)
            return c.column;
    return {};
}

StockPickList::Condition StockPickList::equals(const QString& field, const QVariant& value) const {
    Condition out;
    if (!value.isValid() || value.isNull())
        return out;
    QString text = formkit::cellText(value);
    if (text.isEmpty())
        return out;
    text = text.trimmed();
    const QString column = columnOf(field);
    const database::Column* c = database::findColumn(m_setup.table, column);
    if (!c) {
        out.cannot = true;
        return out;
    }
    if (c->type == database::ColumnType::Text) {
        // Stock keys as the stock compares them: ignoring letter case and trailing blanks (the index
        // of each key column serves this).
        out.where = {database::stock::stockKey(column) + QStringLiteral(" = lower(CAST(? AS TEXT))"), {text}};
        return out;
    }
    // A number column: the value read as a number, or the list cannot hold it.
    bool ok = false;
    const double number = db::values::isNumber(value) ? value.toDouble(&ok) : text.toDouble(&ok);
    if (!ok) {
        out.cannot = true;
        return out;
    }
    out.where = {QStringLiteral("%1 = ?").arg(column), {number}};
    return out;
}

QString StockPickList::filterFor(const std::function<QVariant(const QString&)>& value) const {
    QStringList conditions;
    for (const StockMatch& m : m_setup.match) {
        const QVariant v = value(m.lineField);
        if (!v.isValid() || v.isNull())
            continue;
        QString text = formkit::cellText(v);
        if (text.isEmpty())
            continue;
        text = text.trimmed();
        text.replace(QLatin1Char('\''), QLatin1String("''"));
        // A quoted value is read by the list field's type: a cut length compares as a number.
        conditions << QStringLiteral("[%1] = '%2'").arg(orSame(m.listField, m.lineField), text);
    }
    return conditions.join(QStringLiteral(" and "));
}

void StockPickList::narrow(const std::function<QVariant(const QString&)>& value) {
    if (m_cn) {
        // The rows of the line's keys, read from the stock as it is now.
        QStringList sql;
        QVariantList params;
        for (const StockMatch& m : m_setup.match) {
            const Condition c = equals(orSame(m.listField, m.lineField), value(m.lineField));
            if (c.cannot) {
                // A value the list's field cannot hold narrows nothing.
                sql.clear();
                params.clear();
                break;
            }
            if (!c.where.isEmpty()) {
                sql << c.where.sql;
                params << c.where.params;
            }
        }
        read({sql.join(QStringLiteral(" AND ")), params});
        return;
    }
    if (!m_rows.isOpen())
        return;
    const QString filter = filterFor(value);
    try {
        m_rows.setFilter(filter);
    } catch (const db::DbError&) {
        // A value the list's field cannot hold narrows nothing.
        m_rows.setFilter(QString());
    }
}

bool StockPickList::hasValue(const QVariant& value) {
    const Condition c = equals(m_setup.valueField, value);
    if (c.where.isEmpty())
        return !c.cannot;
    if (!m_cn)
        return true;
    return m_cn
        ->scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(m_setup.table, c.where.sql) +
                     QStringLiteral(" LIMIT 1"),
                 c.where.params)
        .isValid();
}

bool StockPickList::holds(const std::function<QVariant(const QString&)>& value) {
    if (m_setup.rowKey.isEmpty())
        return true;
    if (!m_cn)
        return false;
    // One stock row with the line's row key, found in the stock as it is now.
    QStringList sql;
    QVariantList params;
    for (const StockMatch& k : m_setup.rowKey) {
        const QString field = orSame(k.listField, k.lineField);
        const QString column = columnOf(field);
        const database::Column* c = database::findColumn(m_setup.table, column);
        if (!c)
            return false;
        const QVariant v = value(k.lineField);
        if (c->type == database::ColumnType::Text) {
            if (isBlank(v)) {
                sql << QStringLiteral("(%1 IS NULL OR rtrim(%1) = '')").arg(column);
            } else {
                sql << database::stock::stockKey(column) + QStringLiteral(" = lower(CAST(? AS TEXT))");
                params << formkit::cellText(v).trimmed();
            }
            continue;
        }
        double number = 0;
        if (!isBlank(v)) {
            bool ok = false;
            number = db::values::isNumber(v) ? v.toDouble(&ok) : formkit::cellText(v).trimmed().toDouble(&ok);
            if (!ok)
                return false;
        }
        sql << QStringLiteral("COALESCE(%1, 0) = ?").arg(column);
        params << number;
    }
    return m_cn
        ->scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1")
                     .arg(m_setup.table, sql.join(QStringLiteral(" AND "))),
                 params)
        .isValid();
}

QVariant StockPickList::currentLineValue(const QString& field) const {
    if (!m_grid || !m_lines || !m_lines->isOpen())
        return {};
    const int row = m_grid->row();
    const int col = m_lines->fieldIndex(field);
    if (row < 0 || row >= m_lines->recordCount() || col < 0)
        return {};
    return m_lines->valueAt(row + 1, col);
}

void StockPickList::take() {
    if (!m_lines || !m_rows.isOpen())
        return;
    try {
        if (isBlank(m_lines->value(m_setup.gridColumn)))
            return;
        for (const QString& need : m_setup.needs)
            if (isBlank(m_rows.value(need)))
                return;
    } catch (const std::exception&) {
        return;
    }
    for (const StockFill& f : m_setup.fills) {
        formkit::ignoringErrors([&] {
            QVariant v;
            // A stock figure that cannot be read counts as blank, and so as 0.
            if (f.blank == StockFill::Blank::Zero)
                formkit::ignoringErrors([&] { v = m_rows.value(orSame(f.listField, f.lineField)); });
            else
                v = m_rows.value(orSame(f.listField, f.lineField));
            if (isBlank(v) && f.blank == StockFill::Blank::Zero)
                v = 0;
            else if (isBlank(v) && f.blank == StockFill::Blank::EmptyText)
                v = QString(QLatin1String(""));
            m_lines->setValue(f.lineField, v);
        });
    }
    if (m_grid)
        m_grid->refresh();
}

void StockPickList::forget(int column) {
    if (!m_grid || !m_lines || !m_lines->isOpen())
        return;
    const grid::Column* c = m_grid->column(column);
    if (!c)
        return;
    bool changed = false;
    for (const StockReset& r : m_setup.resets) {
        if (!r.by.contains(c->dataField, Qt::CaseInsensitive))
            continue;
        changed = true;
        formkit::ignoringErrors([&] {
            for (const QString& field : r.fields)
                m_lines->setValue(field, QVariant());
        });
    }
    if (!changed)
        return;
    m_grid->refresh();
}

void StockPickList::layOut() {
    for (const StockPickColumn& c : m_setup.columns) {
        if (c.width > 0)
            m_dropDown->setColumnWidth(c.caption, c.width);
        m_dropDown->setColumnVisible(c.caption, c.visible);
    }
}

}  // namespace orvo::client
