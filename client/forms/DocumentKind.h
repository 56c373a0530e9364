#pragma once
// The stock-document skeleton: what one kind of stock or sales document is (product receipts,
// issues and relocations, sales orders and returns, ingot receipts, issues and relocations), given
// once as data and shared by the kind's three windows:
//
//   DocEntryForm   the entry window of a new document (numbering, reserved header row, save,
//                  save-and-new, print, close removing an unused reservation)
//   DocEditForm    the edit window of a saved document (load, previous/next, save, print)
//   DocDetailForm  the read-only view and the printed document
//
// An area describes its kind in one function and makes each window a short class:
//
//   const DocumentKind& receiptKind();      // every parameter below, built once
//   class frmInstoreAdd : public DocEntryForm {
//   public:
//       explicit frmInstoreAdd(QWidget* parent = nullptr) : DocEntryForm(receiptKind(), parent) {}
//   };
//   class frmInstoreDetail : public DocDetailForm {
//       ...
//       RecordWindow* editWindow() override { return SharedForm<frmInstoreEdit>::instance(); }
//   };
//
// The tables: a header table (id, token, ..., madeBy, remark, remarkTxt, valid, visible; see
// database/Schema.cpp) and a line table (id, mainID, ..., visible). A header is live while
// `liveCondition` holds; lines are live while visible = 1. Saving writes the header and every line
// in one transaction (RecordWrite.h); removed lines are marked visible = 0; nothing is deleted but
// an entry window's unused reserved row (DocNumber.h).
//
// Values the windows give the fields (DocValue) and read back (DocLoad, DocWrite), the checks
// (DocHeaderCheck, DocLineCheck), the line store (DocColumn), the grid's pick lists (DocPick), the
// totals (DocTotal) and the printed document (DocPrintItem) are described next to their types; the
// pick list of current stock that issue-like documents draw their lines from is StockPickList.h.
// What data cannot say is left to virtual hooks of the window classes (DocEntryForm.h ...).
#include "client/forms/StockPickList.h"
#include "platform/db/Recordset.h"

#include <QList>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

namespace orvo::controls {
class SuperList;
}

