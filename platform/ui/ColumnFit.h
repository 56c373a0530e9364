#pragma once
// Column widths that show what a list holds: document numbers and product codes whole, not cut
// to the width a window was drawn with.
#include <QList>

class QAbstractItemView;
class QHeaderView;

namespace orvo::ui {

// The widest a column grows to fit its content, in pixels: a long remark stays readable in part
// without pushing every other column out of sight.
constexpr int kFittedColumnBound = 300;

// The most rows whose texts a column is fitted to.
constexpr int kFittedRows = 100;

// Each shown column of the view becomes as wide as its widest text, its caption's included (the
// rows the view shows, and those after them up to kFittedRows), but no wider than `bound` and
// never narrower than the width its window gives it (`minimum`, by column; a missing one counts
// as 0).
void fitColumns(QAbstractItemView* view, QHeaderView* header, const QList<int>& minimum,
                int bound = kFittedColumnBound);

// Each shown column of the view grows, where its texts in the given rows need more room, as far as
// fitColumns would take it for them (no wider than `bound`); no column narrows. For rows that come
// into a fitted view: the widths the user sees stay, and a new row's texts still show whole.
void widenColumns(QAbstractItemView* view, QHeaderView* header, const QList<int>& rows,
                  int bound = kFittedColumnBound);

}  // namespace orvo::ui
