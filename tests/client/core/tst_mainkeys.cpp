// The main window's keys for its child windows: Ctrl+F4 closes the active one (asking what its
// close button asks), Ctrl+Tab and Ctrl+Shift+Tab go to the next and the previous, also from a
// field or grid of the child that takes Tab for itself.
#include "client/core/FormFactory.h"
#include "client/core/frmClient.h"
#include "client/core/frmMain.h"
#include "client/core/var.h"
#include "platform/ui/Messages.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

using namespace orvo::client;
using orvo::ui::Messages;

namespace {

// A child window with a field and a grid; it may refuse to close.
class Child : public QWidget {
public:
    explicit Child(const QString& title) {
        setWindowTitle(title);
        auto* layout = new QVBoxLayout(this);
        field = new QLineEdit(this);
        grid = new QTableWidget(3, 3, this);
        layout->addWidget(field);
        layout->addWidget(grid);
    }
    QLineEdit* field;
    QTableWidget* grid;
    bool refuse = false;

protected:
    void closeEvent(QCloseEvent* event) override {
        if (refuse)
            event->ignore();
        else
            event->accept();
    }
};

void press(int key, Qt::KeyboardModifiers mods) {
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClick(focus, Qt::Key(key), mods);
    QCoreApplication::processEvents();
}

}  // namespace

class TestMainKeys : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        qputenv("ORVO_USER_SETTINGS", m_dir.filePath(QStringLiteral("user.ini")).toUtf8());
        qputenv("ORVO_MACHINE_SETTINGS", m_dir.filePath(QStringLiteral("machine.ini")).toUtf8());
        frmClient::setEndProgramHandler([] {});
        frmClient::setServerPort(1);
        var::warrantLoaded = true;
    }
    void init() {
        Messages::reset();
        FormFactory::reset();
    }

    void switchAndClose_data() {
        QTest::addColumn<bool>("inGrid");  // the focus in the child's grid, not its field
        QTest::newRow("from a field") << false;
        QTest::newRow("from a grid") << true;
    }
    void switchAndClose() {
        QFETCH(bool, inGrid);
        frmMain main;
        QVERIFY(main.load());
        main.show();
        QApplication::setActiveWindow(&main);
        QVERIFY(QTest::qWaitForWindowActive(&main));
        QPointer<Child> a = new Child("甲");
        QPointer<Child> b = new Child("乙");
        QPointer<Child> c = new Child("丙");
        for (Child* w : {a.data(), b.data(), c.data()})
            main.showChild(w);
        const auto active = [&]() -> QString {
            QMdiSubWindow* sub = main.mdiArea()->activeSubWindow();
            return sub && sub->widget() ? sub->widget()->windowTitle() : QString();
        };
        const auto focusIn = [&](Child* w) {
            if (inGrid) {
                w->grid->setFocus();
                w->grid->setCurrentCell(1, 1);
            } else {
                w->field->setFocus();
            }
        };
        QCOMPARE(active(), QString("丙"));
        focusIn(c);

        press(Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(active(), QString("甲"));
        focusIn(a);
        press(Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(active(), QString("乙"));
        focusIn(b);
        press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(active(), QString("甲"));
        if (inGrid)
            QCOMPARE(a->grid->currentColumn(), 1);  // the grid did not take the key as its Tab

        // Ctrl+F4: a child that refuses stays; one that agrees goes.
        focusIn(a);
        a->refuse = true;
        press(Qt::Key_F4, Qt::ControlModifier);
        QVERIFY(a && a->isVisible());
        a->refuse = false;
        press(Qt::Key_F4, Qt::ControlModifier);
        QTRY_VERIFY(!a || !a->isVisible());
        QCOMPARE(main.getChildCount(), 2);
    }
};

ORVO_TEST_MAIN(TestMainKeys)
#include "tst_mainkeys.moc"
