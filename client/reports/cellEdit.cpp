/*
 * Provides a spreadsheet editing widget: a sheet with its view, toolbars above it, and loading,
 * saving and printing of the document as HTML. A toolbar click arrives in onToolClick, which turns
 * it into a change on m_sheet, mostly over the view's current selection; when the selection moves,
 * syncToolbar carries the cells' styles back to the tools. Two fields describe the document: sPath
 * is its file name, empty until it has one, and changeFlag is set by the sheet's change signal and
 * cleared after opening or saving. Together they decide whether openPath loads a file here or in a
 * new window. The toolbar has to be built before the display settings and font lists, since both
 * look up tools in it.
 */
#include "client/reports/cellEdit.h"

#include "client/core/FormFactory.h"
#include "client/core/MainClassData.h"
#include "client/reports/SheetPrint.h"
#include "client/reports/frmCellBorderSet.h"
#include "client/reports/frmCellEdit.h"
#include "platform/bar/ActionBar.h"
#include "platform/sheet/Sheet.h"
#include "platform/sheet/SheetHtml.h"
#include "platform/sheet/SheetView.h"
#include "platform/ui/Launcher.h"
#include "platform/ui/Messages.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QSaveFile>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo::client {

using namespace orvo::sheet;
using orvo::bar::BandDef;
using orvo::bar::BandKind;
using orvo::bar::Tool;
using orvo::bar::ToolDef;
using orvo::ui::Buttons;
using orvo::ui::Icon;
using orvo::ui::Messages;

const QString cellEdit::kHelpFile = QStringLiteral("cellEdit.htm");

namespace {

// Band keys. The bands are defined with them and formatTool and toolText look tools up by them, so
// both sides have to use the same strings.
const QString kStandard = QStringLiteral("barStandard");
const QString kFormat = QStringLiteral("barFormat");
const QString kOpenFilter =
    QStringLiteral("表格文件 (*.TBL *.tbl);;HTML文件 (*.htm *.html *.HTM *.HTML);;所有文件 (*)");
const QString kSaveFilter = QStringLiteral("表格文件 (*.TBL *.tbl)");
const QString kSaveTitle = QStringLiteral("另存为");
const QString kFindEnd = QStringLiteral("查找结束!");
// The alignment tools, each group in the order of its codes (1 to 3 across, 0 to 2 up).
const QStringList kHorizontal = {QStringLiteral("btnLeft"), QStringLiteral("btnCenter"),
                                 QStringLiteral("btnRight")};
// The position in these lists is part of the formatting: onToolClick adds it to the first
// alignment code, and syncToolbar subtracts that code again to find the tool to press. Reordering
// an entry would change what its button does.
const QStringList kVertical = {QStringLiteral("alignBottom"), QStringLiteral("alignMiddle"),
                               QStringLiteral("alignTop")};

// Packs a colour with red in the low byte, then green, then blue: rgb(255, 0, 0) is 255, rgb(0,
// 128, 0) is 128 << 8 = 32768. The shifts bind tighter than the |, so no brackets are needed. Each
// part must lie in 0 to 255, or it spills into the next one. A packed colour is therefore never
// negative, which leaves -1 free as a marker.
constexpr int rgb(int r, int g, int b) {
    return r | g << 8 | b << 16;
}

// The text is what the size box displays; the size travels with it as item data, so applyFontBoxes
// can turn a name into points without parsing it.
struct SizeEntry {
    const char16_t* text;
    int size;
};

// The size box's list: numbers, then the Chinese size names with their whole-point sizes.
const SizeEntry kFontSizes[] = {
    {u"8", 8},     {u"10", 10},   {u"11", 11},   {u"12", 12},   {u"14", 14},   {u"16", 16},
    {u"18", 18},   {u"20", 20},   {u"22", 22},   {u"24", 24},   {u"26", 26},   {u"28", 28},
    {u"36", 36},   {u"48", 48},   {u"72", 72},   {u"初号", 42}, {u"小初", 36}, {u"一号", 26},
    {u"小一", 24}, {u"二号", 22}, {u"小二", 18}, {u"三号", 16}, {u"小三", 15}, {u"四号", 14},
    {u"小四", 12}, {u"五号", 10}, {u"小五", 9},  {u"六号", 8},  {u"七号", 6},  {u"八号", 5},
};

// The key becomes the tool's key and the colour its tag, from which paletteColour reads it back
// after a click.
struct PaletteEntry {
    const char* key;
    const char16_t* caption;
    int colour;  // -1: the colour dialog
};

const PaletteEntry kFontColours[] = {
    {"btnAuto", u"自动", rgb(0, 0, 0)},
    {"miClrBlack", u"黑色", rgb(0, 0, 0)},
    {"miClrGray50", u"灰色-50%", rgb(192, 192, 192)},
    {"miClrDarkRed", u"深红", rgb(128, 0, 0)},
    {"miClrDarkYellow", u"深黄", rgb(128, 128, 0)},
    {"miClrGreen", u"绿色", rgb(0, 128, 0)},
    {"miClrTeal", u"青色", rgb(0, 128, 128)},
    {"miClrDarkBlue", u"深蓝", rgb(0, 0, 128)},
    {"miClrViolet", u"紫罗兰", rgb(128, 0, 128)},
    {"miClrWhite", u"白色", rgb(255, 255, 255)},
    {"miClrGray25", u"灰色-25%", rgb(224, 224, 224)},
    {"miClrRed", u"红色", rgb(255, 0, 0)},
    {"miClrYellow", u"黄色", rgb(255, 255, 128)},
    {"miClrBrightGreen", u"鲜绿", rgb(0, 255, 0)},
    {"miClrTurquoise", u"青绿", rgb(0, 255, 255)},
    {"miClrBlue", u"蓝色", rgb(0, 0, 255)},
    {"miClrPink", u"粉红", rgb(255, 0, 255)},
    {"btnClrDefined", u"自定义...", -1},
};

// The automatic entry carries the same value as the white one, so choosing it stores a white fill.
const PaletteEntry kFillColours[] = {
    {"bColorAuto", u"自动", rgb(255, 255, 255)}, {"bColorWhite", u"白色", rgb(255, 255, 255)},
    {"bColorRed", u"红色", rgb(255, 0, 0)},      {"bColorGreen", u"绿色", rgb(0, 128, 0)},
    {"bColorBlue", u"蓝色", rgb(0, 0, 255)},     {"bColorYellow", u"黄色", rgb(255, 255, 128)},
    {"bColorDefined", u"自定义...", -1},
};

// One-line descriptions, shown in the window's status bar while the pointer rests on a tool.
const std::pair<const char*, const char*> kDescriptions[] = {
    {"new", "新建文档"},
    {"open", "打开已有的文档"},
    {"save", "保存当前文档"},
    {"print", "打印当前文档"},
    {"mnuUndo", "撤消上一步操作"},
    {"mnuCut", "剪切所选内容并放到剪贴板上"},
    {"mnuCopy", "复制所选内容并放到剪贴板上"},
    {"mnuPaste", "将剪贴板的内容粘贴到文档中"},
    {"Find", "查找指定的文字"},
    {"FindNext", "重复上一次查找"},
    {"replace", "查找指定的文字并替换为其他文字"},
    {"fontName", "设置所选内容的字体"},
    {"fontSize", "设置所选内容的字号"},
    {"btnBold", "设置或取消粗体"},
    {"btnItalic", "设置或取消斜体"},
    {"btnUnderline", "设置或取消下划线"},
    {"miFoColor", "更改所选内容的颜色"},
    {"btnLeft", "当前段落左对齐"},
    {"btnCenter", "当前段落居中"},
    {"btnRight", "当前段落右对齐"},
};

// Draws the small icon beside a palette entry: a filled square for a fixed colour, a red to green
// to blue gradient for the entry that opens the dialog.
QIcon swatch(int colour) {
    QPixmap pm(14, 14);
    if (colour < 0) {
        pm.fill(Qt::transparent);
        // This painter lives in the inner block so that it has ended before the second one below
        // starts; a pixmap takes one active painter at a time.
        QPainter p(&pm);
        QLinearGradient g(0, 0, 14, 14);
        g.setColorAt(0, Qt::red);
        g.setColorAt(0.5, Qt::green);
        g.setColorAt(1, Qt::blue);
        p.fillRect(pm.rect(), g);
    } else {
        pm.fill(toColor(colour));
    }
    QPainter p(&pm);
    p.setPen(Qt::gray);
    // A one-pixel pen draws a rectangle one pixel wider and higher than its given size, so 13 by
    // 13 lands exactly on the outermost pixels of the 14 by 14 icon.
    p.drawRect(0, 0, 13, 13);
    return QIcon(pm);
}

// Turns a colour table into tools; the array length N is deduced from the argument. The category
// is what onToolClick tests, so a new colour needs a table row and no branch of its own.
template <size_t N>
QList<ToolDef> paletteTools(const PaletteEntry (&entries)[N], const QString& category) {
    QList<ToolDef> tools;
    for (const PaletteEntry& e : entries)
        tools << orvo::bar::button(QLatin1String(e.key), QString::fromUtf16(e.caption))
                     .withCategory(category)
                     .withTag(e.colour)
                     .withIcon(swatch(e.colour));
    return tools;
}

ToolDef tool(const char* key, const char16_t* caption, const char16_t* tip = nullptr) {
    return orvo::bar::button(QLatin1String(key), QString::fromUtf16(caption),
                             tip ? QString::fromUtf16(tip) : QString());
}

// The row part of an address is everything from its first digit on; the column part what comes
// before it.
QString rowPart(const QString& address) {
    // A range must be cut at its colon first: "AB12" gives "12", but "B2:D9" would give "2:D9",
    // which is not a number. Without a digit the result is empty.
    for (qsizetype i = 0; i < address.size(); ++i)
        if (address[i].isDigit())
            return address.mid(i);
    return QString();
}

// Without a digit the whole text is the column part: "AB12" gives "AB" and "C" gives "C".
QString columnPart(const QString& address) {
    for (qsizetype i = 0; i < address.size(); ++i)
        if (address[i].isDigit())
            return address.left(i);
    return address;
}

// Text that is no number, the empty row part of an address without digits included, counts as 1.
int numberOr1(const QString& text) {
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok ? n : 1;
}

// The test for an empty cell matters when the search text is empty too: contains() is true for an
// empty string, so such a search stops at the first cell that shows something instead of at any
// blank one.
bool showsText(const QString& shown, const QString& find) {
    return !shown.isEmpty() && shown.contains(find, Qt::CaseInsensitive);
}

}  // namespace

