#pragma once
// How a grid shows one field of its recordset.
#include <QPointer>
#include <QString>

namespace orvo::grid {

class DropDown;

// General: numbers to the right, everything else to the left.
enum class Alignment { General, Left, Right, Center };

struct Column {
    QString dataField;  // the recordset field the column shows
    QString caption;    // heading; the field name when the grid builds its columns
    int width = 0;      // twips
    bool visible = true;
    Alignment alignment = Alignment::General;
    QString numberFormat;         // digit placeholders, e.g. ".######" (NumberFormat.h); display only
    bool locked = false;          // the user cannot type into the column's cells
    bool allowSizing = true;      // the user may drag the column's width
    bool shaded = false;          // painted in the grid's read-only shade
    QPointer<DropDown> dropDown;  // the pick list the column drops down, if any
};

}  // namespace orvo::grid
