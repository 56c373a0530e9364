#pragma once
// The list of a record whose three windows open the plain way (the stock documents, the persons,
// the customers, the die records and events): `add` shows the shared entry window (its own opening
// reserves the number and waits for the stock; a window that closed meanwhile shows nothing) or,
// for a kind opened through FormInit, calls its FormInit; `modify` hands the selected record to the
// shared edit window, and the detail window is shared or, with Shift, Ctrl or Alt, another one
// each time.
//
//   class frmIngotChangePosList
//       : public DocListForm<frmIngotChangePosAdd, frmIngotChangePosEdit, frmIngotChangePosDetail> {
//       Q_OBJECT
//   public:
//       explicit frmIngotChangePosList(QWidget* parent = nullptr) : DocListForm(listSetup(), parent) {}
//       static ListSetup listSetup();
//   };
#include "client/core/FormFactory.h"
#include "client/forms/ListForm.h"
#include "client/forms/RecordWindow.h"

namespace orvo::client {

// Shows the shared window W in front, focused; nullptr when it refused to open.
template <class W>
W* showShared() {
    W* w = SharedForm<W>::instance();
    if (w) {
        FormFactory::showChild(w);
        w->setFocus();
    }
    return w;
}

// How the list's `add` opens its entry window: shown as it is, or through its FormInit, which
// prepares and shows it (unless it closed while it waited).
enum class AddOpens { Shown, FormInit };

template <class Add, class Edit, class Detail, AddOpens opens = AddOpens::Shown>
class DocListForm : public ListForm {
public:
    using ListForm::ListForm;

protected:
    void openAdd() override {
        if constexpr (opens == AddOpens::FormInit) {
            if (Add* add = SharedForm<Add>::instance())
                add->FormInit();
        } else {
            showShared<Add>();
        }
    }
    RecordWindow* editWindow() override { return SharedForm<Edit>::instance(); }
    RecordWindow* detailWindow(bool another) override {
        return another ? SharedForm<Detail>::another() : SharedForm<Detail>::instance();
    }
};

}  // namespace orvo::client
