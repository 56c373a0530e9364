/*
 * Gives a window a save bar and a close button, and settles whether it may close. Esc and the
 * button share one route: the key clicks the button, whose signal calls the window's close(). A
 * window that passes its close event to answerClose gets the unsaved-changes question on that
 * route too.
 */
#include "client/core/SaveWindowKit.h"

#include "platform/bar/ActionBar.h"
#include "platform/ui/Messages.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

namespace orvo::client {

namespace saveWindow {

orvo::bar::ActionBar* addSaveBar(QWidget* window, const std::function<void()>& onSave) {
    auto* bar = new orvo::bar::ActionBar(window, QStringLiteral("ActiveBar21"));
    bar->build({orvo::bar::BandDef{QStringLiteral("myBand"),
                                   orvo::bar::BandKind::Toolbar,
                                   QString(),
                                   {orvo::bar::button(QStringLiteral("save"), QStringLiteral("保存(&S)"))}}});
    // The lambda holds its own copy of onSave, so the caller's function object may go once this
    // returns. With window as context, the connection ends when window is destroyed.
    QObject::connect(bar, &orvo::bar::ActionBar::toolClick, window, [onSave](orvo::bar::Tool* tool) {
        if (tool && tool->key().compare(QLatin1String("save"), Qt::CaseInsensitive) == 0)
            onSave();
    });
    return bar;
}

QPushButton* addCloseButton(QWidget* window, QWidget* parent) {
    auto* button = new QPushButton(QStringLiteral("关闭"), parent);
    button->setObjectName(QStringLiteral("btnClose"));
    button->hide();
    QObject::connect(button, &QPushButton::clicked, window, &QWidget::close);
    return button;
}

bool escapePressesClose(const QKeyEvent* event, QPushButton* closeButton) {
    if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier)
        return false;
    // click() works on a hidden button but does nothing on a disabled one; the key still counts as
    // taken then.
    closeButton->click();
    return true;
}

bool askSaveBeforeClose(QWidget* window, const QString& question, const std::function<bool()>& save) {
    const int answer = orvo::ui::Messages::show(question, orvo::ui::Buttons::YesNoCancel,
                                                orvo::ui::Icon::Question, window->windowTitle(), 0, window);
    if (answer == orvo::ui::AnswerYes)
        return save();
    // Every answer but Yes and No keeps the window open, as does a save that returns false.
    return answer == orvo::ui::AnswerNo;
}

void answerClose(QCloseEvent* event, QWidget* window, bool changed, const QString& question,
                 const std::function<bool()>& save) {
    if (changed && !askSaveBeforeClose(window, question, save))
        event->ignore();
    else
        event->accept();
}

}  // namespace saveWindow

}  // namespace orvo::client
