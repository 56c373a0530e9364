#include "controls/Editors.h"

#include "controls/Rtf.h"
#include "controls/SuperList.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QStyle>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QTextBlock>
#include <QTextCursor>
#include <QWheelEvent>

namespace orvo::controls {

namespace {

constexpr int kKeyRole = Qt::UserRole;
constexpr int kIndentRole = Qt::UserRole + 1;
constexpr int kImageRole = Qt::UserRole + 2;
constexpr int kIndentPixels = 10;  // one level of indentation in the drop-down list

class IndentDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem o(option);
        o.rect.adjust(qMax(0, index.data(kIndentRole).toInt()) * kIndentPixels, 0, 0, 0);
        QStyledItemDelegate::paint(p, o, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.rwidth() += qMax(0, index.data(kIndentRole).toInt()) * kIndentPixels;
        return s;
    }
};

}  // namespace

// ---------------------------------------------------------------- ImageCombo

ImageCombo::ImageCombo(bool editable, QWidget* parent) : QComboBox(parent) {
    setEditable(editable);
    if (editable) {
        setCompleter(nullptr);  // the box completes nothing by itself
        setInsertPolicy(QComboBox::NoInsert);
    }
    // A place-holder keeps the combo from choosing the first item that is added to it.
    setPlaceholderText(QStringLiteral(" "));
    setItemDelegate(new IndentDelegate(this));
    setIconSize(QSize(16, 16));
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            m_listText = itemText(index);
        update();
    });
}

QIcon ImageCombo::picture(int imageIndex) {
    QStyle* s = QApplication::style();
    switch (imageIndex) {
        case 1:
            return s->standardIcon(QStyle::SP_DirClosedIcon);
        case 2:
            return s->standardIcon(QStyle::SP_DirOpenIcon);
        case 3:
            return s->standardIcon(QStyle::SP_DirLinkIcon);
        default:
            return {};
    }
}

void ImageCombo::setLocked(bool locked) {
    m_locked = locked;
    if (lineEdit())
        lineEdit()->setReadOnly(locked);
    if (locked)
        hidePopup();
}

QString ImageCombo::shownText() const {
    if (isEditable())
        return currentText();
    return currentIndex() >= 0 ? itemText(currentIndex()) : m_listText;
}

void ImageCombo::setShownText(const QString& text) {
    const QString old = shownText();
    if (currentIndex() >= 0) {
        QSignalBlocker block(this);
        setCurrentIndex(-1);
        if (lineEdit())
            lineEdit()->setText(old);
    }
    if (isEditable()) {
        setEditText(text);
        return;
    }
    m_listText = text;
    update();
    if (old != text)
        emit listTextChanged();
}

void ImageCombo::choose(int index) {
    if (index < -1 || index >= count())
        return;
    setCurrentIndex(index);
}

bool ImageCombo::addKeyedItem(const QString& text, const QString& itemKey, int indentation, int imageIndex) {
    if (!itemKey.isEmpty())
        for (int i = 0; i < count(); ++i)
            if (itemData(i, kKeyRole).toString() == itemKey)
                return false;
    const int image = m_images ? imageIndex : 0;
    const QIcon icon = picture(image);
    if (icon.isNull())
        addItem(text);
    else
        addItem(icon, text);
    const int row = count() - 1;
    setItemData(row, itemKey, kKeyRole);
    setItemData(row, indentation, kIndentRole);
    setItemData(row, icon.isNull() ? 0 : image, kImageRole);
    return true;
}

QString ImageCombo::itemKey(int index) const {
    return itemData(index, kKeyRole).toString();
}
int ImageCombo::itemIndentation(int index) const {
    return itemData(index, kIndentRole).toInt();
}
int ImageCombo::itemImage(int index) const {
    return itemData(index, kImageRole).toInt();
}

void ImageCombo::reset() {
    {
        QSignalBlocker block(this);
        clear();
        if (lineEdit())
            lineEdit()->clear();
        m_listText.clear();
    }
    setToolTip(QString());
    setLocked(false);
    m_images = false;
    update();
}

