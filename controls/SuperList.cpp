/*
 * Builds a scrolling column of captioned editors (text, editable combo, list combo, date, rich
 * text) and gives hosts their values by key or by caption. Parallel lists hold caption, key,
 * editor kind, index within that kind and own lock for each position, and editorAt turns a
 * position into its widget. append fills these lists, lays the row out in twips and raises the
 * element count last. Editor signals run through raiseChange, while one event filter handles
 * focus, keys, pasting and mouse clicks. Clear empties the column but keeps the first widget of
 * each kind, which the next append reuses.
 */
#include "controls/SuperList.h"

#include "controls/OleColor.h"
#include "controls/Rtf.h"
#include "platform/core/Text.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QProxyStyle>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>

namespace orvo::controls {

namespace {

// Marks a widget with its role as an int. eventFilter reads it back, and a widget without the
// property yields 0 and is left alone.
const char* const kRoleProperty = "orvoSuperListRole";
// The exact twips rectangle is kept beside the pixel geometry, so later layouts start from
// unrounded numbers and rounding errors don't add up.
const char* const kTwipsProperty = "orvoTwips";
// This prefix does more than label the tip: getComboMaxLength strips it from a combo's tooltip to
// get the limit back, so writer and reader must share it.
const QString kMaxLengthTip = QStringLiteral("输入最大长度:");

// A static inside a function, returned by reference, so the format is shared by all lists of the
// process and exists at its first use.
QString& dateFormatSetting() {
    static QString format = QStringLiteral("yyyy-MM-dd");
    return format;
}

// Password boxes show "*" for every character.
class PasswordStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* ret) const override {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }
};

// One style serves all password boxes, since QWidget::setStyle takes no ownership. The application
// owns it, and the QPointer turns null if the style is deleted, in which case the next call makes
// a new one.
QStyle* passwordStyle() {
    static QPointer<QStyle> style;
    if (!style) {
        style = new PasswordStyle;
        style->setParent(qApp);
    }
    return style;
}

// Chooses the first item whose text is text (raising the events only when the choice changes).
// False when no item has that text.
bool chooseItemText(ImageCombo* c, const QString& text) {
    for (int n = 0; n < c->count(); ++n) {
        if (c->itemText(n) == text) {
            if (c->currentIndex() != n)
                c->choose(n);
            return true;
        }
    }
    return false;
}

// The combo box an event went to: the box itself or the box of its edit line.
ImageCombo* comboOf(QObject* watched) {
    auto* c = qobject_cast<ImageCombo*>(watched);
    if (!c && watched->parent())
        c = qobject_cast<ImageCombo*>(watched->parent());
    return c;
}

// Blanks only, as the hosts' keys are compared.
using orvo::core::trimBlanks;

// Turns a host value into editor text. Null and invalid values become a null string, and dates use
// the short date format so that textToDate can read them again.
QString toText(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return QString();
    switch (v.typeId()) {
        case QMetaType::QDate:
            return v.toDate().toString(SuperList::shortDateFormat());
        case QMetaType::QDateTime: {
            const QDateTime dt = v.toDateTime();
            QString t = dt.date().toString(SuperList::shortDateFormat());
            // Midnight counts as no time: 2026-03-01 00:00 gives "2026-03-01", while 08:30 gives
            // "2026-03-01 08:30:00".
            if (dt.time() != QTime(0, 0))
                t += dt.time().toString(QStringLiteral(" hh:mm:ss"));
            return t;
        }
        case QMetaType::Bool:
            return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        default:
            return v.toString();
    }
}

QDate toDate(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    // Other types go through their text, so the integer 20260301 becomes "20260301" and is read as
    // 1 March 2026. An invalid date means the value could not be read.
    return SuperList::textToDate(toText(v));
}

// The codes are separate bits (1, 2, 4). Further mouse buttons give 0, and their events are still
// raised with that code.
int vbButton(Qt::MouseButton b) {
    switch (b) {
        case Qt::LeftButton:
            return 1;
        case Qt::RightButton:
            return 2;
        case Qt::MiddleButton:
            return 4;
        default:
            return 0;
    }
}

// The bits add up: Shift with Ctrl gives 1 + 2 = 3, all three keys give 7.
int vbShift(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) |
           (m & Qt::AltModifier ? 4 : 0);
}

bool isCombo(const QString& editorName) {
    return editorName == QLatin1String("sComboText") || editorName == QLatin1String("sCombo");
}

}  // namespace

// ---------------------------------------------------------------- start-up

SuperList::SuperList(QWidget* parent) : QWidget(parent) {
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setWidgetResizable(false);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);  // Scroll starts off
    m_scrollArea->verticalScrollBar()->setFixedWidth(toPixels(ScrollBarAllowance));
    // Tab goes from element to element; the scroll area around them is no stop of its own.
    m_scrollArea->setFocusPolicy(Qt::NoFocus);
    m_content = new QWidget;
    m_content->setProperty(kRoleProperty, int(RoleSurface));
    m_scrollArea->setWidget(m_content);
    m_scrollArea->viewport()->setProperty(kRoleProperty, int(RoleSurface));
    m_content->installEventFilter(this);
    m_scrollArea->viewport()->installEventFilter(this);

    m_richTextBox1 = new RtfEdit(this);
    m_richTextBox1->hide();

    // The lists start with one blank entry although there are no elements yet. The first append
    // fills entry 0 and later ones add entries, so m_elementCount, not the list size, tells how
    // many elements exist.
    m_captionList = {QString()};
    m_keyList = {QString()};
    m_editorNameList = {QString()};
    m_editorIndexList = {-1};
    m_lockedList = {false};

    // The first member of every array exists from the start, hidden.
    m_sText.append(newText());
    // These widgets are used by the first element of their kind, so append must not create another
    // one while that kind's count is 0.
    m_sComboText.append(newComboText());
    m_sCombo.append(newCombo());
    m_sDate.append(newDate());
    m_sRtf.append(newRtf());
    m_sLabel.append(newLabel());
    for (QWidget* w : std::initializer_list<QWidget*>{m_sText[0], m_sComboText[0], m_sCombo[0], m_sDate[0],
                                                      m_sRtf[0], m_sLabel[0]})
        w->hide();
    setTwips(m_sRtf[0], QRect(0, 0, 0, m_rtfHeight));

    resize(366, 300);
    // A resize before the widget is shown sends its event later, so the scroll area is placed here
    // directly to have a valid rectangle for the first append.
    placeScrollArea();
    applyBorder();
    applyBackColor();
}

SuperList::~SuperList() = default;

int SuperList::toPixels(int twips) {
    return qRound(twips / double(TwipsPerPixel));
}

// The role must be set for the filter to act: an installed filter without it passes the widget's
// events on untouched.
void SuperList::watch(QWidget* w, Role role) {
    w->setProperty(kRoleProperty, int(role));
    w->installEventFilter(this);
}

