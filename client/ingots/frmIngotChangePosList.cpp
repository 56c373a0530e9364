/*
 * Fills the shared relocation list setup with the ingot values and passes it to the list form.
 */
#include "client/ingots/frmIngotChangePosList.h"

#include "client/forms/RelocationParts.h"

namespace orvo::client {

// The Ingot request selects which stock is rebuilt; the texts are the window's keys and the goods'
// name.
ListSetup frmIngotChangePosList::listSetup() {
    return relocation::listSetup(QStringLiteral("ingotChangePos"), QStringLiteral("frmIngotChangePosList"),
                                 QStringLiteral("ingotInStoreChange"), QStringLiteral("铸锭"),
                                 ListSetup::StockRequest::Ingot);
}

frmIngotChangePosList::frmIngotChangePosList(QWidget* parent) : DocListForm(listSetup(), parent) {}

}  // namespace orvo::client
