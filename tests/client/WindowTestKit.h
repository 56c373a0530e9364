#pragma once
// What the tests of the business windows share, whatever their area: the client's connection on a
// fresh database with the system's tables, the message boxes and error dialogs shown, scripted answers,
// typing into a data grid as the user does, keys, typed text and clicks delivered as the window system
// delivers them, deleting a line by its record selector, and the items of a combo field.
#include "client/core/DE.h"
#include "client/core/FormFactory.h"
#include "client/core/frmAlert.h"
#include "client/core/frmError.h"
#include "client/core/var.h"
#include "controls/SuperList.h"
#include "database/Creator.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/RecordsetModel.h"
#include "platform/ui/ColumnFit.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Messages.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QStringList>
#include <QTableView>
#include <QTest>
#include <QWindow>

#include <algorithm>

namespace windowtest {

// The client's one connection (DE::cn) on a fresh database of the run's engine with the system's
// tables, for the life of the object, and another workstation's connection to it.
class Db {
public:
    Db() {
        orvo::client::DE::cn().open(m_db.connectionString());
        // The pivot windows read the same database on connections of their own.
        orvo::client::var::readConnectionString = m_db.connectionString();
    }
    ~Db() {
        m_other.close();
        orvo::client::DE::cn().close();
    }
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    // Another workstation's connection to the same database, opened on first use.
    orvo::db::Connection& second() {
        if (!m_other.isOpen())
            m_other.open(m_db.connectionString());
        return m_other;
    }
    orvo::db::Engine engine() const { return m_db.engine(); }
    QString connectionString() const { return m_db.connectionString(); }

private:
    orvo::test::TestDb m_db{orvo::test::TestDb::Schema};
    orvo::db::Connection m_other;
};

// Every window of the test before gone, nothing asked or shown yet, no window commands known, and
// the globals of a user whom no role restricts (20 rows a page, exact filters, no pinyin).
inline void freshClient() {
    const QList<QWidget*> forms = orvo::ui::FormRegistry::forms();
    for (QWidget* w : forms)
        delete w;
    orvo::ui::FormRegistry::clear();
    orvo::client::FormFactory::reset();
    orvo::ui::Messages::reset();
    orvo::client::frmError::reset();
    orvo::client::frmAlert::reset();
    namespace var = orvo::client::var;
    var::warrantLoaded = true;
    var::warrantList.clear();
    var::pageSize = 20;
    var::queryFlag = true;
    var::autoPy = false;
}

// The error dialogs shown, by procedure name, leaving out the stock requests that saves and voids
// send (the tests run without a connection server unless they start one).
inline QStringList errorProcs() {
    QStringList procs;
    for (const orvo::client::ShownError& e : orvo::client::frmError::shown())
        if (e.procName != QLatin1String("updateProStoreInfo"))
            procs << e.procName;
    return procs;
}

// The texts of the message boxes shown since the last Messages::reset(), in order.
inline QStringList messages() {
    QStringList texts;
    for (const auto& r : orvo::ui::Messages::shown())
        texts << r.text;
    return texts;
}

// Scripted answers for the message boxes to come (one per box).
inline void answer(const QList<int>& answers) {
    orvo::ui::Messages::queueAnswers(answers);
}

// Clicks a cell of the grid and types the text into it, then Enter.
inline void typeInto(orvo::grid::DataGrid* g, int row, int col, const QString& text) {
    QTableView* v = g->view();
    const QRect cell = v->visualRect(g->model()->index(row, col));
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, cell.center());
    if (!g->editor())
        QTest::keyClick(v, Qt::Key_F2);
    QVERIFY(g->editor());
    g->editor()->selectAll();
    // Typed as an input method commits it, so that Chinese text arrives as the user's.
    QInputMethodEvent typed;
    typed.setCommitString(text);
    QApplication::sendEvent(g->editor(), &typed);
    if (text.isEmpty())
        QTest::keyClick(g->editor(), Qt::Key_Delete);
    QTest::keyClick(g->editor(), Qt::Key_Return);
    QCoreApplication::processEvents();
}

// The widget a key reaches as the window system delivers it: the open drop-down when there is
// one, else the widget that has the keyboard focus.
inline QWidget* keyTarget() {
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    return QApplication::focusWidget();
}

// A key the user presses.
inline void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(keyTarget(), key, modifiers);
    QCoreApplication::processEvents();
}

// Text the user types: plain characters key by key, any other text as an input method commits
// it.
inline void typeText(const QString& text) {
    bool plain = true;
    for (QChar c : text)
        plain = plain && c.unicode() >= 0x20 && c.unicode() < 0x7F;
    if (plain) {
        for (QChar c : text)
            QTest::keyClick(keyTarget(), c.toLatin1());
    } else {
        QInputMethodEvent typed;
        typed.setCommitString(text);
        QApplication::sendEvent(keyTarget(), &typed);
    }
    QCoreApplication::processEvents();
}

// One stroke of the keyboard: a key (with its modifiers), or text. Plain characters are typed
// key by key; any other text arrives as an input method commits it.
struct Stroke {
    Stroke(Qt::Key k, Qt::KeyboardModifiers m = {}) : key(k), modifiers(m) {}
    Stroke(const char* t) : text(QString::fromUtf8(t)) {}
    Stroke(const QString& t) : text(t) {}
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers;
    QString text;
};

