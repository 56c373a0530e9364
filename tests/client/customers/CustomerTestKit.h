#pragma once
// Fixture code the customer window tests share: the client's connection on a fresh database of
// the run's engine with the system's tables, a second connection to the same database (another
// workstation), rows made directly in the tables, and the state the windows read from the client
// globals.
#include "client/core/DE.h"
#include "client/core/FormFactory.h"
#include "client/core/frmAlert.h"
#include "client/core/frmError.h"
#include "client/core/var.h"
#include "client/customers/frmAreaSet.h"
#include "client/customers/frmCstList.h"
#include "client/customers/frmCstTotal.h"
#include "client/customers/rptCst.h"
#include "database/Creator.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Messages.h"
#include "tests/client/WindowTestKit.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <memory>

namespace csttest {

// The client's types, wherever the client keeps them.
using namespace orvo::client;

using windowtest::Db;

inline orvo::db::Connection& cn() {
    return orvo::client::DE::cn();
}

// Every window and report of a test gone, the tables empty, the globals as a user has them.
inline void resetAll() {
    windowtest::freshClient();
    orvo::client::rptCst::end();
    FormFactory::registerForm("cstList", "frmCstList", &FormFactory::loaded<frmCstList>);
    FormFactory::registerForm("cstArea", "frmAreaSet", &FormFactory::loaded<frmAreaSet>);
    FormFactory::registerForm("cstTotal", "frmCstTotal", &FormFactory::loaded<frmCstTotal>);
    for (const char* table : {"conactor", "customer", "area", "orderForm", "person"})
        cn().execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
}

inline qint32 area(const QString& name, qint32 parent = 0, int visible = 1) {
    return qint32(
        cn().insert("INSERT INTO area (area, topID, visible) VALUES (?, ?, ?)", {name, parent, visible}));
}

struct Customer {
    Customer(QString simpleName, QString name = {}, QString chief = {}, QString phone = {},
             QString address = {}, qint32 area = 0, QVariant active = 1, int visible = 1)
        : simpleName(std::move(simpleName)),
          name(std::move(name)),
          chief(std::move(chief)),
          phone(std::move(phone)),
          address(std::move(address)),
          area(area),
          active(std::move(active)),
          visible(visible) {}
    QString simpleName;
    QString name;
    QString chief;
    QString phone;
    QString address;
    qint32 area = 0;
    QVariant active = 1;
    int visible = 1;
};

inline qint32 customer(const Customer& c) {
    auto text = [](const QString& s) { return s.isNull() ? QVariant() : QVariant(s); };
    return qint32(
        cn().insert("INSERT INTO customer (simpleName, name, chief, phone, address, area, active, visible) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                    {text(c.simpleName), text(c.name), text(c.chief), text(c.phone), text(c.address), c.area,
                     c.active, c.visible}));
}

inline qint32 customer(const QString& simpleName, const QString& name = QString(), qint32 areaId = 0) {
    return customer(Customer{simpleName, name, {}, {}, {}, areaId});
}

inline qint32 contact(qint32 customerId, const QString& name, int visible = 1) {
    return qint32(cn().insert("INSERT INTO conactor (mainID, name, visible) VALUES (?, ?, ?)",
                              {customerId, name, visible}));
}

// The customers the statistics and the pivot count: in 华北 恒通 with two live contacts and a
// removed one; in 华南 达美, status 0, a person in charge typed with a leading blank and one
// contact; A_1% (% and _ in its short name) without area, status or contacts; and a voided one.
inline void statisticsCustomers() {
    const qint32 north = area("华北");
    const qint32 south = area("华南");
    const qint32 a = customer(Customer{"恒通", "恒通铝业", "王经理", {}, "津南路", north, 1});
    contact(a, "张三");
    contact(a, "李四");
    contact(a, "已删", 0);
    const qint32 b = customer(Customer{"达美", "达美铝材", " 李", {}, "广州", south, 0});
    contact(b, " 王五 ");
    customer(Customer{"A_1%", "百分号公司", {}, {}, {}, 0, QVariant()});
    const qint32 gone = customer(Customer{"作废", "作废公司", "王经理", {}, "津南路", north, 1, 0});
    contact(gone, "赵六");
}

using windowtest::answer;
using windowtest::errorProcs;
using windowtest::messages;

}  // namespace csttest