cellEdit::cellEdit(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("cellEdit1"));
    setAcceptDrops(true);
    // The sheet comes first because the view is constructed on it. Both have this widget as
    // parent, which deletes them with itself.
    m_sheet = new Sheet(this);
    Spreadsheet1 = new SheetView(m_sheet, this);
    Spreadsheet1->setObjectName(QStringLiteral("Spreadsheet1"));
    // Giving the editor the focus gives it to the sheet view.
    setFocusProxy(Spreadsheet1);

    // Start-up: the toolbar in 9 points, the sheet's display settings and the font boxes, the
    // sheet in the room the bands leave, and a new unchanged document.
    buildBar();
    setSheetDisplay();
    fillFontLists();
    ActiveBar21->setClientWidget(Spreadsheet1);
    changeFlag = false;
    sPath.clear();

    // The help button is a child of the view and lies over the corner where the two headers meet.
    // It takes no focus itself. Because the corner moves with the view's size and with the
    // headers, placeHelpButton is run from the event filter as well as from both header signals.
    Picture2 = new QToolButton(Spreadsheet1);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setText(QStringLiteral("?"));
    Picture2->setToolTip(QStringLiteral("帮助"));
    Picture2->setAutoRaise(true);
    Picture2->setFocusPolicy(Qt::NoFocus);
    connect(Picture2, &QToolButton::clicked, this, &cellEdit::helpClick);
    Spreadsheet1->installEventFilter(this);
    connect(Spreadsheet1->verticalHeader(), &QHeaderView::geometriesChanged, this,
            &cellEdit::placeHelpButton);
    connect(Spreadsheet1->horizontalHeader(), &QHeaderView::geometriesChanged, this,
            &cellEdit::placeHelpButton);

    connect(ActiveBar21, &orvo::bar::ActionBar::toolClick, this, &cellEdit::onToolClick);
    connect(ActiveBar21, &orvo::bar::ActionBar::comboChange, this, [this] {
        applyFontBoxes();
        focusSheet();
    });
    // Pressing Return in a font box applies the typed value at once. The signal belongs to the
    // box's line edit, so it is connected here, apart from comboChange.
    for (const char* key : {"fontName", "fontSize"})
        if (QComboBox* box = formatTool(QLatin1String(key))->comboBox())
            connect(box->lineEdit(), &QLineEdit::returnPressed, this, [this] {
                applyFontBoxes();
                focusSheet();
            });
    connect(qApp, &QApplication::focusChanged, this, &cellEdit::onFocusChanged);
    connect(Spreadsheet1, &SheetView::selectionMoved, this, &cellEdit::syncToolbar);
    // Connected last, so that nothing done to the sheet during start-up marks the new document as
    // changed.
    connect(m_sheet, &Sheet::changed, this, &cellEdit::onSheetChange);
}

