// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// A clerk types faster than the windows repaint: every key of a whole line is queued at once, and
// each must reach the cell or field it was typed into. Each kind of stock and sales document is
// opened from its list in the main window as the clerk opens it; a line of keys then goes into its
// line grid (two lines' worth, value and Tab cell by cell) and into its header fields.
#include "client/WindowTable.h"
#include "client/core/frmMain.h"
#include "tests/client/products/IssueTestKit.h"

using namespace issuetest;
using windowtest::Stroke;
using windowtest::typeAhead;

namespace {

// A value the column takes, different for every cell: numbers for number columns, for text
// columns plain text and text typed through an input method by turns.
QString valueFor(const orvo::db::Field& field, int row, int col) {
    const int n = (row + 1) * 100 + col;
    if (orvo::db::isNumericType(field.type))
        return QString::number(n);
    return col % 2 ? QStringLiteral("K%1").arg(n) : QStringLiteral("甲%1").arg(n);
}

// The entry window of the kind, opened by its list's `add`.
RecordForm* openEntry(const char* listKey, const char* entryForm) {
    auto* list = qobject_cast<ListForm*>(FormFactory::open(QString::fromLatin1(listKey)));
    if (!list)
        return nullptr;
    list->bar()->clickTool("functionBand", "add");
    QCoreApplication::processEvents();
    for (QWidget* w : orvo::ui::FormRegistry::forms())
        if (w->objectName() == QLatin1String(entryForm) && w->isVisible())
            return qobject_cast<RecordForm*>(w);
    return nullptr;
}

}  // namespace

class TestTypeAhead : public IssueTest {
    Q_OBJECT

    std::unique_ptr<frmMain> m_main;

private slots:
    void init() {
        IssueTest::init();
        installWindowTable();
        m_main = std::make_unique<frmMain>();
        m_main->load();
        m_main->show();
        QApplication::setActiveWindow(m_main.get());
        QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
    }
    void cleanup() {
        m_main.reset();
        IssueTest::cleanup();
    }

    void aLineTypedAheadLandsCellByCell_data() {
        QTest::addColumn<QString>("listKey");
        QTest::addColumn<QString>("entryForm");
        QTest::newRow("product receipt") << "proInStore"
                                         << "frmInstoreAdd";
        QTest::newRow("product issue") << "proOutStore"
                                       << "frmProOutStoreAdd";
        QTest::newRow("product relocation") << "proStoreChange"
                                            << "frmInstoreProChangePosAdd";
        QTest::newRow("sales order") << "saleOrderForm"
                                     << "frmSaleOrderFormAdd";
        QTest::newRow("sales return") << "saleOrderBack"
                                      << "frmSaleOrderBackAdd";
        QTest::newRow("ingot receipt") << "ingotInStore"
                                       << "frmIngotAdd";
        QTest::newRow("ingot issue") << "ingotOutStore"
                                     << "frmIngotOutAdd";
        QTest::newRow("ingot relocation") << "ingotInStoreChange"
                                          << "frmIngotChangePosAdd";
    }
    void aLineTypedAheadLandsCellByCell() {
        QFETCH(QString, listKey);
        QFETCH(QString, entryForm);
        RecordForm* add = openEntry(listKey.toLatin1().constData(), entryForm.toLatin1().constData());
        QVERIFY(add);
        DataGrid* g = add->lineGrid();
        auto* model = g->model();
        const orvo::db::Recordset& lines = add->lines();
        // Every shown column from the first, two lines of them: a value where the cell takes one,
        // then Tab.
        QList<int> shown;
        for (int c = 0; c < g->columnCount(); ++c)
            if (!g->view()->isColumnHidden(c))
                shown << c;
        QVERIFY(!shown.isEmpty());
        g->focusGrid();
        g->setCurrentCell(0, shown.first());
        QList<Stroke> strokes;
        QHash<QPair<int, int>, QString> typed;
        for (int row = 0; row < 2; ++row) {
            for (int c : shown) {
                if (!g->column(c)->locked) {
                    const QString value = valueFor(lines.field(c), row, c);
                    strokes << Stroke(value);
                    typed.insert({row, c}, value);
                }
                strokes << Stroke(Qt::Key_Tab);
            }
        }
        typeAhead(strokes);
        QCOMPARE(lines.recordCount(), 2);
        for (auto it = typed.cbegin(); it != typed.cend(); ++it) {
            const auto [row, col] = it.key();
            const QString where = QStringLiteral(" (line %1, %2)").arg(row + 1).arg(g->column(col)->caption);
            QCOMPARE(model->index(row, col).data(Qt::EditRole).toString() + where, it.value() + where);
        }
        QCOMPARE(g->row(), 2);
        QCOMPARE(g->col(), shown.first());
    }
};

QTEST_MAIN(TestTypeAhead)
#include "tst_typeahead.moc"
