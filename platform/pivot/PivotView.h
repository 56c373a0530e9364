#pragma once
// The pivot surface: what the user sees and arranges.
//
//   toolbar      sort, subtotals, fold and unfold, field list, copy (shown or hidden as a whole)
//   areas        four strips of field buttons: filter (page) fields, data fields, row fields and
//                column fields; fields are dragged into them from the field list and between them,
//                and back onto the field list to take them out; every button has a menu doing the
//                same and more (summary, number format, sorting, subtotals, value checklist)
//   table        the PivotGridView
//   field list   the columns of the query's result, on the right, shown or hidden
//
// Every change the user makes to the design recomputes the pivot from the rows it holds (the
// query is not run again) and emits viewChanged(). Loading a design or new rows (setPivotLayout,
// setSource), resizing, scrolling, selecting and showing or hiding the field list or the toolbar
// are not changes of the design and emit nothing.
#include "platform/pivot/Engine.h"
#include "platform/pivot/GridModel.h"
#include "platform/pivot/Layout.h"
#include "platform/pivot/Source.h"

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QToolButton>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QMimeData;
class QPushButton;
class QToolBar;
class QComboBox;

namespace orvo::pivot {

class PivotGridView;
class PivotView;

// The drag payload of a field: its name, the area it comes from and, from the data area, its place.
QString fieldMimeType();
QMimeData* fieldMimeData(const QString& name, Area from, int dataIndex);
bool readFieldMimeData(const QMimeData* mime, QString* name, Area* from, int* dataIndex);

// One field's button in an area strip.
class FieldButton : public QToolButton {
public:
    FieldButton(PivotView* view, Area area, int index, const QString& name, QWidget* parent);
    Area area() const { return m_area; }
    int index() const { return m_index; }  // the place in its area
    QString fieldName() const { return m_name; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    PivotView* m_view;
    Area m_area;
    int m_index;
    QString m_name;
    QPoint m_pressPos;
    bool m_pressed = false;
};

// One area: a caption, the buttons of its fields, and a drop target.
class FieldStrip : public QFrame {
public:
    FieldStrip(PivotView* view, Area area, const QString& caption, const QString& hint, QWidget* parent);
    Area area() const { return m_area; }
    QList<FieldButton*> buttons() const { return m_buttons; }
    void setFields(const QStringList& names, const QStringList& captions);
    // The place a field dropped at x (strip coordinates) takes among the buttons.
    int dropPosition(int x) const;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    PivotView* m_view;
    Area m_area;
    QLabel* m_hint;
    QList<FieldButton*> m_buttons;
};

// The value checklist of a field: which of its members the pivot takes in.
class MemberChecklist : public QFrame {
public:
    MemberChecklist(PivotView* view, const QString& name, QWidget* parent);
    QString fieldName() const { return m_name; }
    QListWidget* list() const { return m_list; }  // row 0 "(全部)", then the members
    // The member of that key ticked or not.
    void setMemberChecked(const QString& key, bool checked);
    bool isMemberChecked(const QString& key) const;
    void accept();  // applies the ticks (a change of the design when they differ) and closes
    void reject();  // closes without change

private:
    PivotView* m_view;
    QString m_name;
    QListWidget* m_list;
    bool m_syncing = false;
};

class PivotView : public QWidget {
    Q_OBJECT
public:
    explicit PivotView(QWidget* parent = nullptr);
    ~PivotView() override;

    // New rows (a query's result): the field list shows their columns; the design stays, less the
    // fields whose column the rows lack, whose names come back (each once). Rows without any
    // column (no query yet) keep the whole design.
    QStringList setSource(std::shared_ptr<const Source> source);
    std::shared_ptr<const Source> source() const { return m_source; }
    // Loads a design, less the fields whose column the rows lack (their names come back).
    QStringList setPivotLayout(const Layout& layout);
    // Both at once: a design with its query's rows.
    QStringList setSourceAndLayout(std::shared_ptr<const Source> source, const Layout& layout);
    const Layout& pivotLayout() const { return m_layout; }
    std::shared_ptr<const Result> result() const { return m_result; }

    void setFieldListVisible(bool visible);
    bool isFieldListVisible() const;
    void setToolbarVisible(bool visible);
    bool isToolbarVisible() const;

    QToolBar* toolBar() const { return m_toolBar; }
    PivotGridView* grid() const { return m_grid; }
    QListWidget* fieldList() const { return m_fieldList; }
    FieldStrip* strip(Area area) const;
    // The button of a field in an area (for data fields: the one at that place).
    FieldButton* fieldButton(Area area, int index) const;

    // --- The user's changes of the design; each emits viewChanged() when it changed something. ---
    // Puts a column of the source into an area (from the field list, or moved from another area).
    void placeField(const QString& name, Area area, int position = -1);
    // A drop: a field dragged from an area (or the field list, Area::None) onto another area.
    void dropField(const QString& name, Area from, int dataIndex, Area to, int position);
    void removeField(const QString& name);
    void removeDataField(int index);
    void moveDataField(int from, int to);
    void setAggregate(int dataIndex, Aggregate aggregate);
    void setNumberFormat(int dataIndex, const QString& format);
    void setSubtotals(const QString& name, bool on);
    void setSortOrder(const QString& name, SortOrder order);
    void setHiddenMembers(const QString& name, const QSet<QString>& keys);
    void toggleCollapsed(Axis axis, int node);
    void setAllCollapsed(const QString& name, bool collapsed);
    void setGrandTotals(bool rows, bool columns);

    // The menu of a field button (built anew, deleted when closed; not shown).
    QMenu* fieldMenu(Area area, int index);
    // The menu of the table (copy, select all, grand totals, field list, toolbar).
    QMenu* gridMenu();
    // Opens the value checklist of a field under its button; returns it (it deletes itself).
    MemberChecklist* openChecklist(const QString& name);
    MemberChecklist* checklist() const;

    // Puts the selected cells on the clipboard as tab-separated text and as an HTML table;
    // failures are ignored.
    void copySelection();
    // The whole pivot in the same two forms (the caller owns it).
    QMimeData* copyAll() const;

    // The field the current cell of the table belongs to (a member or a field caption), with its
    // area; empty when the current cell is a figure.
    QString currentField(Area* area = nullptr) const;

signals:
    void viewChanged();

private:
    void recompute();
    void changeLayout(const std::function<void(Layout&)>& change);
    void refreshStrips();
    void refreshFieldList();
    void updateTools();
    void addToArea();

    std::shared_ptr<const Source> m_source;
    Layout m_layout;
    std::shared_ptr<const Result> m_result;

    QToolBar* m_toolBar = nullptr;
    QAction* m_sortAscending = nullptr;
    QAction* m_sortDescending = nullptr;
    QAction* m_subtotals = nullptr;
    QAction* m_collapse = nullptr;
    QAction* m_expand = nullptr;
    QAction* m_fieldListAction = nullptr;
    QAction* m_copy = nullptr;
    FieldStrip* m_filterStrip = nullptr;
    FieldStrip* m_dataStrip = nullptr;
    FieldStrip* m_rowStrip = nullptr;
    FieldStrip* m_columnStrip = nullptr;
    PivotGridView* m_grid = nullptr;
    QWidget* m_fieldPanel = nullptr;
    QListWidget* m_fieldList = nullptr;
    QComboBox* m_addArea = nullptr;
    QPushButton* m_addButton = nullptr;
    QPointer<MemberChecklist> m_checklist;
};

}  // namespace orvo::pivot