cellEdit::~cellEdit() {
    // The application object outlives this widget, and deleting the child widgets can itself move
    // the focus. Qt would drop the connection only in the base destructor, so it is cut here,
    // before onFocusChanged could run on an object that is already partly destroyed.
    disconnect(qApp, &QApplication::focusChanged, this, &cellEdit::onFocusChanged);
}

// Describes the bands as data, builds them in one go, and then finishes what the descriptions
// don't carry: status texts, font and the behaviour of the two combo boxes. That second part looks
// tools up by key and so has to follow build(). The names given to opening() must match the keys
// of the submenu bands further down the list.
void cellEdit::buildBar() {
    using orvo::bar::separator;
    ActiveBar21 = new orvo::bar::ActionBar(this, QStringLiteral("ActiveBar21"));
    const QList<BandDef> bands = {
        {kStandard,
         BandKind::Toolbar,
         QStringLiteral("工具栏"),
         {tool("new", u"新建...", u"新建文档"), tool("open", u"打开(&O)", u"打开"),
          tool("save", u"保存(&S)", u"保存").opening(QStringLiteral("bandSave")),
          tool("print", u"打印...", u"打印"), separator(), tool("mnuUndo", u"撤消", u"撤消"), separator(),
          tool("mnuCut", u"剪切", u"剪切"), tool("mnuCopy", u"复制", u"复制"),
          tool("mnuPaste", u"粘贴", u"粘贴"), separator(), tool("Find", u"查找...", u"查找..."),
          orvo::bar::textBox(QStringLiteral("FindText"), QStringLiteral("查找关键字"))
              .tip(QStringLiteral("查找关键字")),
          tool("FindNext", u"查找下一个", u"查找下一个"),
          // Replacing is not offered: the tool stands where users know it, greyed.
          tool("replace", u"替换...", u"替换...").disabled(), separator(), tool("sum", u"统计", u"统计"),
          separator(), tool("grid", u"显示/隐藏网格", u"显示/隐藏网格"), separator(),
          orvo::bar::label(QStringLiteral("cap"), QStringLiteral("表格操作")),
          tool("mergeCell", u"合并", u"合并单元格"), tool("unMergeCell", u"拆分", u"拆分单元格"),
          tool("border", u"边框", u"设置表格边框")}},
        {kFormat,
         BandKind::Toolbar,
         QStringLiteral("Format"),
         {orvo::bar::combo(QStringLiteral("fontName"), QStringLiteral("字体"), {}, true)
              .tip(QStringLiteral("选择字体")),
          orvo::bar::combo(QStringLiteral("fontSize"), QStringLiteral("字号"), {}, true)
              .tip(QStringLiteral("选择字号")),
          separator(), tool("btnBold", u"粗体", u"粗体"), tool("btnItalic", u"斜体", u"斜体"),
          tool("btnUnderline", u"下划线", u"下划线"), separator(),
          tool("miFoColor", u"字体颜色", u"字体颜色").opening(QStringLiteral("barColor")),
          tool("miBkColor", u"背景颜色", u"背景颜色").opening(QStringLiteral("barBkColor")), separator(),
          tool("btnLeft", u"左对齐", u"左对齐"), tool("btnCenter", u"居中对齐", u"居中对齐"),
          tool("btnRight", u"右对齐", u"右对齐"), separator(), tool("alignBottom", u"下对齐", u"下对齐"),
          tool("alignMiddle", u"中间对齐", u"中间对齐"), tool("alignTop", u"顶部对齐", u"顶部对齐")}},
        {QStringLiteral("barColor"), BandKind::SubMenu, QStringLiteral("Color"),
         paletteTools(kFontColours, QStringLiteral("Color"))},
        {QStringLiteral("barBkColor"), BandKind::SubMenu, QStringLiteral("backColor"),
         paletteTools(kFillColours, QStringLiteral("bkColor"))},
        {QStringLiteral("bandSave"),
         BandKind::SubMenu,
         QStringLiteral("保存"),
         {tool("saveAs", u"另存为...", u"另存为")}},
    };
    ActiveBar21->build(bands);
    for (const auto& [key, text] : kDescriptions)
        for (Tool* t : ActiveBar21->toolsByKey(QLatin1String(key)))
            if (QAction* a = t->action())
                a->setStatusTip(QString::fromUtf8(text));
    for (orvo::bar::Band* band : ActiveBar21->bands()) {
        if (QWidget* w = band->widget()) {
            QFont f = w->font();
            f.setPointSize(9);
            w->setFont(f);
        }
    }
    // The widths are in characters, and the size policy keeps a long font name from widening the
    // toolbar. NoInsert keeps typed text out of the lists: a size of 13 can be applied without
    // becoming an entry.
    for (const auto& [key, width] : {std::pair{"fontName", 12}, std::pair{"fontSize", 4}}) {
        QComboBox* box = formatTool(QLatin1String(key))->comboBox();
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setMinimumContentsLength(width);
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    }
}

Tool* cellEdit::formatTool(const QString& key) const {
    return ActiveBar21->tool(kFormat, key);
}

QString cellEdit::toolText(const QString& band, const QString& key) const {
    const Tool* t = ActiveBar21->tool(band, key);
    return t ? t->text() : QString();
}

void cellEdit::setToolPressed(const QString& key, bool pressed) {
    if (Tool* t = formatTool(key))
        t->setChecked(pressed);
}

// Presses one tool of a group and releases the others. An index of -1 matches none and releases
// them all, which is how a selection with mixed alignment is shown.
void cellEdit::pressOneOf(const QStringList& group, int index) {
    for (int i = 0; i < group.size(); ++i)
        setToolPressed(group[i], i == index);
}

