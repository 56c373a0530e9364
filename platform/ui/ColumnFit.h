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

}  // namespace orvo::ui