namespace orvo::client {

class RecordForm;

enum class DocRole { Entry, Edit, Detail };

// A value a header field is given: at opening (DocField::initial), for the next document after
// `add` (DocField::next), or in the deleted state (DocField::missing, DocDetailField::missing).
enum class DocValue {
    Keep,            // left as it is (a date element also keeps its date when given the empty text)
    Empty,           // the empty text (a combo: nothing chosen)
    Zero,            // "0"
    ServerDate,      // the server's date (mainClass::getServerDate)
    UserName,        // var::userName
    UserNamePinyin,  // var::userName with its pinyin initial (GetPY::addPYPrefix)
    UserDept,        // the item of var::userDeptID chosen (a combo of departments)
};

// How a stored header column shows in an edit window's field.
enum class DocLoad {
    Text,      // the stored value as text (Null: the empty text); a number without ".0"
    Date,      // "yyyy-MM-dd" (mainClass::formatDate)
    ComboKey,  // the combo item whose key is the stored id (setComboKeyByKey)
    Pinyin,    // the stored text with its pinyin initial (GetPY::addPYPrefix)
    UserName,  // var::userName, whatever is stored (the user who saves becomes the recorder)
    None,      // not filled from the row
};

// The items of a combo element, added while the fields are built: a function that fills the
// element `key` of `list` (SuperList::AddListItem). Ready-made ones are in DocFields.h.
using DocItems = std::function<void(controls::SuperList& list, const QString& key, DocRole role)>;

// A header field of the entry and edit windows.
struct DocField {
    int list = 1;           // SuperList1 or SuperList2
    QString caption{};      // "入库日期", blanks exactly as shown
    QString editCaption{};  // the edit window's caption, when it differs
    QString key{};          // "madeDate": the header column it shows, unless `column` says otherwise
    int kind = 0;           // SuperList::ControlType (kelText ...)
    bool sized = false;     // maximum length: the defined size of the header column `key` (text only)
    bool locked = false;    // appended locked (token, madeBy)
    bool comboImage = false;
    DocValue initial = DocValue::Empty;  // at opening
    DocValue next = DocValue::Empty;     // entry window: for the next document after `add`
    DocValue missing = DocValue::Empty;  // edit window: the deleted state
    DocLoad load = DocLoad::Text;        // edit window: from the stored row
    DocItems items{};                    // combo items; unset: none
    QString column{};                    // the header column loaded from, when it is not `key`
    // ComboKey: the name of the stored key, an expression over the header table. When no item of
    // the combo has the stored key any more (a person or department removed since), the field
    // shows that name and a save writes the stored key until the user chooses another item.
    QString storedName{};
    bool storedNamePinyin = true;  // that name shown with its pinyin initial, as the items are
    int maxLength = 0;             // the most characters typed, when not `sized` by a header column
};

// A header column a save writes, from the field `key` (either list).
struct DocWrite {
    enum Kind {
        Text,      // the element's text as shown
        Number,    // the element's text as a number (empty: 0)
        Date,      // the element's date
        ComboKey,  // the chosen item's key (nothing chosen: Null)
        NoPinyin,  // the text without its pinyin initial (GetPY::removePYPrefix)
        Rtf,       // the rich text
        RtfText,   // the plain text of the rich text (empty when there is none)
        UserName,  // var::userName (no key)
        One,       // 1 (valid, visible; no key)
        // The customer of the field (CustomerStep.h): the item the user chose, or the stored one
        // the window loaded, while the field shows its text; otherwise the customer the text
        // names, found inside the save's transaction and added when there is none.
        Customer,
    };
    QString column{};
    Kind kind = Text;
    QString key{};
    bool entryOnly = false;  // written by the entry window only (valid: an edited document keeps its own)
};

// A check of the header before a save, in order. A failure shows `message` (information icon),
// moves the focus to the field and stops the save.
struct DocHeaderCheck {
    enum Kind {
        Required,  // the trimmed text is empty
        Number,    // the trimmed text is not a number: an empty one becomes "0" and the checks go on
        Count,     // as Number, and a number that is no whole number within 32 bits (a stored count)
        Custom,    // `custom` decides (shows its own messages, moves the focus); false stops the save
    };
    Kind kind = Required;
    QString key{};
    QString message{};
    std::function<bool(RecordForm& form)> custom{};
};

// A check of each line, from the first line to the last; for each line every check in order.
// A failure shows `message` (information icon), makes the line the grid's current line, gives the
// grid the focus and stops the save.
struct DocLineCheck {
    enum Kind {
        Required,     // `field` is Null or the empty text
        Exceeds,      // `field` is greater than `other` (both present): the question `message`
                      // (Yes/No); Yes goes on with the line's remaining checks, No stops the save
        NotInList,    // `field` (trimmed, not empty) is not among the rows of the pick list `other`
                      // (a lookup pick list, or the stock pick list, searched whole and left unfiltered)
        Shortage,     // the shortage questions of the stock pick list (StockPickSetup::questions),
                      // each as Exceeds; no field
        NotStockRow,  // the line names no row of the stock pick list `other` by its row key
                      // (StockPickSetup::rowKey; searched whole and left unfiltered); no field.
                      // With `ask`, `message` is a question (Yes/No): anything but Yes stops the save
    };
    Kind kind = Required;
    QString field{};
    QString other{};
    QString message{};
    bool entryOnly = false;  // the entry window checks it, the edit window does not
    // A line that holds a value in this field passes (a position a stock pick carried by its id,
    // which the dictionary may have removed since).
    QString passedBy{};
    bool ask = false;  // NotStockRow: ask instead of refusing (see above)
};

// What a save writes from a line's cell (DocColumn::save).
enum class DocLineValue {
    AsIs,         // the cell (Null stays Null)
    Trim,         // the text trimmed (Null stays Null)
    TrimOrNull,   // the text trimmed; an empty one as Null
    TrimOrEmpty,  // the text trimmed; Null as the empty text
    ZeroIfNull,   // a number; an empty cell as 0
    EmptyIfNull,  // the cell; Null as the empty text
    NoPinyin,     // the text without its pinyin initial, trimmed
    // The storage position: the id the line carries in DocColumn::idField when a stock pick (or
    // the stored line) gave it one, otherwise the id of the live position of that name, found
    // inside the save's transaction; a name that no live position has refuses the save with
    // "您输入的货位不存在!" (an empty cell: Null).
    PositionId,
};

// One field of a line store, and so one column of the line grid. A first column named `id` is the
// hidden line id (0 for a line not stored yet); entry and edit stores have one. A batch ("批号")
// takes database::size::Code characters in every store, as in every line and stock table, so that
// any window can load every line a document holds.
struct DocColumn {
    QString field{};  // the field and the column's heading ("产品编号")
    int type = db::adVarWChar;
    int size = 0;           // text: the most characters a cell takes
    int width = 0;          // twips; 0: the grid's default
    QString format{};       // number format (".######")
    QString editFormat{};   // the edit window's number format, when it differs
    bool readOnly = false;  // locked and drawn in the grid's read-only shade
    QString load{};         // what a stored line gives it: a column or an expression over
                            // the line table; empty: nothing (a stock column)
    QString column{};       // the line column a save writes; empty: not saved
    DocLineValue save = DocLineValue::AsIs;
    bool hidden = false;  // never shown (a carried id)
    bool pinyin = false;  // detail window: shown with its pinyin initial, printed without it
    QString idField{};    // PositionId: the field that carries the position's id
};

// A pick list of the line grid: a drop-down attached to one column whose rows are read once when
// the grid is set up. Picking a row writes its `valueField` into the cell; the user may also type.
struct DocPick {
    QString name{};   // "tokenDropDown"
    QString field{};  // the column it serves ("产品编号")
    // The rows (a filterDataList getter). Unset: the window loads them itself (the stock pick list
    // of the issue and sales forms, setPickRows) after each stock wait.
    std::function<db::Recordset()> rows{};
    QString valueField{};  // "token"
    int width = 0;         // the open list's size (twips); 0: fitted
    int height = 0;
    QStringList moreFields{};  // further columns the same list serves (a relocation's two positions)
};

// A line cell that follows two others: after a finished edit of either, when both hold values, it
// becomes their product (unrounded); a typed value stays until one of them is edited again.
struct DocProduct {
    QString result{};  // "金额"
    QString first{};   // "重量(t)"
    QString second{};  // "单价"
};

// A header field that the line grid keeps equal to the sum of a line column: written after every
// finished cell edit and after a line was deleted (not when a document loads).
struct DocTotal {
    QString field{};     // "重量(t)"
    QString key{};       // "totalWeight"
    bool whole = false;  // a count: summed as 64-bit whole numbers (otherwise as real numbers)
};

// A header item of the printed document (AutoReport): the caption as its key, the text the field
// shows as its value.
struct DocPrintItem {
    QString caption{};
    QString key{};
    bool noPinyin = false;  // printed without its pinyin initial
};

// A header field of the detail window: a plain text (or rich-text) element filled from the
// stored header row.
struct DocDetailField {
    int list = 1;
    QString caption{};
    QString key{};
    int kind = 0;  // kelText, or kelRtf
    // What it shows: a column or an expression over the header table ("(SELECT inType FROM
    // sto_InType WHERE id = sto_In.typeID)"); the column `key` when empty.
    QString expr{};
    bool date = false;                   // shown as "yyyy-MM-dd"
    DocValue missing = DocValue::Empty;  // the deleted state
    bool viewer = false;                 // shows the viewing user (var::userName), whatever is stored
};

struct DocumentKind {
    // --- Tables and what goes with a save or a void ----------------------------------------------
    QString headerTable{};  // "sto_In"
    QString lineTable{};    // "sto_InDetail"
    QString lineParent = QStringLiteral("mainID");
    // What makes a header live for the edit and detail windows ("visible = 1", or
    // "visible = 1 AND valid = 1").
    QString liveCondition = QStringLiteral("visible = 1");
    QString listKey{};  // the command key of the list refreshed after a save ("proInStore")
    enum class Stock { None, Product, Ingot };
    Stock stock = Stock::None;  // the rebuild asked for after every save (and every void of the list)
    // Entry and edit windows wait for an immediate rebuild of that stock before they read it: the
    // entry window after its reservation and before each next document, the edit window before
    // every load. Giving up the wait closes the window.
    bool waitForStock = false;
    // The entry window is opened through FormInit(), which waits for the stock before it prepares
    // the window and again before it reads the stock pick list (DocEntryForm.h); load() then only
    // makes the window.
    bool formInit = false;
    // FormInit waits before it prepares the window too (and when it brings a prepared one to the
    // front); false: one wait only, after the prepared window shows.
    bool formInitWaitsFirst = true;
    bool entryDenyList = true;       // the entry window applies the user's deny-list
    bool editDenyList = true;        // the edit window applies the user's deny-list (detail: always)
    bool firstLineAfterSave = true;  // a save makes the first line current (false: keeps the line)
    bool entryMenuPrint = false;     // the entry window's pop-up menu holds `print` too