void cellEdit::focusSheet() {
    Spreadsheet1->setFocus();
}

// The callback receives a style to alter and should set just the fields it is about; whatever it
// leaves alone keeps its value in cells that differ from one another.
void cellEdit::formatSelection(const std::function<void(Style&)>& change) {
    m_sheet->format(Spreadsheet1->selectionRange(), change);
}

// ------------------------------------------------------------------------------- interface

void cellEdit::setHTMLData(const QString& sHTMLText) {
    // Parsing goes into a temporary sheet, so text that cannot be read leaves the current contents
    // as they are. There is no message in that case, and the file name is not touched.
    Sheet loaded;
    if (readHtml(sHTMLText, loaded).ok())
        m_sheet->takeContents(loaded);
}

QString cellEdit::getHTMLData() const {
    return writeHtml(*m_sheet);
}

void cellEdit::ClearCell() {
    m_sheet->clearAll();
}

// Here x is the row and y the column, as the calls in findFirst and findNext show.
void cellEdit::SelectCell(int x, int y) {
    Spreadsheet1->selectCell(x, y);
}

// Rows are taken from the top of the sheet, not from the selection: DelRow(3) removes rows 1 to 3.
// Zero or a negative count does nothing.
void cellEdit::DelRow(int rowCount) {
    if (rowCount >= 1)
        m_sheet->deleteRows(1, rowCount);
}

void cellEdit::SetBackColor(int sColor) {
    formatSelection([sColor](Style& s) { s.fillColor = sColor; });
}

void cellEdit::SetBorderWeight(int sWeight) {
    // Weights run from 0 to 3, so 7 becomes 3 and -2 becomes 0. The line style is set to solid
    // whatever it was before.
    const int weight = std::clamp(sWeight, 0, 3);
    m_sheet->setAllBorders(Spreadsheet1->selectionRange(), [weight](Border& b) {
        b.weight = weight;
        b.style = LineStyle::Solid;
    });
}

void cellEdit::SetBorderColor(int sColor) {
    // A colour given to an edge without a line draws it, thin.
    m_sheet->setAllBorders(Spreadsheet1->selectionRange(), [sColor](Border& b) {
        b.color = sColor;
        if (b.isNone())
            b.weight = 1;
    });
}

bool cellEdit::showGridLine() const {
    return Spreadsheet1->gridLines();
}

// The view holds the real state and the tool merely mirrors it. Changing the grid lines through
// this method keeps the two in step, as onToolClick does when it passes the reverse of
// showGridLine().
void cellEdit::setShowGridLine(bool vNewValue) {
    Spreadsheet1->setGridLines(vNewValue);
    if (Tool* t = ActiveBar21->tool(kStandard, QStringLiteral("grid")))
        t->setChecked(vNewValue);
}

bool cellEdit::pasteClipboard() {
    return Spreadsheet1->paste();
}

// ------------------------------------------------------------------------------- documents

void cellEdit::setParentCaption() {
    if (QWidget* host = parentWidget())
        host->setWindowTitle(mainClass::getFileName(sPath));
}

// Reads a file into the sheet it is given and tells the user why when that fails, so callers need
// no message of their own. They pass a temporary sheet and take over its contents only on true.
bool cellEdit::readInto(const QString& path, Sheet& into) {
    const ReadResult r = readHtmlFile(path, into);
    if (r.ok())
        return true;
    QString reason;
    switch (r.error) {
        case ReadError::TooLarge:
            reason =
                QStringLiteral("文件太大(超过 %1 MB),不能打开。").arg(kMaxTableFileBytes / (1024 * 1024));
            break;
        case ReadError::NoTable:
            reason = QStringLiteral("文件中没有表格,不能打开。");
            break;
        case ReadError::BeyondSheet:
            reason = QStringLiteral("文件中的表格有 %1 行 %2 列,超出了表格的范围(%3 行 %4 列),不能打开。")
                         .arg(r.rows)
                         .arg(r.columns)
                         .arg(kMaxRows)
                         .arg(kMaxColumns);
            break;
        default:
            reason = QStringLiteral("无法读取该文件。");
    }
    Messages::show(path + QLatin1Char('\r') + reason, Buttons::OK, Icon::Critical, QStringLiteral("打开"), 0,
                   this);
    return false;
}

void cellEdit::openFile() {
    orvo::ui::DialogRequest r;
    r.kind = orvo::ui::DialogKind::OpenFile;
    r.filter = kOpenFilter;
    const orvo::ui::DialogAnswer a = Messages::dialog(r, this);
    const QString name = a.accepted ? a.fileName : QString();
    if (name.isEmpty())
        return;
    openPath(name);
}

// A document with neither a name nor changes is replaced in place. Any other document is kept and
// the file gets its own window, so opening never asks whether to save.
bool cellEdit::openPath(const QString& path) {
    if (!sPath.isEmpty() || changeFlag) {
        // This document stays as it is; the file opens in a window of its own.
        frmCellEdit* window = frmCellEdit::createWindow();
        // setHTMLURL has already shown the reason when it fails. The new window has not been shown
        // yet, so it is simply deleted.
        if (!window->cellEdit1->setHTMLURL(path)) {
            delete window;
            return false;
        }
        // setHTMLURL leaves the change mark to its caller. Without this line filling the sheet
        // could leave a freshly opened file marked as changed.
        window->cellEdit1->changeFlag = false;
        FormFactory::showChild(window);
        return true;
    }
    // The file is read whole before anything changes: one that cannot be read leaves the
    // document, its name and its change mark as they were.
    Sheet loaded;
    if (!readInto(path, loaded))
        return false;
    m_sheet->takeContents(loaded);
    sPath = path;
    setParentCaption();
    // Comes after takeContents, because a change signal from the sheet sets the mark through
    // onSheetChange.
    changeFlag = false;
    return true;
}

// Unlike openPath, this loads into this very editor whether or not it holds a changed document,
// and it does not clear the change mark.
bool cellEdit::setHTMLURL(const QString& vbPath) {
    Sheet loaded;
    if (!readInto(vbPath, loaded))
        return false;
    sPath = vbPath;
    m_sheet->takeContents(loaded);
    setParentCaption();
    return true;
}