// The factories share one pattern: the editor is a child of m_content, is watched under its role,
// and reports its changes to raiseChange. Position, lock and value come later, from append.
QLineEdit* SuperList::newText() {
    auto* e = new QLineEdit(m_content);
    watch(e, RoleText);
    connect(e, &QLineEdit::textChanged, this, [this] { raiseChange(); });
    return e;
}

ImageCombo* SuperList::newComboText() {
    auto* c = new ImageCombo(true, m_content);
    // orvoSeenIndex holds the item index that has already been dealt with. comboTextChanged
    // compares it with the current index to tell a choice from typing; -1 means no item.
    c->setProperty("orvoSeenIndex", -1);
    watch(c, RoleComboText);
    // The edit line carries the role too, because some events reach it and not the box. comboOf
    // leads from the line back to its box.
    c->lineEdit()->setProperty(kRoleProperty, int(RoleComboText));
    c->lineEdit()->installEventFilter(this);
    connect(c, &QComboBox::editTextChanged, this, [this, c](const QString& t) { comboTextChanged(c, t); });
    connect(c, &QComboBox::currentIndexChanged, this, [this, c](int i) { comboIndexChanged(c, i); });
    return c;
}

ImageCombo* SuperList::newCombo() {
    auto* c = new ImageCombo(false, m_content);
    c->setProperty("orvoSeenIndex", -1);
    watch(c, RoleCombo);
    // Without an edit line there is no typed text to sort out: a chosen item arrives through the
    // index, a changed list text through listTextChanged.
    connect(c, &QComboBox::currentIndexChanged, this, [this, c](int i) { comboIndexChanged(c, i); });
    connect(c, &ImageCombo::listTextChanged, this, [this] { raiseChange(); });
    return c;
}

DateEditor* SuperList::newDate() {
    auto* d = new DateEditor(m_content);
    watch(d, RoleDate);
    // The display format is taken when the editor is created, so the short date format should be
    // set before lists are built.
    d->setDisplayFormat(shortDateFormat());
    connect(d, &DateEditor::valueChanged, this, [this] { raiseChange(); });
    return d;
}

RtfEdit* SuperList::newRtf() {
    auto* r = new RtfEdit(m_content);
    watch(r, RoleRtf);
    connect(r, &QTextEdit::textChanged, this, [this] { raiseChange(); });
    return r;
}

QLabel* SuperList::newLabel() {
    auto* l = new QLabel(m_content);
    watch(l, RoleLabel);
    l->setAlignment(labelAlignment());
    return l;
}

// ---------------------------------------------------------------- settings

QString SuperList::shortDateFormat() {
    return dateFormatSetting();
}

void SuperList::setShortDateFormat(const QString& format) {
    // An empty format is ignored and the former one stays, so there is always a format to read and
    // write dates with.
    if (!format.isEmpty())
        dateFormatSetting() = format;
}

// Tries the short date format first, then a fixed set of forms, and last the part before a time.
// An invalid date is returned when nothing fits, and callers test for that.
QDate SuperList::textToDate(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    QDate d = QDate::fromString(t, shortDateFormat());
    if (d.isValid())
        return d;
    // A single M or d also takes two digits, so "2026-3-1" and "2026-03-01" both match the first
    // form. The order matters only where a text would fit more than one form.
    static const QStringList forms = {QStringLiteral("yyyy-M-d"), QStringLiteral("yyyy/M/d"),
                                      QStringLiteral("yyyy.M.d"), QStringLiteral("yyyyMMdd"),
                                      QStringLiteral("yyyy年M月d日")};
    for (const QString& f : forms) {
        d = QDate::fromString(t, f);
        if (d.isValid())
            return d;
    }
    // A date and time ("2026-03-01 08:30:00", "2026-03-01T08:30:00").
    const QString datePart = t.section(QRegularExpression(QStringLiteral("[ T]")), 0, 0);
    // The recursion ends after one step: the part before the first blank or T contains neither, so
    // it equals its own date part on the second pass.
    if (datePart != t)
        return textToDate(datePart);
    return {};
}

void SuperList::ReadProperties(const QVariantMap& bag) {
    // The settings are only stored here, with a default for each entry the bag lacks; showEvent
    // brings them to the widgets.
    m_backColor = bag.value(QStringLiteral("BackColor"), QVariant::fromValue<quint32>(0x8000000Fu));
    m_appearance = bag.value(QStringLiteral("Appearance"), 1).toInt();
    m_elementBackColor =
        bag.value(QStringLiteral("ElementBackColor"), QVariant::fromValue<quint32>(0x80000005u));
    m_foreColor = bag.value(QStringLiteral("ForeColor"), QVariant::fromValue<quint32>(0x80000012u));
    m_captionAlign = bag.value(QStringLiteral("CaptionAlign"), 0).toInt();
    m_scroll = bag.value(QStringLiteral("Scroll"), true).toBool();
    m_locked = bag.value(QStringLiteral("Locked"), false).toBool();
}

QVariantMap SuperList::WriteProperties() const {
    // The names must match those in ReadProperties, since an entry it doesn't find silently falls
    // back to its default.
    return {{QStringLiteral("BackColor"), m_backColor},
            {QStringLiteral("Appearance"), m_appearance},
            {QStringLiteral("ElementBackColor"), m_elementBackColor},
            {QStringLiteral("ForeColor"), m_foreColor},
            {QStringLiteral("CaptionAlign"), m_captionAlign},
            {QStringLiteral("Scroll"), m_scroll},
            {QStringLiteral("Locked"), m_locked}};
}

// ---------------------------------------------------------------- geometry

void SuperList::setTwips(QWidget* w, const QRect& t) {
    // The property keeps the rectangle as given, even with a negative width, while the widget gets
    // at least 0 pixels. When the control grows again, the layout goes on from the true numbers.
    w->setProperty(kTwipsProperty, t);
    w->setGeometry(toPixels(t.left()), toPixels(t.top()), qMax(0, toPixels(t.width())),
                   qMax(0, toPixels(t.height())));
}

QRect SuperList::twips(const QWidget* w) const {
    return w ? w->property(kTwipsProperty).toRect() : QRect();
}

QRect SuperList::editorGeometry(int position) const {
    return twips(editorAt(position));
}
QRect SuperList::labelGeometry(int position) const {
    return twips(labelAt(position));
}

// Adds up the rows above position n. With a text element followed by a rich-text one, the top of
// position 2 is RowHeight + m_rtfHeight + 2 * m_blankHeight. An element without an editor still
// takes a normal row, and n equal to the element count gives the height of the whole content.
int SuperList::getElementTop(int n) const {
    int top = 0;
    for (int i = 0; i < n && i < m_editorNameList.size(); ++i)
        top += (m_editorNameList.at(i) == QLatin1String("sRtf") ? m_rtfHeight : RowHeight) + m_blankHeight;
    return top;
}

// The width left after the caption column and three margins. It depends on m_scrollRect and
// m_contentHeight, so both must be current when it is called.
int SuperList::getEditorWidth() const {
    const int w = widthTwips() - m_captionWidth - 3 * m_margin;
    // Room for the scroll bar is taken off only when scrolling is on and the rows are taller than
    // the visible area.
    if (m_scroll && m_scrollRect.height() < m_contentHeight)
        return w - ScrollBarAllowance;
    return w;
}

