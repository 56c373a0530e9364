#pragma once
// The die browser's rows: the columns it shows, the dies read a block at a time as they are
// scrolled to, and the table model the list shows them through.

#include "client/core/DE.h"
#include "client/core/MainClassUi.h"
#include "client/forms/FormKit.h"
#include "platform/db/Recordset.h"
#include "platform/db/Sql.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>

namespace orvo::client::diebrowser {

struct BrowseColumn {
    const char* key;
    const char* caption;
    int width;
};
inline constexpr BrowseColumn kColumns[] = {
    {"模具编号", "模具编号", 1800}, {"通过量", "通过量(t)", 1000},  {"进模日期", "进模日期", 1000},
    {"模孔数", "模孔数", 900},      {"制造单位", "制造单位", 1000}, {"材料", "材料", 1000},
    {"规格", "规格", 1500},         {"货位", "货位", 1000},         {"系列", "系列", 1500},
    {"是否报废", "是否报废", 1500}, {"报废日期", "报废日期", 1500},
};

inline const QString kScrapped = QStringLiteral("是否报废");

// Text as a series node compares it: ignoring letter case and trailing blanks.
inline QString comparable(const QString& s) {
    QString out = s;
    while (!out.isEmpty() && out.back().isSpace())
        out.chop(1);
    return out.toLower();
}

constexpr int kBlock = 200;      // rows read at a time
constexpr int kKeptBlocks = 16;  // blocks kept: what a screen and its neighbours show

// The rows shown: their count, and a block of them read when a row of it is first asked for.
class DiePages {
public:
    // From now on the rows are those of `rows` that meet `where`, in `order` (reversed: `back`),
    // `count` of them.
    void reset(const QString& rows, const db::Sql::Fragment& where, const QString& order, const QString& back,
               qint64 count) {
        m_rows = rows;
        m_where = where;
        m_order = order;
        m_back = back;
        m_count = count;
        m_blocks.clear();
        m_recent.clear();
        m_failed = false;
    }
    void clear() { reset(QString(), {}, QString(), QString(), 0); }
    qint64 count() const { return m_count; }
    // The row; nullptr out of range or when its block cannot be read (the error is shown once).
    const QVariantList* row(qint64 index) {
        if (index < 0 || index >= m_count)
            return nullptr;
        const qint64 block = index / kBlock;
        auto it = m_blocks.find(block);
        if (it == m_blocks.end()) {
            if (m_failed)
                return nullptr;
            try {
                it = m_blocks.insert(block, read(block));
            } catch (const std::exception& e) {
                m_failed = true;
                mainClass::showError(e, QStringLiteral("showList"));
                return nullptr;
            }
            m_recent.removeAll(block);
            m_recent << block;
            while (m_recent.size() > kKeptBlocks)
                m_blocks.remove(m_recent.takeFirst());
        }
        const qint64 at = index % kBlock;
        return at < it->size() ? &it->at(at) : nullptr;
    }

private:
    // The ids of the block are found first, by what the order and the conditions need alone; only
    // the block's own dies are then read with every value (their scrap state, position ...).
    QList<QVariantList> read(qint64 block) const {
        const qint64 first = block * kBlock;
        const qint64 rows = qMin<qint64>(kBlock, m_count - first);
        QVariantList params = m_where.params;
        const QString from = QStringLiteral(" FROM (") + m_rows + QStringLiteral(") list");
        QString ids = QStringLiteral("SELECT \"id\"") + from + QStringLiteral(" WHERE ") + m_where.sql;
        if (first > m_count / 2) {
            // A block in the back half is found from the end: the database skips the rows after
            // it, not the many before it.
            ids += m_back;
            params << rows << qMax<qint64>(0, m_count - first - rows);
        } else {
            ids += m_order;
            params << rows << first;
        }
        return DE::cn()
            .query(QStringLiteral("SELECT *") + from + QStringLiteral(" WHERE \"id\" IN (") + ids +
                       QStringLiteral(" LIMIT ? OFFSET ?)") + m_order,
                   params)
            .visibleRows();
    }

    QString m_rows;
    db::Sql::Fragment m_where;
    QString m_order;
    QString m_back;
    qint64 m_count = 0;
    QHash<qint64, QList<QVariantList>> m_blocks;
    QList<qint64> m_recent;  // the blocks kept, the latest read last
    bool m_failed = false;
};

// The list's rows: the browser's rows shown, in their order.
class DieRowsModel : public QAbstractTableModel {
public:
    DieRowsModel(DiePages& pages, QObject* parent) : QAbstractTableModel(parent), m_pages(pages) {}

    void setFields(const db::Recordset& rs) {
        m_fields.clear();
        for (const BrowseColumn& c : kColumns)
            m_fields << rs.fieldIndex(QString::fromUtf8(c.key));
        m_scrapped = rs.fieldIndex(kScrapped);
    }
    void reset() {
        beginResetModel();
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : int(m_pages.count());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : int(std::size(kColumns));
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() ||
            (role != Qt::DisplayRole && role != Qt::ForegroundRole && role != Qt::FontRole))
            return {};
        const QVariantList* row = m_pages.row(index.row());
        if (!row)
            return {};
        const bool scrapped = index.column() == 0 && m_scrapped >= 0 && m_scrapped < row->size() &&
                              row->at(m_scrapped).toString() == QStringLiteral("是");
        switch (role) {
            case Qt::DisplayRole: {
                const int field = m_fields.value(index.column(), -1);
                return field < 0 || field >= row->size() ? QString() : formkit::cellText(row->at(field));
            }
            case Qt::ForegroundRole:
                return scrapped ? QVariant(QColor(250, 0, 0)) : QVariant();
            case Qt::FontRole:
                if (scrapped) {
                    QFont font;
                    font.setBold(true);
                    return font;
                }
                return {};
            default:
                return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < int(std::size(kColumns)))
            return QString::fromUtf8(kColumns[section].caption);
        return {};
    }

private:
    DiePages& m_pages;
    QList<int> m_fields;
    int m_scrapped = -1;
};

}  // namespace orvo::client::diebrowser
