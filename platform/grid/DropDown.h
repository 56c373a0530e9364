#pragma once
// The drop-down pick list of grid columns: a list of rows (a recordset of the window's) that
// hangs under a cell. Picking a row writes the row's data field into the cell, as if typed, and
// then raises picked() with the pick list's recordset standing on the picked row, so that the
// host can copy the row's other columns into the line. Several columns may share one list.
//
// Before the list opens it raises aboutToOpen(), where the host narrows the rows (a filter on
// the recordset) and lays out the list's columns.
//
// A list whose model reads its rows in pages (RecordsetModel::setMoreRows) reads on as the user
// scrolls down, when it opens on a cell whose text is in a row not read yet, and to the end when
// the user types in it to find a row.
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QFrame;
class QTableView;
class QWidget;
class QRect;

namespace orvo::db {
class Recordset;
}

namespace orvo::grid {

class RecordsetModel;

class DropDown : public QObject {
    Q_OBJECT
public:
    explicit DropDown(QObject* parent = nullptr);
    ~DropDown() override;

    // Not owned; nullptr unbinds. The list's columns are rebuilt from the fields.
    void setDataSource(db::Recordset* rows);
    db::Recordset* dataSource() const;
    // The column whose value a pick writes into the cell (the first column when empty).
    void setDataField(const QString& field);
    QString dataField() const { return m_dataField; }

    // Column widths in twips: the default for every column, and one column's.
    void setDefColWidth(int twips);
    int defColWidth() const;
    void setColumnWidth(const QString& field, int twips);
    void setColumnVisible(const QString& field, bool visible);
    // Whether the list shows a heading row (off: one bare column of values).
    void setColumnHeaders(bool shown);
    // Size of the open list in twips; 0 fits the visible columns (width) or 10 rows (height).
    void setListSize(int widthTwips, int heightTwips);

    RecordsetModel* model() const { return m_model; }
    bool isOpen() const;
    QTableView* listView() const;  // the list while it is open (nullptr otherwise)
    void close();

    // Opens the list under a cell (global coordinates), on the row whose data field equals the
    // current text. onPick receives the picked row's data field value.
    void open(QWidget* owner, const QRect& cell, const QString& currentText,
              std::function<void(const QVariant&)> onPick);
    // Picks the list's current row (what Enter or a click does).
    void pickCurrent();

signals:
    void aboutToOpen();
    void picked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int dataColumn() const;
    void applyWidths();

    RecordsetModel* m_model = nullptr;
    QString m_dataField;
    bool m_headers = true;
    int m_widthTwips = 0;
    int m_heightTwips = 0;
    QPointer<QFrame> m_popup;
    QTableView* m_view = nullptr;
    std::function<void(const QVariant&)> m_onPick;
};

}  // namespace orvo::grid