bool cellEdit::writeFile(const QString& path) {
    // A cell still being typed into belongs to what is saved.
    Spreadsheet1->finishEdit();
    // QSaveFile collects the data in a temporary file and puts it in place on commit(), so a write
    // that breaks off leaves the old file whole. The fallback covers folders where no temporary
    // file can be created: there the target is written directly, without that protection.
    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    const QByteArray bytes = writeHtml(*m_sheet).toUtf8();
    // The steps stop at the first failure, so commit() is reached only when every byte was
    // accepted. Name and change mark are left to the callers, which update them after a true
    // result.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    file.cancelWriting();
    Messages::show(
        path + QStringLiteral("\r没有打开该文件的权限。\r请向文件所有者或管理员联系以获得相应权限。"),
        Buttons::OK, Icon::Critical, kSaveTitle, 0, this);
    return false;
}

bool cellEdit::saveWithDialog() {
    orvo::ui::DialogRequest r;
    r.kind = orvo::ui::DialogKind::SaveFile;
    r.title = kSaveTitle;
    r.filter = kSaveFilter;
    r.defaultSuffix = QStringLiteral("TBL");
    // The dialog's own question is switched off because the method asks about an existing file
    // itself below; otherwise the user would be asked twice.
    r.confirmOverwrite = false;
    const orvo::ui::DialogAnswer a = Messages::dialog(r, this);
    const QString name = a.accepted ? a.fileName : QString();
    if (name.isEmpty())
        return false;
    if (QFileInfo::exists(name)) {
        const int answer =
            Messages::show(QStringLiteral("文件 ") + name + QStringLiteral(" 已存在。\r要替换它吗?"),
                           Buttons::YesNo, Icon::Warning, kSaveTitle, 0, this);
        if (answer != orvo::ui::AnswerYes)
            return false;
    }
    if (!writeFile(name))
        return false;
    // The name changes only after the file has been written. If saving under a new name fails, the
    // document keeps its old name and its change mark.
    sPath = name;
    setParentCaption();
    changeFlag = false;
    return true;
}

// A document without a name goes through the dialog. False means that nothing was saved, either
// because the user backed out or because writing failed.
bool cellEdit::doSave() {
    if (sPath.isEmpty())
        return saveWithDialog();
    if (!writeFile(sPath))
        return false;
    setParentCaption();
    changeFlag = false;
    return true;
}

bool cellEdit::saveAs() {
    return saveWithDialog();
}

void cellEdit::printSheet() {
    ActiveBar21->band(kStandard)->widget()->setFocus();
    // The qualified name is needed: inside the class, printSheet alone would find this method and
    // not the free function.
    orvo::client::printSheet(*m_sheet, this);
}

// ------------------------------------------------------------------------------- toolbar

void cellEdit::onToolClick(Tool* tool) {
    if (!tool)
        return;
    const QString key = tool->key();
    // The colour tools are recognised by category, before any key is compared. Those branches that
    // return early either set the focus themselves or leave it where it is; the branches that run
    // to the end give it back to the sheet.
    if (tool->category() == QLatin1String("Color")) {
        setFontColor(tool);
        return;
    }
    if (tool->category() == QLatin1String("bkColor")) {
        setFillColor(tool);
        return;
    }
    if (key == QLatin1String("grid")) {
        // The tool shows whether the grid lines are on; a click turns them over.
        setShowGridLine(!showGridLine());
        return;
    }
    if (key == QLatin1String("sum")) {
        autoSum();
        return;
    }
    if (key == QLatin1String("mnuCut") || key == QLatin1String("mnuCopy") ||
        key == QLatin1String("mnuPaste") || key == QLatin1String("mnuUndo")) {
        focusSheet();
        if (key == QLatin1String("mnuCut"))
            Spreadsheet1->cut();
        else if (key == QLatin1String("mnuCopy"))
            Spreadsheet1->copy();
        else if (key == QLatin1String("mnuPaste"))
            Spreadsheet1->paste();
        else
            Spreadsheet1->undo();
        return;
    }
    if (key == QLatin1String("btnBold") || key == QLatin1String("btnItalic") ||
        key == QLatin1String("btnUnderline")) {
        // The new state is the reverse of what the button shows. syncToolbar shows a mixed
        // selection as released, so the first click on one makes all its cells bold and the next
        // takes bold away from all of them.
        const bool pressed = !tool->isChecked();
        tool->setChecked(pressed);
        formatSelection([&](Style& s) {
            if (key == QLatin1String("btnBold"))
                s.bold = pressed;
            else if (key == QLatin1String("btnItalic"))
                s.italic = pressed;
            else
                s.underline = pressed;
        });
    } else if (const int h = kHorizontal.indexOf(key); h >= 0) {
        pressOneOf(kHorizontal, h);
        // The position in the group is the offset from the first code: btnCenter is at 1 and gives
        // HAlignLeft + 1. The vertical group works the same way from VAlignBottom.
        formatSelection([h](Style& s) { s.hAlign = HAlignLeft + h; });
    } else if (const int v = kVertical.indexOf(key); v >= 0) {
        pressOneOf(kVertical, v);
        formatSelection([v](Style& s) { s.vAlign = VAlignBottom + v; });
    } else if (key == QLatin1String("print")) {
        printSheet();
        return;
    } else if (key == QLatin1String("mergeCell")) {
        mergeCells();
    } else if (key == QLatin1String("unMergeCell")) {
        m_sheet->unmerge(Spreadsheet1->selectionRange());
    } else if (key == QLatin1String("Find")) {
        findFirst();
    } else if (key == QLatin1String("FindNext")) {
        findNext();
    } else if (key == QLatin1String("border")) {
        setBorders();
        return;
    } else if (key == QLatin1String("new")) {
        FormFactory::showChild(frmCellEdit::createWindow(QStringLiteral("数据格式编辑器")));
        return;
    } else if (key == QLatin1String("open")) {
        openFile();
    } else if (key == QLatin1String("save")) {
        doSave();
    } else if (key == QLatin1String("saveAs")) {
        saveAs();
    } else {
        // Keys without a branch, such as those of tools that just open a submenu, end here without
        // moving the focus.
        return;
    }
    focusSheet();
}