    // --- Windows -------------------------------------------------------------------------------
    QString entryForm, editForm, detailForm;           // form names ("frmInstoreAdd" ...)
    QString entryCaption, editCaption, detailCaption;  // captions at opening
    QString editRecordCaption, detailRecordCaption;    // "修改入库单": "修改入库单-<number>"
    QString editMissingCaption, detailMissingCaption;  // the deleted state
    QString toolbarCaption{};                          // caption of myBand
    int fieldLists = 1;                                // header field lists side by side
    int captionWidth = 800;
    int listMargin = 150;
    int rtfHeight = 600;
    QSize designSize{};                // twips; empty: as Qt decides
    bool editAsksBeforePrint = false;  // the edit window asks editPrintQuestion before it prints changes
    QString editPrintQuestion = QStringLiteral("打印之前是否保存所做的修改?");
    // What printing a document that is no longer live says (the list's print of one voided since).
    QString gonePrintMessage = QStringLiteral("该单据已被其它用户删除!");
    bool detailMissingEditOff = false;  // the detail window's deleted state turns `edit` off too
    // The detail window shows a voided document as well: its number followed by "(作废)", every
    // text red, `edit` off; it prints it too. Otherwise a voided document is not found.
    bool detailShowsVoided = false;
    // The printout of a stored document by its id, a fixed report that reads the document itself
    // (and says so when there is none); unset: the grid print of the window's own fields and lines.
    std::function<void(qint32 id)> printDocument{};
    // While the entry (edit) window holds unsaved changes, printing only shows this notice (closing
    // by itself); empty: it prints (the edit window may ask first: editAsksBeforePrint).
    QString entryChangedPrintNotice{};
    QString editChangedPrintNotice{};

