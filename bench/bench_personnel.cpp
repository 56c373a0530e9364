// Personnel benchmark: the department tree window with 1,000 departments (10 at the top, 9 below
// each, 10 below each of those) and 5,000 persons spread over them: its opening (the tree read by
// one query, the first branch's members, the details of one), shown and painted, and the person
// entry window's opening, whose department choice is the same tree. Then role assignment over the
// 5,000 persons and 20 roles: the window's opening (its grid filled), and a save of 50 changed rows.
//
//   bench_personnel [--engine sqlite|postgres] [--runs R]
// PostgreSQL takes its server from the libpq environment (PGHOST, PGPORT, PGUSER, PGPASSWORD).
#include "bench/BenchKit.h"
#include "client/core/DE.h"
#include "client/core/var.h"
#include "client/organisation/frmDeptList.h"
#include "client/organisation/frmPsnAdd.h"
#include "client/roles/frmWarrantSet.h"
#include "database/Creator.h"
#include "platform/db/DbError.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QTreeWidget>

#include <cstdio>

using namespace orvo;
using bench::line;
using bench::seconds;
using client::DE::cn;

namespace {

void fill() {
    QList<qint32> top, second;
    cn().beginTrans();
    auto add = [](const QString& name, qint32 parent) {
        return qint32(
            cn().insert(QStringLiteral("INSERT INTO department (deptName, topID, visible) VALUES (?, ?, 1)"),
                        {name, parent}));
    };
    for (int i = 0; i < 10; ++i)
        top << add(QStringLiteral("部门%1").arg(i), 0);
    for (qint32 t : top)
        for (int j = 0; j < 9; ++j)
            second << add(QStringLiteral("科室%1-%2").arg(t).arg(j), t);
    QList<qint32> all = top + second;
    for (qint32 s : second)
        for (int k = 0; k < 10; ++k)
            all << add(QStringLiteral("班组%1-%2").arg(s).arg(k), s);
    for (int p = 0; p < 5000; ++p)
        cn().execute(
            QStringLiteral("INSERT INTO person (name, account, deptID, visible) VALUES (?, ?, ?, 1)"),
            {QStringLiteral("人员%1").arg(p), QStringLiteral("u%1").arg(p), all.at(p % all.size())});
    cn().commitTrans();
    std::printf("departments: %d, persons: 5000\n", int(all.size()));
}

template <class W>
void openAndClose(bool* ok) {
    auto* w = new W;
    w->load();
    w->show();
    QApplication::processEvents();
    *ok = w->isVisible();
    w->close();
    QApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("ORVO_TEST_MODE", "1");
    QApplication app(argc, argv);
    int runs = 3;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--engine"))
            qputenv("ORVO_TEST_ENGINE", args[i + 1].toUtf8());
        else if (args[i] == QLatin1String("--runs"))
            runs = std::max(1, args[i + 1].toInt());
    }
    try {
        test::TestDb db;
        cn().open(db.connectionString());
        database::createSchema(cn());
        client::var::warrantLoaded = true;
        client::var::pageSize = 20;
        std::printf("engine: %s, best of %d runs\n", qPrintable(test::TestDb::engineName()), runs);
        fill();
        bool ok = true;
        line("department tree window opened and painted",
             seconds([&] { openAndClose<client::frmDeptList>(&ok); }, runs));
        line("person entry window opened (its department choice)",
             seconds([&] { openAndClose<client::frmPsnAdd>(&ok); }, runs));

        for (int r = 0; r < 20; ++r)
            cn().execute(
                QStringLiteral("INSERT INTO character (name, description, warrant) VALUES (?, '', '')"),
                {QStringLiteral("角色%1").arg(r, 2, 10, QLatin1Char('0'))});
        client::var::userAccount = QStringLiteral("admin");
        line("role assignment opened and painted (5,000 persons)",
             seconds([&] { openAndClose<client::frmWarrantSet>(&ok); }, runs));
        auto* assign = new client::frmWarrantSet;
        assign->load();
        assign->show();
        int round = 0;
        line("role assignment: a save of 50 changed rows",
             seconds(
                 [&] {
                     const QString role = QStringLiteral("角色%1").arg(++round % 20, 2, 10, QLatin1Char('0'));
                     for (int r = 1; r <= 50; ++r) {
                         assign->rows().setAbsolutePosition(r * 90);
                         assign->rows().setValue(1, role);
                     }
                     ok = assign->doSave() && ok;
                 },
                 runs));
        assign->close();
        cn().close();
        return ok ? 0 : 1;
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description));
        return 1;
    }
}