void cellEdit::applyFontBoxes() {
    // Holds the font, size and row height changes together in one group until the method returns.
    Sheet::Group group(*m_sheet);
    const QString name = toolText(kFormat, QStringLiteral("fontName")).trimmed();
    // An empty box means that the selection has several fonts, as syncToolbar shows it, so the
    // cells must keep theirs. The size box below follows the same rule.
    if (!name.isEmpty())
        formatSelection([&](Style& s) { s.fontName = name; });
    QComboBox* sizes = formatTool(QStringLiteral("fontSize"))->comboBox();
    const QString text = sizes->currentText().trimmed();
    int size = 0;
    // An exact list entry is tried first, since a name like "小四" has its size, 12, only in the
    // item data. Other text must be a whole number from 1 to 409: "13" is applied, while "500" or
    // "abc" gives 0 and leaves the sizes alone.
    if (const int entry = sizes->findText(text, Qt::MatchExactly); entry >= 0 && !text.isEmpty()) {
        size = sizes->itemData(entry).toInt();
    } else {
        bool ok = false;
        size = text.toInt(&ok);
        if (!ok || size < 1 || size > 409)
            size = 0;
    }
    if (size > 0) {
        formatSelection([size](Style& s) { s.fontSize = size; });
        m_sheet->growRowsToFit(Spreadsheet1->selectionRange());
    }
}

// The signal covers the whole application, so each editor hears of focus changes in other windows
// too and reacts only when the focus leaves its own bars. Moving from one bar to the other applies
// nothing. A null widget counts as outside, so switching to another program applies the typed
// values as well.
void cellEdit::onFocusChanged(QWidget* old, QWidget* now) {
    // The toolbar losing the focus takes what was typed into the font boxes.
    auto inBar = [this](QWidget* w) {
        if (!w)
            return false;
        for (const QString& band : {kStandard, kFormat})
            if (QWidget* tb = ActiveBar21->band(band)->widget(); tb && (tb == w || tb->isAncestorOf(w)))
                return true;
        return false;
    };
    if (inBar(old) && !inBar(now))
        applyFontBoxes();
}

void cellEdit::syncToolbar() {
    const QList<int> ids = m_sheet->styleIdsIn(Spreadsheet1->selectionRange());
    // Gives the value that all styles in the selection share, or nothing when they differ; the
    // result type follows from the getter. With an empty list ids.value(0) is 0, so style 0 is
    // used instead of reading past the end.
    auto uniform = [&](auto get) -> std::optional<decltype(get(m_sheet->styleById(0)))> {
        const auto first = get(m_sheet->styleById(ids.value(0)));
        for (int id : ids)
            if (get(m_sheet->styleById(id)) != first)
                return std::nullopt;
        return first;
    };
    const auto name = uniform([](const Style& s) { return s.fontName; });
    formatTool(QStringLiteral("fontName"))->setText(name.value_or(QString()));

    QComboBox* sizes = formatTool(QStringLiteral("fontSize"))->comboBox();
    // Setting the box from code must not look like a choice by the user, which would write the
    // value back into the cells. The block lasts until the method returns.
    const QSignalBlocker block(sizes);
    const auto size = uniform([](const Style& s) { return s.fontSize; });
    int entry = -1;
    if (size) {
        // From the last entry back, so that a size name wins over the number of the same size.
        for (int i = sizes->count() - 1; i >= 0 && entry < 0; --i)
            if (sizes->itemData(i).toString().trimmed() == QString::number(*size).trimmed())
                entry = i;
    }
    // An index of -1 deselects, and the text is then set by hand. For example, 12 selects "小四", 11
    // has just its number entry, 13 is in no entry and appears as plain text, and a mixed
    // selection leaves the box empty.
    sizes->setCurrentIndex(entry);
    if (entry < 0)
        sizes->setEditText(size ? QString::number(*size) : QString());

    const auto bold = uniform([](const Style& s) { return s.bold; });
    const auto italic = uniform([](const Style& s) { return s.italic; });
    const auto underline = uniform([](const Style& s) { return s.underline; });
    setToolPressed(QStringLiteral("btnBold"), bold.value_or(false));
    setToolPressed(QStringLiteral("btnItalic"), italic.value_or(false));
    setToolPressed(QStringLiteral("btnUnderline"), underline.value_or(false));

    // The general alignment (code 0) shows as left.
    const auto h = uniform([](const Style& s) { return s.hAlign == HAlignGeneral ? HAlignLeft : s.hAlign; });
    // The reverse of the step in onToolClick: the code minus the first code is the tool's
    // position. A mixed selection gives -1 and no tool is pressed.
    pressOneOf(kHorizontal, h ? *h - HAlignLeft : -1);
    const auto v = uniform([](const Style& s) { return s.vAlign; });
    pressOneOf(kVertical, v ? *v - VAlignBottom : -1);
}

void cellEdit::onSheetChange() {
    changeFlag = true;
}

void cellEdit::onBarFile(const QString& path) {
    openPath(path);
}

void cellEdit::setSheetDisplay() {
    Spreadsheet1->hide();
    Spreadsheet1->setHeadersVisible(true);
    Spreadsheet1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Spreadsheet1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Also presses the grid tool, which is why the toolbar must exist before this method runs.
    setShowGridLine(true);
    Spreadsheet1->show();
}

void cellEdit::fillFontLists() {
    Tool* names = formatTool(QStringLiteral("fontName"));
    names->setItems(QFontDatabase::families());
    const Style& current = m_sheet->style(Spreadsheet1->activeCell().row, Spreadsheet1->activeCell().column);
    names->setText(current.fontName);
    fillFontSizes();
    // At start-up the size shows as a number; names appear from the first selection change on.
    QComboBox* sizes = formatTool(QStringLiteral("fontSize"))->comboBox();
    const QSignalBlocker block(sizes);
    // Adding entries to an empty combo box selects the first of them, so that selection is dropped
    // before the number is written into the box.
    sizes->setCurrentIndex(-1);
    sizes->setEditText(QString::number(current.fontSize));
}

void cellEdit::fillFontSizes() {
    QComboBox* sizes = formatTool(QStringLiteral("fontSize"))->comboBox();
    const QSignalBlocker block(sizes);
    // Appends without clearing, so a second call would double the list.
    for (const SizeEntry& e : kFontSizes)
        sizes->addItem(QString::fromUtf16(e.text), e.size);
}

void cellEdit::helpClick() {
    orvo::ui::Launcher::openHelp(kHelpFile);
    focusSheet();
}

