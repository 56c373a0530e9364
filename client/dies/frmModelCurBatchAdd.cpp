/*
 * Registers many dies at once from a number pattern and one set of shared fields. Each change to
 * the pattern, the range or the width rebuilds the preview list, and saving reads its numbers from
 * that list. A save checks the shared fields, asks the user, drops the numbers already in use and
 * hands the rest to registerDies in one call. The pattern is cleared after a save, which also
 * empties the preview.
 */
#include "client/dies/frmModelCurBatchAdd.h"

#include "client/core/DE.h"
#include "client/core/MainClassData.h"
#include "client/core/MainClassUi.h"
#include "client/dies/DieBatch.h"
#include "client/dies/DieRecord.h"
#include "client/forms/FormKit.h"
#include "client/forms/ListForm.h"
#include "controls/SuperList.h"
#include "controls/UpDownText.h"
#include "platform/ui/Messages.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>

namespace orvo::client {

namespace {

controls::UpDownText* spinner(const char* name, int min, int max, int value) {
    // Created without a parent; the grid layout hands the box to Picture1, which then owns it.
    auto* box = new controls::UpDownText;
    box->setObjectName(QString::fromLatin1(name));
    box->setMin(min);
    box->setMax(max);
    box->setValue(value);
    return box;
}

}  // namespace

frmModelCurBatchAdd::frmModelCurBatchAdd(QWidget* parent)
    : RecordForm(
          dierecord::recordSetup(QStringLiteral("frmModelCurBatchAdd"), QStringLiteral("批量模具登记"), 900),
          {bar::button(QStringLiteral("save"), QStringLiteral("保存")), bar::separator(),
           bar::button(QStringLiteral("add"), QStringLiteral("保存并新增"))},
          {bar::button(QStringLiteral("save"), QStringLiteral("保存")), bar::separator(),
           bar::button(QStringLiteral("add"), QStringLiteral("保存并新增"))},
          parent) {
    Picture1 = new QWidget;
    Picture1->setObjectName(QStringLiteral("Picture1"));
    auto* grid = new QGridLayout(Picture1);
    token = new QLineEdit;
    token->setObjectName(QStringLiteral("token"));
    labSample = new QLabel(QStringLiteral("例如: 7001-*-30   (*号是通配符)"));
    labSample->setObjectName(QStringLiteral("labSample"));
    tokenBegin = spinner("tokenBegin", 0, 100, 0);
    tokenEnd = spinner("tokenEnd", 0, 100, 0);
    curLength = spinner("curLength", 1, 20, 2);
    tokenList = new QListWidget;
    tokenList->setObjectName(QStringLiteral("tokenList"));
    grid->addWidget(new QLabel(QStringLiteral("模具编号")), 0, 0);
    grid->addWidget(token, 0, 1, 1, 3);
    grid->addWidget(labSample, 0, 4, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("从")), 1, 0);
    grid->addWidget(tokenBegin, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("到")), 1, 2);
    grid->addWidget(tokenEnd, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("通配符长度")), 1, 4);
    grid->addWidget(curLength, 1, 5);
    grid->addWidget(tokenList, 2, 0, 1, 6);
    // The splitter becomes the parent of Picture1 and so owns the whole panel.
    SSSplitter1->insertWidget(0, Picture1);
    // Connected last, when the list and all three boxes exist with their starting values, because
    // showPreview reads every one of them.
    connect(token, &QLineEdit::textChanged, this, &frmModelCurBatchAdd::showPreview);
    for (controls::UpDownText* box : {tokenBegin, tokenEnd, curLength})
        connect(box, &controls::UpDownText::Change, this, &frmModelCurBatchAdd::showPreview);
}

void frmModelCurBatchAdd::load() {
    openWithFields(true, [this] {
        dierecord::setDateStru(SuperList1, dierecord::Fields::Batch);
        dierecord::resetFields(SuperList1, dierecord::Fields::Batch);
    });
    mainClass::checkWarrant(this);
}

