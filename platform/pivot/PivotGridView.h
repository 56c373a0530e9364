#pragma once
// The pivot's table on screen: one widget that paints the cells of a GridModel, never a widget per
// cell, and only the cells that lie in view. The header rows and header columns stay in place
// while the figures scroll. The user selects a rectangle of cells with the mouse or the keys
// (Shift extends, Ctrl+A selects all), copies it with Ctrl+C, and folds or unfolds a member of an
// outer field with a click on its [+]/[-] box or a double-click on its label.
#include "platform/pivot/GridModel.h"

#include <QAbstractScrollArea>
#include <QPoint>
#include <QRect>

#include <vector>

class QMimeData;

namespace orvo::pivot {

class PivotGridView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit PivotGridView(QWidget* parent = nullptr);

    void setModel(const GridModel& model);
    const GridModel& model() const { return m_model; }

    // The selection as a rectangle of grid cells (x = column, y = row); empty when there are no cells.
    QRect selection() const;
    QPoint currentCell() const { return m_current; }
    void setCurrentCell(const QPoint& cell, bool extend = false);
    void selectAll();

    // The selected cells (the whole grid for copyAll) as tab-separated text and as an HTML table.
    QMimeData* copySelection() const;
    QMimeData* copyAll() const;

    // Geometry, for tests and for the surface: the rectangle of a cell in viewport coordinates as it
    // is painted now (null when it is out of view), and the cell at a viewport point (-1, -1 when none).
    QRect cellRect(int row, int column) const;
    QPoint cellAt(const QPoint& pos) const;
    // The expand box of an expandable header cell in viewport coordinates.
    QRect expandBoxRect(int row, int column) const;
    void scrollToCell(int row, int column);

    // How many cells the last paint drew (headers included): the figure that shows that only the
    // cells in view are painted.
    int lastPaintedCells() const { return m_lastPaintedCells; }
    int rowHeight() const { return m_rowHeight; }

signals:
    // The user asked to fold or unfold the member a header cell labels.
    void toggleCollapse(orvo::pivot::Axis axis, int node);
    void copyRequested();
    void currentCellChanged(const QPoint& cell);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void measure();
    void updateScrollBars();
    int frozenWidth() const;
    int frozenHeight() const;
    int firstBodyColumnAt(int x) const;  // x: pixels into the scrolled body columns
    void paintCell(class QPainter& p, const QRect& rect, int row, int column, const QRect& selection);

    GridModel m_model;
    std::vector<int> m_columnX;  // left edge of each column, columnCount() + 1 entries
    int m_rowHeight = 20;
    QPoint m_anchor{0, 0};
    QPoint m_current{0, 0};
    int m_lastPaintedCells = 0;
};

}  // namespace orvo::pivot