void cellEdit::placeHelpButton() {
    if (!Picture2)
        return;
    // The button fills the corner inside the view's frame. A hidden header counts as 18 pixels and
    // neither side goes below 12: headers of 40 by 8 give a button of 40 by 12. It is raised so
    // that the view's own parts don't cover it.
    const int frame = Spreadsheet1->frameWidth();
    const int w = Spreadsheet1->verticalHeader()->isVisible() ? Spreadsheet1->verticalHeader()->width() : 18;
    const int h =
        Spreadsheet1->horizontalHeader()->isVisible() ? Spreadsheet1->horizontalHeader()->height() : 18;
    Picture2->setGeometry(frame, frame, std::max(w, 12), std::max(h, 12));
    Picture2->raise();
}

bool cellEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Spreadsheet1 && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        placeHelpButton();
    // The event is passed on, so the view still handles its own resizing and showing.
    return QWidget::eventFilter(watched, event);
}

void cellEdit::dragEnterEvent(QDragEnterEvent* event) {
    // One local file among the dragged items is enough to accept. Links to other places are not
    // taken.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) {
            event->acceptProposedAction();
            return;
        }
}

void cellEdit::dropEvent(QDropEvent* event) {
    // Opens the first local file and ignores the rest. It goes through openPath, so a drop onto a
    // named or changed document opens a new window.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) {
            event->acceptProposedAction();
            onBarFile(url.toLocalFile());
            return;
        }
}

// ------------------------------------------------------------------------------- cell operations

int cellEdit::paletteColour(const Tool* tool, const QColor& dialogStart) {
    // Returns a packed colour, or -1 when the dialog was cancelled. Black is 0, so callers have to
    // test for >= 0; a test for > 0 would lose it.
    const int colour = tool->tag().toInt();
    if (colour != -1)
        return colour;
    // Any colour the dialog gives, black too; nothing when it is cancelled.
    const QColor chosen = Messages::colour(dialogStart, this);
    return chosen.isValid() ? toRgb(chosen) : -1;
}

void cellEdit::setFontColor(Tool* tool) {
    if (const int colour = paletteColour(tool, QColor(Qt::black)); colour >= 0)
        formatSelection([colour](Style& s) { s.fontColor = colour; });
    focusSheet();
}

void cellEdit::setFillColor(Tool* tool) {
    if (const int colour = paletteColour(tool, QColor(Qt::white)); colour >= 0)
        formatSelection([colour](Style& s) { s.fillColor = colour; });
    focusSheet();
}

// Expects a single cell: "B12" gives 12 and an empty address counts as row 1. An address with text
// but no digits gives 0 here, whereas firstRow gives 1.
int cellEdit::cellRow(const QString& address) {
    if (address.isEmpty())
        return 1;
    return rowPart(address).toInt();
}

int cellEdit::cellColumn(const QString& address) {
    if (address.isEmpty())
        return 1;
    return columnNumber(columnPart(address).toUpper());
}

int cellEdit::firstRow(const QString& address) {
    // Takes what stands before the colon: "B2:D9" becomes "B2", then "2". An address without a
    // colon is used whole.
    return numberOr1(rowPart(address.section(QLatin1Char(':'), 0, 0)));
}

int cellEdit::firstColumn(const QString& address) {
    const int n = columnNumber(columnPart(address.section(QLatin1Char(':'), 0, 0)).toUpper());
    return n == 0 ? 1 : n;
}

int cellEdit::lastRow(const QString& address) {
    // Takes what follows the colon, so "B2:D9" gives 9. For a single cell first and last are the
    // same, and a loop from one to the other runs once.
    const QString last = address.contains(QLatin1Char(':')) ? address.section(QLatin1Char(':'), 1) : address;
    return numberOr1(rowPart(last));
}

int cellEdit::lastColumn(const QString& address) {
    const QString last = address.contains(QLatin1Char(':')) ? address.section(QLatin1Char(':'), 1) : address;
    return columnNumber(columnPart(last).toUpper());
}

bool cellEdit::hasDigit(const QString& text) {
    for (QChar c : text)
        if (c.isDigit())
            return true;
    return false;
}

QString cellEdit::selectionText() const {
    const QString address = Spreadsheet1->selectionAddress();
    // Works row by row, left to right, and adds one space after each cell, blank ones too: "a", ""
    // and "b" give "a  b " with two spaces inside and one at the end.
    QString joined;
    for (int row = firstRow(address); row <= lastRow(address); ++row)
        for (int col = firstColumn(address); col <= lastColumn(address); ++col)
            joined += m_sheet->text(row, col).trimmed() + QLatin1Char(' ');
    return joined;
}

void cellEdit::findFirst() {
    const QString find = toolText(kStandard, QStringLiteral("FindText"));
    // The selection moves to the first cell before the search, so it stays there when nothing is
    // found.
    SelectCell(1, 1);
    const QString used = rangeAddress(m_sheet->usedRange());
    const int rows = lastRow(used);
    const int columns = lastColumn(used);
    for (int row = 1; row <= rows; ++row)
        for (int col = 1; col <= columns; ++col)
            if (showsText(m_sheet->text(row, col), find)) {
                SelectCell(row, col);
                return;
            }
    Messages::show(kFindEnd, Buttons::OK, Icon::None, QString(), 0, this);
}

void cellEdit::findNext() {
    const QString find = toolText(kStandard, QStringLiteral("FindText"));
    // The search goes on after the active cell, row by row, to the end of the used range and does
    // not wrap round. From C4 it looks at D4 onward, then at A5. Without a hit the selection stays
    // where it is.
    const QString active = cellAddress(Spreadsheet1->activeCell());
    const int r = cellRow(active);
    const int c = cellColumn(active);
    const QString used = rangeAddress(m_sheet->usedRange());
    const int rows = lastRow(used);
    const int columns = lastColumn(used);
    for (int row = r; row <= rows; ++row)
        for (int col = 1; col <= columns; ++col) {
            if (row == r && col <= c)
                continue;
            if (showsText(m_sheet->text(row, col), find)) {
                SelectCell(row, col);
                return;
            }
        }
    Messages::show(kFindEnd, Buttons::OK, Icon::None, QString(), 0, this);
}