void ImageCombo::showPopup() {
    if (m_locked)
        return;
    view()->installEventFilter(this);
    m_highlightedByUser = false;
    m_closingKey = 0;
    // Text typed while the list is open, through an input method too, is for the field.
    if (isEditable())
        view()->setAttribute(Qt::WA_InputMethodEnabled);
    QComboBox::showPopup();
}

namespace {

// Keys that edit the text of a field rather than move in a list.
bool editsText(const QKeyEvent* k) {
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    switch (k->key()) {
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
            return true;
        default:
            return !k->text().isEmpty() && k->text().at(0).isPrint();
    }
}

}  // namespace

bool ImageCombo::eventFilter(QObject* watched, QEvent* e) {
    if (watched != view())
        return QComboBox::eventFilter(watched, e);
    const QEvent::Type t = e->type();
    if (!view()->isVisible()) {
        if (t != QEvent::KeyPress && t != QEvent::InputMethod && t != QEvent::ShortcutOverride)
            return QComboBox::eventFilter(watched, e);
        // The stroke whose shortcut check closed the list (Esc) ends where it always did.
        if (t == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == m_closingKey) {
            m_closingKey = 0;
            return QComboBox::eventFilter(watched, e);
        }
        // Keys the window system had already addressed to the list while it was open (typed
        // faster than it closed) arrive after it has closed: they go where the keyboard is now
        // (the field, or the field Tab moved on to), as the keys typed after them do.
        QWidget* to = nullptr;
        if (QWidget* popup = QApplication::activePopupWidget())
            to = popup->focusWidget() ? popup->focusWidget() : popup;
        else
            to = QApplication::focusWidget();
        if (!to || to == view())
            to = isEditable() && lineEdit() ? static_cast<QWidget*>(lineEdit()) : this;
        QCoreApplication::sendEvent(to, e);
        return true;
    }
    if (t == QEvent::ShortcutOverride)
        m_closingKey = static_cast<QKeyEvent*>(e)->key();
    else if (t == QEvent::KeyPress)
        m_closingKey = 0;
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
            // The item the user highlighted is taken, as Return takes it (the list's own handling);
            // then the list closes, the focus is back in the combo and Tab goes on from there.
            const QModelIndex highlighted = view()->currentIndex();
            if (m_highlightedByUser && highlighted.isValid() && highlighted.row() != currentIndex()) {
                QKeyEvent take(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QCoreApplication::sendEvent(view(), &take);
            }
            hidePopup();
            QKeyEvent tab(QEvent::KeyPress, k->key(), k->modifiers(), k->text());
            QWidget* from = QApplication::focusWidget() ? QApplication::focusWidget() : this;
            QCoreApplication::sendEvent(from, &tab);
            return true;
        }
        // What the user does in the list (arrow keys, a search) highlights an item; the one the
        // list opened on is no choice of the user's.
        if (k->key() != Qt::Key_Escape)
            m_highlightedByUser = true;
        if (isEditable() && lineEdit() && editsText(k)) {
            // The field has the keyboard again at once, so that the keys typed after this one
            // reach it too.
            hidePopup();
            lineEdit()->setFocus(Qt::PopupFocusReason);
            QCoreApplication::sendEvent(lineEdit(), k);
            return true;
        }
    } else if (e->type() == QEvent::InputMethod) {
        m_highlightedByUser = true;
    }
    if (e->type() == QEvent::InputMethod && isEditable() && lineEdit()) {
        hidePopup();
        lineEdit()->setFocus(Qt::PopupFocusReason);
        QCoreApplication::sendEvent(lineEdit(), e);
        return true;
    }
    return QComboBox::eventFilter(watched, e);
}

