#include "client/forms/OneRecordForm.h"

#include "client/core/MainClassUi.h"
#include "client/core/SaveWindowKit.h"
#include "client/forms/FormKit.h"
#include "controls/SuperList.h"
#include "platform/ui/Messages.h"

#include <QCloseEvent>

namespace orvo::client {

OneRecordForm::OneRecordForm(OneRecordSetup setup, QWidget* parent)
    : ChildForm(setup.formName, parent), m_setup(std::move(setup)) {
    buildToolbar(QStringLiteral("myBand"), m_setup.toolbarCaption,
                 {bar::button(QStringLiteral("save"), QStringLiteral("保存(&S)"))},
                 [this](const QString& key) {
                     if (key.compare(QLatin1String("save"), Qt::CaseInsensitive) == 0)
                         doSave();
                 });
    SuperList1 = new controls::SuperList;
    SuperList1->setObjectName(QStringLiteral("SuperList1"));
    ActiveBar21->setClientWidget(SuperList1);
    // The form's own gate decides what counts as an edit (as in the record windows).
    connect(SuperList1, &controls::SuperList::Change, this, [this] {
        if (m_trackEdits)
            m_changed = true;
    });
}

void OneRecordForm::load() {
    setWindowTitle(m_setup.caption);
    formkit::setFieldListLayout(SuperList1, 150, m_setup.rtfHeight);
    m_trackEdits = false;
    SuperList1->setEditEventEnabled(false);
    try {
        setDefaultValue();
        SuperList1->setEditEventEnabled(true);
        m_trackEdits = true;
    } catch (const std::exception& e) {
        // Edits of a half-filled window never count as changes, so closing it asks nothing.
        mainClass::showError(e, QStringLiteral("setDefaultValue"));
    }
    m_changed = false;
    if (m_setup.checkWarrant)
        mainClass::checkWarrant(this);
}

bool OneRecordForm::doSave() {
    // Ends an edit in progress in a field, so that it is saved too.
    setFocus();
    if (!checkData())
        return false;
    formkit::WaitCursor wait;
    // Reading a rich-text element reports a change: that is no edit of the user's.
    const bool gate = m_trackEdits;
    m_trackEdits = false;
    bool written = false;
    try {
        written = writeRecord();
    } catch (const std::exception& e) {
        m_trackEdits = gate;
        wait.restore();
        mainClass::showError(e, QStringLiteral("doSave"));
        return false;
    }
    m_trackEdits = gate;
    wait.restore();
    if (!written) {
        // The record is gone: what the user typed can never be saved here, so closing asks
        // nothing and the window offers no further save.
        ui::Messages::show(QStringLiteral("该记录已被其他用户删除，所做修改未保存。"), ui::Buttons::OK,
                           ui::Icon::Information, QString(), 0, this);
        m_changed = false;
        m_trackEdits = false;
        SuperList1->setLocked(true);
        ActiveBar21->setEnabled(QStringLiteral("save"), false, {QStringLiteral("myBand")});
        return false;
    }
    m_changed = false;
    mainClass::showConfirmation(QStringLiteral("保存成功!"));
    return true;
}

void OneRecordForm::closeEvent(QCloseEvent* event) {
    setFocus();
    saveWindow::answerClose(event, this, m_changed, QStringLiteral("是否保存所做的修改!"),
                            [this] { return doSave(); });
}

}  // namespace orvo::client
