/*
 * Turns requests into answers that come from the screen or from a script. show() tries the queued
 * answers, then the answerer, then in test mode the default, and only after those a real box.
 * dialog() fills in save requests, lets chosen() obtain the answer in a similar order but without
 * a queue, and then completes the file name. One process-wide MessageState holds the scripts, the
 * log of requests and the default title. A FocusReturn held around each question gives the
 * keyboard back when the question is over.
 */
#include "platform/ui/Messages.h"

#include "platform/core/Paths.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFormLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPushButton>
#include <QStandardPaths>

namespace orvo::ui {
namespace {

struct MessageState {
    Messages::MessageAnswerer answerer;
    Messages::DialogAnswerer dialogAnswerer;
    QList<int> queued;
    QList<MessageRequest> shown;
    QList<DialogRequest> dialogsShown;
    QString defaultTitle;
};

MessageState& messageState() {
    static MessageState s;
    return s;
}

using orvo::core::testMode;

// The order carries meaning: the first answer is the default when the request names no valid one,
// and the last is the result of closing a box without Cancel. For YesNo the default is therefore
// Yes (6) and closing gives No (7).
QList<int> answersOf(Buttons b) {
    switch (b) {
        case Buttons::OK:
            return {AnswerOK};
        case Buttons::OKCancel:
            return {AnswerOK, AnswerCancel};
        case Buttons::YesNo:
            return {AnswerYes, AnswerNo};
        case Buttons::YesNoCancel:
            return {AnswerYes, AnswerNo, AnswerCancel};
        case Buttons::RetryCancel:
            return {AnswerRetry, AnswerCancel};
        case Buttons::AbortRetryIgnore:
            return {AnswerAbort, AnswerRetry, AnswerIgnore};
    }
    return {AnswerOK};
}

int defaultOf(const MessageRequest& r) {
    const QList<int> all = answersOf(r.buttons);
    // A default the box does not offer, 0 included, gives way to the first button: for OKCancel, 6
    // becomes 1 while 2 stays 2.
    return all.contains(r.defaultAnswer) ? r.defaultAnswer : all.first();
}

// Each answer has a button of its own, which lets showForReal() find the answer by comparing
// buttons.
QMessageBox::StandardButton standardOf(int answer) {
    switch (answer) {
        case AnswerOK:
            return QMessageBox::Ok;
        case AnswerCancel:
            return QMessageBox::Cancel;
        case AnswerAbort:
            return QMessageBox::Abort;
        case AnswerRetry:
            return QMessageBox::Retry;
        case AnswerIgnore:
            return QMessageBox::Ignore;
        case AnswerYes:
            return QMessageBox::Yes;
        case AnswerNo:
            return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon iconOf(Icon i) {
    switch (i) {
        case Icon::None:
            return QMessageBox::NoIcon;
        case Icon::Information:
            return QMessageBox::Information;
        case Icon::Warning:
            return QMessageBox::Warning;
        case Icon::Critical:
            return QMessageBox::Critical;
        case Icon::Question:
            return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// A password typed twice, both hidden; the caller compares the two.
DialogAnswer askNewPassword(const QString& title, QWidget* parent) {
    QDialog d(parent);
    d.setWindowTitle(title.isEmpty() ? Messages::defaultTitle() : title);
    auto* layout = new QFormLayout(&d);
    auto* first = new QLineEdit(&d);
    auto* second = new QLineEdit(&d);
    first->setEchoMode(QLineEdit::Password);
    second->setEchoMode(QLineEdit::Password);
    layout->addRow(QStringLiteral("新 密 码"), first);
    layout->addRow(QStringLiteral("密码确认"), second);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    layout->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    DialogAnswer a;
    a.accepted = d.exec() == QDialog::Accepted;
    // After a cancel both texts stay empty, so the caller must test accepted before comparing
    // them; two empty texts would look like a match.
    if (a.accepted) {
        a.text = first->text();
        a.confirmation = second->text();
    }
    return a;
}

int showForReal(const MessageRequest& r, QWidget* parent) {
    const std::unique_ptr<QMessageBox> box = Messages::createBox(r, parent);
    box->exec();
    const QList<int> all = answersOf(r.buttons);
    // The clicked button, not the result of exec(), is translated back into an Answer, by asking
    // the box for the button of each answer it offers.
    QAbstractButton* clicked = box->clickedButton();
    for (int a : all)
        if (box->button(standardOf(a)) == clicked)
            return a;
    // If no button matches, the result follows the same rule as the escape button in createBox():
    // Cancel where it is offered, otherwise the last answer.
    return all.contains(AnswerCancel) ? AnswerCancel : all.last();
}

}  // namespace

FocusReturn::FocusReturn() {
    // The walk includes the window and ends there, so a parent window behind a dialog is not a
    // candidate. With no focus widget the chain stays empty and restore() does nothing.
    for (QWidget* w = QApplication::focusWidget(); w; w = w->isWindow() ? nullptr : w->parentWidget())
        m_chain.append(w);
}

FocusReturn::~FocusReturn() {
    // After an explicit restore() the chain is empty, so this second call changes nothing.
    restore();
}

QWidget* FocusReturn::target() const {
    // The chain runs from the inside out, so the first match is the nearest. If a cell editor was
    // deleted, its pointer is null and the grid around it is next; widgets that are hidden,
    // disabled or take no focus are passed over.
    for (const QPointer<QWidget>& w : m_chain)
        if (w && w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus)
            return w;
    return nullptr;
}

void FocusReturn::restore() {
    // The target is worked out before the chain is cleared, because target() reads the chain.
    // Clearing it makes the restore happen once at most.
    QWidget* w = target();
    m_chain.clear();
    if (!w)
        return;
    // The child window it lies in becomes the frame's active one again, and its window the
    // active window: the keyboard is back in the field, not in whatever the frame chose.
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(p))
            if (QMdiArea* area = sub->mdiArea(); area && area->activeSubWindow() != sub)
                area->setActiveSubWindow(sub);
    // Activating a child window or a window can itself move the focus, so both come before
    // setFocus(), which has the last word.
    QWidget* window = w->window();
    if (!window->isActiveWindow())
        window->activateWindow();
    // Coming back, not a new visit: a drop-down field does not open its list again.
    if (QApplication::focusWidget() != w)
        w->setFocus(Qt::ActiveWindowFocusReason);
}

std::unique_ptr<QMessageBox> Messages::createBox(const MessageRequest& r, QWidget* parent) {
    // Texts break their lines with a bare carriage return; the box needs line feeds. Texts are
    // shown as they are, never read as markup.
    QString text = r.text;
    // Pairs are replaced first; replacing single carriage returns first would turn each pair into
    // two line feeds and show an empty line.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // The box starts without buttons, so it ends up with exactly those of the request.
    auto box = std::make_unique<QMessageBox>(iconOf(r.icon), r.title.isEmpty() ? defaultTitle() : r.title,
                                             text, QMessageBox::NoButton, parent);
    box->setTextFormat(Qt::PlainText);
    const QList<int> all = answersOf(r.buttons);
    for (int a : all)
        box->addButton(standardOf(a));
    // The default and escape buttons are looked up among the buttons already in the box, so these
    // calls must follow the loop above.
    box->setDefaultButton(standardOf(defaultOf(r)));
    // Closing the box with Esc or the title bar gives Cancel where there is one.
    box->setEscapeButton(all.contains(AnswerCancel) ? standardOf(AnswerCancel) : standardOf(all.last()));
    return box;
}

int Messages::show(const QString& text, Buttons buttons, Icon icon, const QString& title, int defaultAnswer,
                   QWidget* parent) {
    MessageRequest r;
    r.text = text;
    r.buttons = buttons;
    r.icon = icon;
    r.title = title;
    r.defaultAnswer = defaultAnswer;
    return show(r, parent);
}

int Messages::show(const MessageRequest& request, QWidget* parent) {
    // Taken before anything can move the focus. Its destructor runs on every way out, and for a
    // real box only after showForReal() has destroyed it.
    const FocusReturn back;
    MessageState& s = messageState();
    // Works on a copy so that the log and the answerer see the title the box would carry.
    MessageRequest r = request;
    if (r.title.isEmpty())
        r.title = defaultTitle();
    // Only tests read what was asked; a running program keeps nothing of it.
    if (testMode())
        s.shown.append(r);
    const QList<int> allowed = answersOf(r.buttons);
    // Queued answers come before the answerer and count outside test mode too.
    if (!s.queued.isEmpty()) {
        const int a = s.queued.takeFirst();
        // An answer without a button in this box is used up but replaced by the default: a queued
        // 6 for an OKCancel box with no default set returns 1.
        return allowed.contains(a) ? a : defaultOf(r);
    }
    if (s.answerer) {
        const int a = s.answerer(r);
        return allowed.contains(a) ? a : defaultOf(r);
    }
    // Reached with no script left; answering here keeps a test from waiting on a modal box.
    if (testMode())
        return defaultOf(r);
    return showForReal(r, parent);
}

DialogAnswer Messages::dialog(const DialogRequest& asked, QWidget* parent) {
    DialogRequest request = asked;
    // A file the user saves belongs with the user's documents, not in the program's folder.
    if (request.kind == DialogKind::SaveFile && request.directory.isEmpty())
        request.directory = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The request is completed before this call and the name after it, so scripted answers go
    // through the same steps as real ones, and the log shows the folder filled in.
    const DialogAnswer a = chosen(request, parent);
    // A name typed without its extension is saved with it, so that the program's own open
    // dialogs, which list the extension, find the file again.
    if (request.kind == DialogKind::SaveFile && a.accepted && !request.defaultSuffix.isEmpty() &&
        !a.fileName.isEmpty() && QFileInfo(a.fileName).suffix().isEmpty()) {
        // With the suffix "TBL", "report" becomes "report.TBL", while "report.txt" already has an
        // ending and is returned unchanged.
        DialogAnswer named = a;
        named.fileName += QLatin1Char('.') + request.defaultSuffix;
        return named;
    }
    return a;
}

DialogAnswer Messages::chosen(const DialogRequest& request, QWidget* parent) {
    // Covers the scripted paths as well as the real dialogs, since an answerer may also move the
    // focus.
    const FocusReturn back;
    MessageState& s = messageState();
    if (testMode())
        s.dialogsShown.append(request);
    if (s.dialogAnswerer)
        return s.dialogAnswerer(request);
    // An empty answer has accepted false, so an unscripted dialog in test mode counts as
    // cancelled.
    if (testMode())
        return {};
    DialogAnswer a;
    switch (request.kind) {
        case DialogKind::OpenFile:
            a.fileName =
                QFileDialog::getOpenFileName(parent, request.title, request.directory, request.filter);
            // The file dialogs return an empty name when cancelled, so the name itself tells
            // whether one was chosen.
            a.accepted = !a.fileName.isEmpty();
            break;
        case DialogKind::SaveFile:
            a.fileName = QFileDialog::getSaveFileName(
                parent, request.title, request.directory, request.filter, nullptr,
                request.confirmOverwrite ? QFileDialog::Options() : QFileDialog::DontConfirmOverwrite);
            a.accepted = !a.fileName.isEmpty();
            break;
        case DialogKind::Colour:
            // A request carries no starting colour, so this path begins at white. Cancelling
            // yields an invalid colour, which the next line turns into accepted.
            a.colour = QColorDialog::getColor(Qt::white, parent, request.title);
            a.accepted = a.colour.isValid();
            break;
        case DialogKind::Font: {
            bool ok = false;
            // getFont() returns a font even when cancelled, so only the flag tells the two cases
            // apart.
            a.font = QFontDialog::getFont(&ok, parent);
            a.accepted = ok;
            break;
        }
        case DialogKind::PageSetup:
            // Without a printer no dialog appears and the answer stays unaccepted, just like a
            // cancel. The print case below keeps the same rule.
            if (request.printer) {
                QPageSetupDialog d(request.printer, parent);
                a.accepted = d.exec() == QDialog::Accepted;
            }
            break;
        case DialogKind::Print:
            if (request.printer) {
                // The dialog works directly on the caller's printer, which must stay alive until
                // exec() returns.
                QPrintDialog d(request.printer, parent);
                if (!request.title.isEmpty())
                    d.setWindowTitle(request.title);
                a.accepted = d.exec() == QDialog::Accepted;
            }
            break;
        case DialogKind::NewPassword:
            a = askNewPassword(request.title, parent);
            break;
    }
    return a;
}

namespace {

// A file dialog of the kind asked for; the chosen name, or empty when cancelled.
QString fileDialogName(DialogKind kind, const QString& title, const QString& filter, const QString& dir,
                       QWidget* parent) {
    // The default suffix stays empty and overwrite confirmation stays on, so names come back
    // without an added extension. Callers that need other settings use Messages::dialog()
    // themselves.
    DialogRequest request;
    request.kind = kind;
    request.title = title;
    request.filter = filter;
    request.directory = dir;
    const DialogAnswer a = Messages::dialog(request, parent);
    return a.accepted ? a.fileName : QString();
}

}  // namespace

QString Messages::openFileName(const QString& title, const QString& filter, const QString& dir,
                               QWidget* parent) {
    return fileDialogName(DialogKind::OpenFile, title, filter, dir, parent);
}

QString Messages::saveFileName(const QString& title, const QString& filter, const QString& dir,
                               QWidget* parent) {
    return fileDialogName(DialogKind::SaveFile, title, filter, dir, parent);
}

QColor Messages::colour(const QColor& initial, QWidget* parent) {
    DialogRequest r;
    r.kind = DialogKind::Colour;
    MessageState& s = messageState();
    // Only the scripted case goes through dialog(). The initial colour has no field in the
    // request, so an answerer does not see it, and the real dialog is opened below where it can be
    // passed on.
    if (s.dialogAnswerer || testMode()) {
        const DialogAnswer a = dialog(r, parent);
        return a.accepted ? a.colour : QColor();
    }
    // Needed only on this path, because chosen() holds its own for the scripted one.
    const FocusReturn back;
    return QColorDialog::getColor(initial, parent);
}

void Messages::setDefaultTitle(const QString& title) {
    messageState().defaultTitle = title;
}

QString Messages::defaultTitle() {
    const MessageState& s = messageState();
    if (!s.defaultTitle.isEmpty())
        return s.defaultTitle;
    // Read at each call rather than stored, so a later change of the application name is picked
    // up.
    return QCoreApplication::applicationName();
}

void Messages::setAnswerer(MessageAnswerer answerer) {
    // Setting an empty function switches the answerer off again, and show() moves on to its next
    // source.
    messageState().answerer = std::move(answerer);
}
void Messages::setDialogAnswerer(DialogAnswerer answerer) {
    messageState().dialogAnswerer = std::move(answerer);
}
void Messages::queueAnswers(const QList<int>& answers) {
    // New answers join the end of the queue, behind those not yet used.
    messageState().queued += answers;
}
const QList<MessageRequest>& Messages::shown() {
    return messageState().shown;
}
const QList<DialogRequest>& Messages::dialogsShown() {
    return messageState().dialogsShown;
}

void Messages::reset() {
    // The default title is kept, since it belongs to the program and not to a test's script.
    MessageState& s = messageState();
    s.answerer = nullptr;
    s.dialogAnswerer = nullptr;
    s.queued.clear();
    s.shown.clear();
    s.dialogsShown.clear();
}

}  // namespace orvo::ui