// Null has two meanings here: the position is out of range, or the element has a caption but no
// editor. An element still being appended also counts as out of range, because the count is raised
// last. Callers must test the result.
QWidget* SuperList::editorAt(int position) const {
    if (position < 0 || position >= m_elementCount)
        return nullptr;
    const QString& name = m_editorNameList.at(position);
    const int index = m_editorIndexList.at(position);
    if (name == QLatin1String("sText"))
        return m_sText.value(index);
    if (name == QLatin1String("sComboText"))
        return m_sComboText.value(index);
    if (name == QLatin1String("sCombo"))
        return m_sCombo.value(index);
    if (name == QLatin1String("sDate"))
        return m_sDate.value(index);
    if (name == QLatin1String("sRtf"))
        return m_sRtf.value(index);
    return nullptr;
}

void SuperList::placeScrollArea() {
    // While append works, the override gives the layout arithmetic a taller area. The widget
    // itself gets the real height below, so nothing of this shows on screen.
    const int h = m_scrollHeightOverride >= 0 ? m_scrollHeightOverride : heightTwips() - 2 * m_margin;
    m_scrollRect = QRect(m_margin, m_margin, widthTwips() - 2 * m_margin, h);
    const int realHeight = heightTwips() - 2 * m_margin;
    m_scrollArea->setGeometry(toPixels(m_margin), toPixels(m_margin), qMax(0, toPixels(m_scrollRect.width())),
                              qMax(0, toPixels(realHeight)));
}

void SuperList::applyBorder() {
    // 0 is flat; any other value gives the sunken frame.
    if (m_appearance != 0) {
        m_scrollArea->setFrameShape(QFrame::StyledPanel);
        m_scrollArea->setFrameShadow(QFrame::Sunken);
    } else {
        m_scrollArea->setFrameShape(QFrame::NoFrame);
    }
}

void SuperList::applyBackColor() {
    const QColor c = OleColor::toColor(m_backColor);
    // A colour that can't be resolved leaves the present background as it is.
    if (!c.isValid())
        return;
    for (QWidget* w : std::initializer_list<QWidget*>{this, m_scrollArea->viewport(), m_content}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, c);
        w->setPalette(p);
        w->setAutoFillBackground(true);
    }
}

// Laying out again: on every resize, after each append and when Scroll changes.
void SuperList::relayout() {
    // Must come first, because getEditorWidth reads the rectangle set here.
    placeScrollArea();
    applyBorder();
    const int w = getEditorWidth();
    for (int i = 0; i < m_elementCount; ++i) {
        if (QWidget* e = editorAt(i)) {
            // Only the width changes. Left, top and height stay as append stored them, so a row
            // doesn't move when the control is resized.
            QRect r = twips(e);
            r.setWidth(w);
            setTwips(e, r);
        }
    }
    // Set after the widths were chosen, so a caller that has just added rows must update
    // m_contentHeight itself before calling, as append does.
    m_contentHeight = getElementTop(m_elementCount);
    m_content->resize(qMax(1, toPixels(m_scrollRect.width())), qMax(1, toPixels(m_contentHeight)));
}

void SuperList::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    relayout();
}

// ---------------------------------------------------------------- append

