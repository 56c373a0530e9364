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

namespace orvo::client {

namespace {

const QString kAddCustomer = QStringLiteral("frmCstList:ActiveBar21:functionBand:add");

// The first live customer whose `column` is the text; 0 when none.
qint32 customerBy(db::Connection& cn, const QString& column, const QString& text) {
    const db::Recordset rs = cn.query(
        QStringLiteral("SELECT id FROM customer WHERE visible = 1 AND ltrim(rtrim(%1)) = ? ORDER BY id")
                .arg(column) +
            db::Sql::limit(1),
        {text});
    return rs.recordCount() > 0 ? rs.value(0).toInt() : 0;
}

}  // namespace

bool checkCstExists(const QString& text) {
    try {
        const QString name = text.trimmed();
        return DE::cn()
                   .scalar(QStringLiteral("SELECT count(*) FROM customer WHERE visible = 1 AND "
                                          "(ltrim(rtrim(simpleName)) = ? OR ltrim(rtrim(name)) = ?)"),
                           {name, name})
                   .toInt() > 0;
    } catch (const std::exception& e) {
        mainClass::showError(e, QStringLiteral("checkCstExists"));
        return false;
    }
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
        // The only writer of customers until the save ends: a second workstation adding the same
        // new name waits here, then finds the customer this one added.
        cn.execute(db::Sql::lockForWrite(QStringLiteral("customer"), cn.engine()));
        if (const qint32 id = customerBy(cn, QStringLiteral("simpleName"), name))
            return id;
        if (const qint32 id = customerBy(cn, QStringLiteral("name"), name))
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
        if (checkCstExists(text))
            return true;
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