void ImageCombo::paintEvent(QPaintEvent* e) {
    if (isEditable()) {
        QComboBox::paintEvent(e);
        return;
    }
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    if (currentIndex() < 0) {
        opt.currentText = m_listText;
        opt.currentIcon = QIcon();
    }
    painter.drawComplexControl(QStyle::CC_ComboBox, opt);
    painter.drawControl(QStyle::CE_ComboBoxLabel, opt);
}

void ImageCombo::keyPressEvent(QKeyEvent* e) {
    if (m_locked) {
        const int k = e->key();
        const bool navigation = k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_PageUp ||
                                k == Qt::Key_PageDown || k == Qt::Key_F4 ||
                                (e->modifiers() & Qt::AltModifier);
        if (navigation || !isEditable()) {
            e->accept();
            return;
        }
    }
    QComboBox::keyPressEvent(e);
}

void ImageCombo::wheelEvent(QWheelEvent* e) {
    if (m_locked) {
        e->ignore();
        return;
    }
    QComboBox::wheelEvent(e);
}

// ---------------------------------------------------------------- DateEditor

namespace {

// The date part of a DateEditor. Tab leaves it at once instead of stepping through its year, month
// and day (those are reached with the arrow keys and by typing), and while the check box is shown
// Space clears the date, as the check box's own Space sets it again. An empty box without the check
// box takes today's date the moment the user enters one (a key other than moving on, the mouse,
// the wheel), so the entry starts from a real day; passing through leaves it empty.
class OneStopDateEdit : public QDateEdit {
public:
    using QDateEdit::QDateEdit;

protected:
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
    void keyPressEvent(QKeyEvent* e) override {
        auto* owner = qobject_cast<DateEditor*>(parentWidget());
        if (e->key() == Qt::Key_Space && e->modifiers() == Qt::NoModifier && owner &&
            owner->checkBoxShown()) {
            owner->setEmptyDate(true);
            return;
        }
        if (owner && enters(e))
            owner->enterDate();
        QDateEdit::keyPressEvent(e);
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (auto* owner = qobject_cast<DateEditor*>(parentWidget()))
            owner->enterDate();
        QDateEdit::mousePressEvent(e);
    }
    void wheelEvent(QWheelEvent* e) override {
        if (auto* owner = qobject_cast<DateEditor*>(parentWidget()))
            owner->enterDate();
        QDateEdit::wheelEvent(e);
    }

private:
    static bool enters(const QKeyEvent* e) {
        switch (e->key()) {
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
            case Qt::Key_Escape:
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Shift:
            case Qt::Key_Control:
            case Qt::Key_Alt:
            case Qt::Key_Meta:
                return false;
            default:
                return !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        }
    }
};

}  // namespace

DateEditor::DateEditor(QWidget* parent)
    : QWidget(parent), m_check(new QCheckBox(this)), m_edit(new OneStopDateEdit(this)) {
    m_edit->setCalendarPopup(true);
    // A date reads as in the entry windows, and the calendar speaks the users' language,
    // whatever the machine's own locale.
    m_edit->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    m_edit->setDisplayFormat(SuperList::shortDateFormat());
    m_edit->setMinimumDate(QDate(1601, 1, 1));
    m_edit->setDate(QDate::currentDate());
    m_check->setChecked(true);
    m_check->hide();
    setFocusPolicy(Qt::StrongFocus);
    connect(m_check, &QCheckBox::toggled, this, [this] {
        applyEmptyState();
        emit valueChanged();
    });
    applyEmptyState();
    connect(m_edit, &QDateEdit::dateChanged, this, [this] { emit valueChanged(); });
    place();
}

void DateEditor::setCheckBoxShown(bool shown) {
    const bool wasEmpty = isEmptyDate();
    if (m_blank)
        setBlank(false);
    m_checkShown = shown;
    m_check->setVisible(shown);
    {
        // An empty date stays empty, now under the check box.
        QSignalBlocker b(m_check);
        m_check->setChecked(!shown || !wasEmpty);
    }
    applyEmptyState();
    place();
}

