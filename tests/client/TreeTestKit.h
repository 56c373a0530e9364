#pragma once
// Driving a tree-with-members window (TreeForm) as the user does: the tree as indented text, a
// node found by its text, a click on a node, the member list's column texts, and a name edit ended
// by Enter.
#include "client/forms/TreeForm.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <QTreeWidget>

#include <functional>

namespace treetest {

// The tree as indented text, depth first.
inline QStringList treeText(QTreeWidget* tree) {
    QStringList out;
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* node, int depth) {
        out << QString(depth * 2, QLatin1Char(' ')) + node->text(0);
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i), depth + 1);
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i), 0);
    return out;
}

inline QTreeWidgetItem* node(QTreeWidget* tree, const QString& text) {
    const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// A point inside the row's first column, which the view shows whatever its width.
inline QPoint rowPoint(QTreeWidget* view, QTreeWidgetItem* item) {
    const QRect r = view->visualItemRect(item);
    return QPoint(r.left() + 8, r.center().y());
}
inline QPoint rowPoint(QTreeWidget* view, int row) {
    return rowPoint(view, view->topLevelItem(row));
}

// Selects the node with this text by a click on it.
inline void select(orvo::client::TreeForm* w, const QString& text) {
    QTreeWidgetItem* n = node(w->tree(), text);
    QVERIFY2(n, qPrintable(text));
    w->tree()->setCurrentItem(n);
    QTest::mouseClick(w->tree()->viewport(), Qt::LeftButton, {}, rowPoint(w->tree(), n));
}

// One column of the member list, top to bottom.
inline QStringList members(orvo::client::TreeForm* w, int column = 0) {
    QStringList out;
    for (int i = 0; i < w->memberList()->topLevelItemCount(); ++i)
        out << w->memberList()->topLevelItem(i)->text(column);
    return out;
}

// Ends the open name edit of the tree with this text (Enter).
inline void finishEdit(QTreeWidget* tree, const QString& text) {
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : tree->findChildren<QLineEdit*>())
        if (e->isVisible())
            editor = e;
    QVERIFY(editor);
    editor->setText(text);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
}

}  // namespace treetest
