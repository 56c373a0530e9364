// The window registry: windows by name ignoring case, gone when destroyed, and controls found
// inside a window without reaching into other windows. Resolving whole deny-list entries against
// real toolbars is tested with the toolbar control.
#include "platform/ui/FormRegistry.h"

#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <memory>

using namespace orvo::ui;

class TestFormRegistry : public QObject {
    Q_OBJECT
private slots:
    void init() { FormRegistry::clear(); }

    void windowsByName() {
        QWidget frame;
        auto list = std::make_unique<QWidget>();
        auto detail1 = std::make_unique<QWidget>();
        auto detail2 = std::make_unique<QWidget>();
        FormRegistry::add(&frame, "frmMain");
        FormRegistry::add(list.get(), "frmCstList");
        FormRegistry::add(detail1.get(), "frmCstDetail");
        FormRegistry::add(detail2.get(), "frmCstDetail");
        FormRegistry::add(list.get(), "frmCstList");  // twice is once
        QCOMPARE(list->objectName(), QString("frmCstList"));
        QCOMPARE(FormRegistry::find("FRMCSTLIST"), list.get());
        QCOMPARE(FormRegistry::find("frmcstdetail"), detail1.get());
        QCOMPARE(FormRegistry::findAll("frmCstDetail").size(), 2);
        QCOMPARE(FormRegistry::find(" frmCstList"), nullptr);
        QCOMPARE(FormRegistry::forms().size(), 4);
        detail1.reset();
        QCOMPARE(FormRegistry::find("frmCstDetail"), detail2.get());
        QCOMPARE(FormRegistry::forms().size(), 3);
        FormRegistry::remove(list.get());
        QCOMPARE(FormRegistry::find("frmCstList"), nullptr);
        QVERIFY(FormRegistry::contains(&frame));
        QCOMPARE(FormRegistry::nameOf(&frame), QString("frmMain"));
    }

    void controlsStayInTheirWindow() {
        QWidget frame;
        auto* box = new QLineEdit(&frame);
        box->setObjectName("userName");
        auto* child = new QWidget(&frame);  // a registered window inside the frame, as an MDI child
        auto* inner = new QLineEdit(child);
        inner->setObjectName("password");
        FormRegistry::add(&frame, "frmMain");
        FormRegistry::add(child, "frmLogin");
        QCOMPARE(FormRegistry::control(&frame, "USERNAME"), box);
        QCOMPARE(FormRegistry::control(&frame, "password"), nullptr);
        QCOMPARE(FormRegistry::control(child, "password"), inner);
    }

    void missesBeforeTheBar_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("miss");
        QTest::addColumn<QString>("missing");
        QTest::newRow("no window") << "frmNone"
                                   << "ActiveBar21" << int(WarrantMiss::Form) << "frmNone";
        QTest::newRow("no control") << "frmCstList"
                                    << "ActiveBar21" << int(WarrantMiss::Control) << "ActiveBar21";
        QTest::newRow("control without bands") << "frmCstList"
                                               << "List" << int(WarrantMiss::NotABar) << "List";
    }
    void missesBeforeTheBar() {
        QFETCH(QString, form);
        QFETCH(QString, control);
        QFETCH(int, miss);
        QFETCH(QString, missing);
        QWidget w;
        (new QWidget(&w))->setObjectName("List");
        FormRegistry::add(&w, "frmCstList");
        const WarrantLookup r = FormRegistry::resolveWarrantEntry(form, control, "functionBand", "del");
        QCOMPARE(int(r.miss), miss);
        QCOMPARE(r.missing, missing);
        QVERIFY(!r.ok());
        QVERIFY(!r.tool);
        QVERIFY(r.describe().contains(missing));
        QCOMPARE(
            int(FormRegistry::resolveWarrantEntry(static_cast<QWidget*>(nullptr), control, "b", "t").miss),
            int(WarrantMiss::Form));
    }
};

QTEST_MAIN(TestFormRegistry)
#include "tst_formregistry.moc"
