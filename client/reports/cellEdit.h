#pragma once
// The table editor control: a sheet (Spreadsheet1) framed by its own toolbar (ActiveBar21) with
// the bands "barStandard" (file, edit, find and table tools) and "barFormat" (font and alignment
// tools), the colour palettes "barColor" and "barBkColor" and the drop-down "bandSave". It edits
// one document, a table file (*.TBL, also *.htm and *.html), and lives in a table editor window
// (frmCellEdit), one control "cellEdit1" per window.
//
// sPath is the document's file (empty until it is opened or first saved), changeFlag whether it
// has unsaved changes. Opening a file while this editor holds a named or changed document opens
// it in a new window. A file that cannot be read is reported and changes nothing.
#include "platform/sheet/A1.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QToolButton;

namespace orvo::bar {
class ActionBar;
class Tool;
}  // namespace orvo::bar
namespace orvo::sheet {
class Sheet;
class SheetView;
struct Style;
}  // namespace orvo::sheet

namespace orvo::client {

class cellEdit : public QWidget {
    Q_OBJECT
public:
    explicit cellEdit(QWidget* parent = nullptr);
    ~cellEdit() override;

    // --- The control's interface ---------------------------------------------------------
    QString sPath;
    bool changeFlag = false;

    // Replaces the sheet with a table in HTML (a text that holds no table changes nothing).
    void setHTMLData(const QString& sHTMLText);
    QString getHTMLData() const;
    // Clears contents, formats and merges of every cell.
    void ClearCell();
    // Selects the cell in row x, column y (from 1).
    void SelectCell(int x, int y);
    // Deletes rows 1 to rowCount; the rows below move up.
    void DelRow(int rowCount);
    // Fill colour, border weight (line width 1 to 3; 0 no line) and border colour of every cell
    // edge of the selection.
    void SetBackColor(int sColor);
    void SetBorderWeight(int sWeight);
    void SetBorderColor(int sColor);
    bool showGridLine() const;
    void setShowGridLine(bool vNewValue);
    // Saves the document (asking for a name when it has none); true when the file was written.
    bool doSave();
    // Loads a file into this editor and names the document after it; changeFlag is the caller's.
    // False (after telling the user) when the file cannot be read: nothing changes then.
    bool setHTMLURL(const QString& vbPath);

    // Pastes the clipboard (a table in HTML or tab-separated text) at the selection.
    bool pasteClipboard();

    // --- Documents -----------------------------------------------------------------------
    void openFile();
    bool openPath(const QString& path);
    bool saveAs();
    void setParentCaption();
    // The sheet's print preview.
    void printSheet();

    // --- Toolbar -------------------------------------------------------------------------
    void onToolClick(orvo::bar::Tool* tool);
    void applyFontBoxes();
    void syncToolbar();
    void onSheetChange();
    void onBarFile(const QString& path);
    void setSheetDisplay();
    void fillFontLists();
    void fillFontSizes();
    void helpClick();

    // --- Cell operations -----------------------------------------------------------------
    void setFontColor(orvo::bar::Tool* tool);
    void setFillColor(orvo::bar::Tool* tool);
    void findFirst();
    void findNext();
    void mergeCells();
    void autoSum();
    void setBorders();

    // Address functions on A1 addresses ("B3", "A1:C5", "3:5", "A:C").
    static int cellRow(const QString& address);
    static int cellColumn(const QString& address);
    static int firstRow(const QString& address);
    static int firstColumn(const QString& address);
    static int lastRow(const QString& address);
    static int lastColumn(const QString& address);
    static bool hasDigit(const QString& text);
    // The selected cells' shown texts, trimmed, each followed by one blank, row by row.
    QString selectionText() const;

    // --- Parts -----------------------------------------------------------------------------
    orvo::bar::ActionBar* bar() const { return ActiveBar21; }
    orvo::sheet::SheetView* spreadsheet() const { return Spreadsheet1; }
    orvo::sheet::Sheet* sheet() const { return m_sheet; }
    QToolButton* helpButton() const { return Picture2; }

    // The editor's own help page in the installation's "help" folder.
    static const QString kHelpFile;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildBar();
    void placeHelpButton();
    void formatSelection(const std::function<void(orvo::sheet::Style&)>& change);
    void focusSheet();
    bool readInto(const QString& path, orvo::sheet::Sheet& into);
    bool saveWithDialog();
    bool writeFile(const QString& path);
    QString toolText(const QString& band, const QString& key) const;
    void setToolPressed(const QString& key, bool pressed);
    // Presses the tool at `index` of an alignment group and releases the others (-1: none).
    void pressOneOf(const QStringList& group, int index);
    // The colour a palette tool stands for, asking the colour dialog for "自定义..."; -1 for none.
    int paletteColour(const orvo::bar::Tool* tool, const QColor& dialogStart);
    void onFocusChanged(QWidget* old, QWidget* now);
    orvo::bar::Tool* formatTool(const QString& key) const;

    orvo::bar::ActionBar* ActiveBar21 = nullptr;
    orvo::sheet::SheetView* Spreadsheet1 = nullptr;
    QToolButton* Picture2 = nullptr;
    orvo::sheet::Sheet* m_sheet = nullptr;
};

}  // namespace orvo::client