// Keys typed faster than the program handles them: the whole line is queued at once, as the window
// system queues what the user typed while the program was busy, and each stroke reaches the window
// that has the keyboard when its turn comes (an open drop-down first), through the window as the
// window system delivers it. Returns when every stroke has been delivered.
inline void typeAhead(const QList<Stroke>& strokes) {
    class Delivery : public QEvent {
    public:
        explicit Delivery(Stroke s) : QEvent(QEvent::User), stroke(std::move(s)) {}
        Stroke stroke;
    };
    class Relay : public QObject {
    public:
        int pending = 0;
        bool event(QEvent* e) override {
            if (e->type() != QEvent::User)
                return QObject::event(e);
            --pending;
            const Stroke& s = static_cast<Delivery*>(e)->stroke;
            // An open drop-down holds the keyboard; otherwise the active window has it (a list
            // that just closed hands it back at once, as the window system's grab ends).
            QWidget* popup = QApplication::activePopupWidget();
            QWidget* active = popup ? popup : QApplication::activeWindow();
            QWindow* to = active ? active->window()->windowHandle() : QGuiApplication::focusWindow();
            if (!to)
                return true;
            // Delivered as the window system delivers a key, without handling what else is
            // queued meanwhile (as QTest's clicks on a window would).
            const auto key = [to](int code, Qt::KeyboardModifiers modifiers, const QString& text) {
                qt_handleKeyEvent(to, QEvent::KeyPress, code, modifiers, text);
                qt_handleKeyEvent(to, QEvent::KeyRelease, code, modifiers, text);
            };
            if (s.text.isEmpty()) {
                const QString text = s.key == Qt::Key_Tab      ? QStringLiteral("\t")
                                     : s.key == Qt::Key_Return ? QStringLiteral("\r")
                                                               : QString();
                key(s.key, s.modifiers,
                    s.modifiers.testAnyFlags(Qt::ControlModifier | Qt::AltModifier) ? QString() : text);
                return true;
            }
            bool plain = true;
            for (QChar c : s.text)
                plain = plain && c.unicode() >= 0x20 && c.unicode() < 0x7F;
            if (plain) {
                for (QChar c : s.text)
                    key(c.toUpper().unicode(), Qt::NoModifier, QString(c));
            } else {
                // As an input method gives it: the text composed first, then committed, each to
                // whatever has the keyboard by then.
                const auto target = [] {
                    QWidget* popup = QApplication::activePopupWidget();
                    QWidget* w = popup ? (popup->focusWidget() ? popup->focusWidget() : popup)
                                       : QApplication::focusWidget();
                    return static_cast<QObject*>(w);
                };
                QInputMethodEvent composing(s.text, {});
                if (QObject* to = target())
                    QCoreApplication::sendEvent(to, &composing);
                QInputMethodEvent typed;
                typed.setCommitString(s.text);
                if (QObject* to = target())
                    QCoreApplication::sendEvent(to, &typed);
            }
            return true;
        }
    };
    Relay relay;
    for (const Stroke& s : strokes) {
        ++relay.pending;
        QCoreApplication::postEvent(&relay, new Delivery(s));
    }
    for (int round = 0; relay.pending > 0 && round < 1000; ++round)
        QCoreApplication::processEvents();
    QCoreApplication::removePostedEvents(&relay);
    QCoreApplication::processEvents();
}

// A left click as the window system delivers it: through the window that shows the widget, so
// that an open drop-down or the frame of a child window sees it first.
inline void click(QWidget* w, QPoint at = QPoint(-1, -1)) {
    QWidget* top = w->window();
    if (at == QPoint(-1, -1))
        at = w->rect().center();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, w->mapTo(top, at));
    QCoreApplication::processEvents();
}

// Selects a line by its record selector and deletes it with the Delete key.
// The captions of the shown columns that are narrower than what they hold (up to the width a
// column sized to its content stops at): texts the user cannot read whole.
inline QStringList cutColumns(QAbstractItemView* view, QHeaderView* header) {
    QStringList out;
    for (int c = 0; c < header->count(); ++c) {
        if (header->isSectionHidden(c))
            continue;
        const int needed = std::min(view->sizeHintForColumn(c), orvo::ui::kFittedColumnBound);
        if (header->sectionSize(c) < needed)
            out << view->model()->headerData(c, Qt::Horizontal).toString();
    }
    return out;
}

inline void deleteLine(orvo::grid::DataGrid* g, int row) {
    QTableView* v = g->view();
    const int y = v->rowViewportPosition(row) + v->rowHeight(row) / 2;
    QTest::mouseClick(v->verticalHeader()->viewport(), Qt::LeftButton, {}, QPoint(5, y));
    QTest::keyClick(v, Qt::Key_Delete);
}

// The item texts of a combo element.
inline QStringList comboItems(orvo::controls::SuperList* list, const QString& key) {
    QStringList out;
    if (auto* combo = qobject_cast<QComboBox*>(list->editorAt(int(list->keyList().indexOf(key)))))
        for (int i = 0; i < combo->count(); ++i)
            out << combo->itemText(i);
    return out;
}

}  // namespace windowtest
