/*
 * Shows one record read-only and moves between records or on to the edit window. load() prepares
 * the window once; after that setDefaultValue() fills it from the current id, and step() changes
 * the id and calls it again. openEdit() hands the id and its array to the window that editWindow()
 * returns. The tools follow the outcome of the last load, which m_shownLive keeps for printing.
 */
#include "client/forms/DetailForm.h"

#include "client/core/MainClassUi.h"
#include "client/forms/FormKit.h"
#include "platform/grid/DataGrid.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

namespace orvo::client {

namespace {

const QStringList kBothBands{QStringLiteral("myBand"), QStringLiteral("mnuBand")};

}  // namespace

DetailForm::DetailForm(RecordSetup setup, QString missingCaption, QWidget* parent)
    : RecordForm(std::move(setup),
                 {bar::button(QStringLiteral("print"), QStringLiteral("打印")), bar::separator(),
                  bar::button(QStringLiteral("pre"), QStringLiteral("上一条")),
                  bar::button(QStringLiteral("next"), QStringLiteral("下一条")), bar::separator(),
                  bar::button(QStringLiteral("edit"), QStringLiteral("修改"))},
                 {bar::button(QStringLiteral("pre"), QStringLiteral("上一条")),
                  bar::button(QStringLiteral("next"), QStringLiteral("下一条")), bar::separator(),
                  bar::button(QStringLiteral("print"), QStringLiteral("打印")), bar::separator(),
                  bar::button(QStringLiteral("edit"), QStringLiteral("修改"))},
                 parent),
      m_missingCaption(std::move(missingCaption)) {}

// Kept apart from the constructor because it reaches buildFields(), a virtual that a base
// constructor could not dispatch to the derived window.
void DetailForm::load() {
    setPreNext();
    openWithFields(false, [this] { buildFields(); });
    setListsLocked(true);
    mainClass::checkWarrant(this);
}

// m_shownLive is cleared before the read and set again only once it has returned, so a load that
// throws leaves isShowingLive() false. The previous/next tools are set outside the try and are
// therefore refreshed after an error too.
void DetailForm::setDefaultValue() {
    try {
        // Id 0 is no record: a step that found none (the record shown was voided before the list
        // read its ids) shows the deleted state, never the record shown before.
        m_shownLive = false;
        const bool live = readRecord(id, m_missingCaption);
        m_shownLive = live;
        ActiveBar21->setEnabled(QStringLiteral("print"), live, kBothBands);
        if (m_editFollowsRecord || id == 0)
            ActiveBar21->setEnabled(QStringLiteral("edit"), live, kBothBands);
        setListsLocked(true);
    } catch (const std::exception& e) {
        mainClass::showError(e, QStringLiteral("setDefaultValue"));
    }
    setPreNext();
}

void DetailForm::setPreNext() {
    setPreNextTools(id, arrID);
}

void DetailForm::step(bool forward) {
    if (!arrID)
        return;
    // No neighbour in the array turns into id 0. With 7 shown and an empty result, id becomes 0
    // and setDefaultValue() shows the missing state instead of leaving 7 on screen.
    id = (forward ? mainClass::getNextID(id, *arrID) : mainClass::getPreID(id, *arrID)).value_or(0);
    setPreNext();
    setDefaultValue();
}

void DetailForm::openEdit() {
    if (id == 0)
        return;
    RecordWindow* target = nullptr;
    formkit::ignoringErrors([&] { target = editWindow(); });
    if (!target)
        return;
    const qint32 shown = id;
    const std::optional<mainClass::IdArray> list = arrID;
    // The load may delete the edit window, which would leave target dangling. The QPointer turns
    // null in that case and is tested before target is used again.
    const QPointer<QWidget> targetWindow = target->window();
    formkit::ignoringErrors([&] {
        target->id = shown;
        target->arrID = list;
        target->setDefaultValue();
    });
    // An edit window that closed itself while loading (the user gave up waiting for the stock)
    // takes nothing over: this window stays as it is.
    if (!targetWindow || !target->isUsable())
        return;
    // Closing defers the deletion of this window, so the method can finish; what follows uses just
    // the local target.
    close();
    target->showAndFocus();
}

void DetailForm::onTool(bar::Tool* tool) {
    const QString key = tool->key();
    if (key.compare(QLatin1String("print"), Qt::CaseInsensitive) == 0)
        formkit::ignoringErrors([&] { doPrint(); });
    else if (key.compare(QLatin1String("pre"), Qt::CaseInsensitive) == 0)
        step(false);
    else if (key.compare(QLatin1String("next"), Qt::CaseInsensitive) == 0)
        step(true);
    else if (key.compare(QLatin1String("edit"), Qt::CaseInsensitive) == 0)
        openEdit();
}

void DetailForm::changeEvent(QEvent* event) {
    RecordForm::changeEvent(event);
    // ActivationChange arrives on losing activation as well as on gaining it, so isActiveWindow()
    // keeps the refresh to the second case.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        setPreNext();
}

}  // namespace orvo::client