    // --- Entry and edit windows --------------------------------------------------------------
    QList<DocField> fields{};  // in order; each list's elements in the order they appear here
    QList<DocWrite> writes{};  // the header columns a save writes, in order
    QList<DocHeaderCheck> headerChecks{};
    QList<DocLineCheck> lineChecks{};
    QString gridCaption{};       // " 入库产品明细"
    int gridColumnWidth = 900;   // the line grids' default column width (twips)
    QString editGridCaption{};   // the edit window's, when it differs
    QList<DocColumn> columns{};  // the line store; the first is `id`
    QList<DocPick> picks{};      // filled in this order
    // The pick list of current stock (none while its table is empty), and the edit window's when it
    // differs from the entry window's.
    StockPickSetup stockPick{};
    std::optional<StockPickSetup> editStockPick{};
    std::optional<DocProduct> amount{};  // before the totals
    QList<DocTotal> totals{};
    QString printTitle{};  // "型材入库单"
    QList<DocPrintItem> printItems{};

    // --- Detail window -------------------------------------------------------------------------
    QList<DocDetailField> detailFields{};
    // The line grid's caption in the detail window, when it differs from gridCaption.
    QString detailGridCaption{};
    QList<DocColumn> detailColumns{};  // the line store of the detail window; the first may be `id`
    QList<DocPrintItem> detailPrintItems{};

    // The field of `fields` with this key; nullptr when none.
    const DocField* field(const QString& key) const;
    // The stock pick list of the window of that role (none for the detail window).
    StockPickSetup stockPickOf(DocRole role) const;
};

// The kind `build` describes, built at its first use and kept for the run.
template <DocumentKind (*build)()>
const DocumentKind& builtOnce() {
    static const DocumentKind kind = build();
    return kind;
}

}  // namespace orvo::client
