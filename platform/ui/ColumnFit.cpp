#include "platform/ui/ColumnFit.h"

#include <QAbstractItemView>
#include <QHeaderView>

#include <algorithm>

namespace orvo::ui {

void fitColumns(QAbstractItemView* view, QHeaderView* header, const QList<int>& minimum, int bound) {
    if (!view || !header)
        return;
    for (int c = 0; c < header->count(); ++c) {
        if (header->isSectionHidden(c))
            continue;
        const int content =
            std::max(view->sizeHintForColumn(c), header->isHidden() ? 0 : header->sectionSizeHint(c));
        header->resizeSection(c, std::max(minimum.value(c, 0), std::min(content, bound)));
    }
}

}  // namespace orvo::ui
