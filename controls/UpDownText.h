#pragma once
// UpDownText: a box holding one whole number with a spinner at its right edge that steps the
// number within a lower and an upper bound. Whatever the user types is checked at once: the
// box only ever shows the spinner's number.
//
// A number outside the bounds (typed or given to Value) is refused by the spinner, which keeps
// its position; a change of a bound pulls the position to the nearer bound.
// Errors: setMin, setMax and setValue throw ControlError (Overflow) for a number that is not a
// 16-bit integer, leaving everything unchanged; Value() throws ControlError (TypeMismatch) when
// the box holds no number, which the text check never lets happen.
#include "controls/ControlError.h"
#include "controls/ListExport.h"

#include <QRect>
#include <QVariantMap>
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace orvo::controls {

// The two arrow buttons with their own position and bounds.
class LIST_EXPORT UpDownSpinner : public QWidget {
    Q_OBJECT
public:
    explicit UpDownSpinner(QWidget* parent = nullptr);
    int position() const { return m_position; }
    // False (and nothing moves) for a number outside the bounds.
    bool setPosition(int value);
    int lower() const { return m_lower; }
    int upper() const { return m_upper; }
    void setLower(int value);
    void setUpper(int value);
    void stepUp();
    void stepDown();
    QToolButton* upButton() const { return m_up; }
    QToolButton* downButton() const { return m_down; }

signals:
    // The user moved the position with an arrow.
    void spun();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    int low() const { return qMin(m_lower, m_upper); }
    int high() const { return qMax(m_lower, m_upper); }
    void step(int direction);
    int m_position = 0;
    int m_lower = 0;
    int m_upper = 100;
    QToolButton* m_up;
    QToolButton* m_down;
};

class LIST_EXPORT UpDownText : public QWidget {
    Q_OBJECT
public:
    static constexpr int TwipsPerPixel = 15;
    static constexpr int SpinnerWidth = 255;  // twips: the spinner's own width

    explicit UpDownText(QWidget* parent = nullptr);

    // The number in the box.
    qint16 Value() const;
    // Moves the spinner to v (refused outside the bounds), shows its number and stores v.
    void setValue(int v);
    int Max() const;  // the spinner's upper bound
    void setMax(int v);
    int Min() const;  // the stored lower bound
    void setMin(int v);

    // Stored properties "Min", "Max" and "Value" (defaults 0, 100, 0); they reach the spinner
    // and the box when the control is shown.
    void ReadProperties(const QVariantMap& bag);
    QVariantMap WriteProperties() const;
    int storedValue() const { return m_value; }
    int storedMax() const { return m_max; }

    QLineEdit* Text1() const { return m_text; }
    UpDownSpinner* UpDown1() const { return m_spinner; }

    // Layout numbers in twips, and the box's font size in points.
    QRect textGeometry() const { return m_textTwips; }
    QRect spinnerGeometry() const { return m_spinnerTwips; }
    qreal fontPointSize() const { return m_fontPoints; }

signals:
    void Change();

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void textCheck();
    void layoutParts();
    static bool toWhole(const QString& text, int* value);
    static void checkRange(int v);

    QLineEdit* m_text;
    UpDownSpinner* m_spinner;
    int m_min = 0;
    int m_max = 100;
    int m_value = 0;
    QRect m_textTwips;
    QRect m_spinnerTwips;
    qreal m_fontPoints = 0;
};

}  // namespace orvo::controls
