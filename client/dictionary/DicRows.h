#pragma once
// The dictionary grid's rows on their way to a save: the check that refuses a grid (an empty cell,
// a reference to a name not in the pick list, a new name another row bears), the new rows as the
// kind's table takes them, and the rows a committed save turns into stored rows. The window says
// what is wrong and stands on the row; these parts only find it.
#include "client/dictionary/DicKinds.h"
#include "platform/db/Recordset.h"

#include <QList>
#include <QString>

#include <optional>

namespace orvo::client {

// The first fault of the grid's rows: where to stand, and what is wrong there.
struct DicFault {
    enum What {
        Empty,      // the cell `column` is empty ("<column>不能为空!")
        NotInList,  // the referenced name is not in the pick list (the reference's message)
        Duplicate,  // a new row bears a name another row bears ("<column>不能有重名!")
    };
    What what = Empty;
    int position = 0;  // the row's absolute position
    QString column;
};

// Checks the rows of the shown kind before a save, row by row: every data field filled (in field
// order), and after the first one the row's `reference` (when given) in `pickList`; then no new
// row whose `nameColumn` another row bears, ignoring case and surrounding blanks.
std::optional<DicFault> checkDicRows(const DicKind& shown, const db::Recordset& rows,
                                     const QString& nameColumn, const DicReference* reference,
                                     db::Recordset& pickList);

// The rows not yet stored, as the kind's table takes them, with their positions in the grid. A
// reference becomes the id of the live row it names; a name no live row bears any more (deleted
// elsewhere since the pick list was read) stops the collection at its row: `unknownReference`
// holds that position and nothing else is returned.
struct DicNewRows {
    QList<DicNewRow> rows;
    QList<int> positions;
    int unknownReference = 0;
};
DicNewRows newDicRows(const DicKind& kind, const db::Recordset& rows);

// After a committed save: the new rows at `positions` hold their `ids` and their texts trimmed,
// as stored. The grid stays on the row it was on (past the last row when it stood on none).
void markDicRowsStored(const DicKind& kind, db::Recordset& rows, const QList<int>& positions,
                       const QList<qint32>& ids);

}  // namespace orvo::client