void SuperList::append(const QString& sCaption, const QString& sKey, int sType, const QString& sDefault,
                       qint16 sMaxLength, bool vbLocked, bool vbComboImage, int ImageIndex, bool bPassword,
                       bool AllowDateEmpty) {
    // Adds one element in fixed order: refuse a duplicate key, fill the lists, take or create the
    // editor, place it, give it value and lock, then add the label and raise the count. The value
    // is set with signals connected, so a default can already raise Change.
    Q_UNUSED(ImageIndex)  // accepted; the element's pictures come with its items
    const QString caption = sCaption.isNull() ? QString(QLatin1String("")) : sCaption;
    // Null keys and captions are stored as empty, non-null strings.
    const QString key = sKey.isNull() ? QString(QLatin1String("")) : sKey;
    m_scrollBusy = true;
    if (OleColor::isNothing(m_elementBackColor))
        m_elementBackColor = QVariant::fromValue<quint32>(0x80000005u);

    // Keys are compared without regard to case, so "Name" and "NAME" clash. Empty keys are exempt,
    // and several elements may go without one.
    if (!key.isEmpty() && find(key) >= 0) {
        orvo::ui::Messages::show(QStringLiteral("该键值已存在!"), orvo::ui::Buttons::OK,
                                 orvo::ui::Icon::Information, QString(), 0, this);
        return;
    }

    // The first element reuses the blank entry 0; the others extend the five lists together, which
    // keeps them the same length.
    int i = 0;
    if (m_elementCount > 0) {
        m_captionList.append(QString());
        m_keyList.append(QString());
        m_editorNameList.append(QString());
        m_editorIndexList.append(-1);
        m_lockedList.append(false);
        i = m_elementCount;
    }
    m_captionList[i] = caption;
    m_keyList[i] = key;
    m_lockedList[i] = vbLocked;

    // Against a height of 20000 twips the content normally counts as fitting, so the width is
    // first worked out without the scroll bar. The relayout at the end corrects it with the real
    // height.
    m_scrollHeightOverride = 20000;
    placeScrollArea();

    // Records kind and index, places the editor beside its caption and links it behind the
    // previous editor in the tab order. The relayout inside touches the earlier elements only,
    // since this one isn't counted yet.
    const auto startEditor = [&](const char* name, int count, int height, QWidget* editor) {
        m_editorNameList[i] = QString::fromLatin1(name);
        m_editorIndexList[i] = count;
        setTwips(editor, QRect(m_margin + m_captionWidth, getElementTop(i), getEditorWidth(), height));
        relayout();
        if (m_lastTabEditor)
            QWidget::setTabOrder(m_lastTabEditor, editor);
        m_lastTabEditor = editor;
    };
    const QString maxTip = kMaxLengthTip + QString::number(sMaxLength);
    // An element locked on its own stays fixed on the locked background; the others follow the list.
    const bool fixed = vbLocked || m_locked;
    // The lock colour is tied to the element's own lock. An element locked through the list alone
    // keeps the normal background.
    const QVariant back = vbLocked ? QVariant(LockedBackColor) : m_elementBackColor;
    // Text and rich text become read-only when locked, so their content can still be selected and
    // copied; combos are disabled instead.
    const auto lockReadOnly = [&](auto* editor) {
        editor->setReadOnly(fixed);
        paintEditorBack(editor, back);
    };
    const auto lockEnabled = [&](QWidget* editor) {
        editor->setEnabled(!fixed);
        paintEditorBack(editor, back);
    };

    switch (sType) {
        case kelText: {
            // With a count of 0 the existing first member is used and the count becomes 1. The
            // next call finds size 1 <= count 1, appends a member and uses index 1. The other
            // kinds work the same way.
            if (m_textCount > 0 && m_sText.size() <= m_textCount)
                m_sText.append(newText());
            QLineEdit* e = m_sText.at(m_textCount);
            startEditor("sText", m_textCount, TextHeight, e);
            if (bPassword) {
                // The style only supplies the "*" and the echo mode does the hiding, so both are
                // needed.
                e->setStyle(passwordStyle());
                e->setEchoMode(QLineEdit::Password);
            }
            e->setText(sDefault);
            e->show();
            // The limit follows the text on purpose of order: setMaxLength cuts a longer text, so
            // "abcdef" with a limit of 4 ends as "abcd". 0 sets neither limit nor tip.
            if (sMaxLength != 0) {
                if (sMaxLength > 0)
                    e->setMaxLength(sMaxLength);  // a negative limit is refused by the box
                e->setToolTip(maxTip);
            }
            lockReadOnly(e);
            m_textCount = int(m_sText.size());
            break;
        }
        case kelcombotext: {
            if (m_comboTextCount > 0 && m_sComboText.size() <= m_comboTextCount)
                m_sComboText.append(newComboText());
            ImageCombo* c = m_sComboText.at(m_comboTextCount);
            startEditor("sComboText", m_comboTextCount, ComboHeight, c);
            c->setImages(vbComboImage);
            if (!sDefault.isEmpty()) {
                // The default becomes the combo's first item, without a key, so getComboKeyByKey
                // returns an empty string while it is chosen.
                c->addKeyedItem(sDefault, QString(), 0, vbComboImage ? 1 : 0);
                c->choose(0);
            }
            c->show();
            // The tip is also where the limit is stored: a limit of 20 ends the tip with "20", and
            // getComboMaxLength reads that number back. Below 1 there is no tip and so no limit.
            c->setToolTip(sMaxLength < 1 ? QString() : maxTip);
            lockEnabled(c);
            m_comboTextCount = int(m_sComboText.size());
            break;
        }
        case kelcombo: {
            if (m_comboCount > 0 && m_sCombo.size() <= m_comboCount)
                m_sCombo.append(newCombo());
            // Unlike the editable combo, this one makes no item from its default and doesn't use
            // sMaxLength.
            ImageCombo* c = m_sCombo.at(m_comboCount);
            startEditor("sCombo", m_comboCount, ComboHeight, c);
            c->show();
            c->setShownText(sDefault);
            c->setImages(vbComboImage);
            lockEnabled(c);
            m_comboCount = int(m_sCombo.size());
            break;
        }
        case kelDate: {
            if (m_dateCount > 0 && m_sDate.size() <= m_dateCount)
                m_sDate.append(newDate());
            DateEditor* d = m_sDate.at(m_dateCount);
            d->setCheckBoxShown(AllowDateEmpty);
            startEditor("sDate", m_dateCount, DateHeight, d);
            const QDate value = textToDate(sDefault);
            // A missing or unreadable default gives today's date, also when the date may be left
            // empty.
            d->setDate(value.isValid() ? value : QDate::currentDate());
            d->show();
            // Dates are disabled like combos but keep their own background whatever the lock.
            d->setEnabled(!fixed);
            m_dateCount = int(m_sDate.size());
            break;
        }
        case kelRtf: {
            if (m_rtfCount > 0 && m_sRtf.size() <= m_rtfCount)
                m_sRtf.append(newRtf());
            RtfEdit* r = m_sRtf.at(m_rtfCount);
            startEditor("sRtf", m_rtfCount, m_rtfHeight, r);
            r->setRtf(sDefault);
            r->show();
            lockReadOnly(r);
            m_rtfCount = int(m_sRtf.size());
            break;
        }
        default:
            break;  // no editor: the element has its caption only
    }

    // Labels are indexed by element position, not by kind, so each element has one, even without
    // an editor.
    if (i > 0 && m_sLabel.size() <= i)
        m_sLabel.append(newLabel());
    QLabel* label = m_sLabel.at(i);
    label->show();
    label->setAlignment(labelAlignment());
    label->setText(caption);
    label->setToolTip(caption);
    // The label sizes itself to its caption; it never gets narrower than the caption column.
    const int textWidth = label->sizeHint().width() * TwipsPerPixel;
    setTwips(label, QRect(0, getElementTop(i), qMax(m_captionWidth, textWidth),
                          label->sizeHint().height() * TwipsPerPixel));

    // Raised only now that editor and label are complete; from here on editorAt and relayout
    // include the new element.
    ++m_elementCount;

    // The override must be gone and the content height current before relayout, which picks the
    // editor width from both.
    m_scrollHeightOverride = -1;
    m_contentHeight = getElementTop(m_elementCount);
    m_scrollBusy = false;
    relayout();
}

// ---------------------------------------------------------------- appearance

quint32 SuperList::BackColor() {
    // The colour on screen is the authority. The stored code is replaced only when it no longer
    // resolves to that colour, so a code that still fits is returned as the host set it.
    const QColor shown = m_scrollArea->viewport()->palette().color(QPalette::Window);
    if (OleColor::toColor(m_backColor) != shown)
        m_backColor = QVariant::fromValue<quint32>(OleColor::fromColor(shown));
    return m_backColor.toUInt();
}

void SuperList::setBackColor(quint32 colour) {
    m_backColor = QVariant::fromValue<quint32>(colour);
    applyBackColor();
}

void SuperList::setAppearance(int value) {
    m_appearance = value;
    applyBorder();
}

// Any value other than 1 or 2 aligns left, so a label always gets a usable alignment.
Qt::Alignment SuperList::labelAlignment() const {
    switch (m_captionAlign) {
        case 1:
            return Qt::AlignRight | Qt::AlignTop;
        case 2:
            return Qt::AlignHCenter | Qt::AlignTop;
        default:
            return Qt::AlignLeft | Qt::AlignTop;
    }
}

void SuperList::paintEditorBack(QWidget* editor, const QVariant& colour) {
    const QColor c = OleColor::toColor(colour);
    if (!editor || !c.isValid())
        return;
    QPalette p = editor->palette();
    p.setColor(QPalette::Base, c);
    // Many styles draw a combo box from the Button colour and not from Base, so both are set.
    if (qobject_cast<QComboBox*>(editor))
        p.setColor(QPalette::Button, c);
    editor->setPalette(p);
}

void SuperList::paintEditorFore(QWidget* editor, const QVariant& colour) {
    const QColor c = OleColor::toColor(colour);
    if (!editor || !c.isValid())
        return;
    QPalette p = editor->palette();
    p.setColor(QPalette::Text, c);
    if (qobject_cast<QComboBox*>(editor))
        p.setColor(QPalette::ButtonText, c);
    editor->setPalette(p);
}

void SuperList::setElementBackColor(const QVariant& colour) {
    // Stored first, because append paints later elements with it.
    m_elementBackColor = colour;
    for (int i = 0; i < m_elementCount; ++i) {
        QWidget* e = editorAt(i);
        if (!e || m_editorNameList.at(i) == QLatin1String("sDate"))
            continue;  // date editors keep their look
        paintEditorBack(e, colour);
        // The first call has just painted over the lock colour, so elements with their own lock
        // get it back.
        if (m_lockedList.at(i))
            paintEditorBack(e, LockedBackColor);
    }
}

