/*
 * Maps three command keys to factory functions, each building a window, running its load() and
 * returning it ready for use.
 */
#include "client/customers/CustomerWindows.h"

#include "client/core/FormFactory.h"
#include "client/customers/frmAreaSet.h"
#include "client/customers/frmCstList.h"
#include "client/customers/frmCstTotal.h"

namespace orvo::client {

namespace {

template <class W>
QWidget* loaded() {
    auto* window = new W;
    window->load();
    return window;
}

// Exists for the side effect of its initialiser: registration happens while the program's statics
// are set up, and nothing reads the value afterwards.
[[maybe_unused]] const bool registered = registerCustomerWindows();

}  // namespace

bool registerCustomerWindows() {
    FormFactory::registerForm(QStringLiteral("cstList"), QStringLiteral("frmCstList"), &loaded<frmCstList>);
    FormFactory::registerForm(QStringLiteral("cstArea"), QStringLiteral("frmAreaSet"), &loaded<frmAreaSet>);
    FormFactory::registerForm(QStringLiteral("cstTotal"), QStringLiteral("frmCstTotal"),
                              &loaded<frmCstTotal>);
    return true;
}

}  // namespace orvo::client
