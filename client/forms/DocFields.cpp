#include "client/forms/DocFields.h"

#include "client/core/Administrator.h"
#include "client/core/DE.h"
#include "client/core/GetPY.h"
#include "client/core/filterDataList.h"
#include "controls/SuperList.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <functional>

namespace orvo::client::docfields {

DocItems queryItems(ItemQuery query) {
    return [query](controls::SuperList& list, const QString& key, DocRole) {
        // In the Chinese code order, as every pick list of the system (filterDataList).
        QList<QVariantList> rows = DE::cn().query(query.sql).visibleRows();
        const int textColumn = query.keyed ? 1 : 0;
        std::stable_sort(rows.begin(), rows.end(),
                         [textColumn](const QVariantList& a, const QVariantList& b) {
                             return filterDataList::compareText(a.value(textColumn), b.value(textColumn)) < 0;
                         });
        for (const QVariantList& row : rows) {
            QVariant text = row.value(query.keyed ? 1 : 0);
            if (text.isNull() || text.toString().trimmed().isEmpty())
                continue;
            const QString shown = query.pinyin ? GetPY::addPYPrefix(text) : text.toString();
            list.AddListItem(key, query.keyed ? row.at(0).toString() : QString(), shown, 0, false,
                             query.image);
        }
    };
}

DocItems byRole(DocItems entry, DocItems edit) {
    return [entry, edit](controls::SuperList& list, const QString& key, DocRole role) {
        const DocItems& items = role == DocRole::Entry ? entry : edit;
        if (items)
            items(list, key, role);
    };
}

QString personSql(bool withId) {
    return QStringLiteral(
               "SELECT %1name FROM person WHERE visible = 1 AND account IS NOT NULL AND %2"
               " AND name IS NOT NULL AND trim(name) <> '' ORDER BY name")
        .arg(withId ? QStringLiteral("id, ") : QString(), administrator::notAdministrator());
}

QList<DeptItem> departmentTree() {
    const db::Recordset rows =
        DE::cn().query(QStringLiteral("SELECT id, topID, deptName FROM department WHERE visible = 1 "
                                      "ORDER BY deptName, id"));
    QHash<qint32, QList<QVariantList>> children;
    QList<QVariantList> ordered = rows.visibleRows();
    std::stable_sort(ordered.begin(), ordered.end(), [](const QVariantList& a, const QVariantList& b) {
        return filterDataList::compareText(a.at(2), b.at(2)) < 0;
    });
    for (const QVariantList& row : ordered)
        children[row.at(1).isNull() ? 0 : row.at(1).toInt()].append(row);
    QList<DeptItem> out;
    // Depth first from the top level; a department is visited once, whatever loops the rows hold.
    QSet<qint32> seen;
    std::function<void(qint32, int)> walk = [&](qint32 parent, int depth) {
        for (const QVariantList& row : children.value(parent)) {
            const qint32 id = row.at(0).toInt();
            if (seen.contains(id))
                continue;
            seen.insert(id);
            QVariant name = row.at(2);
            out.append(DeptItem{id, GetPY::addPYPrefix(name), depth});
            walk(id, depth + 1);
        }
    };
    walk(0, 0);
    return out;
}

DocItems departmentItems(int image) {
    return [image](controls::SuperList& list, const QString& key, DocRole) {
        for (const DeptItem& item : departmentTree())
            list.AddListItem(key, QString::number(item.id), item.text, qint16(item.indent), false, image);
    };
}

void nameWindows(DocumentKind& kind, const QString& formPrefix, const QString& document) {
    kind.entryForm = formPrefix + QStringLiteral("Add");
    kind.editForm = formPrefix + QStringLiteral("Edit");
    kind.detailForm = formPrefix + QStringLiteral("Detail");
    const QString missing = QStringLiteral("-记录已被删除!");
    kind.entryCaption = QStringLiteral("新增") + document;
    kind.editCaption = kind.editRecordCaption = QStringLiteral("修改") + document;
    kind.editMissingCaption = kind.editCaption + missing;
    kind.detailCaption = kind.detailRecordCaption = document + QStringLiteral("详情");
    kind.detailMissingCaption = kind.detailCaption + missing;
    kind.toolbarCaption = document;
}

void twoFieldLists(DocumentKind& kind) {
    kind.fieldLists = 2;
    kind.captionWidth = 900;
    kind.listMargin = 150;
    kind.rtfHeight = 600;
    kind.designSize = QSize(10800, 6600);
}

QString personOf(const QString& table, const QString& column) {
    return dictionaryNameOf(table, column, QStringLiteral("person"), QStringLiteral("name"));
}

QString departmentOf(const QString& table, const QString& column) {
    return dictionaryNameOf(table, column, QStringLiteral("department"), QStringLiteral("deptName"));
}

QString dictionaryNameOf(const QString& table, const QString& column, const QString& dictionary,
                         const QString& nameColumn) {
    return QStringLiteral("(SELECT %3 FROM %4 WHERE %4.id = %1.%2)")
        .arg(table, column, nameColumn, dictionary);
}

DocField field(int list, QString caption, QString key, int kind) {
    DocField f;
    f.list = list;
    f.caption = std::move(caption);
    f.key = std::move(key);
    f.kind = kind;
    return f;
}

DocumentKind documentKind(QString header, QString line, QString listKey, DocumentKind::Stock stock) {
    DocumentKind k;
    k.headerTable = std::move(header);
    k.lineTable = std::move(line);
    k.listKey = std::move(listKey);
    k.stock = stock;
    return k;
}

DocField tokenField() {
    DocField f = field(1, QStringLiteral("单据编号"), QStringLiteral("token"), controls::SuperList::kelText);
    f.sized = f.locked = true;
    return f;
}

DocField dateField(int list, QString caption, QString key) {
    DocField f = field(list, std::move(caption), std::move(key), controls::SuperList::kelDate);
    f.initial = f.next = f.missing = DocValue::ServerDate;
    f.load = DocLoad::Date;
    return f;
}

QList<DocPrintItem> detailPrintItems(const QList<DocPrintItem>& printItems) {
    QList<DocPrintItem> items;
    for (const DocPrintItem& item : printItems)
        items << DocPrintItem{item.caption, item.key};
    return items;
}

DocColumn lineColumn(QString name, int type, int size, QString load, QString column, DocLineValue save) {
    DocColumn c;
    c.field = std::move(name);
    c.type = type;
    c.size = size;
    c.load = std::move(load);
    c.column = std::move(column);
    c.save = save;
    return c;
}

DocDetailField detailText(int list, QString caption, QString key, QString expr) {
    DocDetailField f;
    f.list = list;
    f.caption = std::move(caption);
    f.key = std::move(key);
    f.kind = controls::SuperList::kelText;
    f.expr = std::move(expr);
    return f;
}

DocDetailField detailRecorder(int list) {
    DocDetailField f = detailText(list, QStringLiteral("登 记 人"), QStringLiteral("madeBy"));
    f.missing = DocValue::UserName;
    return f;
}

DocDetailField detailRemark(int list) {
    DocDetailField f = detailText(list, QStringLiteral("备    注"), QStringLiteral("remark"));
    f.kind = controls::SuperList::kelRtf;
    return f;
}

DocColumn readOnly(DocColumn column) {
    column.readOnly = true;
    return column;
}

DocColumn remarkColumn() {
    DocColumn c = lineColumn(QStringLiteral("备注"), db::adVarWChar, 50, QStringLiteral("remark"),
                             QStringLiteral("remark"), DocLineValue::EmptyIfNull);
    c.width = 1500;
    return c;
}

}  // namespace orvo::client::docfields