void SuperList::setForeColor(const QVariant& colour) {
    m_foreColor = colour;
    // Goes through the member arrays and not the elements, so the hidden first members are
    // coloured before they are used. Date editors are left out.
    for (QWidget* w : m_sText)
        paintEditorFore(w, colour);
    for (QWidget* w : m_sCombo)
        paintEditorFore(w, colour);
    for (QWidget* w : m_sComboText)
        paintEditorFore(w, colour);
    for (QWidget* w : m_sRtf)
        paintEditorFore(w, colour);
}

void SuperList::setCaptionAlign(int align) {
    m_captionAlign = align;
    if (align < 0 || align > 2)
        throw ControlError(ControlError::InvalidPropertyValue, QStringLiteral("Invalid property value"));
    for (QLabel* l : m_sLabel)
        l->setAlignment(labelAlignment());
}

void SuperList::setScroll(bool on) {
    m_scroll = on;
    m_scrollArea->setVerticalScrollBarPolicy(on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // The editor width depends on m_scroll, so switching it means a new layout.
    relayout();
}

// i must be a valid position, since the name is read before the editor is tested. An element
// without an editor is skipped.
void SuperList::setEditorLocked(int i, bool locked) {
    QWidget* e = editorAt(i);
    const QString& name = m_editorNameList.at(i);
    if (!e)
        return;
    if (isCombo(name) || name == QLatin1String("sDate"))
        e->setEnabled(!locked);
    else if (auto* t = qobject_cast<QLineEdit*>(e))
        t->setReadOnly(locked);
    else if (auto* r = qobject_cast<RtfEdit*>(e))
        r->setReadOnly(locked);
}

void SuperList::setLocked(bool on) {
    m_locked = on;
    for (int i = 0; i < m_elementCount; ++i)
        if (!m_lockedList.at(i))
            setEditorLocked(i, on);
}

void SuperList::setMargin(int m) {
    m_margin = m;
    placeScrollArea();
}

void SuperList::setRtfHeight(int h) {
    // Checked before anything is stored, so a refused height leaves the old one in force.
    if (h < 0)
        throw ControlError(ControlError::InvalidPropertyValue, QStringLiteral("Invalid property value"));
    m_rtfHeight = h;
    for (RtfEdit* r : m_sRtf) {
        QRect t = twips(r);
        t.setHeight(h);
        setTwips(r, t);
    }
}

// Showing the control brings the stored settings to every editor and label.
void SuperList::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // A spontaneous show comes from the window system, for example when a minimised window
    // returns. The settings are already in place then.
    if (e->spontaneous())
        return;
    applyBackColor();
    applyBorder();
    const auto paint = [this](QWidget* w) {
        paintEditorBack(w, m_elementBackColor);
        paintEditorFore(w, m_foreColor);
    };
    for (QWidget* w : m_sText)
        paint(w);
    for (QWidget* w : m_sRtf)
        paint(w);
    for (QWidget* w : m_sCombo)
        paint(w);
    for (QWidget* w : m_sComboText)
        paint(w);
    for (QLabel* l : m_sLabel)
        l->setAlignment(labelAlignment());
    m_scrollArea->setVerticalScrollBarPolicy(m_scroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // The first pass applies the list's lock to the elements, the second puts the elements' own
    // locks on top. In the other order an unlocked list would open the elements that were locked
    // on their own.
    for (int i = 0; i < m_elementCount; ++i) {
        const QString& name = m_editorNameList.at(i);
        if (name == QLatin1String("sDate")) {
            if (QWidget* d = editorAt(i))
                d->setEnabled(m_lockedList.at(i) ? false : !m_locked);
        } else {
            setEditorLocked(i, m_locked);
        }
    }
    // A combo with its own lock may have been enabled by the pass above. It is now marked with
    // setLocked, and eventFilter then handles its keys through isLocked. Dates and elements
    // without an editor are skipped.
    for (int i = 0; i < m_elementCount; ++i) {
        if (!m_lockedList.at(i))
            continue;
        QWidget* ed = editorAt(i);
        if (auto* t = qobject_cast<QLineEdit*>(ed))
            t->setReadOnly(true);
        else if (auto* r = qobject_cast<RtfEdit*>(ed))
            r->setReadOnly(true);
        else if (auto* c = qobject_cast<ImageCombo*>(ed))
            c->setLocked(true);
        else
            continue;
        paintEditorBack(ed, LockedBackColor);
    }
    // Each show of this kind turns Edit off again, while Change goes on being raised.
    m_editEventEnabled = false;
}

// ---------------------------------------------------------------- events

void SuperList::raiseChange() {
    // The common exit for editor changes. Change comes first and is unconditional; Edit follows
    // only while it is enabled.
    emit Change();
    if (m_editEventEnabled)
        emit Edit();
}

// Returns 0 for no limit: no combo, a blank tip, or a tip whose remainder is not a number.
int SuperList::getComboMaxLength(const ImageCombo* combo) {
    if (!combo)
        return 0;
    const QString tip = combo->toolTip();
    if (tip.trimmed().isEmpty())
        return 0;
    QString rest = tip;
    if (rest.startsWith(kMaxLengthTip))
        rest = rest.mid(kMaxLengthTip.size());
    // toInt gives 0 when the rest isn't a number, so a foreign tip sets no limit.
    return rest.trimmed().toInt();
}

void SuperList::comboTextChanged(ImageCombo* c, const QString& text) {
    // Separates three cases: text over the limit, an item being chosen, and typing. Each is meant
    // to raise the events once, which is why two of the branches return early.
    const int max = getComboMaxLength(c);
    if (max > 0 && text.size() > max) {
        // Cut the text back; the cut is a change of its own and raises the events.
        QLineEdit* le = c->lineEdit();
        const int pos = le ? le->cursorPosition() : 0;
        // Setting the shorter text calls this method again, and that inner call raises the events.
        // With a limit of 5, "abcdefg" becomes "abcde" and a cursor at 7 goes to 5.
        c->setEditText(text.left(max));
        if (le)
            le->setCursorPosition(qMin(pos, max));
        return;
    }
    // When an item is chosen, Qt changes the edit text before it signals the new index. With seen
    // index -1 and item 2 chosen, the text arrives while the current index is already 2: only the
    // index is noted, and comboIndexChanged raises the events next.
    const int index = c->currentIndex();
    const bool byChoice =
        index >= 0 && index != c->property("orvoSeenIndex").toInt() && text == c->itemText(index);
    if (byChoice) {
        c->setProperty("orvoSeenIndex", index);
        return;  // choosing the item raises the events once
    }
    if (index >= 0 && text != c->itemText(index)) {
        // A text typed over the chosen item leaves no item chosen.
        QLineEdit* le = c->lineEdit();
        const int pos = le ? le->cursorPosition() : 0;
        {
            // Setting the index to -1 also empties the edit line. If "abc" was chosen and "abcd"
            // typed, the text would be lost, so it is put back with its cursor. The blocked
            // signals keep both steps from calling this method again.
            QSignalBlocker block(c);
            c->setCurrentIndex(-1);
            if (le) {
                QSignalBlocker blockEdit(le);
                le->setText(text);
                le->setCursorPosition(pos);
            }
        }
    }
    // Noted after the index may have dropped to -1, so that choosing the same item again later
    // counts as a new choice.
    c->setProperty("orvoSeenIndex", c->currentIndex());
    raiseChange();
}

void SuperList::comboIndexChanged(ImageCombo* c, int index) {
    c->setProperty("orvoSeenIndex", index);
    // Losing the choice is recorded but raises nothing here.
    if (index >= 0)
        raiseChange();
}

// Picks the first item that starts with the key's character, ignoring case. The search begins at
// the top each time, so pressing the same key again stays on that item. Keys outside printable
// ASCII, such as arrows, do nothing.
void SuperList::lockedKeySelect(ImageCombo* c, int key) {
    if (key < 0x20 || key > 0x7E)
        return;
    const QString letter = QString(QChar(key)).toUpper();
    for (int i = 0; i < c->count(); ++i) {
        if (c->itemText(i).toUpper().startsWith(letter)) {
            if (c->currentIndex() != i)
                c->choose(i);
            return;
        }
    }
}

// The position is relative to the widget that received the event, so a click on a label counts
// from that label's corner. Pixels are turned into twips for the host.
void SuperList::emitMouse(bool down, QMouseEvent* e) {
    const int button = vbButton(e->button());
    const int shift = vbShift(e->modifiers());
    const float x = float(e->position().x() * TwipsPerPixel);
    const float y = float(e->position().y() * TwipsPerPixel);
    if (down)
        emit MouseDown(button, shift, x, y);
    else
        emit MouseUp(button, shift, x, y);
}

// Takes clicks that reach the control itself; those on labels and the scroll surface come through
// eventFilter.
void SuperList::mousePressEvent(QMouseEvent* e) {
    emitMouse(true, e);
}
void SuperList::mouseReleaseEvent(QMouseEvent* e) {
    emitMouse(false, e);
}

// Returns true when the insertion must not happen, after telling the user why. The text is refused
// as a whole, not shortened to fit.
bool SuperList::refuseInsert(QLineEdit* edit, const QString& inserted) {
    ImageCombo* combo = comboOf(edit);
    int position = -1;
    // An edit line inside a combo is matched through its box, since editorAt returns the box and
    // not the line.
    for (int i = 0; i < m_elementCount && position < 0; ++i)
        if (QWidget* w = editorAt(i); w && (w == edit || w == combo))
            position = i;
    const QString caption =
        position < 0 ? QString() : QString(m_captionList.at(position)).remove(QLatin1Char(' '));
    // A text box without a limit of its own has the box's largest one.
    const int max = combo ? getComboMaxLength(combo) : (edit->maxLength() < 32767 ? edit->maxLength() : 0);
    // The selection will be replaced, so it doesn't count: 8 characters with 3 selected and 6
    // inserted make 11, which a limit of 10 refuses.
    const qsizetype after = edit->text().size() - edit->selectedText().size() + inserted.size();
    QString refusal;
    // Control characters are tested before the length, so a text that fails on both gets this
    // message.
    if (orvo::core::hasControlCharacters(inserted))
        refusal = caption + QStringLiteral("不能含有控制字符!");
    else if (max > 0 && after > max)
        refusal = caption + QStringLiteral("最多只能输入%1个字符!").arg(max);
    if (refusal.isEmpty())
        return false;
    orvo::ui::Messages::show(refusal, orvo::ui::Buttons::OK, orvo::ui::Icon::Information, QString(), 0, this);
    return true;
}

bool SuperList::guardInsert(QObject* watched, QEvent* e) {
    // An editable combo hands the keys and input-method text it has the focus for to its edit line
    // directly; drops and the context menu reach the edit line itself.
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (auto* c = qobject_cast<ImageCombo*>(watched))
        edit = c->lineEdit();
    // A read-only line accepts no insertion, so there is nothing to check.
    if (!edit || edit->isReadOnly())
        return false;
    switch (e->type()) {
        case QEvent::KeyPress:
            // Only the paste shortcut is checked; ordinary typing goes on to the editor.
            if (static_cast<QKeyEvent*>(e)->matches(QKeySequence::Paste))
                return refuseInsert(edit, QApplication::clipboard()->text());
            return false;
        case QEvent::InputMethod:
            // Only committed text is checked, not the text still being composed.
            return refuseInsert(edit, static_cast<QInputMethodEvent*>(e)->commitString());
        case QEvent::Drop: {
            const QMimeData* data = static_cast<QDropEvent*>(e)->mimeData();
            return data && data->hasText() && refuseInsert(edit, data->text());
        }
        case QEvent::ContextMenu: {
            // The box's own menu, whose Paste goes through the same check.
            QMenu* menu = edit->createStandardContextMenu();
            if (QAction* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"))) {
                // Qt's own paste action is cut off from its slot and connected to the check
                // instead. Using the edit line as context drops the connection when the line is
                // deleted.
                paste->disconnect();
                connect(paste, &QAction::triggered, edit, [this, edit] {
                    if (!refuseInsert(edit, QApplication::clipboard()->text()))
                        edit->paste();
                });
            }
            // popup returns at once, so the menu has to delete itself when it closes.
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(static_cast<QContextMenuEvent*>(e)->globalPos());
            // The event is consumed, otherwise the line would open a second menu of its own.
            return true;
        }
        default:
            return false;
    }
}

bool SuperList::eventFilter(QObject* watched, QEvent* e) {
    // An unset property reads as 0, which means a widget without a role here.
    const int role = watched->property(kRoleProperty).toInt();
    if (!role)
        return QWidget::eventFilter(watched, e);
    // Insertions are checked before anything else, so a refused paste never reaches the key
    // handling below.
    if ((role == RoleText || role == RoleComboText) && guardInsert(watched, e))
        return true;
    switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            if (role == RoleLabel || role == RoleSurface) {
                emitMouse(e->type() == QEvent::MouseButtonPress, static_cast<QMouseEvent*>(e));
                // Consumed so that the same click doesn't also travel up to the control's own
                // mouse handlers and raise the event twice.
                return true;
            }
            break;
        case QEvent::FocusIn: {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
            // Coming back from the drop-down or from another window is no new visit of the editor.
            if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
                break;
            if (role == RoleText) {
                if (auto* t = qobject_cast<QLineEdit*>(watched))
                    t->selectAll();
            } else if (role == RoleComboText || role == RoleCombo) {
                auto* c = comboOf(watched);
                if (!c)
                    break;
                // The list drops down when the user moves into the field (Tab, a click, the host's
                // setFocusByKey), not when the focus only comes back to it: the window's frame hands
                // it back after a click anywhere on the window, and an open list would take that
                // click (on a tool) for itself.
                const bool visit = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                                   reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason ||
                                   m_focusVisit;
                // m_focusVisit stands in for the reason when setFocusByKey moves the focus,
                // because that call uses OtherFocusReason.
                if (visit && !c->view()->isVisible())
                    c->showPopup();
                if (c->lineEdit())
                    c->lineEdit()->selectAll();
            }
            break;
        }
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(e);
            // Tab moves between the elements before any editor sees it.
            if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab)
                break;
            if (role == RoleComboText) {
                auto* c = comboOf(watched);
                if (!c)
                    break;
                const bool character = !k->text().isEmpty() || k->key() == Qt::Key_Backspace;
                const int max = getComboMaxLength(c);
                // Stops the key only when the text is already longer than the limit. At exactly
                // the limit the key goes through, and comboTextChanged cuts the text back.
                if (character && max > 0 && c->currentText().size() > max)
                    return true;  // cancelled
            } else if (role == RoleCombo) {
                auto* c = qobject_cast<ImageCombo*>(watched);
                if (!c)
                    break;
                // A locked combo never sees the key itself, but a printable one still jumps to a
                // matching item first.
                if (c->isLocked())
                    lockedKeySelect(c, k->key());
                // If the shown text equals an item that isn't chosen yet, that item is chosen
                // before the box handles the key.
                if (!k->text().isEmpty())
                    chooseItemText(c, c->shownText());
                if (c->isLocked())
                    return true;
            }
            break;
        }
        default:
            break;
    }
    return QWidget::eventFilter(watched, e);
}

