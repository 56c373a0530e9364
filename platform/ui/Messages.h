#pragma once
// One service for every modal question the programs ask: message boxes and the common
// file, colour and font dialogs. Windows never call QMessageBox or QFileDialog themselves,
// so that tests can script the answers and read what was asked.
#include <QColor>
#include <QFont>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QPrinter;
class QMessageBox;

namespace orvo::ui {

// Answers keep the classic message-box result codes, because stored behaviour compares them
// (a confirmation is "6").
enum Answer {
    AnswerOK = 1,
    AnswerCancel = 2,
    AnswerAbort = 3,
    AnswerRetry = 4,
    AnswerIgnore = 5,
    AnswerYes = 6,
    AnswerNo = 7
};

enum class Icon { None, Information, Warning, Critical, Question };
enum class Buttons { OK, OKCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };

struct MessageRequest {
    QString text;
    QString title;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::OK;
    int defaultAnswer = 0;  // 0: the first button
};

// PageSetup and Print work on the printer of the request: the page-setup dialog changes its
// paper, orientation and margins, the print dialog its device, pages and output file.
// NewPassword asks for a password typed twice (hidden as "*"): the answer's text and
// confirmation; the caller compares them.
enum class DialogKind { OpenFile, SaveFile, Colour, Font, PageSetup, Print, NewPassword };

struct DialogRequest {
    DialogKind kind = DialogKind::OpenFile;
    QString title;
    QString filter;     // file dialogs: "Table files (*.TBL)"
    QString directory;  // file dialogs: start folder or file; save dialogs: the user's documents when empty
    // Save dialogs: the extension a chosen name without one is given ("TBL").
    QString defaultSuffix;
    QPrinter* printer = nullptr;  // PageSetup, Print: the printer the dialog changes
    // Save dialogs: the dialog itself asks before an existing file is chosen. Off where the
    // caller asks its own question.
    bool confirmOverwrite = true;
};

struct DialogAnswer {
    bool accepted = false;
    QString fileName;
    QColor colour;
    QFont font;
    QString text;          // NewPassword: the password typed first
    QString confirmation;  // NewPassword: the password typed again
};

// Where the keyboard was when a message, notice or question took it: the widget with the focus,
// its child window in a frame and its window. restore() (and the destructor) give it back, to
// the nearest of the widget and its parents that is still there to take it (the grid when its
// cell editor has gone), whatever window the window system activated meanwhile.
class FocusReturn {
public:
    FocusReturn();
    ~FocusReturn();
    FocusReturn(const FocusReturn&) = delete;
    FocusReturn& operator=(const FocusReturn&) = delete;

    void restore();
    // The widget the keyboard goes back to; nullptr when there is none.
    QWidget* target() const;

private:
    QList<QPointer<QWidget>> m_chain;  // the focus widget, then its parents up to its window
};

class Messages {
public:
    // A modal message box; returns one of Answer. When it has been answered the keyboard is back
    // where it was (FocusReturn); so it is after every dialog.
    static int show(const QString& text, Buttons buttons = Buttons::OK, Icon icon = Icon::None,
                    const QString& title = QString(), int defaultAnswer = 0, QWidget* parent = nullptr);
    static int show(const MessageRequest& request, QWidget* parent = nullptr);
    // The box show() puts on the screen for a request, built but not shown (tests read it).
    static std::unique_ptr<QMessageBox> createBox(const MessageRequest& request, QWidget* parent = nullptr);

    static DialogAnswer dialog(const DialogRequest& request, QWidget* parent = nullptr);
    // Conveniences over dialog(); an empty name or an invalid colour means cancelled.
    static QString openFileName(const QString& title, const QString& filter, const QString& dir = {},
                                QWidget* parent = nullptr);
    static QString saveFileName(const QString& title, const QString& filter, const QString& dir = {},
                                QWidget* parent = nullptr);
    static QColor colour(const QColor& initial, QWidget* parent = nullptr);

    // The title every box of this program carries when none is given (the application name).
    static void setDefaultTitle(const QString& title);
    static QString defaultTitle();

    // --- For tests: script the answers and read what was asked. ---
    using MessageAnswerer = std::function<int(const MessageRequest&)>;
    using DialogAnswerer = std::function<DialogAnswer(const DialogRequest&)>;
    // While an answerer is set, no window is shown: the answerer decides. Without one in
    // test mode (ORVO_TEST_MODE set) the default answer is given, so a test never hangs.
    static void setAnswerer(MessageAnswerer answerer);
    static void setDialogAnswerer(DialogAnswerer answerer);
    // Answers taken in order, one per box; when they run out, the default answer.
    static void queueAnswers(const QList<int>& answers);
    // What was asked since the last reset, in test mode only (a running program keeps nothing).
    static const QList<MessageRequest>& shown();
    static const QList<DialogRequest>& dialogsShown();
    static void reset();  // forget answerers, queued answers and what was shown

private:
    // The dialog's own answer, or the test's.
    static DialogAnswer chosen(const DialogRequest& request, QWidget* parent);
};

}  // namespace orvo::ui