// The element is one stop of the tab order: its date while it has one, else its check box. The
// keyboard focus follows the stop when the date is cleared or set again.
void DateEditor::applyEmptyState() {
    const bool empty = isEmptyDate();
    const bool focused = m_edit->hasFocus() || m_check->hasFocus();
    m_edit->setEnabled(!empty);
    m_check->setFocusPolicy(empty ? Qt::StrongFocus : Qt::ClickFocus);
    QWidget* stop = empty ? static_cast<QWidget*>(m_check) : m_edit;
    setFocusProxy(stop);
    if (focused)
        stop->setFocus();
}

bool DateEditor::isEmptyDate() const {
    return m_checkShown ? !m_check->isChecked() : m_blank;
}

void DateEditor::setEmptyDate(bool empty) {
    if (!m_checkShown) {
        if (empty != m_blank) {
            setBlank(empty);
            emit valueChanged();
        }
        return;
    }
    m_check->setChecked(!empty);
}

void DateEditor::enterDate() {
    if (!m_blank)
        return;
    setBlank(false);
    {
        QSignalBlocker b(m_edit);
        m_edit->setDate(QDate::currentDate());
    }
    emit valueChanged();
}

// The empty box: the date part holds its lowest day and shows a blank in its place (a special
// value text is only shown at the minimum).
void DateEditor::setBlank(bool blank) {
    m_blank = blank;
    QSignalBlocker b(m_edit);
    m_edit->setSpecialValueText(blank ? QStringLiteral(" ") : QString());
    if (blank)
        m_edit->setDate(m_edit->minimumDate());
}

QDate DateEditor::date() const {
    return m_edit->date();
}

void DateEditor::setDate(const QDate& d) {
    if (!d.isValid() || d < m_edit->minimumDate() || d > m_edit->maximumDate())
        return;
    bool changed = false;
    {
        QSignalBlocker b1(m_check);
        QSignalBlocker b2(m_edit);
        if (m_checkShown && !m_check->isChecked()) {
            m_check->setChecked(true);
            applyEmptyState();
            changed = true;
        }
        if (m_blank) {
            setBlank(false);
            changed = true;
        }
        if (m_edit->date() != d) {
            m_edit->setDate(d);
            changed = true;
        }
    }
    if (changed)
        emit valueChanged();
}

void DateEditor::setDisplayFormat(const QString& format) {
    m_edit->setDisplayFormat(format);
}

void DateEditor::reset() {
    QSignalBlocker b1(m_check);
    QSignalBlocker b2(m_edit);
    setCheckBoxShown(false);
    m_edit->setDate(QDate::currentDate());
}

QSize DateEditor::sizeHint() const {
    // Room for the whole date beside the check box.
    const QSize edit = m_edit->sizeHint();
    return QSize(edit.width() + (m_checkShown ? 18 : 0), edit.height());
}

void DateEditor::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    place();
}

void DateEditor::place() {
    const int box = m_checkShown ? qMin(18, width()) : 0;
    m_check->setGeometry(0, 0, box, height());
    m_edit->setGeometry(box, 0, qMax(0, width() - box), height());
}

// ---------------------------------------------------------------- RtfEdit

RtfEdit::RtfEdit(QWidget* parent) : QTextEdit(parent) {
    setAcceptRichText(true);
    setTabChangesFocus(true);  // Tab moves on to the next element, as in every other editor
}

QString RtfEdit::rtf() const {
    return Rtf::fromDocument(*document());
}

void RtfEdit::setRtf(const QString& markup) {
    QTextCursor c(document());
    c.beginEditBlock();
    c.select(QTextCursor::Document);
    c.removeSelectedText();
    c.setBlockFormat(QTextBlockFormat());
    c.setCharFormat(QTextCharFormat());
    Rtf::insert(c, markup);
    c.endEditBlock();
}

QString RtfEdit::plainText() const {
    return Rtf::plainTextOf(*document());
}

}  // namespace orvo::controls
