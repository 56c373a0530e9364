#include "client/forms/StockPickList.h"

#include "client/forms/FormKit.h"
#include "platform/db/Sql.h"
#include "platform/db/Values.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/DropDown.h"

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

// Two values of one stock key equal as stock keys do (see StockPickSetup::rowKey).
bool sameKey(const QVariant& line, const QVariant& stock) {
    if (db::values::isNumber(line) || db::values::isNumber(stock)) {
        auto number = [](const QVariant& v) -> std::optional<double> {
            if (isBlank(v))
                return 0.0;
            bool ok = false;
            const double d =
                db::values::isNumber(v) ? v.toDouble() : formkit::cellText(v).trimmed().toDouble(&ok);
            return db::values::isNumber(v) || ok ? std::optional<double>(d) : std::nullopt;
        };
        const std::optional<double> a = number(line), b = number(stock);
        return a && b && *a == *b;
    }
    const QString a = isBlank(line) ? QString() : formkit::cellText(line).trimmed();
    const QString b = isBlank(stock) ? QString() : formkit::cellText(stock).trimmed();
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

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

QString StockPickList::statement() const {
    QStringList select;
    for (const StockPickColumn& c : m_setup.columns)
        select << db::Sql::as(c.column, c.caption);
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(select.join(QStringLiteral(", ")), m_setup.table);
    if (!m_setup.orderBy.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + m_setup.orderBy;
    return sql;
}

void StockPickList::load(db::Connection& cn) {
    db::Recordset fresh = cn.query(statement());
    m_dropDown->setDataSource(nullptr);
    m_rows = std::move(fresh);
    m_dropDown->setDataSource(&m_rows);
    m_dropDown->setDataField(m_setup.valueField);
    layOut();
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

bool StockPickList::holds(const std::function<QVariant(const QString&)>& value) {
    if (m_setup.rowKey.isEmpty())
        return true;
    if (!m_rows.isOpen())
        return false;
    m_rows.setFilter(QString());
    QList<QVariant> wanted;
    QList<int> fields;
    for (const StockMatch& k : m_setup.rowKey) {
        wanted << value(k.lineField);
        fields << m_rows.fieldIndex(orSame(k.listField, k.lineField));
    }
    for (const QVariantList& row : m_rows.visibleRows()) {
        bool same = true;
        for (int i = 0; same && i < fields.size(); ++i)
            same = fields.at(i) >= 0 && sameKey(wanted.at(i), row.value(fields.at(i)));
        if (same)
            return true;
    }
    return false;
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
