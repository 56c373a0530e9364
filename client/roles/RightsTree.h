#pragma once
// The rights tree of the role windows: the 103 nodes of the rights data (DefaultWarrant), each
// with a check box; a checked node is allowed, an unchecked one denied. Nothing propagates: a
// node is allowed or denied on its own. Marking a warrant unchecks exactly the nodes whose whole
// key occurs in it (blanks, carriage returns and line feeds removed first; case-sensitive; the old
// texts of nodes 14, 47 and 83 to 87 count as those nodes); writing gives the keys of the
// unchecked nodes 2 to 103 in node order. So a tree with nothing checked writes the default
// deny-list, and one with everything checked the empty warrant.
//
// The marking and the writing are also given as functions of texts alone (deniedNodes,
// warrantOf), which the role windows' checks use without a tree.
#include <QList>
#include <QString>
#include <QTreeWidget>

namespace orvo::client {

class RightsTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit RightsTree(QWidget* parent = nullptr);

    // Empties the tree and adds the 103 nodes, unchecked; node 1 expanded.
    void build();
    // Marks the warrant from node firstNode (1 or 2) on: unchecked (grey, plain) where the node's
    // key occurs, checked (black, bold) elsewhere. Raises no change.
    void applyWarrant(const QString& warrant, int firstNode);
    // The keys of the unchecked nodes 2..103 in node order.
    QString getWarrantString() const;
    void collapseToMenus();
    void expandEverything();

    QTreeWidgetItem* node(int number) const;  // 1..103
    bool isChecked(int number) const;

    // Per node 1..103 (index 0..102): whether the warrant denies it.
    static QList<bool> deniedNodes(const QString& warrant);
    // The warrant the tree writes when exactly the nodes given (index 0..102) are denied; nothing
    // denied is the empty text, never a null one.
    static QString warrantOf(const QList<bool>& denied);
    // The nodes that `candidate` allows and `limit` denies (numbers 2..103); empty when the
    // candidate allows nothing beyond the limit.
    static QList<int> allowedBeyond(const QString& candidate, const QString& limit);

signals:
    // The user changed a node's check box.
    void nodeChanged(int number);

private:
    void paint(QTreeWidgetItem* item, bool checked);

    QList<QTreeWidgetItem*> m_nodes;
    bool m_marking = false;
};

}  // namespace orvo::client
