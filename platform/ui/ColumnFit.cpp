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

void widenColumns(QAbstractItemView* view, QHeaderView* header, const QList<int>& rows, int bound) {
    if (!view || !header || !view->model() || rows.isEmpty())
        return;
    const QAbstractItemModel* model = view->model();
    for (int c = 0; c < header->count(); ++c) {
        if (header->isSectionHidden(c))
            continue;
        int content = 0;
        for (int row : rows)
            if (const QModelIndex index = model->index(row, c, view->rootIndex()); index.isValid())
                content = std::max(content, view->sizeHintForIndex(index).width());
        const int width = std::min(content, bound);
        if (width > header->sectionSize(c))
            header->resizeSection(c, width);
    }
}

}  // namespace orvo::ui
