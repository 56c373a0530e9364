#pragma once
// Warrant texts written by earlier installations for three places of the rights tree, whose
// entries there could never work as meant: 销售开票 (node 14, an entry with a dot for a colon and a
// misspelt control), 修改 under 铸锭调拨 (node 47, naming the ingot issue detail's edit tool) and
// the five items under 模具统计 (nodes 83 to 87, naming a band the die repair list lacks, which made
// that list refuse to open). The rights tree keys of today deny what those nodes mean; a stored
// warrant that holds an old text is read as the same node, and mendedWarrant writes it anew.
#include <QList>
#include <QString>

namespace orvo::database {

struct MendedKey {
    int node;        // the rights tree node, 1..103
    QString oldKey;  // the key text earlier installations wrote for it
    QString key;     // the node's key today
};

// Nodes 14, 47 and 83 to 87, in node order.
const QList<MendedKey>& mendedKeys();

// A warrant without blanks, carriage returns and line feeds: the form in which keys are looked
// for (a warrant may be stored with line breaks between its entries).
QString preparedWarrant(const QString& warrant);

// The text with every old key text in it replaced by its node's key of today, and otherwise as
// given.
QString withTodaysKeys(const QString& text);

// The prepared warrant with every old key text replaced by its node's key of today: what the
// upgrade stores in place of a warrant that holds an old text.
QString mendedWarrant(const QString& warrant);

// Whether the prepared warrant holds an old key text.
bool holdsOldKeys(const QString& warrant);

}  // namespace orvo::database
