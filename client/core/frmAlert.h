#pragma once
// The self-closing notice: a small rounded window with an icon, the text and a close button,
// which closes itself at the fourth tick of its one-second timer, at its close button, at a
// key pressed while it has the focus, or at a mouse press on its surface or text. When it closes,
// the keyboard goes back to the window and field it came from. A notice that only
// confirms (showConfirmation) takes neither the keyboard nor any input: the user's next click or
// key anywhere in the program closes it and goes on to where it was aimed.
#include <QDialog>
#include <QStringList>

#include <memory>

class QLabel;
class QPushButton;

namespace orvo::core {
class Ticker;
}
namespace orvo::ui {
class FocusReturn;
}

namespace orvo::client {

class frmAlert : public QDialog {
    Q_OBJECT
public:
    explicit frmAlert(QWidget* parent = nullptr);
    ~frmAlert() override;

    // Lays the window out around the text and places it (centred on the screen, or with the
    // close button's centre on the mouse pointer), kept on the whole screen.
    void setup(const QString& text, bool centred, bool autoClose);

    QString text() const;
    int tickCount() const { return m_ticks; }
    bool autoCloseRunning() const;
    QLabel* label() const { return m_Label1; }
    QLabel* icon() const { return m_Image1; }
    QPushButton* closeButton() const { return m_btnClose; }

    // Shows a notice (replacing the one on screen). Modal: returns when it has closed; in test
    // mode (ORVO_TEST_MODE) it is always shown without blocking, so a test never hangs.
    static void showNotice(const QString& text, bool centred, bool autoClose, bool modal);
    // Shows a notice that only confirms what was done ("保存成功!"): under the mouse pointer,
    // closing itself after four ticks, never blocking and never taking the keyboard.
    static void showConfirmation(const QString& text);
    bool confirmsOnly() const { return m_confirmsOnly; }

    // The notice on screen, or nullptr.
    static frmAlert* current();
    // Unloads the notice on screen (a new notice replaces it; the main window's exit too).
    static void unloadCurrent();

    // Tests: the texts of all notices shown so far (kept in test mode only).
    static const QStringList& shown();
    static void reset();

    // Window measures from a text size, in pixels (the text block's width and height):
    // the window is 1200 twips wider and 900 twips taller than its text.
    static QSize windowSizeFor(const QSize& textSize);
    // The top-left corner kept on a screen of the given size: negative becomes 0, then a
    // right or bottom edge beyond the screen is pulled back onto it.
    static QPoint keepOnScreen(QPoint topLeft, const QSize& window, const QSize& screen);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onTick();
    void unload();
    static frmAlert* create(const QString& text, bool centred, bool autoClose);

    QLabel* m_Image1 = nullptr;
    QLabel* m_Label1 = nullptr;
    QPushButton* m_btnClose = nullptr;
    orvo::core::Ticker* m_Timer1 = nullptr;
    int m_ticks = 0;
    bool m_confirmsOnly = false;
    std::unique_ptr<orvo::ui::FocusReturn> m_back;  // where the keyboard was before it came here
};

}  // namespace orvo::client
