/*
 * Builds the check-box tree from DefaultWarrant::rightsTree() and translates between check marks
 * and warrant text. The items in m_nodes and the flag lists follow the order of that list, so node
 * number n sits at index n - 1 in each. build has to run first, because applyWarrant and
 * getWarrantString work on the items it created. While m_marking is set the itemChanged handler
 * returns at once, which keeps marks set by code apart from the user's clicks.
 */
#include "client/roles/RightsTree.h"

#include "client/core/DefaultWarrant.h"
#include "client/forms/FormKit.h"
#include "database/WarrantTexts.h"

#include <QColor>
#include <QFont>
#include <QHash>

namespace orvo::client {

namespace {

const QColor kDenied(100, 100, 100);
const QColor kAllowed(0, 0, 0);

}  // namespace

RightsTree::RightsTree(QWidget* parent) : QTreeWidget(parent) {
    setObjectName(QStringLiteral("TreeView1"));
    setHeaderHidden(true);
    setColumnCount(1);
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        if (m_marking)
            return;
        const int number = int(m_nodes.indexOf(item)) + 1;
        if (number < 1)
            return;
        // Painting alters the item and so raises itemChanged again; the flag keeps that nested
        // call from painting without end.
        m_marking = true;
        paint(item, item->checkState(0) == Qt::Checked);
        m_marking = false;
        emit nodeChanged(number);
    });
}

void RightsTree::build() {
    formkit::WaitCursor wait;
    m_marking = true;
    clear();
    m_nodes.clear();
    QHash<int, QTreeWidgetItem*> byNumber;
    for (const RightsNode& n : DefaultWarrant::rightsTree()) {
        auto* item = new QTreeWidgetItem;
        item->setText(0, n.caption);
        item->setData(0, Qt::UserRole, n.key);
        item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsAutoTristate);
        item->setCheckState(0, Qt::Unchecked);
        // A parent has to precede its children in the list: a number not met yet gives a null
        // pointer, and the node would land at the top level.
        if (QTreeWidgetItem* parent = byNumber.value(n.parent))
            parent->addChild(item);
        else
            addTopLevelItem(item);
        byNumber.insert(n.number, item);
        m_nodes.append(item);
    }
    if (!m_nodes.isEmpty())
        m_nodes.first()->setExpanded(true);
    m_marking = false;
}

void RightsTree::paint(QTreeWidgetItem* item, bool checked) {
    item->setForeground(0, checked ? kAllowed : kDenied);
    QFont font = item->font(0);
    font.setBold(checked);
    item->setFont(0, font);
}

QList<bool> RightsTree::deniedNodes(const QString& warrant) {
    const QString text = database::preparedWarrant(warrant);
    QHash<int, QString> oldKeys;
    for (const database::MendedKey& k : database::mendedKeys())
        oldKeys.insert(k.node, k.oldKey);
    QList<bool> denied;
    for (const RightsNode& n : DefaultWarrant::rightsTree()) {
        const QString old = oldKeys.value(n.number);
        // The old text is tested only where there is one, since contains() is true for an empty
        // string and would deny every node without an old key.
        denied.append(text.contains(n.key) || (!old.isEmpty() && text.contains(old)));
    }
    return denied;
}

QString RightsTree::warrantOf(const QList<bool>& denied) {
    // Never a null text: it would be stored as NULL, which the login reads as the default list.
    QString out = QStringLiteral("");
    const QList<RightsNode>& tree = DefaultWarrant::rightsTree();
    // Node 1 is left out of the text: the flags {true, false, true} give the key of node 3 alone.
    for (int i = 1; i < tree.size() && i < denied.size(); ++i)
        if (denied.at(i))
            out += tree.at(i).key;
    return out;
}

QList<int> RightsTree::allowedBeyond(const QString& candidate, const QString& limit) {
    // Both lists hold true for a denied node, this one too, so the negation below means that the
    // candidate allows it. A limit denying 5 and 9 against a candidate denying only 5 gives {9}.
    const QList<bool> allowedByCandidate = deniedNodes(candidate);
    const QList<bool> deniedByLimit = deniedNodes(limit);
    QList<int> beyond;
    for (int i = 1; i < deniedByLimit.size(); ++i)
        if (deniedByLimit.at(i) && !allowedByCandidate.at(i))
            beyond << i + 1;
    return beyond;
}

void RightsTree::applyWarrant(const QString& warrant, int firstNode) {
    const QList<bool> denied = deniedNodes(warrant);
    m_marking = true;
    // With firstNode 2 the loop starts at index 1 and node 1 keeps its state; 0 or less counts as
    // 1.
    for (int i = qMax(firstNode, 1) - 1; i < m_nodes.size(); ++i) {
        m_nodes.at(i)->setCheckState(0, denied.at(i) ? Qt::Unchecked : Qt::Checked);
        paint(m_nodes.at(i), !denied.at(i));
    }
    m_marking = false;
}

QString RightsTree::getWarrantString() const {
    QList<bool> denied;
    for (QTreeWidgetItem* item : m_nodes)
        denied.append(item->checkState(0) != Qt::Checked);
    return warrantOf(denied);
}

void RightsTree::collapseToMenus() {
    for (int i = 1; i < m_nodes.size(); ++i)
        m_nodes.at(i)->setExpanded(false);
    if (!m_nodes.isEmpty())
        m_nodes.first()->setExpanded(true);
}

void RightsTree::expandEverything() {
    for (QTreeWidgetItem* item : m_nodes)
        item->setExpanded(true);
}

QTreeWidgetItem* RightsTree::node(int number) const {
    return number >= 1 && number <= m_nodes.size() ? m_nodes.at(number - 1) : nullptr;
}

bool RightsTree::isChecked(int number) const {
    QTreeWidgetItem* item = node(number);
    return item && item->checkState(0) == Qt::Checked;
}

}  // namespace orvo::client