void cellEdit::mergeCells() {
    const QString address = Spreadsheet1->selectionAddress();
    // An address without a row number, such as "A:C", is refused.
    if (!hasDigit(address)) {
        Messages::show(QStringLiteral("不能合并!"), Buttons::OK, Icon::Information, QString(), 0, this);
        return;
    }
    // The texts are collected while the cells are still separate. After the merge they go together
    // into the top left cell: "x" beside "y" becomes "x y ".
    const QString joined = selectionText();
    const Range block = Spreadsheet1->selectionRange();
    Sheet::Group group(*m_sheet);
    m_sheet->merge(block);
    focusSheet();
    m_sheet->setValue(block.top, block.left, Value::fromText(joined));
}

void cellEdit::autoSum() {
    // Finds a place for the sums in three steps: the selection's bottom row if it is empty, else
    // its right column if that is empty, else the first row below that is empty across the
    // selected columns. With B2:B5 selected and B5 empty, B5 becomes =SUM(B2:B4). With D2:F2
    // selected and F2 empty, F2 becomes =SUM(D2:E2).
    bool failed = false;
    {
        // The surrounding block ends the group before the message box opens.
        Sheet::Group group(*m_sheet);
        const Range s = Spreadsheet1->selectionRange();
        auto empty = [&](int row, int col) { return m_sheet->value(row, col).shown().isEmpty(); };
        auto rowEmpty = [&](int row) {
            for (int col = s.left; col <= s.right; ++col)
                if (!empty(row, col))
                    return false;
            return true;
        };
        auto sum = [&](int row, int col, const Range& block) {
            // After one failure the remaining calls do nothing, so the user gets a single message
            // at the end.
            if (failed)
                return;
            // A block with nothing in it (a one-row or one-column selection summed into itself)
            // is no sum.
            if (!block.isValid() || block.bottom < s.top || block.right < s.left ||
                block.top > block.bottom || block.left > block.right) {
                failed = true;
                return;
            }
            const QString f = QStringLiteral("=SUM(") + cellAddress(block.top, block.left) +
                              QLatin1Char(':') + cellAddress(block.bottom, block.right) + QLatin1Char(')');
            if (!m_sheet->setFormula(row, col, f))
                failed = true;
        };
        if (rowEmpty(s.bottom)) {
            for (int col = s.left; col <= s.right; ++col)
                sum(s.bottom, col, Range{s.top, col, s.bottom - 1, col});
        } else if ([&] {
                       for (int row = s.top; row <= s.bottom; ++row)
                           if (!empty(row, s.right))
                               return false;
                       return true;
                   }()) {
            for (int row = s.top; row <= s.bottom; ++row)
                sum(row, s.right, Range{row, s.left, row, s.right - 1});
        } else {
            // Rows below that already hold something are stepped over but not summed: with B2:B4
            // selected, B5 filled and B6 empty, B6 becomes =SUM(B2:B4). If every row down to the
            // last is occupied, the sum fails and the loop below does not run.
            int row = s.bottom + 1;
            while (row <= kMaxRows && !rowEmpty(row))
                ++row;
            if (row > kMaxRows)
                failed = true;
            for (int col = s.left; col <= s.right && !failed; ++col)
                sum(row, col, Range{s.top, col, s.bottom, col});
        }
    }
    if (failed)
        Messages::show(QStringLiteral("不能进行运算!"), Buttons::OK, Icon::None, QString(), 0, this);
}

void cellEdit::setBorders() {
    frmCellBorderSet dialog(this);
    dialog.exec();
    if (dialog.Cancel)
        return;
    const Range s = Spreadsheet1->selectionRange();
    // Both limits must be exceeded: 201 rows by 61 columns is refused, 5000 rows by 10 columns is
    // accepted.
    if (s.rowCount() > 200 && s.columnCount() > 60) {
        Messages::show(QStringLiteral("选择的表格过多,不能进行操作!"), Buttons::OK, Icon::Information,
                       QString(), 0, this);
        return;
    }
    auto line = [](const std::array<int, 2>& pair) {
        // The pair holds the weight and then the colour. A weight of 0 or less means no line, and
        // more than 3 is cut to 3.
        return pair[0] > 0 ? Border{std::min(pair[0], 3), pair[1], LineStyle::Solid} : Border{};
    };
    const Border top = line(dialog.tBorder);
    const Border left = line(dialog.lBorder);
    const Border right = line(dialog.rBorder);
    const Border bottom = line(dialog.bBorder);
    const Border insideH = line(dialog.hBorder);
    const Border insideV = line(dialog.vBorder);
    auto edge = [this](const Range& r, Edge e, const Border& b) {
        // Leaves out strips that lie off the sheet, such as row 0 when the block starts in row 1.
        if (r.isValid())
            m_sheet->format(r, [e, b](Style& st) { st.borders[size_t(e)] = b; });
    };
    Sheet::Group group(*m_sheet);
    // A line between two cells is one line: each is kept as the bottom or right edge of the cell
    // before it, so the inside lines go first over the whole block (the top and left edges
    // inside it cleared), then the four outer edges over them. Outside the block, the
    // neighbours' edges on the same lines give way.
    m_sheet->format(s, [&](Style& st) {
        st.borders[EdgeBottom] = insideH;
        st.borders[EdgeRight] = insideV;
        st.borders[EdgeTop] = Border{};
        st.borders[EdgeLeft] = Border{};
    });
    edge(Range{s.top, s.left, s.top, s.right}, EdgeTop, top);
    edge(Range{s.top, s.left, s.bottom, s.left}, EdgeLeft, left);
    edge(Range{s.top, s.right, s.bottom, s.right}, EdgeRight, right);
    edge(Range{s.bottom, s.left, s.bottom, s.right}, EdgeBottom, bottom);
    // For the block B2:D4 these four strips are B1:D1, A2:A4, E2:E4 and B5:D5. Were their edges
    // kept, the line around the block would be described twice, perhaps with different weights.
    edge(Range{s.top - 1, s.left, s.top - 1, s.right}, EdgeBottom, Border{});
    edge(Range{s.top, s.left - 1, s.bottom, s.left - 1}, EdgeRight, Border{});
    edge(Range{s.top, s.right + 1, s.bottom, s.right + 1}, EdgeLeft, Border{});
    edge(Range{s.bottom + 1, s.left, s.bottom + 1, s.right}, EdgeTop, Border{});
}

}  // namespace orvo::client
