#pragma once
// Fixture code the table editor tests share: a shown editor window, its tools clicked through
// their real actions, keys typed into the sheet, scripted file dialogs and the border dialog
// answered while it is open.
#include "client/core/FormFactory.h"
#include "client/reports/cellEdit.h"
#include "client/reports/frmCellBorderSet.h"
#include "client/reports/frmCellEdit.h"
#include "platform/bar/ActionBar.h"
#include "platform/sheet/Sheet.h"
#include "platform/sheet/SheetView.h"
#include "platform/ui/Messages.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace celltest {
using namespace orvo::client;

using orvo::client::cellEdit;
using orvo::client::frmCellBorderSet;
using orvo::client::frmCellEdit;

inline bool click(cellEdit* e, const QString& key) {
    for (const char* band : {"barStandard", "barFormat", "barColor", "barBkColor", "bandSave"})
        if (e->bar()->hasTool(QLatin1String(band), key))
            return e->bar()->clickTool(QLatin1String(band), key);
    return false;
}

inline bool pressed(cellEdit* e, const QString& key) {
    return e->bar()->tool(QStringLiteral("barFormat"), key)->isChecked();
}

inline QComboBox* box(cellEdit* e, const QString& key) {
    return e->bar()->tool(QStringLiteral("barFormat"), key)->comboBox();
}

// A choice from a font box's list, as the user makes it.
inline void choose(cellEdit* e, const QString& key, const QString& item) {
    QComboBox* b = box(e, key);
    const int i = b->findText(item);
    QVERIFY2(i >= 0, qPrintable(item));
    b->setCurrentIndex(i);
    emit b->activated(i);
}

// The cell editor the sheet has open, else the sheet itself.
inline QWidget* keyTarget(cellEdit* e) {
    for (QLineEdit* editor : e->spreadsheet()->viewport()->findChildren<QLineEdit*>())
        if (editor->isVisible())
            return editor;
    return e->spreadsheet();
}

// Types into the active cell and presses Enter: the first key opens the cell's editor.
inline void typeCell(cellEdit* e, const QString& text) {
    for (QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(keyTarget(e), c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, keyTarget(e), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    QTest::keyClick(keyTarget(e), Qt::Key_Return);
    QCoreApplication::processEvents();
}

inline void typeAt(cellEdit* e, int row, int col, const QString& text) {
    e->spreadsheet()->selectCell(row, col);
    typeCell(e, text);
}

// File dialogs answer with this name (empty: cancelled).
inline void answerFileDialogs(const QString& name) {
    orvo::ui::Messages::setDialogAnswerer([name](const orvo::ui::DialogRequest&) {
        orvo::ui::DialogAnswer a;
        a.accepted = !name.isEmpty();
        a.fileName = name;
        return a;
    });
}

inline void answerColourDialog(const QColor& colour) {
    orvo::ui::Messages::setDialogAnswerer([colour](const orvo::ui::DialogRequest&) {
        orvo::ui::DialogAnswer a;
        a.accepted = colour.isValid();
        a.colour = colour;
        return a;
    });
}

// Runs `act` on the border dialog once it is open (act ends it with OK or cancel).
inline void whenBorderDialogOpens(std::function<void(frmCellBorderSet*)> act) {
    QTimer::singleShot(0, [act] {
        auto* d = qobject_cast<frmCellBorderSet*>(QApplication::activeModalWidget());
        QVERIFY(d);
        act(d);
    });
}

inline QStringList messagesShown() {
    QStringList texts;
    for (const auto& r : orvo::ui::Messages::shown())
        texts << r.text;
    return texts;
}

// Closes every table editor window without the close question.
inline void closeEditorWindows() {
    QList<QPointer<frmCellEdit>> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<frmCellEdit*>(w))
            windows << f;
    for (const QPointer<frmCellEdit>& f : windows)
        if (f) {
            f->cellEdit1->changeFlag = false;
            delete f.data();
        }
    orvo::ui::Messages::reset();
}

// A table editor window shown on its own (no main window), with the focus in its sheet.
inline frmCellEdit* openWindow() {
    auto* w = frmCellEdit::createWindow();
    FormFactory::showChild(w);
    if (!QTest::qWaitForWindowActive(w))
        qWarning("the editor window did not become active");
    w->cellEdit1->spreadsheet()->setFocus();
    return w;
}

}  // namespace celltest