// Replaces each asterisk with the running number, padded with zeros to the width. "7001-*-30" from
// 1 to 3 with width 2 gives 7001-01-30, 7001-02-30 and 7001-03-30. Both ends are included and may
// be given in either order. The width is a minimum: 100 with width 2 stays "100". No number comes
// out twice.
QStringList frmModelCurBatchAdd::previewNumbers(const QString& pattern, int begin, int end, int width) {
    QStringList out;
    // Without an asterisk every step would give the same number, so the result is empty and doSave
    // asks for a pattern.
    if (!pattern.contains(QLatin1Char('*')))
        return out;
    for (int n = qMin(begin, end); n <= qMax(begin, end); ++n) {
        QString number = pattern;
        number.replace(QLatin1Char('*'), QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0')));
        out << number;
    }
    return out;
}

// Reading the list instead of computing the numbers again means that what is saved is what the
// user saw.
QStringList frmModelCurBatchAdd::previewed() const {
    QStringList out;
    for (int i = 0; i < tokenList->count(); ++i)
        out << tokenList->item(i)->text();
    return out;
}

void frmModelCurBatchAdd::showPreview() {
    tokenList->clear();
    tokenList->addItems(
        previewNumbers(token->text(), tokenBegin->Value(), tokenEnd->Value(), curLength->Value()));
}

// Returns the numbers not yet in use, naming each existing one in a message. With three numbers of
// which one exists, the other two are returned. An empty list means that all exist; nullopt means
// that a lookup failed, and then the whole batch is given up, because the remaining numbers could
// not be judged.
std::optional<QStringList> frmModelCurBatchAdd::newNumbers(const QStringList& numbers) {
    QStringList fresh;
    for (const QString& number : numbers) {
        bool failed = false;
        const bool exists = mainClass::checkModelExist(number, 0, &failed);
        if (failed)
            return std::nullopt;
        if (exists)
            ui::Messages::show(number + QStringLiteral("模具已经存在!"), ui::Buttons::OK,
                               ui::Icon::Information);
        else
            fresh << number;
    }
    return fresh;
}

bool frmModelCurBatchAdd::doSave() {
    // Takes the focus from the field being edited, so that it can finish its input before the
    // values are read.
    setFocus();
    const QStringList numbers = previewed();
    if (numbers.isEmpty()) {
        ui::Messages::show(QStringLiteral("请输入带通配符的模具编号!"), ui::Buttons::OK,
                           ui::Icon::Information);
        token->setFocus();
        return false;
    }
    if (!dierecord::checkShared(SuperList1))
        return false;
    if (ui::Messages::show(QStringLiteral("您确实要批量记入吗?"), ui::Buttons::YesNo) != ui::AnswerYes)
        return false;
    // Every number is checked before anything is written, so that no message waits for the user
    // while the batch holds the database's write lock.
    const std::optional<QStringList> fresh = newNumbers(numbers);
    // Both a failed lookup and a batch with nothing new end here, before any write.
    if (!fresh || fresh->isEmpty())
        return false;
    const ColumnValues shared = dierecord::sharedValues(SuperList1);
    db::Connection& cn = DE::cn();
    int added = 0;
    formkit::WaitCursor wait;
    try {
        added = dierecord::registerDies(cn, *fresh, shared);
    } catch (const std::exception& e) {
        // The normal cursor comes back before the message opens, so the user does not answer it
        // under a wait cursor.
        wait.restore();
        mainClass::showError(e, QStringLiteral("doSave"));
        return false;
    }
    wait.restore();
    // Nothing was registered, so there is no list to refresh and no success to report; the pattern
    // stays for another try.
    if (added == 0)
        return false;
    // The dies are stored by now, so an error in refreshing the list must not make the save look
    // failed.
    formkit::ignoringErrors([] { ListForm::refresh(QStringLiteral("modelIn")); });
    activateWindow();
    setFocus();
    m_changed = false;
    mainClass::showConfirmation(QStringLiteral("保存成功!"));
    // Emptying the pattern runs showPreview, which finds no asterisk and empties the list. A
    // second press of save then stops at the first check instead of repeating the batch.
    token->clear();
    return true;
}

void frmModelCurBatchAdd::saveAndNew() {
    if (!doSave())
        return;
    // Edit events are off during the reset so that the starting values do not count as the user's
    // edits. The earlier state is put back, not simply switched on, and errors of the reset are
    // swallowed, so this point is reached even when it fails.
    const bool gate = editEvents();
    setEditEvents(false);
    formkit::ignoringErrors([&] { dierecord::resetFields(SuperList1, dierecord::Fields::Batch); });
    setEditEvents(gate);
    m_changed = false;
}

void frmModelCurBatchAdd::onTool(bar::Tool* tool) {
    const QString key = tool->key();
    if (key.compare(QLatin1String("save"), Qt::CaseInsensitive) == 0)
        doSave();
    else if (key.compare(QLatin1String("add"), Qt::CaseInsensitive) == 0)
        saveAndNew();
}

// Asks about unsaved changes before closing. A refusal while the window is waiting comes first, so
// no question is asked then.
void frmModelCurBatchAdd::closeEvent(QCloseEvent* event) {
    if (closeRefusedWhileWaiting(event))
        return;
    // Must come before m_changed is read, so that an entry still being typed can count as a
    // change.
    setFocus();
    if (m_changed &&
        askSaveChanges(QStringLiteral("是否保存当前记录!"), [this] { return doSave(); }) == Settled::Stay) {
        // Ignoring the event keeps the window open with its input.
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

}  // namespace orvo::client
