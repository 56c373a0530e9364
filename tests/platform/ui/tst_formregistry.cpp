// The window registry: windows by name ignoring case, gone when destroyed, and controls found
// inside a window without reaching into other windows. Resolving whole deny-list entries against
// real toolbars is the client's permission check and is tested there.
#include "platform/ui/FormRegistry.h"
#include "tests/support/TestMain.h"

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
        // Every control of a name, the nearest first.
        auto* deeper = new QLineEdit(new QWidget(&frame));
        deeper->setObjectName("UserName");
        QCOMPARE(FormRegistry::controls(&frame, "userName"), (QList<QObject*>{box, deeper}));
        QVERIFY(FormRegistry::controls(&frame, "password").isEmpty());
        QVERIFY(FormRegistry::controls(nullptr, "userName").isEmpty());
    }
};

ORVO_TEST_MAIN(TestFormRegistry)
#include "tst_formregistry.moc"
