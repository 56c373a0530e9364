// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The customer pivot through its real window, opened from the customer statistics window: what it
// is handed (every dimension, no filter, fixed at its first opening), its totals against the
// statistics window's over the same data, and the question when a changed design is closed.
#include "client/customers/frmCstAnaly.h"
#include "client/customers/frmCstTotal.h"
#include "client/reports/analyse.h"
#include "platform/pivot/PivotView.h"
#include "tests/client/customers/CustomerTestKit.h"
#include "tests/client/forms/StatsTestKit.h"
#include "tests/support/TestMain.h"

#include <QCheckBox>
#include <QFile>
#include <QListWidget>
#include <QMap>
#include <QPointer>
#include <QTemporaryDir>

using namespace csttest;
using namespace orvo;

namespace {

frmCstTotal* openTotal() {
    return qobject_cast<frmCstTotal*>(FormFactory::open(QStringLiteral("cstTotal")));
}

frmCstAnaly* openPivot(frmCstTotal* total) {
    total->bar()->clickTool("myBand", "advance");
    return qobject_cast<frmCstAnaly*>(FormFactory::openWindow(QStringLiteral("frmCstAnaly")));
}

void tickOnly(StatsForm* w, const QStringList& keys) {
    for (const StatsDimension& d : w->setup().dimensions) {
        QCheckBox* box = w->checkBox(d.key);
        if (box->isChecked() != keys.contains(d.key))
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    }
}

// The statistics window's counts by the text its first column shows (Null as the pivot shows it);
// rows that show the same text add up, as they fall into one member of the pivot.
QMap<QString, int> statisticsCounts(StatsForm* w) {
    QMap<QString, int> counts;
    for (const QVariantList& row : w->result().visibleRows()) {
        const QString key = row.size() > 1
                                ? (row.first().isNull() ? QStringLiteral("(空白)") : row.first().toString())
                                : QStringLiteral("总计");
        counts[key] += row.last().toInt();
    }
    return counts;
}

// The pivot's sums of 记录数 by the members of one row field, and its grand total.
QMap<QString, int> pivotCounts(analyse* a, const QString& field) {
    pivot::Layout layout;
    if (!field.isEmpty())
        layout.rows = {pivot::AxisField(field)};
    layout.data = {pivot::DataField(QStringLiteral("记录数"), pivot::Aggregate::Sum)};
    a->pivotTable()->setPivotLayout(layout);
    const pivot::Result& r = *a->pivotTable()->result();
    QMap<QString, int> counts;
    const QList<pivot::AxisItem>& items = r.items(pivot::Axis::Rows);
    for (int i = 0; i < items.size(); ++i) {
        const pivot::AxisItem& item = items.at(i);
        const QString key = item.kind == pivot::ItemKind::Member ? r.memberText(pivot::Axis::Rows, item.node)
                                                                 : QStringLiteral("总计");
        counts[key] = r.value(i, 0, 0).toInt();
    }
    return counts;
}

}  // namespace

class TestCstAnaly : public QObject {
    Q_OBJECT
    std::unique_ptr<Db> m_db;
    QTemporaryDir m_dir;

