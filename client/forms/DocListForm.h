#pragma once
// The list of a stock document kind whose three windows open the plain way: `add` shows the shared
// entry window (its own opening reserves the number and waits for the stock; a window that closed
// meanwhile shows nothing), `modify` hands the selected document to the shared edit window, and
// the detail window is shared or, with Shift, Ctrl or Alt, another one each time.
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

template <class Add, class Edit, class Detail>
class DocListForm : public ListForm {
public:
    using ListForm::ListForm;

protected:
    void openAdd() override {
        if (Add* add = SharedForm<Add>::instance()) {
            FormFactory::showChild(add);
            add->setFocus();
        }
    }
    RecordWindow* editWindow() override { return SharedForm<Edit>::instance(); }
    RecordWindow* detailWindow(bool another) override {
        return another ? SharedForm<Detail>::another() : SharedForm<Detail>::instance();
    }
};

}  // namespace orvo::client