// ---------------------------------------------------------------- value access

int SuperList::find(const QString& key) const {
    const QString upper = key.toUpper();
    for (int i = 0; i < m_elementCount; ++i)
        if (m_keyList.at(i).toUpper() == upper)
            return i;
    return -1;
}

// Captions need not be unique; the first element with the caption is taken.
int SuperList::findCaption(const QString& caption) const {
    const QString upper = caption.toUpper();
    for (int i = 0; i < m_elementCount; ++i)
        if (m_captionList.at(i).toUpper() == upper)
            return i;
    return -1;
}

void SuperList::AddListItem(const QString& ListKey, const QString& Key, const QString& sText,
                            qint16 Indentation, bool IsDefault, int ImageIndex) {
    // An unknown list key or an element that is no combo is passed over without an error.
    const int i = find(ListKey);
    if (i < 0)
        return;
    auto* c = qobject_cast<ImageCombo*>(editorAt(i));
    if (!c)
        return;
    // Item keys are stored behind the prefix "key": "12" becomes "key12". getComboKeyByKey cuts
    // off these three characters and setComboKeyByKey adds them before comparing, so the three
    // must agree. An empty key is stored without the prefix.
    c->addKeyedItem(sText, Key.isEmpty() ? QString() : QStringLiteral("key") + Key, Indentation, ImageIndex);
    if (!IsDefault)
        return;
    // Chosen by text, so with two items of the same text the earlier one is taken, not the one
    // just added.
    if (!chooseItemText(c, sText))
        c->setShownText(sText);
}

