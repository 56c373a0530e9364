/*
 * Builds a window for one record from its RecordSetup, fills it through the virtual hooks and
 * writes it back in one transaction. The constructor makes the widgets, buildCommon binds the line
 * store to the grid, and readRecord then fills both through loadRecord and loadLines. From there
 * edits raise m_changed as long as m_trackEdits is on, and grid deletions collect in m_removed;
 * saveTransaction turns this state into a RecordWrite and resets m_removed only once it is
 * committed. SuperList2 and TDBGrid1 stay null when the setup asks for none, so the shared steps
 * test for them. Tool clicks come in through dispatchTool, which drops them while m_waits is above
 * zero.
 */
#include "client/forms/RecordForm.h"

#include "client/core/DE.h"
#include "client/core/MainClassData.h"
#include "client/core/MainClassUi.h"
#include "client/core/SaveWindowKit.h"
#include "client/forms/FormKit.h"
#include "client/forms/ListForm.h"
#include "client/forms/RecordWindow.h"
#include "controls/SuperList.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Messages.h"

#include <QCloseEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QSplitter>

namespace orvo::client {

using bar::BandDef;
using bar::BandKind;
using bar::Dock;
using bar::Tool;
using formkit::px;

// The base class takes its name from `setup` before the members are initialised, so `setup` may be
// moved into m_setup afterwards; the body must read m_setup only, because `setup` is then moved
// from.
RecordForm::RecordForm(RecordSetup setup, QList<bar::ToolDef> myTools, QList<bar::ToolDef> menuTools,
                       QWidget* parent)
    : ChildForm(setup.formName, parent), m_setup(std::move(setup)) {
    // A default QSize is invalid, so a setup that leaves designSize alone keeps the size Qt
    // chooses.
    if (m_setup.designSize.isValid())
        resize(px(m_setup.designSize.width()), px(m_setup.designSize.height()));

    // Both tool lists are the constructor's own copies, so the extra tools can be appended here
    // without touching the caller's lists. This has to happen before the bands below copy the
    // lists.
    if (!m_setup.extraTools.isEmpty()) {
        myTools << bar::separator() << m_setup.extraTools;
        menuTools << bar::separator() << m_setup.extraTools;
    }
    QList<BandDef> bands{
        BandDef{QStringLiteral("myBand"), BandKind::Toolbar, m_setup.toolbarCaption, myTools, Dock::Top,
                true},
        BandDef{QStringLiteral("bottomBand"),
                BandKind::StatusBar,
                QStringLiteral("状态栏"),
                {},
                Dock::Bottom,
                true},
        BandDef{QStringLiteral("mnuBand"), BandKind::Popup, QString(), menuTools, Dock::Top, true}};
    bands << m_setup.extraBands;
    buildBar(bands);
    connect(ActiveBar21, &bar::ActionBar::toolClick, this, &RecordForm::dispatchTool);

    SSSplitter1 = new QSplitter(Qt::Vertical, this);
    SSSplitter1->setObjectName(QStringLiteral("SSSplitter1"));
    SSSplitter1->setChildrenCollapsible(false);
    SuperList1 = new controls::SuperList;
    SuperList1->setObjectName(QStringLiteral("SuperList1"));
    // With one list SuperList2 stays null, which is why the loops over both lists skip a null
    // entry.
    if (m_setup.fieldLists > 1) {
        auto* top = new QSplitter(Qt::Horizontal);
        top->setChildrenCollapsible(false);
        SuperList2 = new controls::SuperList;
        SuperList2->setObjectName(QStringLiteral("SuperList2"));
        top->addWidget(SuperList1);
        top->addWidget(SuperList2);
        SSSplitter1->addWidget(top);
    } else {
        SSSplitter1->addWidget(SuperList1);
    }
    // The grid exists exactly when the setup names line fields. Later code relies on this: where
    // TDBGrid1 is set, lineFields has a first entry.
    if (!m_setup.lineFields.isEmpty()) {
        TDBGrid1 = new grid::DataGrid;
        TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
        SSSplitter1->addWidget(TDBGrid1);
        // The header fields take the height they need; the lines take the rest and grow with
        // the window.
        SSSplitter1->setStretchFactor(0, 0);
        SSSplitter1->setStretchFactor(1, 1);
    }
    ActiveBar21->setClientWidget(SSSplitter1);

    for (controls::SuperList* list : {SuperList1, SuperList2}) {
        if (!list)
            continue;
        // The form's own gate decides what counts as an edit: the field list's Edit event is
        // switched off whenever the list is shown, which would lose edits made after showing.
        connect(list, &controls::SuperList::Change, this, [this] {
            if (m_trackEdits)
                m_changed = true;
        });
        connect(list, &controls::SuperList::MouseUp, this, [this](int button, int, float, float) {
            if (button == 2)
                ActiveBar21->showPopup(QStringLiteral("mnuBand"));
        });
    }
}

RecordForm::~RecordForm() {
    // The grid goes with the window's children, after this part of the window: what it announces
    // on its way (losing the focus) must not reach the window any more. (The line store goes with
    // this part; the grid stops reading it by itself, and an edit still open is dropped.)
    if (TDBGrid1)
        TDBGrid1->disconnect(this);
}

// A builder that throws a std::exception is reported and the window still opens with whatever
// fields were made until then. As the error is caught here, edit tracking is switched on again in
// that case too. The flag is cleared last, so that nothing done while building counts as an
// unsaved change.
void RecordForm::openWithFields(bool editable, const std::function<void()>& buildFields) {
    setWindowTitle(m_setup.caption);
    buildCommon(editable);
    setEditEvents(false);
    try {
        buildFields();
    } catch (const std::exception& e) {
        mainClass::showError(e, QStringLiteral("setDateStru"));
    }
    setEditEvents(true);
    m_changed = false;
}

// Id 0 never reaches loadRecord or loadLines: it shows the missing state with an empty grid. For
// any other id the lines are loaded even when the header is not found. With an empty
// recordCaption, a caption "A" and a text "7" from loadRecord, the title becomes "A-7"; with
// recordCaptionNamesRecord false it is just "A".
bool RecordForm::readRecord(qint32 recordId, const QString& missingCaption) {
    QString text;
    const bool found = recordId != 0 && loadRecord(recordId, &text);
    if (found) {
        const QString caption = m_setup.recordCaption.isEmpty() ? m_setup.caption : m_setup.recordCaption;
        setWindowTitle(m_setup.recordCaptionNamesRecord ? caption + QStringLiteral("-") + text : caption);
    } else {
        showMissing();
        setWindowTitle(missingCaption);
    }
    if (TDBGrid1) {
        // Clearing first also drops the removed-line ids of the record shown before; left in
        // place, they would go into the next save of this one.
        clearLines();
        if (recordId != 0)
            loadLines(recordId);
        if (m_lines.recordCount() > 0)
            m_lines.moveFirst();
        TDBGrid1->refresh();
    }
    return found;
}

void RecordForm::setPreNextTools(qint32 recordId, const std::optional<mainClass::IdArray>& arr) {
    const mainClass::IdArray* ids = arr ? &*arr : nullptr;
    const QStringList bands{QStringLiteral("myBand"), QStringLiteral("mnuBand")};
    // Id 0 (the deleted state after a step from a record the list no longer holds) has no place in
    // the list: neither step leads anywhere from it.
    const bool listed = recordId != 0;
    ActiveBar21->setEnabled(QStringLiteral("pre"), listed && !mainClass::isFirstID(recordId, ids), bands);
    ActiveBar21->setEnabled(QStringLiteral("next"), listed && !mainClass::isLastID(recordId, ids), bands);
}

// Any answer other than Yes or No counts as Stay, and so does a `save` that returns false, so a
// caller goes on only after Saved or Dropped.
RecordForm::Settled RecordForm::askSaveChanges(const QString& question, const std::function<bool()>& save) {
    const int answer =
        ui::Messages::show(question, ui::Buttons::YesNoCancel, ui::Icon::Question, windowTitle(), 0, this);
    if (answer == ui::AnswerYes)
        return save() ? Settled::Saved : Settled::Stay;
    return answer == ui::AnswerNo ? Settled::Dropped : Settled::Stay;
}

void RecordForm::buildCommon(bool editable) {
    formkit::setFieldListLayout(SuperList1, m_setup.listMargin, m_setup.rtfHeight, m_setup.captionWidth);
    formkit::setFieldListLayout(SuperList2, m_setup.listMargin, m_setup.rtfHeight, m_setup.captionWidth);
    if (!TDBGrid1)
        return;
    // The store is opened with its fields before the grid is bound to it; the width and visibility
    // calls that follow name those fields.
    m_lines.open(m_setup.lineFields);
    TDBGrid1->setDefColWidth(m_setup.gridColumnWidth);
    TDBGrid1->setDataSource(&m_lines);
    for (const auto& [field, width] : m_setup.gridColumnWidths)
        TDBGrid1->setColumnWidth(field, width);
    TDBGrid1->setFitColumnsToContent(true);
    TDBGrid1->setCaption(m_setup.gridCaption);
    TDBGrid1->setToolTip(m_setup.gridToolTip);
    TDBGrid1->setHeadFontBold(true);
    // The line's id, when the store has one, is never shown.
    const QString idField = m_setup.lineFields.first().name;
    // Only the hiding depends on the name. The save and the grid events take the line id from
    // column 0 whatever it is called, so the id must stay the first field.
    if (idField.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0) {
        TDBGrid1->setColumnVisible(idField, false);
        TDBGrid1->setColumnLocked(idField, true);
        TDBGrid1->setColumnAllowSizing(idField, false);
    }
    TDBGrid1->setAllowAddNew(editable);
    TDBGrid1->setAllowDelete(editable);
    TDBGrid1->setAllowUpdate(editable);
    connectGrid();
}

void RecordForm::connectGrid() {
    // The right to update is tested when the event arrives, not when it is connected, so a
    // read-only grid never raises the unsaved-changes flag.
    auto mark = [this] {
        if (TDBGrid1->allowUpdate())
            m_changed = true;
    };
    connect(TDBGrid1, &grid::DataGrid::onAddNew, this, [this, mark] {
        formkit::ignoringErrors([&] { m_lines.setValue(0, 0); });
        mark();
    });
    // Typing or a pick is a change; opening a cell and leaving it as it was is none.
    connect(TDBGrid1, &grid::DataGrid::change, this, mark);
    connect(TDBGrid1, &grid::DataGrid::afterColUpdate, this, [this](int col) {
        // An emptied cell holds Null, not an empty text.
        formkit::ignoringErrors([&] {
            // Only an empty text is replaced; numbers, dates and values that are already Null have
            // another type and pass untouched.
            const QVariant v = m_lines.value(col);
            if (v.typeId() == QMetaType::QString && v.toString().isEmpty())
                m_lines.setValue(col, QVariant());
        });
    });
    // The store still stands on the line being deleted, so its id can be read here. A line with id
    // 0 was never stored and has no row to mark, so it is not remembered. The bool argument is
    // left alone: this handler never refuses a deletion.
    connect(TDBGrid1, &grid::DataGrid::beforeDelete, this, [this](bool*) {
        formkit::ignoringErrors([&] {
            const qint32 lineId = m_lines.value(0).toInt();
            if (lineId != 0)
                m_removed.append(lineId);
        });
    });
    connect(TDBGrid1, &grid::DataGrid::dataError, this,
            [](int, const QString&) { mainClass::showAlert(QStringLiteral("数据格式不正确!")); });
    // A read-only grid leaves the button enabled, so Esc still closes a detail window while the
    // grid has the focus.
    connect(TDBGrid1, &grid::DataGrid::gotFocus, this, [this] {
        if (TDBGrid1->allowUpdate())
            btnClose->setEnabled(false);
    });
    connect(TDBGrid1, &grid::DataGrid::lostFocus, this, [this] { btnClose->setEnabled(true); });
}

// Two switches move together: m_trackEdits gates the Change handler that sets m_changed, and the
// lists' own Edit event is turned on or off with it. Changing one alone would let the two disagree
// on what an edit is.
void RecordForm::setEditEvents(bool on) {
    m_trackEdits = on;
    for (controls::SuperList* list : {SuperList1, SuperList2})
        if (list)
            list->setEditEventEnabled(on);
}

void RecordForm::setListsLocked(bool locked) {
    for (controls::SuperList* list : {SuperList1, SuperList2})
        if (list)
            list->setLocked(locked);
}

// The removed-line ids are emptied even in a window without a grid. The grid's refused value is
// dropped before the lines go, since it belongs to a line that is about to vanish and would
// otherwise still stop a save in refusedValueStops.
void RecordForm::clearLines() {
    m_removed.clear();
    if (!TDBGrid1)
        return;
    TDBGrid1->clearRefused();
    mainClass::clearRecordset(m_lines);
    TDBGrid1->refresh();
}

void RecordForm::appendLine(const QVariantList& values) {
    m_lines.addNew(values);
}

// Collects the values through headerValues and lineValues, hands them to writeRecord and reports
// by SaveOutcome: both flags false means failed and already shown to the user, `gone` means there
// was no live header to update, `saved` means committed. The line store and m_removed are changed
// only in the last case, so a failed save can be repeated with the same data.
RecordForm::SaveOutcome RecordForm::saveTransaction(qint32 headerId) {
    SaveOutcome outcome;
    formkit::WaitCursor wait;
    RecordWritten written;
    // The checks and the save walk the line store; the grid comes back to the line it stood on.
    const int currentLine = TDBGrid1 ? TDBGrid1->row() + 1 : 0;
    try {
        RecordWrite write;
        write.headerTable = m_setup.headerTable;
        write.lineTable = m_setup.lineTable;
        write.lineParent = m_setup.lineParent;
        write.headerId = headerId;
        // This is a copy; m_removed itself keeps the ids until the commit, so that a retry marks
        // the same lines again.
        write.removedLines = m_removed;
        write.beforeCommit = [this](db::Connection& cn, qint32 written) { beforeCommit(cn, written); };
        // The plain text of a rich-text element is read through the field list, which reports it
        // as a change: that is no edit of the user's.
        const bool gate = m_trackEdits;
        // The former state is remembered and put back, not simply set to true, and the catch block
        // restores it before rethrowing; otherwise a failing headerValues would leave the window
        // deaf to later edits.
        setEditEvents(false);
        try {
            write.header = headerValues();
        } catch (...) {
            setEditEvents(gate);
            throw;
        }
        setEditEvents(gate);
        // The lines are collected from first to last, and the ids are written back by the same
        // positions after the commit, so the store must not be reordered in between. lineValues
        // reads the current line and must not move the store itself.
        if (!m_setup.lineTable.isEmpty() && m_lines.isOpen() && m_lines.recordCount() > 0) {
            m_lines.moveFirst();
            while (!m_lines.eof()) {
                // A Null id converts to 0, so such a line is inserted like any new one.
                write.lines << RecordWrite::Line{m_lines.value(0).toInt(), lineValues(m_lines)};
                m_lines.moveNext();
            }
        }
        written = writeRecord(DE::cn(), write);
    } catch (const SaveRefused& refused) {
        // The user's mistake, found inside the transaction: a message, as a check gives it.
        mainClass::rollbackTrans(DE::cn());
        // The wait cursor is taken back before the message opens; it would otherwise stay while
        // the user has to answer a dialog.
        wait.restore();
        showRefusal(refused);
        return outcome;
    } catch (const SaveStepFailed& failed) {
        mainClass::rollbackTrans(DE::cn());
        wait.restore();
        mainClass::showError(failed.error, failed.step);
        return outcome;
    } catch (const std::exception& e) {
        mainClass::rollbackTrans(DE::cn());
        wait.restore();
        mainClass::showError(e, QStringLiteral("doSave"));
        return outcome;
    }
    // The line store and the removed ids stay as they are here, and no message is shown: telling
    // the user is left to the caller.
    if (written.gone) {
        outcome.gone = true;
        return outcome;
    }
    outcome.saved = true;
    outcome.headerId = written.headerId;
    // Committed: now the store learns the ids its lines received.
    for (int i = 0; i < written.lineIds.size(); ++i) {
        // List index i belongs to store position i + 1. If the store held ids 12, 0, 15 and
        // lineIds is 12, 31, 15, position 2 receives 31, so the next save updates that row instead
        // of inserting it again. Errors are ignored line by line, because the data is already
        // committed and one bad position must not keep the others from their ids.
        formkit::ignoringErrors([&] {
            m_lines.setAbsolutePosition(i + 1);
            m_lines.setValue(0, written.lineIds.at(i));
        });
    }
    m_removed.clear();
    if (TDBGrid1) {
        formkit::ignoringErrors([&] {
            if (m_setup.firstLineAfterSave && m_lines.recordCount() > 0)
                m_lines.moveFirst();
            else if (currentLine >= 1 && currentLine <= m_lines.recordCount())
                m_lines.setAbsolutePosition(currentLine);
        });
        TDBGrid1->refresh();
    }
    return outcome;
}

bool RecordForm::refusedValueStops() {
    const std::optional<grid::DataGrid::Refused> refused = TDBGrid1 ? TDBGrid1->refusedValue() : std::nullopt;
    if (!refused)
        return false;
    const grid::Column* column = TDBGrid1->column(refused->col);
    ui::Messages::show(QStringLiteral("第%1行%2的数据格式不正确，请改正后再保存!")
                           .arg(refused->row + 1)
                           .arg(column ? column->caption.trimmed() : QString()),
                       ui::Buttons::OK, ui::Icon::Information, QString(), 0, this);
    TDBGrid1->editRefused();
    return true;
}

// `line` counts from 1, and 0 means that no line is concerned; an empty `key` means no field. If
// both are given, the field is focused last and keeps the focus. Failing to move the focus is
// ignored, since the message has already been shown.
void RecordForm::showRefusal(const SaveRefused& refused) {
    ui::Messages::show(refused.message, ui::Buttons::OK, ui::Icon::Information);
    if (refused.line > 0 && TDBGrid1) {
        formkit::ignoringErrors([&] { m_lines.setAbsolutePosition(refused.line); });
        TDBGrid1->refresh();
        formkit::ignoringErrors([&] { TDBGrid1->focusGrid(); });
    }
    if (!refused.key.isEmpty()) {
        for (controls::SuperList* list : {SuperList1, SuperList2})
            if (list && list->keyList().contains(refused.key, Qt::CaseInsensitive))
                formkit::ignoringErrors([&] { list->setFocusByKey(refused.key); });
    }
}

// Holds are counted, so they may overlap: with two alive m_waits is 2, and the window stays
// blocked until the second one ends as well.
RecordForm::WaitHold::WaitHold(RecordForm& form) : m_form(&form) {
    ++form.m_waits;
}

RecordForm::WaitHold::~WaitHold() {
    // The QPointer becomes null if the window is destroyed during the wait, and the counter is
    // then left alone instead of being written in freed memory.
    if (m_form)
        --m_form->m_waits;
}

// A true result means the event has already been ignored, so closeEvent should return without
// doing its own closing work.
bool RecordForm::closeRefusedWhileWaiting(QCloseEvent* event) {
    if (m_waits == 0)
        return false;
    event->ignore();
    return true;
}

// Runs after the commit, so an error in the hook or in the list refresh is swallowed: it cannot
// undo the save and must not keep the flag from being cleared or the notice from appearing. The
// flag is cleared after both steps, so anything they change in the window does not count as an
// edit.
void RecordForm::finishSave() {
    formkit::ignoringErrors([&] { afterCommit(); });
    if (!m_setup.listKey.isEmpty())
        formkit::ignoringErrors([&] { ListForm::refresh(m_setup.listKey); });
    activateWindow();
    setFocus();
    m_changed = false;
    mainClass::showConfirmation(QStringLiteral("保存成功!"));
}

void RecordForm::dispatchTool(Tool* tool) {
    // While the window waits for the server, its own tools wait too: a save now would store what
    // the wait is about to replace.
    if (m_waits > 0)
        return;
    // Exactly one of the two hooks receives a click, so a window's onTool never sees the tools
    // that came from extraTools or from another band.
    if (isExtraTool(tool))
        extraTool(tool);
    else
        onTool(tool);
}

// The band decides first: any tool outside myBand and mnuBand is extra, whatever its key. Inside
// those two bands the key decides, so an extraTools entry keyed "print" would send the standard
// `print` click to extraTool as well.
bool RecordForm::isExtraTool(const Tool* tool) const {
    const QString band = tool->bandName();
    if (band.compare(QLatin1String("myBand"), Qt::CaseInsensitive) != 0 &&
        band.compare(QLatin1String("mnuBand"), Qt::CaseInsensitive) != 0)
        return true;
    for (const bar::ToolDef& extra : m_setup.extraTools)
        if (extra.key.compare(tool->key(), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void RecordForm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // The event comes on activation and on deactivation alike; the bar is laid out again only when
    // this window has become the active one.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        formkit::ignoringErrors([&] { ActiveBar21->recalcLayout(); });
}

}  // namespace orvo::client
