/*
 * Joins a line edit and two arrow buttons into one whole-number box, where the spinner's position
 * is the accepted number and the text follows it. Typing, arrow steps and setValue meet in the
 * text's change signal: textCheck offers the text to the spinner, writes back the spinner's number
 * and raises Change. Bounds and value are also stored apart from the spinner, so settings read
 * earlier reach it on show, bounds first. Layout is worked out in twips and rounded to pixels
 * last.
 */
#include "controls/UpDownText.h"

#include "controls/OleColor.h"

#include <QLineEdit>
#include <QLocale>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QToolButton>
#include <cmath>
#include <limits>

namespace orvo::controls {

namespace {
int px(int twips) {
    return qRound(twips / double(UpDownText::TwipsPerPixel));
}
}  // namespace

// ---------------------------------------------------------------- UpDownSpinner

UpDownSpinner::UpDownSpinner(QWidget* parent)
    : QWidget(parent), m_up(new QToolButton(this)), m_down(new QToolButton(this)) {
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {m_up, m_down}) {
        // A held arrow keeps emitting clicked, so it keeps stepping; without focus of its own it
        // leaves the caret in the box.
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
    }
    connect(m_up, &QToolButton::clicked, this, &UpDownSpinner::stepUp);
    connect(m_down, &QToolButton::clicked, this, &UpDownSpinner::stepDown);
}

bool UpDownSpinner::setPosition(int value) {
    if (value < low() || value > high())
        return false;
    m_position = value;
    return true;
}

void UpDownSpinner::setLower(int value) {
    m_lower = value;
    // The position must lie within the bounds after every change of one, since step and
    // setPosition rely on it.
    m_position = qBound(low(), m_position, high());
}

void UpDownSpinner::setUpper(int value) {
    m_upper = value;
    m_position = qBound(low(), m_position, high());
}

void UpDownSpinner::step(int direction) {
    // The up arrow moves towards the upper bound, also when the bounds are given reversed.
    const int delta = m_upper >= m_lower ? direction : -direction;
    const int next = qBound(low(), m_position + delta, high());
    // At a bound nothing is emitted, so holding the arrow there raises no Change.
    if (next == m_position)
        return;
    m_position = next;
    emit spun();
}

void UpDownSpinner::stepUp() {
    step(1);
}
void UpDownSpinner::stepDown() {
    step(-1);
}

void UpDownSpinner::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // With an odd height the lower button takes the spare pixel: 17 gives 8 and 9.
    const int half = height() / 2;
    m_up->setGeometry(0, 0, width(), half);
    m_down->setGeometry(0, half, width(), height() - half);
}

// ---------------------------------------------------------------- UpDownText

UpDownText::UpDownText(QWidget* parent)
    : QWidget(parent), m_text(new QLineEdit(this)), m_spinner(new UpDownSpinner(this)) {
    m_text->setFrame(false);
    // Set before the signal is connected, so construction runs no check.
    m_text->setText(QStringLiteral("0"));
    setFocusProxy(m_text);
    QPalette p = palette();
    p.setColor(QPalette::Window, OleColor::toColor(0x8000000Eu));
    setPalette(p);
    setAutoFillBackground(true);
    connect(m_text, &QLineEdit::textChanged, this, [this] { textCheck(); });
    // Only arrow steps emit spun; setPosition is silent, so textCheck can call it without looping
    // back here.
    connect(m_spinner, &UpDownSpinner::spun, this,
            [this] { m_text->setText(QString::number(m_spinner->position())); });
    resize(1200 / TwipsPerPixel, 315 / TwipsPerPixel);
}

bool UpDownText::toWhole(const QString& text, int* value) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    // The C locale keeps the reading independent of the user's settings: "1e2" is 100 and "7.5"
    // rounds to 8. It also accepts "inf" and "nan", hence the finite test.
    const double d = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(d))
        return false;
    const double r = std::nearbyint(d);  // a half goes to the even number
    // Compared as a double, because converting a number too large for int would be undefined.
    if (r < std::numeric_limits<qint16>::min() || r > std::numeric_limits<qint16>::max())
        return false;
    *value = int(r);
    return true;
}

