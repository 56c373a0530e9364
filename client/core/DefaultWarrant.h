#pragma once
// The rights tree and the built-in default deny-list.
//
// A role stores in its warrant the tools its members may NOT use, as warrant entries
// "form:control:band:tool," run together. The rights tree lists every guarded tool; each node
// below the root carries the entries that denying it writes. A person without a role (or whose
// role has no warrant) is denied every node of the tree: the default deny-list is the keys of
// nodes 2 to 103 in tree order. The role windows show and edit warrants through this same
// tree, so the list that login falls back on and what the tree writes can never drift apart.
#include <QList>
#include <QString>
#include <QStringList>

namespace orvo::client {

struct RightsNode {
    int number;  // 1..103, the order of creation, marking and writing
    int level;   // 0 root, 1 menu, 2 menu item, 3 action or sub-menu item
    QString caption;
    int parent;   // the parent's number; 0 for the root
    QString key;  // the root's key is "headContent"; every other key is whole entries
};

class DefaultWarrant {
public:
    static const QList<RightsNode>& rightsTree();  // the 103 nodes in order
    static QString rootKey();                      // "headContent"

    // The default list as the login window keeps it: one entry (with its comma) per line,
    // every line ended by CR LF.
    static QString text();
    // The same as one line (CR and LF removed): what var::defaultWarrant holds.
    static QString oneLine();

    // A stored warrant as deny-list entries: CR and LF removed, the old key texts of nodes 14, 47
    // and 83 to 87 read as their keys of today (database/WarrantTexts.h), split at every ","; the
    // element after the last comma is the empty text. An empty warrant gives no entries.
    static QStringList entries(const QString& warrant);

    // The entries of a warrant (the default list unless given) that name the given window (form
    // part compared ignoring case), each split into its four names.
    static QList<QStringList> entriesFor(const QString& formName, const QString& warrant = oneLine());
};

}  // namespace orvo::client