QString SuperList::getValueByKey(const QString& vbKey) {
    // A blank key, an unknown key and an element without an editor give the same null string, so
    // the caller can't tell them apart.
    if (m_elementCount == 0 || trimBlanks(vbKey).isEmpty())
        return QString();
    const int i = find(vbKey);
    if (i < 0)
        return QString();
    QWidget* e = editorAt(i);
    // Dates come back in the short date format in force now; an empty date gives a null string.
    if (auto* d = qobject_cast<DateEditor*>(e))
        return d->isEmptyDate() ? QString() : d->date().toString(shortDateFormat());
    if (auto* r = qobject_cast<RtfEdit*>(e))
        return r->rtf();
    if (auto* c = qobject_cast<ImageCombo*>(e))
        return c->shownText();
    if (auto* t = qobject_cast<QLineEdit*>(e))
        return t->text();
    return QString();
}

// Shared by the setters by key and by caption. chooseItems tells whether a combo should look for
// an item with the text or just show the text.
void SuperList::writeValue(int i, const QVariant& value, bool chooseItems) {
    QWidget* e = editorAt(i);
    if (auto* d = qobject_cast<DateEditor*>(e)) {
        const QDate date = toDate(value);
        // Three outcomes: a readable value sets the date, a null one empties it, and any other
        // value leaves the old date standing.
        if (date.isValid())
            d->setDate(date);
        else if (!value.isValid() || value.isNull())
            d->setEmptyDate(true);  // NULL: no date (a stored record without one) until one is entered
    } else if (auto* r = qobject_cast<RtfEdit*>(e)) {
        r->setRtf(toText(value));
    } else if (auto* c = qobject_cast<ImageCombo*>(e)) {
        const QString text = toText(value);
        if (chooseItems && chooseItemText(c, text))
            return;
        c->setShownText(text);
    } else if (auto* t = qobject_cast<QLineEdit*>(e)) {
        t->setText(toText(value));
    }
}

void SuperList::setValueByKey(const QString& vbKey, const QVariant& vbValue) {
    const int i = find(vbKey);
    if (i >= 0)
        writeValue(i, vbValue, true);
}

// An invalid variant means no such combo or nothing chosen; an empty string means the chosen item
// has no key.
QVariant SuperList::getComboKeyByKey(const QString& ListKey) {
    const int i = find(ListKey);
    if (i < 0)
        return {};
    auto* c = qobject_cast<ImageCombo*>(editorAt(i));
    if (!c)
        return {};
    // A text may be shown without an item being chosen. It is then matched against the items,
    // ignoring case, so that its key can still be found.
    if (c->currentIndex() < 0) {
        const QString shown = c->shownText().toUpper();
        for (int n = 0; n < c->count(); ++n) {
            if (c->itemText(n).toUpper() == shown) {
                // Reading a value is no change: the item is chosen quietly.
                {
                    QSignalBlocker block(c);
                    c->setCurrentIndex(n);
                }
                // The blocked signal kept comboIndexChanged from noting the index, so it is noted
                // here; otherwise comboTextChanged could take the next text change for a choice.
                c->setProperty("orvoSeenIndex", n);
                c->update();
                break;
            }
        }
    }
    if (c->currentIndex() < 0)
        return {};
    const QString itemKey = c->itemKey(c->currentIndex());
    return QVariant(itemKey.isEmpty() ? QString(QLatin1String("")) : itemKey.mid(3));
}

// An unknown list key is ignored, but an element without an editor or with one that isn't a combo
// throws. Chooses the item by its prefixed key.
void SuperList::setComboKeyByKey(const QString& ListKey, const QVariant& keyValue) {
    const QString itemKey = QStringLiteral("key") + toText(keyValue);
    const int i = find(ListKey);
    if (i < 0)
        return;
    QWidget* e = editorAt(i);
    if (!e)
        throw ControlError(ControlError::ObjectNotSet,
                           QStringLiteral("Object variable or With block variable not set"));
    auto* c = qobject_cast<ImageCombo*>(e);
    if (!c)
        throw ControlError(ControlError::NotSupported,
                           QStringLiteral("Object doesn't support this property or method"));
    for (int n = 0; n < c->count(); ++n) {
        if (c->itemKey(n) == itemKey) {
            if (c->currentIndex() != n)
                c->choose(n);
            return;
        }
    }
    // No item has the key: the shown text is emptied. An empty value ends here as well, since it
    // becomes "key" while items without a key are stored with no prefix.
    c->setShownText(QString());
}