    static void closeAndDelete(QWidget* w) {
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private slots:
    void initTestCase() { m_db = std::make_unique<Db>(); }
    void cleanupTestCase() {
        resetAll();
        m_db.reset();
    }
    void init() {
        resetAll();
        // As the program's window table makes it reachable.
        FormFactory::registerForm("frmCstAnaly", "frmCstAnaly", &FormFactory::loaded<frmCstAnaly>);
        statisticsCustomers();
        // A second customer of the same area, person in charge and address, without contacts.
        const qint32 north =
            cn().scalar("SELECT id FROM area WHERE area = ?", {QStringLiteral("华北")}).toInt();
        customer(Customer{"华源", "华源铝业", "王经理", {}, "津南路", north, 1});
    }

    void opensFromTheStatisticsWindowWithEveryDimension() {
        frmCstTotal* total = openTotal();
        // Ticks and filters of the statistics window do not narrow the pivot.
        var::queryFlag = true;
        tickOnly(total, {"area"});
        total->setFilterText("area", "不存在");
        frmCstAnaly* w = openPivot(total);
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QCOMPARE(w->objectName(), QString("frmCstAnaly"));
        QCOMPARE(w->windowTitle(), QString("客户资料分析"));
        analyse* a = w->analyser();
        const QStringList columns{"客户简称", "客户全称", "客户区域", "负责人",
                                  "地址",     "当前状态", "联系人",   "记录数"};
        QCOMPARE(statstest::sourceColumns(a), columns);
        // A customer once per live contact, once when it has none; voided ones not at all.
        QCOMPARE(a->pivotTable()->source()->rowCount(), 5);
        QVERIFY(a->DisplayFieldList());
        QStringList listed;
        for (int i = 0; i < a->pivotTable()->fieldList()->count(); ++i)
            listed << a->pivotTable()->fieldList()->item(i)->text();
        QCOMPARE(listed, columns);
        QVERIFY(!a->changeFlag);
        QVERIFY(!a->CommandText().contains('?'));

        // Fixed at the first opening: "自定义分析" again only brings the window back.
        const auto source = a->pivotTable()->source();
        customer(Customer{"新客户", "新客户公司"});
        tickOnly(total, {"simpleName", "chief"});
        QCOMPARE(openPivot(total), w);
        QCOMPARE(a->pivotTable()->source(), source);
        // Closed, it opens afresh with the data of that moment: the window that was closed is gone
        // (its address may well serve the new one), and a live window opens.
        const QPointer<frmCstAnaly> closed(w);
        closeAndDelete(w);
        QVERIFY(closed.isNull());
        frmCstAnaly* again = openPivot(total);
        QVERIFY(again);
        QVERIFY(again->isVisible());
        QCOMPARE(again->analyser()->pivotTable()->source()->rowCount(), 6);
        QVERIFY(errorProcs().isEmpty());
        QVERIFY(messages().isEmpty());
    }

    // Grouped by each dimension alone (and by none), the pivot's totals are the statistics
    // window's over the same data.
    void totalsEqualTheStatistics_data() {
        QTest::addColumn<QString>("dimension");
        QTest::newRow("none") << QString();
        for (const StatsDimension& d : frmCstTotal::statsSetup().dimensions)
            QTest::newRow(qPrintable(d.key)) << d.key;
    }
    void totalsEqualTheStatistics() {
        QFETCH(QString, dimension);
        frmCstTotal* total = openTotal();
        frmCstAnaly* w = openPivot(total);
        QVERIFY(w);
        tickOnly(total, dimension.isEmpty() ? QStringList() : QStringList{dimension});
        total->btnExe_Click();
        QMap<QString, int> expected = statisticsCounts(total);
        int all = 0;
        for (int n : std::as_const(expected))
            all += n;
        expected[QStringLiteral("总计")] = all;
        QString field;
        for (const StatsDimension& d : total->setup().dimensions)
            if (d.key == dimension)
                field = d.alias;
        QCOMPARE(pivotCounts(w->analyser(), field), expected);
        QCOMPARE(all, 5);
        QVERIFY(errorProcs().isEmpty());
    }

    void closeQuestion_data() {
        QTest::addColumn<QString>("change");  // "", "resize" or "layout"
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("saveChosen");  // the save dialog's answer
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("written");
        QTest::newRow("unchanged: no question") << "" << 0 << false << false << true << false;
        QTest::newRow("resized only: no question") << "resize" << 0 << false << false << true << false;
        QTest::newRow("No discards") << "layout" << int(ui::AnswerNo) << false << true << true << false;
        QTest::newRow("Cancel keeps the window")
            << "layout" << int(ui::AnswerCancel) << true << true << false << false;
        QTest::newRow("Yes saves and closes")
            << "layout" << int(ui::AnswerYes) << true << true << true << true;
        QTest::newRow("Yes, save cancelled: stays open")
            << "layout" << int(ui::AnswerYes) << false << true << false << false;
    }
    void closeQuestion() {
        QFETCH(QString, change);
        QFETCH(int, answer);
        QFETCH(bool, saveChosen);
        QFETCH(bool, asked);
        QFETCH(bool, closes);
        QFETCH(bool, written);
        const QString path = m_dir.filePath(QStringLiteral("客户分析.ANS"));
        QFile::remove(path);
        QPointer<frmCstAnaly> w = openPivot(openTotal());
        QVERIFY(w);
        w->resize(700, 500);
        QCoreApplication::processEvents();
        if (change == QLatin1String("resize")) {
            w->resize(400, 300);
            w->resize(1000, 700);
            QCoreApplication::processEvents();
        } else if (change == QLatin1String("layout")) {
            w->analyser()->pivotTable()->placeField(QStringLiteral("客户区域"), pivot::Area::Row);
        }
        csttest::answer({answer});
        ui::Messages::setDialogAnswerer([&](const ui::DialogRequest&) {
            ui::DialogAnswer a;
            a.accepted = saveChosen;
            a.fileName = saveChosen ? path : QString();
            return a;
        });
        closeAndDelete(w);
        if (asked) {
            QCOMPARE(ui::Messages::shown().size(), 1);
            const ui::MessageRequest question = ui::Messages::shown().first();
            QCOMPARE(question.text, QString("文件的内容已改变,希望保存文件吗?"));
            QCOMPARE(question.title, QString("数据分析器"));
            QCOMPARE(question.buttons, ui::Buttons::YesNoCancel);
        } else {
            QVERIFY(ui::Messages::shown().isEmpty());
        }
        QCOMPARE(w.isNull(), closes);
        QCOMPARE(QFile::exists(path), written);
        if (w) {
            // Kept with its changes, and still the one window "自定义分析" brings back.
            QVERIFY(w->analyser()->changeFlag);
            QCOMPARE(FormFactory::openWindow(QStringLiteral("frmCstAnaly")), w.data());
        }
        QVERIFY(errorProcs().isEmpty());
    }
};

ORVO_TEST_MAIN(TestCstAnaly)
#include "tst_cstanaly.moc"
