#include "client/forms/CustomerStep.h"

#include "client/core/DE.h"
#include "client/core/MainClassUi.h"
#include "client/core/var.h"
#include "client/forms/FormKit.h"
#include "client/forms/RecordForm.h"
#include "client/forms/RecordWrite.h"
#include "controls/SuperList.h"
#include "database/Schema.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/ui/Messages.h"

#include <QComboBox>

namespace orvo::client {

namespace {

const QString kAddCustomer = QStringLiteral("frmCstList:ActiveBar21:functionBand:add");

// A customer's name as the lookups compare it: trimmed and in lower case, on both sides.
QString nameKey(const QString& column) {
    return QStringLiteral("lower(ltrim(rtrim(%1)))").arg(column);
}

// The first live customer whose short name is the text, else the first whose full name is; 0 when
// none. One statement, so that the order of a known customer costs one round trip.
qint32 customerNamed(db::Connection& cn, const QString& text) {
    const QString key = text.trimmed().toLower();
    const QString shortName = nameKey(QStringLiteral("simpleName"));
    const db::Recordset rs =
        cn.query(QStringLiteral("SELECT id FROM customer WHERE visible = 1 AND (%1 = ? OR %2 = ?) "
                                "ORDER BY CASE WHEN %1 = ? THEN 0 ELSE 1 END, id")
                         .arg(shortName, nameKey(QStringLiteral("name"))) +
                     db::Sql::limit(1),
                 {key, key, key});
    return rs.recordCount() > 0 ? rs.value(0).toInt() : 0;
}

}  // namespace

bool checkCstExists(const QString& text, bool* failed) {
    if (failed)
        *failed = false;
    try {
        const QString name = text.trimmed().toLower();
        return DE::cn()
                   .scalar(QStringLiteral(
                               "SELECT count(*) FROM customer WHERE visible = 1 AND (%1 = ? OR %2 = ?)")
                               .arg(nameKey(QStringLiteral("simpleName")), nameKey(QStringLiteral("name"))),
                           {name, name})
                   .toInt() > 0;
    } catch (const std::exception& e) {
        mainClass::showError(e, QStringLiteral("checkCstExists"));
    }
    if (failed)
        *failed = true;
    return false;
}

QVariant keptCustomer(controls::SuperList& list, const QString& key) {
    const QStringList keys = list.keyList();
    for (int i = 0; i < keys.size(); ++i) {
        if (keys.at(i).compare(key, Qt::CaseInsensitive) != 0)
            continue;
        auto* c = qobject_cast<QComboBox*>(list.editorAt(i));
        // The item chosen, while the field still shows its text (typing over it names another).
        if (c && c->currentIndex() >= 0 && c->itemText(c->currentIndex()) == list.getValueByKey(key)) {
            bool ok = false;
            const qint32 id = list.getComboKeyByKey(key).toString().toInt(&ok);
            if (ok)
                return id;
        }
    }
    const QVariant kept = formkit::keptKey(&list, key);
    return kept.isValid() ? QVariant(kept.toInt()) : QVariant();
}

bool mayAddCustomers() {
    for (const QString& entry : var::warrantList)
        if (entry.trimmed().compare(kAddCustomer, Qt::CaseInsensitive) == 0)
            return false;
    return true;
}

qint32 getCstID(db::Connection& cn, const QString& text) {
    try {
        const QString name = text.trimmed();
        // A customer that exists needs no lock: the saves of known customers run side by side.
        if (const qint32 id = customerNamed(cn, name))
            return id;
        // None yet: the only writer of customers until the save ends. A second workstation adding
        // the same new name waits here, then finds the customer this one added.
        cn.execute(db::Sql::lockForWrite(QStringLiteral("customer"), cn.engine()));
        if (const qint32 id = customerNamed(cn, name))
            return id;
        return qint32(
            cn.insert(QStringLiteral("INSERT INTO customer (name, simpleName, area, active, visible) "
                                     "VALUES (?, ?, 0, 1, 1)"),
                      {name, name}));
    } catch (const db::DbError& e) {
        throw SaveStepFailed(e, QStringLiteral("getCstID"));
    }
}

int customerTextSize() {
    return database::definedSize(QStringLiteral("customer"), QStringLiteral("simpleName"));
}

QString customerOf(const QString& table) {
    return QStringLiteral(
               "(SELECT CASE WHEN trim(COALESCE(simpleName, '')) = '' THEN name ELSE simpleName END "
               "FROM customer WHERE customer.id = %1.cstID)")
        .arg(table);
}

DocHeaderCheck customerCheck(const QString& key) {
    DocHeaderCheck c;
    c.kind = DocHeaderCheck::Custom;
    c.key = key;
    c.custom = [key](RecordForm& form) {
        controls::SuperList* list = form.fieldList1();
        const QString text = list->getValueByKey(key);
        auto refuse = [&](const QString& message) {
            if (!message.isEmpty())
                ui::Messages::show(message, ui::Buttons::OK, ui::Icon::Information);
            formkit::ignoringErrors([&] { list->setFocusByKey(key); });
            return false;
        };
        if (text.trimmed().isEmpty())
            return refuse(QStringLiteral("请选择或输入客户名称!"));
        // The customer the record was stored with stays its customer, even if deleted since.
        if (formkit::keptKey(list, key).isValid())
            return true;
        bool failed = false;
        if (checkCstExists(text, &failed))
            return true;
        if (failed)  // the error dialog said it; the save stops there
            return refuse(QString());
        if (!mayAddCustomers())
            return refuse(QStringLiteral("客户表中没有您输入的客户!"));
        if (ui::Messages::show(QStringLiteral("客户表中没有您输入的客户,是否继续!"), ui::Buttons::YesNo,
                               ui::Icon::Question) != ui::AnswerYes)
            return refuse(QString());
        return true;
    };
    return c;
}

}  // namespace orvo::client
