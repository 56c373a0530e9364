#pragma once
// Opens a table editor window of its own: ShowReport creates a new frmCellEdit, shows it as a
// child of the main window and gives it the focus. Nothing in the client calls it yet; it is the
// way in for code that wants an empty editor beside the open ones.
namespace orvo::client {

class frmCellEdit;

class reportEdit {
public:
    // The window it opened.
    frmCellEdit* ShowReport();
};

}  // namespace orvo::client
