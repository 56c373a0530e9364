#pragma once
// Fixture code the dictionary tests share: a fresh database with the ten lookup tables filled
// with a few live and deleted rows, the window opened on it, and the grid driven by keys and
// clicks.
#include "client/core/FormFactory.h"
#include "client/core/frmAlert.h"
#include "client/core/frmError.h"
#include "client/core/var.h"
#include "client/dictionary/frmDicMng.h"
#include "platform/bar/ActionBar.h"
#include "platform/db/Sql.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/DropDown.h"
#include "platform/grid/RecordsetModel.h"
#include "platform/ui/Messages.h"
#include "tests/client/core/ClientTestKit.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>

namespace dictest {

using namespace orvo::client;

// Ten kinds' live rows after fillKinds(), as the grid shows them (visible columns, in order).
inline QList<QStringList> filledRows(const QString& key) {
    if (key == "workShop")
        return {{"一车间"}, {"二车间"}};
    if (key == "team")  // the team without a workshop first, then by workshop and name
        return {{"三班", ""}, {"二班", "一车间"}, {"一班", "二车间"}};
    if (key == "catlog")
        return {{"S1"}, {"S2"}};
    if (key == "token")  // the code without a series first
        return {{"T3", "", "0.5"}, {"T2", "S1", "1.5"}, {"T1", "S2", "2"}};
    return {{"B"}, {"C"}, {"a"}};
}

inline orvo::db::Connection& cn() {
    return orvo::client::DE::cn();
}

inline qint32 insertRow(const QString& table, const QStringList& columns, const QVariantList& values) {
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << "?";
    return qint32(cn().insert(
        QString("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(", "), marks.join(", ")), values));
}

inline qint32 idOf(const QString& table, const QString& column, const QString& name) {
    return cn()
        .scalar(QString("SELECT id FROM %1 WHERE %2 = ? AND visible = 1").arg(table, column), {name})
        .toInt();
}

// Live and deleted rows of every kind (the deleted ones must never show).
inline void fillKinds() {
    const QVariant none;
    const qint32 ws1 = insertRow("workShop", {"name", "visible"}, {"一车间", 1});
    const qint32 ws2 = insertRow("workShop", {"name", "visible"}, {"二车间", 1});
    insertRow("workShop", {"name", "visible"}, {"旧车间", 0});
    insertRow("team", {"name", "workShopID", "visible"}, {"一班", ws2, 1});
    insertRow("team", {"name", "workShopID", "visible"}, {"二班", ws1, 1});
    insertRow("team", {"name", "workShopID", "visible"}, {"三班", none, 1});
    insertRow("team", {"name", "workShopID", "visible"}, {"老班", ws1, 0});
    const qint32 s1 = insertRow("pro_Catlog", {"catlog", "visible"}, {"S1", 1});
    const qint32 s2 = insertRow("pro_Catlog", {"catlog", "visible"}, {"S2", 1});
    insertRow("pro_Catlog", {"catlog", "visible"}, {"S0", 0});
    insertRow("pro_Token", {"token", "catlogID", "unitWeight", "visible"}, {"T2", s1, 1.5, 1});
    insertRow("pro_Token", {"token", "catlogID", "unitWeight", "visible"}, {"T1", s2, 2.0, 1});
    insertRow("pro_Token", {"token", "catlogID", "unitWeight", "visible"}, {"T3", none, 0.5, 1});
    insertRow("pro_Token", {"token", "catlogID", "unitWeight", "visible"}, {"T9", s1, 1.0, 0});
    for (const auto& [table, column] : QList<QPair<QString, QString>>{{"sto_InType", "inType"},
                                                                      {"sto_OutType", "outType"},
                                                                      {"modelCatlog", "catlog"},
                                                                      {"sto_Pos", "pos"},
                                                                      {"pro_OxColor", "oxColor"},
                                                                      {"pro_Metal", "metal"}}) {
        for (const char* name : {"a", "C", "B"})
            insertRow(table, {column, "visible"}, {name, 1});
        insertRow(table, {column, "visible"}, {"Z", 0});
    }
}

// Deletes the filled team and product code that name no workshop or series: the check refuses
// them, so they would stop every save of their kind.
inline void deleteRowsWithoutReference() {
    cn().execute("UPDATE team SET visible = 0 WHERE workShopID IS NULL");
    cn().execute("UPDATE pro_Token SET visible = 0 WHERE catlogID IS NULL");
}

// The live names of a kind's table, sorted, each as often as it is stored.
inline QStringList liveNames(const DicKind& kind) {
    const QString column = kind.column(kind.nameColumn)->tableColumn;
    QStringList names;
    for (const QVariantList& row :
         cn().query(QString("SELECT %1 FROM %2 WHERE visible = 1 ORDER BY %1").arg(column, kind.table))
             .visibleRows())
        names << row.value(0).toString();
    return names;
}

// The database with the client's connection and globals pointing at it.
class DicDb {
public:
    explicit DicDb(bool filled = true) {
        cn().open(m_db.connectionString());
        var::connectionString = m_db.connectionString();
        var::warrantLoaded = true;
        var::warrantList.clear();
        if (filled)
            fillKinds();
    }
    ~DicDb() { cn().close(); }
    DicDb(const DicDb&) = delete;
    DicDb& operator=(const DicDb&) = delete;
    QString connectionString() const { return m_db.connectionString(); }

private:
    orvo::test::TestDb m_db{orvo::test::TestDb::Schema};
};

// The grid's rows as shown: the text of every visible column.
inline QList<QStringList> shownRows(const orvo::grid::DataGrid* g) {
    QList<QStringList> rows;
    const orvo::grid::RecordsetModel* m = g->model();
    for (int r = 0; r < m->recordCount(); ++r) {
        QStringList row;
        for (int c = 0; c < g->columnCount(); ++c)
            if (g->column(c)->visible)
                row << m->displayText(r, c);
        rows << row;
    }
    return rows;
}

inline QStringList visibleHeadings(const orvo::grid::DataGrid* g) {
    QStringList out;
    for (int c = 0; c < g->columnCount(); ++c)
        if (g->column(c)->visible && !g->view()->isColumnHidden(c))
            out << g->column(c)->caption;
    return out;
}

// One typed character, Chinese ones too (as an input method delivers them).
inline void typeChar(QWidget* w, QChar c) {
    if (c.unicode() < 128)
        QTest::keyClicks(w, QString(c));
    else
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Clicks a cell and types text into it, then Enter.
inline void typeInto(orvo::grid::DataGrid* g, int row, int col, const QString& text) {
    QTableView* v = g->view();
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(g->model()->index(row, col)).center());
    for (QChar c : text)
        typeChar(g->editor() ? static_cast<QWidget*>(g->editor()) : v, c);
    if (g->editor())
        QTest::keyClick(g->editor(), Qt::Key_Return);
    QCoreApplication::processEvents();
}

// Types a new row into the blank row: one text per visible column.
inline void typeRow(orvo::grid::DataGrid* g, const QStringList& values) {
    const int row = g->model()->recordCount();
    int i = 0;
    for (int c = 0; c < g->columnCount() && i < values.size(); ++c)
        if (g->column(c)->visible)
            typeInto(g, row, c, values.at(i++));
}

// Selects a row by its record selector and presses Delete.
inline void deleteRow(orvo::grid::DataGrid* g, int row) {
    QTableView* v = g->view();
    const int y = v->rowViewportPosition(row) + v->rowHeight(row) / 2;
    QTest::mouseClick(v->verticalHeader()->viewport(), Qt::LeftButton, {}, QPoint(5, y));
    QTest::keyClick(v, Qt::Key_Delete);
}

// The window, loaded and shown, on the given kind.
inline QPointer<frmDicMng> openWindow(const QString& key = "workShop") {
    auto* w = new frmDicMng;
    w->resize(900, 600);
    w->load();
    w->show();
    if (!QTest::qWaitForWindowExposed(w))
        qWarning("the dictionary window was not shown");
    if (key != w->curKind())
        w->bar()->clickTool("dicMng", key);
    return w;
}

inline void resetServices() {
    orvo::ui::Messages::reset();
    frmAlert::reset();
    frmError::reset();
}

inline QStringList errorsShown() {
    QStringList names;
    for (const ShownError& e : frmError::shown())
        names << e.procName;
    return names;
}

}  // namespace dictest
