#include "platform/ui/ColumnFit.h"

#include <QAbstractItemView>
#include <QHeaderView>

#include <algorithm>

namespace orvo::ui {

void fitColumns(QAbstractItemView* view, QHeaderView* header, const QList<int>& minimum, int bound) {
    if (!view || !header)
        return;
    // The rows on the screen and those next to them are measured, at most kFittedRows: a list of
    // thousands measured cell by cell through its view costs more than reading it. A header that
    // measures the rows on the screen alone (0) stays so.
    if (header->resizeContentsPrecision() < 0 || header->resizeContentsPrecision() > kFittedRows)
        header->setResizeContentsPrecision(kFittedRows);
    for (int c = 0; c < header->count(); ++c) {
        if (header->isSectionHidden(c))
            continue;
        const int content =
            std::max(view->sizeHintForColumn(c), header->isHidden() ? 0 : header->sectionSizeHint(c));
        header->resizeSection(c, std::max(minimum.value(c, 0), std::min(content, bound)));
    }
}

}  // namespace orvo::ui