void UpDownText::checkRange(int v) {
    if (v < std::numeric_limits<qint16>::min() || v > std::numeric_limits<qint16>::max())
        throw ControlError(ControlError::Overflow, QStringLiteral("Overflow"));
}

// On every change of the box's text: the spinner takes the number if it can, and the box shows
// the spinner's number.
void UpDownText::textCheck() {
    int n = 0;
    if (toWhole(m_text->text(), &n))
        m_spinner->setPosition(n);
    // With bounds 0 to 100 and position 15, typing "150" is refused and the box returns to "15";
    // an emptied box likewise gets its number back. The nested check finds equal texts and ends
    // the recursion.
    const QString shown = QString::number(m_spinner->position());
    if (m_text->text() != shown) {
        m_text->setText(shown);  // runs this check once more, which raises Change
        m_text->end(false);
    }
    emit Change();
}

qint16 UpDownText::Value() const {
    int n = 0;
    if (!toWhole(m_text->text(), &n))
        throw ControlError(ControlError::TypeMismatch, QStringLiteral("Type mismatch"));
    return qint16(n);
}

void UpDownText::setValue(int v) {
    checkRange(v);
    m_spinner->setPosition(v);
    m_text->setText(QString::number(m_spinner->position()));
    m_value = v;
}

int UpDownText::Max() const {
    return m_spinner->upper();
}
int UpDownText::Min() const {
    return m_min;
}

void UpDownText::setMax(int v) {
    checkRange(v);
    m_spinner->setUpper(v);
    m_max = v;
    m_value = m_spinner->position();
    // Called directly because the text may not change, in which case the box would give no signal;
    // Change is thus raised for every accepted bound.
    textCheck();
}

void UpDownText::setMin(int v) {
    checkRange(v);
    m_spinner->setLower(v);
    m_value = m_spinner->position();
    m_min = v;
    textCheck();
}

void UpDownText::ReadProperties(const QVariantMap& bag) {
    m_min = qint16(bag.value(QStringLiteral("Min"), 0).toInt());
    m_max = qint16(bag.value(QStringLiteral("Max"), 100).toInt());
    m_value = qint16(bag.value(QStringLiteral("Value"), 0).toInt());
}

QVariantMap UpDownText::WriteProperties() const {
    return {
        {QStringLiteral("Min"), m_min}, {QStringLiteral("Max"), m_max}, {QStringLiteral("Value"), m_value}};
}

void UpDownText::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (e->spontaneous())
        return;
    // Bounds go first: the text set below is checked against them, and a stored 500 would be
    // refused under the initial upper bound of 100.
    m_spinner->setLower(m_min);
    m_spinner->setUpper(m_max);
    m_text->setText(QString::number(m_value));
    layoutParts();
}

void UpDownText::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    layoutParts();
}

void UpDownText::layoutParts() {
    const int w = width() * TwipsPerPixel;
    const int h = height() * TwipsPerPixel;
    // At the initial 1200 by 315 twips the text is 897 wide and 267 high, giving a font of (267 -
    // 100) / 20 = 8.35 points.
    const int textWidth = w - SpinnerWidth - 48;
    const int textHeight = h - 48;
    if (textWidth >= 0 && textHeight >= 0) {
        m_textTwips = QRect(24, 0, textWidth, textHeight);
        m_text->setGeometry(px(24), 0, px(textWidth), px(textHeight));
        const qreal points = (textHeight - 100) / 20.0;
        if (points > 0) {
            m_fontPoints = points;
            QFont f = m_text->font();
            f.setPointSizeF(points);
            m_text->setFont(f);
        }
    }
    if (textHeight >= 0) {
        // Placed by the last accepted text width, so a control too narrow for the text keeps the
        // spinner where it was.
        m_spinnerTwips = QRect(m_textTwips.width(), 0, SpinnerWidth, textHeight);
        m_spinner->setGeometry(px(m_textTwips.width()), 0, px(SpinnerWidth), px(textHeight));
    }
}

}  // namespace orvo::controls