// Differs from getValueByKey in its types: a date is returned as a date and not as text, an empty
// date as a null variant. An unknown caption gives an empty string, a list with no elements an
// invalid variant.
QVariant SuperList::getValueByCaption(const QString& vbCaption) {
    if (m_elementCount == 0)
        return {};
    const int i = findCaption(vbCaption);
    if (i < 0)
        return QVariant(QString(QLatin1String("")));
    QWidget* e = editorAt(i);
    if (auto* d = qobject_cast<DateEditor*>(e))
        return d->isEmptyDate() ? QVariant::fromValue(nullptr) : QVariant(d->date());
    if (auto* r = qobject_cast<RtfEdit*>(e))
        return r->rtf();
    if (auto* c = qobject_cast<ImageCombo*>(e))
        return c->shownText();
    if (auto* t = qobject_cast<QLineEdit*>(e))
        return t->text();
    return QVariant(QString(QLatin1String("")));
}

void SuperList::setValueByCaption(const QString& vbCaption, const QVariant& vbValue) {
    if (trimBlanks(vbCaption).isEmpty())
        return;
    const int i = findCaption(vbCaption);
    // Passes false, so a combo shows the text without an item being looked up for it.
    if (i >= 0)
        writeValue(i, vbValue, false);
}

void SuperList::setFocusByKey(const QString& vbKey) {
    // An unknown key does nothing. A matching element must have an editor that is visible and
    // enabled, otherwise an error is thrown; a date disabled by a lock therefore throws.
    const QString upper = vbKey.toUpper();
    for (int i = 0; i < m_elementCount; ++i) {
        if (m_keyList.at(i).toUpper() != upper)
            continue;
        QWidget* e = editorAt(i);
        if (!e)
            throw ControlError(ControlError::ObjectNotSet,
                               QStringLiteral("Object variable or With block variable not set"));
        if (!e->isVisible() || !e->isEnabled())
            throw ControlError(ControlError::InvalidProcedureCall,
                               QStringLiteral("Invalid procedure call or argument"));
        // The flag covers just the setFocus call, during which the focus event arrives. It lets
        // eventFilter open the drop-down for this visit and not for other focus changes with the
        // same reason.
        m_focusVisit = true;
        e->setFocus(Qt::OtherFocusReason);
        m_focusVisit = false;
    }
}

QString SuperList::RtfToText(const QString& strRtf) {
    {
        // Loading is kept quiet so that the raise below is the one the host sees.
        QSignalBlocker block(m_richTextBox1);
        m_richTextBox1->setRtf(strRtf);
    }
    raiseChange();  // the converter box is one of ours: loading it is a change like any other
    return m_richTextBox1->plainText();
}

// The result is in twips, unlike sizeHint, which answers in pixels.
int SuperList::getActiveHeight() {
    return getElementTop(m_elementCount) + 2 * m_margin;
}

// Works on an empty list too, because the first text box exists from the constructor on. Caption
// and margins are converted from twips; editor and frame widths are already pixels.
QSize SuperList::sizeHint() const {
    const int frame = 2 * m_scrollArea->frameWidth();
    // A rich-text box has no natural width of its own; it takes what a text box would.
    int editor = m_sText.first()->sizeHint().width();
    for (int i = 0; i < m_elementCount; ++i) {
        QWidget* e = editorAt(i);
        if (e && m_editorNameList.at(i) != QLatin1String("sRtf"))
            editor = qMax(editor, e->sizeHint().width());
    }
    const int active = getElementTop(m_elementCount) + 2 * m_margin;
    // One pixel more than the twips round to, so that rounding never leaves the last row hidden.
    return {toPixels(m_captionWidth + 3 * m_margin) + editor + frame, toPixels(active) + frame + 1};
}

// Undoes what append did to the kept first widgets, so the next element starts from a plain,
// enabled, hidden editor. Text and rich text are emptied with signals blocked, so that raises no
// Change.
void SuperList::resetFirstMembers() {
    {
        QLineEdit* t = m_sText[0];
        QSignalBlocker b(t);
        t->clear();
        // 32767 is the limit a new line edit has, and refuseInsert treats it as no limit.
        t->setMaxLength(32767);
        t->setToolTip(QString());
        t->setEchoMode(QLineEdit::Normal);
        // Without a style of its own the box returns to the application's style, which removes the
        // password character.
        t->setStyle(nullptr);
        t->setReadOnly(false);
        t->hide();
    }
    for (ImageCombo* c : {m_sComboText[0], m_sCombo[0]}) {
        c->reset();
        // Back to no seen item, so that choosing item 0 next time is again recognised as a choice.
        c->setProperty("orvoSeenIndex", -1);
        c->setEnabled(true);
        c->hide();
    }
    m_sDate[0]->reset();
    m_sDate[0]->setEnabled(true);
    m_sDate[0]->hide();
    {
        QSignalBlocker b(m_sRtf[0]);
        m_sRtf[0]->clear();
        m_sRtf[0]->setReadOnly(false);
        m_sRtf[0]->hide();
    }
    m_sLabel[0]->clear();
    m_sLabel[0]->setToolTip(QString());
    m_sLabel[0]->hide();
}

void SuperList::Clear() {
    m_contentHeight = 0;
    // Editors may be in the middle of raising an event: they leave quietly and go later.
    const auto drop = [this](auto& members) {
        // Stops at one member, because append and sizeHint rely on the first of each kind being
        // there.
        while (members.size() > 1) {
            QWidget* w = members.takeLast();
            disconnect(w, nullptr, this, nullptr);
            w->removeEventFilter(this);
            // A combo's edit line has a filter of its own, which removing the box's filter doesn't
            // touch.
            if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit())
                c->lineEdit()->removeEventFilter(this);
            w->hide();
            w->deleteLater();
        }
    };
    drop(m_sText);
    drop(m_sComboText);
    drop(m_sCombo);
    drop(m_sDate);
    drop(m_sRtf);
    drop(m_sLabel);
    resetFirstMembers();
    m_elementCount = 0;
    // Zero makes the next append of each kind reuse the kept first member.
    m_textCount = m_comboTextCount = m_comboCount = m_dateCount = m_rtfCount = 0;
    m_captionList = {QString()};
    m_keyList = {QString()};
    m_editorNameList = {QString()};
    m_editorIndexList = {-1};
    m_lockedList = {false};
    // The last editor may be one that is about to be deleted; keeping the pointer would hand a
    // dead widget to setTabOrder in the next append.
    m_lastTabEditor = nullptr;
    relayout();
}

}  // namespace orvo::controls
